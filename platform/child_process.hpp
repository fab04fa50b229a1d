// A program this process starts and later stops (posix_spawn, waitpid, kill of that child
// only), the current process id, and short sleeps.
#pragma once
#include <string>
#include <vector>

namespace zan::platform {

struct ChildProcess {
  int pid = 0;          // 0: no child
  bool ended = false;   // the child has ended and been reaped
  int exit_status = 0;  // its exit code, or 128 + the signal that ended it
};

// Starts `program` (a path) with `args` as its arguments after the program name. Returns 0
// when it runs, otherwise the system's error number (ENOENT when there is no such program).
int child_start(ChildProcess& child, const std::string& program, const std::vector<std::string>& args);
// Whether the child still runs; a child that has ended is reaped here.
bool child_running(ChildProcess& child);
// Waits up to `seconds` for the child to end, then terminates it (SIGTERM, and SIGKILL when
// that does not end it within a second) and reaps it. Nothing happens without a running child.
void child_finish(ChildProcess& child, double seconds);

int current_process_id();
void sleep_milliseconds(int ms);

}  // namespace zan::platform
