// The sediment block appended to <case>.DAT: the least block byte for byte, the values that
// turn on the way (grain stress, diameters), the records of the optional groups and their
// layouts, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/modules/bank_data.hpp"
#include "tests/preprocessor/casefile/casefile_fixture.hpp"
#include "tests/preprocessor/casefile/sediment_block_fixture.hpp"

namespace casefiletest {
namespace {

// Expected text of the block for the data minimal_sediment_case sets up. The comparison is byte
// for byte, so trailing blanks count, such as the one after prt_npoint, and so does the missing
// blank in "//Active Layer". The values are the written ones, not the held ones: a DIAM_low held
// as 0.5 mm appears as 5.00000000E-04 m.
const std::string minimal_block =
    "// =====================================\n"
    "// = Start Sediment Related Parameters =\n"
    "// =====================================\n"
    "// mod_transport_mode(-1;>=0),mod_fall_velocity(0;1) mod_cohesive mod_consolidation mod_bedrock sed_nfract nlay_max\n"
    "   0   0   0   0   0   1   1\n"
    "// mod_sed_cap(sed_nfract): transport capacity for each size class; (1)<0 if each size class has its own CAPACITY specified by users\n"
    "   1\n"
    "// quasi_uns_time_interval(s) dt_sed(s) [interval=0 means Fully Unsteady]\n"
    "   0.00000000E+00   0.00000000E+00\n"
    "// SPEC_GRAV, bank_dt_multiple, Rp_Grain\n"
    "   2.65000000E+00   0.00000000E+00  -4.99999989E-01\n"
    "// n_bank_segment,n_toe_node,n_bank_deposition,n_bank_type1,n_moving_mesh, n_sediment_addition,size_sediment_addition\n"
    "         0         0         0         0         0         0         0\n"
    "// n_tvf size_tvf n_func size_func\n"
    "         0         0         0         0\n"
    "// qs_nbd qs_nbdf prt_npoint \n"
    "         0         0         0\n"
    "// time_start_sed (s)\n"
    "   0.00000000E+00\n"
    "// DIAM_low(meter) DIAM_upp(meter) DEN_Bulk(kg/m3) for each size fraction\n"
    "   5.00000000E-04   1.00000000E-03   0.00000000E+00\n"
    "// Water temperature (C) for viscosity and fall velocity calculation\n"
    "   2.50000000E+01\n"
    "// FOUR special Capacity-Eq related Parameters\n"
    "   0.00000000E+00   0.00000000E+00   0.00000000E+00   0.00000000E+00\n"
    "// alphad alphas\n"
    "   2.50000000E-01   1.00000000E+00\n"
    "// mod_adap_lng lb_const\n"
    "   0   0.00000000E+00\n"
    "// Number of Bed Gradation Zones for spatial distribution: bed_ntype\n"
    "   1\n"
    "// Properties for Bed Gradation Zone =   1\n"
    "// Number of Subsurface Bed Layers including active layer\n"
    "   1\n"
    "// Special Bed Property Setup: Varying_Thickness_from_2DM(Number_of_ID_Zone/ID_Layer); ZEROing(0/1/2); ZERO_NLayer\n"
    "     0     0     0\n"
    "//Active Layer Thickness Method & Parameter: mod_alayer nalt: thickness=nalt or nalt*D90\n"
    "     1   1.00000000E-01\n"
    "// Unit used for all output data 1=SI 2=English\n"
    " 1\n";

// Drives out_nsed_solver without the rest of the case file. Both helpers open the unit the block
// writes to and reset the shared text state first, so one test can write several blocks. The two
// static helpers then pick records out of the text by their label lines.
struct SedimentBlockTest : CaseFileTest {
  // out_nsed_solver alone on the module data, into block.dat.
  std::string write_block() {
    EXPECT_TRUE(zan::unit_open(pre::unit_aux, dir / "block.dat", zan::FileStatus::unknown));
    // case_text is a global that outlives a single call, so each block starts from a fresh one.
    pre::case_text = pre::CaseText{};
    pre::out_nsed_solver();
    EXPECT_FALSE(zan::unit_is_open(pre::unit_aux));  // the block closes the case file
    // The check on the open unit stands before this reset so that it sees the state the block
    // itself left.
    zan::units_reset();
    return pretest::read_file(dir / "block.dat");
  }
  // The stop the block ends with, and the block as far as it was written.
  std::string stop_of_block(std::string& written) {
    // The message is the return value, so the partial text goes out through `written`. Nothing is
    // checked here about the unit being closed, because a stopped block does not reach its normal
    // end.
    EXPECT_TRUE(zan::unit_open(pre::unit_aux, dir / "block.dat", zan::FileStatus::unknown));
    pre::case_text = pre::CaseText{};
    // stop_message gives an empty string when the function finishes without a stop, so a case that
    // is wrongly accepted shows up as a message mismatch.
    const std::string message = stop_message(pre::out_nsed_solver);
    written = pretest::read_file(dir / "block.dat");
    return message;
  }
  // The data lines after `label` up to the next label line.
  static std::vector<std::string> data_after(const std::string& block, const std::string& label, int nth = 1) {
    // The label must equal the whole line, trailing blanks included. An empty line counts as data,
    // and a label that does not occur gives an empty result.
    const std::vector<std::string> lines = lines_of(block);
    std::vector<std::string> data;
    int seen = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The counter moves only on a matching line, because || skips ++seen when the text differs.
      // With nth = 2 the first match makes seen 1 and is passed over, and the second makes it 2
      // and is collected.
      if (lines[i] != label || ++seen != nth) continue;
      for (std::size_t j = i + 1; j < lines.size() && !lines[j].starts_with("//"); ++j) data.push_back(lines[j]);
      break;
    }
    return data;
  }
  // Keeps the order of writing and any repeated labels, so tests can check positions. The three
  // lines of the opening banner also start with // and are included.
  static std::vector<std::string> block_labels(const std::string& block) {
    std::vector<std::string> found;
    for (const std::string& line : lines_of(block))
      if (line.starts_with("//")) found.push_back(line);
    return found;
  }
};

TEST_F(SedimentBlockTest, LeastBlockByteForByte) {
  minimal_sediment_case();
  EXPECT_EQ(write_block(), minimal_block);
}

TEST_F(SedimentBlockTest, GrainStressAndDiameters) {
  // The trace for -50: the single-precision 0.01 is about 0.00999999978, and 50 times that is
  // 0.499999989, written with its negative sign. A double-precision 0.01 would give
  // -5.00000000E-01 and fail here and in minimal_block.
  const struct {
    double P_GRAIN;
    std::string written;
  } cases[] = {
      {-50.0, "  -4.99999989E-01"},  // a percentage, held negated: the single-precision 0.01 of it
      {3.0, "   3.00000000E+00"},    // a d90 multiplier, as entered
  };
  for (const auto& c : cases) {
    // gtest calls SetUp once per test, so the loop calls it again to start each case from fresh
    // module data.
    SetUp();
    minimal_sediment_case();
    pre::rough.P_GRAIN = c.P_GRAIN;
    const std::string line = data_after(write_block(), "// SPEC_GRAV, bank_dt_multiple, Rp_Grain").at(0);
    // Each real takes 17 columns, so the third value of the record starts at column 34, counted
    // from zero.
    EXPECT_EQ(line.substr(34), c.written);
  }
  // Looks at the data left by the last pass of the loop, after the block has written the same
  // diameter in metres. A conversion done in place would leave 0.0005 here.
  EXPECT_EQ(pre::sed.DIAM_low[1], 0.5);  // the held diameters stay in millimetres
}

TEST_F(SedimentBlockTest, OptionalRecords) {
  every_sediment_record();
  two_addition_zones();
  const std::string block = write_block();
  // ten monitor points: nine cells on a line, then one
  EXPECT_EQ(data_after(block, "// Cs_tot P_bed() OUTPUT at Points: Icell(..)"),
            (std::vector<std::string>{"         2         1         1         1         1         1         1         1         1",
                                      "         2"}));
  EXPECT_EQ(data_after(block, "// Layer Composition"),
            (std::vector<std::string>{"   3.00000000E-01   7.00000000E-01"}));
  const std::vector<std::string> layers =
      data_after(block, "// Layer 2_to_nlay properties #1/2: Thickness(meter) Cohesive_TypeID Filename");
  // ASSERT rather than EXPECT, since the next two lines index into the result.
  ASSERT_EQ(layers.size(), 2u);
  // File names are written at a fixed width, and the width belongs to the record: 300 for layer,
  // erosion and addition files, 80 for the thickness and rock files below. A layer without a file
  // still takes its 300 blanks.
  EXPECT_EQ(layers[0], "   5.00000000E-01     1  " + pre::full_length("data/bed 1.dat", 300));
  EXPECT_EQ(layers[1], "   1.00000000E+00     2  " + std::string(300, ' '));
  EXPECT_EQ(data_after(block, "// nsed_thickness_number; and then fname zone_id layer_id option for each one:)"),
            (std::vector<std::string>{"   " + pre::full_length("thick/layer 2.2dm", 80) + "   3   2   1   1.00000000E+02"}));
  EXPECT_EQ(data_after(block, "// Special Surface Layer Gradation Zeroing using an RST File:"),
            (std::vector<std::string>{"   " + pre::full_length("old run/case_RST1.dat", 300)}));
  EXPECT_EQ(data_after(block, "// Number of Erodilbe Rocks"),
            (std::vector<std::string>{"   1", "   1.00000000E-01   2.00000000E-05   1.50000000E+00   1.00000000E+00  " +
                                                 pre::full_length("rock/kh 1.2dm", 80)}));
  // The four pairs are not interleaved: the values 5 to 8 come first and 0.5 to 0.8 follow on the
  // same line.
  EXPECT_EQ(data_after(block, "// Cohesive Sediment Fall Velocity Data for Type = 2; Func_ID_FV + 4 pairs of FV_conc FV_Vel"),
            (std::vector<std::string>{"  -1", "   5.00000000E+00   6.00000000E+00   7.00000000E+00   8.00000000E+00"
                                              "   5.00000000E-01   6.00000000E-01   7.00000000E-01   8.00000000E-01"}));
  EXPECT_EQ(data_after(block, "// Dry bulk density in kg/m3 for the cohesive type = 1"),
            (std::vector<std::string>{"   5.00000000E+02"}));
  EXPECT_EQ(data_after(block, "// File Names of sediment rates in each Sediment Addition mesh zones"),
            (std::vector<std::string>{pre::full_length("add/zone 1.dat", 300), pre::full_length("zone2.dat", 300)}));
  // The counts here must agree with the cell lists of the next record: zone 1 has two cells,
  // listed as 2 and 1, and zone 2 has none.
  EXPECT_EQ(data_after(block, "// Sediment Dropping Modeling: Number of mesh cells & filename of data in each zone"),
            (std::vector<std::string>{"     2  " + pre::full_length("add/zone 1.dat", 300),
                                      "     0  " + pre::full_length("zone2.dat", 300)}));
  // a zone of no cells still takes its line
  EXPECT_EQ(data_after(block, "// Sediment Dropping Modeling: list of cell IDs"),
            (std::vector<std::string>{"         2         1", ""}));
  EXPECT_EQ(data_after(block, "// CELL_SOIL() array: bed soil type ID in all cells"),
            (std::vector<std::string>{"       3       1"}));
  // Without user banks nothing follows the cell lists; the bank test below has a further record
  // after them.
  EXPECT_EQ(block_labels(block).back(), "// Sediment Dropping Modeling: list of cell IDs");
}

// The banks of the set-up reach the block: the bank step and counts, the rate files of the
// user banks, the bank records before the addition zones and the user banks' record last.
TEST_F(SedimentBlockTest, BankRecordsInTheirPlaces) {
  minimal_sediment_case();
  // The addition zones are needed for the order checks below, which place the bank records
  // relative to them.
  two_addition_zones();
  pd.MOD_BANK_ERO = 1;
  pre::BankData& b = pre::bank;
  b.bank_dt_multiple = 2.0;
  b.n_bank_type1 = 2;
  // Entry 0 of these lists is a filler, as they are counted from 1. Segment 1 has two nodes, and
  // their toe nodes 7 and 8 form the line expected further down.
  b.bank_type1_info = {{}, {100.5, 20.25, "my rates.dat"}, {-3.0, 0.0, "NO_DATA"}};
  b.n_bank_segment = 1;
  b.seg_node_count = {0, 2};
  b.bank_node_pre = {{}, {.toe_node = 7}, {.toe_node = 8}};
  const std::string block = write_block();
  // The second 17-column field of the record, the bank step multiple.
  EXPECT_EQ(data_after(block, "// SPEC_GRAV, bank_dt_multiple, Rp_Grain").at(0).substr(17, 17), "   2.00000000E+00");
  EXPECT_EQ(data_after(block, "// n_bank_segment,n_toe_node,n_bank_deposition,n_bank_type1,n_moving_mesh, "
                              "n_sediment_addition,size_sediment_addition"),
            (std::vector<std::string>{"         1         0         0         2         0         2         2"}));
  EXPECT_EQ(data_after(block, "// File Names of sediment rates from each bank"),
            (std::vector<std::string>{pre::full_length("my rates.dat", 300), pre::full_length("NO_DATA", 300)}));
  EXPECT_EQ(data_after(block, "// List of bank toe nodal IDs in the 2D mesh"),
            (std::vector<std::string>{"       7       8"}));
  const std::vector<std::string> labels = block_labels(block);
  // Gives the position of a label in order of writing. A label that is absent gives labels.size(),
  // which is not less than any other position, so it fails on the left of EXPECT_LT.
  const auto at = [&](const std::string& label) { return std::find(labels.begin(), labels.end(), label) - labels.begin(); };
  EXPECT_LT(at("// File Names of sediment rates in each Sediment Addition mesh zones"),
            at("// File Names of sediment rates from each bank"));
  EXPECT_LT(at("// File Names of sediment rates from each bank"), at("// qs_nbd qs_nbdf prt_npoint "));
  EXPECT_LT(at("// Unit used for all output data 1=SI 2=English"), at("// BANK EROSION MODULE INPUT PARAMETERS"));
  EXPECT_LT(at("// BANK EROSION MODULE INPUT PARAMETERS"),
            at("// Sediment Dropping Modeling: Number of mesh cells & filename of data in each zone"));
  EXPECT_EQ(labels.back(), "// Bank Erosion Type 1 Info: toe_x toe_y file_name at each bank");
  // One line for each of the two user banks.
  EXPECT_EQ(data_after(block, labels.back()).size(), 2u);
}

// The three-dimensional kind 4 with a bed: the zones' cells twice, the densities in place
// of the specific gravity.
TEST_F(SedimentBlockTest, ThreeDimensionalKindWithTwoZones) {
  minimal_sediment_case();
  pre::pd.MOD_EROSION = 4;
  pre::sed.mod_bed_dynamics = 1;
  pre::soil.soil_ntype = 2;
  // The list already holds its filler and zone 1, so this becomes zone 2 and matches soil_ntype.
  pre::soil.bed_zone_list.push_back(bed_zone(1));
  // Entry 0 is unused: cell 1 lies in zone 2 and cell 2 in zone 1. The unequal order shows that
  // the zones are written by cell, under both labels.
  pre::msh.CELL_SOIL = {0, 2, 1};
  const std::string block = write_block();
  EXPECT_EQ(data_after(block, "// Density_Water Density_Sed bank_dt_multiple Angle_of_Repose3D"),
            (std::vector<std::string>{"   1.00000000E+03   2.65000000E+03   0.00000000E+00   3.00000000E+01"}));
  EXPECT_EQ(data_after(block, "// CELL_SOIL() array: bed sediment cell type"), (std::vector<std::string>{"       2       1"}));
  EXPECT_EQ(data_after(block, "// CELL_SOIL() array: bed soil type ID in all cells"),
            (std::vector<std::string>{"       2       1"}));
  // without bed dynamics no bed records
  SetUp();
  minimal_sediment_case();
  pre::pd.MOD_EROSION = 3;
  const std::vector<std::string> labels = block_labels(write_block());
  // The unit record follows the water temperature directly, so neither the capacity parameters nor
  // the gradation zones of the least block come between them.
  EXPECT_EQ(labels.at(labels.size() - 2), "// Water temperature (C) for viscosity and fall velocity calculation");
  EXPECT_EQ(labels.back(), "// Unit used for all output data 1=SI 2=English");
}

// The 2-D channel zone counts as a zone: with one soil zone the cells' zones are written.
TEST_F(SedimentBlockTest, ChannelZoneAfterTheSoilZones) {
  minimal_sediment_case();
  // The soil zone count stays at one, and the channel's bed is the entry after it. That makes
  // bed_ntype 1 + 1 = 2, which is what brings the CELL_SOIL record; the least block with its
  // single zone has none.
  pre::pd.MOD_CHAN = 3;
  pre::soil.bed_zone_list.push_back(bed_zone(2, {{}, {}, {0.0, 1.0}}));
  // Layers are counted from 1, so the last entry is layer 2, and the three lists need entries 0 to
  // 2. This second layer also raises nlay_max from 1 to 2 in the first record.
  pre::soil.bed_zone_list[2].Thickness = {0.0, 0.0, 2.0};
  pre::soil.bed_zone_list[2].Cohesive_TypeID = {0, 0, 0};
  pre::soil.bed_zone_list[2].Filename = {"", "", ""};
  pre::msh.CELL_SOIL = {0, 1, 2};
  const std::string block = write_block();
  EXPECT_EQ(data_after(block, "// Number of Bed Gradation Zones for spatial distribution: bed_ntype"),
            (std::vector<std::string>{"   2"}));
  EXPECT_EQ(data_after(block, "// mod_transport_mode(-1;>=0),mod_fall_velocity(0;1) mod_cohesive mod_consolidation "
                              "mod_bedrock sed_nfract nlay_max"),
            (std::vector<std::string>{"   0   0   0   0   0   1   2"}));
  EXPECT_EQ(data_after(block, "// CELL_SOIL() array: bed soil type ID in all cells"),
            (std::vector<std::string>{"       1       2"}));
}

TEST_F(SedimentBlockTest, Refusals) {
  // Each case spoils the minimal data in one way. The last line written pins the place of the
  // stop: the first two come after the active layer record, the other two after the header values
  // of the inlet. Messages are compared letter for letter, so they must be spelled as the program
  // spells them.
  const struct {
    std::function<void()> make;
    std::string message, last_line;  // the stop and the last line written before it
  } cases[] = {
      {[] {
         pre::pd.MOD_EROSION = 4;
         pre::sed.mod_bed_dynamics = 1;
         pre::sed.mod_consolidation = 1;
       },
       "Stopped in out_nsed_solve consolidation", "     1   1.00000000E-01"},
      {[] {
         pre::pd.MOD_EROSION = 4;
         pre::sed.mod_bed_dynamics = 1;
         pre::sed.mod_cohesive = 1;
         pre::sed.cohesive_type.resize(2);
       },
       "Stopped in out_nsed_solve conhesive", "     1   1.00000000E-01"},
      {[] {
         // Kind 4 is refused after its own line is written. No inlet face is set here either, so
         // the kind has to be checked before the face count for this message to appear.
         pre::bnd.qs_nbd = 1;
         pre::bnd.qs_bd.push_back({4, "", 1, {0.0, 0.0}});
       },
       "Stopped in out_nsed_solver ID", "   4   1"},
      {[] {
         // A valid kind, but qs_nbdf is still zero: an inlet with no face at all.
         pre::bnd.qs_nbd = 1;
         pre::bnd.qs_bd.push_back({1, "", 1, {0.0, 0.0}});
       },
       "Stopped in out_nsed_solve QS_nbd QS_nbdf mismatch", "   1   1"},
  };
  for (const auto& c : cases) {
    SetUp();
    minimal_sediment_case();
    c.make();
    std::string written;
    EXPECT_EQ(stop_of_block(written), c.message);
    const std::vector<std::string> lines = lines_of(written);
    // Guards the call to back() on the next line.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.last_line) << c.message;
  }
}

// An inlet of every kind, and the faces of the inlets.
TEST_F(SedimentBlockTest, Inlets) {
  minimal_sediment_case();
  pre::pd.sed_nfract = 1;
  pre::bnd.qs_nbd = 3;
  // Rates are counted from 1 like the size classes, so with one class only 1.5e-3 is written. Kind
  // 1 needs no data line, and kind -2 writes its file name in place of rates.
  pre::bnd.qs_bd.push_back({0, "", 2, {0.0, 1.5e-3}});
  pre::bnd.qs_bd.push_back({1, "", 1, {0.0, 0.0}});
  pre::bnd.qs_bd.push_back({-2, "loads/in 3.dat", 1, {0.0, 0.0}});
  pre::bnd.qs_nbdf = 2;
  // After the filler come two faces, {1, 1} and {7, 3}. The record goes member by member, not face
  // by face: the first members 1 and 7 on one line, then the second members 1 and 3. Two faces for
  // three inlets are accepted, unlike none in the last refusal.
  pre::bnd.qs_bdf = {pre::QsBdf{}, {1, 1}, {7, 3}};
  const std::string block = write_block();
  // I2 right-aligns the number in two columns, so boundary 1 has two blanks after the equals sign,
  // and data_after needs that exact text.
  const auto header = [](int n) {
    return "// Boundary= " + zan::ffmt("(I2)", n) +
           "  BC_TYPE(0=constant 1=capacity 2=time_series 3=rating_curve), UNIT(1=SI 2=EN)";
  };
  EXPECT_EQ(data_after(block, header(1)), (std::vector<std::string>{"   0   2", "   1.500000E-03"}));
  EXPECT_EQ(data_after(block, header(2)), (std::vector<std::string>{"   1   1"}));
  EXPECT_EQ(data_after(block, header(3)),
            (std::vector<std::string>{"  -2   1", pre::full_length("loads/in 3.dat", 300)}));
  EXPECT_EQ(data_after(block, "// Info at each BD Face with Qs specified: ID_BDF ID_qs_nbd"),
            (std::vector<std::string>{"       1       7", "       1       3"}));
}

}  // namespace
}  // namespace casefiletest
