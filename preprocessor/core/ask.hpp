// One way to ask a question. Every section asks through the question protocol of
// question.hpp: the prompt, the answer (script line, keyboard line or control-file card), the
// end of a script, the checks of the answer, and the echo of the accepted answer to
// <case>_SOF.dat. Most questions are one of three shapes, and a section states such a
// question as data and asks it with one call, which repeats the protocol until an answer
// passes (on the keyboard a refused answer is asked again; from a script or a control file
// a refusal ends the run):
//
//   ask_keyword    one keyword of a table, with a word count;
//   ask_reals      a counted list of numbers, each within its range (ask_ints, ask_int and
//                  ask_real for whole numbers and single values);
//   ask_file_name  a file name, at most 300 characters, of a file that exists.
//
// A question names its card (the control-file keyword; "00" for none), its prompt lines, its
// checks in the order they are made, each with the refusal that meets a failed check, and
// its echo label. An empty label echoes the answer line alone, as the second and later
// answers of a list whose label stands once before its first answer. For example:
//
//   constexpr Keyword models[] = {{"ZERO", 4, 0}, {"GREEN", 5, 1}};
//   pd.MOD_INFIL = ask_keyword(wb, {.key = "INFIL", .prompt = prompt, .keywords = models,
//                                   .max_words = any_count,
//                                   .wrong_count = {"Wrong entry. Use ZERO or GREEN"},
//                                   .no_keyword = {"Wrong input! Use: ZERO GREEN etc"},
//                                   .label = "// Infiltration Model: ZERO GREEN ...)"}).value;
//
//   const int n = ask_int(wb, {.key = "NUMSUBSURFACEZONES", .prompt = prompt,
//                              .wrong_count = {"one integer is needed"},
//                              .ranges = {{.low = 1, .outside = {"N_ZONE>0 is required!"}}},
//                              .label = "// Number of Soil Type Zones"});
//
// A check that none of the shapes makes (values that depend on each other, a word of a
// second kind) goes into the question's `accept`, which runs after the shape's own checks
// and before the echo: it refuses the answer itself with `return reject(...)` to have it
// asked again. The caller stores what the answer means from the returned values; the words
// stay in the word buffer.
#pragma once
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "preprocessor/core/question.hpp"

namespace pre {

inline constexpr int any_count = -1;  // a largest word count: any number of words

// How a question meets an answer that fails one of its checks.
struct Refusal {
  std::string_view message = {};    // input_error's message, or the fatal stop's
  std::string_view complaint = {};  // set: the question's own keyboard complaint (complain_or_stop),
                                    // `message` stopping a script
  std::optional<long> stop_code = {};  // set without a complaint: the fatal stop with this code,
                                       // on the keyboard too
};

// Meets the refusal: input_error, complain_or_stop or the fatal stop. Returns (true: ask
// again) only where the answer came from the keyboard.
bool refuse(const Refusal& refusal);
// The same for a question's `accept`: false, so that the answer is asked again.
inline bool reject(const Refusal& refusal) { return !refuse(refusal); }

// The range a number of an answer must lie in, both ends included.
struct Range {
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
  Refusal outside = {};
};

// The least positive number: the low end of a range of numbers above 0.
inline constexpr double smallest_positive = std::numeric_limits<double>::denorm_min();

struct KeywordQuestion {
  std::string_view key = "00";
  std::vector<std::string> prompt = {};
  std::span<const Keyword> keywords = {};
  int min_words = 1, max_words = 1;  // words the answer may have (any_count: no most)
  int word = 1;                      // the word that holds the keyword
  Refusal wrong_count = {};          // the number of words is off
  Refusal no_keyword = {};           // the word matches no keyword
  std::string_view label = {};       // echo label
  AnswerOptions options = {};
  std::function<bool(const Keyword&)> accept = {};
};

// Asks until the answer has its word count and its keyword word matches one of the table
// (key_match with each keyword's least letters, the first match in table order); echoes it
// and returns the keyword matched.
const Keyword& ask_keyword(WordBuf& wb, const KeywordQuestion& q);

struct NumbersQuestion {
  std::string_view key = "00";
  std::vector<std::string> prompt = {};
  int count = 1;             // the numbers: words 1 .. count
  int min_words = 0;         // the fewest words: 0 `count`
  int max_words = 0;         // the most words: 0 the fewest, any_count no most
  Refusal wrong_count = {};  // the number of words is off
  Refusal not_a_number = {};  // a word that is no number (answer_int, answer_real): its message
                              // (none: the message of wrong_count) and a fatal code for a script
  std::vector<Range> ranges = {};  // range k for number k, the last one for the numbers after it
  std::string_view label = {};     // echo label
  bool empty_taken = false;        // an empty answer is taken: nothing is returned or echoed
  AnswerOptions options = {};
  std::function<bool(std::span<const double>)> accept = {};
};

// Asks until the answer's word count is right, its first `count` words are numbers and each
// lies in its range (checked in that order, number by number); echoes it and returns the
// numbers. Nothing for an empty answer that the question takes (empty_taken): the caller
// gives it its meaning and its echo.
std::optional<std::vector<double>> ask_reals(WordBuf& wb, const NumbersQuestion& q);
std::optional<std::vector<int>> ask_ints(WordBuf& wb, const NumbersQuestion& q);
// A question of one number (count 1, no empty answer).
double ask_real(WordBuf& wb, const NumbersQuestion& q);
int ask_int(WordBuf& wb, const NumbersQuestion& q);

struct FileQuestion {
  std::string_view key = "00";
  std::vector<std::string> prompt = {};
  int min_words = 1, max_words = 1;  // words the answer may have (any_count: no most)
  int word = 1;                      // the word that holds the file name
  Refusal wrong_count = {};          // the number of words is off
  std::string_view too_long = {};    // a name of more than 300 characters
  Refusal missing = {};              // no such file (none: the file need not exist)
  std::string_view label = {};       // echo label
  bool empty_taken = false;          // an empty answer is taken: an empty name, not echoed
  AnswerOptions options = {};
  std::function<bool(const WordBuf&)> accept = {};
};

// Asks until the answer has its word count and names a file of at most 300 characters that
// exists (a folder is no file); echoes it and returns the name. An empty name for an empty
// answer that the question takes (empty_taken): the caller gives it its meaning and its echo.
std::string ask_file_name(WordBuf& wb, const FileQuestion& q);

}  // namespace pre
