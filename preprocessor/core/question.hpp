// The question protocol every section follows: prompt, read the answer (next script or
// keyboard line, or the card of the control file), react to the end of the input, and
// after the caller's checks echo the accepted answer to <case>_SOF.dat.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "preprocessor/core/wordrd.hpp"

namespace pre {

inline constexpr std::string_view eof_line_sif = " end of file _SIF.dat reached! start on-screen input!";
// Older wordings some questions write at the end of a script.
inline constexpr std::string_view eof_line_run_save = " end of file run.save reached. Start on-screen input !";
inline constexpr std::string_view eof_line_run_sif = " end of run.SIF reached. Start on-screen input !";
inline constexpr std::string_view eof_line_file_run_sif = " end of file run.SIF reached. Start on-screen input !";

struct AnswerOptions {
  int mode = -1;                             // reader mode; -1 takes MODE_TYPE
  std::string_view eof_line = eof_line_sif;  // written when a script ends
  bool optional_card = false;                // a card the control file may lack: return false instead
};

// Writes `prompt` and reads one answer into `wb`. At the end of a script the section's
// end-of-input line is written and the question is asked again on the keyboard. In FULL
// mode a card missing from the control file, or a question without a card (key "00"), is
// asked on the keyboard when it is a terminal. Without one, a missing card ends the run
// naming the card, and a question without a card gets the empty answer (no words, blank
// pd.line_buf): the question takes it where an empty answer has a meaning, and its echo
// says so on the screen; where it refuses it (input_error, complain_or_stop, answer_int
// and the like, or asking again), the run stops naming the question. The end of the
// keyboard input ends the run. Returns false only for an optional card that the control
// file lacks.
bool read_answer(WordBuf& wb, std::string_view key, const std::vector<std::string>& prompt,
                 const AnswerOptions& options = {});

// Writes the label line and the accepted answer (pd.line_buf without trailing blanks) to
// the answer echo. The echo functions accept the answer: an empty answer that a control-file
// run took for a question without a card is said on the screen here.
void echo_answer(std::string_view label);

// Writes the label line and `text` as the answer line: the echo of an answer the program
// sets itself (an empty answer kept as a line of blanks, say).
void echo_text(std::string_view label, std::string_view text);

// Writes the accepted answer alone (pd.line_buf without trailing blanks): the later lines
// of an answer whose label stands once, before its first line.
void echo_line();

// Word k (counted from 1) of an answer as an echo line writes it back: in double quotes when
// the answer quoted it, so that the echo reads back as the same word.
std::string answer_word(const WordBuf& wb, int k);

// Writes lines to the screen.
void show(const std::vector<std::string>& lines);

inline constexpr std::size_t max_file_name = 300;  // characters of a file name (answers, command line)

// Checks a file named in an answer: at most 300 characters, else `too_long`; an existing
// file, else `missing` (both through input_error, so a refusal from a script ends the run).
// False when the name is accepted; true when it was refused on the keyboard, so that the
// question is asked again.
bool refuse_file_name(std::string_view name, std::string_view too_long, std::string_view missing);
// True when `name` is an existing file (not a folder).
bool names_a_file(std::string_view name);

// A keyword answer: the word, the letters that must be given, the code it selects.
struct Keyword {
  const char* key;
  int nmin;
  int value;
};

// The first keyword of `table` that `word` matches (key_match), or null.
const Keyword* find_keyword(std::span<const Keyword> table, std::string_view word);

// A wrong answer of a question that words its own keyboard complaint: on the keyboard the
// complaint and true (ask again); from a script or control file the fatal stop.
bool complain_or_stop(std::string_view complaint, std::string_view fatal_message, long code = 1);

// A word of an answer read as a number of its kind. A word that is not a whole, finite
// number is refused with the question's `message`: on the keyboard a complaint that names
// the word, and an empty result so that the caller asks again; from a script or control
// file the run stops, through the fatal stop with `fatal_code` when the question gives one,
// else as input_error stops it.
std::optional<int> answer_int(std::string_view word, std::string_view message,
                              std::optional<long> fatal_code = std::nullopt);
std::optional<double> answer_real(std::string_view word, std::string_view message,
                                  std::optional<long> fatal_code = std::nullopt);
// Words first+1 .. first+count of the answer read as integers (reals), the same way; empty
// when one of them is refused, so that nothing of a refused answer is kept.
std::optional<std::vector<int>> answer_ints(const WordBuf& wb, int first, int count, std::string_view message,
                                            std::optional<long> fatal_code = std::nullopt);
std::optional<std::vector<double>> answer_reals(const WordBuf& wb, int first, int count, std::string_view message,
                                                std::optional<long> fatal_code = std::nullopt);

}  // namespace pre
