// Every monitor file names its columns: in each file of Output_MISC the last header line
// holds one label per number of every data line. A flow case, and a mobile bed with a
// sediment load at its inlet (in SI and in English units), each with a monitor point and a
// monitor line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/case_edits.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/mobile_bed_case.hpp"
#include "tests/e2e/program_runs.hpp"

namespace e2etest {
namespace {

int header_word_count(const std::string& line) {
  std::istringstream in(line.starts_with("//") ? line.substr(2) : line);
  int n = 0;
  for (std::string word; in >> word;) ++n;
  return n;
}

// The labels of a monitor file: the words of its last line before the numbers ("//" of a
// commented header left out); then the count of numbers on each data line.
struct MonitorColumns {
  int labels = 0;
  std::vector<int> numbers;
};

MonitorColumns monitor_columns(const std::string& text) {
  std::istringstream in(text);
  MonitorColumns c;
  std::string header;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    double value = 0;
    if (!(words >> value)) {
      header = line;
      continue;
    }
    int n = 1;
    while (words >> value) ++n;
    c.numbers.push_back(n);
  }
  c.labels = header_word_count(header);
  return c;
}

struct MonitorHeaderTest : ProgramFolderTest {
  // Runs both programs on the script and checks every file of Output_MISC; returns their names.
  std::vector<std::string> check_monitor_files(const std::string& script) {
    exact::write_2dm(dir / "head.2dm", mobile_bed_channel());
    testsupport::write_file(dir / "head_SIF.dat", script);
    testsupport::write_file(dir / "head_DIP.dat", "&DATAC ITIME_FREQ = 5 /\n");
    EXPECT_EQ(run(ZAN2D_PRE, "head"), 0) << output(ZAN2D_PRE, ".out");
    EXPECT_EQ(run(ZAN2D, "head"), 0) << output(ZAN2D, ".out");
    expect_no_sanitizer_report(ZAN2D);
    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(dir / "Output_MISC")) {
      if (file.path().extension() != ".dat") continue;
      names.push_back(file.path().filename().string());
      const MonitorColumns c = monitor_columns(testsupport::read_file(file.path()));
      EXPECT_FALSE(c.numbers.empty()) << names.back();
      for (const int n : c.numbers) EXPECT_EQ(n, c.labels) << names.back();
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

exact::Case header_case() {
  exact::Case c;
  c.name = "head";
  c.mesh = "head.2dm";
  c.hours = 0.01;
  c.zone_levels = {0.5};
  c.manning = 0.03;
  c.points = {{10.5, 1.5}};
  c.boundaries = {{"INLET-Q", "2 SI"}, {"EXIT-H", "0.5 SI"}, {"MONITORING", ""}};
  return c;
}

TEST_F(MonitorHeaderTest, FlowCase) {
  EXPECT_EQ(check_monitor_files(exact::script(header_case())),
            (std::vector<std::string>{"head_LN1.dat", "head_PT1.dat"}));
}

TEST_F(MonitorHeaderTest, MobileBedWithAnInletLoad) {
  for (const char* unit : {"SI", "EN"}) {
    SCOPED_TRACE(unit);
    SetUp();
    exact::Case c = header_case();
    const bool english = std::string(unit) == "EN";
    // two classes of sand at 0.001 m3/s each (in ft3/s when English)
    c.boundaries[0].second = english ? "70.63 0.0353 0.0353 EN" : "2 0.001 0.001 SI";
    std::string script = mobile_bed_answers(c);
    if (english) replace_record(script, "\nZANC SI\n", "\nZANC EN\n");
    EXPECT_EQ(check_monitor_files(script),
              (std::vector<std::string>{"head_ERO.dat", "head_LN1.dat", "head_LN_InletQ1.dat", "head_PT1.dat",
                                        "head_PT1_SED.dat"}));
    TearDown();
  }
}

}  // namespace
}  // namespace e2etest
