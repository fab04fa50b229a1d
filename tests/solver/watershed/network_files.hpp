// The channel network's input files as the tests write them: a control file and a geometry
// file of one river of three trapezoids 100 m apart along x, edited per test, read by
// channel_read in the test's folder, with the error file and the screen to look at.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/watershed/network/channel_read.hpp"
#include "solver/watershed/network/network_data.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace nettest {

// Lines 1 to 9 (one comment line first, so that the title is line 2): a flow series upstream
// and a rating curve downstream.
inline const std::string control_text =
    "// channel network of the tests\n"
    "Three sections\n"
    "DYNAMIC\n"
    "NOSEDIMENT\n"
    "MANNING\n"
    "20\n"
    "DRY\n"
    "geo.dat 1\n"
    "BCT 0 0 2 1\n"
    "BCF 0 1\n"
    "BCF 3600 2\n"
    "BCT 200 0 3 1\n"
    "BCR 0 9.8\n"
    "BCR 5 11\n";

// River 1: beds 10, 9.9 and 9.8 m, bottom width 2 m, 1 m high, side slopes 1, n 0.03.
inline const std::string geometry_text =
    "RIV 1\n"
    "UJN 0\n"
    "DJN 0\n"
    "XST 0 0 0\n"
    "XSG 10 2 1 1 0.03\n"
    "XST 100 0 0\n"
    "XSG 9.9 2 1 1 0.03\n"
    "XST 200 0 0\n"
    "XSG 9.8 2 1 1 0.03\n";

struct NetworkTest : soltest::SolverTest {
  void write_control(const std::string& text) { soltest::write_file(dir / "simplechannel_input.dat", text); }
  void write_geometry(const std::string& text, const std::string& name = "geo.dat") {
    soltest::write_file(dir / name, text);
  }
  // channel_read in SI units of the control file; false when it stopped.
  bool read(int expected_count) {
    return runs([&] { sol::channel_read(-1, "simplechannel_input.dat", expected_count, 1); });
  }
  // Both files written, then read.
  bool read_files(const std::string& control, const std::string& geometry, int expected_count) {
    write_control(control);
    write_geometry(geometry);
    return read(expected_count);
  }
  std::string error_file() {
    if (zan::unit_is_open(sol::unit_chan_error)) zan::unit_flush(sol::unit_chan_error);
    return soltest::read_file(dir / "simplechannel_input_ERR.DAT");
  }
  // The error file holds the reader's report of `message` with `value` on the next line.
  void expect_report(const std::string& message, double value) {
    const std::string report =
        "ERROR in: channel_read subroutine: " + message + "\n" + zan::ffmt("(1X,G14.6)", value) + "\n";
    EXPECT_NE(error_file().find(report), std::string::npos) << message << "\n" << error_file();
  }
  // The same with two values on the next line.
  void expect_report(const std::string& message, double value1, double value2) {
    const std::string report = "ERROR in: channel_read subroutine: " + message + "\n" +
                               zan::ffmt("(1X,2(G14.6,', '))", value1, value2) + "\n";
    EXPECT_NE(error_file().find(report), std::string::npos) << message << "\n" << error_file();
  }
};

// `text` with its first `from` replaced by `to`.
inline std::string with(std::string text, const std::string& from, const std::string& to) {
  return soltest::edited(std::move(text), from, to);
}

}  // namespace nettest
