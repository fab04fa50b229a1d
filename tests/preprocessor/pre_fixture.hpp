// Test fixture of the preprocessor: a fresh module state, a private working folder, and the
// keyboard, screen and error output redirected to strings.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "preprocessor/dialogue/pre_data.hpp"

namespace pretest {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

struct PreTest : ::testing::Test {
  fs::path dir;
  fs::path old_cwd;
  std::istringstream keyboard;
  std::ostringstream screen, error;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(::testing::TempDir()) / (std::string("pre_") + info->test_suite_name() + "_" + info->name());
    if (old_cwd.empty())
      old_cwd = fs::current_path();
    else
      fs::current_path(old_cwd);  // set up again inside a table-driven test
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    zan::units_reset();
    pre::pd = pre::PreData{};
    pre::set_defaults();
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
  // A script file as the answers of the run.
  void open_script(const std::string& text) {
    write_file(dir / "script.dat", text);
    ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "script.dat", zan::FileStatus::old));
    pre::pd.unit_in = pre::unit_script;
  }
};

}  // namespace pretest
