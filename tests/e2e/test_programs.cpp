// The two built programs run as a modeller runs them, one after the other in one case folder:
// zan2d_pre on a script, then zan2d on the case file it wrote. The preprocessor must finish,
// and the solver must get through both passes over the case file (the input summary closed
// in <case>_OUT.dat, the run log opened) before it stops at the first step it does not run;
// neither may leave a sanitizer report.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/scripts.hpp"
#include "tests/support/work_folder.hpp"

namespace e2etest {
namespace {

namespace fs = std::filesystem;

// A private folder for the programs' files; nothing of the test program's own state is used.
struct ProgramsTest : ::testing::Test {
  fs::path dir;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(::testing::TempDir()) / (std::string("e2e_programs_") + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs `program` on case `name` in the folder, no keyboard input, its output in
  // <program>.out and <program>.err; returns its exit status (-1 when it did not exit).
  int run(const std::string& program, const std::string& name) const {
    const std::string base = (dir / fs::path(program).filename()).string();
    const std::string command = "cd '" + dir.string() + "' && '" + program + "' " + name + " < /dev/null > '" + base +
                                ".out' 2> '" + base + ".err'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string output(const std::string& program, const char* stream) const {
    return testsupport::read_file(dir / (fs::path(program).filename().string() + stream));
  }

  void expect_both_programs(const std::string& name) const {
    EXPECT_EQ(run(ZAN2D_PRE, name), 0) << output(ZAN2D_PRE, ".out") << output(ZAN2D_PRE, ".err");
    ASSERT_TRUE(fs::exists(dir / (name + ".DAT"))) << name;
    EXPECT_EQ(run(ZAN2D, name), 1) << output(ZAN2D, ".err");
    EXPECT_NE(output(ZAN2D, ".out").find("Not ready in"), std::string::npos) << output(ZAN2D, ".out");
    const std::string summary = testsupport::read_file(dir / (name + "_OUT.dat"));
    EXPECT_NE(summary.find(" *       End of Input Parameters and Variables Summary      *"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / (name + "_INF.dat"))) << output(ZAN2D, ".out");
    for (const std::string& program : {std::string(ZAN2D_PRE), std::string(ZAN2D)}) {
      const std::string err = output(program, ".err");
      for (const char* report : {"Sanitizer", "runtime error"})
        EXPECT_EQ(err.find(report), std::string::npos) << program << ":\n" << err;
    }
  }
};

TEST_F(ProgramsTest, TheExample) {
  const fs::path input = fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input";
  for (const auto& file : fs::directory_iterator(input)) fs::copy_file(file.path(), dir / file.path().filename());
  expect_both_programs("river_reach");
}

TEST_F(ProgramsTest, CasesOnTheSimpleChannel) {
  const struct {
    std::string name, script;
    std::vector<std::string> inputs;
  } cases[] = {{"channel", channel_script(), channel_inputs}, {"rating", rating_script(), rating_inputs}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (const std::string& f : c.inputs)
      fs::copy_file(fs::path(ZAN_TEST_DATA) / f, dir / fs::path(f).filename());
    testsupport::write_file(dir / (c.name + "_SIF.dat"), c.script);
    expect_both_programs(c.name);
  }
}

}  // namespace
}  // namespace e2etest
