# The WebAssembly build sees only emscripten's sysroot, so the header-only libraries come in
# through a build-dir folder of links to the Debian headers (adding /usr/include itself would
# mix glibc headers into the build).
set(web_includes ${CMAKE_BINARY_DIR}/web-includes)
file(MAKE_DIRECTORY ${web_includes})
foreach(header_dir nlohmann glm)
  if(NOT EXISTS /usr/include/${header_dir})
    message(FATAL_ERROR "/usr/include/${header_dir} is missing: run ./jamless setup")
  endif()
  file(CREATE_LINK /usr/include/${header_dir} ${web_includes}/${header_dir} SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_includes})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${web_includes})

# The standard <coroutine> header, which emscripten's libc++ lacks.
include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/compat)
