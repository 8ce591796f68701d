#include "engine/services/sha256.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <openssl/evp.h>
#endif

#ifdef __EMSCRIPTEN__
// WEB HOST CONTRACT: the page defines a synchronous `globalThis.jamlessSha256(bytes: Uint8Array): string` that
// returns the digest as 64 lowercase hex digits (e.g. from @noble/hashes). The 64 characters are copied into
// `out`; returns 0 when the function is missing or its answer is not 64 characters long.
// clang-format off
EM_JS(int, jamless_sha256_js, (const char* data, int length, char* out), {
    if (typeof globalThis.jamlessSha256 !== 'function') return 0;
    const hex = String(globalThis.jamlessSha256(HEAPU8.slice(data, data + length)));
    if (hex.length !== 64) return 0;
    for (let i = 0; i < 64; ++i) HEAPU8[out + i] = hex.charCodeAt(i) & 0x7f;
    return 1;
});
// clang-format on
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

std::string sha256Hex(std::string_view data) {
  std::string hex(64, '\0');
  if (jamless_sha256_js(data.data(), static_cast<int>(data.size()), hex.data()) == 0) {
    return {};
  }
  return hex;
}

#else

std::string sha256Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    return {};
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 0x0f]);
  }
  return hex;
}

#endif

}  // namespace engine
