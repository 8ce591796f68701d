#pragma once

#include <string>
#include <string_view>

namespace engine {

// SHA-256 of the bytes of `data`, as 64 lowercase hexadecimal digits. Native builds use OpenSSL (libcrypto); the
// web build asks the page's JavaScript digest (see sha256.cpp). Returns an empty string if no digest is available.
std::string sha256Hex(std::string_view data);

}  // namespace engine
