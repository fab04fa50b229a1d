// Line reading of mesh and material files: the next line that holds words, split as an
// answer is, with its line number so that every complaint names the file and the line.
// Lines that begin with "//" are comments; blank lines and lines that are only a "!" note
// hold no words and are skipped, so they never repeat the card before them (a reader whose
// format refuses them asks for them). Blocks of plain numbers are read list-directed.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "common/list_read.hpp"
#include "preprocessor/core/wordrd.hpp"

namespace pre {

// Where a reader stands in its file.
struct MeshFileLine {
  std::string file;       // file name, for messages
  int line = 0;           // number of the line read last (1 = first line of the file)
  int records = 0;        // lines read that are not "//" comments, blank ones included
  bool too_long = false;  // the line read last has more than 40 words or 400 characters
};

// The line read last and its words, which view the line: a reader keeps one for its whole
// file, so that no line and no word is copied.
struct MeshRecord {
  std::string text;                                 // the line, cut at 400 characters
  std::array<std::string_view, max_words> words{};  // double quotes removed; word k at entry k-1 (see word)
  int nwords = 0;
};

// Word k of `rec`, counted from 1 as the file formats count the words of a line.
inline std::string_view word(const MeshRecord& rec, int k) { return rec.words[static_cast<std::size_t>(k - 1)]; }

// Opens `name` (status old) on the auxiliary unit 11 and starts `at` at its top; a file
// that cannot be opened stops the run with `failure`.
void open_mesh_file(std::string_view name, MeshFileLine& at, std::string_view failure);

// Reads the next line that holds words into `rec`; false at the end of the file. More than
// 100 comment lines in a row stop the run, as they do in the answer reader. With
// `blank_lines` keep, a line without words is returned too (rec.nwords 0).
enum class BlankLines { skip, keep };
bool read_mesh_line(MeshRecord& rec, MeshFileLine& at, BlankLines blank_lines = BlankLines::skip);

// Reads `count` values list-directed from the next lines of the file (a record goes on over
// lines as needed; "//" lines are not comments there), target(k) taking value k (an int* or
// a double*). A value that is not a whole, finite number of its kind, a value left out (a
// null value or a "/") and the end of the file stop the run naming the file and the line.
void read_mesh_values(MeshFileLine& at, std::size_t count, const std::function<zan::LdTarget(std::size_t)>& target,
                      std::string_view routine);

// Ends the run through the fatal stop with `message` followed by the file and the line.
[[noreturn]] void stop_at_line(std::string_view message, const MeshFileLine& at, long code);

// Word k of `rec` as an integer (a real); a word that is not a whole, finite number of its
// kind, or a missing word, stops the run naming the word, the file and the line.
int int_word(const MeshRecord& rec, int k, std::string_view routine, const MeshFileLine& at);
double real_word(const MeshRecord& rec, int k, std::string_view routine, const MeshFileLine& at);

// Stops when the line read last did not fit the reader (more than 40 words or 400
// characters), so that no word of a card the reader uses is lost.
void refuse_long_line(std::string_view routine, const MeshFileLine& at);

// True when `word` is the card keyword `key` (upper case, no blanks), written in full in any
// letter case.
bool is_card(std::string_view word, std::string_view key);

}  // namespace pre
