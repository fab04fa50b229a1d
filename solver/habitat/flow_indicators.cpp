// The flow indicators: gradient_nv for the water surface (the level code, with its boundary
// values) and for the shear stress (code -1: interpolated face values only), face_uv (mode 1)
// for the face velocities of the vorticity.
#include "solver/habitat/flow_indicators.hpp"

#include <algorithm>
#include <cmath>

#include "solver/core/boundary_table.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/face_fluxes.hpp"
#include "solver/flow/speed.hpp"
#include "solver/habitat/panel_statistics.hpp"
#include "solver/mesh/gradients.hpp"

namespace sol {

namespace {

constexpr double unit_weight = 9807.0;  // of water [N/m3]
constexpr double speed_floor = 0.01;    // slower cells have no direction of flow [m/s]
constexpr double tiny_area = 1e-20;     // divisions by areas

OneBased<double> view(std::vector<double>& v) { return OneBased<double>(std::span<double>(v)); }

// The boundary table of the arrays the analysis is handed.
BoundaryTable habitat_boundaries(const HabitatArrays& a) {
  return {a.LBND.all(), a.RBND, a.GBND, run.NBDF, run.NBDF_MESH, run.NRBD, run.NGBD, a.LBND_NEXT};
}

// The work arrays sized for the mesh, and what the face values read of the flow: the
// celerity of the cells next to EXIT-AD faces decides whether such a face holds its level.
FlowFields indicator_fields(const HabitatArrays& a, const BoundaryTable& bt) {
  const std::size_t cells = static_cast<std::size_t>(a.NCELL), faces = static_cast<std::size_t>(a.NFACE);
  for (std::vector<double>* v : {&habitat.grad_x, &habitat.grad_y, &habitat.tau, &habitat.CEL}) v->resize(cells);
  for (std::vector<double>* v : {&habitat.face_a, &habitat.face_b}) v->resize(faces);
  std::fill(habitat.CEL.begin(), habitat.CEL.end(), 0.0);
  speed(1, bt, a.WD, view(habitat.CEL));
  return {a.U, a.V, a.WD, view(habitat.CEL), a.CONV, a.dryf};
}

double speed_of(int c) { return habitat.Vmag[static_cast<std::size_t>(c - 1)]; }

// The panel of a geomorphic cell, else 0.
int geomorphic_panel(const HabitatArrays& a, int c) {
  return a.cell_panel(c) > geomorphic_code ? a.cell_panel(c) - geomorphic_code : 0;
}

}  // namespace

void wse_slope(const HabitatArrays& a, const HabitatResults& r) {
  const MeshView m = habitat_mesh(a);
  const BoundaryTable bt = habitat_boundaries(a);
  const FlowFields flow = indicator_fields(a, bt);
  const OneBased<double> gx = view(habitat.grad_x), gy = view(habitat.grad_y);
  gradient_nv(run.NVH, a.WSE, view(habitat.face_a), gx, gy, m, bt, flow);
  for (Panel& P : habitat.panel) P.col(panel_col::StreamP_V) = 0.0;
  for (int c = 1; c <= a.NCELL; ++c) {
    r.WSE_slp(c) = 0.0;
    if (!habitat_wet(a, c)) continue;
    r.WSE_slp(c) = std::sqrt(gx(c) * gx(c) + gy(c) * gy(c));
    if (const int p = geomorphic_panel(a, c))
      panel_record(p).col(panel_col::StreamP_V) += unit_weight * a.WD(c) * speed_of(c) * r.WSE_slp(c) * a.VOL(c);
  }
}

void shear_gradient(const HabitatArrays& a, const HabitatResults& r) {
  const MeshView m = habitat_mesh(a);
  const BoundaryTable bt = habitat_boundaries(a);
  const FlowFields flow = indicator_fields(a, bt);
  const OneBased<double> gx = view(habitat.grad_x), gy = view(habitat.grad_y), tau = view(habitat.tau);
  for (int c = 1; c <= a.NCELL; ++c) tau(c) = habitat_wet(a, c) ? bed_shear(speed_of(c), a.N_MANN(c), a.WD(c)) : 0.0;
  gradient_nv(-1, tau, view(habitat.face_a), gx, gy, m, bt, flow);
  std::vector<double> area(habitat.panel.size(), 0.0);  // of the cells that have a value, per panel
  for (Panel& P : habitat.panel) P.col(panel_col::dTau_dL) = 0.0;
  for (int c = 1; c <= a.NCELL; ++c) {
    r.dTAU_dL(c) = 0.0;
    const double v = speed_of(c);
    if (a.cell_panel(c) <= 0 || !habitat_wet(a, c) || v < speed_floor) continue;
    r.dTAU_dL(c) = (gx(c) * a.U(c) + gy(c) * a.V(c)) / v;
    if (const int p = geomorphic_panel(a, c)) {
      panel_record(p).col(panel_col::dTau_dL) += std::abs(r.dTAU_dL(c)) * a.VOL(c);
      area[static_cast<std::size_t>(p - 1)] += a.VOL(c);
    }
  }
  for (int p = 1; p <= habitat.n_panel; ++p)
    panel_record(p).col(panel_col::dTau_dL) /= std::max(area[static_cast<std::size_t>(p - 1)], tiny_area);
}

void vorticity(const HabitatArrays& a, const HabitatResults& r) {
  const MeshView m = habitat_mesh(a);
  const BoundaryTable bt = habitat_boundaries(a);
  indicator_fields(a, bt);
  const OneBased<double> uf = view(habitat.face_b), vf = view(habitat.face_a);
  face_uv(1, m, bt, a.dryf, a.U, a.V, a.CONV, uf, vf);
  for (Panel& P : habitat.panel) P.col(panel_col::Vorticity) = 0.0;
  for (int c = 1; c <= a.NCELL; ++c) {
    r.Vorticity(c) = 0.0;
    if (!habitat_wet(a, c)) continue;
    double dvdx = 0.0, dudy = 0.0;  // times VOL
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      const int f = a.LCLFC2(s);
      const double length = a.LOUT(s) * a.AREA(f);
      dvdx += length * vf(f) * a.UNX(f);
      dudy += length * uf(f) * a.UNY(f);
    }
    r.Vorticity(c) = (dvdx - dudy) / a.VOL(c);
    if (const int p = geomorphic_panel(a, c))
      panel_record(p).col(panel_col::Vorticity) += std::abs(r.Vorticity(c)) * a.VOL(c);
  }
  for (Panel& P : habitat.panel) P.col(panel_col::Vorticity) /= std::max(P.col(panel_col::Area_pf), tiny_area);
}

}  // namespace sol
