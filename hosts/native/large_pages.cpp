// Linked into every native program together with mimalloc, which then takes over malloc and new. Large OS pages
// where the system grants them: the objects of a big map then cost far fewer TLB misses. Set before main, so that
// the memory of the scenes comes from them.
#include <mimalloc.h>

namespace {
const bool kLargePages = [] {
  mi_option_enable(mi_option_large_os_pages);
  return true;
}();
}  // namespace
