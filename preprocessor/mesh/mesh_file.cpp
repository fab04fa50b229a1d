// Line reading of mesh and material files on the auxiliary unit, with line numbers for
// the readers' messages; the splitting follows the answer reader's rules (blanks, commas
// and tabs separate words, double quotes group them, "!" where a word would begin ends
// the line), but the words stay views of the line.
#include "preprocessor/mesh/mesh_file.hpp"

#include <cmath>
#include <limits>
#include <variant>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "common/word_split.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"

namespace pre {

void open_mesh_file(std::string_view name, MeshFileLine& at, std::string_view failure) {
  at = MeshFileLine{std::string(name)};
  if (!zan::unit_open(unit_aux, at.file, zan::FileStatus::old)) fatal_stop(failure, 1);
}

bool read_mesh_line(MeshRecord& rec, MeshFileLine& at, BlankLines blank_lines) {
  std::string& text = rec.text;
  int comments = 0;
  for (;;) {
    if (!zan::unit_read_line(unit_aux, text)) return false;
    ++at.line;
    if (text.size() >= 2 && text[0] == '/' && text[1] == '/') {
      if (++comments > max_comment_lines) fatal_stop("No more than 100 comment lines allowed", 1);
      continue;
    }
    comments = 0;
    ++at.records;
    const bool cut = text.size() > line_length;
    if (cut) text.resize(line_length);
    const std::string_view line = text;
    const int before = rec.nwords;
    rec.nwords = 0;
    const bool overflow = zan::walk_words(line, zan::WordRules::quoted, max_words, [&](zan::WordPlace w) {
      rec.words[static_cast<std::size_t>(rec.nwords++)] = line.substr(w.first, w.size);
    });
    for (int k = rec.nwords; k < before; ++k) rec.words[static_cast<std::size_t>(k)] = {};
    at.too_long = cut || overflow;
    if (rec.nwords > 0 || blank_lines == BlankLines::keep) return true;
  }
}

void stop_at_line(std::string_view message, const MeshFileLine& at, long code) {
  fatal_stop(std::string(message) + " (line " + zan::fmt_I(at.line, 0) + " of " + at.file + ")", code);
}

namespace {

// Word k of the line, empty when the line has fewer words.
std::string_view word_or_none(const MeshRecord& rec, int k) {
  return k >= 1 && k <= rec.nwords ? word(rec, k) : std::string_view{};
}

// The value of word k when it converted (err 0); else the stop that names it.
template <class T>
T number_or_stop(T value, int err, const MeshRecord& rec, int k, zan::NumberKind kind, std::string_view routine,
                 const MeshFileLine& at) {
  if (err == 0) return value;
  const std::string_view w = word_or_none(rec, k);
  stop_at_line("Stopped in " + std::string(routine) + ": " +
                   (w.empty() ? "word " + zan::fmt_I(k, 0) + " is missing" : zan::not_a_number(w, kind)),
               at, 1);
}

}  // namespace

int int_word(const MeshRecord& rec, int k, std::string_view routine, const MeshFileLine& at) {
  int err = 0;
  const int v = word_to_int(word_or_none(rec, k), err);
  return number_or_stop(v, err, rec, k, zan::NumberKind::integer, routine, at);
}

double real_word(const MeshRecord& rec, int k, std::string_view routine, const MeshFileLine& at) {
  int err = 0;
  const double v = word_to_real(word_or_none(rec, k), err);
  return number_or_stop(v, err, rec, k, zan::NumberKind::real, routine, at);
}

void read_mesh_values(MeshFileLine& at, std::size_t count, const std::function<zan::LdTarget(std::size_t)>& target,
                      std::string_view routine) {
  // a target still holding its mark after the read was given no value
  constexpr int int_mark = std::numeric_limits<int>::min();
  const auto mark = [](const zan::LdTarget& t) {
    if (int* const* i = std::get_if<int*>(&t)) **i = int_mark;
    if (double* const* d = std::get_if<double*>(&t)) **d = std::numeric_limits<double>::quiet_NaN();
  };
  const auto marked = [](const zan::LdTarget& t) {
    if (int* const* i = std::get_if<int*>(&t)) return **i == int_mark;
    if (double* const* d = std::get_if<double*>(&t)) return std::isnan(**d);
    return false;
  };
  for (std::size_t k = 0; k < count; ++k) mark(target(k));
  const auto next_line = [&](std::string& line) {
    if (!zan::unit_read_line(unit_aux, line)) return false;
    ++at.line;
    return true;
  };
  zan::ReadFault fault;
  const std::string where = "Stopped in " + std::string(routine) + ": ";
  switch (zan::list_read_each(next_line, count, target, &fault)) {
    case zan::ReadStatus::ok:
      break;
    case zan::ReadStatus::end:
      stop_at_line(where + "the file ends before " + zan::fmt_I(static_cast<long>(count), 0) + " values are read", at,
                   1);
    case zan::ReadStatus::error:
      stop_at_line(where + zan::not_a_number(fault.value, fault.kind), at, 1);
  }
  for (std::size_t k = 0; k < count; ++k)
    if (marked(target(k))) stop_at_line(where + "a value is left out", at, 1);
}

void refuse_long_line(std::string_view routine, const MeshFileLine& at) {
  if (at.too_long) stop_at_line("Stopped in " + std::string(routine) + ": more than 40 words or 400 characters", at, 2);
}

bool is_card(std::string_view word, std::string_view key) {
  // Most words of a mesh file are other cards: those too short or with another first
  // letter are told apart before the full match.
  if (word.size() < key.size()) return false;
  const char first = word[0] >= 'a' && word[0] <= 'z' ? static_cast<char>(word[0] - 32) : word[0];
  return first == key[0] && key_match(word, key, static_cast<int>(key.size()));
}

}  // namespace pre
