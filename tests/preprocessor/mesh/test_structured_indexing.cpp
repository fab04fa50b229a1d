// The joined numbering of multi-block structured meshes (glvert, indx_struc): a lone block,
// two blocks sharing an edge walked either way, three blocks meeting at a corner, boundary
// rows on a joined interface, a block side left open, the lists the case file carries, and
// the cell flags from ranges of block cells (blk_zone_flags).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/preprocessor/mesh/block_fixture.hpp"
#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace {

using blocktest::BlockAt;
using meshtest::MeshTest;
using meshtest::stop_of;
using pre::msh;
using pre::PatchPair;
using pre::PatchRecord;

struct IndexingTest : MeshTest {
  std::vector<PatchRecord> patches = std::vector<PatchRecord>(pre::MAXBOD + 1);
  std::vector<PatchPair> pairs = std::vector<PatchPair>(pre::max_patch_pairs + 1);
  int npairs = 0;

  void SetUp() override {
    MeshTest::SetUp();
    patches.assign(pre::MAXBOD + 1, PatchRecord{});
    pairs.assign(pre::max_patch_pairs + 1, PatchPair{});
    npairs = 0;
  }
  // Side of block b at I = i (Ixyz 1) as BLOCK-FACE patch `id`, its rows taken out.
  void i_side(int id, int b, int i) {
    patches[static_cast<std::size_t>(id)] = PatchRecord{1, i, i, 1, msh.MP1[b] - 1, pre::face_type_block_face, b};
    pre::bc_delist(b, i, i, 1, msh.MP1[b] - 1, 1);
  }
  // Side of block b at J = j (Ixyz 2).
  void j_side(int id, int b, int j) {
    patches[static_cast<std::size_t>(id)] = PatchRecord{2, 1, msh.LP1[b] - 1, j, j, pre::face_type_block_face, b};
    pre::bc_delist(b, 1, msh.LP1[b] - 1, j, j, 2);
  }
  void pair(int blockA, int idA, int blockB, int idB, int first, int last, int stride) {
    pairs[static_cast<std::size_t>(++npairs)] = PatchPair{blockA, idA, blockB, idB, first, last, stride};
  }
  void index() {
    pre::glvert(patches, pairs, npairs);
    pre::indx_struc(patches);
  }
  static std::vector<int> cell_vertices(int ic) {
    const auto v = pre::cell_vertices(ic);
    return {v.begin(), v.end()};
  }
  static std::vector<int> cell_faces(int ic) {
    return {msh.LCLFC2.begin() + msh.LCLFC1[ic] + 1, msh.LCLFC2.begin() + msh.LCLFC1[ic + 1] + 1};
  }
  static std::vector<int> face_vertices(int jf) { return {msh.LFCVT2[2 * jf - 1], msh.LFCVT2[2 * jf]}; }
};

TEST_F(IndexingTest, LoneBlockKeepsItsOwnNumbers) {
  blocktest::make_blocks({{3, 3}});
  blocktest::default_patches();
  index();
  EXPECT_EQ(msh.NVPL3D, 9);
  EXPECT_EQ(msh.NVERTT, 9);
  EXPECT_EQ(msh.NFPL3D, 12);
  EXPECT_EQ(msh.NFACET, 12);
  EXPECT_EQ(msh.NCELLT, 4);
  for (int p = 1; p <= 9; ++p) EXPECT_EQ(msh.LVERTF[p], p);
  for (int f = 1; f <= 12; ++f) EXPECT_EQ(msh.LFACEF[f], f);
  // cell (2, 2): corners (2,2) (3,2) (3,3) (2,3); faces west, east, south, north
  EXPECT_EQ(cell_vertices(4), (std::vector<int>{5, 6, 9, 8}));
  EXPECT_EQ(cell_faces(4), (std::vector<int>{5, 6, 10, 12}));
  // J-face (1, 1) runs up from point (1, 1), I-face (1, 1) back along J = 1 from point (2, 1)
  EXPECT_EQ(face_vertices(1), (std::vector<int>{1, 4}));
  EXPECT_EQ(face_vertices(7), (std::vector<int>{2, 1}));
  EXPECT_EQ(msh.NCLVT, 16);
  EXPECT_EQ(msh.NFCVT, 24);
  // the default rows name the face numbers
  EXPECT_EQ(msh.NBDF, 8);
  EXPECT_EQ(msh.LBND[1].Iface, 1);
  EXPECT_EQ(msh.LBND[8].Iface, 12);
}

// Two blocks of 3 x 3 points side by side: side I = 3 of block 1 lies on side I = 1 of
// block 2, walked the same way (first 1, last 3), or on side I = 3 of block 2 turned round,
// walked backwards (first 3, last 1).
TEST_F(IndexingTest, TwoBlocksShareAnEdge) {
  for (const bool backwards : {false, true}) {
    SetUp();
    blocktest::make_blocks({{3, 3}, backwards ? BlockAt{3, 3, 4, 2, -1, -1} : BlockAt{3, 3, 2, 0}});
    blocktest::default_patches();
    const int side = backwards ? 3 : 1;  // block 2's side on the interface
    i_side(1, 1, 3);
    i_side(2, 2, side);
    pair(1, 1, 2, 2, backwards ? 3 : 1, backwards ? 1 : 3, 3);
    index();
    EXPECT_EQ(msh.NVPL3D, 18);
    EXPECT_EQ(msh.NVERTT, 15);
    EXPECT_EQ(msh.NFPL3D, 24);
    EXPECT_EQ(msh.NFACET, 22);
    EXPECT_EQ(msh.NBDF, 12);
    for (int j = 1; j <= 3; ++j) {
      const int r = backwards ? 4 - j : j;  // block 2's point that lies on point (3, j) of block 1
      EXPECT_EQ(msh.LVERTF[pre::block_point(2, side, r)], msh.LVERTF[pre::block_point(1, 3, j)]) << j;
    }
    // the cells on both sides of the interface list the same face: block 1's cells 2 and 4
    // east, block 2's cells 5 and 7 west, or (turned) its cells 8 and 6 east
    const int lower = backwards ? cell_faces(8)[1] : cell_faces(5)[0];
    const int upper = backwards ? cell_faces(6)[1] : cell_faces(7)[0];
    EXPECT_EQ(cell_faces(2)[1], lower);
    EXPECT_EQ(cell_faces(4)[1], upper);
    EXPECT_NE(lower, upper);
    // every vertex number is used, and vertex k stands at its point
    std::vector<int> used(msh.LCLVT2.begin() + 1, msh.LCLVT2.begin() + 1 + msh.NCLVT);
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    EXPECT_EQ(used.size(), 15u);
    for (int k = 1; k <= msh.NVERTT; ++k) EXPECT_EQ(msh.LVERTF[msh.vertex_order[k]], k);
    TearDown();
  }
}

// Blocks 1 and 2 side by side, block 3 on top of block 2: the corner point shared by all
// three, joined over two pairs, has one vertex number.
TEST_F(IndexingTest, ThreeBlocksMeetAtACorner) {
  blocktest::make_blocks({{3, 3}, {3, 3, 2, 0}, {3, 3, 2, 2}});
  blocktest::default_patches();
  i_side(1, 1, 3);
  i_side(2, 2, 1);
  j_side(3, 2, 3);
  j_side(4, 3, 1);
  pair(1, 1, 2, 2, 1, 3, 3);
  pair(2, 3, 3, 4, 1, 3, 1);
  index();
  const int corner = msh.LVERTF[pre::block_point(1, 3, 3)];
  EXPECT_EQ(msh.LVERTF[pre::block_point(2, 1, 3)], corner);
  EXPECT_EQ(msh.LVERTF[pre::block_point(3, 1, 1)], corner);
  EXPECT_EQ(msh.NVERTT, 27 - 3 - 3);
  EXPECT_EQ(msh.NFACET, 36 - 2 - 2);
}

// A boundary row on block 2's side of a joined interface moves to block 1's face, with one
// warning per run of rows of one boundary; a side without rows and without a pair stops.
TEST_F(IndexingTest, RowsOnInterfacesAndOpenSides) {
  blocktest::make_blocks({{3, 3}, {3, 3, 2, 0}});
  blocktest::default_patches();
  i_side(1, 1, 3);
  i_side(2, 2, 1);
  pair(1, 1, 2, 2, 1, 3, 3);
  patches[7] = PatchRecord{1, 1, 1, 1, 2, 9, 2};
  for (int j = 1; j <= 2; ++j) {
    const int ib = ++msh.NBDF;
    msh.LBND[ib] = pre::BndRow{9, pre::block_jface(2, 1, j), pre::block_cell(2, 1, j), 7, 0};
  }
  index();
  EXPECT_EQ(msh.LBND[13].Iface, msh.LFACEF[pre::block_jface(1, 3, 1)]);
  EXPECT_EQ(msh.LBND[14].Iface, msh.LFACEF[pre::block_jface(1, 3, 2)]);
  const std::string warning = " Warning: following boundary is defined on an existing block-interface.";
  const std::string shown = screen.str();
  EXPECT_EQ(shown.find(warning), shown.rfind(warning)) << "one warning for the two rows";
  EXPECT_NE(shown.find(" IDBD IBLOCK II JJ =    7   2   1   1   1   2"), std::string::npos) << shown;

  // side I = 3 of block 1 taken out but paired with nothing
  SetUp();
  blocktest::make_blocks({{3, 3}});
  blocktest::default_patches();
  i_side(1, 1, 3);
  const zan::Stop stop = stop_of([&] { index(); });
  EXPECT_EQ(std::string(stop.what()),
            "Stopped in indx_struc: the face from point (3, 1) to (3, 2) of block 1 is neither a boundary face nor "
            "joined to another block: its BLOCK-FACE boundary needs a block-interface pair that covers it");
  // a row of type BLOCK-FACE has no place in the joined mesh
  SetUp();
  blocktest::make_blocks({{3, 3}});
  blocktest::default_patches();
  msh.LBND[1].Itype = pre::face_type_block_face;
  EXPECT_STREQ(stop_of([&] { index(); }).what(), "Stopped in indx_struc.f BFACE1");
}

TEST_F(IndexingTest, CellFlagsFromRanges) {
  blocktest::make_blocks({{4, 3}, {3, 3, 3, 0}});
  blocktest::default_patches();
  index();
  // zone 2 over block 1's cells (2..3, 1..2), zone 3 over (3, 2) of block 1 and all of block 2
  std::vector<pre::IndexRange> zones(4);
  zones[2] = {1, 2, 3, 1, 2};
  zones[3] = {1, 3, 3, 2, 2};
  pre::blk_zone_flags({{2, 1, 1, 2, 2}}, zones);
  EXPECT_EQ(msh.cell_init, (std::vector<int>{0, 1, 2, 2, 1, 2, 3, 1, 1, 1, 1}));
  EXPECT_EQ(msh.CELL_TYPE, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1}));
  const zan::Stop stop = stop_of([] { pre::blk_zone_flags({{2, 1, 3, 1, 1}}, {}); });
  EXPECT_EQ(std::string(stop.what()),
            "Stopped in blk_zone_flags: the cell range of a cut (block 2, I 1 to 3, J 1 to 1) is not inside the block");
}

}  // namespace
