// The heat sources of the temperature equation and its boundary terms: the sun's position
// and the surface reflection by cloud cover, shade and fog, radiation at night, the
// short-wave the bed absorbs, the saturation table and the surface losses, and the
// temperature a boundary face brings in. Cell areas of rho_c make every source read in W/m2.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/structure_records.hpp"
#include "solver/flow/temperature.hpp"
#include "tests/solver/flow/kit_fixture.hpp"

namespace {

using kittest::KitTest;
using sol::run;

constexpr double deg = 180.0 / 3.141592653589793;  // degrees per radian

struct TemperatureTest : KitTest {
  sol::TemperatureBlock tb;
  sol::MetValues met;
  std::vector<int> wet;
  std::vector<double> SW, SU, SP, VOL, shade, TT, WD, Sb;

  // n cells, all wet, each of area rho_c, so that SU holds the fluxes [W/m2].
  void cells(int n) {
    run.NCELL = n;
    const std::size_t k = static_cast<std::size_t>(n);
    wet.assign(k, 1);
    SW.assign(k, 0.0), SU.assign(k, 0.0), SP.assign(k, 0.0), shade.assign(k, 0.0), Sb.assign(k, 0.0);
    VOL.assign(k, sol::rho_c_water);
    TT.assign(k, 15.0), WD.assign(k, 1.0);
    tb.bed_temp_top.assign(k, 0.0), tb.bed_temp_deep.assign(k, 0.0);
  }
  void solar(double t) { sol::src_solar_rms(tb, met, iview(wet), view(SW), view(SU), cview(VOL), view(shade), t); }
  void bed(double dt) {
    sol::src_bed_rms(tb, iview(wet), cview(SW), view(SU), view(SP), cview(TT), cview(WD), cview(VOL), view(Sb), dt);
  }
  void loss() { sol::src_loss_rms(tb, met, iview(wet), cview(TT), view(SU), view(SP), cview(VOL), cview(shade)); }
  // The time t [s] at hour `hour` of a run that starts that many hours before day `day`, so
  // that the day of the year at t is `day` itself.
  double at(double day, double hour) {
    tb.start_day = day - hour / 24.0;
    return hour * 3600.0;
  }
};

// Day 172: the declination 23.45 degrees; at solar noon the sun stands 90 - latitude + 23.45
// degrees high. Solar noon is at 12:00 on a longitude that is a multiple of 15 and moves by
// four minutes per degree away from the meridian of the longitude's integer quotient by 15,
// truncated toward zero (-97.5: the meridian -90, noon at 11:30).
TEST_F(TemperatureTest, SunOfTheLongestDay) {
  const struct {
    double latitude, longitude, noon;
  } rows[] = {{45.0, 0.0, 12.0}, {60.0, -90.0, 12.0}, {30.0, 30.0, 12.0}, {45.0, -97.5, 11.5}, {45.0, 97.5, 12.5}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.longitude);
    tb.Latitude = r.latitude / deg;
    tb.Longitude = r.longitude;
    const sol::SunAndSky noon = sol::sun_and_sky(tb, met, at(172.0, r.noon));
    EXPECT_NEAR(noon.declination * deg, 23.45, 1e-5);
    EXPECT_NEAR(noon.alpha_deg, 90.0 - r.latitude + 23.45, 1e-5);
    EXPECT_NEAR(noon.hour, r.noon, 1e-12);
    // three hours either side of noon: the same height, east and west of south
    const sol::SunAndSky morning = sol::sun_and_sky(tb, met, at(172.0, r.noon - 3.0));
    const sol::SunAndSky afternoon = sol::sun_and_sky(tb, met, at(172.0, r.noon + 3.0));
    EXPECT_NEAR(morning.alpha_deg, afternoon.alpha_deg, 1e-9);
    EXPECT_LT(morning.alpha_deg, noon.alpha_deg);
    EXPECT_GT(morning.azimuth, 0.0);
    EXPECT_LT(morning.azimuth, 3.141592653589793);
    EXPECT_NEAR(morning.azimuth + afternoon.azimuth, 2.0 * 3.141592653589793, 1e-9);
  }
}

// At solar noon with the latitude at the declination the altitude's sine can come out above 1
// by rounding (day 166 does): the sun stands at 90 degrees, not at a non-number.
TEST_F(TemperatureTest, SunOverheadIsANumber) {
  tb.Longitude = 0.0;
  const double t = at(166.0, 12.0);
  tb.Latitude = sol::sun_and_sky(tb, met, t).declination;
  const double s = std::sin(tb.Latitude);
  ASSERT_GT(s * s + std::cos(tb.Latitude) * std::cos(tb.Latitude), 1.0);  // the rounding this guards against
  const sol::SunAndSky sky = sol::sun_and_sky(tb, met, t);
  EXPECT_EQ(sky.alpha_deg, 90.0);
  EXPECT_TRUE(std::isfinite(sky.absorbed));
}

// The reflection R = a alpha^-b of each cloud-cover band, and no more than all of the light:
// a sun 2 degrees high under cloud cover 0.3 gives R = 1.12, kept at 1.
TEST_F(TemperatureTest, SurfaceReflectionByCloudCover) {
  tb.Latitude = 45.0 / deg;
  const double t = at(172.0, 9.0);
  const struct {
    double CC, a, b;
  } bands[] = {{0.0, 1.18, 0.77}, {0.05, 1.18, 0.77}, {0.06, 2.2, 0.97}, {0.5, 2.2, 0.97},
               {0.7, 0.95, 0.75}, {0.95, 0.95, 0.75}, {0.96, 0.35, 0.45}, {1.0, 0.35, 0.45}};
  for (const auto& band : bands) {
    met.CC = band.CC;
    const sol::SunAndSky sky = sol::sun_and_sky(tb, met, t);
    EXPECT_NEAR(sky.absorbed, 1.0 - band.a * std::pow(sky.alpha_deg, -band.b), 1e-15) << band.CC;
  }
  met.CC = 0.3;
  // the hour at which the sun stands about 2 degrees high on that morning
  double hour = 4.0;
  while (sol::sun_and_sky(tb, met, at(172.0, hour)).alpha_deg < 2.0) hour += 1.0 / 3600.0;
  EXPECT_EQ(sol::sun_and_sky(tb, met, at(172.0, hour)).absorbed, 0.0);
  met.CC = 1.01;
  soltest::expect_stop([&] { sol::sun_and_sky(tb, met, t); }, "Stopped in src_temp CLOUD_COVER", 1);
}

// Every cell takes in the short-wave its share lets through and the atmospheric long-wave
// 5.14632e-13 (Tair + 273.16)^6 (1 + 0.17 CC^2); at night (sun at or below 1.5 degrees) and
// before the fog lifts, the share of shaded water.
TEST_F(TemperatureTest, RadiationByDayAndNight) {
  cells(1);
  tb.Latitude = 45.0 / deg;
  tb.Shade_solar = 0.2;
  tb.Shade_air_temperature = 0.3;
  met = {0.3, 20.0, 10.0, 1013.25, 2.0, 500.0};
  const double longwave = 331.6801274340748;  // [W/m2] at 20 C under cloud cover 0.3
  const struct {
    double hour, fog_lift;
    bool shaded;
  } rows[] = {{1.0, 0.0, true}, {23.0, 0.0, true}, {10.0, 0.0, false}, {10.0, 11.0, true}, {10.0, 9.5, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.hour);
    tb.Time_Fog_Lift = r.fog_lift;
    const double t = at(172.0, r.hour);
    const sol::SunAndSky sky = sol::sun_and_sky(tb, met, t);
    SU[0] = 7.0;
    solar(t);
    const double f = r.shaded ? 0.2 : sky.absorbed;
    EXPECT_NEAR(sky.longwave, longwave, 1e-9);
    EXPECT_NEAR(SW[0], f * 500.0, 1e-9);
    EXPECT_NEAR(SU[0], 7.0 + f * 500.0 + longwave, 1e-9);
    EXPECT_EQ(shade[0], r.shaded ? 0.3 : 0.0);
  }
  // a dry cell takes nothing; a start day below 0.5 switches the radiation off
  wet[0] = 0;
  SU[0] = 0.0;
  solar(at(172.0, 10.0));
  EXPECT_EQ(SU[0], 0.0);
  tb.start_day = 0.4;
  wet[0] = 1;
  solar(3600.0 * 10.0);
  EXPECT_EQ(SU[0], 0.0);
}

// A bank object of height H whose shadow L = H cos(|X - 90|) / tan(alpha) reaches across the
// river, X the angle between the sun and the river axis: a shadow that ends before the water
// (or a sun within 0.6 degrees of the axis) leaves it open; one that ends within the river
// blends the open and the shaded share by the covered width; one beyond covers it.
TEST_F(TemperatureTest, BankShade) {
  cells(1);
  tb.Latitude = 45.0 / deg;
  tb.Shade_solar = 0.2;
  tb.Shade_air_temperature = 0.4;
  met.Solar = 600.0;
  const double t = at(172.0, 15.0);
  const sol::SunAndSky sky = sol::sun_and_sky(tb, met, t);
  const double pi = 3.141592653589793, D = 5.0, W = 20.0, tan_alpha = std::tan(sky.alpha);
  const struct {
    const char* what;
    double axis_from_sun, shadow;  // angle of the river axis from the sun's azimuth, shadow across the river [m]
    double f, s;                   // the absorbed share and the shade weight
  } rows[] = {
      {"shorter than the distance", pi / 2, 0.5 * D, sky.absorbed, 0.0},
      {"a quarter across", pi / 2, D + 0.25 * W, 0.75 * sky.absorbed + 0.25 * 0.2, 0.25 * 0.4},
      {"half across, axis the other way", 1.5 * pi, D + 0.5 * W, 0.5 * sky.absorbed + 0.5 * 0.2, 0.5 * 0.4},
      {"across the river", pi / 2, D + 2.0 * W, 0.2, 0.4},
      {"sun along the axis", 0.0, D + 2.0 * W, sky.absorbed, 0.0},
  };
  tb.shade_point.assign(1, {});
  tb.cell_shade_point.assign(1, 1);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    sol::ShadePoint& p = tb.shade_point[0];
    p.Azi = sky.azimuth + r.axis_from_sun;
    p.Distance = D;
    p.river_width = W;
    p.Shade_Height = r.shadow * tan_alpha;  // the axis across the sun: cos(|X - 90|) = 1
    solar(t);
    EXPECT_NEAR(SW[0], r.f * 600.0, 1e-9);
    EXPECT_NEAR(shade[0], r.s, 1e-12);
  }
}

// The short-wave reaching the bed below h of water: SW (1 - 0.4)^(h / 0.6) above 0.6 m, at
// and below it SW 0.6 exp(-0.05 (h - 0.6)); the bed keeps (1 - 0.25) of it, out of the water.
// The atmospheric long-wave alone: 5.14632e-13 (20 + 273.16)^6 (1 + 0.17 0.5^2) = 340.566 W/m2
// into each wet cell, also with no start day; a dry cell gets nothing.
TEST_F(TemperatureTest, AtmosphericLongWaveAlone) {
  cells(2);
  wet[1] = 0;
  met.Tair = 20.0;
  met.CC = 0.5;
  tb.start_day = 0.0;
  sol::src_atmos_rms(met, iview(wet), view(SU), cview(VOL));
  EXPECT_NEAR(SU[0], 340.566, 1e-3);
  EXPECT_EQ(SU[1], 0.0);
}

// The density of pure water against the UNESCO values.
TEST_F(TemperatureTest, DensityOfPureWater) {
  EXPECT_NEAR(sol::density_unesco(4.0), 999.9750, 5e-5);
  EXPECT_NEAR(sol::density_unesco(20.0), 998.2063, 5e-5);
  EXPECT_NEAR(sol::density_unesco(0.0), 999.842594, 1e-9);
}

TEST_F(TemperatureTest, ShortWaveTheBedAbsorbs) {
  cells(4);
  tb.start_day = 172.0;
  tb.bed_top_sol = 0.4;
  tb.bed_albedo = 0.25;
  tb.bed_extinc = 0.05;
  WD = {0.3, 0.6, 2.6, 0.6};
  SW.assign(4, 100.0);
  wet[3] = 0;
  bed(60.0);
  const std::vector<double> absorbed{58.09475019311125, 45.0, 40.71768381161817};
  for (std::size_t c = 0; c < 3; ++c) {
    EXPECT_NEAR(Sb[c], absorbed[c], 1e-12) << c;
    EXPECT_NEAR(SU[c], -absorbed[c], 1e-12) << c;
  }
  EXPECT_EQ(SU[3], 0.0);  // a dry cell
  EXPECT_EQ(SP, std::vector<double>(4, 0.0));  // no bed layer: no conduction
}

// Conduction between the water and an upper bed layer 0.1 m thick, g = 2.19 / 0.05: the water
// takes g (T1 - T), its slope -g on SP; the absorbed short-wave warms the layer and the lower
// layer takes its share through half the two thicknesses. After the step's solve the upper
// layer gives up what the water took.
TEST_F(TemperatureTest, ConductionToTheBed) {
  cells(1);
  tb.start_day = 172.0;
  tb.bed_top_sol = 0.4;
  tb.bed_thk_top = 10.0 * static_cast<double>(0.01f);
  tb.bed_thk_deep = 50.0 * static_cast<double>(0.01f);
  tb.bed_temp_top = {12.0};
  tb.bed_temp_deep = {10.0};
  WD = {0.6};
  SW = {100.0};
  TT = {15.0};
  const double dt = 60.0, k = sol::bed_conductivity, top = sol::rho_c_bed * tb.bed_thk_top;
  const double g = k / (0.5 * tb.bed_thk_top);
  const double exchange = (12.0 - 10.0) * k / (0.5 * (tb.bed_thk_top + tb.bed_thk_deep));  // [W/m2]
  bed(dt);
  const double T1 = 12.0 + (60.0 - exchange) * dt / top;
  EXPECT_NEAR(tb.bed_temp_top[0], T1, 1e-12);
  EXPECT_NEAR(tb.bed_temp_deep[0], 10.0 + exchange * dt / (sol::rho_c_bed * tb.bed_thk_deep), 1e-12);
  EXPECT_NEAR(SU[0], -60.0 + g * (T1 - 15.0), 1e-9);
  EXPECT_NEAR(SP[0], -g, 1e-12);
  TT = {14.0};  // the step's solution
  sol::bed_conduction_step(tb, iview(wet), cview(TT), dt);
  EXPECT_NEAR(tb.bed_temp_top[0], T1 - g * (T1 - 14.0) * dt / top, 1e-12);
  // without a lower layer nothing leaves the upper one below
  tb.bed_thk_deep = 0.0;
  tb.bed_temp_top = {12.0};
  tb.start_day = 0.0;
  SU = {0.0};
  bed(dt);
  EXPECT_EQ(tb.bed_temp_top[0], 12.0);
  EXPECT_EQ(Sb[0], 0.0);
}

// Saturation vapour pressure es = S T + I by rows of 5 degrees (single-precision values),
// row 1 below 0 C and row 8 from 35 C on.
TEST_F(TemperatureTest, SaturationTable) {
  const struct {
    double T, es, slope;
  } rows[] = {{-3.0, 4.484000146389008, 0.522f},  {0.0, 6.050000190734863, 0.522f},
              {5.0, 8.649999797344208, 0.71f},    {12.0, 14.098000049591064, 0.954f},
              {34.9, 55.72889606952667, 2.761f},  {35.0, 55.9849956035614, 3.511f},
              {40.0, 73.53999519348145, 3.511f}};
  for (const auto& r : rows) {
    const sol::Saturation s = sol::saturation_pressure(r.T);
    EXPECT_NEAR(s.es, r.es, 1e-12) << r.T;
    EXPECT_EQ(s.slope, r.slope) << r.T;
  }
}

// Back radiation, evaporation and conduction (Tair 20, pressure 1000 mb, wind 2 m/s, AA 1.5e-9,
// BB 1e-9): air wetter than the water surface, or shaded air at the dew point, evaporates
// nothing; conduction and back radiation still act.
TEST_F(TemperatureTest, SurfaceLosses) {
  cells(1);
  tb.start_day = 172.0;
  tb.AA = 1.5e-9;
  tb.BB = 1.0e-9;
  const struct {
    const char* what;
    double T, TDew, shade, SU, SP;
  } rows[] = {
      {"air wetter than the surface", 10.0, 15.0, 0.0, -298.32082093858435, -9.767116710170702},
      {"evaporation", 25.0, 10.0, 0.0, -608.3876345527098, -28.046925564493673},
      {"shaded air at the dew point", 25.0, 10.0, 1.0, -496.5018177811449, -9.690740928170701},
  };
  for (const auto& r : rows) {
    met = {0.0, 20.0, r.TDew, 1000.0, 2.0, 0.0};
    TT = {r.T};
    shade = {r.shade};
    SU = {0.0};
    SP = {0.0};
    loss();
    EXPECT_NEAR(SU[0], r.SU, 1e-9) << r.what;
    EXPECT_NEAR(SP[0], r.SP, 1e-12) << r.what;
  }
  tb.start_day = 0.0;
  SU = {0.0};
  loss();
  EXPECT_EQ(SU[0], 0.0);
}

// The boundary terms on the east face of a strip of three cells, link a = 2.5: a face of a
// discharge record at 20 C into a cell at 15 C adds a (20 - 15) to SU and a to the diagonal;
// out of the cell only a to the diagonal; an exit through which water enters, a level exit or
// the record of an exit by discharge, rating curve or weir, brings the cell's own temperature
// (not the record's 20 C, nor 0 C); walls and symmetry lines carry nothing; FIX-H stops.
TEST_F(TemperatureTest, BoundaryTemperatures) {
  run.MOD_TEMPERATURE = 2;
  load_strip();
  const int east_face = outer_face(3, 1.0, 0.0), b = row_of_face(east_face);
  const int s = slot(3, east_face);
  std::vector<sol::InletQ> records(1);
  std::vector<int> lmdot{b, 1};
  const sol::OneBased<double> ACOEF = real(sol::pool.rs.ACOEF), CONV = real(sol::pool.rs.CONV);
  const sol::OneBased<double> T = real(sol::pool.rs.TT);
  const auto inlet = [](sol::InletQ&) {};
  const auto discharge_exit = [](sol::InletQ& q) { q.ID_TS_T = -9999; };
  const auto rating_curve = [](sol::InletQ& q) { q.ID_FUNC = 1; };
  const auto weir = [](sol::InletQ& q) { q.ID_WEIR = -1; };
  const struct {
    const char* what;
    int type;
    bool record;
    double outflow;  // [m3/s] out of cell 3
    double SU, SP;
    void (*kind)(sol::InletQ&) = nullptr;  // what the record is
  } rows[] = {
      {"inflow of a record", sol::INLET_V, true, -1.0, 12.5, -2.5, inlet},
      {"no flow through a record's face", sol::INLET_V, true, 0.0, 12.5, -2.5, inlet},
      {"outflow through a record's face", sol::INLET_V, true, 1.0, 0.0, -2.5, inlet},
      {"inflow at a discharge exit", sol::INLET_V, true, -1.0, 0.0, -2.5, discharge_exit},
      {"inflow at a rating-curve exit", sol::INLET_V, true, -1.0, 0.0, -2.5, rating_curve},
      {"inflow at an exit weir", sol::INLET_V, true, -1.0, 0.0, -2.5, weir},
      {"inflow at a level exit", sol::EXIT_H, false, -1.0, 0.0, -2.5},
      {"inflow at an EXIT-AD", sol::EXIT_AD, false, -1.0, 0.0, -2.5},
      {"zero gradient", sol::EXIT_EX, false, -1.0, 0.0, -2.5},
      {"wall", sol::WALL, false, -1.0, 0.0, 0.0},
      {"symmetry", sol::SYMM, false, -1.0, 0.0, 0.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    records[0] = {};
    if (r.kind != nullptr) r.kind(records[0]);
    bt.row(b).ITYPE = r.type;
    bt.RBND(run.NVT, b) = r.record ? 20.0 : 0.0;
    CONV(east_face) = m.LOUT(s) * r.outflow;
    for (int c = 1; c <= 3; ++c) T(c) = 15.0;
    for (int k = 1; k <= m.last_slot(m.NCELL); ++k) ACOEF(k) = 2.5;
    std::vector<double> su(3, 0.0), sp(3, 0.0);
    const sol::InletTable inlets{records, r.record ? iview(lmdot) : sol::OneBased<const int>{}, {}};
    sol::bc_t(m, bt, inlets, ACOEF, view(su), view(sp), T, CONV);
    EXPECT_EQ(su[2], r.SU);
    EXPECT_EQ(sp[2], r.SP);
    EXPECT_EQ(ACOEF(s), 0.0);
    EXPECT_EQ(ACOEF(slot(2, face_between(2, 3))), 2.5);  // an inner link stays
  }
  bt.row(b).ITYPE = sol::FIX_H;
  std::vector<double> su(3, 0.0), sp(3, 0.0);
  soltest::expect_stop([&] { sol::bc_t(m, bt, {records, {}, {}}, ACOEF, view(su), view(sp), T, CONV); },
                       "Stopped in solve_temp.f90", 1);
}

// Water that a structure passes keeps its temperature. A weir takes 3 m3/s out through the
// west face of cell 1 (24 C) and 1 m3/s through the north face of cell 2 (16 C) and gives
// them to cell 3 (15 C) through its east face: that face brings the discharge-weighted 22 C,
// a (22 - 15) with a = 2.5, and the withdrawal faces only their link on the diagonal. An
// acting internal gate on the face between cells 1 and 2 passes cell 1's 24 C into cell 2.
TEST_F(TemperatureTest, StructuresPassTheTemperatureOfTheirWater) {
  run.MOD_TEMPERATURE = 2;
  load_strip();
  const sol::OneBased<double> ACOEF = real(sol::pool.rs.ACOEF), CONV = real(sol::pool.rs.CONV);
  const sol::OneBased<double> T = real(sol::pool.rs.TT);
  const int west_1 = outer_face(1, -1.0, 0.0), north_2 = outer_face(2, 0.0, 1.0), east_3 = outer_face(3, 1.0, 0.0);
  sol::WeirData w;
  w.nodes.Number_of_Nodes_Upstream = 3;
  w.nodes.Number_of_Nodes_Downstream = 2;
  w.faces.IBDF_Up = {row_of_face(west_1), row_of_face(north_2)};
  w.faces.IBDF_Dn = {row_of_face(east_3)};
  for (const int b : {row_of_face(west_1), row_of_face(north_2), row_of_face(east_3)}) bt.row(b).ITYPE = sol::INLET_V;
  sol::structures.weir_data = {w};
  const auto out_of = [&](int c, int f, double q) { CONV(f) = m.LOUT(slot(c, f)) * q; };
  out_of(1, west_1, 3.0);
  out_of(2, north_2, 1.0);
  out_of(3, east_3, -4.0);
  const std::vector<double> before{24.0, 16.0, 15.0};
  for (int c = 1; c <= 3; ++c) T(c) = before[static_cast<std::size_t>(c - 1)];
  for (int k = 1; k <= m.last_slot(m.NCELL); ++k) ACOEF(k) = 2.5;
  std::vector<double> su(3, 0.0), sp(3, 0.0);
  sol::bc_t(m, bt, {{}, {}, {}}, ACOEF, view(su), view(sp), T, CONV);
  EXPECT_EQ(su, (std::vector<double>{0.0, 0.0, 2.5 * (22.0 - 15.0)}));
  EXPECT_EQ(sp, (std::vector<double>{-2.5, -2.5, -2.5}));
  // without water the structure passes nothing
  for (const int f : {west_1, north_2, east_3}) CONV(f) = 0.0;
  for (int k = 1; k <= m.last_slot(m.NCELL); ++k) ACOEF(k) = 2.5;
  su.assign(3, 0.0);
  sol::bc_t(m, bt, {{}, {}, {}}, ACOEF, view(su), view(sp), T, CONV);
  EXPECT_EQ(su, (std::vector<double>(3, 0.0)));
  sol::structures.weir_data.clear();

  load_strip(3, true);  // the pools anew
  const sol::OneBased<double> links = real(sol::pool.rs.ACOEF), flux = real(sol::pool.rs.CONV);
  const sol::OneBased<double> temperature = real(sol::pool.rs.TT);
  flux(west) = m.LOUT(slot(1, west)) * 2.0;  // from cell 1 into cell 2
  for (int c = 1; c <= 3; ++c) temperature(c) = before[static_cast<std::size_t>(c - 1)];
  for (int k = 1; k <= m.last_slot(m.NCELL); ++k) links(k) = 2.5;
  su.assign(3, 0.0);
  sp.assign(3, 0.0);
  sol::bc_t(m, bt, {{}, {}, {}}, links, view(su), view(sp), temperature, flux);
  EXPECT_EQ(su, (std::vector<double>{0.0, 2.5 * (24.0 - 16.0), 0.0}));
}

// One step of the equation on the strip, 10 s, no source: cells 1 and 2 (1 m deep, 15 and
// 16 C) exchange heat by diffusion alone; cell 3, wetted in the step's last correction, holds
// 1e-10 m and held nothing before, behind a wetting face that diffusion does not cross: it
// keeps its 30 C instead of a row that reads 0 = 0.
TEST_F(TemperatureTest, StepBesideACellJustWetted) {
  run.MOD_TEMPERATURE = 2;
  load_strip();
  run.DT = 10.0;
  const sol::RealSlices& rs = sol::pool.rs;
  const sol::OneBased<double> T = real(rs.TT), WD = real(rs.WD), WDO = real(rs.WDO), VIS = real(rs.VIS);
  const sol::OneBased<int> wet_flag = sol::int_view(sol::pool.is.ISCR);
  const std::vector<double> depth{1.0, 1.0, 1e-10}, before{15.0, 16.0, 30.0};
  for (int c = 1; c <= 3; ++c) {
    T(c) = before[static_cast<std::size_t>(c - 1)];
    WD(c) = depth[static_cast<std::size_t>(c - 1)];
    WDO(c) = c < 3 ? 1.0 : 0.0;
    VIS(c) = 0.01;
    wet_flag(c) = c < 3 ? 1 : 0;
  }
  dryf()(east) = -1;  // wetting
  sol::TemperatureBlock& tb = sol::case_data.temperature;
  tb.bed_temp_top.assign(3, 0.0);
  tb.bed_temp_deep.assign(3, 0.0);
  sol::solve_temp(sol::MetValues{}, 10.0);
  EXPECT_EQ(T(3), 30.0);
  EXPECT_GT(T(1), 15.0);
  EXPECT_LT(T(2), 16.0);
  const double A1 = real(rs.VOL)(1), A2 = real(rs.VOL)(2);
  EXPECT_NEAR(A1 * T(1) + A2 * T(2), A1 * 15.0 + A2 * 16.0, 1e-6);
}

}  // namespace
