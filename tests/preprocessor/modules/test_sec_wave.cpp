// The coastal wave section: the wave time step, the direction and frequency spaces with
// their distribution words, the six source terms ACTIVE and INACTIVE, the refused answers
// (those the solver could not start its wave model from among them, each naming the line,
// value or term it refuses) and the echo replaying the section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/wave_data.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"

namespace {

using pre::wave_param;
using sectiontest::Refusal;

// Runs pre::sec_wave on written or typed answers and checks the global wave_param, the console
// text and the echo. The answers come in a fixed order: the wave time step, the direction space,
// the frequency space, then one line for each of six source terms. Tests for one question give
// plain valid answers to the others, and this constant closes such scripts by switching the terms
// off. Later answers are also checked against earlier ones, since some source terms need a minimum
// number of grid nodes. SetUp is called again before a further run within a test.
const std::string all_inactive = "INACTIVE\nINACTIVE\nINACTIVE\nINACTIVE\nINACTIVE\nINACTIVE\n";

// Sets the section under test and the module number after the base fixture is ready; the tests
// then only supply files and answers.
struct WaveSectionTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    section = pre::sec_wave;
    pre::pd.MOD_MODULE = 3;
  }
};

TEST_F(WaveSectionTest, DirectionSpace) {
  // The answer gives the mean, the half width and the node count, and the section stores the
  // limits: a mean of 90 with a half width of 30 gives 60 to 120. COS2S may add a spreading
  // parameter, which becomes 250 when left out, while HAT stores 0. The word is accepted in lower
  // case and shortened to cos.
  const struct {
    std::string answer;
    int type;
    double mean, low, high, s;
    int nodes;
  } cases[] = {
      {"COS2S 90 30 37 100", 1, 90, 60, 120, 100, 37},
      {"HAT 0 180 73", 0, 0, -180, 180, 0, 73},
      {"cos 90 30 37", 1, 90, 60, 120, 250, 37},  // the spreading parameter named as the default
      {"HAT -30 0 1", 0, -30, -30, -30, 0, 1},     // one direction has no width to give
  };
  for (const auto& c : cases) {
    SetUp();
    // A time step of 10 comes first, and the frequency line after the direction answer is the
    // shortest valid one, so a failure points to the direction space.
    answer("10\n" + c.answer + "\nNO_WAVE 0.05 0.5 30\n" + all_inactive);
    const pre::WaveParam& w = wave_param;
    EXPECT_EQ(w.ang_type, c.type) << c.answer;
    EXPECT_EQ((std::vector<double>{w.Ang_Mean, w.ang_min, w.ang_max, w.S_Para}),
              (std::vector<double>{c.mean, c.low, c.high, c.s}))
        << c.answer;
    EXPECT_EQ(w.n_theta, c.nodes) << c.answer;
    EXPECT_EQ(w.dt_wave, 10.0);
    TearDown();
  }
}

TEST_F(WaveSectionTest, FrequencySpace) {
  // The entries after the word depend on it: JONSWAP takes peak, minimum, maximum, nodes and
  // height; GAUSS adds the standard deviation after the peak; NO_WAVE takes only minimum, maximum
  // and nodes; USER puts a file name before those three. Fields a form does not ask for are
  // expected to be 0, and the file name NO_USE.
  const struct {
    std::string answer;
    int type;
    double peak, std, low, high, height;
    int nodes;
    std::string file;
  } cases[] = {
      {"JONSWAP 0.1 0.05 0.5 30 1.5", 2, 0.1, 0, 0.05, 0.5, 1.5, 30, "NO_USE"},
      {"NO_WAVE 0.05 0.5 30", 0, 0, 0, 0.05, 0.5, 0, 30, "NO_USE"},
      {"GAUSS 0.1 0.02 0.05 0.5 25 2", 1, 0.1, 0.02, 0.05, 0.5, 2, 25, "NO_USE"},
      {"USER spectrum.dat 0.05 0.5 20", 10, 0, 0, 0.05, 0.5, 0, 20, "spectrum.dat"},
      {"USER calm.dat 0.05 0.5 20", 10, 0, 0, 0.05, 0.5, 0, 20, "calm.dat"},  // no waves: no peak to place
  };
  for (const auto& c : cases) {
    SetUp();
    // Comment lines with either mark and blank lines between the data must be skipped.
    file("spectrum.dat", "// f E\n0.1 1.0\n! peak\n\n0.2 3.0\n");
    // Both frequencies lie above the 0.5 Hz maximum of the answer. It is still accepted because
    // the densities are zero, whereas off_grid.dat in RefusedAnswers is stopped for a real peak
    // outside the grid.
    file("calm.dat", "0.6 0\n0.7 0\n");
    answer("\nHAT 0 180 73\n" + c.answer + "\n" + all_inactive);
    const pre::WaveParam& w = wave_param;
    EXPECT_EQ(w.freq_type, c.type) << c.answer;
    // For USER the peak and the height stay 0 even when the file has a clear peak; the spectrum is
    // passed on by its file name.
    EXPECT_EQ((std::vector<double>{w.Freq_Peak, w.Freq_STD, w.Freq_Min, w.Freq_Max, w.Wave_Height}),
              (std::vector<double>{c.peak, c.std, c.low, c.high, c.height}))
        << c.answer;
    EXPECT_EQ(w.n_sigma, c.nodes) << c.answer;
    EXPECT_EQ(w.spectrum_file, c.file) << c.answer;
    TearDown();
  }
}

TEST_F(WaveSectionTest, SourceTerms) {
  answer("\nHAT 0 180 73\nNO_WAVE 0.05 0.5 30\n" + all_inactive);
  // A copy of the results, so it must be assigned again after the second run below.
  pre::WaveParam w = wave_param;
  // An empty time step is stored as 0, which stands for the flow time step. A typed 0 is refused,
  // so the two cannot be confused.
  EXPECT_EQ(w.dt_wave, 0.0);
  EXPECT_EQ((std::vector<int>{w.wind_on, w.wc_on, w.quad_on, w.triad_on, w.break_on, w.fric_on}),
            (std::vector<int>(6, 0)));
  // Inactive terms still receive their default coefficients, for example 0.73 and 1.0 for breaking
  // and 0.038 for friction; only the switches tell whether a term is on.
  EXPECT_EQ((std::vector<double>{w.WIND_SPEED, w.WIND_DIRECTION, w.WC_COEF, w.WC_Del, w.WC_p, w.WC_n, w.BREAK_C1,
                                 w.BREAK_C2, w.FRIC_COEF}),
            (std::vector<double>{0, 0, 0, 0.5, 1.0, 0, 0.73, 1.0, 0.038}));

  SetUp();
  // The lines follow the order wind, white capping, quadruplet, triad, breaking, friction. The
  // quadruplet and triad terms take no numbers, and the lower-case word must work too. The values
  // differ from the defaults wherever possible confusion matters, as with 0.067 against 0.038.
  const std::string active =
      "ACTIVE 10 -45\nACTIVE 4.1e-5 0.5 4 1\nACTIVE\nactive\nACTIVE 0.8 1.1\nACTIVE 0.067\n";
  answer("\nHAT 0 180 73\nNO_WAVE 0.05 0.5 30\n" + active);
  w = wave_param;
  EXPECT_EQ((std::vector<int>{w.wind_on, w.wc_on, w.quad_on, w.triad_on, w.break_on, w.fric_on}),
            (std::vector<int>(6, 1)));
  EXPECT_EQ((std::vector<double>{w.WIND_SPEED, w.WIND_DIRECTION, w.WC_COEF, w.WC_Del, w.WC_p, w.WC_n, w.BREAK_C1,
                                 w.BREAK_C2, w.FRIC_COEF}),
            (std::vector<double>{10, -45, 4.1e-5, 0.5, 4, 1, 0.8, 1.1, 0.067}));  // a direction, not a coefficient
  EXPECT_TRUE(shown(" * Following is the options to choose the wave balance equation source terms"));
  EXPECT_TRUE(shown(" ==> BED-FRICTION-DISSIPATION-TERM"));

  // the echo replays the section
  const std::string echoed = echo();
  // The empty time step must be echoed as an empty line. Writing the stored 0 instead would make
  // the replay fail, since a typed 0 is refused.
  EXPECT_NE(echoed.find("// DT_Wave Entry: Empty means the same as flow DT\n\n"), std::string::npos);
  SetUp();
  answer(echoed);
  EXPECT_EQ(echo(), echoed);
  // Equal echoes alone would not show that the values were stored again, so one value that differs
  // from its default is checked directly.
  EXPECT_EQ(wave_param.FRIC_COEF, 0.067);
}

TEST_F(WaveSectionTest, RefusedAnswers) {
  const auto prepare = [this] {
    file("spectrum.dat", "0.1 1\n0.2 2\n");
    // One data line among a comment and a blank line: only data lines count towards the minimum of
    // two.
    file("one.dat", "// f E\n0.1 1\n\n");
    file("short.dat", "0.1 1\n0.2\n");
    file("negative.dat", "0.1 1\n0.2 -1\n");
    file("word.dat", "0.1 1\n// the peak\n0.2 x2\n");
    // The peak is the row with the largest density, here 0.6 Hz, which lies above the 0.3 Hz
    // maximum given in the answer.
    file("off_grid.dat", "// f E\n0.5 0.2\n0.6 1.0\n0.8 0.1\n");
    // The height in the message is four times the square root of the area under the spectrum. The
    // trapezoids give 0.05 * 1e300 / 2 + 0.1 * 1e300 / 2 = 7.5e298, whose root is about 2.739e149,
    // and four times that is 1.095e150 m.
    file("absurd.dat", "0.05 0.1\n0.1 1e300\n0.2 0.3\n");
    std::string many;
    // Frequencies from 0.001 to 0.501 in 501 lines, one more than the limit of 500.
    for (int k = 1; k <= 501; ++k) many += std::to_string(0.001 * k) + " 1\n";
    file("many.dat", many);
  };
  // The leading blank line is the time step. These prefixes carry a script past the accepted
  // questions, steps up to the frequency space and spaces up to the first source term.
  const std::string steps = "\nHAT 0 180 73\n";
  const std::string spaces = steps + "NO_WAVE 0.05 0.5 30\n";
  // The minimum counts in the messages include the leading word, so ACTIVE 1 2 3 has four entries
  // where white capping needs five. Where given, the last text of a row is the detail that names
  // the offending line, value or term. The final two rows cross-check the answers: three frequency
  // nodes are valid until the quadruplet term is switched on, and one angle node until the triad
  // term is.
  expect_refusals(
      prepare,
      {
          {"1 2\n", "One entry is needed! DT_Wave", zan::Stop::answer},
          {"0\n", "DT_Wave must be above 0!", zan::Stop::answer},
          {"\nHAT 0 180\n", "At least 4 entries are needed!", zan::Stop::answer},
          {"\nCONS 0 180 72\n", "HAT or CONS2S must be the 1st entry; try again", zan::Stop::answer},
          {steps + "JONS 0.1 0.05 0.5 30 1.5\n", "NO_WAVE, GAUSSIAN or JONSWAP must be the 1st entry; try again",
           zan::Stop::answer},
          {steps + "\n", "NO_WAVE, GAUSSIAN or JONSWAP must be the 1st entry; try again", zan::Stop::answer},
          {steps + "GAUSSIAN 0.1 0.02 0.05 0.5 25\n", "At least 7 entries are needed!", zan::Stop::answer},
          {steps + "JONSWAP 0.1 0.05 0.5 30\n", "At least 6 entries are needed!", zan::Stop::answer},
          {steps + "USER spectrum.dat 0.05 0.5\n", "At least 5 entries are needed!", zan::Stop::answer},
          {steps + "NO_WAVE 0.05 0.5\n", "At least 4 entries are needed!", zan::Stop::answer},
          {steps + "USER missing.dat 0.05 0.5 20\n", "The wave spectrum file does not exist!", zan::Stop::answer},
          {spaces + "\n", "ACTIVE or INACTIVE must be the 1st entry; try again", zan::Stop::answer},
          {spaces + "ACTIV 10 45\n", "ACTIVE or INACTIVE must be the 1st entry; try again", zan::Stop::answer},
          {spaces + "ACTIVE\n", "At least 3 entries are needed!", zan::Stop::answer},
          {spaces + "INACTIVE\nACTIVE 1 2 3\n", "At least 5 entries are needed!", zan::Stop::answer},
          {spaces + "INAC\nINAC\nINAC\nINAC\nACTIVE 1\n", "At least 3 entries are needed!", zan::Stop::answer},
          {spaces + "INAC\nINAC\nINAC\nINAC\nINAC\nACTIVE\n", "At least 2 entries are needed!", zan::Stop::answer},
          // the grids the solver builds from the answers
          {"\nHAT 0 180 0\n", "N_nodes must be above 0!", zan::Stop::answer},
          {"\nHAT 0 180 72\n", "N_nodes must be odd: the middle node is Ang_Mean!", zan::Stop::answer},
          {"\nHAT 0 0 5\n", "Ang_Half must be above 0!", zan::Stop::answer},
          {"\nCOS2S 0 40 5 -2\n", "S_Para must not be negative!", zan::Stop::answer},
          {steps + "NO_WAVE 0.05 0.5 0\n", "N_nodes must be above 0!", zan::Stop::answer},
          {steps + "NO_WAVE 0 0.5 30\n", "Freq_Min must be above 0!", zan::Stop::answer},
          {steps + "NO_WAVE 0.5 0.5 30\n", "Freq_Min must be below Freq_Max!", zan::Stop::answer},
          {steps + "NO_WAVE 0.05 0.5 1\n", "One frequency node is the peak frequency: GAUSSIAN or JONSWAP is needed!",
           zan::Stop::answer},
          {steps + "USER spectrum.dat 0.05 0.5 1\n",
           "One frequency node is the peak frequency: GAUSSIAN or JONSWAP is needed!", zan::Stop::answer},
          {steps + "JONSWAP 0 0.05 0.5 30 1.5\n", "Freq_Peak must be above 0!", zan::Stop::answer},
          {steps + "GAUSSIAN 0.1 0 0.05 0.5 25 2\n", "Freq_STD must be above 0!", zan::Stop::answer},
          {steps + "JONSWAP 0.1 0.05 0.5 30 -1\n", "Wave_Height must not be negative!", zan::Stop::answer},
          {steps + "USER one.dat 0.05 0.5 20\n", "The wave spectrum file needs at least 2 data lines!",
           zan::Stop::answer},
          {steps + "USER short.dat 0.05 0.5 20\n",
           "A data line of the wave spectrum file is not a frequency and a density!", zan::Stop::answer, 1,
           "short.dat line 2: \"0.2\" holds fewer than two numbers"},
          {steps + "USER word.dat 0.05 0.5 20\n",
           "A data line of the wave spectrum file is not a frequency and a density!", zan::Stop::answer, 1,
           "word.dat line 3: \"x2\" is not a finite number"},
          {steps + "USER negative.dat 0.05 0.5 20\n", "The wave spectrum file holds a negative density!",
           zan::Stop::answer, 1, "negative.dat line 2: -1 m2/Hz"},
          // a spectrum the frequency grid misses, one of waves no sea holds
          {steps + "USER off_grid.dat 0.05 0.3 8\n",
           "The peak of the wave spectrum file must lie between Freq_Min and Freq_Max!", zan::Stop::answer, 1,
           "off_grid.dat peaks at 0.6 Hz, its frequencies run from 0.5 to 0.8 Hz; Freq_Min 0.05 Hz, Freq_Max 0.3 Hz"},
          {steps + "USER absurd.dat 0.05 0.3 8\n",
           "The wave spectrum file holds waves of 1.095e+150 m: no sea holds waves above 100 m!", zan::Stop::answer, 1,
           "absurd.dat line 2: a density of 1e+300 m2/Hz at 0.1 Hz"},
          {steps + "JONSWAP 0.1 0.05 0.5 30 150\n", "Wave_Height must not be above 100 m: no sea holds higher waves!",
           zan::Stop::answer, 1, "Wave_Height = 150 m"},
          {"\nHAT 0 270 73\n", "Ang_Half must not be above 180: the angle domain is at most the whole circle!",
           zan::Stop::answer, 1, "Ang_Half = 270 deg"},
          {steps + "USER many.dat 0.05 0.5 20\n", "The wave spectrum file holds more than 500 data lines!",
           zan::Stop::answer},
          {spaces + "ACTIVE -10 45\n", "The coefficients of the term must not be negative!", zan::Stop::answer, 1,
           "WIND_SPEED = -10 (WIND-INDUCED-WAVE-GENERATION-TERM)"},
          {spaces + "INAC\nACTIVE 4.1e-5 0.5 4 -1\n", "The coefficients of the term must not be negative!",
           zan::Stop::answer, 1, "WC_n = -1 (WHITE-CAPPING-DISSIPATION-TERM)"},
          {spaces + "INAC\nINAC\nINAC\nINAC\nACTIVE 0.73 -1\n", "The coefficients of the term must not be negative!",
           zan::Stop::answer, 1, "BREAK_C2 = -1 (BREAKING-WAVE-DISSIPATION-TERM)"},
          {spaces + "INAC\nINAC\nINAC\nINAC\nINAC\nACTIVE -0.038\n",
           "The coefficients of the term must not be negative!", zan::Stop::answer, 1,
           "FRIC_COEF = -0.038 (BED-FRICTION-DISSIPATION-TERM)"},
          {steps + "NO_WAVE 0.05 0.5 3\nINAC\nINAC\nACTIVE\n", "The quadruplet term needs 4 or more frequency nodes!",
           zan::Stop::answer},
          {"\nHAT 0 180 1\nNO_WAVE 0.05 0.5 30\nINAC\nINAC\nINAC\nACTIVE\n",
           "The triad term needs 2 or more angle nodes!", zan::Stop::answer},
      });
}

TEST_F(WaveSectionTest, MissingSpectrumFileAskedAgainOnTheKeyboard) {
  file("spectrum.dat", "0.1 1\n0.2 2\n");
  // The same mistake that stops a scripted run only repeats the question here. Just the frequency
  // line is typed again; were the question not repeated, the second USER line would be read as the
  // answer for the wind term.
  type_answers("\nHAT 0 180 73\nUSER missing.dat 0.05 0.5 20\nUSER spectrum.dat 0.05 0.5 20\n" + all_inactive);
  EXPECT_TRUE(shown("The wave spectrum file does not exist!"));
  EXPECT_EQ(wave_param.spectrum_file, "spectrum.dat");
}

}  // namespace
