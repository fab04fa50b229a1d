// The progress line of a long run on standard error: what the caller says of where the run
// stands, its share of the run in percent, the wall time since the run began and an estimate
// of the time left (the wall time per share so far times the share still to go), e.g.
//   zan2d: 1.250 h of 2.000 h simulated, step 2250 (62 %), 0:00:14 elapsed, about 0:00:08 left
// On a terminal one line is rewritten in place (at most four times a second), cleared before
// a line of the screen or of the error output is written and drawn again at the next call,
// and closed at the end. Written to a file or a pipe, a line is added each time the share
// passes a tenth of the run (10 %, 20 %, ... 100 %). A run may ask for a few quiet seconds
// first, so that a short one shows nothing. Nothing else is written anywhere.
#pragma once
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

namespace zan {

struct Progress {
  std::FILE* out = nullptr;      // standard error, or the stream a test gives
  bool terminal = false;         // out is a terminal: one line rewritten in place
  bool clears_screen = false;    // the screen is that terminal too: its lines clear ours first
  std::string program;           // the name the line begins with
  std::chrono::steady_clock::time_point start, last_drawn;
  double start_share = 0.0;      // share of the run done before this run began (a hot start's)
  double quiet_seconds = 0.0;    // [s] of wall time before anything is shown
  int tenths_written = 0;        // written to a file: the tenths of the run already given a line
  std::size_t drawn_width = 0;   // on a terminal: the width of the line standing there, 0 none
  bool active = false;
};

// Starts the progress of `program` at `share` (0 to 1) of its run, on standard error unless
// `out` names another stream; `terminal` < 0 asks the stream whether it is a terminal. A run
// over within `quiet_seconds` shows nothing.
void progress_begin(Progress& p, std::string_view program, double share, double quiet_seconds = 0.0,
                    std::FILE* out = nullptr, int terminal = -1);
// Whether a call of progress_show at `share` would write now: a caller in a time loop asks
// first and builds its words only then. `now`: on a terminal, draw without waiting for the
// quarter of a second (a stage that will be long without a call).
bool progress_due(const Progress& p, double share, bool now = false);
// The run stands at `share` of its end; `where` says where in the run's own terms.
void progress_show(Progress& p, double share, std::string_view where, bool now = false);
// Closes the line on a terminal; the progress is inactive after it.
void progress_end(Progress& p);
// Before a line of the screen (`screen` true) or of the error output: a progress line standing
// on the terminal is cleared (its run is told to draw it again at its next call).
void progress_clear_line(bool screen);

// Wall time as h:mm:ss.
std::string progress_clock(double seconds);

}  // namespace zan
