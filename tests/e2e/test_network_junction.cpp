// Three rivers at one junction through both programs (tests/e2e/junction_case.hpp): the
// junction listed in each of its six orders, and network input that cannot hold.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "tests/e2e/junction_case.hpp"
#include "tests/e2e/program_runs.hpp"
#include "tests/e2e/watershed_case.hpp"

namespace e2etest {
namespace {

struct NetworkJunctionTest : ProgramFolderTest {
  // The case's files with `c`'s network, and the preprocessor's case file.
  void prepare(const JunctionCase& c) {
    testsupport::write_file(dir / "j.2dm", c.mesh());
    testsupport::write_file(dir / "j_SIF.dat", c.script());
    testsupport::write_file(dir / "geometry.dat", c.geometry());
    testsupport::write_file(dir / "simplechannel_input.dat", JunctionCase::control());
    ASSERT_EQ(run(ZAN2D_PRE, "--all-options j"), 0) << output(ZAN2D_PRE, ".out");
  }
  // The outlet column of j_QW.dat summed over the steps of 1 s [m3].
  double hydrograph_volume() const {
    std::istringstream in(testsupport::read_file(dir / "j_QW.dat"));
    std::string line;
    std::getline(in, line);  // the header
    double sum = 0.0, t = 0.0, q = 0.0;
    while (in >> t >> q) sum += q * 1.0;
    return sum;
  }
};

// Listed in any of its six orders the junction runs to the end with the same outflow, the
// balance closed, the hydrograph's outlet column adding up to the summary's volume out and
// the summary naming the network's highest Froude number. (Listed 1 2 -3, 2 -3 1 or -3 1 2,
// river 1's end was held level with the perched end of river 2 and drained the junction's
// outlet below empty: "Channel Network Solution Diverged" at 0.2 h, 0.06 m3 made.)
TEST_F(NetworkJunctionTest, EveryOrderOfTheList) {
  JunctionCase c;
  prepare(c);
  double first_out = 0.0;
  for (const char* order : {"1 2 -3", "2 -3 1", "-3 1 2", "2 1 -3", "1 -3 2", "-3 2 1"}) {
    SCOPED_TRACE(order);
    c.order = order;
    testsupport::write_file(dir / "geometry.dat", c.geometry());
    ASSERT_EQ(run(ZAN2D, "j"), 0) << output(ZAN2D, ".out");
    expect_no_sanitizer_report(ZAN2D);
    const std::string summary = testsupport::read_file(dir / "j_OUT.dat");
    const double rain = value_after(summary, " Total Rainfall Volume (m3) into domain");
    const double out = value_after(summary, " Volume Out of Watershed(m3) V_out ...... =");
    EXPECT_NEAR(rain, 72.0, 1e-6);
    EXPECT_LT(std::abs(value_after(summary, " Mass Conservation Error in Volume (m3)")), 1e-9 * rain);
    if (first_out == 0.0) first_out = out;
    EXPECT_NEAR(out, first_out, 1e-9 * first_out);
    EXPECT_GT(out, rain);  // the rain and 0.04 m3/s of base flow
    EXPECT_NEAR(hydrograph_volume(), out, 1e-4 * out);
    EXPECT_GT(value_after(summary, " Highest Froude Number in the Network ... ="), 0.0);
    EXPECT_NE(summary.find("\n     at river "), std::string::npos);
  }
}

// Network input that cannot hold, each refused when read by the solver with a non-zero
// status, naming the file, the line and the section in the error file, on the screen and in
// the run summary, before any step is blamed: a junction of one river (which ran as a dead
// end), lists that do not agree, a junction listed at one end only, a rating curve whose
// discharge falls with the stage, a section bed above its cell's land (both stopped as water
// the network made), a river whose sections run up from its outlet (refused only at the
// first step, as a rating curve upstream), and WET on line 6.
TEST_F(NetworkJunctionTest, InputThatCannotHold) {
  const std::string head = "ERROR in: channel_read subroutine: ";
  const auto with_order = [](const char* l1, const char* l2, const char* l3) {
    JunctionCase c;
    c.order = "@";  // river 1's DJN, river 2's DJN and river 3's UJN, in the file's order
    std::string g = c.geometry();
    for (const char* list : {l1, l2, l3}) g.replace(g.find('@'), 1, list);
    return g;
  };
  JunctionCase raised;
  raised.bed_raised = 1.5;
  JunctionCase reversed;
  reversed.river3_reversed = true;
  const std::string control = JunctionCase::control();
  // the outlet on a rating curve that lets out 2 m3/s at 0.5 m and 1 m3/s at 1 m
  std::ostringstream curve;
  curve.precision(10);
  const double outlet_bed = JunctionCase::cell_bed(2, 0) - 1.0;
  curve << "BCT 50 10 3 1\nBCR 0 " << outlet_bed << "\nBCR 2 " << outlet_bed + 0.5 << "\nBCR 1 " << outlet_bed + 1.0
        << '\n';
  const std::string falling = control.substr(0, control.find("BCT 50 10 5 0\n")) + curve.str();
  std::string wet = control;
  wet.replace(wet.find("\nDRY\n"), 5, "\nWET\n");
  const struct {
    std::string geometry, control, report;
  } rows[] = {
      {with_order("1", "2", "-3"), control,
       head + "junction of one river: the DJN record of the downstream end of river 1 in geometry.dat lists no other "
              "river end (a river end at no junction takes UJN 0 or DJN 0, and a boundary) at line: \n    3.00000"},
      {with_order("1 2 -3", "1 2 -3", "2 -3"), control,
       head + "junction lists do not agree in geometry.dat: the DJN record of the downstream end of river 1 lists 1 2 "
              "-3, the UJN record of the upstream end of river 3 lists 2 -3, at lines: \n    3.00000    ,    18.0000"},
      {with_order("1 2 -3", "0", "1 2 -3"), control,
       head + "junction lists do not agree in geometry.dat: the DJN record of the downstream end of river 1 lists 1 2 "
              "-3, the DJN record of the downstream end of river 2 lists none, at lines: \n    3.00000    ,    12.0000"},
      {JunctionCase().geometry(), falling,
       head + "discharge of rating curve does not rise with the stage at section 8 (XST at line 24 of geometry.dat) in "
              "simplechannel_input.dat at line: \n    18.0000"},
      {raised.geometry(), control, head + "bed of section 7 (XST at line 22 of geometry.dat) at "},
      {reversed.geometry(), control,
       head + "junction 5, the upstream end of river 3 (section 6), given at section 8 (XST at line 24 of geometry.dat) "
              "in simplechannel_input.dat; are the sections of river 3 listed downstream first? at line: \n    14.0000"},
      {JunctionCase().geometry(), wet,
       head + "no such start of the network in simplechannel_input.dat (line 6 is DRY, the only one) at line: \n"
              "    6.00000"},
  };
  prepare(JunctionCase());
  for (const auto& r : rows) {
    SCOPED_TRACE(r.report);
    testsupport::write_file(dir / "geometry.dat", r.geometry);
    testsupport::write_file(dir / "simplechannel_input.dat", r.control);
    EXPECT_NE(run(ZAN2D, "j"), 0);
    expect_no_sanitizer_report(ZAN2D);
    EXPECT_NE(testsupport::read_file(dir / "simplechannel_input_ERR.DAT").find(r.report), std::string::npos)
        << testsupport::read_file(dir / "simplechannel_input_ERR.DAT");
    const std::string first_line = r.report.substr(0, r.report.find('\n'));
    EXPECT_NE(output(ZAN2D, ".out").find(first_line), std::string::npos);
    const std::string summary = testsupport::read_file(dir / "j_OUT.dat");
    EXPECT_NE(summary.find(first_line), std::string::npos) << summary.substr(summary.size() > 2000 ? summary.size() - 2000 : 0);
    EXPECT_EQ(summary.find("Diverged"), std::string::npos);
    EXPECT_EQ(output(ZAN2D, ".out").find("successfully executed"), std::string::npos);
  }
}

}  // namespace
}  // namespace e2etest
