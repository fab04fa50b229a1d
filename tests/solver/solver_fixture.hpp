// Test fixture of the solver: fresh module data, a private working folder, and the
// keyboard, screen and error output redirected to strings.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/fatal.hpp"
#include "common/units.hpp"
#include "solver/boundaries/bc_tdbc.hpp"
#include "solver/boundaries/depth_exits.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/core/set_default.hpp"
#include "solver/core/set_memory.hpp"
#include "solver/core/set_parameter.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/input/read_input1.hpp"
#include "solver/input/read_input2.hpp"
#include "solver/results/maxima.hpp"
#include "solver/results/monitor_output.hpp"
#include "solver/results/output_xmdf.hpp"
#include "solver/run/solver_main.hpp"
#include "solver/structures/internal_gates.hpp"
#include "solver/structures/structures.hpp"
#include "tests/support/march_print.hpp"
#include "tests/support/work_folder.hpp"
#include "tests/solver/zeroed_compare.hpp"

namespace soltest {

namespace fs = std::filesystem;

using testsupport::read_file;
using testsupport::write_file;

inline fs::path fixture(const std::string& name) { return fs::path(ZAN_TEST_DATA) / "solver" / name; }

using Edits = std::vector<std::pair<std::string, std::string>>;

// The text of fixture `name` with each `from` (which must occur) replaced by its `to`.
inline std::string edited_fixture(const std::string& name, const Edits& edits) {
  std::string text = read_file(fixture(name));
  for (const auto& [from, to] : edits) {
    const std::size_t p = text.find(from);
    EXPECT_NE(p, std::string::npos) << from;
    if (p != std::string::npos) text.replace(p, from.size(), to);
  }
  return text;
}

// `text` with its first `from` (which must occur) replaced by `to`.
inline std::string edited(std::string text, const std::string& from, const std::string& to) {
  const std::size_t p = text.find(from);
  EXPECT_NE(p, std::string::npos) << from;
  return p == std::string::npos ? text : text.replace(p, from.size(), to);
}

// Runs `call` and expects it to end the run through a stop with `message` (and `code`
// unless it is left out).
template <class F>
void expect_stop(F&& call, const std::string& message, long code = -999) {
  const zan::Stop stop = testsupport::stop_of(call, message);
  EXPECT_EQ(std::string(stop.what()), message);
  if (code != -999) {
    EXPECT_EQ(stop.code, code) << message;
  }
}

// Module data as the main program has it before reading the case file.
inline void fresh_module_data() {
  sol::reset_module_data();
  sol::set_constants();
  sol::set_default_solver();
  sol::set_default_params();
}

// The print of the solver's state that a long march compares in the whole-program pass: every
// value of the integer and the real pool.
inline testsupport::MarchPrint pool_print() {
  testsupport::MarchPrint p;
  p.add(std::span<const int>(sol::pool.int_work.data(), sol::pool.int_work.size()));
  p.add(std::span<const double>(sol::pool.real_work.data(), sol::pool.real_work.size()));
  return p;
}

// Both passes over the case file named `name`, with the settings and the pools between them,
// as the main program runs them.
inline void read_both_passes(const std::string& name) {
  const std::vector<std::string> args{name};
  sol::read_input1(args);
  sol::set_parameter();
  sol::set_memory();
  sol::allocate_pools();
  sol::read_input2();
}

// The print of a mobile-bed march: the pools and the bed and load the sediment module keeps
// outside them.
inline testsupport::MarchPrint bed_march_print() {
  testsupport::MarchPrint p = pool_print();
  const sol::SedimentData& s = sol::sed;
  for (const std::span<const double> v : {std::span<const double>(s.sed_load), std::span<const double>(s.ero_dep),
                                          std::span<const double>(s.P_bed.data(), s.P_bed.size()),
                                          std::span<const double>(s.lay_thick.data(), s.lay_thick.size())})
    p.add(v);
  return p;
}

struct SolverTest : testsupport::WorkFolderTest {
  std::string stop_message;  // message and code of the stop that ended the last `runs`
  long stop_code = 0;
  int setups = 0;            // SetUp calls: the case of a table-driven test
  int marched = 0;           // passes the case's march took
  bool march_ended = false;  // the whole-program pass compared the march's print and ended it
  int marches_ended = 0;     // marches it ended in the test, its cases together

  const char* folder_prefix() const override { return "sol_"; }
  void reset_module_data() override {
    fresh_module_data();
    ++setups;
    marched = 0;
    march_ended = false;
  }
  // Asked before each pass of a long march: true when the march ends here, in the
  // whole-program pass, once its first passes gave the print they gave alone
  // (testsupport::march_ends_here). The test then checks nothing of its end. The march is
  // named `label`, or by the number of its case: a test whose case runs several marches, and
  // skips the later ones once one ended, names them.
  bool march_ends(const std::string& label = "") {
    if (march_ended || marched++ != testsupport::march_print_steps) return march_ended;
    march_ended = testsupport::march_ends_here(label.empty() ? "case " + std::to_string(setups) : label,
                                               bed_march_print());
    marches_ended += march_ended ? 1 : 0;
    return march_ended;
  }
  // Runs `call`; false when a stop ended it, whose message and code are kept.
  template <class F>
  bool runs(F&& call) {
    stop_message.clear();
    stop_code = 0;
    try {
      call();
      return true;
    } catch (const zan::Stop& stop) {
      stop_message = stop.what();
      stop_code = stop.code;
      return false;
    }
  }
  // Copies fixture `name` into the working folder under its own name.
  void copy_fixture(const std::string& name) { write_file(dir / name, read_file(fixture(name))); }
  // The run summary of a case named "case", opened here when nothing has opened it.
  void open_summary() { ASSERT_TRUE(zan::unit_open(zan::unit_summary, dir / "case_OUT.dat", zan::FileStatus::unknown)); }
  std::string summary() {
    zan::unit_flush(zan::unit_summary);
    return read_file(dir / "case_OUT.dat");
  }
};

}  // namespace soltest
