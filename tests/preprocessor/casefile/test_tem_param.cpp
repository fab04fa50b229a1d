// The temperature block appended to <case>.DAT: a temperature case run from its script
// (with --all-options) against its reference block byte for byte, the block of a run
// without files, and the meteorological series the block must be able to name.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/driver/pkopre.hpp"
#include "preprocessor/modules/temperature_data.hpp"
#include "tests/preprocessor/casefile/casefile_fixture.hpp"

namespace casefiletest {
namespace {

namespace fs = std::filesystem;

const std::string banner = "// =======================================";

struct TemBlockTest : CaseFileTest {
  // out_tem_param alone on the module data, into block.dat.
  std::string write_block() {
    EXPECT_TRUE(zan::unit_open(pre::unit_aux, dir / "block.dat", zan::FileStatus::unknown));
    pre::case_text = pre::CaseText{};
    pre::out_tem_param();
    EXPECT_FALSE(zan::unit_is_open(pre::unit_aux));  // the block closes the case file
    zan::units_reset();
    return pretest::read_file(dir / "block.dat");
  }
  // Series 1..n of two points each in the flow set.
  static void series(int n) {
    for (int k = 1; k <= n; ++k) {
      pre::tvf.LTVF.push_back({pre::tvf.NTVFSZ, 2, 1, ++pre::tvf.NTVF});
      pre::tvf.TVF_PERI.push_back(0.0);
      pre::tvf.TVFT.insert(pre::tvf.TVFT.end(), {0.0, 3600.0});
      pre::tvf.TVFY.insert(pre::tvf.TVFY.end(), {1.0, 2.0});
      pre::tvf.NTVFSZ += 2;
    }
  }
};

TEST_F(TemBlockTest, ScriptCaseWritesItsReferenceBlock) {
  for (const char* f : {"casefile/tem_channel_SIF.dat", "casefile/simple_channel.2dm", "casefile/tem_shade.dat",
                        "casefile/tem_meteo.dat", "casefile/tem_init.dat", "boundary-fixtures/channel_inflow.dat"})
    fs::copy_file(data_file(f), dir / fs::path(f).filename());
  ASSERT_EQ(pre::pre_main(std::vector<std::string>{"--all-options", "tem_channel"}), 0) << error.str() << screen.str();
  const std::string dat = pretest::read_file(dir / "tem_channel.DAT");
  const std::size_t block = dat.find(banner + "\n");
  ASSERT_NE(block, std::string::npos);
  EXPECT_EQ(dat.substr(block), pretest::read_file(data_file("casefile/temperature_block.dat")));
  // the flow records before it: the inflow's 59 F as 15 C, the hydrograph and six series
  EXPECT_EQ(record(dat, "// NTVF NTVFTB NTVFSZ:")[0], "       7       7      22");
  EXPECT_EQ(record(dat, "// INLET_Q INFO: ID_TS_Q,t,ID_FUNC,ID_monitor,v_dist; Q,t,LQBDF")[1].substr(16, 16),
            "  1.50000000E+01");
  EXPECT_EQ(labels(dat.substr(0, block)).back(), "// Number of Output Variables; N_max; and then Variable Headers + Units");
  // the guide for modellers lists the temperature questions in the order they are asked
  std::istringstream guide(pretest::read_file(data_file("../../docs/answer-scripts.md")));
  std::size_t at = screen.str().find(" ==> INTERMEDIATE-RESULT-OUTPUT-CONTROL");
  bool in_section = false;
  int titles = 0;
  for (std::string line; std::getline(guide, line);) {
    if (line.starts_with("## ")) in_section = line == "## Order of the questions of a temperature run";
    if (!in_section || !line.starts_with("| ") || line.starts_with("| title") || line.starts_with("|---")) continue;
    const std::string title = line.substr(2, line.find(" |") - 2);
    at = screen.str().find(" ==> " + title, at);
    EXPECT_NE(at, std::string::npos) << title;
    ++titles;
  }
  EXPECT_EQ(titles, 9);

  // the answer file replays the run to the same case file
  fs::rename(dir / "tem_channel_SOF.dat", dir / "tem_channel_SIF.dat");
  ASSERT_EQ(pre::pre_main(std::vector<std::string>{"--all-options", "tem_channel"}), 0) << error.str();
  EXPECT_EQ(pretest::read_file(dir / "tem_channel.DAT"), dat);
}

TEST_F(TemBlockTest, WithoutFilesOrMeteorology) {
  pre::tem_param = pre::TemParam{};
  pre::tem_param.LATITUDE = 38.0;
  const std::vector<std::string> lines = lines_of(write_block());
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0], banner);
  EXPECT_EQ(lines[1].size(), 42u);
  EXPECT_EQ(lines[2], banner);
  EXPECT_EQ(lines[6], "   3.80000000E+01   0.00000000E+00   0.00000000E+00");
  // no shade and no initial points: the label and a count of 0 each
  EXPECT_EQ(lines[8], "       0");
  EXPECT_EQ(lines[9], "// Shaded Water Para: Shade_solar Shade_air_temperature");
  EXPECT_EQ(lines[18], "   0   0   0   0   0   0");
  EXPECT_EQ(lines[19], "// Initial Temperature along river: np X(m) Y(m) TEM(C)");
  EXPECT_EQ(lines[20], "   0");
}

TEST_F(TemBlockTest, MeteorologicalSeriesItNames) {
  const struct {
    std::array<int, 6> ids;
    int series;      // two-point series in the flow set
    int short_id;    // a series of one point (0 none)
    std::string stop;
  } cases[] = {
      {{2, 3, 4, 5, 6, 7}, 7, 0, ""},
      {{0, 0, 0, 0, 0, 0}, 0, 0, ""},
      {{2, 3, 4, 5, 6, 7}, 6, 0,
       "Stopped in out_tem_param: the solar radiation series of the meteorological data is missing or has fewer than "
       "two points"},
      {{1, 2, 3, 4, 5, 6}, 6, 3,
       "Stopped in out_tem_param: the dew-point temperature series of the meteorological data is missing or has fewer "
       "than two points"},
      {{1, 0, 3, 4, 5, 6}, 6, 0,
       "Stopped in out_tem_param: the air temperature series of the meteorological data is missing or has fewer than "
       "two points"},
      {{2, 1, 3, 4, 5, 6}, 6, 0,
       "Stopped in out_tem_param: the air temperature series must be numbered after the cloud cover series"},
  };
  for (const auto& c : cases) {
    SetUp();
    series(c.series);
    if (c.short_id > 0) pre::tvf.LTVF[static_cast<std::size_t>(c.short_id)][1] = 1;
    pre::tem_param.met_tvf = c.ids;
    EXPECT_EQ(stop_message([this] { write_block(); }), c.stop);
  }
}

}  // namespace
}  // namespace casefiletest
