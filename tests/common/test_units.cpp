// File units: open statuses (old must exist, unknown rewrites, append keeps), reading
// lines (CRLF too), stepping back and rewinding, deleting on close, the keyboard and
// screen redirected, writing to a unit that is not open, the per-object unit counter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/units.hpp"

namespace fs = std::filesystem;

namespace {

struct UnitsTest : ::testing::Test {
  // a folder of its own: the tests of this suite may run at the same time
  fs::path dir = fs::path(::testing::TempDir()) /
                 (std::string("units_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    zan::units_reset();
    fs::remove_all(dir);
  }
};

TEST_F(UnitsTest, OldFileMustExist) {
  EXPECT_FALSE(zan::unit_open(11, dir / "missing.dat", zan::FileStatus::old));
  EXPECT_FALSE(zan::unit_is_open(11));
}

TEST_F(UnitsTest, WriteReadBackspaceRewind) {
  const fs::path p = dir / "a.dat";
  ASSERT_TRUE(zan::unit_open(2, p, zan::FileStatus::unknown));
  zan::unit_write(2, "first\nsecond");
  zan::unit_write(2, "third");
  zan::unit_close(2);
  ASSERT_TRUE(zan::unit_open(11, p, zan::FileStatus::old));
  std::string line;
  ASSERT_TRUE(zan::unit_read_line(11, line));
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(zan::unit_read_line(11, line));
  EXPECT_EQ(line, "second");
  zan::unit_backspace(11);
  ASSERT_TRUE(zan::unit_read_line(11, line));
  EXPECT_EQ(line, "second");
  ASSERT_TRUE(zan::unit_read_line(11, line));
  EXPECT_EQ(line, "third");
  EXPECT_FALSE(zan::unit_read_line(11, line));
  zan::unit_backspace(11);  // after the end: the last line again
  ASSERT_TRUE(zan::unit_read_line(11, line));
  EXPECT_EQ(line, "third");
  zan::unit_rewind(11);
  ASSERT_TRUE(zan::unit_read_line(11, line));
  EXPECT_EQ(line, "first");
}

TEST_F(UnitsTest, WindowsLineEndsAreRemoved) {
  const fs::path p = dir / "crlf.dat";
  std::ofstream(p, std::ios::binary) << "MESH2D\r\nND 1 0 0 0\r\n";
  ASSERT_TRUE(zan::unit_open(11, p, zan::FileStatus::old));
  std::string line;
  ASSERT_TRUE(zan::unit_read_line(11, line));
  EXPECT_EQ(line, "MESH2D");
  ASSERT_TRUE(zan::unit_read_line(11, line));
  EXPECT_EQ(line, "ND 1 0 0 0");
}

// Line starts are counted from the bytes read: stepping back must land on the right line
// whatever ends the lines before it ("\r\n", "\n", an empty line, none at the end of the file).
TEST_F(UnitsTest, BackspaceCountsEveryLineEnd) {
  const fs::path p = dir / "mixed.dat";
  std::ofstream(p, std::ios::binary) << "E3T 1\r\n\r\nND 22\n\nNS -3";
  const std::vector<std::string> lines = {"E3T 1", "", "ND 22", "", "NS -3"};
  ASSERT_TRUE(zan::unit_open(11, p, zan::FileStatus::old));
  std::string line;
  for (const std::string& expected : lines) {
    ASSERT_TRUE(zan::unit_read_line(11, line));
    EXPECT_EQ(line, expected);
  }
  EXPECT_FALSE(zan::unit_read_line(11, line));
  for (std::size_t back = 1; back <= lines.size(); ++back) {
    zan::unit_backspace(11);
    ASSERT_TRUE(zan::unit_read_line(11, line));
    EXPECT_EQ(line, lines[lines.size() - back]) << back << " lines back";
    zan::unit_backspace(11);
  }
  // stepping back over lines of a file that is read again after a rewind
  zan::unit_rewind(11);
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(zan::unit_read_line(11, line));
  zan::unit_backspace(11);
  zan::unit_backspace(11);
  ASSERT_TRUE(zan::unit_read_line(11, line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(zan::unit_read_line(11, line));
  EXPECT_EQ(line, "ND 22");
}

TEST_F(UnitsTest, BackspaceReachesTheLast64LinesOnly) {
  const fs::path p = dir / "long.dat";
  {
    std::ofstream f(p, std::ios::binary);
    for (int k = 1; k <= 100; ++k) f << k << (k % 2 ? "\r\n" : "\n");
  }
  ASSERT_TRUE(zan::unit_open(11, p, zan::FileStatus::old));
  std::string line;
  for (int k = 1; k <= 100; ++k) ASSERT_TRUE(zan::unit_read_line(11, line));
  for (int k = 0; k < 70; ++k) zan::unit_backspace(11);  // the last 6 find nothing to step over
  ASSERT_TRUE(zan::unit_read_line(11, line));
  EXPECT_EQ(line, "37");
}

TEST_F(UnitsTest, AppendKeepsEarlierLinesAndCloseCanDelete) {
  const fs::path p = dir / "b.dat";
  ASSERT_TRUE(zan::unit_open(3, p, zan::FileStatus::unknown));
  zan::unit_write(3, "one");
  zan::unit_close(3);
  ASSERT_TRUE(zan::unit_open(3, p, zan::FileStatus::append));
  zan::unit_write(3, "two");
  zan::unit_close(3);
  std::ifstream in(p);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), "one\ntwo\n");
  ASSERT_TRUE(zan::unit_open(3, p, zan::FileStatus::old));
  zan::unit_close(3, true);
  EXPECT_FALSE(fs::exists(p));
}

TEST_F(UnitsTest, KeyboardAndScreenCanBeRedirected) {
  std::istringstream keys("yes\r\n");
  std::ostringstream screen;
  zan::units.keyboard = &keys;
  zan::units.screen = &screen;
  std::string line;
  ASSERT_TRUE(zan::unit_read_line(zan::unit_keyboard, line));
  EXPECT_EQ(line, "yes");
  EXPECT_FALSE(zan::unit_read_line(zan::unit_keyboard, line));
  zan::unit_write(zan::unit_screen, "hello");
  EXPECT_EQ(screen.str(), "hello\n");
}

TEST_F(UnitsTest, WritingToAUnitThatIsNotOpenStops) {
  EXPECT_THROW(zan::unit_write(44, "x"), zan::Stop);
  EXPECT_EQ(zan::unit_next_object(), 1000);
  EXPECT_EQ(zan::unit_next_object(), 1001);
}

}  // namespace
