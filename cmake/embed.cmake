# Builds text files into the program: generates a C++ source that defines each file's text (without surrounding
# white space) as a std::string_view constant declared in HEADER, regenerated whenever a file changes. The web build
# has no file system of ours to read them from, so every build embeds them the same way.
#
#   jamless_embed(<target> OUTPUT <generated.cpp> HEADER <header> NAMESPACE <namespace>
#                 FILES <constant> <file> [<constant> <file> ...])

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode (cmake -P): EMBED_OUTPUT, EMBED_HEADER, EMBED_NAMESPACE and EMBED_FILES ("constant|file|...").
  string(REPLACE "|" ";" files "${EMBED_FILES}")
  set(text "// Generated from the data files by cmake/embed.cmake; edit those files instead.\n")
  string(APPEND text "#include \"${EMBED_HEADER}\"\n\nnamespace ${EMBED_NAMESPACE} {\n")
  while(files)
    list(POP_FRONT files constant path)
    file(READ "${path}" content)
    string(STRIP "${content}" content)
    if(content MATCHES "\\)jamless_data\"")
      message(FATAL_ERROR "${path} holds the text )jamless_data\" that ends the embedded literal")
    endif()
    string(APPEND text "\nconst std::string_view ${constant} = R\"jamless_data(${content})jamless_data\";\n")
  endwhile()
  string(APPEND text "\n}  // namespace ${EMBED_NAMESPACE}\n")
  file(WRITE "${EMBED_OUTPUT}" "${text}")
  return()
endif()

function(jamless_embed target)
  cmake_parse_arguments(EMBED "" "OUTPUT;HEADER;NAMESPACE" "FILES" ${ARGN})
  set(files)
  set(inputs)
  while(EMBED_FILES)
    list(POP_FRONT EMBED_FILES constant path)
    get_filename_component(path "${path}" ABSOLUTE BASE_DIR "${PROJECT_SOURCE_DIR}")
    list(APPEND files "${constant}" "${path}")
    list(APPEND inputs "${path}")
  endwhile()
  string(REPLACE ";" "|" files "${files}")
  add_custom_command(
    OUTPUT "${EMBED_OUTPUT}"
    COMMAND "${CMAKE_COMMAND}" "-DEMBED_OUTPUT=${EMBED_OUTPUT}" "-DEMBED_HEADER=${EMBED_HEADER}"
            "-DEMBED_NAMESPACE=${EMBED_NAMESPACE}" "-DEMBED_FILES=${files}" -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    DEPENDS ${inputs} "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    COMMENT "Embedding ${inputs}"
    VERBATIM)
  target_sources(${target} PRIVATE "${EMBED_OUTPUT}")
endfunction()
