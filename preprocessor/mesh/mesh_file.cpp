// Line reading of mesh and material files on the auxiliary unit, with line numbers for
// the readers' messages; the splitting is the answer reader's (blanks, commas and tabs
// separate words, double quotes group them, "!" where a word would begin ends the line).
#include "preprocessor/mesh/mesh_file.hpp"

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"

namespace pre {

void open_mesh_file(std::string_view name, MeshFileLine& at, std::string_view failure) {
  at = MeshFileLine{std::string(name)};
  if (!zan::unit_open(unit_aux, at.file, zan::FileStatus::old)) fatal_stop(failure, 1);
}

bool read_mesh_line(WordBuf& wb, MeshFileLine& at) {
  std::string& text = at.text;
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
    const bool word_overflow = split_words(text, wb);
    at.too_long = cut || word_overflow;
    if (wb.nwords > 0) return true;
  }
}

void stop_at_line(std::string_view message, const MeshFileLine& at, long code) {
  fatal_stop(std::string(message) + " (line " + zan::fmt_I(at.line, 0) + " of " + at.file + ")", code);
}

void refuse_long_line(std::string_view routine, const MeshFileLine& at) {
  if (at.too_long) stop_at_line("Stopped in " + std::string(routine) + ": more than 40 words or 400 characters", at, 2);
}

bool is_card(std::string_view word, std::string_view key) { return key_match(word, key, static_cast<int>(key.size())); }

}  // namespace pre
