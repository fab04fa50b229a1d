// Child processes over posix_spawn and waitpid; signals go only to the child we started.
#include "platform/child_process.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

// Starts a child with this process's environment and follows it in a ChildProcess until it is
// reaped. child_start sets the pid; child_running and child_finish then collect the end through
// waitpid. Once ended is set, neither waits for nor signals that pid again, since the system may
// give it to another process.
extern char** environ;

namespace zan::platform {

namespace {

void note_end(ChildProcess& child, int status) {
  child.ended = true;
  // An exit with code 3 gives 3; an end by SIGKILL (signal 9) gives 137.
  child.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Waits up to `seconds` for the child to end; true when it has.
bool wait_end(ChildProcess& child, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (!child_running(child)) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    sleep_milliseconds(1);
  }
}

}  // namespace

int child_start(ChildProcess& child, const std::string& program, const std::vector<std::string>& args) {
  child = {};
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so that vector must stay unchanged until the spawn call
  // returns.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return rc;
  child.pid = pid;
  return 0;
}

bool child_running(ChildProcess& child) {
  if (child.pid <= 0 || child.ended) return false;
  int status = 0;
  const pid_t r = waitpid(child.pid, &status, WNOHANG);
  if (r == child.pid) {
    note_end(child, status);
    return false;
  }
  if (r < 0 && errno == ECHILD) {  // no longer ours to wait for
    child.ended = true;
    return false;
  }
  // 0 from waitpid means still running; an error other than ECHILD counts as running too.
  return true;
}

void child_finish(ChildProcess& child, double seconds) {
  if (child.pid <= 0 || child.ended) return;
  if (!wait_end(child, seconds)) {
    kill(child.pid, SIGTERM);
    if (!wait_end(child, 1.0)) {
      kill(child.pid, SIGKILL);
      int status = 0;
      // This wait has no limit: SIGKILL cannot be caught or ignored.
      if (waitpid(child.pid, &status, 0) == child.pid) note_end(child, status);
    }
  }
}

int current_process_id() { return static_cast<int>(getpid()); }

void sleep_milliseconds(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace zan::platform
