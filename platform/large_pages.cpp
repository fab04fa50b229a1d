// Anonymous mappings with the large-page hint on Linux; calloc elsewhere, and in builds with
// the address sanitizer, whose heap blocks are fenced so that a slip past a block's end is
// caught.
#include "platform/large_pages.hpp"

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define ZAN_MAPPED_BLOCKS 0
#elif defined(__linux__)
#define ZAN_MAPPED_BLOCKS 1
#include <sys/mman.h>
#else
#define ZAN_MAPPED_BLOCKS 0
#endif

namespace zan::platform {

void* zeroed_block(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
#if ZAN_MAPPED_BLOCKS
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
#if defined(MADV_HUGEPAGE)
  if (bytes >= (std::size_t{2} << 20)) madvise(p, bytes, MADV_HUGEPAGE);  // a hint: refused, nothing changes
#endif
  return p;
#else
  return std::calloc(bytes, 1);
#endif
}

void release_zeroed_block(void* data, std::size_t bytes) noexcept {
  if (data == nullptr) return;
#if ZAN_MAPPED_BLOCKS
  munmap(data, bytes == 0 ? 1 : bytes);
#else
  (void)bytes;
  std::free(data);
#endif
}

}  // namespace zan::platform
