// Section lookups by stage and by total area, the hydraulics of a wet section and the unit
// constants of the channel network.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "solver/watershed/network/network_data.hpp"
#include "solver/watershed/network/xc_properties.hpp"
#include "tests/solver/watershed/network_files.hpp"

namespace section_lookup_test {

using sol::xc_from_area;
using sol::xc_from_stage;
using sol::zan1d;

struct SectionLookupTest : nettest::NetworkTest {
  // Section 1 of the test geometry: the XSG trapezoid bed 10 m, bottom 2 m, 1 m high, side
  // slopes 1, n 0.03.
  sol::Xc trapezoid() {
    EXPECT_TRUE(read_files(nettest::control_text, nettest::geometry_text, 3)) << stop_message;
    return zan1d.sec(1);
  }
};

// What each mode gives on the trapezoid: inside it, above its top, at and below its bed.
TEST_F(SectionLookupTest, TrapezoidByStageAndByArea) {
  const sol::Xc s = trapezoid();
  const double root2 = std::sqrt(2.0);
  const struct {
    int mode;
    double given;  // stage (mode 1) or total area (mode 2)
    double z, at, wt, p;
  } rows[] = {
      {xc_from_stage, 10.5, 10.5, 1.25, 3, 2 + root2},          // half height: the exact trapezoid
      {xc_from_area, 1.25, 10.5, 1.25, 3, 2 + root2},
      {xc_from_stage, 10.25, 10.25, 0.5625, 2.5, 2 + root2 / 2},
      {xc_from_area, 0.5625, 10.25, 0.5625, 2.5, 2 + root2 / 2},
      {xc_from_stage, 11.0, 11.0, 3, 4, 2 + 2 * root2},         // the top point
      {xc_from_area, 3.0, 11.0, 3, 4, 2 + 2 * root2},
      {xc_from_stage, 11.2, 11.2, 3.8, 4, 2.4 + 2 * root2},     // vertical walls above it
      {xc_from_area, 3.8, 11.2, 3.8, 4, 2.4 + 2 * root2},
      {xc_from_stage, 10.0, 10.0, 0, 2, 2},                      // the bed
      {xc_from_stage, 9.0, 10.0, 0, 2, 2},                       // below it: raised to it
      {xc_from_area, 0.0, 10.0, 0, 2, 2},
      {xc_from_area, -1.0, 10.0, 0, 2, 2},
  };
  for (const auto& r : rows) {
    sol::XcVar v;
    (r.mode == xc_from_stage ? v.z : v.at) = r.given;
    sol::xc_properties(r.mode, s, v);
    const std::string what = "mode " + std::to_string(r.mode) + " given " + std::to_string(r.given);
    EXPECT_NEAR(v.z, r.z, 1e-12) << what;
    EXPECT_NEAR(v.at, r.at, 1e-12) << what;
    EXPECT_NEAR(v.a, r.at, 1e-12) << what;  // active and total alike in an XSG section
    EXPECT_NEAR(v.wt, r.wt, 1e-12) << what;
    EXPECT_NEAR(v.w, r.wt, 1e-12) << what;
    EXPECT_NEAR(v.p, r.p, 1e-12) << what;
    EXPECT_NEAR(v.n, 0.03, 1e-15) << what;
  }
  EXPECT_NEAR(2.4 + 2 * root2, 5.228427, 1e-6);

  sol::XcVar v;
  v.z = 10.5;
  v.at = 7.0;
  sol::xc_properties(3, s, v);  // no such mode: nothing changes
  EXPECT_EQ(v.z, 10.5);
  EXPECT_EQ(v.at, 7.0);
  EXPECT_EQ(v.wt, 0.0);
}

// A table of unevenly spaced stages, widths varying linearly between them and areas matched
// to them: the area by stage is the integral of the width, and the stage by area gives the
// stage back, whichever segment the first guess falls in.
TEST_F(SectionLookupTest, StageAndAreaAreInverseInsideTheTable) {
  sol::Xc s;
  const double z[] = {0, 0.1, 1.8, 1.9, 2.0};
  const double wt[] = {1, 1.2, 3, 3.2, 3.3};
  s.npts = 5;
  double at = 0.0;
  for (std::size_t j = 0; j < 5; ++j) {
    if (j > 0) at += (wt[j - 1] + wt[j]) / 2 * (z[j] - z[j - 1]);
    s.z_tab[j] = z[j];
    s.wt_tab[j] = wt[j];
    s.w_tab[j] = 0.5 * wt[j];
    s.at_tab[j] = at;
    s.a_tab[j] = 0.5 * at;
    s.p_tab[j] = 2 * wt[j];
    s.n_tab[j] = 0.02 + 0.01 * static_cast<double>(j);
  }
  for (int i = 1; i < 200; ++i) {
    const double stage = 0.01 * i;
    std::size_t j = 0;
    while (stage > z[j + 1]) ++j;
    const double h = stage - z[j], r = h / (z[j + 1] - z[j]);
    const double width = wt[j] + r * (wt[j + 1] - wt[j]);
    const double area = s.at_tab[j] + (wt[j] + width) / 2 * h;

    sol::XcVar by_stage;
    by_stage.z = stage;
    sol::xc_properties(xc_from_stage, s, by_stage);
    EXPECT_NEAR(by_stage.at, area, 1e-12) << stage;
    EXPECT_NEAR(by_stage.a, 0.5 * area, 1e-12) << stage;
    EXPECT_NEAR(by_stage.wt, width, 1e-12) << stage;
    EXPECT_NEAR(by_stage.p, 2 * width, 1e-12) << stage;

    sol::XcVar by_area;
    by_area.at = by_stage.at;
    sol::xc_properties(xc_from_area, s, by_area);
    EXPECT_NEAR(by_area.z, stage, 1e-12) << stage;
    EXPECT_NEAR(by_area.a, by_stage.a, 1e-12) << stage;
    EXPECT_NEAR(by_area.n, by_stage.n, 1e-12) << stage;
  }
}

// The hydraulics of a wet section worked out by hand (a 2 m2, top width 4 m, perimeter 5 m,
// n 0.03, 1.5 m3/s upstream), in SI and English units; dry sections keep what they hold.
TEST_F(SectionLookupTest, HydraulicsOfAWetSection) {
  const struct {
    int unit_switch;
    double conv, sf, tau, fr;
  } rows[] = {
      {-1, 36.1922348879, -0.001717717398, 6.73757472192, 0.338711796388},
      {0, 53.7780434284, -0.000777987327803, 0.0194346863782, 0.186998546483},
  };
  for (const auto& r : rows) {
    sol::Zan1D net;
    sol::set_network_units(net, r.unit_switch);
    net.xc_var.resize(2);
    sol::XcVar& wet = net.xc_var[0];
    wet.dry = false;
    wet.q = -1.5;
    wet.a = 2.0;
    wet.w = 4.0;
    wet.p = 5.0;
    wet.n = 0.03;
    sol::XcVar& dry = net.xc_var[1];
    dry = wet;
    dry.dry = true;
    dry.conv = -7.0;
    sol::xc_hydraulics(net);
    EXPECT_DOUBLE_EQ(wet.v, -0.75);
    EXPECT_DOUBLE_EQ(wet.d, 0.5);
    EXPECT_DOUBLE_EQ(wet.rh, 0.4);
    EXPECT_NEAR(wet.conv, r.conv, 1e-9);
    EXPECT_NEAR(wet.sf, r.sf, 1e-14);
    EXPECT_NEAR(wet.tau, r.tau, 1e-10);
    EXPECT_NEAR(wet.fr, r.fr, 1e-11);
    EXPECT_EQ(dry.conv, -7.0);
    EXPECT_EQ(dry.v, 0.0);
  }
}

// The unit constants: single-precision values widened.
TEST_F(SectionLookupTest, UnitConstants) {
  sol::Zan1D si, en;
  sol::set_network_units(si, -1);
  sol::set_network_units(en, 2);  // bit 0 clear
  EXPECT_EQ(si.grav, 9.805999755859375);
  EXPECT_EQ(si.gamma, 9806.0);
  EXPECT_EQ(si.rho, 1000.0);
  EXPECT_EQ(si.k_manning, 1.0);
  EXPECT_EQ(en.k_manning, 1.4859000444412231);
  EXPECT_EQ(en.rho, 1.9411940574645996);
  EXPECT_EQ(en.grav, 32.17185189878455);
  EXPECT_EQ(en.gamma, static_cast<double>(62.451809f));
}

}  // namespace section_lookup_test
