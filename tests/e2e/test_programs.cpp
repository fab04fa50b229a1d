// The two built programs run as a modeller runs them, one after the other in one case folder:
// zan2d_pre on a script, then zan2d on the case file it wrote. The preprocessor must finish,
// and the solver must get through both passes over the case file (the input summary closed
// in <case>_OUT.dat, the run log opened) before it stops at the first step it does not run;
// neither may leave a sanitizer report. With the size of their files limited, each must
// stop naming the file it could not write, with a non-zero exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/e2e/program_runs.hpp"
#include "tests/e2e/scripts.hpp"

namespace e2etest {
namespace {

struct ProgramsTest : ProgramFolderTest {
  // Runs `program` on case `name` in the folder, no keyboard input, with every file it writes
  // limited to `limit` bytes (set in the child between fork and exec; the file-size signal
  // at its default, so that only the program's own handling keeps it alive). Its screen and
  // error output come back through a pipe, which the limit does not cut. Returns the exit
  // status (-1 when it did not exit).
  int run_limited(const std::string& program, const std::string& name, rlim_t limit, std::string& output) const {
    const std::string folder = dir.string();
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
      const int keyboard = open("/dev/null", O_RDONLY);
      const rlimit file_size{limit, limit};
      if (chdir(folder.c_str()) != 0 || keyboard < 0 || dup2(keyboard, 0) < 0 || dup2(pipe_ends[1], 1) < 0 ||
          dup2(pipe_ends[1], 2) < 0 || setrlimit(RLIMIT_FSIZE, &file_size) != 0)
        _exit(126);
      close(keyboard);
      close(pipe_ends[0]);
      close(pipe_ends[1]);
      std::signal(SIGXFSZ, SIG_DFL);
      execl(program.c_str(), program.c_str(), name.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipe_ends[1]);
    output.clear();
    char piece[4096];
    for (ssize_t n; (n = read(pipe_ends[0], piece, sizeof piece)) > 0;)
      output.append(piece, static_cast<std::size_t>(n));
    close(pipe_ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Both programs on case `name`, the solver for three time steps: its last one writes the
  // results, unless the run stops with `stop`.
  void expect_both_programs(const std::string& name, const std::string& stop = "") const {
    EXPECT_EQ(run(ZAN2D_PRE, name), 0) << output(ZAN2D_PRE, ".out") << output(ZAN2D_PRE, ".err");
    ASSERT_TRUE(fs::exists(dir / (name + ".DAT"))) << name;
    testsupport::write_file(dir / (name + "_DIP.dat"), "&DATAC NTSTEP = 3 /\n");
    EXPECT_EQ(run(ZAN2D, name), stop.empty() ? 0 : 1) << output(ZAN2D, ".out") << output(ZAN2D, ".err");
    const std::string expected = stop.empty() ? " ==> ZAN is successfully executed" : stop;
    EXPECT_NE(output(ZAN2D, ".out").find(expected), std::string::npos) << output(ZAN2D, ".out");
    const std::string summary = testsupport::read_file(dir / (name + "_OUT.dat"));
    EXPECT_NE(summary.find(" *       End of Input Parameters and Variables Summary      *"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / (name + "_INF.dat"))) << output(ZAN2D, ".out");
    if (stop.empty())
      for (const char* file : {"_RES.dat", "_RST1.dat", "_TSO.dat"})
        EXPECT_TRUE(fs::exists(dir / (name + file))) << name + file << output(ZAN2D, ".out");
    expect_no_sanitizer_report(ZAN2D_PRE);
    expect_no_sanitizer_report(ZAN2D);
  }
};

TEST_F(ProgramsTest, TheExample) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
  expect_both_programs("river_reach");
}

// The example set up from its control file, with the standard input closed: the questions
// without a card take their empty answer (no maxima file, no pressure zones), the run ends
// with the case file, and that case file is the one of the example's script with the same
// answers (its maxima answer empty), and the one the control-file run's answer echo gives
// as a script. The solver reads it through.
TEST_F(ProgramsTest, TheExampleFromItsControlFileWithoutAKeyboard) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  const auto fresh_example = [&] {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
  };
  fresh_example();
  ASSERT_EQ(run_without_input(ZAN2D_PRE, "3 river_reach.dododude"), 0) << output(ZAN2D_PRE, ".out")
                                                                        << output(ZAN2D_PRE, ".err");
  const std::string shown = output(ZAN2D_PRE, ".out");
  for (const char* title : {"OUTPUT-MAXIMUM-VARIABLES", "PRESSURE-ZONE-SETUP_BY-FILE"})
    EXPECT_NE(shown.find(std::string(" *** No control-file card answers the question ") + title +
                         ": its empty answer is taken"),
              std::string::npos)
        << shown;
  expect_no_sanitizer_report(ZAN2D_PRE);
  const std::string from_cards = testsupport::read_file(dir / "river_reach.DAT");
  const std::string echo = testsupport::read_file(dir / "river_reach_SOF.dat");
  EXPECT_NE(echo.find("// Output File _MAX.dat is requested? (empty means NO)\n\n"), std::string::npos) << echo;
  // the solver reads the case through
  testsupport::write_file(dir / "river_reach_DIP.dat", "&DATAC NTSTEP = 3 /\n");
  EXPECT_EQ(run(ZAN2D, "river_reach"), 0) << output(ZAN2D, ".out");

  std::string script = testsupport::read_file(input / "river_reach_SIF.dat");
  const std::string maxima = "// Output File _MAX.dat is requested: Time_Start(hr) Time_End(hr)\n0 2\n";
  ASSERT_NE(script.find(maxima), std::string::npos);
  script.replace(script.find(maxima), maxima.size(), "// Output File _MAX.dat is requested? (empty means NO)\n\n");
  const struct {
    const char* what;
    std::string script;
  } scripts[] = {{"the example's script", script}, {"the control-file run's answer echo", echo}};
  for (const auto& s : scripts) {
    fresh_example();
    testsupport::write_file(dir / "river_reach_SIF.dat", s.script);
    ASSERT_EQ(run(ZAN2D_PRE, "river_reach"), 0) << s.what << output(ZAN2D_PRE, ".err");
    EXPECT_EQ(testsupport::read_file(dir / "river_reach.DAT"), from_cards) << s.what;
  }
}

// A control-file run without a keyboard stops at a question without a card that refuses
// the empty answer, naming the question: the bed slope of an EXIT-RIO exit.
TEST_F(ProgramsTest, AQuestionWithoutCardThatNeedsAnAnswerStopsAControlFileRun) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
  std::string control = testsupport::read_file(dir / "river_reach.dododude");
  control.replace(control.find("BC 2 EXIT-H"), 11, "BC 2 EXIT-RIO");
  testsupport::write_file(dir / "river_reach.dododude", control);
  EXPECT_EQ(run_without_input(ZAN2D_PRE, "3 river_reach.dododude"), 1);
  EXPECT_NE(output(ZAN2D_PRE, ".err")
                .find("*    No control-file card answers the question Enter the bed_slope at the exit: SLOPE and it "
                      "has no empty answer: One entry is needed for the bed_SLOPE! Try again."),
            std::string::npos)
      << output(ZAN2D_PRE, ".out") << output(ZAN2D_PRE, ".err");
  EXPECT_FALSE(fs::exists(dir / "river_reach.DAT"));
  expect_no_sanitizer_report(ZAN2D_PRE);
}

// The framed stop of a file that passed the file-size limit.
std::string write_stop_block(const std::string& file) {
  return "********************************************\n*  Program stopped due to the following: \n"
         "*    unable to write file! name: " +
         file + " (File too large)\n*      Error Code is:        1\n********************************************\n";
}

// The case file of the channel (about 19 KiB) passes an 8 KiB limit; the solver's run summary
// (about 2.4 KiB, the other files far less) passes a 1 KiB limit only when it is closed at
// the end of the run, after the stop of the run (at the k-epsilon equations the script asks for).
TEST_F(ProgramsTest, AFileSizeLimitStopsEachProgramNamingTheFile) {
  for (const std::string& f : channel_inputs) fs::copy_file(fs::path(ZAN_TEST_DATA) / f, dir / fs::path(f).filename());
  testsupport::write_file(dir / "channel_SIF.dat", channel_script());
  std::string pre_shown, solver_shown;
  EXPECT_EQ(run_limited(ZAN2D_PRE, "channel", 8 * 1024, pre_shown), 1) << pre_shown;
  EXPECT_NE(pre_shown.find(write_stop_block("channel.DAT")), std::string::npos) << pre_shown;
  EXPECT_EQ(pre_shown.find("successfully executed"), std::string::npos) << pre_shown;

  ASSERT_EQ(run(ZAN2D_PRE, "channel"), 0) << output(ZAN2D_PRE, ".err");
  EXPECT_EQ(run_limited(ZAN2D, "channel", 1024, solver_shown), 1) << solver_shown;
  const std::size_t run_stop = solver_shown.find("Not ready in solve_k");
  const std::size_t write_stop = solver_shown.find(write_stop_block("channel_OUT.dat"));
  ASSERT_NE(write_stop, std::string::npos) << solver_shown;
  EXPECT_LT(run_stop, write_stop) << solver_shown;
  for (const std::string& shown : {pre_shown, solver_shown})
    for (const char* report : {"Sanitizer", "runtime error"}) EXPECT_EQ(shown.find(report), std::string::npos) << shown;
}

// A plain file where the solver makes its Output_MISC folder stops the run naming the folder;
// the file is left as it was.
TEST_F(ProgramsTest, APlainFileNamedOutputMiscStopsTheSolver) {
  for (const std::string& f : channel_inputs) fs::copy_file(fs::path(ZAN_TEST_DATA) / f, dir / fs::path(f).filename());
  testsupport::write_file(dir / "channel_SIF.dat", channel_script());
  ASSERT_EQ(run(ZAN2D_PRE, "channel"), 0) << output(ZAN2D_PRE, ".err");
  testsupport::write_file(dir / "Output_MISC", "a modeller's notes\n");
  EXPECT_EQ(run(ZAN2D, "channel"), 1) << output(ZAN2D, ".err");
  const std::string shown = output(ZAN2D, ".out");
  EXPECT_NE(shown.find("unable to create folder! name: "), std::string::npos) << shown;
  EXPECT_NE(shown.find("Output_MISC"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Not ready in"), std::string::npos) << shown;
  EXPECT_EQ(testsupport::read_file(dir / "Output_MISC"), "a modeller's notes\n");
}

TEST_F(ProgramsTest, CasesOnTheSimpleChannel) {
  // The first case stops at the k-epsilon equations its script asks for; the exit on a rating
  // curve of the second case needs the time-dependent boundary values first.
  const struct {
    std::string name, script;
    std::vector<std::string> inputs;
    std::string stop;
  } cases[] = {{"channel", channel_script(), channel_inputs, "Not ready in solve_k"},
               {"rating", rating_script(), rating_inputs, "Not ready in bc_tdbc"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (const std::string& f : c.inputs)
      fs::copy_file(fs::path(ZAN_TEST_DATA) / f, dir / fs::path(f).filename());
    testsupport::write_file(dir / (c.name + "_SIF.dat"), c.script);
    expect_both_programs(c.name, c.stop);
  }
}

}  // namespace
}  // namespace e2etest
