// The live link with the culvert program: the block name, the parameter string, the request
// columns and the reading of answers, byte for byte; then the link against the stand-in
// program: a request per call answered in each of its modes, the stops of a program that
// ends or stays silent, and the end of the link, after which the child is reaped and the
// block is gone.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/child_process.hpp"
#include "platform/shared_block.hpp"
#include "solver/structures/hy8_link.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using soltest::expect_stop;

// The block name is an 18-character stem and the process id without its sign, padded with zeros to
// 8 digits, 26 characters in all. The parameter string puts it after a 30-character lead-in; 10
// blanks then fill a name field of 36, so the project file starts at column 67.
TEST(Hy8Messages, BlockNameAndParameterString) {
  EXPECT_EQ(sol::hy8_block_name(1234), "hy8ExeSharedMemory00001234");
  EXPECT_EQ(sol::hy8_block_name(-1234), "hy8ExeSharedMemory00001234");
  const std::string p = sol::hy8_parameter_string("hy8ExeSharedMemory00001234", "C:\\hy8\\my culvert.hy8");
  ASSERT_EQ(p.size(), 256u);
  const std::string text = " -runsharedmemory -MemoryName hy8ExeSharedMemory00001234" + std::string(10, ' ') +
                           "C:\\hy8\\my culvert.hy8";
  EXPECT_EQ(p.substr(0, text.size()), text);
  // Blanks run up to column 255 and column 256 holds the terminating zero, which a long path must
  // not push out.
  EXPECT_EQ(p.substr(text.size(), 255 - text.size()), std::string(255 - text.size(), ' '));
  EXPECT_EQ(p[255], '\0');
  // the project file fills columns 67-255
  const std::string cut = sol::hy8_parameter_string("hy8ExeSharedMemory00001234", std::string(200, 'x'));
  EXPECT_EQ(cut.substr(66, 189), std::string(189, 'x'));
  EXPECT_EQ(cut[255], '\0');
}

// The fields sit at fixed columns: 6 for the tag, 36 for the crossing name, 11 for the headwater
// label, 16 for a level with four decimals, then 4 blanks, 3 for the tailwater label and 16 for
// its level. That makes 92, and blanks fill the rest of the 256.
TEST(Hy8Messages, RequestColumns) {
  const std::string r = sol::hy8_request("MAIN ST", 101.25, 100.5);
  ASSERT_EQ(r.size(), 256u);
  // Takes columns counted from 1 with both ends included, so cols(7, 42) is the 36 characters from
  // offset 6.
  const auto cols = [&](int a, int b) { return r.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a + 1)); };
  EXPECT_EQ(cols(1, 6), "HY8IN ");
  EXPECT_EQ(cols(7, 42), "MAIN ST" + std::string(29, ' '));
  EXPECT_EQ(cols(43, 53), " SI ELEV HW");
  EXPECT_EQ(cols(54, 69), "        101.2500");
  EXPECT_EQ(cols(70, 73), "    ");
  EXPECT_EQ(cols(74, 76), " TW");
  EXPECT_EQ(cols(77, 92), "        100.5000");
  EXPECT_EQ(cols(93, 256), std::string(164, ' '));
  // a name of 36 characters meets " SI" directly; a dry headwater keeps its five blanks
  const std::string full = sol::hy8_request(std::string(36, 'N') + "CUT", -99999.0, 1.0);
  EXPECT_EQ(full.substr(6, 40), std::string(36, 'N') + " SI ");
  EXPECT_EQ(full.substr(53, 16), "     -99999.0000");
  EXPECT_EQ(sol::hy8_message("HY8STOP "), "HY8STOP " + std::string(248, ' '));
}

TEST(Hy8Messages, Answers) {
  struct Case {
    const char* text;
    bool answered;
    double Q;  // from an entry value of -1
  };
  // The unit word counts only for a FLOW that comes after it, SI holds when none was given, and
  // the last FLOW read wins. In the 20-word case HY8OUT and a to q make 18 words, FLOW is the 19th
  // and 7 the 20th, so FLOW 8 is ignored.
  const Case cases[] = {
      {"HY8OUT US FLOW 35.3144", true, 35.3144 * sol::hy8_us_factor},
      {"HY8OUT FLOW 2.5 US", true, 2.5},
      {"HY8OUT SI FLOW 12.0 FLOW 13.0", true, 13.0},
      {"HY8OUT US FLOW 10 SI FLOW 3", true, 3.0},
      {"HY8OUT SI FLOW 3 US", true, 3.0},
      {"   HY8OUT    SI   FLOW     4.25   ", true, 4.25},
      {"HY8OUT SI", true, -1.0},
      {"hy8out SI FLOW 5", false, -1.0},
      {"HY8OUTX SI FLOW 5", false, -1.0},
      {"HY8IN  X SI ELEV HW 1.0", false, -1.0},
      {"", false, -1.0},
      // words past the 20th are not read
      {"HY8OUT a b c d e f g h i j k l m n o p q FLOW 7 FLOW 8", true, 7.0},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that an answer without FLOW, or a text that is no answer, leaves Q
    // untouched.
    double Q = -1.0;
    EXPECT_EQ(sol::hy8_read_answer(sol::hy8_message(c.text), Q), c.answered) << c.text;
    EXPECT_DOUBLE_EQ(Q, c.Q) << c.text;
  }
  double Q = 0.0;
  // This text is not padded to 256 characters. The comma expression makes the call fill Q before Q
  // is compared.
  EXPECT_NEAR((sol::hy8_read_answer("HY8OUT US FLOW 35.3144", Q), Q), 1.0, 5e-5);
}

// A word that is no number and a missing word both stop the run, so the caller's old Q is not
// taken for an answer.
TEST(Hy8Messages, FlowWithoutANumberStops) {
  for (const char* text : {"HY8OUT SI FLOW abc", "HY8OUT SI FLOW"}) {
    double Q = 0.0;
    expect_stop([&] { sol::hy8_read_answer(sol::hy8_message(text), Q); },
                std::string("Stopped in hy8_compute: no discharge after FLOW in the answer of the culvert program: ") +
                    text);
  }
}

struct Hy8LinkTest : soltest::SolverTest {
  sol::Hy8View view;
  // Runs after tests that already stopped the link and after those whose start failed, so hy8_stop
  // must accept both. The mode and log variables belong to the whole process and would otherwise
  // reach the next test's child.
  void TearDown() override {
    int status = 0;
    sol::hy8_stop(view, status);
    unsetenv("ZAN_STANDIN_MODE");
    unsetenv("ZAN_STANDIN_LOG");
    unsetenv("ZAN_STANDIN_ARGS");
    soltest::SolverTest::TearDown();
  }
  // The mode is set before the start because the child gets its environment when it is launched. A
  // failed ASSERT here leaves only this helper, not the calling test.
  void start(const char* mode) {
    setenv("ZAN_STANDIN_MODE", mode, 1);
    int ok = -1;
    sol::hy8_start(view, ZAN_CULVERT_STANDIN, (dir / "my project.hy8").string(), ok);
    ASSERT_EQ(ok, 1);
  }
  // The name depends on this process alone, so successive links reuse it and each must be stopped
  // before the next start.
  std::string name() const { return sol::hy8_block_name(zan::platform::current_process_id()); }
};

TEST_F(Hy8LinkTest, AnswersInEachModeAndTheEndOfTheLink) {
  struct Case {
    const char* mode;
    double Q;
  };
  const Case cases[] = {{"SI", 2.0 * 0.75}, {"US", 2.0 * 0.75 * 35.31445483391204 * sol::hy8_us_factor}, {"NOFLOW", 0.0}};
  for (const Case& c : cases) {
    start(c.mode);
    EXPECT_TRUE(zan::platform::shared_block_exists(name()));
    for (int k = 0; k < 3; ++k) {
      double Q = 0.0;
      sol::hy8_compute(view, "MAIN ST", 101.25, 100.5, Q);
      EXPECT_NEAR(Q, c.Q, 1e-8) << c.mode;
      Q = 0.0;
      sol::hy8_compute(view, "MAIN ST", -99999.0, 100.5, Q);  // a dry headwater gives nothing
      EXPECT_EQ(Q, 0.0) << c.mode;
    }
    // Kept from before the stop for the waitpid check, where 0 would mean a child still running
    // and the id itself one that had ended but was not yet reaped.
    const int pid = view.child.pid;
    int status = -1;
    sol::hy8_stop(view, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(view.child.ended) << c.mode;
    EXPECT_EQ(view.child.exit_status, 0) << c.mode;  // it read the stop message
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);   // reaped: no child of that id is left
    EXPECT_FALSE(zan::platform::shared_block_exists(name()));
    EXPECT_EQ(view.block.address, nullptr);
  }
}

TEST_F(Hy8LinkTest, TheProgramSeesTheRequestBytesAndItsArguments) {
  setenv("ZAN_STANDIN_LOG", (dir / "requests.log").c_str(), 1);
  setenv("ZAN_STANDIN_ARGS", (dir / "arguments.log").c_str(), 1);
  start("SI");
  double Q = 0.0;
  sol::hy8_compute(view, "MAIN ST", 101.25, 100.5, Q);
  sol::hy8_compute(view, "SECOND", 3.0, 1.0, Q);
  // Twice the second request's head of 3 - 1, so the first answer of 1.5 was not read again.
  EXPECT_DOUBLE_EQ(Q, 4.0);
  int status = 0;
  // The stop comes before the logs are read, because the last line of the arguments log,
  // "stopped", is expected only once the link has ended.
  sol::hy8_stop(view, status);
  EXPECT_EQ(soltest::read_file(dir / "requests.log"),
            sol::hy8_request("MAIN ST", 101.25, 100.5) + "\n" + sol::hy8_request("SECOND", 3.0, 1.0) + "\n");
  // the project file arrives whole, blanks and all
  EXPECT_EQ(soltest::read_file(dir / "arguments.log"),
            "-runsharedmemory\n-MemoryName\n" + name() + "\n" + (dir / "my project.hy8").string() + "\nstopped\n");
}

TEST_F(Hy8LinkTest, AProgramThatEndsOrStaysSilentStopsTheRun) {
  start("EXIT");
  double Q = 0.0;
  expect_stop([&] { sol::hy8_compute(view, "MAIN ST", 2.0, 1.0, Q); }, "Culvert program ended without answering", 0);
  int status = 0;
  // Clears away the ended child and its block so that the same view can be started again in the
  // loop.
  sol::hy8_stop(view, status);
  for (const char* mode : {"SILENT", "LOWER"}) {
    start(mode);
    // Shortens the wait, which each of these two modes must use up.
    view.answer_limit = 0.3;
    expect_stop([&] { sol::hy8_compute(view, "MAIN ST", 2.0, 1.0, Q); }, "No answer from the culvert program", 0);
    const int pid = view.child.pid;
    // A child that gave no usable answer must still be ended and reaped here. Its exit status is
    // not checked, unlike after a normal stop.
    sol::hy8_stop(view, status);
    EXPECT_TRUE(view.child.ended) << mode;
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1) << mode;
    EXPECT_FALSE(zan::platform::shared_block_exists(name())) << mode;
  }
}

TEST_F(Hy8LinkTest, StartFailuresLeaveNothingBehind) {
  struct Case {
    std::string program;
    const char* line;
  };
  // A missing file and a missing folder give the same message; a folder in place of the program
  // exists but cannot be run, and gives the other one.
  const Case cases[] = {{(dir / "no such program").string(), "Could not find HY8 Culvert Calculation Engine"},
                        {(dir / "no folder" / "hy8").string(), "Could not find HY8 Culvert Calculation Engine"},
                        {dir.string(), "Unknown error starting Culvert calculations"}};
  for (const Case& c : cases) {
    // Emptied for each case, since the whole screen text is compared with a single line.
    screen.str("");
    int ok = -1;
    sol::hy8_start(view, c.program, "x.hy8", ok);
    EXPECT_EQ(ok, 0) << c.program;
    EXPECT_EQ(screen.str(), std::string(c.line) + "\n") << c.program;
    EXPECT_FALSE(zan::platform::shared_block_exists(name()));
  }
}

TEST_F(Hy8LinkTest, ALeftoverBlockOfTheSameNameDoesNotBreakTheStart) {
  zan::platform::SharedBlock leftover;
  ASSERT_EQ(zan::platform::shared_block_create(leftover, name(), 4096), 0);
  zan::platform::shared_block_close(leftover);  // mapped no more, but its name stays
  // Makes sure the name is really taken; otherwise the start below would prove nothing.
  ASSERT_TRUE(zan::platform::shared_block_exists(name()));
  start("SI");
  double Q = 0.0;
  sol::hy8_compute(view, "MAIN ST", 2.0, 1.0, Q);
  // Twice the head of 1: the link carries requests and answers, beyond merely having started.
  EXPECT_DOUBLE_EQ(Q, 2.0);
}

}  // namespace
