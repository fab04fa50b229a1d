// A stand-in for the outside culvert program, for the tests and the example of the live
// link: started as  culvert_standin -runsharedmemory -MemoryName <name> <project file>, it
// opens the named shared block and answers every request "HY8IN ..." in the block's first
// 256 bytes with the discharge 2 max(0, HW - TW) m3/s (HW in columns 54-69, TW in 77-92),
// and ends at "HY8STOP". ZAN_STANDIN_MODE chooses the answer:
//   SI (default) "HY8OUT SI FLOW q";  US the same in cfs after "US";  NOFLOW "HY8OUT SI";
//   LOWER "hy8out SI FLOW q" (not an answer to the solver);  SILENT no answer at all;
//   EXIT ends at the first request without answering.
// ZAN_STANDIN_LOG names a file that receives every request's 256 bytes verbatim, one per line;
// ZAN_STANDIN_ARGS a file that receives the arguments, one per line, and "stopped" when the
// stop message has been read.
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t message_length = 256;
constexpr std::size_t block_size = 1048576;
constexpr double cfs_per_cms = 35.31445483391204;

double field(const char* message, std::size_t first_column, std::size_t width) {
  return std::strtod(std::string(message + first_column - 1, width).c_str(), nullptr);
}

void answer(unsigned char* block, const std::string& text) {
  std::string message = text;
  message.resize(message_length, ' ');
  std::memcpy(block + 6, message.data() + 6, message_length - 6);
  std::atomic_thread_fence(std::memory_order_release);
  std::memcpy(block, message.data(), 6);
}

}  // namespace

int main(int argc, char** argv) {
  std::string name;
  for (int k = 1; k + 1 < argc; ++k)
    if (std::string(argv[k]) == "-MemoryName") name = argv[k + 1];
  if (name.empty()) {
    std::fprintf(stderr, "culvert_standin: no -MemoryName given\n");
    return 2;
  }
  const int fd = shm_open(("/" + name).c_str(), O_RDWR, 0);
  if (fd < 0) {
    std::fprintf(stderr, "culvert_standin: no shared block %s\n", name.c_str());
    return 3;
  }
  void* p = mmap(nullptr, block_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (p == MAP_FAILED) return 4;
  auto* block = static_cast<unsigned char*>(p);

  const char* args_env = std::getenv("ZAN_STANDIN_ARGS");
  std::FILE* args = args_env ? std::fopen(args_env, "w") : nullptr;
  if (args) {
    for (int k = 1; k < argc; ++k) std::fprintf(args, "%s\n", argv[k]);
    std::fflush(args);
  }
  const char* mode_env = std::getenv("ZAN_STANDIN_MODE");
  const std::string mode = mode_env ? mode_env : "SI";
  const char* log_env = std::getenv("ZAN_STANDIN_LOG");
  std::FILE* log = log_env ? std::fopen(log_env, "w") : nullptr;

  char message[message_length];
  long idle = 0;
  for (;;) {
    std::atomic_thread_fence(std::memory_order_acquire);
    std::memcpy(message, block, message_length);
    if (std::memcmp(message, "HY8STOP ", 8) == 0) {
      if (args) std::fprintf(args, "stopped\n");
      break;
    }
    if (std::memcmp(message, "HY8IN ", 6) != 0) {
      // answer a request soon after it comes, without holding a core while nothing comes
      if (++idle < 20000)
        sched_yield();
      else
        usleep(200);
      continue;
    }
    idle = 0;
    if (log) {
      std::fwrite(message, 1, message_length, log);
      std::fputc('\n', log);
      std::fflush(log);
    }
    if (mode == "EXIT") return 0;
    const double q = 2.0 * std::max(0.0, field(message, 54, 16) - field(message, 77, 16));
    char number[64];
    if (mode == "US") {
      std::snprintf(number, sizeof number, "%.10g", q * cfs_per_cms);
      answer(block, std::string("HY8OUT US FLOW ") + number);
    } else if (mode == "NOFLOW") {
      answer(block, "HY8OUT SI");
    } else if (mode == "SILENT") {
      std::memcpy(block, "HY8SEEN", 7);  // the request is taken but never answered
    } else {
      std::snprintf(number, sizeof number, "%.10g", q);
      answer(block, std::string(mode == "LOWER" ? "hy8out" : "HY8OUT") + " SI FLOW " + number);
    }
  }
  if (log) std::fclose(log);
  if (args) std::fclose(args);
  munmap(block, block_size);
  return 0;
}
