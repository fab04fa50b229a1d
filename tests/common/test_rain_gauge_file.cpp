// Rain-gauge files as both programs read them: the bound of rain in the units of each layout,
// the shapes that betray a file of the other layout (a gauge's column missing or one too
// many) with the rain each gauge then gets, a timed file whose rain falls partly outside the
// rain period (written in minutes), and the files that fit their layout without a word. The files and lines the layouts refuse otherwise are the solver's reader's tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/rain_gauge_file.hpp"

namespace {

zan::RainGaugeSeries read(const std::string& text, std::size_t gauges, bool english, zan::RainFileFault& fault) {
  return zan::read_rain_gauge_text(text, gauges, english, fault);
}

// Intensities up to 2,500 mm/h (98.4 in/h) are rain; past it the line is refused, in the
// unit of its layout: mm/h in a timed file of an SI case, in/h in one of an English case and
// in every spread file.
TEST(RainGaugeFile, IntensitiesPastTheBoundOfRainAreRefused) {
  const std::string above_si = " mm/h is above 2500 mm/h, more than the heaviest rain recorded (about 1,900 mm/h over a "
                               "minute)";
  const std::string above_en = " in/h is above 98.4 in/h (2500 mm/h), more than the heaviest rain recorded (about 1,900 "
                               "mm/h over a minute)";
  const struct {
    const char* text;
    bool english;
    long line;  // 0: read
    std::string what;
  } rows[] = {
      {"0 2500 1\n1 0 0\n", false, 0, ""},
      {"0 1 1\n1 2500.5 0\n1.5 0 0\n", false, 2, "the intensity 2500.5" + above_si},
      {"0 5000 1\n1 0 0\n", false, 1, "the intensity 5000" + above_si},
      {"0 1e300 1\n1 0 0\n", false, 1, "the intensity 1e+300" + above_si},
      {"0 98.4 1\n1 0 0\n", true, 0, ""},
      {"0 98.5 1\n1 0 0\n", true, 1, "the intensity 98.5" + above_en},
      {"98.4 1\n", false, 0, ""},
      {"1 1\n99 1\n", false, 2, "the intensity 99" + above_en},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    zan::RainFileFault fault;
    (void)read(r.text, 2, r.english, fault);
    EXPECT_EQ(fault.line, r.line);
    EXPECT_EQ(fault.what, r.what);
  }
}

// A file whose shape suggests the other layout is read with a warning naming the file, why,
// and the rain each gauge gets over the rain period (0 to 0.2 h); a file that fits its layout
// gets none. The example's timed file of two gauges gives each 7.62 mm; written for three
// gauges with a gauge's column missing it reads as spread and gives two of them 5.08 in
// (129 mm) each.
TEST(RainGaugeFile, AShapeOfTheOtherLayoutIsToldWithTheRainOfEachGauge) {
  const std::string timed_example = "0.0 50.8 25.4\n0.1 25.4 50.8\n0.2 0 0\n";
  const struct {
    const char* what;
    std::string text;
    std::size_t gauges;
    std::string warning;  // its two lines; empty: none
  } rows[] = {
      {"timed, a column missing", timed_example, 3,
       " *** WARNING: rain gauge file rain.dat may be of the other layout: its first column never falls (0 to 0.2 over "
       "3 lines), as the times of the timed layout do: is a gauge's column missing?\n"
       "     Read as the spread layout (3 intensities in in/h a line, no time), it gives the gauges 0.02, 5.08, 5.08 in "
       "of rain over the rain period 0 to 0.2 h."},
      {"timed, its intensities missing", "0\n0.1\n0.2\n", 1,
       " *** WARNING: rain gauge file rain.dat may be of the other layout: its first column never falls (0 to 0.2 over "
       "3 lines), as the times of the timed layout do: is a gauge's column missing?\n"
       "     Read as the spread layout (1 intensity in in/h a line, no time), it gives the gauge 0.02 in of rain over "
       "the rain period 0 to 0.2 h."},
      {"spread, a column too many", "1 2 1 3\n2 1 2 1\n", 3,
       " *** WARNING: rain gauge file rain.dat may be of the other layout: its last line holds rain, which the timed "
       "layout drops (the rain of a line holds until the next line's time): is it a spread file with a column too "
       "many?; none of its rain falls within the rain period 0 to 0.2 h (its times run from 1 to 2 h): is its first "
       "column a time?\n"
       "     Read as the timed layout (a time (h) and 3 intensities in mm/h a line), it gives the gauges 0, 0, 0 mm of "
       "rain over the rain period 0 to 0.2 h."},
      {"timed, rain on its last line", "0 10 20\n0.1 5 5\n", 2,
       " *** WARNING: rain gauge file rain.dat may be of the other layout: its last line holds rain, which the timed "
       "layout drops (the rain of a line holds until the next line's time): is it a spread file with a column too "
       "many?\n"
       "     Read as the timed layout (a time (h) and 2 intensities in mm/h a line), it gives the gauges 1, 2 mm of "
       "rain over the rain period 0 to 0.2 h."},
      // a spread file whose first gauge rises is told too: the rule keeps no clock quiet
      {"spread, its first gauge rising", "1 2\n2 1\n", 2,
       " *** WARNING: rain gauge file rain.dat may be of the other layout: its first column never falls (1 to 2 over 2 "
       "lines), as the times of the timed layout do: is a gauge's column missing?\n"
       "     Read as the spread layout (2 intensities in in/h a line, no time), it gives the gauges 0.3, 0.3 in of rain "
       "over the rain period 0 to 0.2 h."},
      {"timed", timed_example, 2, ""},
      {"timed, running past the rain period", "0 10 20\n1 0 0\n", 2, ""},
      {"spread", "2 1\n1 2\n", 2, ""},
      {"spread, its first gauge steady", "1 2\n1 1\n", 2, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    zan::RainFileFault fault;
    const zan::RainGaugeSeries s = read(r.text, r.gauges, false, fault);
    ASSERT_EQ(fault.what, "");
    std::string shown;
    for (const std::string& line : zan::rain_layout_warning("rain.dat", s, r.gauges, 0.0, 0.2))
      shown += (shown.empty() ? "" : "\n") + line;
    EXPECT_EQ(shown, r.warning);
  }
  // the example's rain, as it is meant: 7.62 mm at each gauge
  zan::RainFileFault fault;
  const std::vector<double> depths = zan::rain_gauge_depths(read(timed_example, 2, false, fault), 2, 0.0, 0.2);
  ASSERT_EQ(depths.size(), 2u);
  EXPECT_NEAR(depths[0], 7.62, 1e-12);
  EXPECT_NEAR(depths[1], 7.62, 1e-12);
}

// A timed file more than 1 % of whose rain falls outside the rain period is told with its
// time range and the share outside: one written in minutes (0, 6, 20, 40, 60 for an hour of
// rain, 99.1 % outside), one that runs 2 % past the period or begins before it; a file whose
// rain all lies within (its lines past the period dry), one 0.99 % past, a spread file, and
// one none of whose rain falls within (told as of the other layout) are not. With rain on
// its last line too, both warnings are shown, each after an empty line.
TEST(RainGaugeFile, RainOutsideTheRainPeriodIsTold) {
  const std::string read_as = "     Read as the timed layout (a time (h) and 2 intensities in mm/h a line), it gives the "
                              "gauges ";
  const struct {
    const char* what;
    const char* text;
    double start, end;     // the rain period [h]
    std::string warning;  // its two lines; empty: none
  } rows[] = {
      {"minutes", "0 10 5\n6 20 10\n20 30 15\n40 10 5\n60 0 0\n", 0.0, 1.0,
       " *** WARNING: rain gauge file rain.dat runs from 0 to 60 h, beyond the rain period 0 to 1 h: 99.1 % of its "
       "rain falls outside the period and is not used (are its times hours on the run's clock?)\n" +
           read_as + "10, 5 mm of rain over the rain period 0 to 1 h."},
      {"2 % past the period", "0 10 10\n1.02 0 0\n", 0.0, 1.0,
       " *** WARNING: rain gauge file rain.dat runs from 0 to 1.02 h, beyond the rain period 0 to 1 h: 1.96 % of its "
       "rain falls outside the period and is not used (are its times hours on the run's clock?)\n" +
           read_as + "10, 10 mm of rain over the rain period 0 to 1 h."},
      {"beginning before the period", "0 10 10\n1 0 0\n", 0.5, 1.0,
       " *** WARNING: rain gauge file rain.dat runs from 0 to 1 h, beyond the rain period 0.5 to 1 h: 50 % of its rain "
       "falls outside the period and is not used (are its times hours on the run's clock?)\n" +
           read_as + "5, 5 mm of rain over the rain period 0.5 to 1 h."},
      {"dry past the period", "0 10 5\n1 0 0\n3 0 0\n", 0.0, 1.0, ""},
      {"0.99 % past the period", "0 10 10\n1 10 10\n1.01 0 0\n", 0.0, 1.0, ""},
      {"spread", "10 5\n20 10\n", 0.0, 1.0, ""},
      {"none within", "2 10 5\n3 0 0\n", 0.0, 1.0, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    zan::RainFileFault fault;
    const zan::RainGaugeSeries s = read(r.text, 2, false, fault);
    ASSERT_EQ(fault.what, "");
    std::string shown;
    for (const std::string& line : zan::rain_period_warning("rain.dat", s, 2, r.start, r.end))
      shown += (shown.empty() ? "" : "\n") + line;
    EXPECT_EQ(shown, r.warning);
  }
  zan::RainFileFault fault;
  const zan::RainGaugeSeries both = read("0 10 10\n2 5 5\n", 2, false, fault);
  const std::vector<std::string> lines = zan::rain_file_warnings("rain.dat", both, 2, 0.0, 1.0);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1].rfind(" *** WARNING: rain gauge file rain.dat may be of the other layout: its last line holds rain", 0),
            0u);
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4].rfind(" *** WARNING: rain gauge file rain.dat runs from 0 to 2 h, beyond the rain period 0 to 1 h: "
                           "50 % of its rain",
                           0),
            0u);
}

}  // namespace
