// Large blocks of memory whose pages the system gives at their first touch, in large pages
// where it offers them. A fresh page of such a block is zero already: clearing it again
// would touch every page of the block up front (on some machines the first touch costs
// several milliseconds a megabyte), and pages a run never uses would cost it nothing. One
// fault per 2 MiB instead of per 4 KiB also makes the first pass over a large block several
// times cheaper, and the block needs fewer address-translation entries while it is used.
#pragma once

#include <cstddef>

namespace zan::platform {

// `bytes` zero bytes, none of them touched; nullptr when the system has no memory for them.
void* zeroed_block(std::size_t bytes);
// Gives back a block of zeroed_block with the same size.
void release_zeroed_block(void* data, std::size_t bytes) noexcept;

}  // namespace zan::platform
