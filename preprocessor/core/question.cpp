// Question protocol: the prompt on the screen, the answer from the script, keyboard or
// control-file card, the switch to the keyboard at the end of a script, a card missing
// from the control file asked on a terminal or stopped naming the card, the empty answer
// of a question without a card in a control-file run without a terminal, and the echo of
// each accepted answer to <case>_SOF.dat.
#include "preprocessor/core/question.hpp"

#include <unistd.h>

#include <filesystem>
#include <utility>

#include "common/console.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"

namespace pre {

namespace {

bool keyboard_is_terminal() {
  if (zan::units.keyboard) return zan::units.keyboard_is_terminal;
  return isatty(STDIN_FILENO) != 0;
}

// Title of a prompt (its first line that begins " ==> "), to name a question.
std::string prompt_title(const std::vector<std::string>& prompt) {
  for (const std::string& line : prompt)
    if (line.rfind(" ==> ", 0) == 0) return std::string(zan::trim(line.substr(5)));
  return prompt.empty() ? std::string{} : std::string(zan::trim(prompt.front()));
}

// An empty answer: no words (all of them blank) and a blank answer line.
void take_empty_answer(WordBuf& wb) {
  split_words("", wb);
  pd.line_buf.clear();
  pd.eof_flag = 0;
  pd.answer_from_keyboard = false;
}

// The screen line of an empty answer that a control-file run took for a question without
// a card, once the question has accepted it.
void note_empty_answer() {
  if (pd.unanswered_question.empty()) return;
  zan::say(" *** No control-file card answers the question " + pd.unanswered_question + ": its empty answer is taken");
  pd.unanswered_question.clear();
}

void read_keyboard(WordBuf& wb, std::string_view key) {
  wordrd(2, key, wb, unit_keyboard);
  if (pd.eof_flag == 1) fatal_stop("end of keyboard input", 1);
  pd.answer_from_keyboard = true;
}

}  // namespace

void show(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) zan::say(line);
}

bool read_answer(WordBuf& wb, std::string_view key, const std::vector<std::string>& prompt,
                 const AnswerOptions& options) {
  const int mode = options.mode >= 0 ? options.mode : pd.MODE_TYPE;
  // the question without a card whose empty answer was taken last and not accepted (echoed)
  const std::string not_accepted = std::exchange(pd.unanswered_question, std::string{});
  for (;;) {
    show(prompt);
    if (mode % 100 == 3 && pd.unit_in != unit_keyboard) {
      if (key != "00") {
        wordrd(mode, key, wb, pd.unit_in);
        if (pd.eof_flag == 0) {
          pd.answer_from_keyboard = false;
          return true;
        }
        pd.eof_flag = 0;
        if (options.optional_card) return false;
        const std::string missing = "Card " + std::string(key) + " is missing in the control file";
        if (!keyboard_is_terminal()) fatal_stop(missing, 1);
        zan::say(" *** " + missing + "; enter the answer on the keyboard");
        read_keyboard(wb, key);
        return true;
      }
      const std::string title = prompt_title(prompt);
      if (keyboard_is_terminal()) {
        zan::say(" *** No control-file card answers the question " + title + "; enter the answer on the keyboard");
        read_keyboard(wb, key);
        return true;
      }
      // Nobody to ask: the empty answer, which the question takes or refuses as it would
      // take or refuse an empty script line.
      pd.unanswered_question = title;
      if (title == not_accepted) refuse_empty_answer("asked again after its empty answer");
      take_empty_answer(wb);
      return true;
    }
    if (pd.unit_in == unit_keyboard) {
      read_keyboard(wb, key);
      return true;
    }
    wordrd(mode, key, wb, pd.unit_in);
    if (pd.eof_flag == 0) {
      pd.answer_from_keyboard = false;
      return true;
    }
    zan::say(options.eof_line);
    zan::unit_close(pd.unit_in);
    pd.unit_in = unit_keyboard;
  }
}

bool refuse_file_name(std::string_view name, std::string_view too_long, std::string_view missing) {
  if (name.size() > max_file_name) {
    input_error(too_long);
    return true;
  }
  if (!names_a_file(name)) {
    input_error(missing);
    return true;
  }
  return false;
}

bool names_a_file(std::string_view name) {
  // a folder of that name is no file the run can read
  std::error_code ec;
  return zan::file_exists(std::string(name)) && !std::filesystem::is_directory(std::string(name), ec);
}

const Keyword* find_keyword(std::span<const Keyword> table, std::string_view word) {
  for (const Keyword& k : table)
    if (key_match(word, k.key, k.nmin)) return &k;
  return nullptr;
}

bool complain_or_stop(std::string_view complaint, std::string_view fatal_message, long code) {
  if (!pd.unanswered_question.empty()) refuse_empty_answer(fatal_message);
  if (!pd.answer_from_keyboard) fatal_stop(fatal_message, code);
  zan::say(complaint);
  return true;
}

namespace {

// The value of a word that converted (err 0); for one that did not, the complaint of
// answer_int and answer_real, and no value.
template <class T>
std::optional<T> number_or_refusal(T value, int err, std::string_view word, zan::NumberKind kind,
                                   std::string_view message, std::optional<long> fatal_code) {
  if (err == 0) return value;
  if (!pd.unanswered_question.empty()) refuse_empty_answer(message);
  if (fatal_code && !pd.answer_from_keyboard) fatal_stop(message, *fatal_code);
  input_error(message, zan::not_a_number(word, kind));
  return std::nullopt;
}

template <class T, class Answer>
std::optional<std::vector<T>> numbers_of(const WordBuf& wb, int first, int count, Answer answer) {
  std::vector<T> values;
  for (int k = first; k < first + count; ++k) {
    const std::optional<T> v = answer(wb.words[static_cast<std::size_t>(k)]);
    if (!v) return std::nullopt;
    values.push_back(*v);
  }
  return values;
}

}  // namespace

std::optional<int> answer_int(std::string_view word, std::string_view message, std::optional<long> fatal_code) {
  int err = 0;
  const int value = word_to_int(word, err);
  return number_or_refusal(value, err, word, zan::NumberKind::integer, message, fatal_code);
}

std::optional<double> answer_real(std::string_view word, std::string_view message, std::optional<long> fatal_code) {
  int err = 0;
  const double value = word_to_real(word, err);
  return number_or_refusal(value, err, word, zan::NumberKind::real, message, fatal_code);
}

std::optional<std::vector<int>> answer_ints(const WordBuf& wb, int first, int count, std::string_view message,
                                            std::optional<long> fatal_code) {
  return numbers_of<int>(wb, first, count, [&](std::string_view w) { return answer_int(w, message, fatal_code); });
}

std::optional<std::vector<double>> answer_reals(const WordBuf& wb, int first, int count, std::string_view message,
                                                std::optional<long> fatal_code) {
  return numbers_of<double>(wb, first, count, [&](std::string_view w) { return answer_real(w, message, fatal_code); });
}

std::string answer_word(const WordBuf& wb, int k) {
  const std::size_t w = static_cast<std::size_t>(k - 1);
  return wb.quoted[w] ? '"' + wb.words[w] + '"' : wb.words[w];
}

void echo_answer(std::string_view label) {
  zan::unit_write(unit_echo, label);
  echo_line();
}

void echo_text(std::string_view label, std::string_view text) {
  note_empty_answer();
  zan::unit_write(unit_echo, label);
  zan::unit_write(unit_echo, text);
}

void echo_line() {
  note_empty_answer();
  zan::unit_write(unit_echo, zan::trim_right(pd.line_buf));
}

}  // namespace pre
