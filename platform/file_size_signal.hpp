// The signal a process gets when a write passes its file-size limit. Left at its default the
// signal kills the program in the middle of a write; ignored, the write fails with an error
// the file layer reports as a stop naming the file.
#pragma once

namespace zan::platform {

// Ignore the file-size signal for the rest of the run (where the system has one).
void ignore_file_size_signal();

}  // namespace zan::platform
