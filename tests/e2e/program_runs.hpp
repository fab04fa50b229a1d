// The built programs run as a modeller runs them, in a private case folder: the command
// line, the keyboard input from a file (or none), the screen and error output kept in files
// beside it.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/work_folder.hpp"

namespace e2etest {

namespace fs = std::filesystem;

struct ProgramFolderTest : ::testing::Test {
  fs::path dir;

  void SetUp() override {
    dir = testsupport::private_folder("e2e_programs_");
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs `program` with the command-line `args` in the folder, the keyboard read from
  // `keyboard` (a file of the folder; none when empty), its output in <program>.out and
  // <program>.err; returns its exit status (-1 when it did not exit).
  int run(const std::string& program, const std::string& args, const std::string& keyboard = {}) const {
    return run_with(program, args, keyboard.empty() ? "< /dev/null" : "< '" + (dir / keyboard).string() + "'");
  }

  // run with the standard input closed, as a batch job may start a program.
  int run_without_input(const std::string& program, const std::string& args) const {
    return run_with(program, args, "0<&-");
  }

  // run with the shell redirection `input` of the standard input.
  int run_with(const std::string& program, const std::string& args, const std::string& input) const {
    const std::string base = (dir / fs::path(program).filename()).string();
    const std::string command = "cd '" + dir.string() + "' && '" + program + "' " + args + " " + input + " > '" +
                                base + ".out' 2> '" + base + ".err'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Edits the file `name` of the folder: its first `from` (which must occur) becomes `to`; an
  // empty `from` makes `to` the whole file.
  void edit_file(const std::string& name, const std::string& from, const std::string& to) const {
    const fs::path path = dir / name;
    std::string text = from.empty() ? std::string{} : testsupport::read_file(path);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << name << " has no " << from;
    testsupport::write_file(path, from.empty() ? to : text.replace(at, from.size(), to));
  }

  std::string output(const std::string& program, const char* stream) const {
    return testsupport::read_file(dir / (fs::path(program).filename().string() + stream));
  }

  // The error output of `program` holds no sanitizer report.
  void expect_no_sanitizer_report(const std::string& program) const {
    const std::string err = output(program, ".err");
    for (const char* report : {"Sanitizer", "runtime error"})
      EXPECT_EQ(err.find(report), std::string::npos) << program << ":\n" << err;
  }
};

}  // namespace e2etest
