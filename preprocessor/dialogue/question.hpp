// The question protocol every section follows: prompt, read the answer (next script or
// keyboard line, or the card of the control file), react to the end of the input, and
// after the caller's checks echo the accepted answer to <case>_SOF.dat.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "preprocessor/dialogue/wordrd.hpp"

namespace pre {

inline constexpr std::string_view eof_line_sif = " end of file _SIF.dat reached! start on-screen input!";
// The older wording some questions write at the end of a script.
inline constexpr std::string_view eof_line_run_save = " end of file run.save reached. Start on-screen input !";

struct AnswerOptions {
  int mode = -1;  // reader mode; -1 takes MODE_TYPE
  std::string_view eof_line = eof_line_sif;  // written when a script ends
  bool optional_card = false;  // a card the control file may lack: return false instead
};

// Writes `prompt` and reads one answer into `wb`. At the end of a script the section's
// end-of-input line is written and the question is asked again on the keyboard. In FULL
// mode a card missing from the control file (or a question without a card, key "00") is
// asked on the keyboard when it is a terminal, and otherwise ends the run naming the card.
// The end of the keyboard input ends the run. Returns false only for an optional card that
// the control file lacks.
bool read_answer(WordBuf& wb, std::string_view key, const std::vector<std::string>& prompt,
                 const AnswerOptions& options = {});

// Writes the label line and the accepted answer (pd.line_buf without trailing blanks) to
// the answer echo.
void echo_answer(std::string_view label);

// Writes lines to the screen.
void show(const std::vector<std::string>& lines);

}  // namespace pre
