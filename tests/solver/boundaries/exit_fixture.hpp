// Fixture of the exit tests: a channel of nx by ny rectangles along x in the pools, its faces
// at x = 0 boundary id 2 and those at x = L boundary id 1 (EXIT-H unless asked otherwise),
// the rest walls; water levels, outflows through the exit faces and a monitor line across the
// channel set by the tests; the run's logs in the test's Output_MISC.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/units.hpp"
#include "solver/boundaries/exit_flow.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace exittest {

namespace fs = std::filesystem;
using sol::run;

struct ExitTest : meshtest::MeshTest {
  std::vector<int> exit_rows, entry_rows;  // rows at x = L and at x = 0, in row order
  double L = 0.0;                          // length of the channel [m]
  bool flip_first_exit_face = false;       // the first face at x = L directed against its cell's order

  // The channel with bed z(x, y) [m] (0 when not given) and Manning n on every cell, run
  // switches of a cold start at step 1, the face beds RBND(NVZB) and the exit levels unset.
  void channel(int nx, int ny, double dx, double dy, const std::function<double(double, double)>& z = {},
               double n = 0.03, int exit_type = sol::EXIT_H) {
    meshtest::MeshInput mesh = meshtest::grid(nx, ny, false);
    L = nx * dx;
    for (std::size_t v = 0; v < mesh.x.size(); ++v) {
      mesh.x[v] *= dx;
      mesh.y[v] *= dy;
      mesh.z[v] = z ? z(mesh.x[v], mesh.y[v]) : 0.0;
    }
    bool flipped = false;
    for (std::array<int, 4>& row : mesh.rows) {
      std::array<int, 2>& f = mesh.faces[static_cast<std::size_t>(row[1] - 1)];
      const double xa = mesh.x[static_cast<std::size_t>(f[0] - 1)], xb = mesh.x[static_cast<std::size_t>(f[1] - 1)];
      if (xa == L && xb == L && flip_first_exit_face && !flipped) {
        std::swap(f[0], f[1]);
        flipped = true;
      }
      if (xa == L && xb == L) row = {exit_type, row[1], row[2], 1};
      if (xa == 0.0 && xb == 0.0) row = {sol::INLET_Q, row[1], row[2], 2};
    }
    run.Nbound = 2;
    load(mesh);
    prepare();
    exit_rows.clear();
    entry_rows.clear();
    for (int b = 1; b <= bt.NBDF; ++b) {
      if (bt.row(b).BD_ID == 1) exit_rows.push_back(b);
      if (bt.row(b).BD_ID == 2) entry_rows.push_back(b);
      const int f = bt.row(b).IFACE;
      bt.RBND(run.NVZB, b) = 0.5 * (m.ELEV(m.vertex1(f)) + m.ELEV(m.vertex2(f)));
    }
    for (double& v : sol::rslice(sol::pool.rs.N_MANN)) v = n;
    sol::case_data.casename = "case";
    run.misc_folder = (dir / "Output_MISC").string() + "/";
    fs::create_directories(run.misc_folder);
    run.WD_MIN = 0.001;
    run.ITIME = 1;
    run.ITIME_FREQ = 10;
    run.NITER = 20;
    run.TIME = 1800.0;
    set_level(1.0);
  }
  // Every cell wet to `wse` [m] (dry where that is not above its bed).
  void set_level(double wse) const {
    const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE), WD = sol::real_view(sol::pool.rs.WD);
    for (int c = 1; c <= m.NCELL; ++c) {
      WD(c) = std::max(wse - m.CELL_ELEV(c), 0.0);
      WSE(c) = WD(c) > 0.0 ? wse : m.CELL_ELEV(c);
      cell_type()(c) = WD(c) > run.WD_MIN ? 1 : -2;
    }
  }
  // CONV of the faces of `rows` such that each lets q [m3/s] out of the domain.
  void outflow(const std::vector<int>& rows, double q) const {
    for (int b : rows) sol::real_view(sol::pool.rs.CONV)(bt.row(b).IFACE) = q * m.LOUT(bt.row(b).ILINK);
  }
  // A monitor line across the channel at x, its faces signed so that flow along +x counts
  // positive, each face carrying q [m3/s] along +x.
  sol::MonitorLine line_across(double x, double q) const {
    sol::MonitorLine line;
    for (int f = 1; f <= m.NFACE; ++f) {
      if (m.X(m.vertex1(f)) != x || m.X(m.vertex2(f)) != x || m.cell1(f) == m.cell2(f)) continue;
      const int sign = m.CELL_X(m.cell1(f)) < x ? 1 : -1;
      line.Face_ID.push_back(sign * f);
      sol::real_view(sol::pool.rs.CONV)(f) = sign * q;
    }
    line.Nface = static_cast<int>(line.Face_ID.size());
    return line;
  }
  double level(int b) const { return bt.RBND(run.NVH, b); }
  double saved_level(int b) const { return bt.RBND(run.NVHB, b); }
  // The text of log `name` of Output_MISC, its unit flushed first.
  std::string log(const std::string& name, int unit) const {
    if (zan::unit_is_open(unit)) zan::unit_flush(unit);
    return soltest::read_file(fs::path(run.misc_folder) / name);
  }
};

}  // namespace exittest
