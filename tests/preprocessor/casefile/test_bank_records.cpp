// The bank records of the sediment block: the groups each bank option writes, the record
// layouts (line breaks of the lists, the interval lists of options 5 and 6, the record of a
// user-supplied bank with its name first), and the stops of counts that do not fit the
// bank option.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/modules/bank_data.hpp"
#include "tests/preprocessor/pre_fixture.hpp"

namespace {

using pre::bank;
using pre::BankNodePre;
using pre::msh;
using pre::pd;

// n values -1 in I3 fields.
std::string minus_ones(int n) {
  // Three characters a value, so minus_ones(30) is one full 90-column line of the VERT_BANK
  // record.
  std::string s;
  for (int k = 0; k < n; ++k) s += " -1";
  return s;
}

// Tests fill the globals pre::bank, pd and msh, run one writer through write(), and compare the
// text it left in pre::case_text. The lists of pre::bank count from 1, so element 0 is a
// placeholder throughout.
struct BankRecordsTest : pretest::PreTest {
  // What the writer composes, without a file.
  static std::string write(void (*writer)()) {
    // A fresh buffer drops what an earlier writer left in the global, so the returned text belongs
    // to this call alone.
    pre::case_text = pre::CaseText{};
    writer();
    return pre::case_text.buf;
  }
  // getline drops the line breaks, and the one that ends the text adds no empty element, so the
  // size is the number of written lines.
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // Segments of the given node counts; node j of the whole list has toe j and top 100 + j.
  static void segments(int option, const std::vector<int>& counts) {
    pd.MOD_BANK_ERO = option;
    bank.n_bank_segment = static_cast<int>(counts.size());
    // Counts {4, 3} are stored as {0, 4, 3}.
    bank.seg_node_count = {0};
    bank.seg_node_count.insert(bank.seg_node_count.end(), counts.begin(), counts.end());
    int n = 0;
    for (const int c : counts) n += c;
    // assign, unlike resize, also puts records left by an earlier call back to their defaults.
    bank.bank_node_pre.assign(static_cast<std::size_t>(n) + 1, BankNodePre{});
    for (int k = 1; k <= n; ++k) bank.bank_node_pre[k] = {.toe_node = k, .top_node = 100 + k};
  }
};

TEST_F(BankRecordsTest, FailureModelsWriteTheNodeLists) {
  // Both options must give the same text, so the option number is printed on a failure to tell
  // which one differed.
  for (const int option : {3, 4}) {
    SetUp();
    segments(option, {3});
    EXPECT_EQ(write(pre::wrt_bank_records),
              "// BANK EROSION MODULE INPUT PARAMETERS\n"
              "// Number of Bank Nodes in each Bank Segment (1 to n_bank_segment)\n"
              "     3\n"
              "// List of all begining or toe nodal IDs in the 2D mesh\n"
              "       1       2       3\n"
              "// List of all ending or top nodal IDs in the 2D mesh\n"
              "     101     102     103\n")
        << option;
    TearDown();
  }
  // with deposition zones and a moving mesh
  segments(3, {2});
  // One more than a full line in both lists: 10 zone ids a line puts cell 11 on a second line, and
  // 30 flags a line does the same to vertex 31.
  msh.NCELLT = 11;
  msh.NVERTT = 31;
  bank.n_bank_deposition = 2;
  bank.Cell_Bank_Depositon = {0, 1, 1, 2, 0, 0, 0, 0, 0, 0, 2, 2};
  bank.n_moving_mesh = 1;
  bank.VERT_BANK.assign(32, -1);
  // Only the last vertex differs, so the wrapped line holds the lone 0 and a lost or shifted value
  // would show.
  bank.VERT_BANK[31] = 0;
  const std::vector<std::string> text = lines(write(pre::wrt_bank_records));
  // Two groups of three lines each: a label, a full line and a wrapped line.
  const std::vector<std::string> tail(text.end() - 6, text.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "// Bank Deposition Zone ID Array: Cell_Bank_Depositon(ncellt)",
                      "       1       1       2       0       0       0       0       0       0       2",
                      "       2",
                      "// VERT_BANK(nvertt): 0=moved; -1=not-moved",
                      minus_ones(30),
                      "  0",
                  }));
}

TEST_F(BankRecordsTest, UserBanksWriteTheirToeNodes) {
  // 21 nodes are one more than the 20 ids of a line.
  segments(1, {21});
  const std::vector<std::string> text = lines(write(pre::wrt_bank_records));
  // ASSERT rather than EXPECT, because the indexing below needs these lines to exist.
  ASSERT_EQ(text.size(), 6u);
  EXPECT_EQ(text[3], "// List of bank toe nodal IDs in the 2D mesh");
  EXPECT_EQ(text[4].size(), 160u);  // 20 ids a line
  // Ids take 8 columns, so the 20th starts at column 19 * 8 = 152.
  EXPECT_EQ(text[4].substr(152), "      20");
  EXPECT_EQ(text[5], "      21");
}

// One segment of 5 nodes: 5 ids, 4 angles; two segments of option 5: 3 + 2 intervals.
TEST_F(BankRecordsTest, IntervalListsOfTheCellBasedModels) {
  segments(6, {5});
  // A different dry angle on each interval, 31 to 34, shows that the order is kept.
  for (int k = 1; k <= 4; ++k) {
    bank.bank_node_pre[k].Angle_of_Repose_Dry = 30.0 + k;
    bank.bank_node_pre[k].Angle_of_Repose_Wet = 20.0;
  }
  bank.bank_node_pre[5].Angle_of_Repose_Dry = 99.0;  // no interval: not written
  std::vector<std::string> text = lines(write(pre::wrt_bank_records));
  ASSERT_EQ(text.size(), 11u);
  EXPECT_EQ(text[4], "       1       2       3       4       5");
  EXPECT_EQ(text[7], "// Angle_of_Repose_Dry in Degree along all banks");
  EXPECT_EQ(text[8], "  3.10000000E+01  3.20000000E+01  3.30000000E+01  3.40000000E+01");
  EXPECT_EQ(text[9], "// Angle_of_Repose_Wet in Degree along all banks");
  EXPECT_EQ(text[10], "  2.00000000E+01  2.00000000E+01  2.00000000E+01  2.00000000E+01");

  SetUp();
  segments(5, {4, 3});
  // Intervals are packed one after another and do not follow the node numbers: 4 and 3 nodes give
  // 3 + 2 = 5 intervals, so records 1 to 3 belong to the first segment and 4 and 5 to the second.
  for (int k = 1; k <= 5; ++k) {
    BankNodePre& r = bank.bank_node_pre[k];
    r.Angle_of_Repose_Wet = k <= 3 ? 30.0 : -1.0;
    r.toe_position = k <= 3 ? 2 : 3;
    r.top_position = 4;
    r.Erodibility = k <= 3 ? 1e-5 : 2e-5;
    r.Tau_cri_L = k <= 3 ? 2.0 : 4.0;
  }
  text = lines(write(pre::wrt_bank_records));
  ASSERT_EQ(text.size(), 14u);
  // The seven lines skipped here come before the interval lists. Erodibility and Tau_cri are
  // written as pairs, interval by interval, unlike the toe and top positions, which get a line
  // each.
  EXPECT_EQ(std::vector<std::string>(text.begin() + 7, text.end()),
            (std::vector<std::string>{
                "// Angle_of_Repose_Wet in Degree along all banks",
                "  3.00000000E+01  3.00000000E+01  3.00000000E+01 -1.00000000E+00 -1.00000000E+00",
                "// Toe & Top Lateral Position across each bank; 2 is the neighbor of the begining node",
                "   2   2   2   3   3",
                "   4   4   4   4   4",
                "// Erodibility(m/s) and Tau_cri(Pa) along all banks",
                "  1.00000000E-05  2.00000000E+00  1.00000000E-05  2.00000000E+00  1.00000000E-05  2.00000000E+00"
                "  2.00000000E-05  4.00000000E+00  2.00000000E-05  4.00000000E+00",
            }));
}

TEST_F(BankRecordsTest, LinearRetreatRecords) {
  pd.MOD_BANK_ERO = 2;
  bank.n_toe_node = 3;
  // The end nodes name themselves as the missing neighbour: node 1 has Toe_im1 = 1 and node 3 has
  // Toe_ip1 = 3. Fields not given here are expected as zeros, whichever lateral_method the node
  // has.
  bank.bank_node_pre = {{},
                        {.toe_node = 1, .top_node = 6, .lateral_method = 2, .Toe_im1 = 1, .Toe_ip1 = 2,
                         .Erodibility = 1e-4, .Tau_cri_L = 2.0, .Exponent = 1.5},
                        {.toe_node = 2, .top_node = 7, .lateral_method = 2, .Toe_im1 = 1, .Toe_ip1 = 3,
                         .Erodibility = 1e-4, .Tau_cri_L = 2.0, .Exponent = 1.5},
                        {.toe_node = 3, .top_node = 8, .lateral_method = 1, .Toe_im1 = 2, .Toe_ip1 = 3,
                         .L_to_V_ratio = 0.8}};
  bank.remesh_time_interval = 1800.0;
  // Each property is a line with one column per node. Exponent comes before Tau_cri_L in the text,
  // the reverse of their order in the record.
  EXPECT_EQ(write(pre::wrt_bank_records),
            "// Bank Erosion Modeling#1: Non-Cohesive Bank with Angle_of_Repose Method\n"
            "// List for: toe_node_IDs top_node_IDs Toe_im1 Toe_ip1\n"
            "       1       2       3\n"
            "       6       7       8\n"
            "       1       1       2\n"
            "       2       3       3\n"
            "// bank erosion properties: lateral_method\n"
            " 2 2 1\n"
            "// bank erosion properties: L_to_V_ratio\n"
            "   0.000000E+00   0.000000E+00   8.000000E-01\n"
            "// bank erosion properties: Erodibility Exponent Tau_cri_L\n"
            "   1.000000E-04   1.000000E-04   0.000000E+00\n"
            "   1.500000E+00   1.500000E+00   0.000000E+00\n"
            "   2.000000E+00   2.000000E+00   0.000000E+00\n"
            "// bank erosion properties: tau_cri_V\n"
            "   0.000000E+00   0.000000E+00   0.000000E+00\n"
            "// remesh time interval in second\n"
            "   1.800000000E+03\n");
}

// The name first, then the two coordinates in 20 columns each; a blank in the name stays.
TEST_F(BankRecordsTest, UserSuppliedBankRecord) {
  pd.MOD_BANK_ERO = 1;
  bank.n_bank_type1 = 2;
  bank.bank_type1_info = {{}, {100.5, 20.25, "my rates.dat"}, {-3.0, 0.0, "NO_DATA"}};
  const std::vector<std::string> text = lines(write(pre::wrt_bank_type1_records));
  EXPECT_EQ(text, (std::vector<std::string>{"// Bank Erosion Type 1 Info: toe_x toe_y file_name at each bank",
                                            "my rates.dat    1.005000000000E+02  2.025000000000E+01",
                                            "NO_DATA   -3.000000000000E+00  0.000000000000E+00"}));
  // 12 characters of name, 2 blanks and two fields of 20 make 54. The name is not padded, so the
  // coordinates start at a different column after NO_DATA.
  EXPECT_EQ(text[1].size(), 54u);
  // nothing without banks
  bank.n_bank_type1 = 0;
  // The list still holds its two banks; the count alone decides that nothing is written.
  EXPECT_EQ(write(pre::wrt_bank_type1_records), "");
  pd.MOD_BANK_ERO = 0;
  EXPECT_EQ(write(pre::wrt_bank_records), "");
}

TEST_F(BankRecordsTest, CountsThatDoNotFitTheOption) {
  const std::string retreat = "Stopped in out_nsed_solver as MOD_BANK_ERO=2 is required";
  const std::string segment = "Stopped in out_nsed_solver as MOD_BANK_ERO=1 3 4 5 6 is required";
  // Each case sets a count that its option does not allow. The lambdas capture nothing, as bank is
  // a global and segments is static, so they convert to plain function pointers.
  const struct {
    int option;
    void (*set)();
    void (*writer)();
    std::string message;
    long code;
  } cases[] = {
      {3, [] { bank.n_toe_node = 1; }, pre::wrt_bank_records, retreat, 1},
      {2, [] { segments(2, {2}); }, pre::wrt_bank_records, segment, 2},
      {0, [] { segments(0, {2}); }, pre::wrt_bank_records, segment, 2},
      {5, [] { bank.n_bank_type1 = 1; }, pre::wrt_bank_type1_records, "Stopped in out_sed_solver N_BANK_TYPE1", 5},
  };
  for (const auto& c : cases) {
    SetUp();
    pd.MOD_BANK_ERO = c.option;
    bank.bank_node_pre.resize(3);
    bank.bank_type1_info.resize(2);
    c.set();
    // Set again because segments() writes the option too; the value of the case must be the one
    // the writer sees.
    pd.MOD_BANK_ERO = c.option;
    // write() is not used here: a stop would leave it before it returned the text, and the buffer
    // is checked after the stop.
    pre::case_text = pre::CaseText{};
    try {
      c.writer();
      // Reached only when the writer did not stop. It records the failure without throwing, so the
      // remaining cases still run.
      ADD_FAILURE() << c.message;
    } catch (const zan::Stop& stop) {
      EXPECT_EQ(stop.what(), c.message);
      EXPECT_EQ(stop.code, c.code) << c.message;
    }
    // The counts must be checked before the first label is written, or a stopped run would leave
    // part of a group behind.
    EXPECT_EQ(pre::case_text.buf, "") << "nothing of the group before the stop";
    TearDown();
  }
}

}  // namespace
