// The guides walked through the programs. Every table of questions of docs/sediment.md
// (title, answer, meaning) and the example's table of docs/answer-scripts.md (answer,
// question, meaning) becomes a script, which the preprocessor runs to its end; the titles it
// shows after " ==> " are the table's, one for one, so that a question the preprocessor asks
// and the guide leaves out (or a row the guide holds that no question takes) fails here. The
// tables of the examples' runs are their scripts' answers. The mobile beds then run from the
// flow run's restart file and start with the water that file gives.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/program_runs.hpp"

namespace e2etest {
namespace {

const fs::path repository = fs::path(ZAN_TEST_DATA) / "../..";

// One row of a question table: the title shown, the answer line.
struct GuideRow {
  std::string title, answer;
};
using GuideTable = std::vector<GuideRow>;

std::string guide_trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string{} : s.substr(a, b - a + 1);
}

// Runs of blanks as one blank: titles carry their numbers in fields of several columns.
std::string guide_words(const std::string& s) {
  std::istringstream in(s);
  std::string word, out;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The answer a cell gives: the text between backticks, or an empty line.
std::string guide_answer(const std::string& cell) {
  if (cell == "(empty line)") return {};
  EXPECT_TRUE(cell.size() >= 2 && cell.front() == '`' && cell.back() == '`') << "an answer cell: " << cell;
  return cell.size() >= 2 ? cell.substr(1, cell.size() - 2) : cell;
}

// The tables of `doc` under the header row `header`, each row's title and answer from the
// columns `title_column` and `answer_column` (from 0).
std::vector<GuideTable> guide_tables(const fs::path& doc, const std::string& header, int title_column,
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

std::string guide_script(const GuideTable& table) {
  std::string script;
  for (const GuideRow& row : table) script += row.answer + '\n';
  return script;
}

// The answer lines of a script file (its "//" lines left out), blanks at their ends removed.
std::vector<std::string> script_answers(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> answers;
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("//")) answers.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  return answers;
}

// The titles the preprocessor showed after " ==> ", without the case name, asked before any
// answer, and the closing line.
std::vector<std::string> shown_titles(const std::string& screen) {
  std::istringstream in(screen);
  std::vector<std::string> titles;
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(" ==> ")) titles.push_back(guide_words(line.substr(5)));
  if (!titles.empty() && titles.front() == "CASE NAME") titles.erase(titles.begin());
  if (!titles.empty() && titles.back() == "ZAN Preprocessor is successfully executed") titles.pop_back();
  return titles;
}

// The number a line of the run summary that begins with `label` ends with, as written.
std::string summary_value(const std::string& summary, const std::string& label) {
  const std::size_t at = summary.find(label);
  if (at == std::string::npos) return "(no " + label + ")";
  const std::size_t end = summary.find('\n', at);
  return summary.substr(summary.rfind(' ', end) + 1, end - summary.rfind(' ', end) - 1);
}

struct SedimentGuideTest : ProgramFolderTest {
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
  // The solver on `name` for `steps` steps; its run summary.
  std::string solve(const std::string& name, int steps) const {
    testsupport::write_file(dir / (name + "_DIP.dat"), "&DATAC NTSTEP = " + std::to_string(steps) + " /\n");
    EXPECT_EQ(run(ZAN2D, name), 0) << name << ":\n" << output(ZAN2D, ".out");
    expect_no_sanitizer_report(ZAN2D);
    return testsupport::read_file(dir / (name + "_OUT.dat"));
  }
};

// The flow run, the mobile bed and the mobile bed with banks of the sand reach, as the guide
// answers them: each table runs the preprocessor through to its end, the flow run's and the
// banks' tables are the example's scripts, and both mobile beds start from the water of the
// flow run's last restart file.
TEST_F(SedimentGuideTest, EveryQuestionTableRunsTheSandReach) {
  const std::vector<GuideTable> tables =
      guide_tables(repository / "docs/sediment.md", "| title | answer | meaning |", 0, 1);
  ASSERT_EQ(tables.size(), 3u) << "the flow run, the mobile bed, the mobile bed with banks";
  const fs::path input = repository / "examples/sand_reach/input";
  copy_inputs(input);
  const auto answers_of = [](const GuideTable& table) {
    std::vector<std::string> answers;
    for (const GuideRow& row : table) answers.push_back(row.answer);
    return answers;
  };
  EXPECT_EQ(answers_of(tables[0]), script_answers(testsupport::read_file(input / "sand_flow_SIF.dat")));
  EXPECT_EQ(answers_of(tables[2]), script_answers(testsupport::read_file(input / "sand_reach_SIF.dat")));

  walk(tables[0], "sand_flow");
  // 20 minutes of the flow, whose water has grown by then: the restart file at its end is
  // the one the mobile beds name
  const std::string flow = solve("sand_flow", 240);
  ASSERT_TRUE(fs::exists(dir / "sand_flow_RST1.dat"));
  fs::copy_file(dir / "sand_flow_RST1.dat", dir / "sand_flow_RST2.dat");
  const std::string flow_end = summary_value(flow, " Final Water Volume (m3)   in Domain");

  walk(tables[1], "sand_bed");
  EXPECT_EQ(summary_value(solve("sand_bed", 6), " Initial Water Volume (m3) in Domain"), flow_end);
  walk(tables[2], "sand_reach", "--all-options ");
  // past the first bank step (every 60 steps), which reads the profiles of Bank_Data.in
  const std::string banks = solve("sand_reach", 61);
  EXPECT_EQ(summary_value(banks, " Initial Water Volume (m3) in Domain"), flow_end);
  EXPECT_TRUE(fs::exists(dir / "sand_reach_Bank_ToeTop_Final.dat"));
  EXPECT_NE(testsupport::read_file(dir / "sand_reach_INF.dat").find("Bank_ID_tot Time(hr) FoS"), std::string::npos);
}

// The river example's table of answer-scripts.md is the example's script, and the questions
// come as it names them.
TEST_F(SedimentGuideTest, RiverExampleTableRunsTheRiverReach) {
  const std::vector<GuideTable> tables =
      guide_tables(repository / "docs/answer-scripts.md", "| answer | question | meaning |", 1, 0);
  ASSERT_EQ(tables.size(), 1u);
  const fs::path input = repository / "examples/river_reach/input";
  copy_inputs(input);
  std::vector<std::string> answers;
  for (const GuideRow& row : tables[0]) answers.push_back(row.answer);
  EXPECT_EQ(answers, script_answers(testsupport::read_file(input / "river_reach_SIF.dat")));
  walk(tables[0], "river_reach");
}

}  // namespace
}  // namespace e2etest
