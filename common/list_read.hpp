// List-directed input, as READ(unit,*) and READ(text,*) read it: values separated by blanks,
// tabs or one comma, null values (",,", leading comma, "r*"), repeat counts ("r*value"),
// '/' ending the record, records spanning lines, quoted and unquoted character values.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "common/word_to_number.hpp"

namespace zan {

// What a value may hold. An unquoted value ends at a blank, a tab, a comma, a slash or the
// line end.
//   integer  [sign] digits, within the target's range; a point or an exponent is an error.
//   real     [sign] mantissa [exponent]: digits with or without one decimal point, at least
//            one digit; the exponent a letter E, D or Q in either case with an optional sign
//            and digits, or a sign and digits alone. A real beyond the range of a double is
//            an error, one below the smallest double reads as 0; Inf, Infinity and NaN are
//            errors: a value that reads is a whole, finite number of its target's kind.
//   text     an unquoted value as it stands, or a quoted one ('...' or "...", a doubled quote
//            standing for one) that may go on over lines; a quoted value for a number is an
//            error.
// "r*value" gives the next r targets the value, "r*" r null values; a null value leaves its
// target as it was, so that the caller's default stands.
// Answers and the words of data lines hold the same numbers (common/word_to_number.hpp), but
// there the whole word is one number, blanks inside it are ignored, and there is no repeat
// count or null value.
enum class ReadStatus { ok, end, error };

using LdTarget = std::variant<int*, long long*, double*, std::string*>;

// The value that made a read return ReadStatus::error, for the caller's message
// (zan::not_a_number(value, kind), or the value as one too many).
struct ReadFault {
  std::string value;                   // as it stands in the text (a quoted one without its quotes)
  NumberKind kind = NumberKind::real;  // what its target takes
  bool surplus = false;                // a value after the last target (list_read_all)
};

// Reads one list-directed record (READ(unit,*) targets) from lines given by next_line
// (returns false at the end of the input). A record continues on the next lines until every
// target has a value or a null value; the rest of the last line used is skipped (the next
// call starts on a new line). Null values and targets after '/' are left unchanged. With no
// targets one line is skipped, as an empty READ does.
// end: the input ended before every target was given a value or a null value (the values
// read before stay assigned). error: a value that cannot be read into its target (an
// integer with a decimal point or beyond the target's range, a real that is not finite, a
// quoted string for a number, text that is not a number); the targets before it keep their
// new values, and `fault`, when given, receives the value.
ReadStatus list_read(const std::function<bool(std::string&)>& next_line, std::span<const LdTarget> targets,
                     ReadFault* fault = nullptr);

// The same with the targets given one at a time: target(k) for k = 0 .. count-1, so that a
// long array is read without a table of its targets (READ(unit,*) (a(k), k=1,count)).
ReadStatus list_read_each(const std::function<bool(std::string&)>& next_line, std::size_t count,
                          const std::function<LdTarget(std::size_t)>& target, ReadFault* fault = nullptr);

// Internal read from one text: READ(text,*) targets. End of the text before all targets
// were given a value or null → ReadStatus::end.
ReadStatus list_read_text(std::string_view text, std::span<const LdTarget> targets, ReadFault* fault = nullptr);

// An internal read whose text is one item's values: a value left after the last target is
// an error too (fault->surplus), while null values and a '/' after it are not.
ReadStatus list_read_all(std::string_view text, std::span<const LdTarget> targets, ReadFault* fault = nullptr);

template <class... T>
ReadStatus ld_read_text(std::string_view text, T&... targets) {
  static_assert(sizeof...(T) > 0, "nothing to read");
  const LdTarget list[] = {LdTarget(&targets)...};
  return list_read_text(text, std::span<const LdTarget>(list, sizeof...(T)));
}

template <class... T>
ReadStatus ld_read(const std::function<bool(std::string&)>& next_line, T&... targets) {
  if constexpr (sizeof...(T) == 0) {
    return list_read(next_line, {});
  } else {
    const LdTarget list[] = {LdTarget(&targets)...};
    return list_read(next_line, std::span<const LdTarget>(list, sizeof...(T)));
  }
}

}  // namespace zan
