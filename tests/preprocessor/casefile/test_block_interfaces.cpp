// Block interfaces of the output section: the pair record patch2 finds for two BLOCK-FACE
// patches (where A starts on B, the direction, the stride), the pairs it refuses or stops
// on, and the pairing questions: asked on a mesh of several blocks, rebuilt without a
// question from the pairs the boundary section found on a converted mesh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/sec_fin.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"
#include "tests/preprocessor/mesh/block_fixture.hpp"
#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace {

using blocktest::BlockAt;
using pre::bnd;
using pre::msh;
using pre::PatchRecord;
using pre::pd;

constexpr int block_face = pre::face_type_block_face;

struct BlockInterfaceTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    section = pre::sec_fin;
  }
  static void patch(int id, PatchRecord p) { bnd.bnd_patch[static_cast<std::size_t>(id)] = p; }
  static std::vector<int> record(int n) {
    const pre::PatchPair& r = bnd.patch_pairs[static_cast<std::size_t>(n)];
    return {r.blockA, r.idA, r.blockB, r.idB, r.first, r.last, r.stride};
  }
};

// Block 1 of 3 x 3 points at x 0..2; its side I = 3 (id 1) against side I = 1 of a block 2
// beside it, or side I = 3 of a block 2 turned round (walked backwards); block 2 on top of
// block 1, J = 3 against J = 1 (along I).
TEST_F(BlockInterfaceTest, PairRecords) {
  const struct {
    BlockAt second;
    PatchRecord A, B;
    std::vector<int> expected;
  } cases[] = {
      {{3, 3, 2, 0}, {1, 3, 3, 1, 2, block_face, 1}, {1, 1, 1, 1, 2, block_face, 2}, {1, 1, 2, 2, 1, 3, 3}},
      {{3, 3, 4, 2, -1, -1}, {1, 3, 3, 1, 2, block_face, 1}, {1, 3, 3, 1, 2, block_face, 2}, {1, 1, 2, 2, 3, 1, 3}},
      {{3, 3, 0, 2}, {2, 1, 2, 3, 3, block_face, 1}, {2, 1, 2, 1, 1, block_face, 2}, {1, 1, 2, 2, 1, 3, 1}},
      // A covers half of B's side
      {{3, 5, 2, -2}, {1, 3, 3, 1, 2, block_face, 1}, {1, 1, 1, 1, 4, block_face, 2}, {1, 1, 2, 2, 3, 5, 3}},
  };
  for (const auto& c : cases) {
    SetUp();
    blocktest::make_blocks({{3, 3}, c.second});
    patch(1, c.A);
    patch(2, c.B);
    EXPECT_EQ(pre::patch2(1, 2), 0);
    ASSERT_EQ(bnd.n_patch_pairs, 1);
    EXPECT_EQ(record(1), c.expected);
    TearDown();
  }
  // A longer than B: refused with nothing stored, and the pair count not raised
  SetUp();
  blocktest::make_blocks({{3, 5}, {3, 3, 2, 0}});
  patch(1, {1, 3, 3, 1, 4, block_face, 1});
  patch(2, {1, 1, 1, 1, 2, block_face, 2});
  EXPECT_EQ(pre::patch2(1, 2), 1);
  EXPECT_EQ(bnd.n_patch_pairs, 0);
  // on a TABS mesh a pair is its two ids
  pd.IGFORM = 3;
  EXPECT_EQ(pre::patch2(2, 1), 0);
  EXPECT_EQ(record(1), (std::vector<int>{0, 2, 0, 1, 0, 0, 0}));
}

TEST_F(BlockInterfaceTest, PairsThatStopTheRun) {
  const std::string not_block_face =
      " *** Error:\n     The two patched boundaries are not block_face or conjugate HT wall !\n     in patch2.f";
  const struct {
    PatchRecord B;
    std::string message;
    zan::Stop::Kind kind;
  } cases[] = {
      {{1, 1, 1, 1, 2, 9, 2}, not_block_face, zan::Stop::plain},
      // B along I on block 2's foot: both points of A are nearest its first point
      {{2, 1, 2, 1, 1, block_face, 2},
       "*** Error:\n    Grids between the patching boundaries have mis-match. Check your mesh or command\n"
       "    OR: ID1 is larger than ID2 in size",
       zan::Stop::plain},
      {{1, 1, 1, 1, 2, block_face, 3},
       " *** Error:\n     The block ID of 2 patching boundaries exceeds max Nblock=2", zan::Stop::plain},
      {{5, 1, 1, 1, 2, block_face, 2}, "Wrong Ixyz2 in patch2", zan::Stop::fatal},
  };
  for (const auto& c : cases) {
    SetUp();
    blocktest::make_blocks({{3, 3}, {3, 3, 2, 0}});
    patch(1, {1, 3, 3, 1, 2, block_face, 1});
    patch(2, c.B);
    const zan::Stop stop = meshtest::stop_of([] { pre::patch2(1, 2); });
    EXPECT_EQ(std::string(stop.what()), c.message);
    EXPECT_EQ(stop.kind, c.kind) << c.message;
    EXPECT_EQ(bnd.n_patch_pairs, 0);
    TearDown();
  }
  // sides that face each other a cell apart, or along each other shifted by half a face, do not
  // meet: the faces between them would bound no cell
  const struct {
    BlockAt second;
    std::string message;
  } apart[] = {
      {{3, 3, 3, 0},
       " *** Error:\n     The BLOCK-FACE boundaries 1 and 2 do not meet: point 1 of boundary 1 (x, y) = (2, 0) lies 1 "
       "from its partner on boundary 2, farther than a tenth of its shortest face 1"},
      {{3, 3, 2, 0.3},
       " *** Error:\n     The BLOCK-FACE boundaries 1 and 2 do not meet: point 1 of boundary 1 (x, y) = (2, 0) lies 0.3 "
       "from its partner on boundary 2, farther than a tenth of its shortest face 1"},
  };
  for (const auto& c : apart) {
    SetUp();
    blocktest::make_blocks({{3, 3}, c.second});
    patch(1, {1, 3, 3, 1, 2, block_face, 1});
    patch(2, {1, 1, 1, 1, 2, block_face, 2});
    const zan::Stop stop = meshtest::stop_of([] { pre::patch2(1, 2); });
    EXPECT_EQ(std::string(stop.what()), c.message);
    EXPECT_EQ(stop.kind, zan::Stop::plain);
    EXPECT_EQ(bnd.n_patch_pairs, 0);
    TearDown();
  }
  SetUp();
  blocktest::make_blocks({{3, 3}, {3, 3, 2, 0}});
  patch(1, {1, 3, 3, 1, 2, block_face, 1});
  patch(2, {1, 1, 1, 1, 2, block_face, 2});
  bnd.n_patch_pairs = pre::max_patch_pairs;
  EXPECT_EQ(std::string(meshtest::stop_of([] { pre::patch2(1, 2); }).what()),
            " *** Error:\n     The number of PATCH commands exceeds 500");
}

// The pairing questions: a refused pair is asked again on the keyboard, an empty answer
// ends them; a lone block without BLOCK-FACE lines is asked nothing.
TEST_F(BlockInterfaceTest, PairingQuestions) {
  blocktest::make_blocks({{3, 5}, {3, 3, 2, 0}});
  patch(1, {1, 3, 3, 1, 4, block_face, 1});
  patch(2, {1, 1, 1, 1, 2, block_face, 2});
  patch(3, {1, 3, 3, 1, 2, block_face, 1});
  type_answers("ZANC SI\n\n1\n1\n1 2\n3 2\n\n");
  EXPECT_TRUE(shown(" *** 2 Arguments needed. Try Again"));
  EXPECT_TRUE(shown("Error found for the patching"));
  ASSERT_EQ(bnd.n_patch_pairs, 1);
  EXPECT_EQ(record(1), (std::vector<int>{1, 3, 2, 2, 1, 3, 3}));
  EXPECT_NE(echo().find("// Block-Interface-Patching\n3 2\n// Block-Interface-Patching\n \n"), std::string::npos);
  // a script stops on the refused pair
  SetUp();
  blocktest::make_blocks({{3, 5}, {3, 3, 2, 0}});
  patch(1, {1, 3, 3, 1, 4, block_face, 1});
  patch(2, {1, 1, 1, 1, 2, block_face, 2});
  EXPECT_STREQ(stop_answering("ZANC SI\n\n1\n1 2\n").what(), "Error found for the patching");

  // one block: no question unless a BLOCK-FACE line asked for pairs
  for (const bool lines : {false, true}) {
    SetUp();
    blocktest::make_blocks({{3, 3}});
    bnd.block_face_lines = lines;
    answer("ZANC SI\n\n1\n\n");
    EXPECT_EQ(shown("BLOCK-INTERFACE-PAIRING"), lines);
  }
}

// On a converted mesh the pairs of the boundary section (ids only) are rebuilt in order.
TEST_F(BlockInterfaceTest, ConvertedMeshPairsAreRebuilt) {
  blocktest::make_blocks({{3, 3}, {3, 3, 2, 0}});
  pd.IGFORM = -1;
  patch(499, {1, 3, 3, 1, 2, block_face, 1});
  patch(496, {1, 1, 1, 1, 2, block_face, 2});
  bnd.n_patch_pairs = 1;
  bnd.patch_pairs[1].idA = 499;
  bnd.patch_pairs[1].idB = 496;
  bnd.block_face_lines = true;  // a BLOCK-FACE line of the user keeps the pairs found
  answer("ZANC SI\n\n1\n");
  EXPECT_FALSE(shown("BLOCK-INTERFACE-PAIRING"));
  ASSERT_EQ(bnd.n_patch_pairs, 1);
  EXPECT_EQ(record(1), (std::vector<int>{1, 499, 2, 496, 1, 3, 3}));
  // a found pair that no longer fits stops the run
  SetUp();
  blocktest::make_blocks({{3, 5}, {3, 3, 2, 0}});
  pd.IGFORM = -1;
  patch(499, {1, 3, 3, 1, 4, block_face, 1});
  patch(496, {1, 1, 1, 1, 2, block_face, 2});
  bnd.n_patch_pairs = 1;
  bnd.patch_pairs[1].idA = 499;
  bnd.patch_pairs[1].idB = 496;
  EXPECT_STREQ(stop_answering("ZANC SI\n\n1\n").what(), "Error in set_fin PATCHfound for the patching");
}

}  // namespace
