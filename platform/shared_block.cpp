// Named shared memory over POSIX shm_open/ftruncate/mmap. The system's names begin with a
// slash; callers pass the name without it.
#include "platform/shared_block.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace zan::platform {

namespace {

std::string system_name(const std::string& name) { return "/" + name; }

int open_new(const std::string& name) {
  return shm_open(system_name(name).c_str(), O_CREAT | O_EXCL | O_RDWR, S_IRUSR | S_IWUSR);
}

}  // namespace

int shared_block_create(SharedBlock& block, const std::string& name, std::size_t size) {
  block = {};
  int status = 0;
  int fd = open_new(name);
  if (fd < 0 && errno == EEXIST) {
    // a block of our name can only be left by an earlier process of the same id
    shm_unlink(system_name(name).c_str());
    fd = open_new(name);
    status = 1;
  }
  if (fd < 0) return -1;
  void* p = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(size)) == 0) p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);  // the mapping keeps the block
  if (p == MAP_FAILED) {
    shm_unlink(system_name(name).c_str());
    return -1;
  }
  block.name = name;
  block.address = static_cast<unsigned char*>(p);
  block.size = size;
  return status;
}

void shared_block_close(SharedBlock& block) {
  if (block.address != nullptr) munmap(block.address, block.size);
  block = {};
}

bool shared_block_remove(const std::string& name) { return shm_unlink(system_name(name).c_str()) == 0; }

bool shared_block_exists(const std::string& name) {
  const int fd = shm_open(system_name(name).c_str(), O_RDONLY, 0);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace zan::platform
