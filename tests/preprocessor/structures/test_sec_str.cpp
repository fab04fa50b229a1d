// The structures section of a case without weirs: the pressure-zone file and the
// obstruction count, what an empty answer or 0 gives and refused answers. The obstructions
// themselves: test_sec_str_obstructions.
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

TEST_F(SecStrTest, RefusedAnswers) {
  expect_refusals([] {}, {
                             {"a b\n", "3 entries are needed: FNAME N_ZONE FORMAT", zan::Stop::answer},
                             {"\n1 2\n", "one Integer N_Obstruction is needed", zan::Stop::answer},
                             {"\nnone\n", "one Integer N_Obstruction is needed", zan::Stop::answer},
                             {"\n-1\n", "N_OBSTR < 0 coccured in sec_str; try again!", zan::Stop::fatal, -1},
                             {"ceiling.dat 2 2DM\n", "The REZIduzivu or 2DM file does not exist! sec_str", zan::Stop::answer},
                         });
}

}  // namespace
