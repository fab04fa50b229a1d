// Tests of the structure records of <case>.DAT and of the internal-link merge: the limit of
// 200 internal structures, the two entries of a link, and every structure kind written
// with its lists, crest profiles and file names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preprocessor/structures/structure_data.hpp"
#include "tests/preprocessor/casefile/casefile_fixture.hpp"

namespace casefiletest {
namespace {

using pre::struc;

// count internal structures and `links` links of the discharge form
void internal_and_links(int count, int links) {
  // Structures are numbered from 1, so the list gets one entry more than the count and entry 0
  // stays unused. The default entries just take up numbers ahead of the links.
  bnd.N_INTERNAL = count;
  bnd.internal_list.assign(static_cast<std::size_t>(count) + 1, {});
  struc.N_LINKS = links;
  for (int l = 1; l <= links; ++l) {
    // Link l withdraws at node l, releases at node l + 100 and carries the flow value l, so a
    // mixed-up pair or swapped ends show in the checks: link 3 must give nodes 3 and 103 and flow
    // 3.
    struc.link_list.push_back(structure_link(1, {l}, {l + 100}));
    struc.link_list.back().flow_value = l;
  }
}

// A link takes two entries, so the two halves lie on either side of the limit: 191 + 2 x 5 = 201
// stops, while 190 + 2 x 5 = 200 still fits.
TEST_F(CaseFileTest, LinkMergeStopsBeyondTwoHundredInternalStructures) {
  internal_and_links(191, 5);
  try {
    pre::out_struct_internal();
    // Reached when the merge returns normally; without this line the first half would then pass
    // with nothing checked.
    ADD_FAILURE() << "no stop";
  } catch (const zan::Stop& stop) {
    EXPECT_EQ(std::string(stop.what()), "Structure_n_internal exceeded 200 in out_form");
  }
  // The first half leaves its structures and links in global data. The helper appends links, so
  // the state has to be set up afresh before it runs again.
  SetUp();
  internal_and_links(190, 5);
  pre::out_struct_internal();
  EXPECT_EQ(bnd.N_INTERNAL, 200);
  for (int l = 1; l <= 5; ++l) {
    // Withdrawal and release stand side by side behind the 190 existing entries: link 1 takes 191
    // and 192, link 5 takes 199 and 200.
    const pre::InternalStructure& withdrawal = bnd.internal_list[189 + 2 * l];
    const pre::InternalStructure& release = bnd.internal_list[190 + 2 * l];
    EXPECT_EQ(withdrawal.ITVF, l);  // the link's flow value
    // In the discharge form the reference goes one way: the withdrawal has 0 and the release holds
    // the number of its withdrawal. A weir link also refers forward, with the release number
    // negated, as the -2 in StructureRecords shows.
    EXPECT_EQ(withdrawal.IB_ID, 0);
    EXPECT_EQ(withdrawal.nodes, (std::vector<int>{0, l}));
    EXPECT_EQ(release.ITVF, 0);
    EXPECT_EQ(release.IB_ID, 189 + 2 * l);
    EXPECT_EQ(release.nodes, (std::vector<int>{0, l + 100}));
  }
}

// One structure of every kind and the entries of a weir link and an HY-8 link, as written.
TEST_F(CaseFileTest, StructureRecords) {
  every_structure_kind();
  // The sign is kept in the counts record, which shows -1, and one pressure structure is still
  // written, with the file name record after it.
  struc.N_PRESS = -1;  // a zone of a ceiling file
  // The name contains a blank that must survive. Its 17 characters are followed by 283 blanks,
  // which fill the record to 300.
  struc.ceiling_file = "ceiling zones.2dm";
  struc.N_HY8_TABLE = 1;

  // The merge has to run before the file is written: it turns the two links into the four internal
  // entries expected below and into the final 4 of the counts record.
  pre::out_struct_internal();
  const std::string dat = write_case();
  const std::size_t from = dat.find("// Structure_PRESS Info:");
  const std::size_t to = dat.find("// Output Variable Selection");
  // With from at npos, the substr call further down would throw instead of giving a readable
  // failure.
  ASSERT_NE(from, std::string::npos);

  // These labels recur for several structure kinds, so they are spelled once. The node list of an
  // internal structure has a label of its own, different from the one for upstream and downstream
  // nodes.
  const std::string bcdata = "// New BCDATA Upstream and Downstream: N_Up N_Dn + node ID list for Up and Down\n";
  const std::string crest = "// Varying Crest Elevation File: Number of data points + (d Zcrest) data\n";
  const std::string internal =
      "// Npoint ITVF IB_ID  HEAD ID_FUNC ID_monitor Q; then Time_lag Multiplier the next line\n";
  const std::string internal_nodes = "// Node ID list along the internal boundary\n";
  const std::string nodes = "// Node ID list for Up and Down Streams\n";
  // The line after an internal header depends on ITVF: -10 brings five weir values, -30 the quoted
  // crossing, and a release with 0 brings nothing. Empty lists differ by record. In the BCDATA
  // record a count of 0 writes no line, so "0 2" is followed directly by nodes 4 and 5, while the
  // gate's empty upstream list still takes a line. A crest of two points gives a line of distances
  // and then a line of elevations. Obstruction type 1 has six values, type 2 four corner points
  // and three more values.
  const std::string expected =
      "// Structure_PRESS Info:\n"
      "// TYPE(1or2); Number_of_Nodes_Upstream; Number_of_Nodes_Downstream; ID_Monitor; HEAD\n"
      "  2       0       0    0    1\n"
      "// ZC1 ZC2 Manning in SI Unit; THEN 2nd line: Ztop LW CW a b in SI unit\n"
      "   1.0000000E+01   1.1000000E+01   2.0000000E-02\n"
      "   1.2500000E+01   1.0000000E+01   1.7000000E+00   1.0000000E+00   1.5000000E+00\n"
      "   1.0000000E+00   0.0000000E+00\n" +
      bcdata + "       0       0\n" + crest + "       0\n" +
      "// File Name for pressure zone (REZIduzivu or 2DM format)\n"
      "ceiling zones.2dm" +
      std::string(300 - 17, ' ') + "\n" + "// Structure_Internal Info:\n" +
      // the weir link: withdrawal 1 names its release 2, which names it back
      internal +
      "       2 -10  -2   1   0   0      0.00000000E+00\n"
      "    6.00000000E+01    1.00000000E+00\n"
      "    2.50000000E+00    3.00000000E+00    5.00000000E-01    1.00000000E+00    1.50000000E+00\n" +
      internal_nodes + "         4         5\n" + "   0.0000000E+00   1.0000000E+00\n" + bcdata +
      "       1       0\n         2\n" + crest +
      "       2\n   0.0000000E+00   5.0000000E+00\n"
      "   2.5000000E+00   2.6000000E+00\n" +
      internal + "       1   0   1   1   0   0      0.00000000E+00\n    6.00000000E+01    1.00000000E+00\n" +
      internal_nodes + "         3\n   0.0000000E+00   1.0000000E+00\n" + bcdata + "       1       0\n         2\n" +
      crest + "       0\n" +
      // the HY-8 link: its crossing in quotes, then the release
      internal + "       1 -30   0   0   0   0      0.00000000E+00\n    0.00000000E+00    0.00000000E+00\n" +
      "\"Main St\"\n" + internal_nodes + "         1\n   0.0000000E+00   0.0000000E+00\n" + bcdata +
      "       0       0\n" + crest + "       0\n" + internal +
      "       1   0   3   0   0   0      0.00000000E+00\n    0.00000000E+00    0.00000000E+00\n" + internal_nodes +
      "         2\n   0.0000000E+00   0.0000000E+00\n" + bcdata + "       0       0\n" + crest + "       0\n" +
      // a weir reads its crest lists from one point on
      "// Structure_WEIR Info:\n"
      "// Number_of_Nodes_Upstream Number_of_Nodes_Downstream HEAD(0/1)\n"
      "       2       1   0\n"
      "// Zc Lw Cw a b ZD   in SI unit\n"
      "   1.5000000E+00   4.0000000E+00   1.7000000E+00   1.0000000E+00   1.5000000E+00   5.0000000E-01\n" +
      nodes + "         1         2\n         3\n   1.0000000E+00   0.0000000E+00\n" + bcdata + "       0       0\n" +
      crest + "       1\n   0.0000000E+00\n   1.5000000E+00\n" +
      // a gate without upstream nodes: an empty line; no crest record
      "// Structure_GATE Info:\n"
      "// Number_of_Nodes_Upstream Number_of_Nodes_Downstream HEAD(0/1) ID_FUNC\n"
      "       0       1   1   2\n"
      "// ZC ZH Cgc CW a b LW ZD   in SI unit\n"
      "   1.0000000E+00   5.0000000E-01   6.0000000E-01   1.7000000E+00   1.0000000E+00   1.5000000E+00"
      "   2.0000000E+00   2.0000000E-01\n" +
      nodes + "\n         5\n   0.0000000E+00   0.0000000E+00\n" + bcdata + "       0       2\n         4         5\n" +
      // a culvert with a one-point crest writes no lists
      "// Structure_CULVert Info:\n"
      "// Number_of_Nodes_Upstream Number_of_Nodes_Downstream HEAD\n"
      "       1       1   0\n"
      "// ZC ZH Cgc CW a b LW ... ZD  THEN 2nd line: Ztop LW CW a b; all in SI unit\n"
      "   1.0000000E+00   7.8500000E-01   1.0000000E+00   1.0000000E+00   1.0000000E-02   5.0000000E-01"
      "   9.8000000E-03   2.0000000E+00   3.9800000E-02   6.7000000E-01   5.0000000E-01   1.2000000E-02"
      "   2.0000000E+01   2.5000000E-01   8.0000000E-01\n"
      "   3.0000000E+00   5.0000000E+00   1.7000000E+00   1.0000000E+00   1.5000000E+00\n" +
      nodes + "         1\n         2\n   0.0000000E+00   0.0000000E+00\n" + bcdata + "       0       0\n" + crest +
      "       1\n" +
      "// WSE_DN UNIT CROSSING_ID\n"
      "   1.2500000E+00  SI  \"Culvert A\"\n"
      "// Number_of_Nodes_Upstream   Number_of_Nodes_Downstream HEAD\n"
      "       1       1   0\n"
      "// Node ID list for Up and Down Nodestrings\n"
      "         1\n         2\n   0.0000000E+00   0.0000000E+00\n" +
      bcdata + "       0       0\n" +
      "// HY8 TABLE FILE is used? N_HY8_TABLE + Table_Filename\n"
      "  1  \"tables.table\"  \"\"\n"
      "// Structure_Obstrution Parameters:\n"
      "   1     3.0000000E-01\n"
      "// Xc Yc Radius Z_bot Height CD\n"
      "   5.0000000E+00   5.0000000E+00   5.0000000E-01   0.0000000E+00   2.0000000E+00   1.2000000E+00\n"
      "   2     0.0000000E+00\n"
      "// X1 Y1 X2 Y2 X3 Y3 X4 Y4 Z_bot Height CD\n"
      "   1.0000000E+00   2.0000000E+00   3.0000000E+00   4.0000000E+00   5.0000000E+00   6.0000000E+00"
      "   7.0000000E+00   8.0000000E+00   0.0000000E+00   1.0000000E+00   2.0000000E+00\n";
  // One comparison of the whole stretch fixes the order of the structure kinds, the column widths
  // and the blank lines together.
  EXPECT_EQ(dat.substr(from, to - from), expected);
  EXPECT_EQ(record(dat, "// In-Stream Structures: N_WEIR N_GATE N_CULV N_HY8 N_PRESS N_OBSTR N_INTERNAL"),
            std::vector<std::string>{"   1   1   1   1  -1   2   4"});
}

TEST_F(CaseFileTest, ObstructionOfAnUnknownTypeStops) {
  struc.N_OBSTR = 2;
  // Obstructions count from 1, hence three entries for two. The first has the valid type 1, so the
  // stop must come from the second; types 1 and 2 are the ones written in StructureRecords.
  struc.obstr_list.resize(3);
  struc.obstr_list[1].type = 1;
  struc.obstr_list[2].type = 3;
  // The helper hands back the stop itself, so the message and the code can both be checked.
  const zan::Stop stop = stop_writing();
  EXPECT_EQ(std::string(stop.what()), "Stopped in out_form OBSTRUCTION");
  EXPECT_EQ(stop.code, 2);
}

}  // namespace
}  // namespace casefiletest
