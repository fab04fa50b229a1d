// The INTERNAL nodestring of the boundary dialogue: the discharge card in PARTIAL mode
// (constant, time series, rating curve, weir or crest file), the FULL-mode cards and their
// echo that replays as a PARTIAL script, and the stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preprocessor/core/time_series.hpp"
#include "tests/preprocessor/boundaries/boundary_fixture.hpp"

namespace {

using boundarytest::bnd;
using boundarytest::pd;

// Metres in one US survey foot (1200/3937), so that 100 ft becomes 30.480060960121918 m, as the
// weir case below expects.
constexpr double ft = 0.3048006096012192;
using boundarytest::cfs;

// The 4 x 2 grid numbers its vertices five to a row, so nodes 2, 7 and 12 form a line through the
// inside of the mesh from its bottom edge to its top.
struct InternalTest : boundarytest::BoundaryTest {
  void prepare() {
    grid(4, 2);
    boundarytest::nodestrings({{2, 7, 12}});
  }
  // The list counts from 1, in the order the INTERNAL cards are read; at() throws on a record that
  // was not made instead of reading past the end.
  static const pre::InternalStructure& record(int k) { return bnd.internal_list.at(static_cast<std::size_t>(k)); }
};

// ITVF tells the kind of flow: 0 is a constant held in Q, -10 a weir. A discharge card leaves a
// and b at 1.0 and 1.5, SHARP sets CW, a and b itself, and USER takes them from the card.
TEST_F(InternalTest, DischargeCards) {
  const struct {
    std::string card;
    int ITVF;
    double Q, ZC, LW, CW, a, b;
    int HEAD;
  } cases[] = {
      {"DISCHARGE 2.5 SI", 0, 2.5, 0, 0, 0, 1.0, 1.5, 0},
      {"DISCHARGE -2.5 EN", 0, -2.5 / cfs, 0, 0, 0, 1.0, 1.5, 0},
      {"WEIR 100 30 EN SHARP HEAD", -10, 0, 30.480060960121918, 9.144018288036575, 0.544, 1.5, 0.385, 1},
      {"WEIR 100 30 SI USER 0.6 2 3", -10, 0, 100, 30, 0.6, 2, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    // Each card needs fresh state, since the checks expect its structure to be record 1 and the
    // echo to hold this card alone.
    SetUp();
    prepare();
    answer("INTERNAL\n" + c.card + "\n");
    ASSERT_EQ(bnd.N_INTERNAL, 1);
    const pre::InternalStructure& s = record(1);
    EXPECT_EQ(s.Npoint, 3);
    // Entry 0 is a filler that Npoint does not count; the node ids start at index 1.
    EXPECT_EQ(s.nodes, (std::vector<int>{0, 2, 7, 12}));
    EXPECT_EQ(s.ITVF, c.ITVF);
    // Values that pass through a unit conversion are compared within rounding, e.g. -2.5 / cfs,
    // about -0.0708; coefficients are copied unconverted and must match exactly.
    EXPECT_DOUBLE_EQ(s.Q, c.Q);
    EXPECT_DOUBLE_EQ(s.ZC, c.ZC);
    EXPECT_DOUBLE_EQ(s.LW, c.LW);
    EXPECT_EQ(s.CW, c.CW);
    EXPECT_EQ(s.a, c.a);
    EXPECT_EQ(s.b, c.b);
    EXPECT_EQ(s.HEAD, c.HEAD);
    EXPECT_EQ(s.IB_ID, 0);
    EXPECT_EQ(echo(), "// Boundary Type (INLET-Q EXIT-H etc)\nINTERNAL\n"
                      "// Q-Method: DISCHARGE Q UNIT, or RATING FNAME UNIT, or WEIR ...\n" + c.card + "\n");
    TearDown();
  }
}

TEST_F(InternalTest, FilesOfTheCard) {
  prepare();
  file("ts.dat", "// hours Q\n0 0\n1 10\n");
  file("rc.dat", "// WSE Q\n1 0\n2 10\n");
  file("crest.dat", "// d Zcrest\n0 100\n10 101\n");
  // Replaces the single string of prepare(), because each of the three INTERNAL answers needs its
  // own nodestring.
  boundarytest::nodestrings({{2, 7, 12}, {3, 8, 13}, {4, 9, 14}});
  answer("INTERNAL\nDISCHARGE ts.dat ENDAY\nINTERNAL\nRATING rc.dat SI 4\nINTERNAL\nWEIR crest.dat 30 EN BROAD\n");
  ASSERT_EQ(bnd.N_INTERNAL, 3);
  EXPECT_EQ(record(1).ITVF, pre::tvf.NTVF);
  // LTVF holds the index of a series' first point, so one more is its second: 1 day and 10 cubic
  // feet per second under ENDAY.
  const int last = pre::tvf.LTVF[static_cast<std::size_t>(pre::tvf.NTVF)][0] + 1;
  EXPECT_DOUBLE_EQ(pre::tvf.TVFT[static_cast<std::size_t>(last)], 24 * 3600.0);
  EXPECT_DOUBLE_EQ(pre::tvf.TVFY[static_cast<std::size_t>(last)], 10 / cfs);
  EXPECT_EQ(record(2).ITVF, -1);  // a rating curve keeps the code it was made with
  EXPECT_EQ(record(2).ID_FUNC, pre::gfunc.N_FUNC);
  EXPECT_EQ(record(2).ID_monitor, 4);
  // With a crest file the elevations stay in the crest table, converted to metres, and the
  // constant crest ZC remains 0.
  EXPECT_EQ(record(3).ZC, 0.0);
  EXPECT_EQ(record(3).crest.n, 2);
  EXPECT_DOUBLE_EQ(record(3).crest.Zcrest[2], 101 * ft);
}

TEST_F(InternalTest, Stops) {
  std::string thousand_and_one = "// d Zcrest\n";
  // Runs from 0 to 1000 inclusive, giving 1001 data rows, one more than the crest table accepts.
  for (int k = 0; k <= 1000; ++k) thousand_and_one += std::to_string(k) + " 100\n";
  expect_refusals(
      [&] {
        prepare();
        file("big.dat", thousand_and_one);
        // Exists so that the FLOW card is refused for its word and not for a missing file.
        file("ts.dat", "0 0\n1 1\n");
      },
      {
          {"INTERNAL\nDISCHARGE 1\n", "Wrong number of entries N_VALUE! Try again.", zan::Stop::answer},
          {"INTERNAL\nWEIR 1 2 SI\n", "Wrong number of entries with WEIR option bound_2dm", zan::Stop::fatal, 4},
          {"INTERNAL\nWEIR 1 2 SI USER 1 2\n", "8 input parameters are needed, Try again", zan::Stop::answer},
          {"INTERNAL\nWEIR 1 2 SI FLAT\n", "Wrong weir TYPE is enetred. Try again", zan::Stop::answer},
          {"INTERNAL\nWEIR nofile.dat 2 SI BROAD\n", "ZCrest file INTERNAL does not exist!", zan::Stop::fatal, 6},
          {"INTERNAL\nWEIR big.dat 2 SI BROAD\n",
           "Stopped in bound_2DM INTERNAL: Number of (d Zcrest) data point exceeded 1000", zan::Stop::fatal},
          {"INTERNAL\nDISCHARGE nofile.dat SI\n", "Time_Series Q file or Rating Curve file does not exist!",
           zan::Stop::fatal, 8},
          {"INTERNAL\nFLOW ts.dat SI\n", "Stopped in bound_2DM DISCHARGE or RATING may be used", zan::Stop::fatal, 3},
      });
  SetUp();
  prepare();
  // With this module on, the word INTERNAL itself stops the run, so no discharge card is answered.
  pd.MOD_EROSION = 2;
  const zan::Stop stop = stop_answering("INTERNAL\n");
  EXPECT_EQ(std::string(stop.what()), "Sediment Module not ready for INTERNAL BC in bound_2dm #3");
}

// Reads the cards in FULL mode, keeps the records and the echo, then answers the dialogue with
// that echo and expects equal structures.
TEST_F(InternalTest, FullModeCardsEchoAsAPartialScript) {
  prepare();
  boundarytest::nodestrings({{2, 7, 12}, {3, 8, 13}, {4, 9, 14}});
  pd.MODE_TYPE = 3;
  file("run.dododude",
       "BC 1 INTERNAL\nINTFLOWTYPE 1 CONSTANT\nINTCONSTANTFLOW 1 100 EN\n"
       "BC 2 INTERNAL\nINTFLOWTYPE 2 FLOW\nINTWEIRFLOW 2 0.6 100 30 EN T_HEAD\n"
       "BC 3 INTERNAL\nINTFLOWTYPE 3 TIME\nINTTSFLOW 3 ts.dat SI\n");
  file("ts.dat", "0 0\n1 1\n");
  ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "run.dododude", zan::FileStatus::old));
  pd.unit_in = pre::unit_script;
  section(wb);
  ASSERT_EQ(bnd.N_INTERNAL, 3);
  // 100 cubic feet per second, about 2.83 cubic metres per second.
  EXPECT_DOUBLE_EQ(record(1).Q, 100 * ft * ft * ft);
  EXPECT_EQ(record(2).ITVF, -10);
  EXPECT_EQ(record(2).CW, 0.6);
  EXPECT_DOUBLE_EQ(record(2).ZC, 100 * ft);
  EXPECT_DOUBLE_EQ(record(2).LW, 30 * ft);
  EXPECT_EQ(record(2).HEAD, 1);
  EXPECT_EQ(record(3).ITVF, pre::tvf.NTVF);
  // Copied whole, with entry 0, before SetUp() and the replay refill the list, so full[k] lines up
  // with record(k).
  const std::vector<pre::InternalStructure> full(bnd.internal_list.begin(), bnd.internal_list.end());
  const std::string sof = echo();
  // The FULL card puts the coefficient first and has no exponents; the echo reorders it to the
  // WEIR word order and writes out 1.0 and 1.5, because USER needs all three numbers.
  EXPECT_NE(sof.find("// Q UNIT info\nWEIR 100 30 EN USER 0.6 1.0 1.5 HEAD\n"), std::string::npos) << sof;

  SetUp();
  prepare();
  boundarytest::nodestrings({{2, 7, 12}, {3, 8, 13}, {4, 9, 14}});
  file("ts.dat", "0 0\n1 1\n");
  answer(sof);
  ASSERT_EQ(bnd.N_INTERNAL, 3);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    // Compares only the kind, a constant or weir against a time series, and not the series number;
    // Q, ZC and LW below tell a constant from a weir.
    EXPECT_EQ(record(k).ITVF == 0 || record(k).ITVF == -10, full[static_cast<std::size_t>(k)].ITVF <= 0);
    EXPECT_DOUBLE_EQ(record(k).Q, full[static_cast<std::size_t>(k)].Q);
    EXPECT_DOUBLE_EQ(record(k).ZC, full[static_cast<std::size_t>(k)].ZC);
    EXPECT_DOUBLE_EQ(record(k).LW, full[static_cast<std::size_t>(k)].LW);
    EXPECT_EQ(record(k).CW, full[static_cast<std::size_t>(k)].CW);
    EXPECT_EQ(record(k).a, full[static_cast<std::size_t>(k)].a);
    EXPECT_EQ(record(k).b, full[static_cast<std::size_t>(k)].b);
    EXPECT_EQ(record(k).HEAD, full[static_cast<std::size_t>(k)].HEAD);
  }
}

}  // namespace
