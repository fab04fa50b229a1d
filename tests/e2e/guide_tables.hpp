// The question tables of the guides in docs/ read back as answer scripts: a table's rows
// (title shown, answer, meaning) become a script, and the titles the preprocessor shows
// after " ==> " are compared with the rows one for one, so that a question the preprocessor
// asks and a guide leaves out (or a row a guide holds that no question takes) fails.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/program_runs.hpp"
#include "tests/support/work_folder.hpp"

namespace e2etest {

namespace fs = std::filesystem;

inline const fs::path repository = fs::path(ZAN_TEST_DATA) / "../..";

// One row of a question table: the title shown, the answer line.
struct GuideRow {
  std::string title, answer;
};
using GuideTable = std::vector<GuideRow>;

inline std::string guide_trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string{} : s.substr(a, b - a + 1);
}

// Runs of blanks as one blank: titles carry their numbers in fields of several columns.
inline std::string guide_words(const std::string& s) {
  std::istringstream in(s);
  std::string word, out;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The answer a cell gives: the text between backticks, or an empty line.
inline std::string guide_answer(const std::string& cell) {
  if (cell == "(empty line)") return {};
  EXPECT_TRUE(cell.size() >= 2 && cell.front() == '`' && cell.back() == '`') << "an answer cell: " << cell;
  return cell.size() >= 2 ? cell.substr(1, cell.size() - 2) : cell;
}

// The tables of `doc` under the header row `header`, each row's title and answer from the
// columns `title_column` and `answer_column` (from 0).
inline std::vector<GuideTable> guide_tables(const fs::path& doc, const std::string& header, int title_column,
                                     int answer_column) {
  std::istringstream in(testsupport::read_file(doc));
  std::vector<GuideTable> tables;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line == header) {
      tables.emplace_back();
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (!line.starts_with("|")) {
      inside = false;
      continue;
    }
    if (line.starts_with("|---")) continue;
    std::vector<std::string> cells;
    std::size_t at = 1;
    for (std::size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
      cells.push_back(guide_trimmed(line.substr(at, bar - at)));
    EXPECT_EQ(cells.size(), 3u) << doc << ": " << line;
    if (cells.size() != 3) continue;
    tables.back().push_back({guide_words(cells[static_cast<std::size_t>(title_column)]),
                             guide_answer(cells[static_cast<std::size_t>(answer_column)])});
  }
  return tables;
}

inline std::string guide_script(const GuideTable& table) {
  std::string script;
  for (const GuideRow& row : table) script += row.answer + '\n';
  return script;
}

// The answer lines of a script file (its "//" lines left out), blanks at their ends removed.
inline std::vector<std::string> script_answers(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> answers;
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("//")) answers.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  return answers;
}

// The titles the preprocessor showed after " ==> ", without the case name, asked before any
// answer, and the closing line.
inline std::vector<std::string> shown_titles(const std::string& screen) {
  std::istringstream in(screen);
  std::vector<std::string> titles;
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(" ==> ")) titles.push_back(guide_words(line.substr(5)));
  if (!titles.empty() && titles.front() == "CASE NAME") titles.erase(titles.begin());
  if (!titles.empty() && titles.back() == "ZAN Preprocessor is successfully executed") titles.pop_back();
  return titles;
}

// The number a line of the run summary that begins with `label` ends with, as written.
inline std::string guide_summary_value(const std::string& summary, const std::string& label) {
  const std::size_t at = summary.find(label);
  if (at == std::string::npos) return "(no " + label + ")";
  const std::size_t end = summary.find('\n', at);
  return summary.substr(summary.rfind(' ', end) + 1, end - summary.rfind(' ', end) - 1);
}

// A folder of a guide's case: its example's inputs copied in, its tables walked.
struct GuideTest : ProgramFolderTest {
  void copy_inputs(const fs::path& input) const {
    for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
  }
  // Runs the preprocessor on the table's script as `name` and compares the titles it shows
  // with the table's, row by row.
  void walk(const GuideTable& table, const std::string& name, const std::string& options = {}) {
    SCOPED_TRACE(name);
    testsupport::write_file(dir / (name + "_SIF.dat"), guide_script(table));
    EXPECT_EQ(run(ZAN2D_PRE, options + name), 0) << output(ZAN2D_PRE, ".out");
    expect_no_sanitizer_report(ZAN2D_PRE);
    const std::vector<std::string> titles = shown_titles(output(ZAN2D_PRE, ".out"));
    for (std::size_t i = 0; i < std::max(titles.size(), table.size()); ++i) {
      const std::string shown = i < titles.size() ? titles[i] : "(no more questions)";
      const std::string documented = i < table.size() ? table[i].title : "(no more rows)";
      EXPECT_EQ(shown, documented) << "question " << i + 1;
      if (shown != documented) break;  // the rows after a missing one are all off by one
    }
  }
};

}  // namespace e2etest
