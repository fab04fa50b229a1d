// The cell value of each output position of the result maps (SI value times the unit factor,
// the null value -999 for the water surface of a dry cell, 0 for quantities the run does not
// compute).
#include "solver/results/cell_results.hpp"

#include <algorithm>
#include <utility>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sed_size.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/output_variables.hpp"

namespace sol {

namespace {

constexpr double shear_depth_exponent = 0.33333;  // of the depth in the Manning shear of the maps
constexpr double min_reduced_gravity = 1e-10;     // [m/s2], densimetric Froude number
constexpr double thin_active_layer = 0.005;       // [m] of solids: no D50 of a lone active layer thinner
constexpr double ppm_per_unit = 1e6;

// The median diameters of the maps, computed at each output time.
std::vector<double> d50_active, d50_second;
// The flags of held_bed_cells and the vertices the pinning cells hold.
std::vector<int> held_flags, held_vertices;

// The median diameters of position `position` into `d50`, when it is selected in a run whose
// bed they come from; an empty view otherwise.
OneBased<const double> median_diameters(int position, int layer, std::vector<double>& d50) {
  if (run.MOD_EROSION == 20 && position_selected(position)) {
    // watershed erosion: the median diameter of the set-up [m] as stored, and that of the
    // soil under the active layer [mm], whose fractions the active layer took
    if (layer == 1) return std::span<const double>(sed.cell_d50);
    std::array<double, max_sed_classes> p;
    d50.resize(static_cast<std::size_t>(run.NCELL));
    for (int c = 1; c <= run.NCELL; ++c)
      d50[entry_of(c)] = 1000.0 * sed_size_percentile(layer_fractions(c, 1, p), 0.5, sed.DIAM_low, sed.DIAM_upp);
    return std::span<const double>(d50);
  }
  if ((run.MOD_EROSION != 1 && run.MOD_EROSION != 2) || !position_selected(position)) return {};
  d50.resize(static_cast<std::size_t>(run.NCELL));
  bed_layer_d50(layer, d50);
  return std::span<const double>(d50);
}

bool wet(int c, const CellResultFields& f) { return f.WD(c) > run.WD_MIN; }

// The value of a field that holds one only where the cell is wet; 0 when the run has no such field.
double wet_value(OneBased<const double> field, int c, const CellResultFields& f) {
  return !field.empty() && wet(c, f) ? field(c) : 0.0;
}

double speed_of(int c, const CellResultFields& f) { return wet(c, f) ? std::hypot(f.U(c), f.V(c)) : 0.0; }

double froude(int c, const CellResultFields& f) {
  const double h = std::max(f.WD(c), run.WD_MIN);
  const double g =
      run.MOD_TURBIDITY == 0 ? run.GRAV : std::max(f.turbidity.conc_tot(c) * f.turbidity.RG_SED, min_reduced_gravity);
  return speed_of(c, f) / std::sqrt(g * h);
}

double shear(int c, const CellResultFields& f) {
  if (!wet(c, f)) return 0.0;
  const double n = f.N_MANN(c), u2 = f.U(c) * f.U(c) + f.V(c) * f.V(c);
  if (run.MOD_TURBIDITY != 0) return 1000.0 * n * u2;
  return 1000.0 * n * n * run.GRAV * u2 / std::pow(std::max(f.WD(c), run.WD_MIN), shear_depth_exponent);
}

double depth(int c, const CellResultFields& f) {
  if (f.cell_type(c) < 1 || !wet(c, f)) return 0.0;
  return f.cell_type(c) >= 2 && !f.CELL_CHAN_DEPTH.empty() ? f.CELL_CHAN_DEPTH(c) : f.WD(c);
}

double morphology(int position, int c, const CellResultFields& f) {
  return run.MOD_EROSION == 1 ? f.morphology[static_cast<std::size_t>(position - pos_capacity)](c) : 0.0;
}

}  // namespace

bool moving_mesh_bed_change() { return run.MOD_EROSION == 2 && (run.MOD_BANK_ERO == 2 || run.MOD_BANK_ERO == 3); }

double cell_bed_change(int c, const CellResultFields& f) {
  if (run.MOD_EROSION != 2) return 0.0;
  if (moving_mesh_bed_change()) return sed.ero_dep[entry_of(c)];
  // a fixed bed keeps its level, and so does a cell whose vertices are all held: what was
  // laid on it or taken from it is its ero_dep alone
  const bool fixed = static_cast<int>(sed.nlay.size()) >= c && sed.nlay[entry_of(c)] == -1;
  const bool held = !f.bed_held.empty() && f.bed_held(c) == 1;
  return f.CELL_ELEV_START(c) - f.CELL_ELEV(c) + (fixed || held ? sed.ero_dep[entry_of(c)] : 0.0);
}

bool pins_its_vertices(int c, OneBased<const int> cell_type) {
  return sed.nlay[entry_of(c)] == -1 || cell_type(c) == 0;
}

OneBased<const int> held_bed_cells(const MeshView& m, OneBased<const int> cell_type) {
  const int ncell = m.NCELL;
  // the bank models of a fixed mesh move the ground of their cells themselves and book it in
  // ero_dep, so that their cells' levels may show it: the rule is for beds that only the
  // exchange moves
  if (run.MOD_EROSION != 2 || run.MOD_BANK_ERO > 1 || ncell < 1 || static_cast<int>(sed.nlay.size()) < ncell ||
      cell_type.size() < ncell || m.LCLVT1.size() <= ncell || sed.ero_dep.size() < static_cast<std::size_t>(ncell))
    return {};
  bool pinned = false;
  for (int c = 1; c <= ncell && !pinned; ++c) pinned = pins_its_vertices(c, cell_type);
  if (!pinned) return {};
  held_vertices.assign(static_cast<std::size_t>(m.NVERT), 0);
  for (int c = 1; c <= ncell; ++c)
    if (pins_its_vertices(c, cell_type))
      for (const int v : m.cell_vertices(c)) held_vertices[entry_of(v)] = 1;
  held_flags.assign(static_cast<std::size_t>(ncell), 0);
  bool any = false;
  for (int c = 1; c <= ncell; ++c) {
    if (sed.nlay[entry_of(c)] == -1) continue;
    bool all = true;
    for (const int v : m.cell_vertices(c)) all = all && held_vertices[entry_of(v)] == 1;
    held_flags[entry_of(c)] = all ? 1 : 0;
    any = any || all;
  }
  if (!any) return {};
  return std::span<const int>(held_flags);
}

CellResultFields cell_result_fields() {
  const RealSlices& rs = pool.rs;
  CellResultFields f;
  f.cell_type = int_view(pool.is.cell_type);
  f.CELL_X = real_view(rs.CELL_X);
  f.CELL_Y = real_view(rs.CELL_Y);
  f.CELL_ELEV = real_view(rs.CELL_ELEV);
  f.CELL_ELEV_START = real_view(rs.CELL_ELEV_INI);
  f.WSE = real_view(rs.WSE);
  f.WD = real_view(rs.WD);
  f.U = real_view(rs.U);
  f.V = real_view(rs.V);
  f.N_MANN = real_view(rs.N_MANN);
  f.TT = real_view(rs.TT);
  f.TK = real_view(rs.TK);
  f.ED = real_view(rs.ED);
  f.VIS = real_view(rs.VIS);
  f.CELL_CHAN_DEPTH = real_view(rs.CELL_CHAN_DEPTH);
  f.CELL_INFIL_DEP = real_view(rs.CELL_INFIL_DEP);
  f.morphology = {real_view(rs.SCR4), real_view(rs.SCR5), real_view(rs.SCR6), real_view(rs.SCR7)};
  f.d50 = median_diameters(pos_d50, 1, d50_active);
  f.d50_layer2 = median_diameters(pos_d50_layer2, 2, d50_second);
  if (run.MOD_EROSION == 2) {
    f.sed_conc = cell_class(std::as_const(sed.sed_conc));
    f.SPEC_GRAV = sed.SPEC_GRAV;
    f.bed_held = held_bed_cells(mesh_view(), f.cell_type);
  }
  f.turbidity = turbidity_gravity();
  return f;
}

void bed_layer_d50(int layer, std::span<double> d50) {
  std::array<double, max_sed_classes> p;
  for (int c = 1; c <= static_cast<int>(d50.size()); ++c) {
    const int layers = sed.nlay[entry_of(c)];
    // a bed of fewer layers than asked (a fixed bed of one layer among them) has no such layer
    const bool marked = layer > sed.nlay_max ||
                        (layer == 1 ? layers < 2 && layers != -1 && sed.thik_al[entry_of(c)] < thin_active_layer
                                    : layers <= 1 && layers != -1);
    d50[entry_of(c)] =
        marked ? null_value : 1000.0 * sed_size_percentile(layer_fractions(c, layer, p), 0.5, sed.DIAM_low, sed.DIAM_upp);
  }
}

bool has_cell_value(int position) {
  return (position >= pos_wse && position <= pos_infiltration) || (position >= pos_tk && position <= pos_v_critical) ||
         (position >= pos_d50 && position <= pos_d50_layer2);
}

double total_concentration(int c, const CellResultFields& f) {
  if (run.MOD_EROSION != 2) return 0.0;
  if (run.MOD_TURBIDITY != 0) return f.turbidity.conc_tot(c);
  // a cell the map shows dry holds no water to hold sediment: what load it still has (its
  // water dried since the last sediment step) the next one lays on its bed
  if (depth(c, f) == 0.0) return 0.0;
  double C = 0.0;
  for (int k = 1; k <= f.sed_conc.n2; ++k) C += f.sed_conc(c, k);
  return ppm_per_unit * f.SPEC_GRAV * C / (C * (f.SPEC_GRAV - 1.0) + 1.0);
}

void check_cell_value_data(int position, const CellResultFields& f, std::string_view writer) {
  const std::string in(writer);
  const bool mobile_bed = run.MOD_EROSION == 2;
  const bool turbidity_data = position == pos_froude || (position == pos_conc && mobile_bed);
  if (turbidity_data && run.MOD_TURBIDITY != 0 && f.turbidity.conc_tot.empty()) not_ready(in + " turbidity current");
}

double cell_surface(int c, const CellResultFields& f) {
  return run.MOD_SOLVER == 3 ? f.WSE(c) : f.WD(c) + f.CELL_ELEV(c);
}

double cell_result_value(int position, int c, const CellResultFields& f, double factor) {
  switch (position) {
    case pos_wse:
      return wet(c, f) && f.cell_type(c) > 0 ? cell_surface(c, f) * factor : null_value;
    case pos_depth:
      return depth(c, f) * factor;
    case pos_u:
      return wet_value(f.U, c, f) * factor;
    case pos_v:
      return wet_value(f.V, c, f) * factor;
    case pos_speed:
      return speed_of(c, f) * factor;
    case pos_froude:
      return froude(c, f) * factor;
    case pos_shear:
      return shear(c, f) * factor;
    case pos_temperature: {
      if (f.TT.empty() || !wet(c, f)) return 0.0;
      const double offset =
          factor > fahrenheit_factor_above ? zan::fahrenheit_at_zero_celsius / zan::fahrenheit_per_celsius : 0.0;
      return (f.TT(c) + offset) * factor;
    }
    case pos_infiltration:
      return run.MOD_INFIL >= 1 && !f.CELL_INFIL_DEP.empty() ? f.CELL_INFIL_DEP(c) * factor : 0.0;
    case pos_tk:
      return wet_value(f.TK, c, f) * factor;
    case pos_ed:
      return wet_value(f.ED, c, f) * factor;
    case pos_vis:
      return wet_value(f.VIS, c, f) * factor;
    case pos_capacity:
    case pos_d50_critical:
    case pos_shields:
    case pos_v_critical:
      return morphology(position, c, f) * factor;
    case pos_bed_change:
      return cell_bed_change(c, f) * factor;
    case pos_d50:
      return f.d50.empty() ? 0.0 : f.d50(c) * factor;
    case pos_d50_layer2:
      return f.d50_layer2.empty() ? 0.0 : f.d50_layer2(c) * factor;
    case pos_conc:
      return total_concentration(c, f) * factor;
    default:
      error_stop("Stopped in cell_result_value: output position without a cell quantity", position);
  }
}

}  // namespace sol
