// What the bed-layer, rock and output tests share: a sediment module of a few cells, layers
// and classes sized by hand, and a quadrilateral mesh of nx by ny cells whose inner vertices
// may be moved off the grid.
#pragma once
#include <cmath>
#include <vector>

#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sedtest {

// The module's bed and transport arrays for ncell cells, nlay_max layers and nk classes,
// zeroed; every cell has the active layer only.
inline void size_bed(int ncell, int nlay_max, int nk) {
  sol::SedimentData& s = sol::sed;
  s.ncell = ncell;
  s.nlay_max = nlay_max;
  s.sed_nfract = nk;
  const std::size_t nc = static_cast<std::size_t>(ncell), bed = nc * nlay_max * nk, cc = nc * nk;
  for (sol::ZeroedVector<double>* v : {&s.P_bed, &s.P_bed_old, &s.bed_solid_fraction, &s.bed_solid_fraction_old})
    v->assign(bed, 0.0);
  s.lay_thick.assign(nc * nlay_max, 0.0);
  for (std::vector<double>* v : {&s.thik_al, &s.ero_dep}) v->assign(nc, 0.0);
  s.dz_bed.assign(nc, 0.0);
  s.sed_conc.assign(cc, 0.0);
  for (sol::ZeroedVector<double>* v : {&s.bed_exchange, &s.fall_vel, &s.sed_vel_ratio, &s.Ve, &s.Vd})
    v->assign(cc, 0.0);
  s.nlay.assign(nc, 1);
  s.solid_fraction.assign(static_cast<std::size_t>(nk), 0.6);
  s.DIAM_medium.assign(static_cast<std::size_t>(nk), 0.001);
}

// A mesh of nx by ny unit squares (vertex (ix, iy) is number 1 + ix + (nx + 1) iy, cell
// (cx, cy) number 1 + cx + nx cy, its vertices counter-clockwise), with the inner vertices
// moved by up to `jitter` in each direction; bed elevation 0. The views point into the
// vectors, which live as long as the object.
struct QuadMesh {
  std::vector<int> LCLVT1, LCLVT2;
  std::vector<double> X, Y, ELEV, CELL_X, CELL_Y, CELL_ELEV, VOL;
  sol::MeshView view;

  QuadMesh(int nx, int ny, double jitter = 0.0) {
    const int nvx = nx + 1;
    for (int iy = 0; iy <= ny; ++iy)
      for (int ix = 0; ix <= nx; ++ix) {
        const bool inner = ix > 0 && ix < nx && iy > 0 && iy < ny;
        // a fixed pattern in place of random numbers, so that every run sees the same mesh
        const double dx = inner ? jitter * std::sin(12.9898 * ix + 78.233 * iy) : 0.0;
        const double dy = inner ? jitter * std::cos(39.346 * ix + 11.135 * iy) : 0.0;
        X.push_back(ix + dx);
        Y.push_back(iy + dy);
      }
    ELEV.assign(X.size(), 0.0);
    LCLVT1.push_back(0);
    for (int cy = 0; cy < ny; ++cy)
      for (int cx = 0; cx < nx; ++cx) {
        const int v1 = 1 + cx + nvx * cy;
        const int vs[4] = {v1, v1 + 1, v1 + 1 + nvx, v1 + nvx};
        double x = 0, y = 0, a = 0;
        for (int j = 0; j < 4; ++j) {
          LCLVT2.push_back(vs[j]);
          const int p = vs[j] - 1, q = vs[(j + 1) % 4] - 1;
          x += X[p] / 4;
          y += Y[p] / 4;
          a += 0.5 * (X[p] * Y[q] - X[q] * Y[p]);
        }
        CELL_X.push_back(x);
        CELL_Y.push_back(y);
        VOL.push_back(a);
        LCLVT1.push_back(static_cast<int>(LCLVT2.size()));
      }
    CELL_ELEV.assign(CELL_X.size(), 0.0);
    view.NCELL = nx * ny;
    view.NVERT = static_cast<int>(X.size());
    view.LCLVT1 = std::span<int>(LCLVT1);
    view.LCLVT2 = std::span<int>(LCLVT2);
    view.X = std::span<double>(X);
    view.Y = std::span<double>(Y);
    view.ELEV = std::span<double>(ELEV);
    view.CELL_X = std::span<double>(CELL_X);
    view.CELL_Y = std::span<double>(CELL_Y);
    view.CELL_ELEV = std::span<double>(CELL_ELEV);
    view.VOL = std::span<double>(VOL);
  }
  QuadMesh(const QuadMesh&) = delete;
  QuadMesh& operator=(const QuadMesh&) = delete;
};

}  // namespace sedtest
