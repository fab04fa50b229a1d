// A named block of memory shared with another process (POSIX shm_open, ftruncate, mmap):
// created by this process, mapped read-write, and removed by name when it is no longer
// needed. Other processes open it by the same name.
#pragma once
#include <cstddef>
#include <string>

namespace zan::platform {

struct SharedBlock {
  std::string name;          // the block's name, without the leading slash of the system
  unsigned char* address = nullptr;  // first byte of the mapped block; nullptr when closed
  std::size_t size = 0;      // [bytes]
};

// Creates the block `name` of `size` bytes, zero-filled, and maps it. A leftover block of
// the same name (from an earlier process that ended without removing it) is removed and
// created anew. Returns -1 when the block could not be created or mapped (nothing is left
// behind), 0 when it was new, 1 when a leftover was replaced.
int shared_block_create(SharedBlock& block, const std::string& name, std::size_t size);
// Unmaps the block (its name stays until shared_block_remove); the holder is cleared.
void shared_block_close(SharedBlock& block);
// Removes the block's name from the system; false when no such block existed.
bool shared_block_remove(const std::string& name);
// Whether a block of that name exists (it can be opened).
bool shared_block_exists(const std::string& name);

}  // namespace zan::platform
