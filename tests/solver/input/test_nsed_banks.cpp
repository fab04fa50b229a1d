// The bank records of the sediment block by bank mode: the segments and their zones with
// the angles of repose, the linear-retreat records, the vertex flags, the banks of mode 1
// with their toe points, and the counts that do not fit the bank mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/solver/input/sediment_block_text.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::bank;
using soltest::SolverTest;

// Expected angles are formed as degrees times this factor and compared with EXPECT_EQ, so the
// reader has to reach its radians by the same product; a differently rounded factor would fail in
// the last bit.
constexpr double degree = 0.017453292519943295;

// The bank mode is handed to the block reader beside the text, so one set of records can be read
// under several modes. A false result means that a stop ended the read; stop_message and stop_code
// then hold what it said.
struct BankRecordsTest : SolverTest {
  bool read(const soltest::BlockParts& parts, int bank_mode) {
    return runs([&] { soltest::read_block(dir, soltest::sediment_block(parts), bank_mode); });
  }
};

// Two segments of 4 and 3 nodes (N = 7, M = 5) with a deposition zone in cell 2.
const std::string segment_counts = "   2 0 1 0 0 0 0\n";
// The two lengths, 4 and 3, add up to the N = 7 entries that each node list below must carry.
// Zones lie between neighbouring nodes of a segment, which gives M = (4 - 1) + (3 - 1) = 5 values
// in each zone record.
const std::string segments =
    "// BANK EROSION MODULE INPUT PARAMETERS\n"
    "// Number of Bank Nodes in each Bank Segment (1 to n_bank_segment)\n     4     3\n";
// Both lists run through the segments one after the other: entries 1 to 4 belong to the first and
// 5 to 7 to the second. Entry 5 therefore pairs toe node 4 with top node 1. The IDs may not exceed
// the 4 vertices of the mesh.
const std::string toe_top =
    "// List of all begining or toe nodal IDs in the 2D mesh\n       1       2       3       4       4       3       2\n"
    "// List of all ending or top nodal IDs in the 2D mesh\n       4       3       2       1       1       2       3\n";
// One entry per cell: 0 puts cell 1 in no zone, 1 puts cell 2 in the single zone that the third
// count of segment_counts announces.
const std::string deposition = "// Bank Deposition Zone ID Array: Cell_Bank_Depositon(ncellt)\n       0       1\n";

TEST_F(BankRecordsTest, SegmentsAndAnglesOfRepose) {
  // Mode 5 takes one angle record, the lateral positions and the erodibility pairs, each over the
  // five zones; the deposition record closes the bank part, so it is appended last.
  const std::string mode5 =
      segments + toe_top +
      "// Angle_of_Repose_Wet in Degree along all banks\n   30.0   0.0   -3.0   95.0   2.0\n"
      "// Toe & Top Lateral Position across each bank; 2 is the neighbor of the begining node\n"
      "   2   2   3   2   2\n   3   4   4   3   5\n"
      "// Erodibility(m/s) and Tau_cri(Pa) along all banks\n"
      "   1.0E-06   1.5   2.0E-06   2.5   3.0E-06   3.5   4.0E-06   4.5   5.0E-06   5.5\n" +
      deposition;
  // ASSERT, since the checks below index into vectors that stay short or empty when the read
  // stops.
  ASSERT_TRUE(read(soltest::bank_parts(segment_counts, mode5), 5)) << stop_message;
  EXPECT_EQ(bank.bank_seg_nodes, (std::vector<int>{4, 3}));
  EXPECT_EQ(bank.bank5_toe_id, (std::vector<int>{1, 2, 3, 4, 4, 3, 2}));
  EXPECT_EQ(bank.bank5_top_id, (std::vector<int>{4, 3, 2, 1, 1, 2, 3}));
  ASSERT_EQ(bank.bank5_zone.size(), 5u);
  // above 0 within 5 to 89.9 degrees; 0 or less kept
  const std::vector<double> wet = {30.0 * degree, 0.0, -3.0, 89.9 * degree, 5.0 * degree};
  for (std::size_t i = 0; i < 5; ++i) {
    const sol::Bank5Zone& z = bank.bank5_zone[i];
    // Traced by zone: 30 is converted, 0 and -3 stay as read without conversion to radians, 95 is
    // cut to 89.9 and 2 is raised to 5 before the conversion.
    EXPECT_EQ(z.angle_wet, wet[i]) << i;
    // Products such as 3 * 1e-6 may differ in the last bit from the number read from text, hence
    // the tolerant comparison; the tau_cri values 1.5 to 5.5 are exact in binary and can be
    // compared with EXPECT_EQ.
    EXPECT_DOUBLE_EQ(z.erodibility, (i + 1) * 1e-6) << i;
    EXPECT_EQ(z.tau_cri, i + 1.5) << i;
  }
  EXPECT_EQ(bank.bank5_zone[2].toe_position, 3);
  EXPECT_EQ(bank.bank5_zone[4].top_position, 5);
  EXPECT_EQ(bank.Cell_Bank_Depositon, (std::vector<int>{0, 1}));
  EXPECT_TRUE(bank.VERT_BANK.empty());

  // Each further mode starts from a new SetUp(), because the checks on empty vectors hold only if
  // nothing of the previous read is left.
  SetUp();
  // Mode 6 reads a dry and a wet angle per zone, the dry ones first, and has neither the position
  // record nor the erodibility record of mode 5.
  const std::string mode6 = segments + toe_top +
                            "// Angle_of_Repose_Dry in Degree along all banks\n   2.0   -1.0   40.0   5.0   95.0\n"
                            "// Angle_of_Repose_Wet in Degree along all banks\n   95.0   0.0   30.0   89.9   2.0\n" +
                            deposition;
  ASSERT_TRUE(read(soltest::bank_parts(segment_counts, mode6), 6)) << stop_message;
  ASSERT_EQ(bank.bank5_zone.size(), 5u);
  // both angles within 5 to 89.9 degrees, whatever their sign
  const std::vector<double> dry = {5.0, 5.0, 40.0, 5.0, 89.9}, wet6 = {89.9, 5.0, 30.0, 89.9, 5.0};
  for (std::size_t i = 0; i < 5; ++i) {
    // Here the limits apply to values of 0 or less too: the dry angle -1 becomes 5 degrees,
    // whereas mode 5 keeps its -3. Swapping the two records would show at once, as 2 and 95 stand
    // at opposite ends.
    EXPECT_EQ(bank.bank5_zone[i].angle_dry, dry[i] * degree) << i;
    EXPECT_EQ(bank.bank5_zone[i].angle_wet, wet6[i] * degree) << i;
  }

  SetUp();
  // The deposition count is 0 in this header, so the text carries no deposition record and the
  // vector for it must stay empty.
  ASSERT_TRUE(read(soltest::bank_parts("   2 0 0 0 0 0 0\n", segments + toe_top), 4)) << stop_message;
  // The same two lists that modes 5 and 6 store in bank5_toe_id and bank5_top_id go into bank_node
  // under mode 4; its last entry is the seventh pair, toe 2 and top 3.
  ASSERT_EQ(bank.bank_node.size(), 7u);
  EXPECT_EQ(bank.bank_node[6].toe_node, 2);
  EXPECT_EQ(bank.bank_node[6].top_node, 3);
  EXPECT_EQ(bank.VERT_BANK, (std::vector<int>{0, 0, 0, 0}));  // modes 2 to 4: every vertex may move
  EXPECT_TRUE(bank.Cell_Bank_Depositon.empty());
}

// The records hold one list per property, while the reader stores one structure per bank. Checking
// bank 2 with values that differ from those of bank 1 shows that the lists are spread over the
// banks and not mixed up.
TEST_F(BankRecordsTest, LinearRetreatOnAMovingMesh) {
  const std::string records =
      "// Bank Erosion Modeling#1: Non-Cohesive Bank with Angle_of_Repose Method\n"
      "// List for: toe_node_IDs top_node_IDs Toe_im1 Toe_ip1\n"
      "       1       2\n       4       3\n       0       1\n       2       0\n"
      "// bank erosion properties: lateral_method\n 1 2\n"
      "// bank erosion properties: L_to_V_ratio\n   5.0E-01   6.0E-01\n"
      "// bank erosion properties: Erodibility Exponent Tau_cri_L\n"
      "   1.0E-06   2.0E-06\n   1.0E+00   1.5E+00\n   3.0E+00   4.0E+00\n"
      "// bank erosion properties: tau_cri_V\n   5.0E+00   6.0E+00\n"
      "// remesh time interval in second\n   3.6E+03\n"
      "// VERT_BANK(nvertt): 0=moved; -1=not-moved\n  0 -1 -1  0\n";
  // The header announces two toe nodes and no segments, and its fifth count, 1, goes with a moving
  // mesh; the remesh interval and the vertex flags stand at the end of the records.
  ASSERT_TRUE(read(soltest::bank_parts("   0 2 0 0 1 0 0\n", records), 2)) << stop_message;
  ASSERT_EQ(bank.bank_segment.size(), 2u);
  const sol::BankSegment& b = bank.bank_segment[1];
  EXPECT_EQ(b.toe_node_IDs, 2);
  EXPECT_EQ(b.top_node_IDs, 3);
  EXPECT_EQ(b.Toe_im1, 1);
  EXPECT_EQ(b.Toe_ip1, 0);
  EXPECT_EQ(b.lateral_method, 2);
  EXPECT_EQ(b.L_to_V_ratio, 0.6);
  EXPECT_EQ(b.Erodibility, 2e-6);
  EXPECT_EQ(b.Exponent, 1.5);
  EXPECT_EQ(b.Tau_cri_L, 4.0);
  EXPECT_EQ(b.tau_cri_V, 6.0);
  EXPECT_EQ(bank.remesh_interval, 3600.0);
  // The flags are taken from the record here, in contrast to the mode 4 case above, where they are
  // filled with 0.
  EXPECT_EQ(bank.VERT_BANK, (std::vector<int>{0, -1, -1, 0}));
}

// Banks of mode 1: toe nodes of two segments, and per bank a rate file or NO_DATA.
const std::string mode1_records = segments + "// List of bank toe nodal IDs in the 2D mesh\n 1 2 3 4 3 2 1\n";
// The second entry is in lower case with trailing blanks, so the keyword has to be recognised
// whatever its case and padding.
const std::string mode1_files = "// File Names of sediment rates from each bank\nNO_DATA\nno_data   \n";
const std::string toe_label = "// Bank Erosion Type 1 Info: toe_x toe_y file_name at each bank\n";
// The name is written without padding, then two blanks and two fields of 20 columns. The
// coordinates are thus found from the end of the line: "NO_DATA" gives 7 + 2 + 40 = 49 columns,
// and a name may contain blanks.
std::string toe_line(const std::string& name, double x, double y) {
  return zan::ffmt("(A,2X,1P,2E20.12)", name, x, y) + "\n";
}
const std::string mode1_points = toe_label + toe_line("NO_DATA", 15.0, -2.25) + toe_line("no_data", 3.0, 4.0);

TEST_F(BankRecordsTest, BanksOfUserSedimentKeepTheirToePoints) {
  ASSERT_TRUE(read(soltest::bank_parts("   2 0 0 2 0 0 0\n", mode1_records, mode1_files, mode1_points),
                   1))
      << stop_message;
  ASSERT_EQ(bank.bank_node.size(), 7u);
  // The fifth toe node is the first of segment 2: in 1 2 3 4 3 2 1 that is node 3.
  EXPECT_EQ(bank.bank_node[4].toe_node, 3);
  EXPECT_EQ(bank.bank1_toe_x, (std::vector<double>{15.0, 3.0}));
  EXPECT_EQ(bank.bank1_toe_y, (std::vector<double>{-2.25, 4.0}));
  // A 0 marks a bank and class without a rate function; functions are numbered from 1.
  EXPECT_EQ(bank.bank_rate, std::vector<double>(2 * 3, 0.0));  // two banks by three classes
}

// A bank that names a rate file: its three classes become functions 1 to 3 of the sediment
// time-value tables, sized by the count and filled from the toe-point record.
TEST_F(BankRecordsTest, BankRateFileCountedThenStored) {
  // Times are in hours, followed by one rate per size class in kg/h per metre; the first line is a
  // comment that the reader must pass over.
  soltest::write_file(dir / "bank two.dat", "// kg/h/m\n0 2650 0 5300\n2 0 26.5 0\n");
  const std::string points = toe_label + toe_line("NO_DATA", 15.0, -2.25) + toe_line("bank two.dat", 3.0, 4.0);
  ASSERT_TRUE(read(soltest::bank_parts("   2 0 0 2 0 0 0\n", mode1_records,
                                       "// File Names of sediment rates from each bank\nNO_DATA\nbank two.dat\n",
                                       points),
                   1))
      << stop_message;
  // The index is bank + 2 * class, counted from 0. Bank 1 has no file and keeps 0 at positions 0,
  // 2 and 4, while bank 2 holds functions 1, 2 and 3 at positions 1, 3 and 5.
  EXPECT_EQ(bank.bank_rate, (std::vector<double>{0, 1, 0, 2, 0, 3}));  // bank fastest
  // Triplets of first point, number of points and fit: three functions of two points begin at
  // points 1, 3 and 5.
  EXPECT_EQ(sol::sed.LTVF, (std::vector<int>{1, 2, 1, 3, 2, 1, 5, 2, 1}));
  EXPECT_EQ(sol::sed.TVFT, (std::vector<double>{0, 7200, 0, 7200, 0, 7200}));
  // Mass becomes volume through the grain density 2650 kg/m3, and hours become seconds: the rate
  // 2650 kg/h per metre is 2650 / (2650 * 3600) = 1/3600 m3/s per metre.
  const double unit = 2650.0 * 3600.0;  // kg/h per metre to m3/s per metre
  // The file has a row per time but the table a run per class, so the columns 2650 0, 0 26.5 and
  // 5300 0 follow one another.
  const std::vector<double> rates{2650 / unit, 0, 0, 26.5 / unit, 5300 / unit, 0};
  ASSERT_EQ(sol::sed.TVFY.size(), rates.size());
  for (std::size_t p = 0; p < rates.size(); ++p) EXPECT_DOUBLE_EQ(sol::sed.TVFY[p], rates[p]) << p;
  EXPECT_EQ(bank.bank1_toe_x, (std::vector<double>{15.0, 3.0}));
}

TEST_F(BankRecordsTest, Refusals) {
  const std::string retreat_start =
      "// Bank Erosion Modeling#1: Non-Cohesive Bank with Angle_of_Repose Method\n";
  // Every case pairs a block with the bank mode that makes it wrong, or with a damaged record. The
  // first four have sound text and fail only because the counts do not fit the mode.
  const struct {
    soltest::BlockParts parts;
    int mode;
    std::string message;
    // A code of 0 means that the stop code is not compared; the case of the short toe-point line
    // uses it.
    long code;
  } cases[] = {
      {soltest::bank_parts("   0 2 0 0 0 0 0\n", retreat_start), 3, "Stopped in nsed_input MOD_BANK2", 3},
      {soltest::bank_parts("   2 0 0 0 0 0 0\n", segments), 2, "Stopped in nsed_input MOD_BANK#3", 2},
      {soltest::bank_parts("   0 0 0 0 1 0 0\n", ""), 4, "Stopped in nsed_input Wrong N_MOVING_MESH", 4},
      {soltest::bank_parts("   2 0 0 2 0 0 0\n", segments + toe_top, mode1_files, mode1_points),
       3, "Stopped in nsed_input N_BANK_TYPE1", 3},
      // the two passes over the banks' files must agree
      {soltest::bank_parts("   2 0 0 2 0 0 0\n", mode1_records, mode1_files,
                           toe_label + toe_line("NO_DATA", 15.0, -2.25) + toe_line("bank two.dat", 3.0, 4.0)),
       1,
       "Stopped in nsed_input: bank 2 has the rate file \"bank two.dat\" in the toe-point record but \"no_data\" in "
       "the file-name record",
       2},
      {soltest::bank_parts("   2 0 0 2 0 0 0\n", mode1_records, mode1_files,
                           toe_label + toe_line("NO_DATA", 15.0, -2.25) + "no_data  3.0\n"),
       1, "does not end in the toe x and toe y of bank 2 (two fields of 20 columns)", 0},
      {soltest::bank_parts("   2 0 0 0 0 0 0\n",
                           soltest::edited(segments + toe_top, "       4       4       3", "       4       5       3")),
       3, "Stopped in nsed_input: entry 5 of the bank toe nodes is node 5; the mesh has 4 vertices", 5},
      {soltest::bank_parts(segment_counts, segments + toe_top +
                        "// Angle_of_Repose_Dry in Degree along all banks\n 1 1 1 1 1\n"
                        "// Angle_of_Repose_Wet in Degree along all banks\n 1 1 1 1 1\n" +
                        soltest::edited(deposition, "       1\n", "       2\n")),
       6, "Stopped in nsed_input: bank deposition zone 2 of cell 2 is not one of the 1 zones", 2},
  };
  for (const auto& c : cases) {
    SetUp();
    EXPECT_FALSE(read(c.parts, c.mode)) << c.message;
    // Only a part of the message is searched for, since some of the cases give just the end or the
    // beginning of the full text.
    EXPECT_NE(stop_message.find(c.message), std::string::npos) << stop_message;
    if (c.code != 0) {
      EXPECT_EQ(stop_code, c.code) << c.message;
    }
  }
}

}  // namespace
