// Mass balance: stored volume sum(WD VOL) over the wet cells (and the dry cells of the full 2-D
// solver, which keep their water) and the water of the channel cells, boundary discharges per
// boundary id with their cumulative
// volumes, the water the cells' sources gave and took (S_MASS VOL, counted with the inflow and
// the outflow), the step's imbalance (storage change rate + net outflow)
// and the cumulative error |V0 + R - I - Vnet + Vbed - V| / max(Vin + R + V, 1e-20) [-], Vbed
// the water a mobile bed's change let into the wet cells' depths; the
// progress line "(I10,1P,2E16.4,...,I12)" of <case>_INF.dat (unit 8). m3, m3/s, out positive.
#include "solver/run/mass_balance.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/series_files.hpp"
#include "solver/flow/wse_correction.hpp"
#include "solver/input/read_input2.hpp"
#include "solver/results/sediment_budget.hpp"
#include "solver/structures/structures.hpp"
#include "solver/watershed/network/solve_chan_zan1d.hpp"

namespace sol {

namespace {

constexpr double quiet_discharge = static_cast<double>(1e-5f);  // [m3/s], a step quieter than this is scaled by 1

// The overland solvers keep the discharge their depths took at every face in CONV as the
// full 2-D solver does; a boundary type they do not run stops the balance.
void check_overland_type(int b, const BoundaryTable& bt) {
  switch (bt.row(b).type()) {
    case FIX_H:
    case INLET_SC:
    case EXIT_EX:
    case SYMM:
    case WALL:
    case INLET_Q:
      return;
    default:
      error_stop("Stopped in uti_total_volume.f90 ITYPE", bt.row(b).type());
  }
}

// Weirs, gates, culverts or crossings, whose water may leave the mesh through faces of no
// boundary id.
bool in_stream_structures() {
  return run.MOD_SOLVER == 3 && run.N_WEIR + run.N_GATE + run.N_CULV + run.N_HY8 > 0;
}

// The water of a depth over every cell [m3].
double depth_volume(OneBased<const double> depth, OneBased<const double> VOL) {
  double v = 0.0;
  for (int c = 1; c <= depth.size(); ++c) v += depth(c) * VOL(c);
  return v;
}

// The water a mobile bed's change let into the wet cells' depths [m3]: no error of the flow.
double bed_displaced_water() { return run.MOD_EROSION == 2 ? sed_budget.displaced_water : 0.0; }

bool watershed_outlet() { return run.MOD_SOLVER < 3 && has_channel_network(); }

// The water that has left through the outlet of a watershed's channels [m3].
double watershed_outlet_volume() { return watershed_outlet() ? channel_network.watershed_exit.vol_out : 0.0; }

// The water the outer river ends of a watershed's channel network have brought in [m3].
double network_in_volume() { return watershed_outlet() ? run.ITAPE_real[tape_network_in_volume] : 0.0; }

// The rain that has reached the cells since the start [m3]: the sum a full 2-D run keeps
// step by step, else the cells' rain depths.
double rain_volume(OneBased<const double> CELL_TOTRAIN_DEP, OneBased<const double> VOL) {
  if (run.MOD_RAIN <= 0) return 0.0;
  return run.MOD_SOLVER == 3 ? run.ITAPE_real[tape_rain_volume] : depth_volume(CELL_TOTRAIN_DEP, VOL);
}

}  // namespace

BoundaryFlow boundary_flow() {
  const RealSlices& rs = pool.rs;
  return {real_view(rs.CONV), real_view(rs.VELF), real_view(rs.WD), real_view(rs.WDO)};
}

double boundary_face_discharge(int b, const MeshView& m, const BoundaryTable& bt, const BoundaryFlow& flow) {
  const BoundaryRow row = bt.row(b);
  if (run.MOD_SOLVER != 3) check_overland_type(b, bt);
  return m.LOUT(row.ILINK) * flow.CONV(row.IFACE);
}

CellSources cell_sources() {
  const RealSlices& rs = pool.rs;
  return {int_view(pool.is.cell_type), real_view(rs.S_MASS), real_view(rs.VOL), real_view(rs.CELL_RAIN_INT),
          real_view(rs.CELL_INFIL_RATE)};
}

SourceRates source_rates(const CellSources& s) {
  SourceRates r;
  // mass_source adds the rain to S_MASS, where a turbidity current's entrainment then takes
  // the place of all it put there
  const bool rain = run.MOD_RAIN >= 1 && (run.MOD_SOLVER != 3 || run.MOD_TURBIDITY < 1) && !s.CELL_RAIN_INT.empty();
  if (rain)
    for (int c = 1; c <= s.CELL_RAIN_INT.size(); ++c)
      if (s.cell_type(c) != 0) r.rain += s.CELL_RAIN_INT(c) * s.VOL(c);
  if (run.MOD_INFIL > 0 && !s.CELL_INFIL_RATE.empty())
    for (int c = 1; c <= s.CELL_INFIL_RATE.size(); ++c) r.infiltration += s.CELL_INFIL_RATE(c) * s.VOL(c);
  if (run.MOD_SOLVER != 3 || !mass_sources(s.S_MASS)) return r;
  for (int c = 1; c <= s.S_MASS.size(); ++c) {
    if (s.cell_type(c) == 0) continue;
    const double q = (s.S_MASS(c) - (rain ? s.CELL_RAIN_INT(c) : 0.0)) * s.VOL(c);
    (q < 0.0 ? r.out : r.in) += std::abs(q);
  }
  return r;
}

void total_volume_chan(OneBased<const int> cell_type, OneBased<const double> WD, OneBased<const double> VOL,
                       OneBased<const double> CELL_CHAN_DEPTH) {
  run.vol_total_prev = run.vol_total;
  run.vol_chan_prev = run.vol_chan;
  // a dry cell of the full 2-D solver keeps its water (less than WD_MIN deep, or owed below
  // its bed), which belongs to the balance as much as that of the wet cells
  const bool dry_cells_hold_water = run.MOD_SOLVER == 3;
  double total = 0.0;
  for (int c = 1; c <= cell_type.size(); ++c)
    if (cell_type(c) > 0 || (dry_cells_hold_water && cell_type(c) != 0)) total += WD(c) * VOL(c);
  run.vol_total = total;
  // the channels hold what the channel solver holds in them: the trapezoid up to bank-full,
  // the rectangle of the top width above it
  double channels = 0.0;
  if (run.MOD_CHAN == 2 && run.MOD_SOLVER < 3)
    channels = chan_zan1D_storage();  // the one-dimensional network holds its own sections' water
  else if (has_channel_network())
    for (const ChannelCell& entry : channel_network.channel_cell_list) {
      const ChanNodeProp& R = case_data.CHAN_NODE_PROP[static_cast<std::size_t>(entry.node - 1)];
      channels += channel_volume(R, CELL_CHAN_DEPTH(entry.cell), R.cell_len * R.SINUO);
    }
  run.vol_chan = channels;
}

void uti_total_volume(const MeshView& m, const BoundaryTable& bt, const BoundaryFlow& flow, const SourceRates& sources) {
  for (BdBudget& budget : case_data.bd_budget) budget.Q = 0.0;
  const int nbound = static_cast<int>(case_data.bd_budget.size());
  double in = 0.0, out = 0.0;  // [m3/s] by direction, face by face
  // the two sides of an acting internal gate move water within the mesh, not across its edge
  for (int b = 1; b <= bt.NBDF_MESH; ++b) {
    const int id = bt.row(b).BD_ID;
    if (id < 1 || id > nbound) continue;
    const double q = boundary_face_discharge(b, m, bt, flow);
    case_data.bd_budget[static_cast<std::size_t>(id - 1)].Q += q;
    (q < 0.0 ? in : out) += std::abs(q);
  }
  for (BdBudget& budget : case_data.bd_budget) budget.VOL += budget.Q * run.DT;
  if (in_stream_structures()) {
    // water a structure passes out of the mesh leaves through faces of no boundary id
    const double q = external_structure_outflow(m, bt, flow.CONV);
    structures.external_volume += q * run.DT;
    out += q;
  }
  if (run.N_INTERNAL > 0) {
    // water the internal records take out of the mesh or give to it crosses no boundary face
    const double q = structures.internal_rate;
    structures.internal_volume += q * run.DT;
    (q < 0.0 ? in : out) += std::abs(q);
  }
  run.ITAPE_real[tape_source_volume] += (sources.in - sources.out) * run.DT;
  run.ITAPE_real[tape_in_volume] += (in + sources.in) * run.DT;
  run.ITAPE_real[tape_out_volume] += (out + sources.out) * run.DT;
}

StepFlux boundary_flux_sum(const MeshView& m, const BoundaryTable& bt, const BoundaryFlow& flow,
                           OneBased<const int> cell_type, const SourceRates& sources) {
  StepFlux s;
  for (int b = 1; b <= bt.NBDF_MESH; ++b) {
    const BoundaryRow row = bt.row(b);
    if (!row.live() || cell_type(row.cell()) <= 0) continue;
    const double q = boundary_face_discharge(b, m, bt, flow);
    s.net += q;
    if (q >= 0.0)
      s.outflow += q;
    else
      s.inflow -= q;
  }
  if (in_stream_structures()) {
    const double q = external_structure_outflow(m, bt, flow.CONV);
    s.net += q;
    s.outflow += q;
  }
  if (run.N_INTERNAL > 0) {
    const double q = structures.internal_rate;
    s.net += q;
    (q < 0.0 ? s.inflow : s.outflow) += std::abs(q);
  }
  s.net -= sources.in - sources.out + sources.rain - sources.infiltration;
  s.inflow += sources.in + sources.rain;
  s.outflow += sources.out + sources.infiltration;
  if (watershed_outlet()) {
    const WatershedExit& e = channel_network.watershed_exit;
    s.net += (e.step_out - e.step_in) / run.DT;
    s.inflow += e.step_in / run.DT;
    s.outflow += e.step_out / run.DT;
  }
  s.imbalance = (run.vol_total + run.vol_chan - run.vol_total_prev - run.vol_chan_prev) / run.DT + s.net;
  const double scale = std::max(s.inflow, s.outflow);
  run.q_scale = scale < quiet_discharge ? 1.0 : scale;
  return s;
}

void mass_budget_terms(OneBased<const double> VOL, OneBased<const double> CELL_TOTRAIN_DEP,
                       OneBased<const double> CELL_INFIL_DEP) {
  double v_out = 0.0, v_in = 0.0;
  for (const BdBudget& budget : case_data.bd_budget) {
    if (budget.VOL > 0.0)
      v_out += budget.VOL;
    else
      v_in -= budget.VOL;
  }
  const double rain = rain_volume(CELL_TOTRAIN_DEP, VOL);
  const double infiltration = run.MOD_INFIL > 0 ? depth_volume(CELL_INFIL_DEP, VOL) : 0.0;
  v_out += structures.external_volume + structures.internal_volume + watershed_outlet_volume();
  v_in += network_in_volume();
  const double source = run.ITAPE_real[tape_source_volume];
  (source > 0.0 ? v_in : v_out) += std::abs(source);
  const double stored = run.vol_total + run.vol_chan;
  run.mass_err =
      std::abs(run.vol_init + run.vol_chan_init + rain - infiltration - (v_out - v_in) + bed_displaced_water() - stored) /
      std::max(v_in + rain + stored, 1e-20);
}

MassError run_mass_error(OneBased<const double> VOL, OneBased<const double> CELL_TOTRAIN_DEP,
                         OneBased<const double> CELL_INFIL_DEP) {
  double v_net = 0.0;
  for (const BdBudget& budget : case_data.bd_budget) v_net += budget.VOL;
  v_net += structures.external_volume + structures.internal_volume + watershed_outlet_volume() -
           network_in_volume() - run.ITAPE_real[tape_source_volume];
  const double rain = rain_volume(CELL_TOTRAIN_DEP, VOL);
  const double infiltration = run.MOD_INFIL > 0 ? depth_volume(CELL_INFIL_DEP, VOL) : 0.0;
  const double start = run.vol_init + run.vol_chan_init;
  MassError e;
  e.balance = start + rain - infiltration - v_net + bed_displaced_water() - run.vol_total - run.vol_chan;
  e.error = std::abs(e.balance);
  e.reference = start + rain + run.ITAPE_real[tape_in_volume] + network_in_volume();
  return e;
}

namespace {

// The time [h] and the step of a progress line, as its columns hold them; nothing for a line
// that is none.
std::optional<std::pair<double, long>> progress_key(std::string_view line) {
  if (line.size() < 26) return std::nullopt;
  const std::string step(zan::trim(line.substr(0, 10))), hours(zan::trim(line.substr(10, 16)));
  char* end = nullptr;
  const long k = std::strtol(step.c_str(), &end, 10);
  if (step.empty() || end != step.c_str() + step.size()) return std::nullopt;
  const double t = std::strtod(hours.c_str(), &end);
  if (hours.empty() || end != hours.c_str() + hours.size() || !std::isfinite(t)) return std::nullopt;
  return std::make_pair(t, k);
}

}  // namespace

void continue_progress_lines() {
  std::string now;
  zan::put_E(now, run.TIME / 3600.0, 16, 4, 0, 1);
  const std::pair<double, long> restart{std::strtod(now.c_str(), nullptr), run.ITIME};
  const std::size_t kept = cut_series(unit_inf, case_data.casename + "_INF.dat", [&](const std::vector<std::string_view>& lines) {
    std::size_t keep = lines.empty() ? 0 : 1;  // the header
    for (std::size_t k = 1; k < lines.size(); ++k) {
      const auto key = progress_key(lines[k]);
      if (!key) continue;
      if (*key > restart) break;
      keep = k + 1;
    }
    return keep;
  });
  if (kept == 0) zan::unit_write(unit_inf, progress_header());
}

void write_progress_line(const StepFlux& flux, OneBased<const int> cell_type) {
  const int wet_cells =
      static_cast<int>(std::count_if(cell_type.all().begin(), cell_type.all().end(), [](int t) { return t > 0; }));
  std::string line = zan::fmt_I(run.ITIME, 10);
  zan::put_E(line, run.TIME / 3600.0, 16, 4, 0, 1);
  if (run.Q_MIN_SKIP > 0.0) zan::put_E(line, run.TIME_Actual / 3600.0, 16, 4, 0, 1);
  zan::put_E(line, flux.net / run.q_scale, 16, 4, 0, 1);
  zan::put_E(line, std::abs(flux.imbalance) / run.q_scale, 16, 4, 0, 1);
  zan::put_E(line, run.mass_err, 16, 4, 0, 1);
  zan::put_I(line, wet_cells, 12);
  if (holds_bad_number(line)) diverged_stop("The progress line of _INF.dat would hold a value that is no number.");
  zan::unit_write(unit_inf, line);
}

}  // namespace sol
