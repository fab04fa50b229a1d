// The round trip from the preprocessor to the solver inside one test program: zan2d_pre's
// driver writes <case>.DAT from a script (or out_form from module data filled directly),
// zan2d's start-up reads it back, and every record is compared field by field with the
// preprocessor's module data as the writer left it, in the meaning the preprocessor gives it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/work_folder.hpp"

namespace e2etest {

namespace fs = std::filesystem;

// A file below tests/data, or below the repository for the example.
inline fs::path data_file(const std::string& relative) { return fs::path(ZAN_TEST_DATA) / relative; }
inline fs::path example_input() { return fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input"; }

// Both programs' module data at their start-up values.
void reset_both_programs();

// Runs zan2d's main program on <name>.DAT in the current folder with the keyboard, screen
// and error output of `test` (the preprocessor's run has reset them); returns its exit
// status.
int run_solver(const std::string& name, testsupport::WorkFolderTest& test);

// The solver's reading of <name>.DAT alone (read_case), so that its module data holds the
// case as read, before any set-up turns records into faces, and then `then` (the geometry,
// say) while the run's files are open; the exit status as the program would give it. A case
// of a module this program does not run stops ("Not ready in") after both passes.
int read_case_in_solver(const std::string& name, testsupport::WorkFolderTest& test,
                        const std::function<void()>& then = {});

// read_case_in_solver, then the checks that both passes over the case file were made.
void expect_case_read(const std::string& name, testsupport::WorkFolderTest& test);

// Compares what the solver read with what the preprocessor wrote, every record group.
void expect_same_case();

struct RoundTripTest : testsupport::WorkFolderTest {
  const char* folder_prefix() const override { return "e2e_"; }
  void reset_module_data() override { reset_both_programs(); }

  // Copies `files` (paths below tests/data) into the working folder.
  void copy_inputs(const std::vector<std::string>& files) const;
  // Writes <name>_SIF.dat and runs zan2d_pre's driver on it, with the command-line
  // `options` before the case name; true when it ends with status 0.
  bool run_preprocessor(const std::string& name, const std::string& script,
                        const std::vector<std::string>& options = {});
};

}  // namespace e2etest
