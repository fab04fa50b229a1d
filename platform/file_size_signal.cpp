// Ignoring the file-size signal (SIGXFSZ on POSIX systems; others have no such signal), so
// that a write past the limit returns an error instead of ending the process.
#include "platform/file_size_signal.hpp"

#include <csignal>

namespace zan::platform {

void ignore_file_size_signal() {
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace zan::platform
