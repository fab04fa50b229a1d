// The structures section of a case without weirs: the pressure-zone file and the
// obstruction count, what an empty answer or 0 gives, refused answers, and the structures
// that stop with "Not ready in".
#include <gtest/gtest.h>

#include <string>

#include "preprocessor/structures/sec_str.hpp"
#include "preprocessor/structures/structure_data.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"

namespace {

using pre::pd;
using pre::struc;

constexpr const char* no_pressure_zones = "// Pressurized Zone exists? (empty-line or 0 == NO)\n \n";

struct SecStrTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    section = pre::sec_str;
  }
};

TEST_F(SecStrTest, NoStructures) {
  const struct {
    std::string answers, echo;
  } cases[] = {
      {"\n\n", std::string(no_pressure_zones) + "// Any In-Stream Flow Obstructions? (empty-line or 0 = NO)\n \n"},
      {"\n0\n", std::string(no_pressure_zones) + "// Number of In-Stream Flow Obstructions:\n0\n"},
  };
  for (const auto& c : cases) {
    SetUp();
    answer(c.answers);
    EXPECT_EQ(echo(), c.echo) << c.answers;
    EXPECT_EQ(struc.N_PRESS, 0);
    EXPECT_EQ(struc.N_OBSTR, 0);
    EXPECT_TRUE(shown(" ==> PRESSURE-ZONE-SETUP_BY-FILE"));
    EXPECT_TRUE(shown(" ==> NUMBER-OF-FLOW-OBSTRUCTIONS"));
    TearDown();
  }
}

TEST_F(SecStrTest, RefusedAnswersAndStructuresNotBuilt) {
  expect_refusals([] {}, {
                             {"a b\n", "3 entries are needed: FNAME N_ZONE FORMAT", zan::Stop::answer},
                             {"\n1 2\n", "one Integer N_Obstruction is needed", zan::Stop::answer},
                             {"\nnone\n", "one Integer N_Obstruction is needed", zan::Stop::answer},
                             {"\n-1\n", "N_OBSTR < 0 coccured in sec_str; try again!", zan::Stop::fatal, -1},
                             {"ceiling.dat 2 2DM\n", "The REZIduzivu or 2DM file does not exist! sec_str", zan::Stop::answer},
                             {"\n3\n", "Not ready in sec_str obstructions", zan::Stop::fatal},
                         });
  const struct {
    int* count;
    const char* message;
  } kinds[] = {
      {&struc.N_GATE, "Not ready in sec_str gates"},
      {&struc.N_CULV, "Not ready in sec_str culverts"},        {&struc.N_HY8, "Not ready in sec_str HY-8 crossings"},
  };
  for (const auto& k : kinds) {
    SetUp();
    *k.count = 2;
    EXPECT_EQ(stop_answering("\n\n").what(), std::string(k.message));
    TearDown();
  }
}

}  // namespace
