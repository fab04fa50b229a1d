// List-directed input. The input is walked as one stream of characters over the lines it
// spans (a line end counts as a blank); a value is located first, its text kept as a view
// into the current line (or into a buffer for quoted strings), and converted only when it
// is given to its target, so the same repeated value can go to targets of different types.
// The line and quoted-string buffers are kept from one read to the next.
#include "common/list_read.hpp"

#include <algorithm>
#include <charconv>
#include <climits>

#include "common/text.hpp"

namespace zan {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The text of one value: the characters of an undelimited value or the contents of a
// quoted one.
struct Value {
  std::string_view text;
  bool quoted = false;
};

enum class Step { value, null, slash, end, error };

// Lines and quoted values of the reads, kept from one record to the next so that reading
// a record allocates nothing once they have grown to the longest line.
struct ReadBuffers {
  std::string line;    // the line being read
  std::string quoted;  // contents of the last quoted value
};

ReadBuffers& read_buffers() {
  thread_local ReadBuffers buffers;
  return buffers;
}

struct Reader {
  std::string_view line;
  std::size_t i = 0;
  const std::function<bool(std::string&)>* next_line = nullptr;  // null: one text only
  std::string& line_buffer = read_buffers().line;
  std::string& quoted = read_buffers().quoted;
  bool after_comma = true;  // a comma now would be a null value (also at the record start)
  int repeat_left = 0;      // further targets that take repeat_value (or a null)
  bool repeat_null = false;
  Value repeat_value;

  bool fetch() {
    if (next_line == nullptr || !(*next_line)(line_buffer)) return false;
    line = line_buffer;
    i = 0;
    return true;
  }
  // Skips blanks and line ends; false at the end of the input.
  bool skip_to_value() {
    for (;;) {
      while (i < line.size() && is_blank(line[i])) ++i;
      if (i < line.size()) return true;
      if (!fetch()) return false;
    }
  }
  // After a value: blanks on this line, then the comma ending it if there is one.
  void end_of_value() {
    while (i < line.size() && is_blank(line[i])) ++i;
    after_comma = i < line.size() && line[i] == ',';
    if (after_comma) ++i;
  }
  // A quoted string (the quote at line[i]); a doubled quote stands for one. It may go on
  // over the next lines. False when the input ends inside it.
  bool read_quoted(Value& v) {
    const char q = line[i++];
    quoted.clear();
    for (;;) {
      if (i >= line.size()) {
        if (!fetch()) return false;
        continue;
      }
      const char c = line[i++];
      if (c == q) {
        if (i < line.size() && line[i] == q) {
          quoted += q;
          ++i;
          continue;
        }
        break;
      }
      quoted += c;
    }
    v = Value{quoted, true};
    return true;
  }
  Step read_value(Value& v) {
    if (line[i] == '\'' || line[i] == '"') {
      if (!read_quoted(v)) return Step::end;
    } else {
      const std::size_t start = i;
      while (i < line.size() && !ends_value(line[i])) ++i;
      v = Value{line.substr(start, i - start), false};
    }
    end_of_value();
    return Step::value;
  }

  // The next value, null value or '/' of the record.
  Step next(Value& v) {
    for (;;) {
      if (!skip_to_value()) return Step::end;
      if (line[i] != ',') break;
      ++i;
      if (after_comma) return Step::null;
      after_comma = true;  // the comma ends the value before it
    }
    if (line[i] == '/') return Step::slash;

    // r*value or r* (r null values)
    std::size_t j = i;
    while (j < line.size() && is_digit(line[j])) ++j;
    if (j > i && j < line.size() && line[j] == '*') {
      long long r = 0;
      for (std::size_t k = i; k < j; ++k) r = std::min(r * 10 + (line[k] - '0'), static_cast<long long>(INT_MAX));
      if (r == 0) {  // no repeat count: the whole value is refused
        std::size_t end = j + 1;
        while (end < line.size() && !ends_value(line[end])) ++end;
        v = Value{line.substr(i, end - i), false};
        i = end;
        return Step::error;
      }
      i = j + 1;
      repeat_left = static_cast<int>(r - 1);
      if (i >= line.size() || ends_value(line[i])) {
        repeat_null = true;
        end_of_value();
        return Step::null;
      }
      repeat_null = false;
      const Step s = read_value(v);
      if (s != Step::value) return s;
      repeat_value = v;
      return Step::value;
    }
    return read_value(v);
  }
};

template <class Int>
bool to_integer(std::string_view t, Int& out) {
  const std::size_t first = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  if (first >= t.size() || !is_digit(t[first])) return false;
  if (t[0] == '+') t.remove_prefix(1);
  Int v{};
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size()) return false;
  out = v;
  return true;
}

// A real as the words of answers hold it (common/text.hpp): finite, or refused; the target
// keeps its value when the text is refused.
bool to_real(std::string_view t, double& out) {
  double v = 0.0;
  if (!read_real_field(t, v)) return false;
  out = v;
  return true;
}

NumberKind kind_of(const LdTarget& target) {
  return std::holds_alternative<double*>(target) ? NumberKind::real : NumberKind::integer;
}

bool to_number(std::string_view t, const LdTarget& target) {
  if (const auto* p = std::get_if<int*>(&target)) return to_integer(t, **p);
  if (const auto* p = std::get_if<long long*>(&target)) return to_integer(t, **p);
  return to_real(t, *std::get<double*>(target));
}

// Gives the value to its target; a value the target cannot take is described in `fault`.
bool give(const LdTarget& target, const Value& v, ReadFault* fault) {
  if (const auto* p = std::get_if<std::string*>(&target)) {
    (*p)->assign(v.text);
    return true;
  }
  if (!v.quoted && to_number(v.text, target)) return true;
  if (fault != nullptr) *fault = ReadFault{std::string(v.text), kind_of(target)};
  return false;
}

// One record into `count` targets, target k given by target_at(k). `slash` tells whether a
// '/' ended it.
template <class TargetAt>
ReadStatus read_record(Reader& r, std::size_t count, TargetAt target_at, ReadFault* fault, bool* slash = nullptr) {
  for (std::size_t k = 0; k < count; ++k) {
    const LdTarget t = target_at(k);
    if (r.repeat_left > 0) {
      --r.repeat_left;
      if (!r.repeat_null && !give(t, r.repeat_value, fault)) return ReadStatus::error;
      continue;
    }
    Value v;
    switch (r.next(v)) {
      case Step::end:
        return ReadStatus::end;
      case Step::error:
        if (fault != nullptr) *fault = ReadFault{std::string(v.text), kind_of(t)};
        return ReadStatus::error;
      case Step::slash:
        if (slash != nullptr) *slash = true;
        return ReadStatus::ok;
      case Step::null:
        break;
      case Step::value:
        if (!give(t, v, fault)) return ReadStatus::error;
        break;
    }
  }
  return ReadStatus::ok;
}

// After the last target: a value still to come (a repeated one included) is one too many.
ReadStatus refuse_surplus(Reader& r, ReadFault* fault) {
  const auto surplus = [fault](std::string_view value) {
    if (fault != nullptr) *fault = ReadFault{std::string(value), NumberKind::real, true};
    return ReadStatus::error;
  };
  if (r.repeat_left > 0 && !r.repeat_null) return surplus(r.repeat_value.text);
  for (;;) {
    if (!r.skip_to_value()) return ReadStatus::ok;
    if (r.line[r.i] == '\'' || r.line[r.i] == '"') {  // named as it stands, ended or not
      const std::size_t end = r.line.find_first_of(" \t", r.i);
      return surplus(r.line.substr(r.i, end == std::string_view::npos ? end : end - r.i));
    }
    Value v;
    switch (r.next(v)) {
      case Step::end:
      case Step::slash:
        return ReadStatus::ok;
      case Step::null:
        break;
      case Step::error:
      case Step::value:
        return surplus(v.text);
    }
  }
}

}  // namespace

ReadStatus list_read(const std::function<bool(std::string&)>& next_line, std::span<const LdTarget> targets,
                     ReadFault* fault) {
  Reader r;
  if (targets.empty()) return next_line(r.line_buffer) ? ReadStatus::ok : ReadStatus::end;  // skips a line
  r.next_line = &next_line;
  return read_record(r, targets.size(), [targets](std::size_t k) { return targets[k]; }, fault);
}

ReadStatus list_read_each(const std::function<bool(std::string&)>& next_line, std::size_t count,
                          const std::function<LdTarget(std::size_t)>& target, ReadFault* fault) {
  Reader r;
  if (count == 0) return next_line(r.line_buffer) ? ReadStatus::ok : ReadStatus::end;  // skips a line
  r.next_line = &next_line;
  return read_record(r, count, target, fault);
}

ReadStatus list_read_text(std::string_view text, std::span<const LdTarget> targets, ReadFault* fault) {
  Reader r;
  r.line = text;
  return read_record(r, targets.size(), [targets](std::size_t k) { return targets[k]; }, fault);
}

ReadStatus list_read_all(std::string_view text, std::span<const LdTarget> targets, ReadFault* fault) {
  Reader r;
  r.line = text;
  bool slash = false;
  const ReadStatus status =
      read_record(r, targets.size(), [targets](std::size_t k) { return targets[k]; }, fault, &slash);
  if (status != ReadStatus::ok || slash) return status;
  return refuse_surplus(r, fault);
}

}  // namespace zan
