// File units: open statuses (old must exist, unknown rewrites, append keeps), reading
// lines (CRLF too), stepping back and rewinding, deleting on close, the keyboard and
// screen redirected, writing to a unit that is not open, the per-object unit counter;
// writes into a full device stopping at the write, the flush or the close, and a
// program's ending when its files, its run summary among them, cannot be written; files
// written whole under a temporary name, and files cut back to their whole lines when the
// file-size limit stops them.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/units.hpp"
#include "tests/support/work_folder.hpp"

namespace fs = std::filesystem;

namespace {

struct UnitsTest : ::testing::Test {
  fs::path dir = testsupport::private_folder("units_test_");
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
  EXPECT_EQ(zan::unit_place(11), "line 1 of " + p.string());
  ASSERT_TRUE(zan::unit_read_line(11, line));
  EXPECT_EQ(line, "second");
  ASSERT_TRUE(zan::unit_read_line(11, line));
  EXPECT_EQ(line, "third");
  EXPECT_FALSE(zan::unit_read_line(11, line));
  EXPECT_EQ(zan::unit_place(11), "line 3 of " + p.string());
  zan::unit_backspace(11);  // after the end: the last line again
  ASSERT_TRUE(zan::unit_read_line(11, line));
  EXPECT_EQ(line, "third");
  zan::unit_rewind(11);
  ASSERT_TRUE(zan::unit_read_line(11, line));
  EXPECT_EQ(line, "first");
  EXPECT_EQ(zan::unit_place(11), "line 1 of " + p.string());
  EXPECT_EQ(zan::unit_place(12), "");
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

// A device that takes no byte (Linux); the tests below need one.
const fs::path full_device = "/dev/full";
const std::string full_device_stop = "unable to write file! name: /dev/full (No space left on device)";

struct WriteFailureTest : UnitsTest {
  void SetUp() override {
    if (!fs::exists(full_device)) GTEST_SKIP() << "no " << full_device;
    UnitsTest::SetUp();
  }
};

// The step that finds the failure depends on how much the stream buffer holds: a line
// longer than the buffer fails at once, a short one at the flush or at the close (also the
// close that opening the unit anew makes).
TEST_F(WriteFailureTest, AFullDeviceStopsNamingTheFile) {
  const std::string long_line(1 << 16, 'x');
  const struct {
    const char* step;
    std::function<void()> fail;
  } steps[] = {{"write", [&] { zan::unit_write(12, long_line); }},
               {"flush", [] { zan::unit_write(12, "short"); zan::unit_flush(12); }},
               {"close", [] { zan::unit_write(12, "short"); zan::unit_close(12); }},
               {"reopen", [&] {
                  zan::unit_write(12, "short");
                  zan::unit_open(12, dir / "next.dat", zan::FileStatus::unknown);
                }}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    ASSERT_TRUE(zan::unit_open(12, full_device, zan::FileStatus::unknown));
    const zan::Stop stop = testsupport::stop_of(step.fail, step.step);
    EXPECT_EQ(stop.kind, zan::Stop::fatal);
    EXPECT_EQ(std::string(stop.what()), full_device_stop);
    EXPECT_EQ(stop.code, zan::write_error_code);
    EXPECT_FALSE(zan::unit_is_open(12));  // the failed file is out of the table
  }
}

TEST_F(WriteFailureTest, ClosingEveryFileClosesTheOthersAfterAFailure) {
  ASSERT_TRUE(zan::unit_open(3, dir / "whole.dat", zan::FileStatus::unknown));
  ASSERT_TRUE(zan::unit_open(2, full_device, zan::FileStatus::unknown));
  ASSERT_TRUE(zan::unit_open(4, dir / "read.dat", zan::FileStatus::unknown));
  zan::unit_close(4);
  ASSERT_TRUE(zan::unit_open(4, dir / "read.dat", zan::FileStatus::old));  // at its end: no failure
  std::string line;
  EXPECT_FALSE(zan::unit_read_line(4, line));
  zan::unit_write(3, "kept");
  zan::unit_write(2, "lost");
  EXPECT_EQ(std::string(testsupport::stop_of(zan::units_close_all).what()), full_device_stop);
  EXPECT_TRUE(zan::units.files.empty());
  std::ifstream in(dir / "whole.dat");
  std::getline(in, line);
  EXPECT_EQ(line, "kept");
}

// What a program's report wrote, one entry per stop.
std::vector<std::string> reported;

// Reports a stop as the solver does: the screen and then the run summary (while it is open).
void report_to_summary(const zan::Stop& stop) {
  reported.push_back(stop.what());
  zan::unit_write(zan::unit_screen, stop.what());
  if (zan::unit_is_open(zan::unit_summary)) zan::unit_write(zan::unit_summary, stop.what());
}

TEST_F(WriteFailureTest, AProgramEndsWithEveryStopReportedAndNoFileLeftOpen) {
  std::ostringstream screen;
  const struct {
    const char* run;
    std::function<void()> body;
    int status;
    std::vector<std::string> stops;
  } runs[] = {
      {"finished", [&] { ASSERT_TRUE(zan::unit_open(3, dir / "ok.dat", zan::FileStatus::unknown)); }, 0, {}},
      // the summary fails only when the files are closed at the end
      {"finished with a failing summary",
       [] {
         ASSERT_TRUE(zan::unit_open(zan::unit_summary, full_device, zan::FileStatus::unknown));
         zan::unit_write(zan::unit_summary, " ==> ZAN is successfully executed");
       },
       zan::stop_exit_status,
       {full_device_stop}},
      // the stop's own block cannot reach the summary: the summary's stop is reported after it
      {"stopped with a failing summary",
       [] {
         ASSERT_TRUE(zan::unit_open(zan::unit_summary, full_device, zan::FileStatus::unknown));
         throw zan::Stop(zan::Stop::fatal, "Not ready in solve");
       },
       zan::stop_exit_status,
       {"Not ready in solve", full_device_stop}}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.run);
    zan::units_reset();
    zan::units.screen = &screen;
    reported.clear();
    EXPECT_EQ(zan::run_program(r.body, report_to_summary), r.status);
    EXPECT_EQ(reported, r.stops);
    EXPECT_TRUE(zan::units.files.empty());
  }
}

// ---- files written whole, and files cut back to their whole lines ----

TEST_F(UnitsTest, AWholeFileTakesItsNameOnlyWhenClosed) {
  const fs::path map = dir / "case_ZANC1.dat";
  testsupport::write_file(map, "an earlier map\n");
  ASSERT_TRUE(zan::unit_open(7, map, zan::FileStatus::whole));
  zan::unit_write(7, "header");
  zan::unit_flush(7);
  EXPECT_EQ(testsupport::read_file(map), "an earlier map\n");  // until it is whole
  EXPECT_TRUE(fs::exists(zan::part_path(map)));
  zan::unit_close(7);
  EXPECT_EQ(testsupport::read_file(map), "header\n");
  EXPECT_FALSE(fs::exists(zan::part_path(map)));

  // open at a stop: the program's end removes it and leaves the earlier file
  const auto body = [&] {
    ASSERT_TRUE(zan::unit_open(7, map, zan::FileStatus::whole));
    zan::unit_write(7, "half a map");
    throw zan::Stop(zan::Stop::fatal, "Implicit Solution Diverged");
  };
  std::ostringstream screen;
  zan::units.screen = &screen;
  EXPECT_EQ(zan::run_program(body, [](const zan::Stop&) {}), zan::stop_exit_status);
  EXPECT_EQ(testsupport::read_file(map), "header\n");
  EXPECT_FALSE(fs::exists(zan::part_path(map)));

  // a folder of its name: the file cannot be opened
  fs::create_directory(dir / "case_ZANC2.dat");
  EXPECT_FALSE(zan::unit_open(7, dir / "case_ZANC2.dat", zan::FileStatus::whole));
}

// A write past the file-size limit (the signal ignored, as the programs do): a whole file
// leaves nothing, a file written line by line keeps its whole lines; both stop naming the file.
TEST_F(UnitsTest, AFileThatFillsTheLimitLeavesNoCutLine) {
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limited{1000, before.rlim_max};
  const std::string line(30, 'x');  // 31 bytes a line: the 33rd line is cut at the limit
  const auto fill = [&](int unit) {
    for (int k = 0; k < 100; ++k) zan::unit_write(unit, line);
    zan::unit_flush(unit);
  };
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  ASSERT_TRUE(zan::unit_open(7, dir / "case_ZANC1.dat", zan::FileStatus::whole));
  const zan::Stop whole = testsupport::stop_of([&] { fill(7); });
  testsupport::write_file(dir / "case_PT1.dat", line + "\n" + line + "\n");
  ASSERT_TRUE(zan::unit_open(8, dir / "case_PT1.dat", zan::FileStatus::append));
  const zan::Stop appended = testsupport::stop_of([&] { fill(8); });
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(std::string(whole.what()), "unable to write file! name: " + (dir / "case_ZANC1.dat").string() +
                                           " (File too large)");
  EXPECT_FALSE(fs::exists(dir / "case_ZANC1.dat"));
  EXPECT_FALSE(fs::exists(zan::part_path(dir / "case_ZANC1.dat")));
  EXPECT_EQ(std::string(appended.what()), "unable to write file! name: " + (dir / "case_PT1.dat").string() +
                                              " (File too large)");
  const std::string kept = testsupport::read_file(dir / "case_PT1.dat");
  EXPECT_EQ(kept.size(), 32u * 31u);  // 1000 bytes hold 32 whole lines
  EXPECT_EQ(kept.back(), '\n');
}

}  // namespace
