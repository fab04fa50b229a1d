// Watershed runs of the explicit overland solver and a river run with infiltration, written
// by the preprocessor and run to their end by the solver as a modeller runs them: a RASTER
// plane under constant rain on two Green-Ampt soil zones draining through the exit patch on
// its low edge, with its velocities in the Tecplot, VTK, ZANC and XMDF cell maps, its
// hydrograph series and rain, infiltration and outflow in a closed balance; a RASTER watershed draining through its
// channel to the outlet, and the same with 2-D channel zones, whose cells run with the
// roughness and soils their zones were given; the simple channel with an infiltration zone,
// its infiltrated water booked.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/program_runs.hpp"
#include "tests/e2e/watershed_case.hpp"
#include "tests/support/h5_read.hpp"

namespace e2etest {
namespace {

// 10 by 4 raster cells of 10 m, all active, the bed falling 1 in 100 towards x = 0 (the low
// edge, I = 1); two soils by the nearest of two points: a tight one (K 0.1 cm/h) over the
// upper part and a loose one (K 2 cm/h) over the two columns at the low edge.
std::string raster() {
  std::string text = "10 4\n0 0 10\n";
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 10; ++i) {
      std::ostringstream line;
      line << i << ' ' << j << " 1 " << 100.0 + 0.01 * 10.0 * (i - 0.5) << '\n';
      text += line.str();
    }
  return text;
}

// 50 mm/h for 0.2 h on 1 mm of interception, a run of 0.25 h at steps of 1 s, maps every
// 0.1 h in `format`.
std::string raster_script(const std::string& format) {
  return "// Simulation Description (not used by ZAN):\n\"raster plane\"\n"
         "// Solver Module Selected (RIVER WATERSHED COAST or 3D)\nWATERSHED\n"
         "// Solver Selection\nDIFF_EX\n// Monitor-Point-Info: NPOINT\n0\n"
         "// Tstart Time_Step and Total_Simulation_Time: TSTART DT T_SIMU [FLAG]\n0 1 0.25\n"
         "// Mesh-Unit\nMETER\n// Mesh FILE_NAME and FORMAT(SMS...)\nplane.ras RASTER\n"
         "// Precipitation Time Period: Rain_Start Rain_end in hours\n0 0.2\n"
         "// Precipitation Data Input Method: Constant, Gage ...\nCONSTANT\n50\n"
         "// Initial Flow Condition Method\nDRY\n// Initial Storage Depth\n0\n"
         "// Infiltration Model\nGREEN\nZONAL\n2\n0.1 5 0.2\n2 5 0.2\nsoil.pts POINT\n"
         "// Land use: one class, Manning Intercept\n1\n0.03 0.001\n"
         "// Any-Special-Treatments?\n\n// Channel Network Solver\nNOUSE\n"
         "// WATERSHED-EXIT-BOUNDARY: I1 IL J1 JL SLOPE\n1 1 1 4 0.01\n"
         "// Pressurized Zone, Obstructions\n\n\n// Results-Output-Format-and-Unit\n" +
         format + "\n// Intermediate Result Output Control\n0.1\n";
}

// The comma-separated fields of a line of a ZANC map, without their leading blanks.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, ',');) {
    const std::size_t k = f.find_first_not_of(' ');
    fields.push_back(k == std::string::npos ? std::string() : f.substr(k));
  }
  return fields;
}

// The values of the Tecplot column `title` (vertex values: the map's one block per column).
std::vector<double> tecplot_column(const fs::path& file, const std::string& title, int count) {
  std::ifstream in(file);
  std::string line, titles;
  std::getline(in, line);
  std::getline(in, titles);
  std::istringstream names(titles.substr(titles.find('=') + 1));
  int column = 0;
  for (std::string name; names >> name && name != title;) ++column;
  std::getline(in, line);
  std::getline(in, line);
  std::vector<double> values;
  for (double v; static_cast<int>(values.size()) < (column + 1) * count && in >> v;) values.push_back(v);
  EXPECT_EQ(static_cast<int>(values.size()), (column + 1) * count) << title;
  return {values.end() - std::min<long>(count, static_cast<long>(values.size())), values.end()};
}

struct WatershedRunTest : ProgramFolderTest {
  // The raster case written by the preprocessor with two hydrograph points added to its case
  // file (cells 3 and 15: on the sand and on the tight soil), run by the solver.
  void run_raster(const std::string& format) {
    testsupport::write_file(dir / "plane.ras", raster());
    testsupport::write_file(dir / "soil.pts", "2\n60 20 1\n0 20 2\n");
    testsupport::write_file(dir / "plane_SIF.dat", raster_script(format));
    ASSERT_EQ(run(ZAN2D_PRE, "--all-options plane"), 0) << output(ZAN2D_PRE, ".out");
    edit_file("plane.DAT", "// Watershed Exit Q Qs Printout at Gages: prt%nhydrog\n     0\n",
              "// Watershed Exit Q Qs Printout at Gages: prt%nhydrog\n     2\n"
              "// Hydrograph Printout at Points: prt%qunit\n   1\n// Hydrograph Printout: HydroG%ICELL %AREA\n"
              "       3   1.0000000E+03\n      15   1.0000000E+03\n");
    ASSERT_EQ(run(ZAN2D, "plane"), 0) << output(ZAN2D, ".out");
    expect_no_sanitizer_report(ZAN2D);
  }
};

// The rain that reached the ground, 50 mm/h for 0.2 h less the 1 mm of interception on
// 4000 m2, is what the plane holds, what its soils took and what left through the exit
// patch (the faces of the low edge, free exits down its slope of 0.01); the Tecplot maps
// show the sheet flow running down the slope and no flow up it, the hydrograph series one
// line per step.
TEST_F(WatershedRunTest, RasterPlaneUnderRain) {
  run_raster("TEC SI");
  const std::string summary = testsupport::read_file(dir / "plane_OUT.dat");
  const double rain = value_after(summary, " Total Rainfall Volume (m3) into domain");
  const double infiltrated = value_after(summary, " Total Infiltrated Volume (m3) lost from domain");
  const double held = value_after(summary, " Final Water Volume (m3)   in Domain");
  const double out = value_after(summary, " Boundary patch =  1 Total Water Volume (m^3) out of the boundary");
  EXPECT_NEAR(rain, (0.05 * 0.2 - 0.001) * 4000.0, 1e-3);
  EXPECT_GT(infiltrated, 0.3 * rain);
  EXPECT_GT(held, 0.1 * rain);
  EXPECT_GT(out, 0.05 * rain);
  // the summary's volumes hold five figures
  EXPECT_NEAR(infiltrated + held + out, rain, 5e-4 * rain);
  EXPECT_EQ(value_after(summary, " Total Water Volume out of domain at boundaries (m3)"), out);
  EXPECT_LT(std::abs(value_after(summary, " Mass Conservation Error in Volume (m3)")), 1e-9);
  EXPECT_EQ(summary.find("Negative WD"), std::string::npos);
  for (const char* map : {"plane_TEC1.dat", "plane_TEC2.dat"}) {
    SCOPED_TRACE(map);
    const std::vector<double> u = tecplot_column(dir / map, "Vel_X_m_p_s", 55);
    EXPECT_LT(*std::min_element(u.begin(), u.end()), -0.01);
    EXPECT_LE(*std::max_element(u.begin(), u.end()), 1e-9);
  }
  std::istringstream series(testsupport::read_file(dir / "plane_QW.dat"));
  std::string line;
  std::getline(series, line);
  EXPECT_NE(line.find("Q1(m2/s)  Q2(m2/s)"), std::string::npos) << line;
  int rows = 0;
  double on_tight_soil = 0.0;
  for (double t = 0, q1 = 0, q2 = 0; series >> t >> q1 >> q2; ++rows) on_tight_soil = std::max(on_tight_soil, q2);
  EXPECT_EQ(rows, 900);
  EXPECT_GT(on_tight_soil, 1e-4);
  // the series drawn beside the monitor plot, each column in its colour under its label
  const std::string picture = testsupport::read_file(dir / "Output_MISC/Discharge_at_Hydrograph_Points.svg");
  for (const char* part : {"<title>Discharge at Hydrograph Points</title>", ">Q1(m2/s)<", ">Q2(m2/s)<",
                           "stroke=\"#ff0000\"", "stroke=\"#0000ff\"", ">Time in Hour<"})
    EXPECT_NE(picture.find(part), std::string::npos) << part;
}

// The VTK maps carry the same sheet flow.
TEST_F(WatershedRunTest, RasterPlaneVtkMaps) {
  run_raster("PARA SI");
  const std::string map = testsupport::read_file(dir / "plane_ascii1.vtk");
  const std::size_t at = map.find("SCALARS Vel_X_m_p_s");
  ASSERT_NE(at, std::string::npos) << map.substr(0, 2000);
  std::istringstream values(map.substr(map.find("LOOKUP_TABLE", at)));
  std::string word;
  values >> word >> word;
  double least = 0.0;
  for (int c = 0; c < 40; ++c) {
    double u = 0.0;
    values >> u;
    least = std::min(least, u);
  }
  EXPECT_LT(least, -0.01);
}

// The cell maps of the ZANC and XMDF cell formats run to their end and carry the sheet flow
// down the slope, the same velocities cell by cell (the first map's 40 cells).
TEST_F(WatershedRunTest, RasterPlaneCellMaps) {
  run_raster("ZANC SI");
  std::istringstream zanc(testsupport::read_file(dir / "plane_ZANC1.dat"));
  std::string line;
  std::getline(zanc, line);
  const std::vector<std::string> titles = fields_of(line);
  const std::size_t column =
      static_cast<std::size_t>(std::find(titles.begin(), titles.end(), "Vel_X_m_p_s") - titles.begin());
  ASSERT_LT(column, titles.size()) << line;
  std::vector<double> u;
  while (std::getline(zanc, line)) {
    const std::vector<std::string> fields = fields_of(line);
    ASSERT_GT(fields.size(), column) << line;
    u.push_back(std::stod(fields[column]));
  }
  ASSERT_EQ(u.size(), 40u);
  EXPECT_LT(*std::min_element(u.begin(), u.end()), -0.01);
  EXPECT_LE(*std::max_element(u.begin(), u.end()), 1e-9);

  SetUp();
  run_raster("XMDFC SI");
  const testsupport::H5File file(dir / "plane_XMDFC.h5");
  const std::vector<float> uv = file.floats("/Velocity_m_p_s/Values");
  ASSERT_GE(uv.size(), 2 * u.size());
  for (std::size_t c = 0; c < u.size(); ++c) EXPECT_NEAR(uv[2 * c], u[c], 1e-6) << c;
}

// The watershed fixture with its channel routed by the explicit channel solver: the run ends
// with the outlet block in the run summary, the outlet's peak, its time and the water that
// left the watershed in the final summary, and a closed balance (the rain on the
// land and the channel is what the soils took, what the cells and the channel hold and what
// left through the outlet).
TEST_F(WatershedRunTest, RasterWatershedWithItsChannel) {
  copy_watershed_fixture(dir);
  testsupport::write_file(dir / "ws_SIF.dat", watershed_script(diffusive_channel));
  ASSERT_EQ(run(ZAN2D_PRE, "--all-options ws"), 0) << output(ZAN2D_PRE, ".out");
  ASSERT_EQ(run(ZAN2D, "ws"), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);
  const std::string summary = testsupport::read_file(dir / "ws_OUT.dat");
  EXPECT_NE(summary.find("\n ==> WATERSHED OUTLET INFO:\n"
                         "     cell ID :                             2\n"
                         "     channel link and node IDs :           1       2\n"
                         "     overland and channel bed slope:   1.0000E-02   1.0000E-02\n"
                         "     upstream channel neighbor ID:         1\n"),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find(" ==> Channel Time Step & dt/dt_chan =    2.0000E+00     5\n"), std::string::npos);
  expect_outlet_within_the_hour(summary);
  EXPECT_EQ(summary.find("Negative WD"), std::string::npos);
}

// The watershed fixture as a watershed-erosion case written by the preprocessor: the run ends
// with the sediment discharge at the outlet's hydrograph point in _QS.dat and the sediment
// block in the final summary, whose budget closes: the soil the rain's runoff eroded is on
// the land, in the channel or out through the outlet.
TEST_F(WatershedRunTest, RasterWatershedErosion) {
  copy_watershed_fixture(dir);
  testsupport::write_file(dir / "ws_SIF.dat", erosion_script(diffusive_channel));
  ASSERT_EQ(run(ZAN2D_PRE, "--all-options ws"), 0) << output(ZAN2D_PRE, ".out");
  ASSERT_EQ(run(ZAN2D, "ws"), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);
  const std::string qs = testsupport::read_file(dir / "ws_QS.dat");
  EXPECT_EQ(qs.substr(0, qs.find('\n')), " Time(hour)  QS1(cms)" + std::string(291, ' ')) << qs;
  EXPECT_EQ(std::count(qs.begin(), qs.end(), '\n'), 361) << qs;  // the header and 360 steps of 10 s
  const std::string summary = testsupport::read_file(dir / "ws_OUT.dat");
  EXPECT_NE(summary.find("\n = SEDIMENT VOLUME OUTPUT (all in cubic meter m^3)\n"), std::string::npos) << summary;
  const double eroded = value_after(summary, "      Sum of all above fractions =");
  const double out = value_after(summary, "      Sum of All Above Fractions =");
  EXPECT_GT(eroded, 0.0) << summary;
  EXPECT_GT(out, 0.0) << summary;
  EXPECT_LT(value_after(summary, " Percentage of Sediment Balance Error ="), 1e-6) << summary;
}

// The same watershed answered DIFF_IM: the implicit overland step (three iterations a step at
// most) runs to the end with its residual history (its first step's iterations, one row
// each, the first with the step number) and the outlet lines of the summary; the balance
// closes to the size of the last corrections.
TEST_F(WatershedRunTest, RasterWatershedImplicitWithItsChannel) {
  copy_watershed_fixture(dir);
  std::string script = watershed_script(diffusive_channel);
  const std::string from = "...)\nDIFF_EX\n";
  ASSERT_NE(script.find(from), std::string::npos);
  script.replace(script.find(from), from.size(), "...)\nDIFF_IM\n");
  testsupport::write_file(dir / "ws_SIF.dat", script);
  ASSERT_EQ(run(ZAN2D_PRE, "--all-options ws"), 0) << output(ZAN2D_PRE, ".out");
  ASSERT_EQ(run(ZAN2D, "ws"), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);
  const std::string summary = testsupport::read_file(dir / "ws_OUT.dat");
  EXPECT_NE(summary.find("\n ==> WATERSHED OUTLET INFO:\n"), std::string::npos) << summary;
  const double peak = value_after(summary, " Peak Discharge at Exit(m3/s) ........... =");
  const double out = value_after(summary, " Volume Out of Watershed(m3) V_out ...... =");
  const double rain = value_after(summary, " Total Rainfall Volume (m3) into domain");
  EXPECT_GT(peak, 0.0);
  EXPECT_GT(out, 0.0);
  EXPECT_LT(out, rain);
  EXPECT_LT(std::abs(value_after(summary, " Mass Conservation Error in Volume (m3)")), 1e-4 * rain);
  EXPECT_EQ(summary.find("Negative WD"), std::string::npos);
  std::istringstream history(testsupport::read_file(dir / "ws_RES.dat"));
  std::string line;
  std::vector<std::string> rows;
  while (std::getline(history, line)) rows.push_back(line);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_NE(rows[0].find("     ITIME  ITER"), std::string::npos) << rows[0];
  EXPECT_EQ(rows[1].substr(0, 16), "           1   1") << rows[1];
  EXPECT_EQ(rows[2].substr(0, 16), "               2") << rows[2];
}

// 2-D channel zones (each zone its own Manning's n) have no network to route: the run says
// so and runs its cells as the overland solver runs every cell.
TEST_F(WatershedRunTest, RasterWatershedWithChannelZones) {
  copy_watershed_fixture(dir);
  testsupport::write_file(dir / "ws_SIF.dat",
                          watershed_script("2D\n// 2D Channel Network Input Option\n1\n"
                                           "// Number of material types, then the Manning n of each zone\n1\n0.04\n"));
  ASSERT_EQ(run(ZAN2D_PRE, "--all-options ws"), 0) << output(ZAN2D_PRE, ".out");
  ASSERT_EQ(run(ZAN2D, "ws"), 0) << output(ZAN2D, ".out");
  const std::string summary = testsupport::read_file(dir / "ws_OUT.dat");
  EXPECT_NE(summary.find(" ==> 2D channel zones (MOD_CHAN = 3): their cells are solved as the other cells"),
            std::string::npos)
      << summary;
  EXPECT_EQ(summary.find("Peak Discharge"), std::string::npos);
  const double rain = value_after(summary, " Total Rainfall Volume (m3) into domain");
  EXPECT_GT(rain, 1.0);
  EXPECT_LT(std::abs(value_after(summary, " Mass Conservation Error in Volume (m3)")), 1e-9 * rain);
}

// Soils of the fixture's five cells by its two points (cells 1 and 3 in zone 1, cells 2, 4
// and 5 in zone 2) whose Green-Ampt conductivities are 0.3 and 0.05 cm/h under a suction
// term so small that, ponded under the rain of 1 cm/h, each takes about its conductivity.
const std::string point_soils =
    "ZONAL\n// Number of Soil Type Zones\n2\n// h_cond(cm/hr) s_head(cm) m_deficit\n0.3 0.01 0.01\n0.05 0.01 0.01\n"
    "// Soil-Type Zonal ID File: FileName FORMAT\nsoil.pts POINT\n";
// The loose one of them over every cell.
const std::string uniform_soil = "UNIFORM\n// h_cond(cm/hr) s_head(cm) m_deficit\n0.3 0.01 0.01\n";

const std::string zone_option = "2D\n// 2D Channel Network Input Option\n";
const std::string one_zone = "// Number of material types, then the Manning n of each zone\n1\n";

// The Manning n of cells 1 to 5: the land uses' (0.03 on cells 1 and 3, 0.06 on the others)
// and that of a channel zone.
constexpr std::array<double, 5> land_use_n{0.03, 0.06, 0.03, 0.06, 0.06}, zone_n{0.04, 0.04, 0.04, 0.04, 0.04};

// The columns `titles` of the ZANC cell map `file`, one value per cell.
std::vector<std::vector<double>> zanc_columns(const fs::path& file, const std::vector<std::string>& titles) {
  std::istringstream map(testsupport::read_file(file));
  std::string line;
  std::getline(map, line);
  const std::vector<std::string> header = fields_of(line);
  std::vector<std::size_t> at;
  for (const std::string& title : titles) {
    at.push_back(static_cast<std::size_t>(std::find(header.begin(), header.end(), title) - header.begin()));
    EXPECT_LT(at.back(), header.size()) << title << " in " << line;
  }
  std::vector<std::vector<double>> columns(titles.size());
  while (std::getline(map, line)) {
    const std::vector<std::string> fields = fields_of(line);
    for (std::size_t k = 0; k < at.size(); ++k)
      columns[k].push_back(at[k] < fields.size() ? std::stod(fields[at[k]]) : 0.0);
  }
  return columns;
}

// What the solver ran each cell with, from the first cell map (the end of the rain, 0.5 h):
// the Manning n, given back by the bed shear of the wet cell (1000 n2 g V2 / h^0.33333, all
// four values with nine decimals), and the depth its soil took in.
struct CellsRunWith {
  std::vector<double> manning, infiltrated;
};

struct ChannelZoneRunTest : WatershedRunTest {
  // The fixture case with `channel` for its channel section and `soils` for its soil zones,
  // written by the preprocessor into ws.DAT, with ZANC cell maps.
  void write_case(const std::string& channel, const std::string& soils) {
    copy_watershed_fixture(dir);
    std::string script = watershed_script(channel, "ZANC SI");
    const std::size_t at = script.find("ZONAL\n// Number of Soil Type Zones\n"), end = script.find("// Number of Land Use Classes");
    ASSERT_NE(at, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    script.replace(at, end - at, soils);
    testsupport::write_file(dir / "ws_SIF.dat", script);
    ASSERT_EQ(run(ZAN2D_PRE, "--all-options ws"), 0) << output(ZAN2D_PRE, ".out");
  }

  // The solver's run of ws.DAT to its end, and what its cells ran with.
  CellsRunWith run_case() {
    CellsRunWith cells;
    const int status = run(ZAN2D, "ws");
    EXPECT_EQ(status, 0) << output(ZAN2D, ".out");
    expect_no_sanitizer_report(ZAN2D);
    if (status != 0) return cells;
    const std::vector<std::vector<double>> map = zanc_columns(
        dir / "ws_ZANC1.dat", {"Water_Depth_m", "Vel_Mag_m_p_s", "B_Stress_n_p_m2", "Tot_Infil_Dep_m"});
    const std::vector<double>&h = map[0], &speed = map[1], &shear = map[2];
    EXPECT_EQ(h.size(), 5u);
    for (std::size_t k = 0; k < h.size(); ++k) {
      EXPECT_GT(h[k], 1e-4) << "cell " << k + 1;
      EXPECT_GT(speed[k], 1e-3) << "cell " << k + 1;
      cells.manning.push_back(std::sqrt(shear[k] * std::pow(h[k], 0.33333) / (1000.0 * 9.807 * speed[k] * speed[k])));
    }
    cells.infiltrated = map[3];
    return cells;
  }
};

void expect_manning(const CellsRunWith& cells, const std::array<double, 5>& n) {
  ASSERT_EQ(cells.manning.size(), n.size());
  for (std::size_t k = 0; k < n.size(); ++k) EXPECT_NEAR(cells.manning[k], n[k], 1e-4 * n[k]) << "cell " << k + 1;
}

// A case of 2-D channel zones and what its cells must run with: the Manning n of cells 1 to 5
// and their soils, the point soils above or the channel zone (which is given no infiltration).
struct ChannelZoneCase {
  const char* name;
  std::string channel, soils;
  std::array<double, 5> manning;
  bool on_point_soils;
};

// 2-D channel zones whose properties come from the land use and the soils (option 0) add no
// zone to the soil zones, zones given their own Manning n (option 1) add the channel zone,
// and the case file carries the same channel mode for both: each case runs to its end with
// the roughness and the soils it was given.
TEST_F(ChannelZoneRunTest, CellsRunWithTheirZonesRoughnessAndSoils) {
  const ChannelZoneCase cases[] = {
      {"option 0", zone_option + "0\n", point_soils, land_use_n, true},
      {"option 1, the zone overland", zone_option + "1\n" + one_zone + "OVERLAND\n", point_soils, land_use_n, true},
      {"option 1, a channel zone", zone_option + "1\n" + one_zone + "0.04\n", point_soils, zone_n, false},
      {"option 1, one soil and a channel zone", zone_option + "1\n" + one_zone + "0.04\n", uniform_soil, zone_n, false},
  };
  for (const ChannelZoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    write_case(c.channel, c.soils);
    const CellsRunWith cells = run_case();
    expect_manning(cells, c.manning);
    ASSERT_EQ(cells.infiltrated.size(), 5u);
    if (c.on_point_soils) {
      // the loose soil's cells took about six times what the tight soil's took
      for (std::size_t loose : {0u, 2u})
        for (std::size_t tight : {1u, 3u, 4u}) {
          EXPECT_GT(cells.infiltrated[loose], 4.0 * cells.infiltrated[tight]) << loose + 1 << " " << tight + 1;
          EXPECT_LT(cells.infiltrated[loose], 8.0 * cells.infiltrated[tight]) << loose + 1 << " " << tight + 1;
        }
    } else {
      for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(cells.infiltrated[k], 0.0) << "cell " << k + 1;
    }
  }
}

// Watershed-erosion cases of 2-D channel zones: zones that take the land use's and soils'
// properties (option 0) leave every cell its soil's bed; a channel zone given its own bed
// (option 1, Engelund-Hansen on 20/80 % of the two classes) is the third bed zone, whose
// gradation the sediment block carries under a deep layer as the soils' and the solver reads
// as its own. Both runs end with their sediment budget closed.
TEST_F(ChannelZoneRunTest, ErosionRunsOfChannelZones) {
  const struct {
    const char* name;
    std::string channel, zones, cells, channel_bed;  // no channel bed: empty
  } cases[] = {
      {"option 0", zone_option + "0\n", "   2", "       1       2       1       2       2", ""},
      {"option 1", zone_option + "1\n" + one_zone + "0.04\n// 2D channel bed\nEH FRACTION 0.2 0.8\n", "   3",
       "       3       3       3       3       3",
       "   For Bed Gradation Soil Type =  3:\n\n    Number of subsurface bed layers:  2\n"
       "    BedLayerID Thickness(meter) Cohesive_Type File_name for each Bed Layer\n"
       "     2   1.0000E+02    0  No_file_used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    copy_watershed_fixture(dir);
    testsupport::write_file(dir / "ws_SIF.dat", erosion_script(c.channel + "// Bank erosion (empty: none)\n\n"));
    ASSERT_EQ(run(ZAN2D_PRE, "--all-options ws"), 0) << output(ZAN2D_PRE, ".out");
    const std::string dat = testsupport::read_file(dir / "ws.DAT");
    EXPECT_NE(dat.find("// Number of Bed Gradation Zones for spatial distribution: bed_ntype\n" + c.zones + "\n"),
              std::string::npos);
    EXPECT_NE(dat.find("// CELL_SOIL() array: bed soil type ID in all cells\n" + c.cells + "\n"), std::string::npos);
    ASSERT_EQ(run(ZAN2D, "ws"), 0) << output(ZAN2D, ".out");
    expect_no_sanitizer_report(ZAN2D);
    const std::string summary = testsupport::read_file(dir / "ws_OUT.dat");
    if (!c.channel_bed.empty()) {
      const std::size_t at = summary.find(c.channel_bed);
      ASSERT_NE(at, std::string::npos) << summary;
      EXPECT_NE(summary.find("    Layer= 2:   2.000E-01   8.000E-01\n", at), std::string::npos) << summary;
    } else {
      EXPECT_GT(value_after(summary, "      Sum of all above fractions ="), 0.0) << summary;
    }
    EXPECT_LT(value_after(summary, " Percentage of Sediment Balance Error ="), 1e-6) << summary;
  }
}

// Older case files of one soil zone and a channel zone have no zone list: they still run,
// every cell in the first zone (which takes in the rain) with the zones' Manning n.
TEST_F(ChannelZoneRunTest, OlderCaseWithoutItsZoneListRuns) {
  write_case(zone_option + "1\n" + one_zone + "0.04\n", uniform_soil);
  edit_file("ws.DAT", "// CELL_SOIL() array\n       2       2       2       2       2\n", "");
  const CellsRunWith cells = run_case();
  expect_manning(cells, zone_n);
  ASSERT_EQ(cells.infiltrated.size(), 5u);
  for (std::size_t k = 0; k < 5; ++k) EXPECT_GT(cells.infiltrated[k], 1e-4) << "cell " << k + 1;
}

// The simple channel fed by its hydrograph, with one infiltration zone (K 1e-5 m/s) over the
// whole mesh: the run ends, its soil took water, and the balance with the infiltration closes.
TEST_F(WatershedRunTest, RiverWithInfiltrationZones) {
  fs::copy_file(fs::path(ZAN_TEST_DATA) / "mesh-fixtures/SimpleChannel_active.2dm", dir / "SimpleChannel_active.2dm");
  fs::copy_file(fs::path(ZAN_TEST_DATA) / "boundary-fixtures/channel_inflow.dat", dir / "channel_inflow.dat");
  testsupport::write_file(
      dir / "ch_SIF.dat",
      "\"Channel with infiltration\"\nFLOW\n0\nUNSTEADY\n0 5 0.5\nKE\nMETER\nSimpleChannel_active.2dm SMS\nDRY\n"
      "CONSTANT\n0.03\n// special options: no sources, one infiltration zone, no coastal terms\n1\n\n1\n"
      "1e-5 0.1 0.3 24\nOFF OFF OFF OFF\nINLET-Q\nchannel_inflow.dat SI\nEXIT-H\n0.35 SI\n\n\n\nTEC SI\n\n0.25\n");
  ASSERT_EQ(run(ZAN2D_PRE, "ch"), 0) << output(ZAN2D_PRE, ".out");
  ASSERT_EQ(run(ZAN2D, "ch"), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);
  const std::string summary = testsupport::read_file(dir / "ch_OUT.dat");
  const double infiltrated = value_after(summary, " Total Infiltrated Volume (m3) lost from domain");
  const double entered = value_after(summary, " Total Water Volume into   domain at boundaries (m3)");
  EXPECT_GT(infiltrated, 1.0);
  EXPECT_LT(infiltrated, 0.01 * entered);
  EXPECT_LT(std::abs(value_after(summary, " Mass Conservation Error in Volume (m3)")), 1e-8 * entered);
}

}  // namespace
}  // namespace e2etest
