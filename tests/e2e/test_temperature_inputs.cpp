// Temperatures that no water or air holds, through zan2d_pre on a temperature channel of 40 m
// by 4 m: an inflow of 120 C is refused and one of 59 C warned of, each naming the script's
// line (59 in Fahrenheit is 15 C and passes quietly); a meteorological file with a negative
// solar radiation, one in Fahrenheit and one that lacks a column are refused naming the file
// and the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/case_edits.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/program_runs.hpp"

namespace e2etest {
namespace {

// The answers of the temperature module after the output section: a June day at 40 N 105 W
// with the meteorological file met.dat when `sun`, no sun and no met file otherwise; no
// shade, the defaults, no bed; 10 C at the start.
std::string temperature_answers(bool sun) {
  std::string s = "// Start MONTH DAY YEAR of Temperature Module\n";
  if (!sun) return s + "\n// Bed\n\n// Initial temperature\n10\n";
  return s + "6 21 2020\n// Site\n40 105 6\n// Shade\n\n// Shaded water\n\n// Solar in water\n\n// Wind\n\n"
             "// Met file\nmet.dat\n// Bed\n\n// Initial temperature\n10\n";
}

std::string temperature_script(const std::string& inflow, bool sun) {
  exact::Case c;
  c.name = "tem";
  c.mesh = "tem.2dm";
  c.dt = 10.0;
  c.hours = 0.1;
  c.zone_levels = {0.5};
  c.manning = 0.03;
  c.boundaries = {{"INLET-Q", inflow}, {"EXIT-H", "0.5 SI"}};
  std::string script = exact::script(c);
  replace_record(script, "\nFLOW\n", "\nTEM\n");
  replace_record(script, "\n0 0 0.5 SI\n", "\n0 0 0.5 SI 10\n");
  return script + temperature_answers(sun);
}

// The line of the script that holds `answer` after `label`, from 1.
int line_of(const std::string& script, const std::string& label_and_answer) {
  const std::size_t at = script.find(label_and_answer);
  EXPECT_NE(at, std::string::npos) << label_and_answer;
  const std::size_t answer = script.find('\n', at) + 1;
  return 1 + static_cast<int>(std::count(script.begin(), script.begin() + static_cast<long>(answer), '\n'));
}

struct TemperatureInputTest : ProgramFolderTest {
  void write_channel() const {
    exact::Rectangle r;
    r.LX = 40;
    r.LY = 4;
    r.nx = 20;
    r.ny = 2;
    r.bed = [](double x, double) { return 0.01 * (40 - x); };
    for (const int i : {0, 20}) {
      r.strings.emplace_back();
      for (int j = 0; j <= r.ny; ++j) r.strings.back().push_back({i, j});
    }
    exact::write_2dm(dir / "tem.2dm", r);
  }
  std::string said() const { return output(ZAN2D_PRE, ".out") + output(ZAN2D_PRE, ".err"); }
};

TEST_F(TemperatureInputTest, InflowTemperatures) {
  const std::string card = "// Boundary Values (Q W QS TEM H_rough etc)\n";
  const struct {
    const char* inflow;
    bool refused;
    const char* said;  // after "the inflow temperature of nodestring 1 (line N of tem_SIF.dat) is "; empty: nothing
  } cases[] = {
      {"2 120 SI", true, "120 C: no temperature of water (-2 to 100 C)"},
      {"2 -5 SI", true, "-5 C: no temperature of water (-2 to 100 C)"},
      {"2 59 SI", false, "59 C, above 40 C: is it in Fahrenheit (EN)?"},
      {"2 59 EN", false, ""},
      {"2 20 SI", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inflow);
    SetUp();
    write_channel();
    const std::string script = temperature_script(c.inflow, false);
    testsupport::write_file(dir / "tem_SIF.dat", script);
    const int status = run(ZAN2D_PRE, "tem");
    const std::string place = "nflow temperature of nodestring 1 (line " +
                              std::to_string(line_of(script, card + c.inflow)) + " of tem_SIF.dat) is ";
    if (*c.said) {
      EXPECT_NE(said().find(place + c.said), std::string::npos) << said();
    } else {
      EXPECT_EQ(said().find("nflow temperature"), std::string::npos) << said();
    }
    EXPECT_EQ(status != 0, c.refused) << said();
    TearDown();
  }
}

TEST_F(TemperatureInputTest, MeteorologicalFiles) {
  const std::string head = "// time cc tair tdew pair wind solar\n0 0.3 20 10 1013 2 0\n";
  const struct {
    const char* what;
    std::string file;
    const char* said;
  } cases[] = {
      {"negative sun", head + "12 0.3 25 12 1010 3 -400\n",
       "Meterological data file met.dat (line 3): the solar radiation -400 is negative"},
      {"Fahrenheit", "0 0.3 68 50 1013 2 0\n12 0.3 86 55 1010 3 400\n",
       "Meterological data file met.dat (line 1): the air temperature 68 C is beyond what the air holds"},
      {"a column short", "// time cc tair tdew pair wind solar\n0 0.3 20 10 1013 2\n",
       "number of data is not 7 in Meterological Data file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    write_channel();
    testsupport::write_file(dir / "met.dat", c.file);
    testsupport::write_file(dir / "tem_SIF.dat", temperature_script("2 20 SI", true));
    EXPECT_NE(run(ZAN2D_PRE, "tem"), 0);
    EXPECT_NE(said().find(c.said), std::string::npos) << said();
    if (std::string(c.what) == "a column short") {
      EXPECT_NE(said().find("line 2 of met.dat"), std::string::npos) << said();
    }
    TearDown();
  }
  // the file of the first case with the sun's value mended is taken
  SetUp();
  write_channel();
  testsupport::write_file(dir / "met.dat", head + "12 0.3 25 12 1010 3 400\n");
  testsupport::write_file(dir / "tem_SIF.dat", temperature_script("2 20 SI", true));
  EXPECT_EQ(run(ZAN2D_PRE, "tem"), 0) << said();
}

}  // namespace
}  // namespace e2etest
