// solve_temp: one step of the depth-averaged temperature equation
//   d(h T)/dt + div(q T) = div(h nu/SIGT grad T) + S / rho_c
// in correction form with the equation kit, the face fluxes CONV of the step's flow frozen.
// The scratch slices carry, in turn: SCR1 the short-wave entering the water, the higher-order
// corrections, the face diffusivities, then the diagonal; SCR2 the vertex temperatures; SCR3
// the shade weights, then the vertex weights and the cross-diffusion fluxes; SCR4 the
// short-wave absorbed at the bed. The boundary terms: EXIT-EX zero gradient; SYMM and WALL
// no heat; INLET-SC, INLET-V, EXIT-H and EXIT-AD take, where water enters, the temperature
// of the face's discharge record (unless that record is an exit), on the receiving faces of
// a structure the temperature of the water its withdrawal faces took out, and otherwise the
// cell's own (no heat carried in or out beyond the outflow itself). The cells an internal
// link's release feeds take the water its withdrawal drew at that water's temperature.
#include <algorithm>
#include <vector>

#include "common/console.hpp"
#include "solver/core/boundary_table.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/flow/bc_mdot.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/flow/face_fluxes.hpp"
#include "solver/flow/temperature.hpp"
#include "solver/mesh/gradients.hpp"

namespace sol {

namespace {

bool carries_heat_across(int type) {
  return type == INLET_SC || type == INLET_V || type == EXIT_H || type == EXIT_AD;
}

// The water a weir, gate, culvert or crossing takes out through the faces where it leaves its
// cells enters through the faces where it enters its cells at the discharge-weighted
// temperature it left with (the cells' at the start of the step): SU += a (T_w - TT) on every
// receiving face. An acting internal gate's face passes the water of the cell on its other side.
void structure_inflow_temperature(const MeshView& m, const BoundaryTable& bt, OneBased<const double> ACOEF,
                                  OneBased<double> SU, OneBased<const double> TT, OneBased<const double> CONV) {
  const auto out_of_cell = [&](const BoundaryRow& row) { return m.LOUT(row.ILINK) * CONV(row.IFACE); };
  for_each_in_stream([&](const StructureNodes& nodes, const StructureFaces& faces) {
    const auto each_row = [&](auto&& visit) {
      const auto row_of = [&](int b) {
        const BoundaryRow row = bt.row(b);
        if (row.type() == INLET_V && row.live()) visit(row);
      };
      for (int k = 0; k < nodes.Number_of_Nodes_Upstream - 1; ++k) row_of(faces.IBDF_Up[static_cast<std::size_t>(k)]);
      for (int k = 0; k < nodes.Number_of_Nodes_Downstream - 1; ++k) row_of(faces.IBDF_Dn[static_cast<std::size_t>(k)]);
    };
    double q = 0.0, heat = 0.0;
    each_row([&](const BoundaryRow& row) {
      const double g = out_of_cell(row);
      if (g > 0.0) {
        q += g;
        heat += g * TT(row.cell());
      }
    });
    if (!(q > 0.0)) return;
    const double T_w = heat / q;
    each_row([&](const BoundaryRow& row) {
      if (out_of_cell(row) < 0.0) SU(row.cell()) += ACOEF(row.ILINK) * (T_w - TT(row.cell()));
    });
  });
  for (int b = bt.NBDF_MESH + 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (row.ICELL >= 0 || !row.live() || row.type() != INLET_V || !(out_of_cell(row) < 0.0)) continue;
    const int c = row.cell(), other = m.cell1(row.IFACE) == c ? m.cell2(row.IFACE) : m.cell1(row.IFACE);
    SU(c) += ACOEF(row.ILINK) * (TT(other) - TT(c));
  }
}

// The water an internal link's release gives back within the step enters its cells at the
// temperature of the water its withdrawal drew, weighted by what each withdrawal cell gave:
// SU += s (T_w - TT) for every release cell's share s of the last correction, implicit in
// the cell's own temperature (SP -= s): a release can bring a cell many times its water in a
// step. The water a withdrawal draws leaves at its cell's temperature, which the equation
// needs no term for.
void link_inflow_temperature(OneBased<double> SU, OneBased<double> SP, OneBased<const double> TT) {
  const std::vector<LinkData>& links = structures.link_data;
  const int records = std::min(run.N_INTERNAL, static_cast<int>(links.size()));
  for (int k = 1; k <= records; ++k) {
    const LinkData& l = links[static_cast<std::size_t>(k - 1)];
    if (l.IB_ID >= 1 || l.release < 1) continue;
    double q = 0.0, heat = 0.0;
    for (std::size_t i = 0; i < l.share.size(); ++i)
      if (l.share[i] < 0.0) {
        q -= l.share[i];
        heat -= l.share[i] * TT(l.ICELL[i]);
      }
    if (!(q > 0.0)) continue;
    const double T_w = heat / q;
    const LinkData& r = links[static_cast<std::size_t>(l.release - 1)];
    for (std::size_t i = 0; i < r.share.size(); ++i)
      if (r.share[i] > 0.0) {
        SU(r.ICELL[i]) += r.share[i] * (T_w - TT(r.ICELL[i]));
        SP(r.ICELL[i]) -= r.share[i];
      }
  }
}

// The preprocessor marks the discharge exits of a temperature case by this temperature series.
constexpr int exit_without_temperature = -9999;

// An exit by discharge, rating curve or weir gives no temperature to water that enters
// through it (its T_GIVEN is no inflow temperature).
bool gives_temperature(const InletQ& q) {
  return q.ID_TS_T != exit_without_temperature && q.ID_FUNC <= 0 && q.ID_WEIR == 0;
}

}  // namespace

void bc_t(const MeshView& m, const BoundaryTable& bt, const InletTable& inlets, OneBased<double> ACOEF,
          OneBased<double> SU, OneBased<double> SP, OneBased<const double> TT, OneBased<const double> CONV) {
  if (run.IPRT >= 3) {
    zan::say("", zan::To::summary);
    zan::say("START of BC_T", zan::To::summary);
  }
  const auto inflow = [&](const BoundaryRow& row) { return m.LOUT(row.ILINK) * CONV(row.IFACE) <= 0.0; };
  for (int i = 1; i <= inlets.pairs(); ++i) {
    const int b = inlets.row(i);
    const BoundaryRow row = bt.row(b);
    if (!row.live() || !carries_heat_across(row.type()) || !inflow(row) || !gives_temperature(inlets.record(i)))
      continue;
    const int c = row.cell();
    SU(c) += ACOEF(row.ILINK) * (bt.RBND(run.NVT, b) - TT(c));
  }
  structure_inflow_temperature(m, bt, ACOEF, SU, TT, CONV);
  link_inflow_temperature(SU, SP, TT);
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (!row.live()) continue;
    const int c = row.cell();
    double& a = ACOEF(row.ILINK);
    switch (row.type()) {
      case EXIT_EX:
      case INLET_SC:
      case INLET_V:
      case EXIT_H:
      case EXIT_AD:
        SP(c) -= a;
        break;
      case SYMM:
      case WALL:
        break;
      default:
        error_stop("Stopped in solve_temp.f90", 1);
    }
    a = 0.0;
  }
  if (run.IPRT > 8) {
    prt_array(SU.all().first(static_cast<std::size_t>(m.NCELL)), " SU in bc_t");
    prt_array(SP.all().first(static_cast<std::size_t>(m.NCELL)), " SP in bc_t");
  }
  if (run.IPRT >= 3) zan::say("END of bc_t", zan::To::summary);
}

void solve_temp(const MetValues& met, double t) {
  if (run.MOD_SOLVER != 3) error_stop("Stopped in solve_temp.f90; mod_solver/=3", run.MOD_SOLVER);
  const MeshView m = mesh_view();
  const BoundaryTable bt = boundary_table();
  const IntSlices& is = pool.is;
  const RealSlices& rs = pool.rs;
  const std::size_t ncell = static_cast<std::size_t>(m.NCELL);
  run.DT_TEM = run.DT;

  const OneBased<double> TT = real_view(rs.TT), SUX = real_view(rs.SUX), SP = real_view(rs.SP);
  const OneBased<double> ACOEF = real_view(rs.ACOEF), VIS = real_view(rs.VIS), WD = real_view(rs.WD);
  const OneBased<double> SCR1 = real_view(rs.SCR1), SCR2 = real_view(rs.SCR2), SCR3 = real_view(rs.SCR3),
                         SCR4 = real_view(rs.SCR4);
  const OneBased<const double> VOL = real_view(rs.VOL), CONV = real_view(rs.CONV);
  const OneBased<const int> wet = int_view(is.ISCR), cell_type = int_view(is.cell_type);
  const FlowFields flow = flow_fields(rs.SCR7);
  TemperatureBlock& tb = case_data.temperature;

  const std::span<double> TTO = rslice(rs.TTO);
  if (TTO.data() != TT.first) std::copy_n(TT.first, ncell, TTO.data());
  std::fill_n(SUX.first, ncell, 0.0);
  std::fill_n(SP.first, ncell, 0.0);

  src_solar_rms(tb, met, wet, SCR1, SUX, VOL, SCR3, t);
  src_bed_rms(tb, wet, SCR1, SUX, SP, TT, WD, VOL, SCR4, run.DT);
  src_loss_rms(tb, met, wet, TT, SUX, SP, VOL, SCR3);
  if (run.SCHEME_VAR[static_cast<std::size_t>(run.NVT)] > 1)
    srchof(run.NVT, m, bt, cell_type, flow.dryf, TT, SCR1, SUX, CONV);
  face_vis2(run.NVT, m, bt, flow.dryf, VIS, WD, SCR1);
  cell_to_vertex2(2, run.NVT, cell_type, TT, SCR2, SCR3, m, bt, flow);
  src_crs(run.NVT, m, bt, flow.dryf, SCR1, SCR2, SUX, SCR3);
  gen_links(3, run.NVT, m, bt, {}, ACOEF, SCR1, CONV, WD, VIS);
  bc_t(m, bt, inlet_table(), ACOEF, SUX, SP, TT, CONV);

  const OneBased<double> diagonal = SCR1;
  std::fill_n(diagonal.first, ncell, 0.0);
  gen_getrhs(run.NVT, m, diagonal, ACOEF, SUX, SP, TT, real_view(rs.TTO), real_view(rs.TTOO), water_storage(),
             run.DT_TEM);
  // Dry and inactive cells keep their temperature, and so do cells shallower than WD_MIN: one
  // wetted in the step's last correction held no water before it, and without a link or a
  // source its row would read 0 = 0.
  zero_dry_coef(m, cell_type, ACOEF, SUX, diagonal);
  zero_dry_coef(m, wet, ACOEF, SUX, diagonal);
  gen_resid(run.NVT, SUX, TT, diagonal);
  gen_lineq(run.NVT, run.ITER, link_matrix(m, ACOEF), {diagonal, SUX, real_view(rs.fp), SP, real_view(rs.AP)},
            solver_work());
  gen_fcorr(run.NVT, TT, real_view(rs.fp));
  bed_conduction_step(tb, wet, TT, run.DT);
}

}  // namespace sol
