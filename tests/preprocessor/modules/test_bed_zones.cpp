// The bed of a sediment run: composition answers (fractions, cumulative distributions typed
// or in a curve file, rock types), the survey-point gradation file and its nearest-point
// zones, and the soil and bed section's layer questions, special set-up and rock types.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "preprocessor/mesh/rd_raster.hpp"
#include "preprocessor/modules/bed_composition.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/sediment_data.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"

namespace {

using pre::msh;
using pre::pd;
using pre::sed;
using pre::soil;
using sectiontest::Refusal;

// A mobile bed under the dynamic-wave solver with three size classes 0.0625-0.25-2-16 mm,
// the case run1 with its summary open, and a strip of four cells.
struct BedTest : sectiontest::SectionTest {
  std::vector<double> fractions;  // what the composition answer gave

  // The base set-up runs first because the lines after it use what it provides, such as dir. Tests
  // that try several cases call this again by hand so that each case starts afresh.
  void SetUp() override {
    SectionTest::SetUp();
    pd.case_name = "run1";
    pd.MOD_EROSION = 2;
    pd.MOD_SOLVER = 3;
    sed.mod_bed_dynamics = 1;
    classes({0.0625, 0.25, 2.0, 16.0});
    strip_mesh({1, 1, 1, 1});
    // Cells count from 1, so four cells need five entries; entry 0 stays unused, which is why the
    // expected CELL_SOIL vectors below begin with 0.
    msh.CELL_SOIL.assign(5, 0);
    ASSERT_TRUE(zan::unit_open(pre::unit_summary, dir / "run1_OUT.dat", zan::FileStatus::unknown));
    // The whole soil and bed section is the default target of answer(). A test of one reader
    // replaces it, either through compose() or with its own lambda, and calling SetUp again puts
    // the default back.
    section = pre::sec_soil_type;
  }
  // Takes n + 1 ascending bounds for n size classes and fills the 1-based limits, so that
  // neighbouring classes share a bound. With 0.0625, 0.25, 2 and 16, sed_nfract is 3 and class 2
  // runs from 0.25 to 2 mm. At least one bound must be given, because the count is the size less
  // 1.
  static void classes(const std::vector<double>& bounds) {
    pd.sed_nfract = static_cast<int>(bounds.size()) - 1;
    for (std::size_t k = 1; k < bounds.size(); ++k) {
      sed.DIAM_low[k] = bounds[k - 1];
      sed.DIAM_upp[k] = bounds[k];
    }
  }
  // The composition answer of zone 1, layer 1.
  void compose() {
    // Nothing is read here: the lambda only becomes the section, and the answer given afterwards
    // runs it. The result lands in fractions, so a test has to look at that member after answer()
    // and not before.
    section = [this](pre::WordBuf& w) { fractions = pre::read_bed_composition(w, 1, 1); };
  }
  std::string summary() const {
    // The summary unit is still open while the test reads the file by name, so buffered text has
    // to be flushed first or the end of the report could be missing.
    zan::unit_flush(pre::unit_summary);
    return pretest::read_file(dir / "run1_OUT.dat");
  }
  // The result is 0-based while the message counts classes from 1. The default tolerance of 5e-6
  // fits expected values written to five decimals.
  static void expect_fractions(const std::vector<double>& f, const std::vector<double>& expected,
                               const std::string& what, double tolerance = 5e-6) {
    // A size mismatch ends this helper before the loop can index past the shorter vector. It does
    // not end the calling test, which goes on with its next statement.
    ASSERT_EQ(f.size(), expected.size()) << what;
    for (std::size_t k = 0; k < f.size(); ++k) EXPECT_NEAR(f[k], expected[k], tolerance) << what << " class " << k + 1;
  }
};

// ---- composition answers ---------------------------------------------------------------------

TEST_F(BedTest, CumulativeToFractions) {
  // Percentages are interpolated linearly in the logarithm of the diameter. In the first case 0.25
  // mm is a third of the way from 0.125 to 1, giving 10 + 50/3 = 26.667, and 2 mm is a third of
  // the way from 1 to 8, giving 73.333; the differences are the fractions. In the second case 0.25
  // mm lies two thirds of the way from 0.0625 to 0.5 on the log scale, so it gets 2/3 of 20 =
  // 13.333.
  const struct {
    std::vector<double> d, P, fractions;
  } cases[] = {
      {{0.125, 1, 8}, {10, 60, 100}, {0.26667, 0.46667, 0.26667}},
      // a class bound below the first diameter: a straight line from the class's lower bound
      {{0.5, 4}, {20, 100}, {0.13333, 0.6, 0.26667}},
  };
  for (const auto& c : cases) expect_fractions(pre::class_fractions(c.d, c.P), c.fractions, "class_fractions");
}

TEST_F(BedTest, CompositionForms) {
  // Class 1 also takes everything finer than its lower bound. For "CUM 0 10 16 100" the curve
  // starts at 1e-6 mm, so 0.25 mm gets 10 + 90 x 12.429/16.588 = 77.436 percent, all of it in
  // class 1. With the repeated 60 percent the curve is flat from 1 to 1.5 mm, and 2 mm gets 60 +
  // 40 x 0.1719 = 66.87, which leaves 33.13 for the last class.
  const struct {
    std::string answer;
    std::vector<double> fractions;
  } cases[] = {
      {"FRACTION 20 30 50\n", {0.2, 0.3, 0.5}},
      {"FRA 0.2 0.3 0.5\n", {0.2, 0.3, 0.5}},
      {"CUMULATIVE 0.125 10 1 60 8 100\n", {0.26667, 0.46667, 0.26667}},
      // a last percentage of 99.9 passes, and the last class takes what is left
      {"CUM 0.125 10 1 60 8 99.9\n", {0.26667, 0.46633, 0.267}},
      {"CUM 0.125 10 1 60 1.5 60 8 100\n", {0.26667, 0.40208, 0.33126}},  // a repeated percentage
      // a first diameter of 0 is 1e-6 mm, not a class bound of 0
      {"CUM 0 10 16 100\n", {0.77436, 0.11282, 0.11282}},
  };
  for (const auto& c : cases) {
    // The framework has already run SetUp once for the test; the explicit pair around each row
    // keeps one answer's state and echo out of the next.
    SetUp();
    compose();
    answer(c.answer);
    expect_fractions(fractions, c.fractions, c.answer);
    TearDown();
  }
  // a sum within 1e-3 of 1 (or 100) is divided out, with a warning that names it
  for (const char* shares : {"0.2 0.3 0.5004", "20 30 50.04"}) {
    SetUp();
    compose();
    answer("FRACTION " + std::string(shares) + "\n");
    // The leading character tells the two scales apart: shares typed as fractions begin with 0 and
    // sum to 1.0004, percentages sum to 100.04. Both overshoot by 4e-4 of the whole, inside the
    // 1e-3 allowed, and both give 0.5002 for class 3 after the division.
    const double sum = shares[0] == '0' ? 1.0004 : 100.04;
    EXPECT_DOUBLE_EQ(fractions[2], (sum > 2 ? 50.04 : 0.5004) / sum) << shares;
    EXPECT_TRUE(shown(" *** Warning: the FRACTION values sum to " + std::string(sum > 2 ? "100.04" : "1.0004") +
                      "; each is divided by the sum"))
        << shares;
    TearDown();
  }
  SetUp();
  compose();
  answer("FRACTION 0.2 0.3 0.5\n");
  // An exact sum must stay silent, so the warning depends on a real difference and not on the
  // FRACTION form itself.
  EXPECT_FALSE(shown("Warning"));
  // the fixed bed's distribution is read as a layer's
  SetUp();
  section = [this](pre::WordBuf& w) { fractions = pre::read_fixed_bed_composition(w, 1); };
  answer("CUM 0 10 16 100\n");
  expect_fractions(fractions, {0.77436, 0.11282, 0.11282}, "fixed bed");
  SetUp();
  compose();
  answer("FRACTION 20 30 50\n");
  // The heading comes with the answer of zone 1; the case after this one reads for zone 2 and
  // expects no heading, so that a long echo is not filled with repeats.
  EXPECT_EQ(echo(), "// FRACTION V1 V2 ... Vsed_nclass for each bed layer and bed zone\nFRACTION 20 30 50\n");
  // a later zone echoes its answer alone
  SetUp();
  section = [this](pre::WordBuf& w) { fractions = pre::read_bed_composition(w, 2, 1); };
  answer("CUM 0.125 10 1 60 8 100\n");
  EXPECT_EQ(echo(), "CUM 0.125 10 1 60 8 100\n");
}

TEST_F(BedTest, GradationCurveFile) {
  // 60 points, more than a card holds; the last is read as 100 percent
  std::string curve = "SEDGRAD\n";
  // These 58 points at 0 percent run from 0.010 to 0.067 mm, below the 0.125 mm of the next point,
  // so the diameters keep increasing. Together with the three points added next they make the 61
  // that the screen message reports, and they leave the fractions as they would be with the last
  // three alone.
  for (int i = 0; i < 58; ++i) curve += std::to_string(0.01 + 0.001 * i) + " 0\n";
  curve += "0.125 10\n1 60\n8 95\n";
  file("curve.dat", curve);
  compose();
  answer("GRADATION curve.dat\n");
  // The file ends at 95 percent, yet the result equals that of a typed curve ending at 100: 2 mm
  // gets 60 + 40/3 = 73.333, where an unchanged 95 would give 71.667. A typed curve is stricter,
  // since 99.8 is refused there.
  expect_fractions(fractions, {0.26667, 0.46667, 0.26667}, "curve");
  EXPECT_TRUE(shown(" *** Number of Diameters in the cumulative distribution data =   61"));
  EXPECT_EQ(echo(), "// GRADATION curve filename for each bed layer and bed zone\nGRADATION curve.dat\n");
}

TEST_F(BedTest, RockTypes) {
  compose();
  answer("ROCK 1\n");
  // A rock layer has no size shares. The first entry instead carries minus the rock number less a
  // further 0.1, so rock 1 gives -1.1 and rock 2 gives -2.1; being negative, it cannot be mistaken
  // for a share. The value goes through single precision, hence the long decimal, and the
  // comparison is exact.
  EXPECT_EQ(fractions, (std::vector<double>{-1.100000023841858, 0.0, 0.0}));
  EXPECT_EQ(soil.n_rock, 1);
  // each ROCK answer is a new type, numbered on
  const auto again = testsupport::stop_of([&] { answer("ROCK 1\n"); }, "second ROCK 1");
  EXPECT_EQ(std::string(again.what()), "rock_id should start from 1 and consecutive!");
  // The refused repeat must not have advanced the count, otherwise the next number accepted here
  // would be 3.
  answer("ROCK 2\n");
  EXPECT_EQ(fractions[0], -static_cast<double>(2.1F));
  EXPECT_EQ(soil.n_rock, 2);
  // Setting the count directly saves fifty answers. ROCK 51 is then the correct next number, so
  // the refusal can come only from the limit and not from the numbering rule checked above.
  soil.n_rock = 50;
  const auto too_many = testsupport::stop_of([&] { answer("ROCK 51\n"); }, "51st rock");
  EXPECT_EQ(std::string(too_many.what()), "n_rock exceeded the maximum 50 allowed SEC_BLO");
  EXPECT_EQ(too_many.code, 50);
}

TEST_F(BedTest, RefusedCompositions) {
  const std::string not_in_order =
      "\n *** Error in input\n Cumulative distribution needs p from 0 to 100 & d increasing continuously\n";
  const auto fixed_bed = [this] {
    section = [this](pre::WordBuf& w) { fractions = pre::read_fixed_bed_composition(w, 1); };
  };
  const auto layer = [this] { compose(); };
  // Both readers must refuse the same answers with the same words and the same kind of stop. The
  // two lambdas have different types, so they are wrapped in std::function to stand in one list.
  // In the table, shares are checked for sign as well as sum: 1.4 and -0.4 add up to 1 and are
  // still refused.
  for (const auto& prepare : {std::function<void()>(layer), std::function<void()>(fixed_bed)})
    expect_refusals(prepare, {
                                 {"\n", "One of the Material options is needed!", zan::Stop::answer},
                                 {"FRACTION 1 2\n", "sed_nclass values are needed!", zan::Stop::answer},
                                 {"FRACTION 0 0 0\n",
                                  "the FRACTION values sum to 0; fractions sum to 1 (percentages to 100) within 1e-3",
                                  zan::Stop::answer},
                                 {"FRACTION -1 1 1\n",
                                  "the FRACTION values: the share of size class 1 is -1, below 0", zan::Stop::answer},
                                 // shares that are neither fractions nor percentages
                                 {"FRACTION 0.6 0.6 0\n",
                                  "the FRACTION values sum to 1.2; fractions sum to 1 (percentages to 100) within 1e-3",
                                  zan::Stop::answer},
                                 {"FRACTION 1.4 -0.4 0\n",
                                  "the FRACTION values: the share of size class 2 is -0.4, below 0", zan::Stop::answer},
                                 {"FRACTION 1 1 2\n",
                                  "the FRACTION values sum to 4; fractions sum to 1 (percentages to 100) within 1e-3",
                                  zan::Stop::answer},
                                 {"FRACTION 60 60 0\n",
                                  "the FRACTION values sum to 120; fractions sum to 1 (percentages to 100) within 1e-3",
                                  zan::Stop::answer},
                                 {"CUMULATIVE 1 100\n", "At least 2 points are needed for cumulative distribution data!",
                                  zan::Stop::answer},
                                 {"CUM 0.125 10 1 60 8 99.8\n", not_in_order + " your current last p at    3 =  9.9800E+01",
                                  zan::Stop::plain},
                                 {"CUM 0.125 10 1 60 1 100\n",
                                  not_in_order + " point 3 (d = 1 mm, P = 100) has a diameter that does not increase "
                                                 "from point 2 (d = 1 mm, P = 60)",
                                  zan::Stop::plain},
                                 {"CUM 0.125 70 1 60 8 100\n",
                                  not_in_order + " point 2 (d = 1 mm, P = 60) has a percentage that decreases from "
                                                 "point 1 (d = 0.125 mm, P = 70)",
                                  zan::Stop::plain},
                                 {"CUM -0.125 10 1 60 8 100\n",
                                  not_in_order + " point 1 (d = -0.125 mm, P = 10) has a diameter that is not above 0",
                                  zan::Stop::plain},
                                 {"CUM 0.125 10 1 160 8 100\n",
                                  not_in_order + " point 2 (d = 1 mm, P = 160) has a percentage outside 0 to 100",
                                  zan::Stop::plain},
                                 {"SAND 1\n", "First Entry should be: FTRACTION CUMULATIVE or ROCK; Stopped in sec_blo",
                                  zan::Stop::fatal},
                             });
  // the fixed bed takes neither a curve file nor a rock
  expect_refusals(fixed_bed, {{"ROCK 1\n", "First Entry should be: FTRACTION CUMULATIVE or ROCK; Stopped in sec_blo",
                               zan::Stop::fatal}});
  // No rock has been defined when each row starts, so the only number accepted would be 1 and ROCK
  // 2 already breaks the sequence.
  expect_refusals(layer, {{"ROCK 2\n", "rock_id should start from 1 and consecutive!", zan::Stop::answer},
                          {"ROCK\n", "ROCK rock_id are needed for ROCK option!", zan::Stop::answer}});
  expect_refusals([&] {
    layer();
    file("curve.dat", "1 10\n0.5 100\n");
  },
                  {{"GRADATION curve.dat\n",
                    "\n *** Error in particle gradation input\n diameters and percentages need to increase monotonically\n "
                    "curve.dat: point 2 (d = 0.5 mm, P = 100) has a diameter that does not increase from point 1 (d = "
                    "1 mm, P = 10)",
                    zan::Stop::plain}});
  // The comment line in the curve file is not counted as a point, which leaves one. The wording
  // matches that for a typed curve, but the stop is fatal here, while a typed curve gets the
  // answer kind.
  expect_refusals([&] {
    layer();
    file("curve.dat", "// one point\n1 100\n");
  },
                  {{"GRADATION curve.dat\n", "At least 2 points are needed for cumulative distribution data!",
                    zan::Stop::fatal}});
}

// ---- survey-point file -----------------------------------------------------------------------

struct SurveyTest : BedTest {
  void SetUp() override {
    BedTest::SetUp();
    // Here the section is the survey file reader alone. The data come from survey.dat, so survey()
    // writes the file and calls the section directly instead of going through answer().
    section = [this](pre::WordBuf& w) { pre::rd_gradation(w, "survey.dat"); };
  }
  void survey(const std::string& text) {
    file("survey.dat", text);
    section(wb);
  }
  zan::Stop stop_of(const std::string& text) {
    // The member hides the free function of the same name, so the call has to be qualified. The
    // file text doubles as the label, which shows the failing case at once.
    return testsupport::stop_of([&] { survey(text); }, text);
  }
};

TEST_F(SurveyTest, PointsBecomeZones) {
  classes({0.0625, 0.25, 2.0, 16.0, 64.0});
  // The layer lines below use cohesive types 2 and 1, which need this setting; where it is left
  // alone, the accepted range in the messages is 0 to 0.
  sed.mod_cohesive = 2;
  // the cells' vertex averages lie at x 0.33, 0.67, 1.33, 1.67 (y 0.33, 0.67, 0.33, 0.67)
  survey("// survey of the reach\n3 4\n"
         "7 0.5 0.5 2\n"
         "// the layers of point 7\n"
         "20 50 30 0 3.2808333333333333 0 1\n"
         "0.2 0.5 0.3 0 3.2808333333333333 2 9\n"
         "3 2.2 0.3 0\n"
         "12 1.5 0.5 1\n"
         "25 25 25 25 0.5 1 2\n");
  // Zones are numbered by the order of the points in the file. The IDs 7, 3 and 12 become zones 1,
  // 2 and 3, and CELL_SOIL holds those zone numbers, not the IDs.
  EXPECT_EQ(soil.soil_ntype, 3);
  // Five records: the unused entry 0, three survey points and the channel zone at the end.
  ASSERT_EQ(soil.bed_zone_list.size(), 5u);
  const pre::BedZone& z1 = soil.bed_zone_list[1];
  // Point 7 lists two layers and its zone has three, because layer 1 is the active layer and the
  // layers of the file start at 2.
  EXPECT_EQ(z1.nlay, 3);
  // Both layer lines give 3.2808333333333333. The last number of the line picks the unit: with 1
  // the value is feet and is divided by that same factor to give 1.0, with 9 it is kept as metres.
  EXPECT_DOUBLE_EQ(z1.Thickness[2], 1.0);                 // feet
  EXPECT_DOUBLE_EQ(z1.Thickness[3], 3.2808333333333333);  // metres
  EXPECT_EQ(z1.Cohesive_TypeID[3], 2);
  EXPECT_EQ(z1.Filename[2], "No_file_used");
  // Composition counts classes from 1, so the slice from begin + 1 up to begin + 5 takes classes 1
  // to 4. One layer was typed in percent and the other in fractions, and both must end as the same
  // fractions.
  for (const int L : {2, 3})
    expect_fractions({z1.Composition[L].begin() + 1, z1.Composition[L].begin() + 5}, {0.2, 0.5, 0.3, 0.0}, "zone 1", 1e-15);
  EXPECT_EQ(soil.bed_zone_list[2].nlay, 1);  // the active layer alone
  EXPECT_EQ(soil.bed_zone_list[3].nlay, 2);
  EXPECT_EQ(soil.bed_zone_list[3].Composition[2][4], 0.25);
  EXPECT_EQ(soil.bed_zone_list[4].capacity_id, 1);  // the channel zone: a new record
  EXPECT_EQ(soil.bed_zone_list[4].nlay, 0);
  // cells 1 and 2 are nearest point 1 at (0.5, 0.5), cells 3 and 4 point 3 at (1.5, 0.5)
  EXPECT_EQ(msh.CELL_SOIL, (std::vector<int>{0, 1, 1, 3, 3}));
  EXPECT_TRUE(shown(" 1. Total number of Survey Points =   3"));
}

TEST_F(SurveyTest, NearestPointAndCheckFile) {
  // vertex averages at x = 3, 6, 9, 12 on y = 0: cell 2 is as far from points 2 and 5, and
  // nearer no other
  for (int iv = 1; iv <= msh.NVERTT; ++iv) {
    msh.X[iv] = 3.0 * (iv - 1);
    msh.Y[iv] = 0.0;
  }
  survey("5 3\n1 18 4 0\n2 6 1 0\n3 -4 5 0\n4 10 -7 0\n5 7 0 0\n");
  EXPECT_EQ(msh.CELL_SOIL, (std::vector<int>{0, 2, 2, 5, 5}));
  // the zone of every cell, after the vertices' x, y and elevation
  const std::string check = pretest::read_file(dir / "run1Bed_Gradation_Type_TEC.dat");
  EXPECT_NE(check.find("VARLOCATION=(4=CELLCENTERED)"), std::string::npos) << check;
  // Zone numbers are written as reals, up to five to a row, so the four cells make one row. The
  // search includes the line end, so a fifth value on that row would fail the test.
  EXPECT_NE(check.find(zan::ffmt("(1P5E16.8)", 2.0, 2.0, 5.0, 5.0) + "\n"), std::string::npos) << check;
  // one survey point: every cell
  EXPECT_EQ(pre::nearest_points(std::vector<double>{-50.0}, std::vector<double>{7.0}), (std::vector<int>{0, 1, 1, 1, 1}));
}

TEST_F(SurveyTest, WrongFiles) {
  // The code depends on the refusal. A short row gives the number of entries found (0 for a blank
  // row, 5 for a layer line that needs 6), a refused NLAY or layer value gives the number of the
  // point, and a file that ends early gives the number of points it did hold.
  const struct {
    std::string text, message;
    long code;
  } cases[] = {
      {"\n1 3\n", "Wrong format of gradation file: 1st row should be NTYPE NFRACTION rd_gradation", 0},
      {"2 3\n1 0 0 0\n\n2 1 1 0\n", "Wrong garadtion file format; Need: ID X Y NLAY!", 0},
      {"1 4\n1 0 0 0\n", "No. of size classes in input & gradation file is not the same", 4},
      {"2 3\n1 0 0 0\n2 1 1 10\n", "NLAY in gradation file is too small or big!", 2},
      {"2 3\n1 0 0 -1\n", "NLAY in gradation file is too small or big!", 1},
      {"1 3\n1 0 0 1\n1 1 1 1 0\n", "Error in gradation file: p1 p2 ... p_nfrac THICKNESS DEN_CLAY IUNIT", 5},
      // what the file must hold
      {"// nothing but a comment\n", "Stopped in rd_gradation: survey.dat has no line NTYPE NFRACTION", 0},
      {"0 3\n", "Stopped in rd_gradation: NTYPE, the number of survey points, must be 1 or more", 0},
      {"3 3\n1 0 0 0\n2 1 1 0\n", "Stopped in rd_gradation: survey.dat holds 2 survey points, NTYPE = 3", 2},
      {"1 3\n1 0 0 0\n2 1 1 0\n", "Stopped in rd_gradation: survey.dat holds more survey points than NTYPE = 1", 2},
      {"2 3\n1 0 0 0\n2 1 1 2\n0.2 0.3 0.5 1 0 1\n",
       "Stopped in rd_gradation: survey.dat ends inside the layer lines of survey point 2", 2},
      {"1 3\n1 0 0 1\n0 0 0 1 0 1\n",
       "Stopped in rd_gradation: the shares of layer line 1 of survey point 1 in survey.dat sum to 0; fractions sum to 1 "
       "(percentages to 100) within 1e-3",
       1},
      // fractions that sum to neither 1 nor 100, below 0, no thickness, a cohesive type not defined
      {"1 3\n1 0 0 1\n0.3 0.1 0.1 1 0 1\n",
       "Stopped in rd_gradation: the shares of layer line 1 of survey point 1 in survey.dat sum to 0.5; fractions sum to "
       "1 (percentages to 100) within 1e-3",
       1},
      {"1 3\n1 0 0 1\n1.4 -0.4 0 1 0 1\n",
       "Stopped in rd_gradation: the shares of layer line 1 of survey point 1 in survey.dat: the share of size class 2 "
       "is -0.4, below 0",
       1},
      {"2 3\n1 0 0 0\n2 1 1 1\n0.2 0.3 0.5 -0.5 0 2\n",
       "Stopped in rd_gradation: THICKNESS = -0.5 of layer line 1 of survey point 2 in survey.dat is not above 0", 2},
      {"1 3\n1 0 0 1\n0.2 0.3 0.5 1 3 2\n",
       "Stopped in rd_gradation: DEN_CLAY = 3 of layer line 1 of survey point 1 in survey.dat is not one of the cohesive "
       "types 0 to 0",
       1},
      // a point far beyond the mesh: another mesh, or coordinates in other units
      {"2 3\n1 0.5 0.5 0\n2 50000 0.5 0\n",
       "Stopped in rd_gradation: survey point 2 of survey.dat at X = 50000, Y = 0.5 lies farther than a cell size from "
       "the mesh (X Y are in the units of the mesh file)",
       2},
      {"1 3\n1 0 0 1\n1 x 1 1 0 1\n", "Stopped in rd_gradation: x in survey.dat is not a number (point 1)", 1},
  };
  for (const auto& c : cases) {
    SetUp();
    classes({0.0625, 0.25, 2.0, 16.0});
    const zan::Stop stop = stop_of(c.text);
    EXPECT_EQ(stop.what(), c.message) << c.text;
    EXPECT_EQ(stop.code, c.code) << c.text;
    TearDown();
  }
  // NFRACTION 3 against four classes
  SetUp();
  // The code is the file's NFRACTION and not the run's class count: 3 here, and 4 in the table row
  // where the run has three classes.
  classes({0.0625, 0.25, 2.0, 16.0, 64.0});
  EXPECT_EQ(stop_of("1 3\n1 0 0 0\n").code, 3);
  // a morphological run: one layer at every point
  SetUp();
  // NLAY = 0 is accepted in the other survey tests, where only the active layer is then present.
  // The run kind alone makes it an error here.
  pd.MOD_EROSION = 1;
  EXPECT_EQ(std::string(stop_of("1 3\n1 0 0 0\n").what()),
            "Stopped in rd_gradation: a morphological run needs NLAY = 1 at every survey point; point 1 has NLAY = 0");
  // a cell that no point reaches
  SetUp();
  // One vertex that is not a number spoils the vertex average of cell 1. Comparisons with such a
  // distance are false, so no point can become the nearest, and the reader must stop instead of
  // leaving the cell without a zone.
  msh.X[1] = std::nan("");
  EXPECT_EQ(std::string(stop_of("1 3\n1 0 0 0\n").what()),
            "Stopped in rd_gradation: no survey point of survey.dat reaches cell 1 (a position that is not a number)");
}

// ---- the section's bed layers ----------------------------------------------------------------

TEST_F(BedTest, LayerCounts) {
  // The stored count is the answer plus 1 for the active layer: 0 gives 1 and 9 gives 10. The
  // answer -1 is kept as it is and asks for one composition without a thickness.
  const struct {
    std::string nlay;
    int expected;
    std::string rest;  // the layers' answers
  } cases[] = {
      {"-1", -1, "FRACTION 25 25 50\n"},
      {"0", 1, ""},
      {"9", 10, [] {
         // Each of the nine layers needs a pair of answers, the thickness with its unit and then
         // the composition. The lambda is called on the spot to build the text inside the table.
         std::string s;
         for (int m = 1; m <= 9; ++m) s += "1 SI\nFRACTION 0.2 0.3 0.5\n";
         return s;
       }()},
  };
  for (const auto& c : cases) {
    SetUp();
    pd.hide_flag = 2;
    answer("UNIFORM\n" + c.nlay + "\n" + c.rest);
    EXPECT_EQ(soil.bed_zone_list[1].nlay, c.expected) << c.nlay;
    TearDown();
  }
  // The records outlive TearDown, so this still reads the last row of the table. Answered layer 9
  // is stored as layer 10, and its class 3 share is 0.5.
  EXPECT_EQ(soil.bed_zone_list[1].Composition[10][3], 0.5);
  SetUp();
  answer("UNIFORM\n-1\nFRACTION 25 25 50\n");
  // With -1 the composition goes to layer 1 itself, unlike answered layers, which start at index
  // 2.
  EXPECT_EQ(soil.bed_zone_list[1].Composition[1][3], 0.5);
  expect_refusals([] {}, {{"UNIFORM\n10\n", "Stopped in sec_blo NLAY: NLAY 10 of zone 1 is not one of -1 to 9", zan::Stop::fatal},
                          {"UNIFORM\n-2\n", "Stopped in sec_blo NLAY: NLAY -2 of zone 1 is not one of -1 to 9", zan::Stop::fatal},
                          {"UNIFORM\n\n", "one value is needed for NLAY", zan::Stop::answer}});
}

TEST_F(BedTest, LayerThicknessAndFiles) {
  file("layer.grd", "1\n2\n\n4\n5\n6\n7");  // seven lines, one of them blank, the last unended
  sed.mod_cohesive = 2;
  // Three layers in three forms: feet without a cohesive type, metres with type 2, and a file name
  // alone. The file name takes the place of both the thickness and the composition answer, so
  // nothing follows it.
  answer("UNIFORM\n3\n0.5 EN\nFRACTION 20 30 50\n0.5 SI 2\nCUM 0.125 10 1 60 8 100\nlayer.grd\n");
  const pre::BedZone& z = soil.bed_zone_list[1];
  EXPECT_EQ(z.nlay, 4);
  // Half a foot is stored in metres, about 0.1524, and the missing third entry leaves cohesive
  // type 0.
  EXPECT_EQ(z.Thickness[2], 0.5 / 3.2808333333333333);
  EXPECT_EQ(z.Cohesive_TypeID[2], 0);
  EXPECT_EQ(z.Thickness[3], 0.5);
  EXPECT_EQ(z.Cohesive_TypeID[3], 2);
  // A layer described by a file stores minus the number of lines in that file. The seven include
  // the blank line and the last one without a line end; the sign keeps the value apart from a real
  // thickness, which must be above 0.
  EXPECT_EQ(z.Thickness[4], -7.0);
  EXPECT_EQ(z.Filename[4], "layer.grd");
  EXPECT_EQ(z.Filename[3], "No_file_used");
  EXPECT_EQ(z.Composition[4], std::vector<double>(21, 0.0));  // no composition asked
  ASSERT_EQ(soil.bed_zone_list.size(), 3u);                  // the zone and the channel zone
  EXPECT_EQ(soil.bed_zone_list[2].nlay, 0);
  EXPECT_EQ(soil.bed_zone_list[2].S_HEAD, 2.0);
  EXPECT_EQ(echo(), "// Soil Type Spatial Distribution Method (UNI ZON POINT)\nUNIFORM\n"
                    "// Number of Bed Layers\n3\n"
                    "// Thickness Unit(SI/EN) Cohesive_TYPE for each layer within a zone\n0.5 EN\n"
                    "// FRACTION V1 V2 ... Vsed_nclass for each bed layer and bed zone\nFRACTION 20 30 50\n"
                    "// Thickness Unit(SI/EN) Cohesive_TYPE for each layer within a zone\n0.5 SI 2\n"
                    "// CUMULATIVE data (di Pi) for each bed layer and bed zone\nCUM 0.125 10 1 60 8 100\n"
                    "// The Layer Bed Gradation Property is from a file named as follows:\nlayer.grd\n");
  // The report numbers the layers as they were answered, so its Layer 1 is index 2 of the record.
  // Layer 3 comes from a file and therefore has a title but no fractions.
  EXPECT_EQ(summary(), "\n *** Information of Bed Properties at each vertical layer within a zone\n\n"
                       "     Number of Zones =    1\n"
                       "\n     Properties in Zone =    1 Layer =   1\n"
                       "\n     Bed Gradation: Fractions of Each Size Class =  0.20000 0.30000 0.50000\n"
                       "\n     Properties in Zone =    1 Layer =   2\n"
                       "\n     Bed Gradation: Fractions of Each Size Class =  0.26667 0.46667 0.26667\n"
                       "\n     Properties in Zone =    1 Layer =   3\n");

  // The empty file has to exist, or its row would meet the message for a missing file instead. A
  // single entry is taken as a file name, which is why the lone number 2.5 stops in the file name
  // option.
  expect_refusals([this] { file("empty.grd", ""); }, {
                             {"UNIFORM\n1\n\n", "At least 2 values are needed!", zan::Stop::answer},
                             {"UNIFORM\n1\n2.5\n", "Stopped in sec_blo FILENAME Option", zan::Stop::fatal},
                             {"UNIFORM\n1\nnone.grd\n", "Gradation file does not exist", zan::Stop::answer},
                             {"UNIFORM\n1\nempty.grd\n", "Gradation file is empty", zan::Stop::answer},
                             {"UNIFORM\n1\n0 SI\n", "THICKNESS > 0 is needed!", zan::Stop::answer},
                             {"UNIFORM\n1\n-1 SI\n", "THICKNESS > 0 is needed!", zan::Stop::answer},
                             {"UNIFORM\n1\n1 SI x\n", "Stopped in sec_soil_type THICKNESS Cohesive_Type",
                              zan::Stop::fatal},
                             {"UNIFORM\n1\n1 FT\n", "UNIT = FT of THICKNESS is neither SI nor EN", zan::Stop::answer},
                             {"UNIFORM\n1\n1 SI 3\n", "COHESIVE_TYPE = 3 is not one of the cohesive types 0 to 0",
                              zan::Stop::answer},
                         });
}

TEST_F(BedTest, SolverAndRunKindFixTheLayers) {
  const struct {
    int erosion, solver;
    double thickness;
  } cases[] = {{2, 1, 100.0}, {2, 2, 100.0}, {1, 3, 0.0}};
  // The solver or the run kind settles the layers here, so the script goes straight from UNIFORM
  // to a composition, which is stored as layer 2. Solvers 1 and 2 give a thickness of 100, the
  // morphological run gives 0.
  for (const auto& c : cases) {
    SetUp();
    pd.MOD_EROSION = c.erosion;
    pd.MOD_SOLVER = c.solver;
    answer("UNIFORM\nFRACTION 25 25 50\n");  // no layer count and no thickness asked
    const pre::BedZone& z = soil.bed_zone_list[1];
    EXPECT_EQ(z.nlay, 2);
    EXPECT_EQ(z.Thickness[2], c.thickness);
    EXPECT_EQ(z.Composition[2][3], 0.5);
    TearDown();
  }
  // no bed exchange, no infiltration: nothing asked
  SetUp();
  sed.mod_bed_dynamics = -2;
  answer("");
  // An untouched screen shows that no question was put at all; an empty answer alone would not
  // prove that.
  EXPECT_EQ(screen.str(), "");
}

TEST_F(BedTest, ZonesFromAZoneFile) {
  // The last number of each E3T line is the zone of that cell, so cells 1 to 4 get zones 2, 1, 2
  // and 1. The three numbers before it are the vertices.
  file("zones.2dm", "MESH2D\nE3T 1 1 2 3 2\nE3T 2 2 3 4 1\nE3T 3 3 4 5 2\nE3T 4 4 5 6 1\nND 1 0 0 0\n");
  pd.MOD_MODULE = 2;  // a watershed: the erodibility of every zone too
  // The order matters: the number of zones, then the layer answers zone by zone (none for zone 1,
  // one for zone 2), then one erodibility per zone, and the zone file last.
  answer("ZONAL\n2\n0\n1\n2 SI\nFRACTION 1 0 0\n0.3\n0.4\nzones.2dm 2DM\n");
  EXPECT_EQ(soil.soil_ntype, 2);
  EXPECT_EQ(soil.bed_zone_list[1].nlay, 1);
  EXPECT_EQ(soil.bed_zone_list[2].Thickness[2], 2.0);
  EXPECT_EQ(soil.bed_zone_list[2].KUSLE, 0.4);
  EXPECT_EQ(msh.CELL_SOIL, (std::vector<int>{0, 2, 1, 2, 1}));
  EXPECT_NE(echo().find("// KUSLE for each soil type with the Kilinc-Richardson Model\n0.3\n0.4\n"), std::string::npos);
}

TEST_F(BedTest, SurveyPointsInTheSection) {
  file("survey.dat", "2 3\n1 0.5 0.5 1\n25 25 50 1 0 2\n2 1.5 0.5 0\n");
  // With POINT, the layer counts, thicknesses and compositions come from the survey file, so the
  // section asks for its name and the echo holds nothing else.
  answer("POINT\nsurvey.dat\n");
  EXPECT_EQ(soil.soil_ntype, 2);
  EXPECT_EQ(soil.bed_zone_list[1].Thickness[2], 1.0);
  EXPECT_EQ(msh.CELL_SOIL, (std::vector<int>{0, 1, 1, 2, 2}));
  EXPECT_EQ(echo(), "// Soil Type Spatial Distribution Method (UNI ZON POINT)\nPOINT\n"
                    "// File Name for Bed Gradation on Survey Points:\nsurvey.dat\n");
}

// ---- special set-up and rock -----------------------------------------------------------------

TEST_F(BedTest, SpecialOptions) {
  file("t.2dm", "MESH2D\n");
  file("run0_RST.dat", "0\n");
  pd.hide_flag = 0;
  // The thickness lines repeat until an empty answer ends them, and only then comes the line for
  // the restart file. Leaving out the empty line would make the restart line read as another
  // thickness entry.
  answer("UNIFORM\n0\nYES\nt.2dm 1 1 THICK 1\nt.2dm 1 2 ELEV 3.28\n\nrun0_RST.dat 2 YES\n");
  EXPECT_EQ(soil.nsed_thickness_number, 2);
  // The list has room for ten files plus the unused entry 0 whatever number is given;
  // nsed_thickness_number tells how many are filled.
  ASSERT_EQ(soil.thickness_2dm_list.size(), 11u);
  const pre::Thickness2dm& t = soil.thickness_2dm_list[2];
  EXPECT_EQ(t.zone_id, 1);
  EXPECT_EQ(t.layer_id, 2);
  EXPECT_EQ(t.option, 2);
  EXPECT_EQ(t.z_unit_scale, 3.28);
  EXPECT_EQ(t.fname, "t.2dm");
  // YES as the last entry gives 2 and NO, in the next case, gives 1; 0 means that nothing was set
  // up. The layer number is raised by 1 for the active layer, so 2 is stored as 3.
  EXPECT_EQ(soil.ZEROing, 2);
  EXPECT_EQ(soil.ZERO_NLayer, 3);
  EXPECT_EQ(soil.rst_zero_file, "run0_RST.dat");
  // An empty answer is echoed as a line holding one space, so the end of the list stays visible
  // under its heading.
  EXPECT_NE(echo().find("// Special-Bed-Layer-THICKNESS-Setup in a zone and layer (Empty Means Not Used)\n \n"
                        "// Special-ZEROing-Gradation&Elevation-Setup (RST_FileName; N_Layer; Z_CHANGE(Yes_or_No))\n"
                        "run0_RST.dat 2 YES\n"),
            std::string::npos);

  SetUp();
  pd.hide_flag = 0;
  file("run0_RST.dat", "0\n");
  answer("UNIFORM\n0\nYES\n\nrun0_RST.dat 1 NO\n");
  EXPECT_EQ(soil.ZEROing, 1);
  EXPECT_EQ(soil.ZERO_NLayer, 2);
  // an empty answer: nothing set up
  SetUp();
  pd.hide_flag = 0;
  answer("UNIFORM\n0\n\n");
  EXPECT_EQ(soil.ZEROing, 0);
  EXPECT_NE(echo().find("// Special-Bed-Property-Setup-Options (Empty Means Not Used)\n \n"), std::string::npos);

  // Ten entries are allowed, so the stop must come on the eleventh, and its code is that entry's
  // number.
  std::string eleven = "UNIFORM\n0\nYES\n";
  for (int i = 0; i < 11; ++i) eleven += "t.2dm 1 1 THICK 1\n";
  // Both files are put in place so that a row meets the check it is meant for. The rows about
  // missing files name none.2dm and none_RST.dat instead.
  const auto options = [this] {
    pd.hide_flag = 0;
    file("t.2dm", "MESH2D\n");
    file("run0_RST.dat", "0\n");
  };
  expect_refusals(options,
                  {
                      {eleven, "A maximum of 10 THICKNESS files is allowed sec_blo", zan::Stop::fatal, 11},
                      {"UNIFORM\n0\nMAYBE\n", "One entry, YES or NO, is needed", zan::Stop::answer},
                      {"UNIFORM\n0\nYES\nt.2dm 1 1 THICK\n", "5 entries are needed: File_Name ID_Zone ID_Layer OPTION GSCALE",
                       zan::Stop::answer},
                      {"UNIFORM\n0\nYES\n" + std::string(81, 't') + " 1 1 THICK 1\n",
                       "FileName is too long! only up to 80 characters are allowed", zan::Stop::answer},
                      {"UNIFORM\n0\nYES\nnone.2dm 1 1 THICK 1\n", "Thickness 2DM file does not exist", zan::Stop::answer},
                      {"UNIFORM\n0\nYES\nt.2dm 0 1 THICK 1\n", "ID_Layer and/or ID_Zone > 0 is needed!", zan::Stop::answer},
                      {"UNIFORM\n0\nYES\nt.2dm 2 1 THICK 1\n",
                       "ID_Zone up to the number of zones and ID_Layer up to 9 are needed!", zan::Stop::answer},
                      {"UNIFORM\n0\nYES\nt.2dm 1 10 THICK 1\n",
                       "ID_Zone up to the number of zones and ID_Layer up to 9 are needed!", zan::Stop::answer},
                      {"UNIFORM\n0\nYES\nt.2dm 1 1 DEPTH 1\n", "THICK or ELEV is the expected entry; try again!",
                       zan::Stop::answer},
                      {"UNIFORM\n0\nYES\nt.2dm 1 1 THICK 0\n", "GSCALE > 0 is needed!", zan::Stop::answer},
                      {"UNIFORM\n0\nYES\n\nrun0_RST.dat 1\n", "THREE entries, RST_FileName NLAYER Z_CHANGE, are needed",
                       zan::Stop::answer},
                      {"UNIFORM\n0\nYES\n\nnone_RST.dat 1 NO\n", "The _RST.dat file does not exist", zan::Stop::answer},
                      {"UNIFORM\n0\nYES\n\nrun0_RST.dat 1 MAYBE\n", "Entry 3 shoule be YES or NO; try again",
                       zan::Stop::answer},
                  });
}

TEST_F(BedTest, ErodibleRock) {
  // The layers come first and define rocks 1 and 2. Only after them is each rock asked, in order
  // of its number, for its model and then for the properties that model needs.
  answer("UNIFORM\n2\n1 SI\nROCK 1\n1 SI\nROCK 2\nKOV\n0.5 1 2 3 4 5\nSTREAM\n0.2 6 1.5 0.5 kh.2dm\n");
  EXPECT_EQ(soil.n_rock, 2);
  EXPECT_EQ(soil.mod_bedrock, 2);  // the last model answered is the case's
  const pre::RockProp& r1 = soil.rock_prop[1];
  EXPECT_EQ((std::vector<double>{r1.d_cover, r1.Kh, r1.Tau_cri, r1.Ka, r1.Young, r1.Tensile}),
            (std::vector<double>{0.5, 1, 2, 3, 4, 5}));
  // STREAM fills other members than KOV: Alpha and Beta in place of Tau_cri, Ka, Young and
  // Tensile. The entry after the four numbers is kept as text in Kh_file.
  const pre::RockProp& r2 = soil.rock_prop[2];
  EXPECT_EQ((std::vector<double>{r2.d_cover, r2.Kh, r2.Alpha, r2.Beta}), (std::vector<double>{0.2, 6, 1.5, 0.5}));
  EXPECT_EQ(r2.Kh_file, "kh.2dm");
  // The headings stand only before the first rock's answers; the second rock's two lines follow
  // bare.
  EXPECT_NE(echo().find("// Erodible Rock Model Used (KOV or STREAM)\nKOV\n"
                        "// Erodible Rock Properties: d_cover Kh Tau_cri Ka Young Tensile\n0.5 1 2 3 4 5\n"
                        "STREAM\n0.2 6 1.5 0.5 kh.2dm\n"),
            std::string::npos);
  expect_refusals([] {}, {{"UNIFORM\n1\n1 SI\nROCK 1\nGRANITE\n", "Wrong entry! Select KOV or STR as input", zan::Stop::answer},
                          {"UNIFORM\n1\n1 SI\nROCK 1\nKOV\n1 2 3 4 5\n", "Wrong number of entries!", zan::Stop::answer},
                          {"UNIFORM\n1\n1 SI\nROCK 1\nSTR\n1 2 3 4 5 6\n", "Wrong number of entries!", zan::Stop::answer}});
}

}  // namespace

namespace {

// A control file gives no zone count: the zone file's largest zone is the count, and the
// answer echo reads as a script in the order a script answers.
TEST_F(BedTest, ZonesFromAControlFile) {
  const std::string zones = "MESH2D\nE3T 1 1 2 3 2\nE3T 2 2 3 4 1\nE3T 3 3 4 5 2\nE3T 4 4 5 6 1\nND 1 0 0 0\n";
  file("zones.2dm", zones);
  // The lines are out of order on purpose: the zone file comes first and zone 2 before zone 1. The
  // section has to find each line by its keyword and zone number, not by its place.
  file("case.ctl", "SUBSURFACEBEDFILE zones.2dm 2DM\n"
                   "NUMSUBSURFACELAYER 2 -1\nBEDSEDCOMPOSITION 2 FRACTION 25 25 50\n"
                   "NUMSUBSURFACELAYER 1 1\nSUBSURFACETHICKNESS 1 1 0.5 SI\nBEDSEDCOMPOSITION 1 1 FRA 1 0 0\n");
  ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "case.ctl", zan::FileStatus::old));
  // Input is switched to the opened control file, so the section is called directly; answer()
  // would supply a typed script instead.
  pd.unit_in = pre::unit_script;
  pd.MODE_TYPE = 3;
  section(wb);
  // No line states a count. The largest zone among the cells of zones.2dm is 2, and that becomes
  // the number of zones.
  EXPECT_EQ(soil.soil_ntype, 2);
  EXPECT_EQ(soil.bed_zone_list.size(), 4u);
  EXPECT_EQ(soil.bed_zone_list[1].Thickness[2], 0.5);
  EXPECT_EQ(soil.bed_zone_list[1].Composition[2][1], 1.0);
  EXPECT_EQ(soil.bed_zone_list[2].nlay, -1);
  EXPECT_EQ(msh.CELL_SOIL, (std::vector<int>{0, 2, 1, 2, 1}));
  const std::string echoed = echo();
  // The echo puts everything in script order: the count that was derived, zone 1 before zone 2,
  // and the zone file last, though the control file began with it.
  EXPECT_EQ(echoed, "// Bed Property Spatial Distribution Method (UNI ZON POINT)\nZONAL\n"
                    "// Number of Bed Property Zones\n2\n"
                    "// Number of Bed Layers\n1\n"
                    "// Thickness Unit(SI/EN) Cohesive_TYPE for each layer within a zone\n0.5 SI\n"
                    "// FRACTION V1 V2 ... Vsed_nclass for each bed layer and bed zone\nFRA 1 0 0\n"
                    "// Number of Bed Layers\n-1\nFRACTION 25 25 50\n"
                    "// Soil-Type Zonal ID File: FileName FORMAT\nzones.2dm 2DM\n");
  // A copy is needed because the set-up and the second run below work on the same global list.
  const std::vector<pre::BedZone> from_control = soil.bed_zone_list;

  // the echo as a script gives the same zones
  SetUp();
  file("zones.2dm", zones);
  // The echo goes back in unchanged, headings included, so lines beginning with // must be passed
  // over as comments. Equal zones and equal cell numbers then show that an echo can be used again
  // as a script.
  answer(echoed);
  EXPECT_EQ(soil.soil_ntype, 2);
  for (int z = 1; z <= 2; ++z) {
    EXPECT_EQ(soil.bed_zone_list[z].nlay, from_control[z].nlay) << z;
    EXPECT_EQ(soil.bed_zone_list[z].Thickness, from_control[z].Thickness) << z;
    EXPECT_EQ(soil.bed_zone_list[z].Composition, from_control[z].Composition) << z;
  }
  EXPECT_EQ(msh.CELL_SOIL, (std::vector<int>{0, 2, 1, 2, 1}));
}

}  // namespace
