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

#include "tests/e2e/guide_tables.hpp"
#include "tests/e2e/program_runs.hpp"

namespace e2etest {
namespace {

struct SedimentGuideTest : GuideTest {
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
  const std::string flow_end = guide_summary_value(flow, " Final Water Volume (m3)   in Domain");

  walk(tables[1], "sand_bed");
  EXPECT_EQ(guide_summary_value(solve("sand_bed", 6), " Initial Water Volume (m3) in Domain"), flow_end);
  walk(tables[2], "sand_reach", "--all-options ");
  // past the first bank step (every 60 steps), which reads the profiles of Bank_Data.in
  const std::string banks = solve("sand_reach", 61);
  EXPECT_EQ(guide_summary_value(banks, " Initial Water Volume (m3) in Domain"), flow_end);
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
