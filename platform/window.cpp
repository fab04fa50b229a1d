// Text window of both programs. The window is the terminal, so its title and its
// close-at-exit behaviour have nothing to act on; flush-to-zero mode is set through the
// SSE control register where the processor has one.
#include "platform/window.hpp"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#include <pmmintrin.h>
#endif

namespace zan::platform {

void window_close_at_exit() {}

void window_set_title(std::string_view) {}

void set_flush_to_zero() {
#if defined(__SSE__) || defined(__x86_64__)
  _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
  _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
#endif
}

}  // namespace zan::platform
