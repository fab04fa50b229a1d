// Fixture of the sediment-equation tests: a mesh of the test loaded into the pools with its
// connectivity, link slots and geometry (the cells beyond each face too), the face flux
// coefficients of a uniform velocity, and the arrays of the concentration equation owned by
// the test: hC of every class, the flow it reads and the equation arrays it borrows.
#pragma once
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "solver/core/sediment_data.hpp"
#include "solver/mesh/boundary_setup.hpp"
#include "solver/sediment/nsed_kit.hpp"
#include "solver/sediment/nsed_solve_conc.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace sedtest {

using Vec = std::vector<double>;

inline sol::OneBased<double> view(Vec& v) { return std::span<double>(v); }
inline sol::OneBased<const double> cview(const Vec& v) { return std::span<const double>(v); }

// Shapes of the strip: squares; cross faces slanted (the vertices between the cells move
// along x, the lower and upper rows apart, by up to 0.3 of a cell); cells of uneven length
// (both rows move together, the cross faces stay upright).
enum class Shape { regular, slanted, uneven };

// A strip of n cells of length L along x and width 1 (cell k spans x = (k-1) L/n .. k L/n
// before the vertices move).
inline meshtest::MeshInput strip(int n, double L, Shape shape) {
  meshtest::MeshInput mesh = meshtest::grid(n, 1, false, L / n);
  if (shape == Shape::regular) return mesh;
  for (int j = 0; j <= 1; ++j)
    for (int i = 1; i < n; ++i) {
      const int row = shape == Shape::slanted ? j : 0;
      const double shift = 0.3 * std::sin(1.7 * i + 2.9 * row + 0.4 * i * row);
      mesh.x[static_cast<std::size_t>(j * (n + 1) + i)] += shift * L / n;
    }
  return mesh;
}

struct ConcTest : meshtest::MeshTest {
  int nclass = 1;
  Vec hc, hc_old, qs, share, bc, res;  // the sediment arrays, class after class
  Vec WD, VIS, ACOEF, AP, SP, SU, fp;  // the flow and the equation arrays
  std::vector<Vec> scr;                // SCR1 .. SCR7
  std::vector<int> wet, dryf_marks;
  double dt = 1.0;

  // Loads `mesh`, its cells wet at depth 1 with no viscosity, `classes` classes without
  // sediment or flux and every boundary value 0; SIGS 1000 (no diffusion).
  void load_mesh(const meshtest::MeshInput& mesh, int classes = 1) {
    sol::run.SCHEME_VAR[1] = 8;  // the pools keep the cells beyond each face
    load(mesh);
    connect();
    sol::set_lbnd_ilink(m, bt);
    sol::indhod(m);
    geometry();
    sol::run.SCHEME_VAR[1] = 1;
    nclass = classes;
    const std::size_t nc = static_cast<std::size_t>(m.NCELL), nf = static_cast<std::size_t>(m.NFACE);
    const std::size_t k = static_cast<std::size_t>(classes);
    hc.assign(nc * k, 0.0);
    hc_old = hc;
    share.assign(nc * k, 1.0);
    qs.assign(nf * k, 0.0);
    bc.assign(k * static_cast<std::size_t>(bt.NBDF), 0.0);
    res.assign(k, -1.0);
    WD.assign(nc, 1.0);
    VIS.assign(nc, 0.0);
    wet.assign(nc, 1);
    dryf_marks.assign(nf, 0);
    const std::size_t slots = static_cast<std::size_t>(m.LCLVT1(m.NCELL + 1));
    ACOEF.assign(slots, 0.0);
    for (Vec* v : {&AP, &SP, &SU, &fp}) v->assign(nc, 0.0);
    scr.assign(7, Vec(std::max({nc, nf, static_cast<std::size_t>(m.NVERT)}), 0.0));
    sol::run.SIGS = 1000;
    sol::run.WD_MIN = 1e-3;
  }
  // F of every face for the velocity (u, v) at depth 1: AREA (u UNX + v UNY), class k.
  void uniform_flux(double u, double v, int k = 1) {
    for (int f = 1; f <= m.NFACE; ++f) qs[index(f, k, m.NFACE)] = m.AREA(f) * (u * m.UNX(f) + v * m.UNY(f));
  }
  static std::size_t index(int i, int k, int n) {
    return static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(n) * static_cast<std::size_t>(k - 1);
  }
  double& hC(int c, int k = 1) { return hc[index(c, k, m.NCELL)]; }
  double& F(int f, int k = 1) { return qs[index(f, k, m.NFACE)]; }
  double& inflow(int row, int k = 1) { return bc[index(k, row, nclass)]; }

  sol::SedEquation equation() {
    return {view(ACOEF), view(AP),     view(SP),     view(SU),     view(fp),     view(scr[0]),
            view(scr[1]), view(scr[2]), view(scr[3]), view(scr[4]), view(scr[5]), view(scr[6])};
  }
  sol::SedConc arrays() {
    return {{hc.data(), m.NCELL, nclass},
            {hc_old.data(), m.NCELL, nclass},
            {qs.data(), m.NFACE, nclass},
            {share.data(), m.NCELL, nclass},
            {bc.data(), nclass, bt.NBDF},
            view(res),
            dt,
            {},
            {}};
  }
  sol::SedFlow flow() const {
    return {cview(WD), cview(VIS), std::span<const int>(wet), std::span<const int>(dryf_marks)};
  }
  // One sub-step of every class: hC at its start kept as hC_old, then the solves in order.
  void substep(int IPRT = 0) {
    hc_old = hc;
    for (int k = 1; k <= nclass; ++k) sol::nsed_solve_conc(k, m, bt, flow(), arrays(), equation(), 7, IPRT);
  }

  // ---- the strip ----
  int west_row = 0, east_row = 0;  // the boundary rows of its two ends
  // The strip of n cells over length L, its ends of the types given, the flux of a velocity u.
  void load_strip(int n, double L, Shape shape, int west_type, int east_type, double u, int classes = 1) {
    load_mesh(strip(n, L, shape), classes);
    strip_ends(n, west_type, east_type);
    for (int k = 1; k <= classes; ++k) uniform_flux(u, 0.0, k);
  }
  // The two ends of the loaded strip of n cells, of the types given.
  void strip_ends(int n, int west_type, int east_type) {
    west_row = east_row = 0;
    for (int b = 1; b <= bt.NBDF; ++b) {
      const int f = bt.row(b).IFACE;
      if (std::abs(m.UNX(f)) < 0.5) continue;
      if (bt.row(b).ICELL == 1) west_row = b;
      if (bt.row(b).ICELL == n) east_row = b;
    }
    bt.row(west_row).ITYPE = west_type;
    bt.row(east_row).ITYPE = east_type;
  }
  // The outflow through the east end [m3/s] of class k at the current hC.
  double east_outflow(int k = 1) {
    const sol::BoundaryRow row = bt.row(east_row);
    const double g = m.LOUT(row.ILINK) * F(row.IFACE, k);
    return g > 0 ? g * hC(row.ICELL, k) : 0.0;
  }
  // The sediment held in the cells [m3] of class k.
  double volume(int k = 1) {
    double s = 0;
    for (int c = 1; c <= m.NCELL; ++c) s += m.VOL(c) * hC(c, k);
    return s;
  }
};

}  // namespace sedtest
