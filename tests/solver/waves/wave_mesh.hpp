// Fixture of the wave-step tests on a mesh: a rectangle of nx by ny cells (rectangles of dx by
// dy, their widths graded along x when asked, or each split into two triangles; inner
// vertices jittered by a share of the cell size)
// in the pools with its connectivity and geometry, a boundary type on each of its four sides,
// the water at level 0 over a bed given per vertex, and the flow at rest.
#pragma once
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "solver/core/boundary_table.hpp"
#include "solver/core/case_data.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "solver/waves/wave_state.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace wavetest {

struct Rectangle {
  int nx = 4, ny = 3;
  double dx = 10.0, dy = 10.0;  // [m]; dx the first column's width
  double grading = 1.0;         // each column this many times as wide as the one before it
  bool triangles = false;
  double jitter = 0.0;  // inner vertices move by up to this share of dx and dy (a fixed pattern)
  // boundary types of the west (x = 0), east, south (y = 0) and north sides
  std::array<int, 4> sides{sol::WALL, sol::WALL, sol::WALL, sol::WALL};
  std::function<double(double, double)> bed = [](double, double) { return -10.0; };  // [m]
  double x(int i) const { return grading == 1.0 ? i * dx : dx * (std::pow(grading, i) - 1.0) / (grading - 1.0); }
  double length() const { return x(nx); }
  double width() const { return ny * dy; }
};

struct WaveMeshTest : meshtest::MeshTest {
  sol::WaveParams& w = sol::case_data.wave;

  // The rectangle in fresh pools (coastal run, full 2-D solver, RADIATION as set before),
  // water at level 0, at rest.
  void load_rectangle(const Rectangle& r) {
    meshtest::MeshInput mesh = meshtest::grid(r.nx, r.ny, r.triangles, 1.0);
    for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) {
      const double i = mesh.x[iv], j = mesh.y[iv];
      mesh.x[iv] = r.x(static_cast<int>(i));
      mesh.y[iv] = j * r.dy;
      if (i > 0 && i < r.nx && j > 0 && j < r.ny && r.jitter > 0.0) {
        mesh.x[iv] += r.jitter * r.dx * std::sin(12.9898 * static_cast<double>(iv));
        mesh.y[iv] += r.jitter * r.dy * std::cos(78.233 * static_cast<double>(iv));
      }
      mesh.z[iv] = r.bed(mesh.x[iv], mesh.y[iv]);
    }
    for (std::array<int, 4>& row : mesh.rows) {
      const std::array<int, 2>& f = mesh.faces[static_cast<std::size_t>(row[1] - 1)];
      const double xa = mesh.x[static_cast<std::size_t>(f[0] - 1)], xb = mesh.x[static_cast<std::size_t>(f[1] - 1)];
      const double ya = mesh.y[static_cast<std::size_t>(f[0] - 1)];
      if (xa == 0.0 && xb == 0.0)
        row[0] = r.sides[0];
      else if (xa == r.length() && xb == r.length())
        row[0] = r.sides[1];
      else if (ya == 0.0)
        row[0] = r.sides[2];
      else
        row[0] = r.sides[3];
    }
    load_input(mesh);
  }

  // The mesh in fresh pools, as load_rectangle leaves it.
  void load_input(const meshtest::MeshInput& mesh) {
    sol::run.MOD_MODULE = 3;
    load(mesh);
    prepare();
    const sol::RealSlices& rs = sol::pool.rs;
    sol::weight(m, {sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3),
                    sol::real_view(rs.SCR4), sol::real_view(rs.SCR7)});
    const sol::OneBased<double> WD = sol::real_view(rs.WD), WSE = sol::real_view(rs.WSE);
    for (int c = 1; c <= m.NCELL; ++c) {
      WSE(c) = 0.0;
      WD(c) = -m.CELL_ELEV(c);
    }
    // the bed of every boundary face, which the depth of an EXIT-H face reads
    for (int b = 1; b <= bt.NBDF; ++b) {
      const int f = bt.row(b).IFACE;
      bt.RBND(sol::run.NVZB, b) = 0.5 * (m.ELEV(m.vertex1(f)) + m.ELEV(m.vertex2(f)));
      bt.RBND(sol::run.NVH, b) = 0.0;
    }
  }

  // Rows of the boundary faces on side `side` (0 west, 1 east, 2 south, 3 north).
  std::vector<int> side_rows(const Rectangle& r, int side) const {
    std::vector<int> rows;
    for (int b = 1; b <= bt.NBDF; ++b) {
      const int f = bt.row(b).IFACE;
      const double xa = m.X(m.vertex1(f)), xb = m.X(m.vertex2(f)), ya = m.Y(m.vertex1(f)), yb = m.Y(m.vertex2(f));
      const bool west = xa == 0.0 && xb == 0.0, east = xa == r.length() && xb == r.length();
      const bool on = side == 0 ? west : side == 1 ? east : side == 2 ? (!west && !east && ya == 0.0 && yb == 0.0)
                                                                       : (!west && !east && ya == r.width());
      if (on) rows.push_back(b);
    }
    return rows;
  }

  // A single bin: one direction theta [deg], one frequency f [Hz], the wave height Hs [m]
  // (a Gaussian of one frequency is scaled to it all the same).
  void single_bin(double theta, double f, double Hs) {
    w.dt_wave = 10.0;
    w.n_theta = 1;
    w.Ang_Mean = w.Ang_Min = w.Ang_Max = theta;
    w.n_sigma = 1;
    w.Freq_Peak = w.Freq_Min = w.Freq_Max = f;
    w.freq_type = 1;
    w.Freq_STD = 0.01;
    w.angle_type = 0;
    w.Wave_Height = Hs;
  }
};

}  // namespace wavetest
