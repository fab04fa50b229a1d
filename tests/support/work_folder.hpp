// Test support shared by both programs' tests: whole-file reads and writes, the stop a
// call ends with, and a fixture that runs each test in a private working folder with the
// keyboard, screen and error output redirected to strings.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/fatal.hpp"
#include "common/units.hpp"

namespace testsupport {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The stop that `run` ends with; a test failure naming `what` (and an empty plain stop)
// when it returns normally.
template <class F>
zan::Stop stop_of(F&& run, const std::string& what = {}) {
  try {
    run();
  } catch (const zan::Stop& stop) {
    return stop;
  }
  ADD_FAILURE() << "no stop: " << what;
  return zan::Stop(zan::Stop::plain, "");
}

// A folder of the test's own under the temporary folder: `prefix`, the suite and test names
// and the process id, so that neither tests that run at the same time nor two test runs on
// one machine share a folder.
inline fs::path private_folder(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return fs::path(::testing::TempDir()) /
         (prefix + info->test_suite_name() + "_" + info->name() + "_" + std::to_string(getpid()));
}

// A private working folder (see private_folder), made the current folder; the unit table starts empty with the keyboard, screen
// and error output redirected. A table-driven test may call SetUp again for each row.
struct WorkFolderTest : ::testing::Test {
  fs::path dir;
  fs::path old_cwd;
  std::istringstream keyboard;
  std::ostringstream screen, error;

  // Folder-name prefix of the program under test.
  virtual const char* folder_prefix() const = 0;
  // Gives the program's module data its start-up values.
  virtual void reset_module_data() = 0;

  void SetUp() override {
    dir = private_folder(folder_prefix());
    if (old_cwd.empty())
      old_cwd = fs::current_path();
    else
      fs::current_path(old_cwd);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    zan::units_reset();
    reset_module_data();
    screen.str("");
    error.str("");
    zan::units.keyboard = &keyboard;
    zan::units.screen = &screen;
    zan::units.error = &error;
  }
  void TearDown() override {
    zan::units_reset();
    fs::current_path(old_cwd);
    fs::remove_all(dir);
  }
  void type(const std::string& text) {
    keyboard.str(text);
    keyboard.clear();
  }
  bool shown(const std::string& text) const { return screen.str().find(text) != std::string::npos; }
};

}  // namespace testsupport
