// The two XMDF writers on the shared fixture, their files read back through the HDF5
// library: the datasets over the module switches with the names and factors of each
// position's own entry, the cell and vertex values in SI and English units (dry and inactive
// cells, the slope bound of the shear, Fahrenheit, pressurized vertices, a vertex with only
// dry cells), the pressure-zone index, the maxima at the end of the run, cold and hot starts,
// the structure against the headers of public sample files, and the stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "platform/xmdf.hpp"
#include "solver/core/run_data.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "solver/results/maxima.hpp"
#include "solver/results/output_results.hpp"
#include "solver/results/output_variables.hpp"
#include "solver/results/output_xmdf.hpp"
#include "tests/solver/results/results_fixture.hpp"
#include "tests/support/h5_read.hpp"

namespace {

namespace fs = std::filesystem;
using resultstest::ResultsTest;
using sol::case_data;
using sol::run;
using testsupport::H5File;
using Names = std::vector<std::string>;

const std::vector<int> flow_run = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr double g = 9.807;
constexpr double ft = zan::feet_per_metre;

Names names_of(const std::vector<sol::XmdfDataset>& list) {
  Names n;
  for (const sol::XmdfDataset& d : list) n.push_back(d.name);
  return n;
}

Names operator+(Names a, const Names& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every value of a step against its expected value, to single precision.
void expect_values(const std::vector<float>& got, const std::vector<double>& expected, const std::string& what) {
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], expected[i], 1e-6 * std::max(1.0, std::abs(expected[i]))) << what << " value " << i + 1;
}

// Manning shear of the maps [Pa], 1000 g n^2 |u|^2 / h^0.33333.
double manning_shear(double n, double u2, double h) { return 1000.0 * g * n * n * u2 / std::pow(h, 0.33333); }

struct XmdfTest : ResultsTest {
  void SetUp() override {
    ResultsTest::SetUp();
    run.TIME = 1800.0;
  }
  H5File cell_file() const { return H5File(dir / "case_XMDFC.h5"); }
  H5File vertex_file() const { return H5File(dir / "case_XMDF.h5"); }
};

TEST_F(XmdfTest, DatasetsInOrderOverTheModuleSwitches) {
  const Names flow_si = {"Water_Elev_m", "Water_Depth_m", "Velocity", "Vel_Mag_m_p_s", "Froude", "B_Stress_n_p_m2"};
  const Names maxima_si = {"Max_Water_Elev_m",          "Max_Water_Depth_m",          "Max_Vel_Mag_m_p_s",
                           "Max_Froude",                "Max_B_Stress_n_p_m2",        "time_of_Max_Water_Elev_hr",
                           "time_of_Max_Water_Depth_hr", "time_of_Max_Vel_Mag_hr",    "time_of_Max_Froude_hr",
                           "time_of_Max_B_Stress_hr"};
  const Names maxima_en = {"Max_Water_Elev_ft",         "Max_Water_Depth_ft",         "Max_Vel_Mag_ft_p_s",
                           "Max_Froude",                "Max_B_Stress_lb_p_ft2",      "time_of_Max_Water_Elev_hr",
                           "time_of_Max_Water_Depth_hr", "time_of_Max_Vel_Mag_hr",    "time_of_Max_Froude_hr",
                           "time_of_Max_B_Stress_hr"};
  const struct {
    const char* what;
    std::vector<int> selection;
    bool english;
    int MOD_EROSION, MOD_INFIL, N_PRESS, N_max, IOUT;
    Names vertex, cell_extra;  // the cell file: "Velocity" named by the unit, then cell_extra
  } cases[] = {
      {"flow run", flow_run, false, 0, 0, 0, 0, 2, flow_si, {}},
      {"temperature and k-epsilon, English", resultstest::flow_selection, true, 0, 0, 0, 0, 2,
       {"Water_Elev_ft", "Water_Depth_ft", "Velocity", "Vel_Mag_ft_p_s", "Froude", "B_Stres_lb_p_ft2", "Temperature_F",
        "T_KE_ft2_p_s2", "T_DR_ft2_p_s3", "T_VIS_ft2_p_s"},
       {}},
      {"infiltration", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}, false, 0, 1, 0, 0, 2, flow_si + Names{"Tot_Infil_Dep_m"}, {}},
      {"infiltration selected, module off", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}, false, 0, 0, 0, 0, 2, flow_si, {}},
      {"morphology", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 21, 22, 23, 24, 31, 32}, false, 1, 0, 0, 0, 2,
       flow_si + Names{"CAP_Q_kg_p_ms", "D50_Cri_mm", "Shields_Para", "Vcri_Yang_m_p_s", "D50_mm", "ERO_DEP_meter"},
       {}},
      {"mobile bed", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 31, 32, 33, 34}, false, 2, 0, 0, 0, 2,
       Names{"Bed_Elev_meter"} + flow_si + Names{"D50_mm", "ERO_DEP_meter", "CONC_T_ppm", "THIK_AL_meter"}, {}},
      {"sediment positions in a flow run", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 21, 31, 32, 33, 34}, false, 0, 0, 0, 0, 2,
       flow_si + Names{"ERO_DEP_meter"}, {}},
      {"pressure zones, maxima before the end", flow_run, false, 0, 0, 1, 5, 2, flow_si, {"Pressure_Index"}},
      {"maxima at the end", flow_run, false, 0, 0, 0, 5, 5, flow_si, maxima_si},
      {"pressure zones and maxima at the end, English", flow_run, true, 0, 0, 1, 5, 5,
       {"Water_Elev_ft", "Water_Depth_ft", "Velocity", "Vel_Mag_ft_p_s", "Froude", "B_Stres_lb_p_ft2"},
       Names{"Pressure_Index"} + maxima_en},
      {"depth and velocity x not selected", {1, 2, 3, 4, 7, 8, 9, 10}, false, 0, 0, 0, 0, 2,
       {"Water_Elev_m", "Velocity", "Vel_Mag_m_p_s", "Froude", "B_Stress_n_p_m2"}, {}},
  };
  for (const auto& c : cases) {
    resultstest::set_output_table(c.selection, c.english);
    run.MOD_EROSION = c.MOD_EROSION;
    run.MOD_INFIL = c.MOD_INFIL;
    run.N_PRESS = c.N_PRESS;
    run.N_max = c.N_max;
    run.IOUT = c.IOUT;
    EXPECT_EQ(names_of(sol::xmdf_datasets(false)), c.vertex) << c.what;
    Names cell = c.vertex;
    for (std::string& n : cell)
      if (n == "Velocity") n = c.english ? "Velocity_ft_p_s" : "Velocity_m_p_s";
    EXPECT_EQ(names_of(sol::xmdf_datasets(true)), cell + c.cell_extra) << c.what;
  }
}

// Each dataset takes the factor of its own position's entry, whichever positions are
// selected; the Froude number none.
TEST_F(XmdfTest, FactorsOfEachPositionsOwnEntry) {
  resultstest::set_output_table({1, 2, 3, 6, 7, 8, 9, 10, 11}, true);
  for (sol::OutputVariable& v : case_data.output_variable_table)
    if (v.header == "          Froude") v.factor = 2.0;
  const std::vector<sol::XmdfDataset> list = sol::xmdf_datasets(false);
  const struct {
    const char* name;
    double factor, factor_y;
  } expected[] = {{"Velocity", ft, ft},
                  {"Vel_Mag_ft_p_s", ft, 1.0},
                  {"Froude", 1.0, 1.0},
                  {"B_Stres_lb_p_ft2", zan::shear_stress_en_per_si, 1.0},
                  {"Temperature_F", zan::fahrenheit_per_celsius, 1.0}};
  ASSERT_EQ(list.size(), std::size(expected));
  for (std::size_t k = 0; k < list.size(); ++k) {
    EXPECT_EQ(list[k].name, expected[k].name);
    EXPECT_EQ(list[k].factor, expected[k].factor) << expected[k].name;
    EXPECT_EQ(list[k].factor_y, expected[k].factor_y) << expected[k].name;
  }
}

TEST_F(XmdfTest, CellValuesInSiAndEnglishUnits) {
  const double F1 = 1.0 / std::sqrt(g * 1.25), F2 = 0.5 / std::sqrt(g * 0.04);
  const double S1 = manning_shear(0.025, 1.0, 1.25), S2 = manning_shear(0.03, 0.25, 0.04);
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "SI");
    SetUp();
    resultstest::set_output_table(resultstest::flow_selection, english);
    sol::output_xmdf_cell();
    const double L = english ? ft : 1.0, L2 = english ? zan::square_feet_per_square_metre : 1.0;
    const double tau = english ? zan::shear_stress_en_per_si : 1.0;
    const auto temperature = [&](double T) { return english ? 1.8 * T + 32.0 : T; };
    const std::string u = english ? "ft" : "m";
    const struct {
      std::string name;
      std::vector<double> values;
    } expected[] = {
        {"Water_Elev_" + u, {1.25 * L, 0.29 * L, -999, -999}},
        {"Water_Depth_" + u, {1.25 * L, 0.04 * L, 0, 0}},
        {"Velocity_" + u + "_p_s", {0.6 * L, -0.8 * L, 0.3 * L, 0.4 * L, 0, 0, 0, 0}},
        {"Vel_Mag_" + u + "_p_s", {L, 0.5 * L, 0, 0}},
        {"Froude", {F1, F2, 0, 0}},
        {english ? "B_Stres_lb_p_ft2" : "B_Stress_n_p_m2", {S1 * tau, S2 * tau, 0, 0}},
        {english ? "Temperature_F" : "Temperature_C", {temperature(20), temperature(15), temperature(18), temperature(0)}},
        {"T_KE_" + u + "2_p_s2", {0.01 * L2, 0.002 * L2, 0.001 * L2, 0}},
        {"T_DR_" + u + "2_p_s3", {0.002 * L2, 0.0005 * L2, 0.0001 * L2, 0}},
        {"T_VIS_" + u + "2_p_s", {0.05 * L2, 0.004 * L2, 0.001 * L2, 0}},
    };
    const H5File file = cell_file();
    ASSERT_TRUE(file.ok());
    Names in_file;
    for (const auto& e : expected) {
      in_file.push_back(e.name);
      expect_values(file.step("/" + e.name, 0), e.values, e.name);
      EXPECT_EQ(file.doubles("/" + e.name + "/Times"), std::vector<double>{1800.0}) << e.name;
    }
    Names members = file.members("/");
    std::erase(members, "File Type");
    std::erase(members, "File Version");
    std::sort(in_file.begin(), in_file.end());
    EXPECT_EQ(members, in_file);
  }
}

// On a level water surface the slope bound takes the shear to 0 where the Manning law gives
// the values of a steep surface, in the cells and at the vertices (x = 0 .. 4).
TEST_F(XmdfTest, TheWaterSurfaceSlopeBoundsTheShear) {
  const double S1 = manning_shear(0.025, 1.0, 1.25), S2 = manning_shear(0.03, 0.25, 0.04);
  const struct {
    const char* what;
    std::vector<double> WSE, cells, vertices;
  } cases[] = {{"level surface", {1.25, 1.25, 1.25, 1.25}, {0, 0, 0, 0}, {0, 0, 0, 0, 0}},
               {"steep surface", {1.25, 0.29, 0.251, 0}, {S1, S2, 0, 0}, {S1, (S1 + S2) / 2, S2, 0, 0}}};
  for (const auto& c : cases) {
    SetUp();
    set(sol::pool.rs.WSE, c.WSE);
    resultstest::set_output_table(flow_run, false);
    sol::output_xmdf_cell();
    sol::output_xmdf();
    expect_values(cell_file().step("/B_Stress_n_p_m2", 0), c.cells, c.what);
    const std::vector<float> vertices = vertex_file().step("/B_Stress_n_p_m2", 0);
    expect_values({vertices.begin(), vertices.begin() + 5}, c.vertices, c.what);
  }
}

// Between the two: on a gentle surface (S = 1e-5) the bound 4 sqrt(g h S) of the shear velocity
// lies below Manning's, and cell 1 (1.25 m deep) takes 1000 (4 sqrt(g h S))^2 = 16000 g h S.
TEST_F(XmdfTest, TheShearVelocityIsBoundAtFourTimesSqrtGhS) {
  std::vector<double> slope(4, 1e-5);
  const auto shear = [&] {
    return sol::xmdf_cell_value(sol::pos_shear, 1, sol::cell_result_fields(),
                                sol::OneBased<const double>(std::span<const double>(slope)));
  };
  EXPECT_NEAR(shear(), 16000.0 * g * 1.25 * 1e-5, 1e-12);
  slope.assign(4, 1e-2);
  EXPECT_NEAR(shear(), manning_shear(0.025, 1.0, 1.25), 1e-12);
}

// The strip's vertices: x = 0 .. 4 along y = 0 (vertices 1 to 5) and y = 1 (6 to 10). Cells
// 1 and 2 are wet, 3 dry, 4 inactive; the bed is 0.5 at x = 2.
TEST_F(XmdfTest, VertexValuesInSiAndEnglishUnits) {
  const double F1 = 1.0 / std::sqrt(g * 1.25), F2 = 0.5 / std::sqrt(g * 0.04);
  const double S1 = manning_shear(0.025, 1.0, 1.25), S2 = manning_shear(0.03, 0.25, 0.04);
  const auto both_rows = [](std::vector<double> row) {
    std::vector<double> all = row;
    all.insert(all.end(), row.begin(), row.end());
    return all;
  };
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "SI");
    SetUp();
    resultstest::set_output_table(resultstest::flow_selection, english);
    sol::output_xmdf();
    const double L = english ? ft : 1.0;
    const auto temperature = [&](double T) { return english ? 1.8 * T + 32.0 : T; };
    const std::string u = english ? "ft" : "m";
    const struct {
      std::string name;
      std::vector<double> row;  // x = 0 .. 4
    } expected[] = {
        // x = 2: the wet cell's 0.29 raised to the bed 0.5; x = 3: only a dry and an inactive
        // cell, so the bed
        {"Water_Elev_" + u, {1.25 * L, 0.77 * L, 0.5 * L, 0, 0}},
        {"Water_Depth_" + u, {1.25 * L, 0.77 * L, 0, 0, 0}},
        {"Vel_Mag_" + u + "_p_s", {L, std::hypot(0.45, 0.2) * L, 0.5 * L, 0, 0}},
        {"Froude", {F1, (F1 + F2) / 2, F2, 0, 0}},
        {english ? "B_Stres_lb_p_ft2" : "B_Stress_n_p_m2",
         {S1 * (english ? zan::shear_stress_en_per_si : 1.0), (S1 + S2) / 2 * (english ? zan::shear_stress_en_per_si : 1.0),
          S2 * (english ? zan::shear_stress_en_per_si : 1.0), 0, 0}},
        // a vertex that no active cell reaches has 0 before the offset
        {english ? "Temperature_F" : "Temperature_C",
         {temperature(20), temperature(17.5), temperature(15), temperature(0), temperature(0)}},
    };
    const H5File file = vertex_file();
    ASSERT_TRUE(file.ok());
    for (const auto& e : expected) expect_values(file.step("/" + e.name, 0), both_rows(e.row), e.name);
    const std::vector<double> row = {0.6, -0.8, 0.45, -0.2, 0.3, 0.4, 0, 0, 0, 0};
    std::vector<double> velocity;
    for (double v : both_rows(row)) velocity.push_back(v * L);
    expect_values(file.step("/Velocity", 0), velocity, "Velocity");
    EXPECT_EQ(file.dims("/Velocity/Values"), (std::vector<hsize_t>{1, 10, 2}));
  }
}

struct PressureZoneXmdfTest : XmdfTest {
  void configure() override { run.N_PRESS = 1; }
};

// A vertex of a pressurized cell takes the interpolated cell depth (x = 1: the mean of 1.25
// and 0.04) instead of its water surface above the bed (0.77); the index marks the active
// cells of a zone only.
TEST_F(PressureZoneXmdfTest, PressurizedVerticesAndThePressureIndex) {
  const sol::OneBased<int> zone = sol::int_view(sol::pool.is.cell_press);
  resultstest::set_output_table(flow_run, false);
  const struct {
    std::vector<int> zone;
    std::vector<double> depth, index;
  } cases[] = {{{0, 0, 0, 0}, {1.25, 0.77, 0, 0, 0}, {0, 0, 0, 0}},
               {{1, 0, 1, 1}, {1.25, 0.645, 0, 0, 0}, {1, 0, 0, 0}}};
  for (const auto& c : cases) {
    fs::remove(dir / "case_XMDF.h5");
    fs::remove(dir / "case_XMDFC.h5");
    sol::xmdf = {};
    for (int k = 1; k <= 4; ++k) zone(k) = c.zone[sol::entry_of(k)];
    sol::output_xmdf();
    sol::output_xmdf_cell();
    const std::vector<float> depth = vertex_file().step("/Water_Depth_m", 0);
    expect_values({depth.begin(), depth.begin() + 5}, c.depth, "vertex depth");
    expect_values(cell_file().step("/Pressure_Index", 0), c.index, "Pressure_Index");
  }
}

// grid 3 x 3 of unit squares, vertex (i, j) numbered 4 j + i + 1; the lower left cell wet at
// 2.0, every other cell dry; the bed 0.7 at the interior vertex (2, 2).
struct GridXmdfTest : meshtest::StripTest {
  void SetUp() override {
    StripTest::SetUp();
    run.ITRANS = 1;
    meshtest::MeshInput mesh = meshtest::grid(3, 3, false);
    mesh.z[10] = 0.7;
    load(mesh);
    prepare();
    const sol::RealSlices& rs = sol::pool.rs;
    sol::weight(m, {sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3),
                    sol::real_view(rs.SCR4), sol::real_view(rs.SCR7)});
    case_data.casename = "case";
    open_summary();
    resultstest::set_output_table(flow_run, false);
    std::vector<double> wd(9, 0.0), wse(9, 0.0);
    wd[0] = 1.5;
    wse[0] = 2.0;
    set(rs.WD, wd);
    set(rs.WSE, wse);
    set(rs.N_MANN, std::vector<double>(9, 0.03));
    for (int c = 2; c <= 9; ++c) cell_type()(c) = -2;
  }
};

TEST_F(GridXmdfTest, AnInteriorVertexWithOnlyDryCellsShowsItsBed) {
  sol::output_xmdf();
  const H5File file(dir / "case_XMDF.h5");
  const std::vector<float> wse = file.step("/Water_Elev_m", 0), depth = file.step("/Water_Depth_m", 0);
  const struct {
    int vertex;
    double wse, depth;
  } cases[] = {{6, 2.0, 2.0},   // interior, next to the wet cell
               {11, 0.7, 0.0},  // interior, four dry cells: its bed
               {16, 0.0, 0.0}}; // corner of a dry cell
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(wse[sol::entry_of(c.vertex)], c.wse) << c.vertex;
    EXPECT_FLOAT_EQ(depth[sol::entry_of(c.vertex)], c.depth) << c.vertex;
  }
}

// The maxima go into the cell file only at the output of the end of the run, with one step;
// a water surface never reached stays -999 in English units, times are hours.
TEST_F(XmdfTest, MaximaOnlyAtTheEndOfTheRun) {
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "SI");
    SetUp();
    resultstest::set_output_table(flow_run, english);
    run.N_max = 5;
    sol::maxima_init(4);
    const std::vector<std::vector<double>> columns = {{1.5, 0.4, -999, -999},     {1.3, 0.1, 0, 0},
                                                      {1.2, 0.6, 0, 0},           {0.4, 0.9, 0, 0},
                                                      {7.0, 8.0, 0, 0},           {1800, 900, 0, 0},
                                                      {3600, 7200, 0, 0},         {1800, 1800, 0, 0},
                                                      {0, 1800, 0, 0},            {900, 0, 0, 0}};
    for (int j = 1; j <= 10; ++j)
      std::copy(columns[sol::entry_of(j)].begin(), columns[sol::entry_of(j)].end(), sol::maxima_column(j).begin());
    run.IOUT = 2;
    sol::output_xmdf_cell();
    EXPECT_FALSE(cell_file().exists(english ? "/Max_Water_Elev_ft" : "/Max_Water_Elev_m"));
    run.IOUT = 5;
    run.TIME = 7200.0;
    sol::output_xmdf_cell();

    const H5File file = cell_file();
    const double L = english ? ft : 1.0;
    const double tau = english ? zan::shear_stress_en_per_si_max_file : 1.0;
    const std::string u = english ? "ft" : "m";
    const struct {
      std::string name;
      std::vector<double> values;
    } expected[] = {
        {"Max_Water_Elev_" + u, {1.5 * L, 0.4 * L, -999, -999}},
        {"Max_Water_Depth_" + u, {1.3 * L, 0.1 * L, 0, 0}},
        {"Max_Vel_Mag_" + u + "_p_s", {1.2 * L, 0.6 * L, 0, 0}},
        {"Max_Froude", {0.4, 0.9, 0, 0}},
        {english ? "Max_B_Stress_lb_p_ft2" : "Max_B_Stress_n_p_m2", {7.0 * tau, 8.0 * tau, 0, 0}},
        {"time_of_Max_Water_Elev_hr", {0.5, 0.25, 0, 0}},
        {"time_of_Max_Water_Depth_hr", {1, 2, 0, 0}},
        {"time_of_Max_Vel_Mag_hr", {0.5, 0.5, 0, 0}},
        {"time_of_Max_Froude_hr", {0, 0.5, 0, 0}},
        {"time_of_Max_B_Stress_hr", {0.25, 0, 0, 0}},
    };
    for (const auto& e : expected) {
      EXPECT_EQ(file.doubles("/" + e.name + "/Times"), std::vector<double>{7200.0}) << e.name;
      expect_values(file.step("/" + e.name, 0), e.values, e.name);
    }
    EXPECT_EQ(file.doubles("/Water_Elev_" + u + "/Times"), (std::vector<double>{1800.0, 7200.0}));
  }
}

// A cold start makes the file anew at its first output; every output appends a step; a hot
// start appends to the earlier run's file. Each program run starts with fresh writer data.
TEST_F(XmdfTest, ColdStartReplacesTheFileAndAHotStartAppends) {
  resultstest::set_output_table(flow_run, false);
  for (const int IGRAPH : {4, 5}) {
    SCOPED_TRACE(IGRAPH);
    run.IGRAPH = IGRAPH;
    const fs::path name = dir / (IGRAPH == 4 ? "case_XMDF.h5" : "case_XMDFC.h5");
    const auto program_run = [&](int IREST, std::vector<double> times) {
      sol::xmdf = {};
      run.IREST = IREST;
      for (double t : times) {
        run.TIME = t;
        sol::output_results();
      }
      const H5File file(name);
      return file.doubles("/Froude/Times");
    };
    EXPECT_EQ(program_run(0, {10, 20, 20}), (std::vector<double>{10, 20, 20}));
    EXPECT_EQ(program_run(1, {30}), (std::vector<double>{10, 20, 20, 30}));
    EXPECT_EQ(program_run(0, {5}), std::vector<double>{5});
  }
}

// The datasets' structure against the headers of two public XMDF files: the root's file type
// and version; every attribute and dataset of a scalar and of a vector dataset group with the
// type and rank of the sample's; the extendable series of the complete sample.
TEST_F(XmdfTest, StructureOfTheSampleFiles) {
  resultstest::set_output_table(flow_run, false);
  sol::output_xmdf_cell();
  const testsupport::H5Structure ours = cell_file().structure();
  const testsupport::H5Structure full = testsupport::h5dump_structure(
      soltest::read_file(fs::path(ZAN_TEST_DATA) / "xmdf/sample-xmdf.header.txt"));
  const testsupport::H5Structure reduced = testsupport::h5dump_structure(
      soltest::read_file(fs::path(ZAN_TEST_DATA) / "xmdf/sample-results-h5.header.txt"));
  ASSERT_FALSE(full.empty());
  ASSERT_FALSE(reduced.empty());

  for (const char* root : {"/File Type", "/File Version"}) {
    EXPECT_EQ(ours.at(root).type, full.at(root).type) << root;
    EXPECT_EQ(ours.at(root).rank, full.at(root).rank) << root;
    EXPECT_EQ(ours.at(root).type, reduced.at(root).type) << root;
  }
  const std::string full_group = "/PTM_005_QGIS_Axis/temporal/";
  const struct {
    std::string ours, full, reduced;  // the reduced sample has no vector dataset
  } groups[] = {{"/Water_Depth_m", full_group + "D", "/EH"}, {"/Velocity_m_p_s", full_group + "V", ""}};
  const Names optional = {"@Reftime", "/Active"};  // in the complete sample only
  for (const auto& gr : groups) {
    SCOPED_TRACE(gr.ours);
    int compared = 0;
    for (const auto& [path, entry] : ours) {
      if (path.rfind(gr.ours, 0) != 0 || path.find("/PROPERTIES") != std::string::npos) continue;
      const std::string part = path.substr(gr.ours.size());
      if (part.empty() || (part[0] != '/' && part[0] != '@')) continue;
      ASSERT_TRUE(full.count(gr.full + part)) << part;
      const testsupport::H5Entry& sample = full.at(gr.full + part);
      EXPECT_EQ(entry.kind, sample.kind) << part;
      EXPECT_EQ(entry.type, sample.type) << part;
      EXPECT_EQ(entry.rank, sample.rank) << part;
      EXPECT_EQ(entry.unlimited, sample.unlimited) << part;
      if (!gr.reduced.empty() && entry.kind == "DATASET") {
        EXPECT_EQ(entry.rank, reduced.at(gr.reduced + part).rank) << part;
      }
      ++compared;
    }
    for (const auto& [path, entry] : full) {
      if (path.rfind(gr.full, 0) != 0 || path.size() == gr.full.size()) continue;
      const std::string part = path.substr(gr.full.size());
      if (part[0] != '/' && part[0] != '@') continue;  // V_magnitude beside V
      if (std::find(optional.begin(), optional.end(), part) == optional.end()) {
        EXPECT_TRUE(ours.count(gr.ours + part)) << part;
      }
    }
    EXPECT_EQ(compared, 9);  // five attributes, four datasets
  }
  const H5File file = cell_file();
  EXPECT_EQ(file.string_attribute("/Water_Depth_m", "DatasetUnits"), "none");
  EXPECT_EQ(file.string_attribute("/Water_Depth_m", "TimeUnits"), "Seconds");
  EXPECT_EQ(file.int_attribute("/Water_Depth_m", "DatasetCompression"), 0);
  EXPECT_EQ(file.floats("/Water_Depth_m/PROPERTIES/nullvalue"), std::vector<float>{-999.0f});
  EXPECT_EQ(file.dims("/Water_Depth_m/Values"), (std::vector<hsize_t>{1, 4}));
  EXPECT_EQ(file.dims("/Velocity_m_p_s/Values"), (std::vector<hsize_t>{1, 4, 2}));
}

TEST_F(XmdfTest, Stops) {
  resultstest::set_output_table(flow_run, false);
  const auto writer = [](bool cells) { return cells ? sol::output_xmdf_cell : sol::output_xmdf; };
  for (const bool cells : {false, true}) {
    SCOPED_TRACE(cells ? "cell file" : "vertex file");
    const std::string name = cells ? "case_XMDFC.h5" : "case_XMDF.h5";

    SetUp();
    resultstest::set_output_table(flow_run, false);
    fs::create_directory(dir / name);  // a folder where the file should go
    soltest::expect_stop(writer(cells), "\n *** ERROR: unable to create output file named " + name);
    EXPECT_NE(summary().find(" *** ERROR: unable to create output file named " + name), std::string::npos);

    SetUp();  // a hot start without the earlier run's file
    resultstest::set_output_table(flow_run, false);
    run.IREST = 1;
    soltest::expect_stop(writer(cells), "\n *** ERROR: unable to OPEN output file named " + name);
    EXPECT_FALSE(fs::exists(dir / name));

    // a hot start onto the file of another mesh
    zan::platform::XfHandle file = -1, dataset = -1;
    ASSERT_EQ(zan::platform::xfcreatefile_f(name, true, file), zan::platform::xf_created);
    ASSERT_EQ(zan::platform::xfcreatescalardataset_f(file, "Water_Elev_m", "none", "Seconds", 0, dataset),
              zan::platform::xf_created);
    ASSERT_EQ(zan::platform::xfwritescalartimestep_f(dataset, 0.0, std::vector<float>{1, 2, 3}), zan::platform::xf_ok);
    ASSERT_EQ(zan::platform::xfclosefile_f(file), zan::platform::xf_ok);
    soltest::expect_stop(writer(cells), "\n *** ERROR: another number of values per time step (another mesh?) than "
                                        "in dataset Water_Elev_m of output file named " + name);

    // a header naming what the file holds already, that is no dataset
    SetUp();
    resultstest::set_output_table(flow_run, false);
    case_data.output_variable_table[3].header = "       File Type";
    soltest::expect_stop(writer(cells),
                         "\n ERROR: COULD NOT CREATE DATASET - File Type in output file named " + name);

    SetUp();
    resultstest::set_output_table(flow_run, false);
    case_data.output_variable_table[8].header = "   Vel_Mag_m_p_s";  // Froude's entry
    const std::string routine = cells ? "output_xmdf_cell" : "output_xmdf";
    soltest::expect_stop(writer(cells), "Stopped in " + routine + ": two datasets named Vel_Mag_m_p_s", 9);
    case_data.output_variable_table[8].header = "                ";
    soltest::expect_stop(writer(cells), "Stopped in " + routine + ": blank header of output position", 9);
    EXPECT_FALSE(fs::exists(dir / name));

    EXPECT_FALSE(fs::exists(dir / name));
  }
}

}  // namespace
