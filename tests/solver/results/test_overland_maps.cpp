// The maps of an overland run: a plane of the explicit overland step fed by an inlet over its
// upper edge, started at the normal depth of its unit discharge and marched into steady sheet
// flow. Every map format forms the overland velocities itself (the pools' U and V are cleared
// before each writer) and shows those of the Tecplot map: the ZANC map, the XMDF cell file
// and the VTK map at the cells, the ZANN map and the XMDF vertex file at the vertices, all
// Manning's speed down the slope; the water surface is depth plus bed. The Tecplot map's
// acceleration columns see the inlet's inflow across its faces, so that the steady uniform
// flow shows no acceleration at the inlet; the face-velocity file carries the sheet flow's
// speed and the inlet discharge across the inlet faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "solver/core/run_data.hpp"
#include "solver/results/output_results.hpp"
#include "solver/results/output_xmdf.hpp"
#include "solver/results/text_maps.hpp"
#include "tests/solver/results/results_fixture.hpp"
#include "tests/solver/results/tecplot_reader.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/watershed/overland_case.hpp"
#include "tests/support/h5_read.hpp"

namespace {

using sol::run;
using soltest::read_file;

// X, Y, bed, water surface, depth, U, V, speed
const std::vector<int> overland_positions = {1, 2, 3, 4, 5, 6, 7, 8};

struct OverlandMapTest : soltest::SolverTest {
  wscase::Plane p;
  double q = 0.0, h = 0.0, u = 0.0;  // unit discharge [m2/s], normal depth [m], speed [m/s]

  // The plane (10 by 3 squares of 2 m as triangles, jittered or not) after 200 steps of 1 s.
  void settle(double jitter) {
    p.nx = 10;
    p.rain = 0.0;
    p.jitter = jitter;
    p.inlet = 0.006;
    q = p.inlet / p.width();
    h = std::pow(q * p.manning / std::sqrt(p.slope), 0.6);
    u = q / h;
    p.depth = h;
    ASSERT_TRUE(wscase::start_plane(p, dir));
    for (int n = 1; n <= 200; ++n) ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << n;
    resultstest::set_output_table(overland_positions, false);
    run.ITAPE_int[0] = 1;
  }
  static sol::OneBased<double> field(const sol::Slice& s) { return sol::real_view(s); }
  static void clear_velocities() {
    for (const sol::Slice* s : {&sol::pool.rs.U, &sol::pool.rs.V})
      for (double& v : sol::rslice(*s)) v = 0.0;
  }
  // Column `k` (from 0 after the bed) of every data line of a ZANC or ZANN map.
  static std::vector<double> comma_column(const std::string& text, int k) {
    std::vector<double> out;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      std::vector<std::string> words;
      std::istringstream in(line);
      for (std::string w; std::getline(in, w, ',');) words.push_back(w);
      out.push_back(std::stod(words.at(static_cast<std::size_t>(4 + k))));
    }
    return out;
  }
  tecplottest::Zone tecplot(int vertex) {
    run.VERTEX = vertex;
    clear_velocities();
    sol::output_tecplot(sol::cell_result_fields());
    return tecplottest::read(read_file(dir / "case_TEC1.dat")).zones.at(0);
  }
};

TEST_F(OverlandMapTest, EveryFormatShowsTheOverlandVelocities) {
  for (const double jitter : {0.0, 0.2}) {
    SCOPED_TRACE(jitter);
    SetUp();
    settle(jitter);
    const int ncell = run.NCELL, nvert = run.NVERT;
    const tecplottest::Zone cells = tecplot(0);
    const std::vector<double>& tu = cells.blocks.at(5);
    const std::vector<double>& tv = cells.blocks.at(6);
    const sol::OneBased<const double> X = field(sol::pool.rs.CELL_X), WD = field(sol::pool.rs.WD),
                                      Z = field(sol::pool.rs.CELL_ELEV);
    // the sheet flow away from the exit: Manning's speed down the slope
    for (int c = 1; c <= ncell; ++c) {
      if (X(c) > 0.7 * p.length()) continue;
      EXPECT_NEAR(tu[static_cast<std::size_t>(c - 1)], u, 0.02 * u) << c;
      EXPECT_NEAR(tv[static_cast<std::size_t>(c - 1)], 0.0, 0.02 * u) << c;
    }

    clear_velocities();
    sol::output_sms(sol::cell_result_fields());
    const std::string zanc = read_file(dir / "case_ZANC1.dat");
    const std::vector<double> zu = comma_column(zanc, 2), zv = comma_column(zanc, 3), zs = comma_column(zanc, 0);
    ASSERT_EQ(static_cast<int>(zu.size()), ncell);
    for (int c = 1; c <= ncell; ++c) {
      const std::size_t k = static_cast<std::size_t>(c - 1);
      EXPECT_NEAR(zu[k], tu[k], 1e-9) << c;
      EXPECT_NEAR(zv[k], tv[k], 1e-9) << c;
      EXPECT_NEAR(zs[k], WD(c) + Z(c), 1e-9) << c;
    }

    clear_velocities();
    sol::output_vtk_legacy(sol::cell_result_fields());
    const std::string vtk = read_file(dir / "case_ascii1.vtk");
    const std::size_t at = vtk.find("SCALARS Vel_X_m_p_s");
    ASSERT_NE(at, std::string::npos);
    std::istringstream vtk_u(vtk.substr(vtk.find("LOOKUP_TABLE", at)));
    std::string word;
    vtk_u >> word >> word;
    for (int c = 1; c <= ncell; ++c) {
      double value = 0.0;
      vtk_u >> value;
      EXPECT_NEAR(value, tu[static_cast<std::size_t>(c - 1)], 1e-8 * u) << c;  // ten digits
    }

    clear_velocities();
    sol::output_xmdf_cell();
    {
      const testsupport::H5File file(dir / "case_XMDFC.h5");
      const std::vector<float> uv = file.floats("/Velocity_m_p_s/Values");
      const std::vector<float> surface = file.floats("/Water_Elev_m/Values");
      ASSERT_EQ(static_cast<int>(uv.size()), 2 * ncell);
      for (int c = 1; c <= ncell; ++c) {
        const std::size_t k = static_cast<std::size_t>(c - 1);
        EXPECT_NEAR(uv[2 * k], tu[k], 1e-6) << c;
        EXPECT_NEAR(uv[2 * k + 1], tv[k], 1e-6) << c;
        EXPECT_NEAR(surface[k], WD(c) + Z(c), 1e-6) << c;
      }
    }

    const tecplottest::Zone vertices = tecplot(1);
    clear_velocities();
    sol::output_sms_vertex(sol::cell_result_fields());
    const std::string zann = read_file(dir / "case_ZANN1.dat");
    const std::vector<double> nu = comma_column(zann, 2), nv = comma_column(zann, 3), nd = comma_column(zann, 1);
    clear_velocities();
    sol::output_xmdf();
    const testsupport::H5File file(dir / "case_XMDF.h5");
    const std::vector<float> uv = file.floats("/Velocity/Values");
    const std::vector<float> depth = file.floats("/Water_Depth_m/Values");
    ASSERT_EQ(static_cast<int>(nu.size()), nvert);
    ASSERT_EQ(static_cast<int>(uv.size()), 2 * nvert);
    for (int iv = 1; iv <= nvert; ++iv) {
      const std::size_t k = static_cast<std::size_t>(iv - 1);
      const double vu = vertices.blocks.at(5).at(k), vv = vertices.blocks.at(6).at(k), vd = vertices.blocks.at(4).at(k);
      EXPECT_NEAR(nu[k], vu, 1e-9) << iv;
      EXPECT_NEAR(nv[k], vv, 1e-9) << iv;
      EXPECT_NEAR(nd[k], vd, 1e-9) << iv;
      EXPECT_NEAR(uv[2 * k], vu, 1e-6) << iv;
      EXPECT_NEAR(uv[2 * k + 1], vv, 1e-6) << iv;
      EXPECT_NEAR(depth[k], vd, 1e-6) << iv;
    }
  }
}

// (U . grad) U of the steady uniform sheet flow: the inlet faces carry the inflow velocity
// q / h into the cells at the inlet, as their other faces carry the cells' own, so the
// cells at the inlet accelerate no more than those further down (a face velocity of 0 or
// against the flow would show u^2 / dx there); the face-velocity file carries the sheet
// flow's speed, and the inlet's discharge across its faces.
TEST_F(OverlandMapTest, InletFacesCarryTheInflow) {
  for (const double jitter : {0.0, 0.2}) {
    SCOPED_TRACE(jitter);
    SetUp();
    settle(jitter);
    run.USER[26] = 1;
    const tecplottest::Zone z = tecplot(0);
    const std::vector<double>& ax = z.blocks.at(8);
    const std::vector<double>& ay = z.blocks.at(9);
    const sol::OneBased<const double> X = field(sol::pool.rs.CELL_X);
    const double scale = u * u / p.dx;
    for (int c = 1; c <= run.NCELL; ++c) {
      if (X(c) > 0.7 * p.length()) continue;
      EXPECT_LT(std::abs(ax[static_cast<std::size_t>(c - 1)]), 0.02 * scale) << c;
      EXPECT_LT(std::abs(ay[static_cast<std::size_t>(c - 1)]), 0.02 * scale) << c;
    }

    run.PRT_FaceV = true;
    clear_velocities();
    sol::face_velocity_file();
    std::istringstream lines(read_file(dir / "case_faceV1.dat"));
    std::string line;
    std::getline(lines, line);
    const sol::MeshView m = sol::mesh_view();
    const sol::BoundaryTable bt = sol::boundary_table();
    const sol::OneBased<const double> WD = field(sol::pool.rs.WD);
    std::vector<std::vector<double>> faces;
    for (double x, y, zb, fu, fv, s; lines >> x >> y >> zb >> fu >> fv >> s;) {
      faces.push_back({fu, fv});
      if (x > 0.2 * p.length() && x < 0.6 * p.length()) {
        EXPECT_NEAR(fu, u, 0.02 * u) << x << " " << y;
      }
    }
    ASSERT_EQ(static_cast<int>(faces.size()), m.NFACE);
    double in = 0.0;
    for (int b = 1; b <= bt.NBDF; ++b) {
      if (bt.row(b).ITYPE != sol::INLET_Q) continue;
      const int f = bt.row(b).IFACE;
      const std::vector<double>& v = faces[static_cast<std::size_t>(f - 1)];
      EXPECT_GT(v[0], 0.5 * u) << f;  // into the plane, down the slope
      EXPECT_NEAR(v[1], 0.0, 1e-12) << f;
      in += v[0] * m.AREA(f) * WD(bt.row(b).cell());
    }
    EXPECT_NEAR(in, p.inlet, 1e-3 * p.inlet);  // the depths of the step's end
  }
}

}  // namespace
