// Tests of the optional records of <case>.DAT that the run type brings: a watershed run with
// rain gauges, land use, soil zones, channels, gauges and storage; a RASTER mesh written
// through its raster index; a coastal run with its wave block; a river run with the
// special options, internal gates, exits and initial-condition records.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "preprocessor/dialogue/initial_conditions.hpp"
#include "preprocessor/dialogue/roughness.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/watershed_data.hpp"
#include "tests/preprocessor/casefile/casefile_fixture.hpp"

namespace casefiletest {
namespace {

using Lines = std::vector<std::string>;
using pre::chan;
using pre::rain;
using pre::soil;

// The watershed run of the fixture with rain of two gauges.
void watershed_run_with_gauges() {
  // The fixture's own watershed run is the base, so the settings below must come after it; rain
  // option 2 goes with the gauge records checked in the tests.
  watershed_run();
  pd.MOD_RAIN = 2;
  // The two counts are kept apart from the gauge list, so they must agree with the two entries
  // added below. The gauge record prints both, as "   2   2".
  rain.NGAUGE = rain.NFILE = 2;
  rain.rain_gage.push_back({"g1.dat", 100.0, 200.0});
  rain.rain_gage.push_back({"gauge_two.dat", 300.5, 400.0});
}

// The labels of that run: those of a run without modules, the initial water depth of a
// diffusive run for the initial-condition field, and the records the run brings, each
// group after the label it follows.
Lines watershed_labels() {
  // The result is compared as a whole list, so the order built here is the order of the records in
  // the file. Every insertion names the label it follows instead of a position, because earlier
  // insertions shift the positions.
  Lines labels = no_module_labels();
  // std::replace changes nothing when the old label is not in the list; a renamed label would then
  // show up only when the lists are compared.
  std::replace(labels.begin(), labels.end(), std::string("// Initial Condition Field: WSE U V TK ED Temperature [Conci]"),
               std::string("// Initial WD"));
  // Puts a group directly behind the first occurrence of a label, keeping the group's order. The
  // place is searched anew on each call, since an insertion into the vector invalidates earlier
  // iterators.
  const auto after = [&labels](const std::string& label, const Lines& added) {
    const auto at = std::find(labels.begin(), labels.end(), label);
    EXPECT_NE(at, labels.end()) << label;
    labels.insert(at + 1, added.begin(), added.end());
  };
  after("// N_FUNC POINTER_FUNC", {"// CHAN_NNODET", "// EXIT%IJ"});
  after("// Rainfall: RAIN_START RAIN_END CONST_INTENSITY",
        {"// Rain Gage Info: NGAUGE NFILE", "// Rain Gage Info: (X Y) in meter for each gage",
         "// Rain Gage Info: Data File Name for each gage"});
  after("// Landuse: NCLASS", {"// Landuse Properties: MANNING INTERCEPT CUSLE PUSLE"});
  after("// Soil Type: soil_ntype",
        {"// Infiltration Parameters: H_COND S_HEAD M_DEFICIT T_END(hour)",
         "// Sediment Transport Capacity in Soil Type Zones + the 2D Channel Zone (last one)",
         "// KUSLE parameter for Kilinc-Richardson Cap Eqn in all soil_type zones"});
  after("// Watershed Exit Q Qs Printout at Gages: prt%nhydrog",
        {"// Hydrograph Printout at Points: prt%qunit", "// Hydrograph Printout: HydroG%ICELL %AREA"});
  after("// CELL_TYPE", {"// CELL_SOIL() array", "// CELL_LAND", "// CELL_STORAGE", "// CELL_LINK", "// CELL_NODE",
                         "// CHAN_NLINK", "// CHAN_NODE_PROP"});
  return labels;
}

// Checks the run in two stages: first the complete label sequence, which catches a record that is
// missing, extra or out of place, then the values under the labels.
TEST_F(CaseFileTest, WatershedRunRecords) {
  watershed_run_with_gauges();
  const std::string dat = write_case();
  const Lines found = labels(dat);
  const Lines expected_labels = watershed_labels();
  EXPECT_EQ(found, expected_labels);
  EXPECT_EQ(record(dat, expected_labels[2]), Lines{"   2   2  20   0   0   0"});
  EXPECT_EQ(record(dat, expected_labels[3]), (Lines{"   1   1   2   1   1", "   1"}));
  EXPECT_EQ(record(dat, "// CHAN_NNODET"), Lines{"         2"});
  EXPECT_EQ(record(dat, "// EXIT%IJ"), Lines{"         2"});
  EXPECT_EQ(record(dat, "// Rainfall: RAIN_START RAIN_END CONST_INTENSITY"),
            Lines{"   1.0000000E+00   3.0000000E+00   0.0000000E+00"});
  EXPECT_EQ(record(dat, "// Rain Gage Info: NGAUGE NFILE"), Lines{"   2   2"});
  EXPECT_EQ(record(dat, "// Rain Gage Info: (X Y) in meter for each gage"),
            (Lines{"   1.0000000E+02   2.0000000E+02", "   3.0050000E+02   4.0000000E+02"}));
  // Names are padded with blanks to a field of 300 characters: "g1.dat" has 6 and gets 294,
  // "gauge_two.dat" has 13 and gets 287. The trailing blanks are part of the comparison.
  EXPECT_EQ(record(dat, "// Rain Gage Info: Data File Name for each gage"),
            (Lines{"g1.dat" + std::string(294, ' '), "gauge_two.dat" + std::string(287, ' ')}));
  EXPECT_EQ(record(dat, "// Landuse Properties: MANNING INTERCEPT CUSLE PUSLE"),
            (Lines{"   3.0000000E-02   1.0000000E-03   5.0000000E-01   1.0000000E+00",
                   "   5.0000000E-02   2.0000000E-03   2.0000000E-01   8.0000000E-01"}));
  EXPECT_EQ(record(dat, "// Soil Type: soil_ntype"), Lines{"   2"});
  EXPECT_EQ(record(dat, "// Infiltration Parameters: H_COND S_HEAD M_DEFICIT T_END(hour)"),
            (Lines{"   1.0000000E-06   1.0000000E-01   3.0000000E-01   2.4000000E+01",
                   "   2.0000000E-06   2.0000000E-01   2.5000000E-01   1.2000000E+01"}));
  // One line for each soil type. This run has no separate channel zone, so its two types give two
  // lines; the next test adds the channel zone and expects a third.
  EXPECT_EQ(record(dat, "// Sediment Transport Capacity in Soil Type Zones + the 2D Channel Zone (last one)"),
            (Lines{"   3", "   4"}));
  EXPECT_EQ(record(dat, "// KUSLE parameter for Kilinc-Richardson Cap Eqn in all soil_type zones"),
            (Lines{"   2.0000000E-01", "   3.0000000E-01"}));
  EXPECT_EQ(record(dat, "// Intermediate Result Output Control: prt%interval prt%time_int(s) prt%user_for_print"),
            Lines{"      -1   3.6000000E+03   0"});
  EXPECT_EQ(record(dat, "// Watershed Exit Q Qs Printout at Gages: prt%nhydrog"), Lines{"     1"});
  EXPECT_EQ(record(dat, "// Hydrograph Printout at Points: prt%qunit"), Lines{"   2"});
  EXPECT_EQ(record(dat, "// Hydrograph Printout: HydroG%ICELL %AREA"), Lines{"       2   1.5000000E+00"});
  EXPECT_EQ(record(dat, "// CELL_SOIL() array"), Lines{"       1       2"});
  EXPECT_EQ(record(dat, "// CELL_LAND"), Lines{"       2       1"});
  EXPECT_EQ(record(dat, "// CELL_STORAGE"), Lines{"   1.0000000E-01   0.0000000E+00"});
  EXPECT_EQ(record(dat, "// CELL_LINK"), Lines{"     1     1"});
  EXPECT_EQ(record(dat, "// CELL_NODE"), Lines{"     1     2"});
  EXPECT_EQ(record(dat, "// CHAN_NLINK"), Lines{"       2"});
  // Each of the two links writes its node count and then one line per node. The first link has 2
  // nodes and the second none, so the record ends with a bare 0, and the counts add up to the 2
  // under CHAN_NNODET.
  EXPECT_EQ(record(dat, "// CHAN_NODE_PROP"),
            (Lines{"       2",
                   "           1   2.0000000E+00   5.0000000E-01   1.5000000E+00   3.5000000E-02   1.1000000E+00"
                   "  -9.9990000E+03",
                   "           1   3.0000000E+00   6.0000000E-01   2.0000000E+00   4.0000000E-02   1.2000000E+00"
                   "   1.0500000E+01",
                   "       0"}));
}

// Soil zones: the 2-D channel zone of MOD_CHAN 3 comes last; a river run counts its
// infiltration zones; one soil type writes no soil record; a coupling other than cell
// coupling stops the run.
TEST_F(CaseFileTest, SoilZoneCountAndChannelCoupling) {
  // Three runs share this test. The first keeps the two soil types of the watershed run and adds a
  // channel zone, so 2 + 1 = 3 zones are written.
  watershed_run_with_gauges();
  pd.MOD_CHAN = 3;
  // The added entry becomes the last zone; its fifth value, 5, is the third line of the transport
  // capacity record below.
  soil.bed_zone_list.push_back({5e-6, 0.05, 0.1, 6.0, 5, 0.1, 0, {}});
  std::string dat = write_case();
  EXPECT_EQ(record(dat, "// Soil Type: soil_ntype"), Lines{"   3"});
  EXPECT_EQ(record(dat, "// Sediment Transport Capacity in Soil Type Zones + the 2D Channel Zone (last one)"),
            (Lines{"   3", "   4", "   5"}));
  // With this channel option the records of the link-and-node channels have to be absent, although
  // the run before had them.
  EXPECT_EQ(dat.find("// CHAN_NNODET"), std::string::npos);
  EXPECT_EQ(dat.find("// CELL_LINK"), std::string::npos);

  // SetUp is called by hand so that the next run starts from the fixture's data and not from the
  // watershed settings above.
  SetUp();
  // Here the zone count comes from MOD_INFIL: 4 is written under the soil type label even though
  // soil_ntype is 1.
  pd.MOD_INFIL = 4;
  soil.soil_ntype = 1;
  // Zones are numbered from 1 and slot 0 is unused, so four zones need five entries. CELL_INFIL
  // below is laid out the same way: its leading 0 is not written.
  soil.bed_zone_list.resize(5);
  msh.CELL_INFIL = {0, 4, 3};
  dat = write_case();
  EXPECT_EQ(record(dat, "// Soil Type: soil_ntype"), Lines{"   4"});
  EXPECT_EQ(record(dat, "// Infiltration Parameters: H_COND S_HEAD M_DEFICIT T_END(hour)").size(), 4u);
  EXPECT_EQ(record(dat, "// CELL_INFIL() array"), Lines{"       4       3"});

  SetUp();
  watershed_run_with_gauges();
  soil.soil_ntype = 1;
  pd.MOD_COUP = 2;
  const zan::Stop stop = stop_writing();
  EXPECT_EQ(std::string(stop.what()), "Not ready in out_form mod_coup");
  EXPECT_EQ(stop.code, 2);
  // The stop leaves the case file unfinished, so the soil list is looked for in the text written
  // up to that point. It must not be there, because the run has a single soil type.
  EXPECT_EQ(partial.find("// CELL_SOIL"), std::string::npos);
}

// 2-D channel zones given properties of their own (MOD_CHAN 3) add the channel zone after the
// soil zones, so that one soil zone and the channel zone write the zone of every cell (cell 2
// a channel cell); zones that take the land use's and soils' (held as -3) add none.
TEST_F(CaseFileTest, ChannelZonesInTheSoilZoneList) {
  // The zone list is written only when the count exceeds 1. With MOD_CHAN 3 one soil type gives 1
  // + 1 = 2 zones and a list; with -3 the count stays 1 and the list is left out. In the rows with
  // 3, cell 2 carries the highest zone number, that of the channel zone.
  const struct {
    int mod_chan, soil_ntype;
    std::vector<int> cell_soil;
    Lines count, list;  // no list: empty
  } cases[] = {
      {3, 1, {0, 1, 2}, {"   2"}, {"       1       2"}},
      {3, 2, {0, 1, 3}, {"   3"}, {"       1       3"}},
      {-3, 1, {0, 1, 1}, {"   1"}, {}},
      {-3, 2, {0, 1, 2}, {"   2"}, {"       1       2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("MOD_CHAN " + std::to_string(c.mod_chan) + ", soil zones " + std::to_string(c.soil_ntype));
    SetUp();
    watershed_run_with_gauges();
    pd.MOD_CHAN = c.mod_chan;
    soil.soil_ntype = c.soil_ntype;
    // Four entries suffice for the largest case: the unused slot 0, two soil zones and the channel
    // zone.
    soil.bed_zone_list.resize(4);
    msh.CELL_SOIL = c.cell_soil;
    const std::string dat = write_case();
    EXPECT_EQ(record(dat, "// Soil Type: soil_ntype"), c.count);
    // The search uses only the beginning of the label, so it also fails on a soil list written
    // under a slightly different label.
    if (c.list.empty())
      EXPECT_EQ(dat.find("// CELL_SOIL"), std::string::npos);
    else
      EXPECT_EQ(record(dat, "// CELL_SOIL() array"), c.list);
  }
}

// A RASTER mesh of 2 x 2 raster cells, of which cells 3 and 4 are active: the per-cell lists
// of raster cells are written through the raster index, the exit and the gauge as active cells.
TEST_F(CaseFileTest, RasterMeshWritesThroughItsRasterIndex) {
  pd.IGFORM = 0;
  msh.blk_im = 2;
  // Maps an active cell to its raster cell: active cell 1 is raster cell 3, active cell 2 is
  // raster cell 4. LCELLF below is the inverse, with 0 for an inactive raster cell, and the two
  // have to agree.
  msh.raster_index = {0, 3, 4};
  msh.LCELLF = {0, 0, 0, 1, 2};
  // Per-cell arrays are numbered by raster cell here, with slot 0 unused. The elevation 1.5 in
  // slot 3 therefore comes out as active cell 1, and 2.5 in slot 4 as active cell 2; the inactive
  // slots are skipped.
  msh.raster_bed_elev = {0, 0, 0, 1.5, 2.5};
  msh.CELL_TYPE = {0, 0, 0, 5, 6};
  pd.MOD_MODULE = 2;
  pd.MOD_CHAN = pd.MOD_COUP = 1;
  // The link sits at raster cell 3, the first active cell, which gives "1 0" in the file.
  chan.cell_chan_link = {0, 0, 0, 1, 0};
  chan.cell_chan_node = {0, 0, 0, 1, 0};
  // The exit and the gauge below already hold active cell numbers and must be written unchanged,
  // as 2 and 1. Sent through the raster index they would become 4 and 3.
  bnd.exit = {2, 2, 0};
  pd.prt.nhydrog = 1;
  pd.gauge_info = {{0, 1, 2, 4.0e6}};
  const std::string dat = write_case();
  EXPECT_EQ(record(dat, "// MESH: X Y at each vertex for Raster Mesh")[1],
            "         2  1.0000000000000000E+01  0.0000000000000000E+00");
  EXPECT_EQ(record(dat, "// MESH: Bed_Elev at each cell center for Raster Mesh"),
            (Lines{"         1  1.5000000000000000E+00", "         2  2.5000000000000000E+00"}));
  EXPECT_EQ(record(dat, "// MANNING Roughness Coefficeint"), Lines{"    3.00000000E-02    3.50000000E-02"});
  EXPECT_EQ(record(dat, "// CELL_TYPE"), Lines{"       5       6"});
  EXPECT_EQ(record(dat, "// CELL_LINK"), Lines{"     1     0"});
  EXPECT_EQ(record(dat, "// EXIT%IJ"), Lines{"         2"});
  EXPECT_EQ(record(dat, "// Hydrograph Printout: HydroG%ICELL %AREA"), Lines{"       1   4.0000000E+06"});
}

// Covers the wave block, its sources and the coastal terms, including where they stand among the
// other records of the file.
TEST_F(CaseFileTest, CoastalRunWaveRecords) {
  pd.MOD_MODULE = 3;
  casefiletest::coastal_wave_parameters();
  // Only the first and last of the four coastal terms are switched on, so the record reads 1 0 0 1
  // and a swapped order would be noticed.
  pre::spo.WIND_SHEAR = pre::spo.RADIATION = 1;
  const std::string dat = write_case();
  // The last line is a name field left blank, which is still written at its full width of 300
  // characters.
  EXPECT_EQ(record(dat, "// Wave Module Parameters: dt_wave n_theta n_sigma ..."),
            (Lines{"    6.00000000E+01    36    25",
                   "    2.70000000E+02    2.40000000E+02    3.00000000E+02    1.00000000E+01",
                   "    1.00000000E-01    5.00000000E-02    5.00000000E-01", "   1   1",
                   "    2.00000000E-02    1.50000000E+00", std::string(300, ' ')}));
  // Six sources take five lines, since the quadruplet and triad switches share the third: 0 for
  // the quadruplets, 1 for the triads.
  EXPECT_EQ(record(dat, "// Wave Module Sources: Wind; White-Capping; Quadruplet; Triad; Breaking; Friction"),
            (Lines{"   1    1.00000000E+01    4.50000000E+01",
                   "   1    2.36000000E-05    4.00000000E+00    1.00000000E+00    0.00000000E+00", "   0   1",
                   "   1    1.00000000E+00    7.30000000E-01", "   1    6.70000000E-02"}));
  // the coastal terms of the flow follow the wave sources
  EXPECT_EQ(record(dat, "// COASTAL-TERMS-ON-or-OFF-Selection: Wind_Shear Coriolis Atmospheric_Pressure Radiation"),
            Lines{"   1   0   0   1"});
  // Positions count from 0. The wave sources take position 16, between the two labels checked
  // here.
  EXPECT_EQ(labels(dat)[15], "// Wave Module Parameters: dt_wave n_theta n_sigma ...");  // after the function counts
  EXPECT_EQ(labels(dat)[17], "// COASTAL-TERMS-ON-or-OFF-Selection: Wind_Shear Coriolis Atmospheric_Pressure Radiation");
}

// The special options and boundary records of a river run.
TEST_F(CaseFileTest, RiverRunOptionRecords) {
  // The count must match the two gates inserted below, one of each kind: the formula gate, type 2,
  // and the table gate, type 1.
  bnd.NZTB = 2;
  // A record holds the node count before the type, while the file gives the type first. Type 2
  // writes the seven numbers at the end of the record and no file name; type 1 writes its two flow
  // values and the name. Slot 0 of the node list is unused.
  const pre::ZtbRecord formula = {3, 2, 0.0, 0.0, "NO_FILE", {0, 11, 12, 13}, 0.6, 3.0, 1.5, 0.2, 2.0, 0.1, 0.05};
  const pre::ZtbRecord table = {2, 1, 25.0, 4.5, "gate_table.dat", {0, 21, 22}, 0, 0, 0, 0, 0, 0, 0};
  bnd.ZTB.insert(bnd.ZTB.end(), {formula, table});
  pre::rough.MOD_MANNING = 1;
  // The blanks at the end of this name are deliberate: the expected text has the name without
  // them. The restart file name below is treated alike.
  pre::rough.manning_files.push_back({2, 5, "n_depth.dat   "});
  pd.MOD_TURBIDITY = 1;
  pd.TC_DAMP = 0.5;
  pd.TC_THICKNESS = 2.0;
  bnd.n_EXIT_CR = 1;
  bnd.exit_cr_table.push_back({2, 1.2, 0.001});
  pre::icd.init_method = 3;
  pre::icd.rst_file = "old_RST2.dat  ";
  pre::icd.init_nzone = 2;
  // Two zones numbered from 1 need three entries. Only the level of zone 2 is changed, so all
  // other numbers in the expected record are the defaults of a zone.
  pre::icd.ic_zone.resize(3);
  pre::icd.ic_zone[2].HH = -0.3;
  pre::spo.NMASS = 2;
  pre::spo.mass_sources.push_back({2, 0.5});
  pre::spo.mass_sources.push_back({0, -0.25});
  // The cells of all sources stand in one list from slot 1 on, divided by the cell counts: the
  // first source takes the 2 cells 1 and 2, the second takes none.
  pre::spo.Lmass = {0, 1, 2};
  pre::spo.N_OVERBANK = 2;
  pre::spo.overbank = {0, 2, 1};
  pre::spo.n_Drawdown = 1;
  // After the first three numbers come two pairs, a unit flag and a point count: 1 and 3 for the
  // storage curve, 2 and 4 for the discharge curve. The 12.5 is written on the first line, ahead
  // of both curves.
  pre::spo.drawdown_list.push_back({2, 1, 2, 1, 3, 2, 4, 12.5, "storage.dat", "discharge.dat"});
  bnd.n_exitQ_special = 1;
  // The file order differs from the record: 1.5 is written after 10 and 12 and before 9 and 11.
  // The third value and the last two do not appear.
  bnd.exitQ_special.push_back({2, 1, 0, 10.0, 12.0, 9.0, 11.0, 1.5, 2.0, 0.0, 0.0});
  pd.prt = {-1, -1.0, 12, 0, 1, 0};
  // The twelve times match the count in the line above. They are written as stored, ten to a line,
  // so the record has a full line and one of two.
  for (int k = 1; k <= 12; ++k) pd.out_times.push_back(3600.0 * k);
  pre::rough.MOD_Manning_Veg = 1;
  msh.MANNING_VEG = {0, 0.01, 0.02};
  const std::string dat = write_case();

  EXPECT_EQ(record(dat, "// NZTB N_OVERBANK MOD_MANNING MOD_Manning_Veg"), Lines{"   2   2   1   1"});
  // The block opens with three label lines, so it is compared as one stretch of text. It ends with
  // the label of the next record, which makes any extra line in between fail the test.
  const std::string gates =
      "// ZTB INFO FOR each ZTB: TYPE first then\n"
      "//          NP Qmax WSE filename if type=1; NP C W B be T te he if type>=2\n"
      "//          finally Node_List(NP)\n"
      " 2\n"
      "       3   6.0000000E-01   3.0000000E+00   1.5000000E+00   2.0000000E-01   2.0000000E+00"
      "   1.0000000E-01   5.0000000E-02\n"
      "        11        12        13\n"
      " 1\n"
      "       2   2.5000000E+01   4.5000000E+00\n"
      "gate_table.dat" +
      std::string(286, ' ') + "\n" +
      "        21        22\n"
      "// There are zones whose Manning Coefficient is a function of water depth: ID Np Fname\n"
      "       2       5  n_depth.dat\n"
      "// ITRANS NTSTEP NITER IREST IGRAPH UNIT\n";
  EXPECT_NE(dat.find(gates), std::string::npos);
  EXPECT_EQ(record(dat, "// Turbidity Current Parameters: TC_DAMP TC_THICKNESS"),
            Lines{"  0.50000000000000000        2.0000000000000000     "});
  EXPECT_EQ(record(dat, "// n_EXIT_CR & n_EXIT_NORMAL; then more info on IDBD MONITOR BEDSLOPE etc"),
            (Lines{"   1   0", "   2   1.2000000E+00   1.0000000E-03"}));
  EXPECT_EQ(
      record(dat, "// Initial Condition Field: WSE U V TK ED Temperature [Conci]"),
      (Lines{"   0.0000000E+00   0.0000000E+00   0.0000000E+00   1.0000000E-10   1.0000000E-10   2.0000000E+01",
             "  -3.0000000E-01   0.0000000E+00   0.0000000E+00   1.0000000E-10   1.0000000E-10   2.0000000E+01"}));
  EXPECT_EQ(record(dat, "// RESTARt File Name is used as Initial Condition Setup:"), Lines{"old_RST2.dat"});
  EXPECT_EQ(record(dat, "// Intermediate Result: User List of Times(HOUR) are as the following:"),
            (Lines{"   3.6000000E+03   7.2000000E+03   1.0800000E+04   1.4400000E+04   1.8000000E+04   2.1600000E+04"
                   "   2.5200000E+04   2.8800000E+04   3.2400000E+04   3.6000000E+04",
                   "   3.9600000E+04   4.3200000E+04"}));
  EXPECT_EQ(record(dat, "// NCELL QCMS for each NMASS"), (Lines{"   2   5.0000000E-01", "   0  -2.5000000E-01"}));
  // the drawdown: the point count of each curve after its unit flag
  EXPECT_EQ(record(dat, "// New Modeling Options: n_Drawdown,n_exitQ_special"),
            (Lines{"     1     1", "       2       1       2  0.12500000E+02", "storage.dat" + std::string(289, ' '),
                   "       1       3", "discharge.dat" + std::string(287, ' '), "       2       4"}));
  EXPECT_EQ(
      record(dat, "// Exit-Q-Gate (or EXIT-Q-Special) Parameters"),
      Lines{
          "   2   1  1.00000000E+01  1.20000000E+01  1.50000000E+00  9.00000000E+00  1.10000000E+01  2.00000000E+00"});
  EXPECT_EQ(record(dat, "// Extrat MANNING Roughness Coefficeint due to Vegetation"),
            Lines{"    1.00000000E-02    2.00000000E-02"});
  // a source without cells writes an empty line
  EXPECT_EQ(record(dat, "// Lmass: list of cells for each NMASS zone"), (Lines{"         1         2", ""}));
  // The cells keep the order of the list; they are not sorted.
  EXPECT_EQ(record(dat, "// overbank(): list of CELL IDs of all overbank cells"), Lines{"         2         1"});

  // the initial depth of the diffusive solvers, and a water-level file
  SetUp();
  // With this solver the initial record changes its label and carries a single depth instead of
  // six values for each zone.
  pd.MOD_SOLVER = 2;
  pd.nvar_bd = 1;
  pre::icd.init_method = -4;
  pre::icd.init_wse_unit = 1;
  pre::icd.wse_file = "depth.2dm";
  // The depth of the zone is still written when the initial state comes from a file, so both
  // records are expected.
  pre::icd.ic_zone[1].HH = 0.75;
  const std::string diffusive = write_case();
  EXPECT_EQ(record(diffusive, "// Initial WD"), Lines{"   7.5000000E-01"});
  EXPECT_EQ(record(diffusive, "// Initial WSE/WD is from a file: UNIT(0=meter;1=ft) FNAME"), Lines{" 1 depth.2dm"});
}

}  // namespace
}  // namespace casefiletest
