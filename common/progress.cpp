// The progress line of a long run on standard error; what it shows and when in progress.hpp.
#include "common/progress.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace zan {

namespace {

constexpr double redraw_interval = 0.25;  // [s] between two drawings on a terminal
constexpr int tenths = 10;

// Set by progress_show on a terminal and reset by progress_end and progress_clear_line. It is a
// bare pointer into the caller's Progress, so an object whose line was drawn must reach
// progress_end before it goes out of scope.
Progress* standing = nullptr;  // the progress whose line stands on the terminal

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// The time left scales the elapsed time by the share still to go over the share done in this run:
// started at 0.5, now at 0.6 after 10 s, it gives 10 * 0.4 / 0.1 = 40 s. Until the share has
// passed start_share there is no rate, and the division is skipped.
std::string line_of(const Progress& p, double share, std::string_view where) {
  const double elapsed = seconds_since(p.start);
  const double done = share - p.start_share;
  const std::string left = done > 0.0 ? "about " + progress_clock(elapsed * (1.0 - share) / done) + " left"
                                      : "time left not known yet";
  // The 1e-9 keeps a product such as 100 * 0.29, a hair under 29 in binary, from showing as 28.
  return fmt::format("{}: {} ({} %), {} elapsed, {}", p.program, where,
                     static_cast<int>(std::floor(100.0 * share + 1e-9)), progress_clock(elapsed), left);
}

// The finite test comes first because a NaN passes through std::clamp unchanged and would then be
// cast to int.
double bounded(double share) { return std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0.0; }

int tenth_of(double share) { return static_cast<int>(std::floor(tenths * share + 1e-9)); }

void put(const Progress& p, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), p.out);
  std::fflush(p.out);
}

}  // namespace

std::string progress_clock(double seconds) {
  // The clamp to 100,000 hours keeps llround within range when a tiny share done makes the
  // estimate huge.
  const long long s = std::isfinite(seconds) ? std::llround(std::clamp(seconds, 0.0, 3.6e8)) : 0;
  return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

void progress_begin(Progress& p, std::string_view program, double share, double quiet_seconds, std::FILE* out,
                    int terminal) {
  p.out = out ? out : stderr;
  p.terminal = terminal < 0 ? isatty(fileno(p.out)) != 0 : terminal > 0;
  p.clears_screen = p.terminal && isatty(STDOUT_FILENO) != 0;
  p.program = std::string(program);
  p.start = std::chrono::steady_clock::now();
  // An hour in the past, so that the first call on a terminal is due at once instead of after
  // redraw_interval.
  p.last_drawn = p.start - std::chrono::hours(1);
  p.start_share = bounded(share);
  p.quiet_seconds = quiet_seconds;
  // A run starting at 0.35 counts three tenths as written, so its first line in a file comes at 40
  // %.
  p.tenths_written = tenth_of(p.start_share);
  p.drawn_width = 0;
  p.active = true;
}

bool progress_due(const Progress& p, double share, bool now) {
  if (!p.active) return false;
  share = bounded(share);
  // The quiet time outranks `now` and a share of 1.
  if (p.quiet_seconds > 0.0 && seconds_since(p.start) < p.quiet_seconds) return false;
  // A jump from 0.1 to 0.45 gives one line, not one for each tenth passed.
  if (!p.terminal) return tenth_of(share) > p.tenths_written;
  return now || share >= 1.0 || seconds_since(p.last_drawn) >= redraw_interval;
}

void progress_show(Progress& p, double share, std::string_view where, bool now) {
  if (!progress_due(p, share, now)) return;
  share = bounded(share);
  if (!p.terminal) {
    p.tenths_written = tenth_of(share);
    put(p, line_of(p, share, where) + '\n');
    return;
  }
  p.last_drawn = std::chrono::steady_clock::now();
  const std::string line = line_of(p, share, where);
  // blanks over what a longer line before left standing
  const std::size_t pad = p.drawn_width > line.size() ? p.drawn_width - line.size() : 0;
  put(p, "\r" + line + std::string(pad, ' '));
  // The width without the padding, since only the text itself must be blanked by the next line.
  p.drawn_width = line.size();
  standing = &p;
}

void progress_end(Progress& p) {
  // A line already cleared has width 0 and gets no newline, which would leave an empty line.
  if (p.active && p.terminal && p.drawn_width > 0) put(p, "\n");
  p.drawn_width = 0;
  p.active = false;
  if (standing == &p) standing = nullptr;
}

void progress_clear_line(bool screen) {
  if (!standing || standing->drawn_width == 0 || (screen && !standing->clears_screen)) return;
  put(*standing, "\r" + std::string(standing->drawn_width, ' ') + "\r");
  standing->drawn_width = 0;
  standing->last_drawn = standing->start - std::chrono::hours(1);  // drawn again at the next call
  standing = nullptr;
}

}  // namespace zan
