// The three question shapes over the question protocol: a keyword, a counted list of numbers
// with their ranges, a file name.
#include "preprocessor/core/ask.hpp"

#include <algorithm>

#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"

namespace pre {

namespace {

// any_count is -1, so it has to be tested before the upper bound is compared: no word count is <=
// -1. The lower bound still applies when there is no upper one.
bool count_fits(int nwords, int least, int most) { return nwords >= least && (most == any_count || nwords <= most); }

void echo_accepted(std::string_view label) {
  if (label.empty())
    echo_line();
  else
    echo_answer(label);
}

// Every number within its range (range k for number k, the last range for the numbers after
// it); false when one was refused.
bool in_ranges(std::span<const double> values, const std::vector<Range>& ranges) {
  // Besides accepting everything when no ranges are given, this keeps ranges.size() - 1 below from
  // wrapping around.
  if (ranges.empty()) return true;
  for (std::size_t k = 0; k < values.size(); ++k) {
    // With two ranges and four numbers, the indices used are 0, 1, 1, 1.
    const Range& r = ranges[std::min(k, ranges.size() - 1)];
    if (values[k] < r.low || values[k] > r.high) return !refuse(r.outside);
  }
  return true;
}

// Words 1 .. count of an answer as numbers, or nothing when one was refused.
std::optional<std::vector<double>> numbers(const WordBuf& wb, const NumbersQuestion& q, bool whole) {
  const std::string_view message = q.not_a_number.message.empty() ? q.wrong_count.message : q.not_a_number.message;
  if (!whole) return answer_reals(wb, 0, q.count, message, q.not_a_number.stop_code);
  const std::optional<std::vector<int>> ints = answer_ints(wb, 0, q.count, message, q.not_a_number.stop_code);
  if (!ints) return std::nullopt;
  // Whole numbers are widened to double so that the ranges and `accept` work on one type; ask_ints
  // and ask_int convert them back without loss.
  return std::vector<double>(ints->begin(), ints->end());
}

std::optional<std::vector<double>> ask_numbers(WordBuf& wb, const NumbersQuestion& q, bool whole) {
  // With count 3 and both limits 0, exactly 3 words are wanted; min_words 2 with max_words 0 wants
  // exactly 2, and max_words any_count wants 3 or more.
  const int least = q.min_words == 0 ? q.count : q.min_words;
  const int most = q.max_words == 0 ? least : q.max_words;
  for (;;) {
    read_answer(wb, q.key, q.prompt, q.options);
    // This comes before the count check, which would refuse zero words whenever at least one is
    // required.
    if (q.empty_taken && wb.nwords == 0) return std::nullopt;
    if (!count_fits(wb.nwords, least, most)) {
      refuse(q.wrong_count);
      continue;
    }
    const std::optional<std::vector<double>> values = numbers(wb, q, whole);
    if (!values || !in_ranges(*values, q.ranges)) continue;
    // `accept` reports its own refusal, so nothing is printed here; a bare false would ask again
    // without a word.
    if (q.accept && !q.accept(*values)) continue;
    echo_accepted(q.label);
    return values;
  }
}

}  // namespace

bool refuse(const Refusal& refusal) {
  if (!refusal.complaint.empty()) return complain_or_stop(refusal.complaint, refusal.message, refusal.stop_code.value_or(1));
  // fatal_stop throws, so input_error below is reached only when neither a complaint nor a stop
  // code is set.
  if (refusal.stop_code) fatal_stop(refusal.message, *refusal.stop_code);
  input_error(refusal.message);
  return true;
}

// The result is a reference, not a copy, and q.keywords is a span that owns nothing, so the
// caller's table must outlive any use of the result.
const Keyword& ask_keyword(WordBuf& wb, const KeywordQuestion& q) {
  for (;;) {
    read_answer(wb, q.key, q.prompt, q.options);
    if (!count_fits(wb.nwords, q.min_words, q.max_words)) {
      refuse(q.wrong_count);
      continue;
    }
    const Keyword* keyword = find_keyword(q.keywords, word(wb, q.word));
    if (keyword == nullptr) {
      refuse(q.no_keyword);
      continue;
    }
    if (q.accept && !q.accept(*keyword)) continue;
    echo_accepted(q.label);
    return *keyword;
  }
}

std::optional<std::vector<double>> ask_reals(WordBuf& wb, const NumbersQuestion& q) { return ask_numbers(wb, q, false); }

std::optional<std::vector<int>> ask_ints(WordBuf& wb, const NumbersQuestion& q) {
  const std::optional<std::vector<double>> values = ask_numbers(wb, q, true);
  if (!values) return std::nullopt;
  return std::vector<int>(values->begin(), values->end());
}

// value() throws if an empty answer was taken, and front() needs at least one number, so the
// question must leave empty_taken false and count at 1 or more.
double ask_real(WordBuf& wb, const NumbersQuestion& q) { return ask_numbers(wb, q, false).value().front(); }

int ask_int(WordBuf& wb, const NumbersQuestion& q) { return static_cast<int>(ask_numbers(wb, q, true).value().front()); }

std::string ask_file_name(WordBuf& wb, const FileQuestion& q) {
  for (;;) {
    read_answer(wb, q.key, q.prompt, q.options);
    if (q.empty_taken && wb.nwords == 0) return {};
    if (!count_fits(wb.nwords, q.min_words, q.max_words)) {
      refuse(q.wrong_count);
      continue;
    }
    const std::string& name = word(wb, q.word);
    if (name.size() > max_file_name) {
      // Only the message is filled in, so refuse goes to input_error: a keyboard user is asked
      // again, while a script stops.
      refuse({q.too_long});
      continue;
    }
    // An empty missing.message switches the existence test off, even if the refusal's other fields
    // are set.
    if (!q.missing.message.empty() && !names_a_file(name)) {
      refuse(q.missing);
      continue;
    }
    if (q.accept && !q.accept(wb)) continue;
    echo_accepted(q.label);
    return name;
  }
}

}  // namespace pre
