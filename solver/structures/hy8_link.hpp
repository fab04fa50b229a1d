// hy8_link: the live link with the outside culvert program. The solver creates a named shared
// block of 1 MiB, starts the program with the block's name and the project file, and then
// talks to it through the block's first 256 bytes: a wait message before the start, one
// request per crossing and step answered in the same bytes, and a stop message at the end.
// Messages are blank-padded text; the first word is written last and read first, so a
// message whose first word has changed is complete.
#pragma once
#include <string>
#include <string_view>

#include "platform/child_process.hpp"
#include "platform/shared_block.hpp"

namespace sol {

inline constexpr std::size_t hy8_block_size = 1048576;  // [bytes]
inline constexpr std::size_t hy8_message_length = 256;  // [bytes] of every message
inline constexpr double hy8_us_factor = 0.02831684611737728;  // m3/s per cfs of an answer
inline constexpr int hy8_max_answer_words = 20;
inline constexpr std::size_t hy8_max_word_length = 36;
// Polls of the block without a pause before the wait sleeps 1 ms between polls.
inline constexpr long hy8_spin_polls = 20000;
inline constexpr double hy8_answer_limit = 300.0;  // [s] the longest wait for one answer

// The open link: the mapped block and the program answering in it.
struct Hy8View {
  zan::platform::SharedBlock block;
  zan::platform::ChildProcess child;
  std::string parameters;       // the 256-character parameter string of the start
  double answer_limit = hy8_answer_limit;  // [s]
  bool open = false;
};
inline Hy8View hy8_view;

// "hy8ExeSharedMemory" and the process id (its absolute value) in 8 digits.
std::string hy8_block_name(long process_id);
// The parameter string of the start, 256 characters: " -runsharedmemory", " -MemoryName ",
// the block name in 27 characters, 9 blanks, the first 189 characters of the project file
// blank-padded, and a NUL.
std::string hy8_parameter_string(std::string_view block_name, std::string_view project_file);
// The 256-byte request: "HY8IN ", the crossing name in 36 characters, " SI ELEV HW", the
// headwater (F16.4) and 4 blanks, " TW", the tailwater (F16.4) and 4 blanks, blanks.
std::string hy8_request(std::string_view crossing_name, double HW, double TW);
// The 256-byte message with `first` (at most 8 characters) in front and blanks after it.
std::string hy8_message(std::string_view first);

// One copy of the block read as an answer: `answered` when its first word is exactly
// "HY8OUT"; then Q takes the number after each "FLOW" word (the last one wins) times the
// factor of the "US" or "SI" word before it, and keeps its value without a "FLOW" word. A
// "FLOW" without a number after it stops the run with the answer's text. Words past the
// 20th are not read.
bool hy8_read_answer(std::string_view copy, double& Q);

// Creates the block, writes the wait message and starts `program` with the arguments
// -runsharedmemory -MemoryName <block name> <project file>. ok = 1 when the program runs;
// otherwise 0 after the screen line "Could not find HY8 Culvert Calculation Engine" (no such
// program) or "Unknown error starting Culvert calculations" (any other failure, a block that
// could not be made included), with nothing left behind.
void hy8_start(Hy8View& view, const std::string& program, const std::string& project_file, int& ok);
// Sends one request and waits for its answer (a short spin, then 1 ms sleeps that check the
// program still runs); Q as hy8_read_answer leaves it [m3/s]. A program that ends stops the
// run with "Culvert program ended without answering", a wait past the limit with "No answer
// from the culvert program".
void hy8_compute(Hy8View& view, std::string_view crossing_name, double HW, double TW, double& Q);
// Sends the stop message, gives the program a second to end, terminates it if it still runs,
// reaps it, and unmaps and removes the block. status is 0.
void hy8_stop(Hy8View& view, int& status);
// hy8_stop on the link of the run, when it is open.
void hy8_stop_link();

}  // namespace sol
