// The sections of a watershed run: rain (period, constant intensity, gauges with their
// units and files, the files read), initial storage, the infiltration model with its soil zones and zone
// file, and the channel network (solver, time step, reaches chained along their cells,
// cross-sections one by one, 2-D channel zones), with their refused answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/channel.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/sediment_data.hpp"
#include "preprocessor/modules/watershed_data.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"

namespace {

using pre::chan;
using pre::msh;
using pre::pd;
using pre::rain;
using pre::soil;
using sectiontest::Refusal;

// ---- rain ------------------------------------------------------------------------------------

struct RainTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    pd.MOD_MODULE = 2;
    section = pre::sec_rain;
  }
};

TEST_F(RainTest, PeriodAndMethod) {
  const struct {
    std::string answers;
    double tstart;  // [s]
    int mod_rain;
    double start, end, intensity;
  } cases[] = {
      {"\n", 0.0, 0, 1e-20, 0.0, 0.0},
      {"2 2\n", 0.0, 0, 2.0, 2.0, 0.0},     // an equal pair is no rain
      {"2 5\nCONST\n12.5\n", 0.0, 1, 2.0, 5.0, 12.5},
      {"2 5\nconstant\n0\n", 0.0, 1, 2.0, 5.0, 0.0},
      {"1.5 3\nCONSTANT\n1\n", 3600.0, 1, 1.5, 3.0, 1.0},
  };
  for (const auto& c : cases) {
    SetUp();
    pd.TSTART = c.tstart;
    answer(c.answers);
    EXPECT_EQ(pd.MOD_RAIN, c.mod_rain) << c.answers;
    EXPECT_EQ(rain.RAIN_START, c.start) << c.answers;
    EXPECT_EQ(rain.RAIN_END, c.end) << c.answers;
    EXPECT_EQ(rain.CONST_INTENSITY, c.intensity) << c.answers;
    TearDown();
  }
  SetUp();
  answer("\n");
  EXPECT_EQ(echo(), "// Precipitation Time Period: Rain_Start Rain_end in hours\n\n");
  EXPECT_FALSE(shown("PRECIPITATION-DATA-INPUT-METHOD"));
}

TEST_F(RainTest, Gauges) {
  file("g1.dat", "0 1.5\n1 0\n");
  file(std::string(50, 'g'), "0 2\n1 0\n");
  answer("0 5\nGAGE\n2 2\n3.2808333333333333 0 EN\n10 20 SI\ng1.dat\n" + std::string(50, 'g') + "\n");
  EXPECT_EQ(pd.MOD_RAIN, 2);
  EXPECT_EQ(rain.NGAUGE, 2);
  EXPECT_EQ(rain.NFILE, 2);
  EXPECT_DOUBLE_EQ(rain.rain_gage[1].X, 1.0);
  EXPECT_EQ(rain.rain_gage[1].Y, 0.0);
  EXPECT_EQ(rain.rain_gage[2].X, 10.0);
  EXPECT_EQ(rain.rain_gage[2].Y, 20.0);
  EXPECT_EQ(rain.rain_gage[1].file, "g1.dat");
  EXPECT_EQ(rain.rain_gage[2].file, std::string(50, 'g'));  // a file name keeps its 50 characters
  EXPECT_TRUE(shown(" ==> RAIN-GAGE-LOCATION-INFO for ID=   2"));
  EXPECT_EQ(echo(), "// Precipitation Time Period: Rain_Start Rain_end in hours\n0 5\n"
                    "// Precipitation Data Input Method: Constant, Gage ...\nGAGE\n// Rain_Ngage Rain_Nfile\n2 2\n"
                    "// Rain Gage Location Info: (x y) UNIT\n3.2808333333333333 0 EN\n10 20 SI\n"
                    "// Rainfall Time Series File Name (data at all rain gages):\ng1.dat\n" +
                        std::string(50, 'g') + "\n");

  // one file for three gauges
  SetUp();
  file("all.dat", "1 2 3\n4 5 6\n");
  answer("0 5\nGAGES\n3 1\n1 1 SI\n2 2 SI\n3 3 SI\nall.dat\n");
  EXPECT_EQ(rain.NFILE, 1);
  EXPECT_EQ(rain.rain_gage[1].file, "all.dat");
  EXPECT_EQ(rain.rain_gage[3].X, 3.0);
}

TEST_F(RainTest, WrongAnswers) {
  const auto none = [] {};
  expect_refusals(none, {
                            {"1\n", "two entries are needed: Rain_Start Rain_End", zan::Stop::answer},
                            {"1 x\n", "two entries are needed: Rain_Start Rain_End", zan::Stop::answer},
                            {"0 5\n\n", "1 or 2 entries are needed", zan::Stop::answer},
                            {"0 5\nCONS\n", "Wrong input! CONST or GAGE", zan::Stop::answer},
                            {"0 5\nCONST\n\n", "one value is needed: Rain_Const", zan::Stop::answer},
                            {"0 5\nCONST\n-1\n", "Negative rain_const detected", zan::Stop::answer},
                            {"0 5\nCONST\n2501\n",
                             "RAIN_CONST 2501 mm/h is above 2500 mm/h, more than the heaviest rain recorded (about "
                             "1,900 mm/h over a minute)",
                             zan::Stop::answer},
                            {"0 5\nGAGE\n3\n", "two entries are needed: N_GAGE N_FILE", zan::Stop::answer},
                            {"0 5\nGAGE\n3 2\n", "Wrong N_gage N_FILE input", zan::Stop::answer},
                            {"0 5\nGAGE\n0 1\n", "Wrong N_gage N_FILE input", zan::Stop::answer},
                            {"0 5\nGAGE\n0 0\n", "Wrong N_gage N_FILE input", zan::Stop::answer},
                            {"0 5\nGAGE\n1 1\n1 2\n", "3 entries are needed: X Y UNIT", zan::Stop::answer},
                            {"0 5\nGAGE\n1 1\n1 2 FT\n", "Wrong input! SI or EN is needed", zan::Stop::answer},
                            {"0 5\nGAGE\n1 1\n1 2 SI\na b\n", "one file name is needed", zan::Stop::answer},
                            {"0 5\nGAGE\n1 1\n1 2 SI\n" + std::string(301, 'f') + "\n",
                             "FileName too long! upto 300 characters allowed", zan::Stop::answer},
                        });
  // a period that starts or ends before the run, each told as it is (a period ending after
  // the start was told that both ends lay before it)
  expect_refusals([] { pd.TSTART = 3600.0; },
                  {{"0.5 3\n",
                    "rain_start < tstart: the rain period 0.5 to 3 h begins before the simulation, which starts at 1 "
                    "h; give a RAIN_START of 1 h or later",
                    zan::Stop::answer},
                   {"0.2 0.5\n",
                    "Both rain_start rain_end < tstart: the rain period 0.2 to 0.5 h lies before the simulation, "
                    "which starts at 1 h",
                    zan::Stop::answer},
                   {"2 0.5\n", "rain_end < tstart: the rain period 2 to 0.5 h ends before the simulation, which starts at 1 h",
                    zan::Stop::answer}});
}

// The gauge files are read as the solver reads them, once the output section has set the
// case's units: one for all gauges holds rows of one intensity per gauge, one per gauge rows
// of a time and an intensity. A file that is no rain stops the run naming the file and the
// line.
TEST_F(RainTest, GaugeFilesThatAreNoRain) {
  const auto section_and_files = [](pre::WordBuf& words) {
    pre::sec_rain(words);
    pre::check_rain_gauge_files();
  };
  const struct {
    std::string layout, text, message;
    int unit = 1;  // of the output section: 2 English
  } cases[] = {
      {"2 1\n1 1 SI\n2 2 SI\nrain.dat\n", "1 2\n-1 3\n",
       "Stopped in sec_rain: rain gauge file rain.dat, line 2: the intensity -1 is below 0"},
      {"2 1\n1 1 SI\n2 2 SI\nrain.dat\n", "1 2\nnan 3\n",
       "Stopped in sec_rain: rain gauge file rain.dat, line 2: \"nan\" is not a finite number"},
      {"2 1\n1 1 SI\n2 2 SI\nrain.dat\n", "1 2\n3\n",
       "Stopped in sec_rain: rain gauge file rain.dat, line 2: the line holds 1 values, the file's first data line 2 "
       "(a line of this file holds 3 values (a time and 2 intensities) or 2 (intensities alone))"},
      {"2 1\n1 1 SI\n2 2 SI\nrain.dat\n", "0 1 2\n1 1 2 3\n",
       "Stopped in sec_rain: rain gauge file rain.dat, line 2: the line holds 4 values, the file's first data line 3 "
       "(a line of this file holds 3 values (a time and 2 intensities) or 2 (intensities alone))"},
      {"2 1\n1 1 SI\n2 2 SI\nrain.dat\n", "1\n",
       "Stopped in sec_rain: rain gauge file rain.dat, line 1: the line holds 1 values; a line of this file holds 3 "
       "values (a time and 2 intensities) or 2 (intensities alone)"},
      {"2 1\n1 1 SI\n2 2 SI\nrain.dat\n", "",
       "Stopped in sec_rain: rain gauge file rain.dat: the file holds no data line"},
      {"2 1\n1 1 SI\n2 2 SI\nrain.dat\n", "0 1 1\n0.5 2 2\n0.25 0 0\n",
       "Stopped in sec_rain: rain gauge file rain.dat, line 3: the time 0.25 h goes back from 0.5 h on the line "
       "before"},
      {"2 1\n1 1 SI\n2 2 SI\nnone.dat\n", "", "Stopped in sec_rain: rain gauge file none.dat does not exist"},
      {"2 2\n1 1 SI\n2 2 SI\nfirst.dat\nrain.dat\n", "0 1\n1 2\n0.5 3\n",
       "Stopped in sec_rain: rain gauge file rain.dat, line 3: the time 0.5 h goes back from 1 h on the line before"},
      {"2 2\n1 1 SI\n2 2 SI\nfirst.dat\nrain.dat\n", "0 1\n1 -2\n",
       "Stopped in sec_rain: rain gauge file rain.dat, line 2: the intensity -2 is below 0"},
      // past the bound of rain, in the unit of the output section
      {"2 1\n1 1 SI\n2 2 SI\nrain.dat\n", "0 50 1e300\n1 0 0\n",
       "Stopped in sec_rain: rain gauge file rain.dat, line 1: the intensity 1e+300 mm/h is above 2500 mm/h, more "
       "than the heaviest rain recorded (about 1,900 mm/h over a minute)"},
      {"2 1\n1 1 SI\n2 2 SI\nrain.dat\n", "0 50 100\n1 0 0\n",
       "Stopped in sec_rain: rain gauge file rain.dat, line 1: the intensity 100 in/h is above 98.4 in/h (2500 mm/h), "
       "more than the heaviest rain recorded (about 1,900 mm/h over a minute)",
       2},
  };
  for (const auto& c : cases) {
    SetUp();
    section = section_and_files;
    pd.UNIT = c.unit;
    file("first.dat", "0 1\n1 0\n");
    file("rain.dat", c.text);
    const zan::Stop stop = stop_answering("0 5\nGAGES\n" + c.layout);
    EXPECT_EQ(stop.what(), c.message) << c.text;
    EXPECT_EQ(stop.kind, zan::Stop::fatal) << c.text;
    TearDown();
  }
  // a time that stays is no step back
  SetUp();
  section = section_and_files;
  file("first.dat", "0 1\n1 0\n1 2\n");
  file("rain.dat", "0 0\n1 0\n");
  answer("0 5\nGAGES\n2 2\n1 1 SI\n2 2 SI\nfirst.dat\nrain.dat\n");
  EXPECT_EQ(rain.NFILE, 2);
}

// In a control file the cards of gauge k carry its number.
TEST_F(RainTest, ControlFileCardsByItem) {
  file("first.dat", "0 1\n1 0\n");
  file("second.dat", "0 1\n1 0\n");
  file("case.ctl", "Precip 0 5\nINPUT_M GAGES\nGAGE-R 2 2\nGAGE-LOC 2 20 0 SI\nGAGE-LOC 1 10 0 SI\n"
                   "GAGE-FILE 2 second.dat\nGAGE-FILE 1 first.dat\n");
  ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "case.ctl", zan::FileStatus::old));
  pd.unit_in = pre::unit_script;
  pd.MODE_TYPE = 3;
  pre::sec_rain(wb);
  EXPECT_EQ(rain.rain_gage[1].X, 10.0);
  EXPECT_EQ(rain.rain_gage[2].X, 20.0);
  EXPECT_EQ(rain.rain_gage[1].file, "first.dat");
  EXPECT_EQ(rain.rain_gage[2].file, "second.dat");
}

// ---- initial storage ---------------------------------------------------------------------------

TEST_F(RainTest, InitialStorage) {
  section = pre::sec_init_storage;
  pd.MOD_STORAGE = 3;
  answer("");
  EXPECT_EQ(pd.MOD_STORAGE, 0);  // no rain: nothing asked
  EXPECT_FALSE(shown("INITIAL-WATER-STORAGE"));

  SetUp();
  section = pre::sec_init_storage;
  pd.MOD_RAIN = 1;
  answer("0\n");
  EXPECT_EQ(pd.MOD_STORAGE, 0);
  EXPECT_EQ(echo(), "// Initial Storage Depth INput Method(0=0-dep,2=from-file,1=zonal-constant)\n0\n");

  expect_refusals(
      [this] {
        section = pre::sec_init_storage;
        pd.MOD_RAIN = 1;
      },
      {
          {"1\n", "Not ready in sec_blo ISELECT==2", zan::Stop::fatal},
          {"2\n", "Not ready in sec_blo ISELECT=1", zan::Stop::fatal},
          {"3\n", "0 1 or 2 should be the input", zan::Stop::answer},
          {"-1\n", "0 1 or 2 should be the input", zan::Stop::answer},
          {"0 1\n", "0 1 or 2 is needed", zan::Stop::answer},
      });
}

// ---- soil zones and infiltration ---------------------------------------------------------------

struct SoilTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    pd.MOD_MODULE = 2;
    pd.MOD_RAIN = 1;
    strip_mesh({1, 1, 1, 1});
    msh.CELL_SOIL.assign(5, 0);
    section = pre::sec_soil_type;
    // the zones of the four cells: 2 1 2 1
    file("zones.2dm", "MESH2D\nE3T 1 1 2 3 2\nE3T 2 2 3 4 1\nE3T 3 3 4 5 2\nE3T 4 4 5 6 1\nND 1 0 0 0\n");
  }
};

TEST_F(SoilTest, InfiltrationZones) {
  answer("GREEN\nZONAL\n2\n1 10 0.3\n0.5 20 0.4\nzones.2dm 2DM\n");
  EXPECT_EQ(pd.MOD_INFIL, 1);
  EXPECT_EQ(soil.soil_ntype, 2);
  ASSERT_EQ(soil.bed_zone_list.size(), 4u);  // two zones and the 2-D channel zone
  EXPECT_EQ(soil.bed_zone_list[2].H_COND, 0.5);
  EXPECT_EQ(soil.bed_zone_list[2].S_HEAD, 20.0);
  EXPECT_EQ(soil.bed_zone_list[2].M_DEFICIT, 0.4);
  EXPECT_EQ(soil.bed_zone_list[1].T_END, 1e10);
  // the channel zone keeps the values of a new record
  EXPECT_EQ(soil.bed_zone_list[3].S_HEAD, 2.0);
  EXPECT_EQ(soil.bed_zone_list[3].M_DEFICIT, 0.33);
  EXPECT_EQ(soil.bed_zone_list[3].capacity_id, 1);
  EXPECT_EQ(msh.CELL_SOIL, (std::vector<int>{0, 2, 1, 2, 1}));
  EXPECT_EQ(echo(), "// Infiltration Model: ZERO GREEN ...)\nGREEN\n"
                    "// Soil Type Spatial Distribution Method (UNI ZON POINT)\nZONAL\n"
                    "// Number of Soil Type Zones\n2\n"
                    "// For each soil type: h_cond(cm/hr) s_head(cm) m_deficit:\n1 10 0.3\n0.5 20 0.4\n"
                    "// Soil-Type Zonal ID File: FileName FORMAT\nzones.2dm 2DM\n");

  // one uniform zone: no zone file, every cell in the zone (the zone list of a 2-D channel
  // zone joining it names no cell without a zone)
  SetUp();
  answer("GREEN\nUNI\n1 10 0.3\n");
  EXPECT_EQ(soil.soil_ntype, 1);
  EXPECT_EQ(soil.bed_zone_list.size(), 3u);
  EXPECT_EQ(msh.CELL_SOIL, (std::vector<int>{0, 1, 1, 1, 1}));
  EXPECT_FALSE(shown("SOIL-TYPE-SPATIAL-DISTRUBUTION-FILE-ENTRY"));

  // no infiltration and no sediment: nothing more
  SetUp();
  answer("ZERO\n");
  EXPECT_EQ(pd.MOD_INFIL, 0);
  EXPECT_EQ(soil.soil_ntype, 0);
  EXPECT_FALSE(shown("SOIL-TYPE/BED-PROPERTY"));
}

TEST_F(SoilTest, WrongAnswers) {
  const auto none = [] {};
  expect_refusals(
      none,
      {
          {"\n", "Wrong entry. Use ZERO or GREEN", zan::Stop::answer},
          {"GREN\n", "Wrong input! Use: ZERO GREEN etc", zan::Stop::answer},
          {"GREEN\nZON UNI\n", "one value is needed", zan::Stop::answer},
          {"GREEN\nZO\n", "Wrong entry! Select one of UNI ZON POINT as input", zan::Stop::answer},
          {"GREEN\nZONAL\n0\n", "N_ZONE>0 is required!", zan::Stop::answer},
          {"GREEN\nUNI\n1 10\n", "3 values are needed", zan::Stop::answer},
          // Green-Ampt values: no conductivity, suction or deficit below 0, no deficit above 1
          {"GREEN\nUNI\n-1 10 0.3\n", "H_COND >= 0 is needed (0 keeps the zone dry)", zan::Stop::answer},
          {"GREEN\nUNI\n1 -10 0.3\n", "S_HEAD >= 0 is needed", zan::Stop::answer},
          {"GREEN\nUNI\n1 10 -0.1\n", "M_DEFICIT from 0 to 1 is needed", zan::Stop::answer},
          {"GREEN\nUNI\n1 10 1.3\n", "M_DEFICIT from 0 to 1 is needed", zan::Stop::answer},
          {"GREEN\nZONAL\n2\n1 1 1\n1 1 1\nzones.2dm\n", "Two entries needed", zan::Stop::answer},
          {"GREEN\nZONAL\n2\n1 1 1\n1 1 1\nzones.2dm SMS\n",
           "Wrong format entered; ZANSEDMAT 2DM or POINT is the entry", zan::Stop::answer},
          {"GREEN\nZONAL\n2\n1 1 1\n1 1 1\nnone.2dm 2DM\n", "Bed gradation file does not exist", zan::Stop::answer},
          // the file's zones must be those answered
          {"GREEN\nZONAL\n1\n1 1 1\nzones.2dm 2DM\n",
           "Stopped in sec_soil_type: the zone file zones.2dm names zone 2, but only 1 soil zones were given",
           zan::Stop::fatal, 2},
          {"GREEN\nPOINT\nnone.dat\n", "SOIL TYPE file does not exist", zan::Stop::answer},
      });
  // an active cell without a zone
  expect_refusals(
      [this] {
        file("zones.2dm", "MESH2D\nE3T 1 1 2 3 2\nE3T 2 2 3 4 0\nE3T 3 3 4 5 2\nE3T 4 4 5 6 1\nND 1 0 0 0\n");
      },
      {{"GREEN\nZONAL\n2\n1 1 1\n1 1 1\nzones.2dm 2DM\n",
        "Stopped in sec_soil_type: the zone file zones.2dm gives active cell 2 no soil zone (zone 0)", zan::Stop::fatal,
        2}});
}

// ---- channel network ---------------------------------------------------------------------------

struct ChannelTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    pd.MOD_MODULE = 2;
    pd.DT = 10.0;
    // a strip of triangles: cells 1, 2, 3 of material 2 in a row, cells 4 and 5 of material 1
    strip_mesh({2, 2, 2, 1, 1});
    msh.CELL_SOIL.assign(6, 0);
    section = pre::sec_chan;
  }
};

TEST_F(ChannelTest, SolverTimeStepAndCoupling) {
  answer("NOUSE\n");
  EXPECT_EQ(pd.MOD_CHAN, 0);
  EXPECT_EQ(pd.MOD_COUP, 1);
  EXPECT_FALSE(shown("COUPLING-METHOD"));

  const struct {
    std::string dt_chan;
    const char* shown;
  } steps[] = {{"2.5", " *** dt_chan entered gives n=   4"}, {"3", " *** dt_chan entered gives n=   3"}};
  for (const auto& s : steps) {
    SetUp();
    answer("DIFFUSIVE\n" + s.dt_chan + "\nCELL\n1\n4 1 2 0.5 1 0.03 1.1\n");
    EXPECT_EQ(pd.DT_CHAN, std::stod(s.dt_chan));
    EXPECT_EQ(pd.MOD_CHAN, 1);
    EXPECT_TRUE(shown(s.shown)) << s.dt_chan;
  }

  // the dynamic solver asks no time step
  SetUp();
  answer("DYNAMIC\nCELL\n1\n4 1 2 0.5 1 0.03 1.1\n");
  EXPECT_EQ(pd.MOD_CHAN, 2);
  EXPECT_FALSE(shown("TIME-STEP-for-the-EXPLICIT"));
  EXPECT_EQ(echo(), "// Channel Network Solver: NoUSE DIF DYN 2D)\nDYNAMIC\n"
                    "// Channel Coupling Method: CELL EDGE ...)\nCELL\n"
                    "// NUMBER-OF-CHANNEL-Reaches (-1 means all XSs are to be entered one by one)\n1\n"
                    "// Reach Parameters: Icell_frist Type Width Depth Slope Manning Sinuo [Z_weir]\n"
                    "4 1 2 0.5 1 0.03 1.1\n");
}

// A reach is the chain of the cells of its material from the cell given first.
TEST_F(ChannelTest, ReachesFollowTheirCells) {
  strip_mesh({1, 1, 1, 2, 2});
  answer("DYNAMIC\nCELL\n2\n1 1 2 0.5 1 0.03 1.1\n5 7 3 0.6 0 0.04 1.2 99.5\n");
  EXPECT_EQ(chan.CHAN_NLINK, 2);
  EXPECT_EQ(chan.chan_link[1].nnode, 3);
  EXPECT_EQ(chan.chan_link[2].first, 3);
  EXPECT_EQ(chan.chan_link[2].nnode, 2);
  std::vector<int> cells;
  for (std::size_t n = 1; n < chan.CHAN_NODE_PROP.size(); ++n) cells.push_back(chan.CHAN_NODE_PROP[n].ICELL);
  // each reach from the cell given first along the strip
  EXPECT_EQ(cells, (std::vector<int>{1, 2, 3, 5, 4}));
  EXPECT_EQ(chan.CHAN_NODE_PROP[4].TYPE, 7);
  EXPECT_EQ(chan.CHAN_NODE_PROP[5].Z_weir, 99.5);
  EXPECT_EQ(chan.CHAN_NODE_PROP[1].Z_weir, -9999.0);
  EXPECT_EQ(chan.cell_chan_link[4], 2);
  EXPECT_EQ(chan.cell_chan_node[4], 2);
  EXPECT_EQ(chan.cell_chan_node[1], 1);
}

// A reach runs down to the reach it drains into, the outlet's reach down to the exit cell:
// one given from its downstream end is refused naming the reach and the cell to give first.
// On the strip reach 1 is cells 1 to 3, reach 2 cells 4 and 5, the exit cell 4 or 5.
TEST_F(ChannelTest, ReachesGivenFromTheirDownstreamEnd) {
  strip_mesh({1, 1, 1, 2, 2});
  const zan::Stop stop = stop_answering("DYNAMIC\nCELL\n2\n3 1 2 0.5 1 0.03 1.1\n");
  EXPECT_EQ(std::string(stop.what()), "Reach 1 is given from its downstream end: its first cell 3 borders reach 2, into which it "
                         "drains, its last cell 1 no later reach; give its upstream end first, cell 1");
  EXPECT_EQ(stop.kind, zan::Stop::answer);
  // a reach that reaches no later one at either end
  strip_mesh({1, 2, 2, 3, 3});
  EXPECT_EQ(pre::reach_order_fault(1, std::vector<int>{1}, 3), "");  // it borders reach 2
  EXPECT_EQ(pre::reach_order_fault(2, std::vector<int>{3, 2}, 2), "");  // the outlet's reach
  strip_mesh({1, 1, 3, 2, 2});
  EXPECT_EQ(pre::reach_order_fault(1, std::vector<int>{1, 2}, 2),
            "Reach 1 ends in cell 2, which borders no cell of a later reach to drain into (each reach drains into a "
            "higher-numbered one, the outlet's reach last)");

  // the outlet's reach: the exit cell must be its last cell, not its first; routed cell by
  // cell, no channel cell may lie below the exit, neither in its reach nor in a later one (the
  // cells below held their water: 24 % of a valley's stayed in the channel); a network lets
  // its water out at its own ends and reads the outlet's discharge at the exit wherever it is
  SetUp();
  strip_mesh({1, 1, 1, 2, 2, 2});
  answer("DYNAMIC\nCELL\n2\n1 1 2 0.5 1 0.03 1.1\n4 1 2 0.5 1 0.03 1.1\n");
  const std::string first_of_2 = "The exit cell 4 is the first cell of reach 2: the reach is given from its downstream "
                                 "end; give its upstream end first, cell 6, so that it runs down to the exit";
  const std::string first_of_1 = "The exit cell 1 is the first cell of reach 1: the reach is given from its downstream "
                                 "end; give its upstream end first, cell 3, so that it runs down to the exit";
  const struct {
    int cell;
    std::string routed, network;  // the fault routed cell by cell, and in a network
  } rows[] = {
      {6, "", ""},
      {4, first_of_2, first_of_2},
      {1, first_of_1, first_of_1},
      {5,
       "The exit cell 5 is not the last cell of reach 2: 1 channel cell (6) lies below it, whose water would never "
       "leave; the exit is the reach's last cell, cell 6",
       ""},
      {2,
       "The exit cell 2 lies in reach 1, which is not the last: 4 channel cells (3, 4, 5, 6) lie below it, whose "
       "water would never leave; the exit is the last cell of the last reach, 2, cell 6",
       ""},
      {3,
       "The exit cell 3 lies in reach 1, which is not the last: 3 channel cells (4, 5, 6) lie below it, whose water "
       "would never leave; the exit is the last cell of the last reach, 2, cell 6",
       ""},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(pre::outlet_reach_fault(r.cell, true), r.routed) << r.cell;
    EXPECT_EQ(pre::outlet_reach_fault(r.cell, false), r.network) << r.cell;
  }
}

TEST_F(ChannelTest, ReachOrderAndStops) {
  const struct {
    std::vector<int> materials;
    int reach, first;
    std::vector<int> order;
    std::string stop;
    long code;
  } cases[] = {
      {{1, 2, 2, 2, 1}, 2, 2, {2, 3, 4}, "", 0},
      {{1, 2, 2, 2, 1}, 2, 4, {4, 3, 2}, "", 0},
      // from the middle the chain cannot reach both ends
      {{1, 2, 2, 2, 1}, 2, 3, {},
       "No downstream cell is found chan_process: reach 2 runs from cell 3 through 2 of its 3 cells and stops at "
       "cell 2 (the cells of a reach chain through shared edges from its first cell, an end of the chain)",
       1},
      // the reach number is the material id of its cells
      {{1, 2, 2, 2, 1}, 3, 3, {},
       "No cells are found in cell_type() meacthing the given the reach; chan_process: no cell of the mesh has the "
       "material ID 3 of reach 3 (the cells of reach k carry the material ID k)",
       3},
      {{1, 2, 2, 2, 1}, 2, 1, {},
       "1st Icell of the reach is not found in cell_type(); chan_process: cell 1, the first cell given for reach 2, "
       "has the material ID 1 (the cells of reach k carry the material ID k)",
       2},
      // cells 1 and 3 of a strip share one vertex only
      {{2, 1, 2, 1, 1}, 2, 1, {},
       "No downstream cell is found chan_process: reach 2 runs from cell 1 through 1 of its 2 cells and stops at "
       "cell 1 (the cells of a reach chain through shared edges from its first cell, an end of the chain)",
       1},
  };
  for (const auto& c : cases) {
    strip_mesh(c.materials);
    if (c.stop.empty()) {
      EXPECT_EQ(pre::chan_process(c.reach, c.first), c.order);
    } else {
      const zan::Stop stop = testsupport::stop_of([&] { pre::chan_process(c.reach, c.first); }, c.stop);
      EXPECT_EQ(stop.what(), c.stop);
      EXPECT_EQ(stop.code, c.code) << c.stop;
    }
  }
}

TEST_F(ChannelTest, CrossSectionsOneByOne) {
  answer("DYNAMIC\nCELL\n-1\n2\n5 1 2 0.5 1 0.03 1.1\n1 1 3 0.6 0 0.04 1.2\n");
  EXPECT_EQ(chan.CHAN_NLINK, 1);
  EXPECT_EQ(chan.chan_link[1].nnode, 2);
  EXPECT_EQ(chan.CHAN_NODE_PROP[2].ICELL, 1);
  EXPECT_EQ(chan.CHAN_NODE_PROP[2].WIDTH, 3.0);
  EXPECT_EQ(chan.CHAN_NODE_PROP[2].Z_weir, -9999.0);
  EXPECT_EQ(chan.cell_chan_link[5], 1);
  EXPECT_EQ(chan.cell_chan_node[1], 2);
  EXPECT_EQ(echo(), "// Channel Network Solver: NoUSE DIF DYN 2D)\nDYNAMIC\n"
                    "// Channel Coupling Method: CELL EDGE ...)\nCELL\n"
                    "// NUMBER-OF-CHANNEL-Reaches (-1 means all XSs are to be entered one by one)\n-1\n"
                    "// Number of channel cells/XS of the channel network:\n2\n"
                    "// Channel XS Properties: Icell Type Width Depth Slope Manning Sinuo\n"
                    "5 1 2 0.5 1 0.03 1.1\n1 1 3 0.6 0 0.04 1.2\n");
}

TEST_F(ChannelTest, WrongAnswers) {
  const auto none = [] {};
  expect_refusals(
      none, {
                {"\n", "One entry is needed: NOUSE DIFF ...", zan::Stop::answer},
                {"D\n", "Wrong input! Use: NOUSE DIF DYN 2D", zan::Stop::answer},
                {"DIFF\n\n", "One entry needed: DT_CHAN", zan::Stop::answer},
                {"DIFF\n0\n", "DT_CHAN must be above 0", zan::Stop::answer},
                {"DIFF\n-2\n", "DT_CHAN must be above 0", zan::Stop::answer},
                {"DYN\nCEL\n", "Wrong input! Use: NOUSE DIFF etc", zan::Stop::answer},
                {"DYN\nEDGE\n", "EDGE option is not ready", zan::Stop::fatal},
                {"DYN\nCELL\n0\n", "chan_nlink>0 or -1 is teh entry; Try again", zan::Stop::answer},
                {"DYN\nCELL\n-2\n", "chan_nlink>0 or -1 is teh entry; Try again", zan::Stop::answer},
                {"DYN\nCELL\n1\n2 1 2 0.5 1 0.03\n", "At least 7 parameters are needed", zan::Stop::answer},
                {"DYN\nCELL\n1\n6 1 2 0.5 1 0.03 1\n", "0<ICELL<NcellT is needed", zan::Stop::answer},
                {"DYN\nCELL\n1\n0 1 2 0.5 1 0.03 1\n", "0<ICELL<NcellT is needed", zan::Stop::answer},
                {"DYN\nCELL\n-1\n0\n", "chan_nnode>0 is needed", zan::Stop::answer},
                // the outlet's slope comes from the node upstream of it
                {"DYN\nCELL\n-1\n1\n",
                 "chan_nnode>1 is needed: the outlet's slope is taken from the cell upstream of it", zan::Stop::answer},
                {"DYN\nCELL\n-1\n2\n2 1 2 0.5 1 0.03 1 5\n", "SEVEN parameters is needed", zan::Stop::answer},
                // a section that holds no water, and a cell that carries a node already
                {"DYN\nCELL\n-1\n2\n2 1 -2 0.5 1 0.03 1\n", "WIDTH >= 0 is needed", zan::Stop::answer},
                {"DYN\nCELL\n-1\n2\n2 1 2 0 1 0.03 1\n", "DEPTH > 0 is needed", zan::Stop::answer},
                {"DYN\nCELL\n-1\n2\n2 1 2 0.5 -1 0.03 1\n", "SLOPE >= 0 is needed", zan::Stop::answer},
                {"DYN\nCELL\n-1\n2\n2 1 0 0.5 0 0.03 1\n",
                 "WIDTH or SLOPE > 0 is needed: the section holds no water", zan::Stop::answer},
                {"DYN\nCELL\n-1\n2\n2 1 2 0.5 1 0 1\n", "MANNING > 0 is needed", zan::Stop::answer},
                {"DYN\nCELL\n-1\n2\n2 1 2 0.5 1 0.03 0\n", "SINUO > 0 is needed", zan::Stop::answer},
                {"DYN\nCELL\n1\n4 1 -2 0.5 1 0.03 1\n", "WIDTH >= 0 is needed", zan::Stop::answer},
                {"DYN\nCELL\n-1\n2\n2 1 2 0.5 1 0.03 1\n2 1 2 0.5 1 0.03 1\n",
                 "ICELL       2 carries the channel node     1 already; one node per cell", zan::Stop::answer},
                {"DYN\nCELL\n2\n5 1 2 0.5 1 0.03 1\n2 1 2 0.5 1 0.03 1\n",
                 "No downstream cell is found chan_process: reach 2 runs from cell 2 through 2 of its 3 cells and "
                 "stops at cell 1 (the cells of a reach chain through shared edges from its first cell, an end of "
                 "the chain)",
                 zan::Stop::fatal},
                {"DYN\nCELL\n1\n1 1 2 0.5 1 0.03 1\n",
                 "1st Icell of the reach is not found in cell_type(); chan_process: cell 1, the first cell given for "
                 "reach 1, has the material ID 2 (the cells of reach k carry the material ID k)",
                 zan::Stop::fatal},
            });
}

TEST_F(ChannelTest, TwoDimensionalZones) {
  answer("2D\n0\n");
  EXPECT_EQ(pd.MOD_CHAN, -3);
  EXPECT_EQ(pd.MOD_COUP, 1);
  EXPECT_FALSE(shown("NUMBER-OF-MATERIAL-TYPES"));

  SetUp();
  strip_mesh({0, 2, 2, 1, 3});
  msh.CELL_SOIL.assign(6, 1);
  msh.MANNING.assign(6, 0.05);
  soil.soil_ntype = 1;
  answer("2D\n1\n3\n0\nOVERLAND\n20\n");
  EXPECT_EQ(pd.MOD_CHAN, 3);
  EXPECT_EQ(pd.MOD_COUP, 1);
  // material 0: 0.025; zone 1 clamped up to 1e-6, zone 2 keeps its land-use n, zone 3 down to 10
  EXPECT_EQ(msh.MANNING, (std::vector<double>{0.05, 0.025, 0.05, 0.05, 1e-6, 10.0}));
  EXPECT_EQ(msh.CELL_SOIL, (std::vector<int>{1, 1, 1, 1, 2, 2}));
  ASSERT_GE(soil.bed_zone_list.size(), 3u);  // the channel zone exists
  EXPECT_EQ(echo(), "// Channel Network Solver: NoUSE DIF DYN 2D)\n2D\n"
                    "// 2D Channel Network Input Option (0=same as LanUse & SoilType; 1=Own Inputs)\n1\n"
                    "// Number of Material Types in 2DM\n3\n"
                    "// 2D Channel Manning-n in each channel zone\n0\nOVERLAND\n20\n");

  expect_refusals([] { strip_mesh({1, 2, 2, 1, 3}); },
                  {
                      {"2D\n2\n", "0 or 1 should be the input", zan::Stop::answer},
                      {"2D\n1\n2\n", "max_mat_id", zan::Stop::answer},
                      {"2D\n1\n0\n", "n_mat_type < 1 is detected", zan::Stop::answer},
                      {"2D\n1\n3\n0.03 1\n", "Wrong entry", zan::Stop::answer},
                  });
}

// The channel bed zone of a mobile-bed run, from two size classes 0.1-1 mm and 1-10 mm.
struct ChannelBedTest : ChannelTest {
  void SetUp() override {
    ChannelTest::SetUp();
    strip_mesh({1, 1, 2, 2, 2});
    pd.MOD_EROSION = 2;
    pd.sed_nfract = 2;
    pre::sed.DIAM_low[1] = 0.1;
    pre::sed.DIAM_upp[1] = 1.0;
    pre::sed.DIAM_upp[2] = 10.0;
  }
  std::vector<double> channel_bed() const {
    const pre::BedZone& z = soil.bed_zone_list.at(static_cast<std::size_t>(soil.soil_ntype) + 1);
    EXPECT_EQ(z.capacity_id, 2);
    EXPECT_EQ(z.nlay, 2);
    // the layer under the active layer, which the case file carries, holds the gradation too
    EXPECT_EQ(z.Thickness[2], 100.0);
    EXPECT_EQ(z.Cohesive_TypeID[2], 0);
    EXPECT_EQ(z.Filename[2], "No_file_used");
    EXPECT_EQ(z.Composition.at(2).at(1), z.Composition.at(1).at(1));
    EXPECT_EQ(z.Composition.at(2).at(2), z.Composition.at(1).at(2));
    return {z.Composition.at(1).at(1), z.Composition.at(1).at(2)};
  }
};

TEST_F(ChannelBedTest, FractionsAndCumulativeDistribution) {
  const struct {
    std::string answers;
    std::vector<double> fractions;
  } cases[] = {
      {"EH FRACTION 30 70\nOVERLAND\n", {0.3, 0.7}},
      {"OVERLAND\nEH FRA 0.3 0.7\n", {0.3, 0.7}},
      // the last zone answered with EH decides
      {"EH FRACTION 0.5 0.5\nEH CUMULATIVE 0.1 0 10 100\n", {0.5, 0.5}},
  };
  for (const auto& c : cases) {
    SetUp();
    answer("2D\n1\n2\n0.03\n0.04\n" + c.answers);
    const std::vector<double> f = channel_bed();
    EXPECT_NEAR(f[0], c.fractions[0], 1e-12) << c.answers;
    EXPECT_NEAR(f[1], c.fractions[1], 1e-12) << c.answers;
  }
  SetUp();
  answer("2D\n1\n2\n0.03\n0.04\nOVERLAND\nEH FRACTION 30 70\n");
  EXPECT_EQ(echo().substr(echo().find("// 2D Channel Sediment")),
            "// 2D Channel Sediment Erosion Parameters: Capacity Composition\nOVERLAND\nEH FRACTION 30 70\n");

  const std::string before = "2D\n1\n2\n0.03\n0.04\n";
  expect_refusals([] {},
                  {
                      {before + "\n", "At least one entry is needed!", zan::Stop::answer},
                      {before + "EH 1\n", "At least 3 entries are needed starting with CAPACITY", zan::Stop::answer},
                      {before + "KR FRACTION 1 1\n", "Wrong entry. Only EH CAPACITY eqn is allowed at present",
                       zan::Stop::answer},
                      {before + "EH FRACTION 1\n", "sed_nclass number of vi-values are needed!", zan::Stop::answer},
                      {before + "EH FRACTION -1 2\n",
                       "the FRACTION values: the share of size class 1 is -1, below 0", zan::Stop::answer},
                      {before + "EH FRACTION 0 0\n",
                       "the FRACTION values sum to 0; fractions sum to 1 (percentages to 100) within 1e-3",
                       zan::Stop::answer},
                      {before + "EH CUMULATIVE 1 50\n", "At least 2 data pairs are needed for cumulative distribution!",
                       zan::Stop::answer},
                      {before + "EH CUMULATIVE 0.1 0 10 99\n",
                       "\n *** Error in input\n Cumulative distribution needs p from 0 to 100 & d in increasing order\n"
                       " your current last p at  2 =  9.9000E+01",
                       zan::Stop::plain},
                      {before + "EH CUMULATIVE 0.1 0 0.1 100\n",
                       "\n *** Error in input\n Cumulative distribution needs p from 0 to 100 & d in increasing order\n"
                       " your current last p at  2 =  1.0000E+02",
                       zan::Stop::plain},
                      {before + "EH GRADATION 1 1\n", "2nd Entry should be:  FRACTION or CUMULATIVE; Stopped in sec_chan",
                       zan::Stop::fatal},
                  });
}

TEST(CumulativeDistribution, LogInterpolation) {
  const struct {
    std::vector<double> d, P;
    double lower;
    std::vector<double> upper, fractions;
  } cases[] = {
      // half of the log range below 1 mm
      {{0.1, 10}, {0, 100}, 0.1, {1, 10}, {0.5, 0.5}},
      // a class bound below the first diameter: from the lower bound up to it
      {{1, 10}, {50, 100}, 0.1, {0.316227766016838, 10}, {0.25, 0.75}},
      // the last class takes what is left; a first diameter of 0 is taken as 1e-6 mm
      {{0, 1, 100}, {0, 40, 100}, 0.01, {1, 10, 50}, {0.4, 0.3, 0.3}},
  };
  for (const auto& c : cases) {
    const std::vector<double> f = pre::cumulative_to_fractions(c.d, c.P, c.lower, c.upper);
    ASSERT_EQ(f.size(), c.fractions.size());
    for (std::size_t k = 0; k < f.size(); ++k) EXPECT_NEAR(f[k], c.fractions[k], 1e-12) << k;
  }
}

}  // namespace
