// Test fixture of the preprocessor: a fresh module state, a private working folder, and the
// keyboard, screen and error output redirected to strings.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "common/units.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/driver/set_defaults.hpp"
#include "tests/support/work_folder.hpp"

namespace pretest {

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::write_file;

struct PreTest : testsupport::WorkFolderTest {
  const char* folder_prefix() const override { return "pre_"; }
  void reset_module_data() override {
    pre::pd = pre::PreData{};
    pre::set_defaults();
  }
  // A script file as the answers of the run.
  void open_script(const std::string& text) {
    write_file(dir / "script.dat", text);
    ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "script.dat", zan::FileStatus::old));
    pre::pd.unit_in = pre::unit_script;
  }
};

}  // namespace pretest
