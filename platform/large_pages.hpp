// Large blocks of memory in the system's large pages where it offers them: the first touch of
// a page costs a fault, and one fault per 2 MiB instead of per 4 KiB makes the first pass over
// a large block several times cheaper (and the block needs fewer address-translation entries
// while it is used).
#pragma once

#include <cstddef>

namespace zan::platform {

// Ask for large pages over the whole large pages inside [data, data + bytes). A hint only:
// where the system has no such pages, or refuses, nothing changes.
void advise_large_pages(void* data, std::size_t bytes);

}  // namespace zan::platform
