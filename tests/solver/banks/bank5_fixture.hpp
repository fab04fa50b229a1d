// A strip bank of the cell-based bank models on 1 m squares: nx cells from the beginning
// line (x = 0) to the ending line (x = nx), ny strips side by side, the bed a function of x
// at every vertex; one size class (or two) in the bed, the active layer only unless a test
// adds layers.
#pragma once
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "solver/banks/bank5_zones.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"
#include "tests/solver/sediment/bed_fixture.hpp"

namespace banktest {

inline double degrees(double a) { return a * std::numbers::pi / 180.0; }

struct Bank5Test : meshtest::MeshTest {
  int nx = 0, ny = 0;

  // vertex (i, j) of the grid, from 0
  int vertex(int i, int j) const { return j * (nx + 1) + i + 1; }
  // cell i (from 1) of strip s (from 1)
  int cell(int i, int s) const { return (s - 1) * nx + i; }

  // The mesh, the bank segment along it and the bed; `mode` 5 or 6.
  void strips(int mode, int cells, int nstrip, const std::function<double(double)>& bed, int nk = 1,
              bool triangles = false) {
    nx = cells;
    ny = nstrip;
    sol::run.MOD_EROSION = 2;
    sol::run.MOD_BANK_ERO = mode;
    meshtest::MeshInput mesh = meshtest::grid(nx, ny, triangles);
    for (std::size_t v = 0; v < mesh.x.size(); ++v) mesh.z[v] = bed(mesh.x[v]);
    load(mesh);
    prepare();
    sol::bank.bank_seg_nodes = {ny + 1};
    sol::bank.bank5_toe_id.clear();
    sol::bank.bank5_top_id.clear();
    for (int j = 0; j <= ny; ++j) {
      sol::bank.bank5_toe_id.push_back(vertex(0, j));
      sol::bank.bank5_top_id.push_back(vertex(nx, j));
    }
    sol::bank.bank5_zone.assign(static_cast<std::size_t>(ny), sol::Bank5Zone{});
    for (sol::Bank5Zone& z : sol::bank.bank5_zone) {
      z.angle_dry = degrees(35.0);
      z.angle_wet = degrees(25.0);
      z.toe_position = 3;
      z.top_position = 5;
      z.erodibility = 1e-5;
      z.tau_cri = 2.0;
    }
    sedtest::size_bed(m.NCELL, 3, nk);
    const sol::Table3<double> P = sol::cell_layer_class(sol::sed.P_bed), S = sol::cell_layer_class(sol::sed.bed_solid_fraction);
    for (int c = 1; c <= m.NCELL; ++c) {
      for (int k = 1; k <= nk; ++k) {
        P(c, 1, k) = 1.0 / nk;
        S(c, 1, k) = 0.6;
      }
      sol::sed.thik_al[sol::entry_of(c)] = 0.1;
    }
    sol::sed.P_bed_old = sol::sed.P_bed;
    sol::sed.bed_solid_fraction_old = sol::sed.bed_solid_fraction;
    sol::run.WD_MIN = 0.001;
    open_summary();
  }
  sol::Bank5Zone& zone(int s) { return sol::bank.bank5_zone[sol::entry_of(s)]; }
  sol::OneBased<double> WD() const { return sol::real_view(sol::pool.rs.WD); }
  sol::OneBased<int> wet() const { return sol::int_view(sol::pool.is.cell_type); }
  bool init() {
    return runs([this] { sol::bank5_init(m); });
  }
  // Elevation of face j of strip s, the mean of its two vertices.
  double face_z(int s, int j) { return sol::strip_face(m, zone(s), j).z; }
};

}  // namespace banktest
