// nsed_solve_conc: one class's suspended load over a sub-step with the sediment kit. The
// scratch arrays carry, in turn: SCR1 the face diffusivities; SCR2 the vertex values of hC;
// SCR3 the vertex weights, then the cross-diffusion fluxes; SCR4 the cell diffusivities;
// then SCR2 .. SCR7 the solver's vectors, SP the inverse DILU diagonal.
#include <algorithm>
#include <cmath>

#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/mesh/gradients.hpp"
#include "solver/sediment/nsed_solve_conc.hpp"

namespace sol {

namespace {

// |SIGS| strictly between these turns diffusion on; the lower bound is 0.01 in single precision
const double diffusion_floor = static_cast<double>(0.01f);
constexpr double diffusion_ceiling = 10.0;

}  // namespace

void nsed_class_links(int vertex_mode, const MeshView& m, const BoundaryTable& bt, const SedFlow& flow,
                      OneBased<const double> share, OneBased<const double> phi, OneBased<const double> F,
                      const SedEquation& eq) {
  const double sigs = std::abs(run.SIGS);
  if (!(sigs > diffusion_floor && sigs < diffusion_ceiling)) {
    nsed_links(1, m, eq.AP, eq.ACOEF, {}, F);
    return;
  }
  OneBased<const double> nu = flow.VIS;
  if (run.SIGS > 0) {
    for (int P = 1; P <= m.NCELL; ++P) eq.SCR4(P) = flow.VIS(P) * share(P);
    nu = eq.SCR4;
  }
  face_vis2(-1, m, bt, flow.dryf, nu, flow.WD, eq.SCR1);
  cell_to_vertex2(vertex_mode, -1, flow.cell_wet, phi, eq.SCR2, eq.SCR3, m, bt, {{}, {}, flow.WD, {}, {}, flow.dryf});
  src_crs(-1, m, bt, flow.dryf, eq.SCR1, eq.SCR2, eq.SU, eq.SCR3);
  nsed_links(2, m, eq.AP, eq.ACOEF, eq.SCR1, F);
}

void nsed_solve_conc(int k, const MeshView& m, const BoundaryTable& bt, const SedFlow& flow, const SedConc& s,
                     const SedEquation& eq, int ITIME, int IPRT) {
  const int n = m.NCELL;
  const OneBased<double> hc = s.sed_hc.column(k);
  const OneBased<const double> hc_old = s.sed_hc_old.column(k), F = s.qs_face.column(k);
  std::fill_n(eq.SU.first, n, 0.0);
  std::fill_n(eq.SP.first, n, 0.0);

  nsed_class_links(2, m, bt, flow, s.susp_frac.column(k), hc, F, eq);
  nsed_bcf(k, m, bt, eq.ACOEF, eq.SU, eq.SP, hc, F, s.sed_bc);
  const OneBased<const double> VOL_old = s.VOL_old.empty() ? OneBased<const double>(m.VOL) : s.VOL_old;
  nsed_getrhs(m, eq.AP, eq.ACOEF, eq.SU, eq.SP, hc, hc_old, m.VOL, VOL_old, s.dt, IPRT);
  zero_dry_coef(m, flow.cell_wet, eq.ACOEF, eq.SU, eq.AP);

  s.sed_conc_res(k) = nsed_solve_correction(k, m, eq, IPRT, ITIME);
  if (IPRT >= 3) prt_array(eq.fp.all().first(static_cast<std::size_t>(n)), "hc_prime at cells in NSED_SOLVE_CONC");

  const bool keep_change = !s.bound_change.empty();
  for (int P = 1; P <= n; ++P) {
    double h = hc(P) + eq.fp(P);
    double change = 0.0;
    if (flow.cell_wet(P) >= 1) {
      const double cap = max_volume_fraction * flow.WD(P);
      if (h < 0 || h > cap) {
        const double kept = std::min(hc_old(P), cap);
        change = kept - h;
        h = kept;
      }
    }
    hc(P) = h;
    if (keep_change) s.bound_change(P, k) = change;
  }
}

}  // namespace sol
