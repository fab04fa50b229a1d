// Boundaries of multi-block structured meshes: the default patches of every block side, the
// boundary lines (type words, ranges, discharges, EXIT-CR, BLOCK-FACE) with what a refused
// line leaves behind, the uniform values of a patch, the sides of a converted quadrilateral
// mesh cut and paired, and the inflow profile of a patch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/fatal.hpp"
#include "common/units.hpp"
#include "preprocessor/boundaries/boundary_lines.hpp"
#include "preprocessor/core/time_series.hpp"
#include "tests/preprocessor/boundaries/boundary_fixture.hpp"
#include "tests/preprocessor/mesh/block_fixture.hpp"

namespace {

using blocktest::BlockAt;
using boundarytest::BoundaryTest;
using pre::bnd;
using pre::msh;
using pre::pd;

struct StructuredBoundaryTest : BoundaryTest {
  // Blocks with their default patches and boundary-value table, the run summary open.
  void blocks(const std::vector<BlockAt>& list, int igform = 1) {
    blocktest::make_blocks(list);
    pd.IGFORM = igform;
    pd.nvar_flow = pd.MOD_SOLVER == 3 ? 5 : 1;
    boundarytest::allocate_values();
    ASSERT_TRUE(zan::unit_open(pre::unit_summary, dir / "case_OUT.dat", zan::FileStatus::unknown));
    blocktest::default_patches();
  }
  std::string summary() const {
    zan::unit_flush(pre::unit_summary);
    return pretest::read_file(dir / "case_OUT.dat");
  }
  // One boundary line as the boundary section hands it to `bound`; returns bound's flag.
  int line(const std::string& text) {
    pre::split_words(text, wb);
    pd.line_buf = text;
    ++msh.Nbound;
    int id = 0, err = 0;
    pre::bound(wb, id, err);
    if (err != 0) {
      --msh.Nbound;
      return err;
    }
    bnd.bd_id_list.resize(static_cast<std::size_t>(msh.Nbound) + 1, 0);
    bnd.bd_id_list[static_cast<std::size_t>(msh.Nbound)] = id;
    return 0;
  }
  // The value line `text` of boundary id with `kind` leading flow values.
  int values(const std::string& text, int kind, int id) {
    pre::split_words(text, wb);
    int err = 0;
    pre::bc_set(wb, kind, id, pd.sed_nfract, err);
    return err;
  }
  // Time-value function 1 with the given values.
  static void function_1(const std::vector<double>& values) {
    pre::tvf.NTVF = 1;
    pre::tvf.LTVF.push_back({1, static_cast<int>(values.size()), 1, 1});
    pre::tvf.TVFY.insert(pre::tvf.TVFY.end(), values.begin(), values.end());
  }
  static std::vector<int> row(int ib) {
    const pre::BndRow& r = msh.LBND[ib];
    return {r.Itype, r.Iface, r.Icell, r.BD_ID, r.edge_mark};
  }
};

// One block of 3 x 4 points: faces of constant I are (j-1) 3 + i, of constant J 9 + (j-1) 2 + i.
TEST_F(StructuredBoundaryTest, DefaultPatchesOfABlock) {
  blocks({{3, 4}});
  ASSERT_EQ(msh.NBDF, 10);
  const std::vector<std::vector<int>> rows = {
      {9, 1, 1, 501, -1}, {9, 4, 3, 501, -1}, {9, 7, 5, 501, -1},   // I = 1
      {9, 3, 2, 502, -1}, {9, 6, 4, 502, -1}, {9, 9, 6, 502, -1},   // I = 3
      {9, 10, 1, 503, -1}, {9, 11, 2, 503, -1},                     // J = 1
      {9, 16, 5, 504, -1}, {9, 17, 6, 504, -1},                     // J = 4
  };
  for (int ib = 1; ib <= 10; ++ib) {
    EXPECT_EQ(row(ib), rows[static_cast<std::size_t>(ib - 1)]) << ib;
    EXPECT_EQ(msh.face_bdf[msh.LBND[ib].Iface], ib);
  }
  EXPECT_GT(msh.face_bdf[2], msh.NBDF) << "an inner face stays interior";
  const std::string listing = summary();
  EXPECT_NE(listing.find(" *  NOTE:\n *  All patches are automatically set up as WALL with 0 velocities\n"),
            std::string::npos);
  EXPECT_NE(listing.find(" BD-PATCH-ID:       ITYPE IBLOCK I1 IL J1 JL\n"
                         "       501:           9   1   1   1   1   4\n"
                         "       502:           9   1   3   3   1   4\n"
                         "       503:           9   1   1   3   1   1\n"
                         "       504:           9   1   1   3   4   4\n"),
            std::string::npos)
      << listing;

  // the default type by solver and mesh kind; a second block's patches, faces and cells follow
  const struct {
    int solver, igform, code;
    std::string note;  // the line after " *  NOTE:"
  } kinds[] = {
      {1, 1, -1, " *  All are automatically setup as FIX_H with zero water depth"},
      {3, -1, 3, " *  This default may be over-written using BOUNDARY command by users"},
  };
  for (const auto& k : kinds) {
    SetUp();
    pd.MOD_SOLVER = k.solver;
    blocks({{3, 4}, {2, 2, 5, 0}}, k.igform);
    EXPECT_EQ(msh.NBDF, 14);
    EXPECT_EQ(row(11), (std::vector<int>{k.code, msh.blk_face_ofs[2] + 1, 7, 505, -1}));
    EXPECT_EQ(row(14), (std::vector<int>{k.code, msh.blk_face_ofs[2] + 4, 7, 508, -1}));
    EXPECT_NE(summary().find(" *  NOTE:\n" + k.note + "\n"), std::string::npos) << k.igform;
    TearDown();
  }
}

// Lines that type rows of the default patches, and the type words.
TEST_F(StructuredBoundaryTest, BoundaryLinesTypeTheirFaces) {
  blocks({{3, 4}});
  ASSERT_EQ(line("7 WALL 1 1 1 1 4"), 0);
  const pre::PatchRecord& p = bnd.bnd_patch[7];
  EXPECT_EQ((std::vector<int>{p.Ixyz, p.I1, p.IL, p.J1, p.JL, p.ITYPE, p.IBLOCK}),
            (std::vector<int>{1, 1, 1, 1, 3, 9, 1}));
  for (int ib = 1; ib <= 3; ++ib) EXPECT_EQ(row(ib)[3], 7) << ib;
  EXPECT_EQ(row(4)[3], 502) << "the other side keeps its default";
  // a patch of part of a side, along I
  ASSERT_EQ(line("2 EXIT-EX 1 2 3 4 4"), 0);
  EXPECT_EQ(row(9)[3], 504);
  EXPECT_EQ(row(10), (std::vector<int>{2, 17, 6, 2, -1}));
  EXPECT_EQ(bnd.bnd_patch[2].IL, 2);
  EXPECT_NE(echo().find("7 WALL 1 1 1 1 4\n2 EXIT-EX 1 2 3 4 4\n"), std::string::npos);

  const struct {
    std::string word;
    int code;  // 0: no type word
  } words[] = {
      {"symm", 3}, {"SYMM", 3}, {"Symmetry", 3}, {"SYM", 0}, {"SYMMETRY2", 0}, {"inlet-v", 6},
      {"EXIT-ND", 12}, {"EXIT-AD", 8}, {"BLOCK-FAC", 0}, {"WALLS", 0},
  };
  for (const auto& w : words) {
    SetUp();
    blocks({{3, 4}});
    EXPECT_EQ(line("3 " + w.word + " 1 3 3 1 4"), w.code == 0 ? 1 : 0) << w.word;
    EXPECT_EQ(msh.LBND[4].Itype, w.code == 0 ? 9 : w.code) << w.word;
    EXPECT_EQ(shown(w.word + " is not recognizable"), w.code == 0) << w.word;
    TearDown();
  }
}

// A block the PLOT3D reader turned takes its boundary lines in the modeller's count of I: the
// side I = 3 as given is the side I = 1 of the block as stored, and the points 2 to 3 of a
// J line are the points 1 to 2.
TEST_F(StructuredBoundaryTest, LinesOfATurnedBlockCountIBackwards) {
  blocks({{3, 4}});
  msh.block_turned.assign(3, 0);
  msh.block_turned[1] = 1;
  ASSERT_EQ(line("7 WALL 1 3 3 1 4"), 0);
  const pre::PatchRecord& p = bnd.bnd_patch[7];
  EXPECT_EQ((std::vector<int>{p.Ixyz, p.I1, p.IL, p.J1, p.JL}), (std::vector<int>{1, 1, 1, 1, 3}));
  for (int ib = 1; ib <= 3; ++ib) EXPECT_EQ(row(ib)[3], 7) << ib;
  ASSERT_EQ(line("2 EXIT-EX 1 2 3 4 4"), 0);
  EXPECT_EQ((std::vector<int>{bnd.bnd_patch[2].I1, bnd.bnd_patch[2].IL}), (std::vector<int>{1, 1}));
  EXPECT_NE(echo().find("7 WALL 1 3 3 1 4\n2 EXIT-EX 1 2 3 4 4\n"), std::string::npos) << "echoed as given";
}

// A refused line (flag 1) changes nothing: no patch, no row, no discharge record.
TEST_F(StructuredBoundaryTest, RefusedLinesLeaveNothingBehind) {
  const std::vector<std::string> refused = {
      "7 WALL 1 1 1 1",               // six words
      "x WALL 1 1 1 1 4",             // id
      "7 WALL 1 a 1 1 4",             // range word
      "7 WALL 1 1 2 1 4",             // neither I1 = I2 nor J1 = J2
      "7 WALL 1 1 1 4 4",             // both
      "7 PIPE 1 1 1 1 4",             // type word
      "7 INLET-Q 1 1 2 1 4 5 CMS",    // a discharge on no grid line
      "7 INLET-SC 1 1 1 x 4 5 CMS",   // the same
      "7 EXIT-CR 1 1 2 1 4 1.5 0.1",  // an exit on no grid line
  };
  for (const std::string& text : refused) {
    SetUp();
    blocks({{3, 4}});
    EXPECT_EQ(line(text), 1) << text;
    EXPECT_EQ(msh.Nbound, 0) << text;
    EXPECT_EQ(bnd.bnd_patch[7].ITYPE, 0) << text;
    EXPECT_EQ(bnd.N_inletQ, 0) << text;
    EXPECT_EQ(bnd.INLET_Q.size(), 1u) << text;
    EXPECT_EQ(bnd.inlet_of_id[7], 0) << text;
    EXPECT_EQ(bnd.n_EXIT_CR, 0) << text;
    for (int ib = 1; ib <= msh.NBDF; ++ib) EXPECT_GE(row(ib)[3], 501) << text;
    TearDown();
  }
  // an id given before
  SetUp();
  blocks({{3, 4}});
  ASSERT_EQ(line("7 WALL 1 1 1 1 4"), 0);
  EXPECT_EQ(line("7 SYMM 1 3 3 1 4"), 1);
  EXPECT_TRUE(shown(" *** Error: boundary ID was used before!"));
  EXPECT_EQ(msh.LBND[4].Itype, 9);
}

// Discharges of a line: constant ones in m3/s (EXIT-Q negative), series in SI once.
TEST_F(StructuredBoundaryTest, Discharges) {
  const struct {
    std::string words;  // after "1 <TYPE> 1 1 1 1 4"
    std::string type;
    double Q;
    int v_dist;
  } cases[] = {
      {"-5 CMS", "INLET-Q", -5.0, 1},  // a withdrawal
      {"-5 CMS", "INLET-SC", 5.0, 1},          {"5 cms", "EXIT-Q", -5.0, 1},
      {"35.31445483391204 CFS", "INLET-Q", 1.0, 1}, {"2 CMS VH", "INLET-Q", 2.0, 2},
      {"2 CMS v", "INLET-SC", 2.0, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    blocks({{3, 4}});
    ASSERT_EQ(line("1 " + c.type + " 1 1 1 1 4 " + c.words), 0) << c.words;
    ASSERT_EQ(bnd.N_inletQ, 1);
    EXPECT_DOUBLE_EQ(bnd.INLET_Q[1].Q, c.Q) << c.words;
    EXPECT_EQ(bnd.INLET_Q[1].v_dist, c.v_dist) << c.words;
    EXPECT_EQ(bnd.inlet_of_id[1], 1);
    EXPECT_EQ(bnd.sd_profile_flag, 0);
    TearDown();
  }
  // an INLET-SC line without a discharge makes no record
  SetUp();
  blocks({{3, 4}});
  ASSERT_EQ(line("1 INLET-SC 1 1 1 1 4"), 0);
  EXPECT_EQ(bnd.N_inletQ, 0);
  EXPECT_EQ(msh.LBND[1].Itype, 5);
  // a series in cfs, SD distribution
  SetUp();
  blocks({{3, 4}});
  function_1({35.31445483391204, 70.62890966782408});
  ASSERT_EQ(line("1 INLET-Q 1 1 1 1 4 tvf1 CFS SD"), 0);
  EXPECT_EQ(bnd.INLET_Q[1].ID_TS_Q, 1);
  EXPECT_EQ(bnd.INLET_Q[1].v_dist, 4);
  EXPECT_EQ(bnd.sd_profile_flag, 1);
  EXPECT_EQ(pd.NITER, 3);
  EXPECT_DOUBLE_EQ(pre::tvf.TVFY[1], 1.0);
  EXPECT_DOUBLE_EQ(pre::tvf.TVFY[2], 2.0);
  // EXIT-CR: the exit record names the line's position among the lines
  ASSERT_EQ(line("2 EXIT-CR 1 3 3 1 4 1.1 0"), 0);
  ASSERT_EQ(line("3 EXIT-CR 1 1 3 4 4 2.0 0.5"), 0);
  ASSERT_EQ(bnd.n_EXIT_CR, 2);
  EXPECT_EQ(bnd.exit_cr_table[1].IDBD, 2);
  EXPECT_EQ(bnd.exit_cr_table[2].IDBD, 3);
  EXPECT_DOUBLE_EQ(bnd.exit_cr_table[2].HLOSS, 2.0);
  EXPECT_DOUBLE_EQ(bnd.exit_cr_table[2].SLOPE, 0.5);
}

TEST_F(StructuredBoundaryTest, LinesThatStopTheRun) {
  const struct {
    std::string text, message;
    long code;
    int igform = 1, solver = 3;
  } cases[] = {
      {"501 WALL 1 1 1 1 4", "IDBD exceeds MAXBOD in bound", 501},
      {"-1 WALL 1 1 1 1 4", "IDBD is below 0 in bound", -1},
      {"101 WALL 1 1 1 1 4", "IDBD exceeds 100 in bound #2", 101, -1},
      {"7 WALL 2 1 1 1 4", "Wrong IBLOCK in BOUNDARY command: block 2 is not a block of the mesh (1 to 1)", 2},
      {"7 WALL 0 1 1 1 4", "Wrong IBLOCK in BOUNDARY command: block 0 is not a block of the mesh (1 to 1)", 0},
      {"7 WALL 1 1 1 1 5",
       "Wrong I1 IL J1 JL in BOUNDARY command \"7 WALL 1 1 1 1 5\": the line must run along one grid line of block 1, "
       "whose points are I 1 to 3 and J 1 to 4",
       2},
      {"7 WALL 1 0 3 1 1",
       "Wrong I1 IL J1 JL in BOUNDARY command \"7 WALL 1 0 3 1 1\": the line must run along one grid line of block 1, "
       "whose points are I 1 to 3 and J 1 to 4",
       2},
      {"7 WALL 1 1 1 4 1",
       "Wrong I1 IL J1 JL in BOUNDARY command \"7 WALL 1 1 1 4 1\": the line must run along one grid line of block 1, "
       "whose points are I 1 to 3 and J 1 to 4",
       2},
      {"7 WALL 1 2 2 1 4", "Internal boundary specified & not allowed", 1},
      {"7 WALL 1 1 3 2 2", "Internal boundary specified & not allowed", 2},
      {"7 INLET-Q 1 1 1 1 4", "[Q] [UNIT] needed for Inlet-Q, EXIT-Q, or Inlet-SC", 1},
      {"7 INLET-Q 1 1 1 1 4 5", "[Q] [UNIT] needed for Inlet-Q, EXIT-Q, or Inlet-SC", 1},
      {"7 INLET-Q 1 1 1 1 4 5 GPM", "Wrong Unit Used!", 2},
      {"7 INLET-Q 1 1 1 1 4 five CMS", "Error in reading Q in bound FR", 1},
      {"7 INLET-Q 1 1 1 1 4 5 CMS X", "only VH,V,or SD may be used at INLET-Q bound", 1},
      {"7 INLET-Q 1 1 1 1 4 TVF3 CMS", "Stopped in bound: TVF3 names no time-value function (there are 0)", 3},
      {"7 EXIT-CR 1 1 1 1 4 1.5", "H_Loss Slope are needed for EXIT-CR", 1},
      {"7 EXIT-CR 1 1 1 1 4 1.09 0.1", "Head_Loss Coefficient should be between 1.1 and 2.0", 1},
      {"7 EXIT-CR 1 1 1 1 4 1.5 0.51", "Bed Slope is outside the range of 0 and 0.5", 2},
      {"7 FIX-H 1 1 1 1 4", "FIX-H is for diffusive wave solver only! Use EXIT-H instead", 1},
      {"7 EXIT-H 1 1 1 1 4", "EXIT-H is for dynamic wave solver only! Use FIX-H instead.", 2, 1, 1},
      {"7 EXIT-Q 1 1 1 1 4 5 CMS", "EXIT-Q is for dynamic wave solver only! Use FIX-H instead.", 2, 1, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    pd.MOD_SOLVER = c.solver;
    blocks({{3, 4}}, c.igform);
    const zan::Stop stop = meshtest::stop_of([&] { line(c.text); });
    EXPECT_EQ(std::string(stop.what()), c.message) << c.text;
    EXPECT_EQ(stop.code, c.code) << c.text;
    TearDown();
  }
  // one function feeds one discharge boundary
  SetUp();
  blocks({{3, 4}});
  function_1({1.0});
  ASSERT_EQ(line("1 INLET-Q 1 1 1 1 4 TVF1 CMS"), 0);
  EXPECT_STREQ(meshtest::stop_of([&] { line("2 EXIT-Q 1 3 3 1 4 TVF1 CMS"); }).what(), "Stopped in bound.f");
}

// A BLOCK-FACE line takes its faces out of the table; the rows behind close up in order.
TEST_F(StructuredBoundaryTest, BlockFaceLineTakesItsFacesOut) {
  blocks({{3, 4}});
  pre::row_values(6)[0] = 4.5;
  ASSERT_EQ(line("4 BLOCK-FACE 1 3 3 1 3"), 0);
  EXPECT_TRUE(bnd.block_face_lines);
  ASSERT_EQ(msh.NBDF, 8);
  EXPECT_EQ(row(3), (std::vector<int>{9, 7, 5, 501, -1}));
  EXPECT_EQ(row(4), (std::vector<int>{9, 9, 6, 502, -1}));
  EXPECT_DOUBLE_EQ(pre::row_values(4)[0], 4.5) << "the values move with their row";
  EXPECT_EQ(row(5), (std::vector<int>{9, 10, 1, 503, -1}));
  for (int ib = 1; ib <= msh.NBDF; ++ib) EXPECT_EQ(msh.face_bdf[msh.LBND[ib].Iface], ib);
  EXPECT_GT(msh.face_bdf[3], msh.NBDF);
  EXPECT_GT(msh.face_bdf[6], msh.NBDF);
}

// A BLOCK-FACE line over faces that an earlier line typed is refused: the interface would
// take them away from that boundary. On faces the default patches hold it is taken.
TEST_F(StructuredBoundaryTest, BlockFaceLineOverAnotherLineStops) {
  blocks({{3, 4}});
  ASSERT_EQ(line("1 WALL 1 3 3 3 4"), 0);
  const zan::Stop stop = meshtest::stop_of([&] { line("4 BLOCK-FACE 1 3 3 1 4"); });
  EXPECT_STREQ(stop.what(),
               "Stopped in bound: the BLOCK-FACE boundary 4 overlaps boundary 1 at face 9; a block interface takes "
               "faces no other boundary line has");
  EXPECT_EQ(stop.code, 9);
  SetUp();
  blocks({{3, 4}});
  ASSERT_EQ(line("1 WALL 1 1 1 1 4"), 0);
  EXPECT_EQ(line("4 BLOCK-FACE 1 3 3 1 4"), 0);
}

// Uniform values: by kind, in SI, once per patch.
TEST_F(StructuredBoundaryTest, UniformValues) {
  pd.MOD_TURB = 3;
  blocks({{3, 4}});
  ASSERT_EQ(line("1 EXIT-H 1 1 1 1 4"), 0);
  ASSERT_EQ(line("2 INLET-SC 1 3 3 1 4"), 0);
  ASSERT_EQ(line("3 INLET-SC 1 1 3 1 1"), 0);
  ASSERT_EQ(values("100.5 EN", 1, 1), 0);
  for (int ib = 1; ib <= 3; ++ib) EXPECT_DOUBLE_EQ(pre::row_values(ib)[0], 100.5 / zan::feet_per_metre);
  EXPECT_EQ(bnd.bnd_patch[1].Ixyz, 11);
  ASSERT_EQ(values("2 0.5 0 0.01 0.0001", 5, 2), 0);
  EXPECT_EQ(boundarytest::values(4), (std::vector<double>{2, 0.5, 0, 0.01, 0.0001}));
  EXPECT_TRUE(shown(" *** Warning: Turb.Viscosity may be too high! (=   9.000E-02)"));
  // three words of a kind-5 line are refused with nothing stored
  EXPECT_EQ(values("2 0.5 0", 5, 3), 1);
  EXPECT_EQ(bnd.bnd_patch[3].Ixyz, 2);
  EXPECT_DOUBLE_EQ(pre::row_values(7)[0], -1.0);
  // no words: the start values
  ASSERT_EQ(values("", 5, 3), 0);
  EXPECT_EQ(boundarytest::values(7), (std::vector<double>{0, 0, 0, 1e-5, 1e-7}));
  // a patch takes its values once
  EXPECT_STREQ(meshtest::stop_of([&] { values("1", 1, 1); }).what(), "Wrong BCSET command,wrong IdBd Ixyz");

  // kind 3 without k-epsilon: WSE U V, converted from feet
  SetUp();
  blocks({{3, 4}});
  ASSERT_EQ(line("1 INLET-SC 1 1 1 1 4"), 0);
  ASSERT_EQ(values("3.2808333333333333 6.5616666666666666 0 EN", 3, 1), 0);
  const std::vector<double> v = boundarytest::values(1);
  EXPECT_DOUBLE_EQ(v[0], 1.0);
  EXPECT_DOUBLE_EQ(v[1], 2.0);
  EXPECT_DOUBLE_EQ(v[2], 0.0);
}

// A mobile bed of two classes: an INLET-Q line continues with its sediment inflow (constant
// rates, CAPACITY or a rate file), each a sediment inlet of the patch's four faces, the unit
// word after it converting the water surface and the rates; an EXIT-H takes none. The
// counts of the words and the rates are checked.
TEST_F(StructuredBoundaryTest, SedimentInflowOfAMobileBed) {
  const auto mobile_block = [this] {
    SetUp();
    pd.MOD_EROSION = 2;
    pd.sed_nfract = 2;
    blocks({{3, 4}, {3, 4, 2, 0}});
    ASSERT_EQ(line("1 INLET-Q 1 1 1 1 4 2 CMS"), 0);
    ASSERT_EQ(line("2 INLET-Q 2 3 3 1 4 2 CMS"), 0);
    ASSERT_EQ(line("3 EXIT-H 1 1 3 1 1"), 0);
  };
  mobile_block();
  ASSERT_EQ(values("3.2808333333333333 0.0353 0.0706 EN", 1, 1), 0);
  pretest::write_file(dir / "rates.dat", "// rates\nTIME_SERIES\n0 0.001 0.002\n1 0.003 0.004\n2 0.005 0.006\n");
  ASSERT_EQ(values("2 rates.dat", 1, 2), 0);
  ASSERT_EQ(values("0.5", 1, 3), 0);
  ASSERT_EQ(bnd.qs_nbd, 2);
  EXPECT_EQ(bnd.qs_bd[1].BC_TYPE, 0);
  EXPECT_DOUBLE_EQ(bnd.qs_bd[1].rates[1], 0.0353 / zan::cubic_feet_per_cubic_metre);
  EXPECT_DOUBLE_EQ(bnd.qs_bd[1].rates[2], 0.0706 / zan::cubic_feet_per_cubic_metre);
  EXPECT_DOUBLE_EQ(pre::row_values(1)[0], 1.0);  // the water surface from feet
  EXPECT_EQ(bnd.qs_bd[2].BC_TYPE, 2);
  EXPECT_EQ(bnd.qs_bd[2].fname, "rates.dat");
  EXPECT_EQ(bnd.qs_bd[2].UNIT, 1);
  EXPECT_EQ(bnd.n_tvf, 2);
  EXPECT_EQ(bnd.size_tvf, 6);
  EXPECT_DOUBLE_EQ(pre::row_values(msh.face_bdf[pre::block_jface(2, 3, 1)])[0], 2.0);
  ASSERT_EQ(bnd.qs_nbdf, 6);  // three faces of each inlet, the exit none
  for (int f = 1; f <= 6; ++f) {
    const pre::QsBdf& q = bnd.qs_bdf[static_cast<std::size_t>(f)];
    EXPECT_EQ(q.ID_qs_nbd, f <= 3 ? 1 : 2) << f;
    EXPECT_EQ(msh.LBND[q.ID_BDF].BD_ID, q.ID_qs_nbd) << f;
  }

  mobile_block();
  ASSERT_EQ(values("0.5 cap", 1, 1), 0);
  EXPECT_EQ(bnd.qs_bd[1].BC_TYPE, 1);
  EXPECT_EQ(bnd.qs_nbdf, 3);

  const struct {
    std::string text;
    std::string message;
    long code;
  } stops[] = {
      {"0.5", "Wrong number of entires; bc_set Sediment Rate Data Wrong", 1},
      {"0.5 0.001", "Too few enrties at INLET bc_set CONC", 2},
      {"0.5 0.001 0.002 EN 7", "Too many entries at INLET bc_set", 5},
      {"0.5 0.001 -0.002", "Stopped in bc_set: the sediment rate of size class 2 is -0.002, below 0", 3},
      {"0.5 0.001 x", "Wrong BCSET command in bc_set", 10},
      {"0.5 missing.dat", "Sediment rate data file does not exist!", 1},
  };
  for (const auto& s : stops) {
    mobile_block();
    const zan::Stop stop = meshtest::stop_of([&] { values(s.text, 1, 1); });
    EXPECT_EQ(std::string(stop.what()), s.message) << s.text;
    EXPECT_EQ(stop.code, s.code) << s.text;
    TearDown();
  }
}

// A water surface from a series or a rating curve: a time-dependent entry, and its values
// turned into SI once however many boundaries name it.
TEST_F(StructuredBoundaryTest, LevelsFromFunctions) {
  blocks({{3, 4}});
  function_1({3.2808333333333333});
  pre::gfunc.N_FUNC = 1;
  pre::gfunc.LFUNC.push_back({1, 1, 1, 1});
  pre::gfunc.XFUNC.push_back(35.31445483391204);
  pre::gfunc.YFUNC.push_back(6.5616666666666666);
  ASSERT_EQ(line("1 EXIT-H 1 1 1 1 4"), 0);
  ASSERT_EQ(line("2 EXIT-H 1 3 3 1 4"), 0);
  ASSERT_EQ(line("3 EXIT-CR 1 1 3 1 1 1.5 0.1"), 0);
  ASSERT_EQ(values("TVF1 EN", 1, 1), 0);
  ASSERT_EQ(values("tvf1 en", 1, 2), 0);
  ASSERT_EQ(values("FUNC1 EN", 1, 3), 0);
  EXPECT_DOUBLE_EQ(pre::tvf.TVFY[1], 1.0) << "converted once";
  EXPECT_DOUBLE_EQ(pre::gfunc.XFUNC[1], 1.0);
  EXPECT_DOUBLE_EQ(pre::gfunc.YFUNC[1], 2.0);
  ASSERT_EQ(bnd.N_tdbc, 3);
  EXPECT_EQ(bnd.Ltdbc[1].IDBD, 1);
  EXPECT_EQ(bnd.Ltdbc[1].IVAR, -999);
  EXPECT_EQ(bnd.Ltdbc[3].IVAR, -1);
  EXPECT_EQ(bnd.Ltdbc[3].ID_TVF, 1);
  EXPECT_DOUBLE_EQ(pre::row_values(1)[0], 0.0) << "the level comes from the series";

  const struct {
    std::string text;
    int id;
    std::string message;
    long code;
  } stops[] = {
      {"TVF1", 4, "Stopped in bc_set EXIT_H", 1},
      {"TVF", 1, "Wrong TVFn used as n is not given", 3},
      {"FUNC", 1, "Wrong FUNCn used as n is not given", 4},
      {"TVF2", 1, "Stopped in bc_set: TVF2 names no function (there are 1)", 2},
      {"FUNC7", 1, "Stopped in bc_set: FUNC7 names no function (there are 1)", 7},
      {"high", 1, "Wrong BCSET command in bc_set", 10},
      {"1.5", 5, "ID of bounray in BCSET command is too big", 5},
  };
  for (const auto& s : stops) {
    SetUp();
    blocks({{3, 4}});
    function_1({1.0});
    pre::gfunc.N_FUNC = 1;
    ASSERT_EQ(line("1 EXIT-H 1 1 1 1 4"), 0);
    ASSERT_EQ(line("2 WALL 1 3 3 1 4"), 0);
    ASSERT_EQ(line("3 WALL 1 1 3 1 1"), 0);
    ASSERT_EQ(line("4 INLET-SC 1 1 3 4 4"), 0);
    const zan::Stop stop = meshtest::stop_of([&] { values(s.text, 1, s.id); });
    EXPECT_EQ(std::string(stop.what()), s.message) << s.text;
    EXPECT_EQ(stop.code, s.code) << s.text;
    TearDown();
  }
}

// A converted quadrilateral mesh: two blocks of 3 x 3 points side by side. Side I = 3 of
// block 1 (id 499) lies on side I = 1 of block 2 (id 496) and is paired with it; the other
// six sides stay outer boundaries.
TEST_F(StructuredBoundaryTest, SidesOfConvertedBlocksArePaired) {
  blocks({{3, 3}, {3, 3, 2, 0}}, -1);
  pre::bc_str_sms();
  EXPECT_EQ(msh.Nbound, 8);
  pre::fcell();
  ASSERT_EQ(bnd.n_patch_pairs, 1);
  EXPECT_EQ(bnd.patch_pairs[1].idA, 499);
  EXPECT_EQ(bnd.patch_pairs[1].idB, 496);
  EXPECT_EQ(msh.NBDF, 12);
  for (const int face : {pre::block_jface(1, 3, 1), pre::block_jface(1, 3, 2), pre::block_jface(2, 1, 1)})
    EXPECT_GT(msh.face_bdf[face], msh.NBDF);
  const std::string listing = summary();
  std::size_t missing = 0;
  for (std::size_t at = listing.find("does not have patch"); at != std::string::npos;
       at = listing.find("does not have patch", at + 1))
    ++missing;
  EXPECT_EQ(missing, 6u);
  EXPECT_NE(listing.find(" ***> A block_face boundary does not have patch. IDBD= 500"), std::string::npos);
  EXPECT_NE(listing.find("IBLOCK I1 IL J1 JL Xstart Ystart Xend Yend\n"
                         "    1    1    1    1    3   0.000E+00   0.000E+00   0.000E+00   2.000E+00\n"),
            std::string::npos)
      << listing;
}

// Block 1's side I = 3 is twice as long as block 2's side I = 1, which meets it from its
// foot to its middle point: the side is cut there, its lower piece paired, the upper one
// listed as an outer boundary.
TEST_F(StructuredBoundaryTest, LongSideIsCutAtTheNeighboursCorner) {
  blocks({{3, 5}, {3, 3, 2, 0}}, -1);
  pre::bc_str_sms();
  pre::fcell();
  EXPECT_EQ(msh.Nbound, 9);
  const pre::PatchRecord& lower = bnd.bnd_patch[499];
  const pre::PatchRecord& upper = bnd.bnd_patch[492];
  EXPECT_EQ((std::vector<int>{lower.J1, lower.JL}), (std::vector<int>{1, 2}));
  EXPECT_EQ((std::vector<int>{upper.Ixyz, upper.I1, upper.J1, upper.JL, upper.ITYPE, upper.IBLOCK}),
            (std::vector<int>{1, 3, 3, 4, 10, 1}));
  ASSERT_EQ(bnd.n_patch_pairs, 1);
  EXPECT_EQ(bnd.patch_pairs[1].idA, 499);
  EXPECT_EQ(bnd.patch_pairs[1].idB, 496);
  EXPECT_LE(msh.face_bdf[pre::block_jface(1, 3, 3)], msh.NBDF) << "the upper piece stays a boundary";
  EXPECT_NE(summary().find("    1    3    3    3    5   2.000E+00   2.000E+00   2.000E+00   4.000E+00"),
            std::string::npos);
}

// The sides of a converted mesh take the ids 101 to 500; more would reach the user's ids.
TEST_F(StructuredBoundaryTest, TooManyConvertedSides) {
  std::vector<BlockAt> many;
  for (int b = 0; b < 101; ++b) many.push_back({2, 2, 2.0 * b, 0});
  blocks(many, -1);
  const zan::Stop stop = meshtest::stop_of([] { pre::bc_str_sms(); });
  EXPECT_EQ(std::string(stop.what()),
            "Stopped in bc_str_sms: the sides of 101 blocks need more than the ids 101 to 500 (ids 0 to 100 are for "
            "boundary lines)");
}

// An inflow profile along side I = 1 of a block of 2 x 4 points 6 apart in y: face
// mid-points 0, 6 and 12 from the start point (0, 3) take 1.0, 1.6 and 2.0 of the profile
// (0, 1.0) (10, 2.0).
TEST_F(StructuredBoundaryTest, InflowProfile) {
  blocks({{2, 4, 0, 0, 1, 6}});
  ASSERT_EQ(line("1 INLET-Q 1 1 1 1 4 10 CMS SD"), 0);
  file("profile.dat", "c\nc\nc\n2\n0 1.0\n10 2.0\n");
  pre::split_words("1 0 3 profile.dat", wb);
  pre::pf_plane(wb);
  for (const auto& [ib, v] : std::vector<std::pair<int, double>>{{1, 1.0}, {2, 1.6}, {3, 2.0}})
    EXPECT_DOUBLE_EQ(pre::row_values(ib)[1], v) << ib;
  EXPECT_DOUBLE_EQ(pre::row_values(4)[1], -1.0);

  std::string big = "c\nc\nc\n1001\n";
  for (int k = 0; k < 1001; ++k) big += std::to_string(k) + " 1\n";
  file("big.dat", big);
  pre::row_values(1)[1] = -1.0;
  pre::split_words("1 0 3 big.dat", wb);
  EXPECT_STREQ(meshtest::stop_of([&] { pre::pf_plane(wb); }).what(), "Number of sata points exceeds 1000 in pf_bc");
  EXPECT_DOUBLE_EQ(pre::row_values(1)[1], -1.0);
  pre::split_words("2 0 3 profile.dat", wb);
  EXPECT_STREQ(meshtest::stop_of([&] { pre::pf_plane(wb); }).what(), "boundary ID exceeds maximum");
  pre::split_words("1 0 3 none.dat", wb);
  EXPECT_STREQ(meshtest::stop_of([&] { pre::pf_plane(wb); }).what(), "Spatially distributed data file does not exist");
}

}  // namespace
