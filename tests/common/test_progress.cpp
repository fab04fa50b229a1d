// The progress line: written to a file, a line each time the share passes a tenth of the run
// (one line for a jump over several tenths, none while it stays within one), from the tenth
// a hot start began in; its fields; on a terminal one line rewritten in place, cleared
// before a line of the error output and closed at the end; nothing from a run over in its
// quiet seconds.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/progress.hpp"
#include "common/units.hpp"

namespace {

struct ProgressTest : ::testing::Test {
  std::FILE* file = std::tmpfile();
  zan::Progress p;

  void TearDown() override {
    zan::progress_end(p);
    std::fclose(file);
  }
  std::string written() const {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fseek(file, 0, SEEK_END);  // the next write goes on at the end
    return text;
  }
  std::vector<std::string> lines() const {
    std::istringstream in(written());
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // The percentages of the lines written.
  std::vector<int> percents() const {
    std::vector<int> out;
    const std::regex share(R"(\((\d+) %\))");
    for (const std::string& line : lines()) {
      std::smatch m;
      EXPECT_TRUE(std::regex_search(line, m, share)) << line;
      out.push_back(std::stoi(m[1]));
    }
    return out;
  }
};

TEST_F(ProgressTest, AFileGetsALineAtEveryTenthPassed) {
  zan::progress_begin(p, "zan2d", 0.0, 0.0, file, 0);
  for (const double share : {0.02, 0.05, 0.1, 0.15, 0.25, 0.61, 0.62, 0.7, 0.99, 1.0}) {
    const bool due = zan::progress_due(p, share);
    const std::size_t before = lines().size();
    zan::progress_show(p, share, "where it stands");
    EXPECT_EQ(lines().size(), before + (due ? 1 : 0)) << share << ": a line exactly when one is due";
  }
  zan::progress_end(p);
  // each line gives the share the run stands at when it passes the tenth
  EXPECT_EQ(percents(), (std::vector<int>{10, 25, 61, 70, 99, 100}));
  const std::regex line(R"(zan2d: where it stands \(\d+ %\), \d+:\d\d:\d\d elapsed, about \d+:\d\d:\d\d left)");
  for (const std::string& l : lines()) EXPECT_TRUE(std::regex_match(l, line)) << l;
  EXPECT_EQ(written().find('\r'), std::string::npos);
}

// A hot start at 45 % of the run: its first line is the one at 50 %; a share that is no
// number or beyond the run counts as 0 or the whole run.
TEST_F(ProgressTest, AHotStartBeginsAtItsShare) {
  zan::progress_begin(p, "zan2d", 0.45, 0.0, file, 0);
  for (const double share : {0.46, 0.49, std::nan(""), 0.5, 3.0}) zan::progress_show(p, share, "t");
  EXPECT_EQ(percents(), (std::vector<int>{50, 100}));
}

TEST_F(ProgressTest, ATerminalLineIsRewrittenClearedAndClosed) {
  zan::progress_begin(p, "zan2d_pre", 0.0, 0.0, file, 1);
  zan::progress_show(p, 0.3, "a longer description of where it stands");
  zan::progress_show(p, 0.31, "drawn again at most four times a second");  // too soon: nothing
  EXPECT_TRUE(zan::progress_due(p, 0.32, true)) << "a long stage ahead is drawn at once";
  zan::progress_show(p, 1.0, "short");                                       // the end is always drawn
  // "\r" and the line each time: the second over the first, padded with blanks to its width
  std::vector<std::string> drawn;
  std::string text = written();
  for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1))
    drawn.push_back(text.substr(at + 1, text.find('\r', at + 1) - at - 1));
  ASSERT_EQ(drawn.size(), 2u) << text;
  EXPECT_TRUE(drawn[0].starts_with("zan2d_pre: a longer description of where it stands (30 %), ")) << drawn[0];
  EXPECT_TRUE(drawn[1].starts_with("zan2d_pre: short (100 %), ")) << drawn[1];
  EXPECT_EQ(drawn[1].size(), drawn[0].size());
  EXPECT_EQ(drawn[1].back(), ' ');

  // a line of the error output first clears the progress line from the terminal
  std::ostringstream error;
  zan::units.error = &error;
  zan::unit_write(zan::unit_error, "a message");
  zan::units.error = nullptr;
  EXPECT_EQ(error.str(), "a message\n");
  text = written();
  const std::size_t shown = drawn[1].find_last_not_of(' ') + 1;
  EXPECT_TRUE(text.ends_with("\r" + std::string(shown, ' ') + "\r")) << text;

  zan::progress_show(p, 1.0, "end");
  zan::progress_end(p);
  EXPECT_EQ(written().back(), '\n');
}

TEST_F(ProgressTest, ARunOverInItsQuietSecondsShowsNothing) {
  for (const int terminal : {0, 1}) {
    zan::progress_begin(p, "zan2d habitat", 0.0, 3600.0, file, terminal);
    for (const double share : {0.2, 0.6, 1.0}) zan::progress_show(p, share, "stage");
    zan::progress_end(p);
  }
  EXPECT_EQ(written(), "");
}

TEST(ProgressClock, HoursMinutesSeconds) {
  EXPECT_EQ(zan::progress_clock(0.0), "0:00:00");
  EXPECT_EQ(zan::progress_clock(59.6), "0:01:00");
  EXPECT_EQ(zan::progress_clock(3 * 3600 + 25 * 60 + 7), "3:25:07");
  EXPECT_EQ(zan::progress_clock(-5.0), "0:00:00");
  EXPECT_EQ(zan::progress_clock(std::nan("")), "0:00:00");
}

}  // namespace
