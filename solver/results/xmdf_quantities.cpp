// What the two XMDF files hold: the list of datasets of an output time, with the name and
// unit factor of each position's own entry of the output-variable table, and the cell value
// of every quantity, with the water-surface slope that bounds the bed shear.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/text.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/landflow_velocity.hpp"
#include "solver/flow/speed.hpp"
#include "solver/mesh/gradients.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/results/output_variables.hpp"
#include "solver/results/output_xmdf.hpp"

namespace sol {

namespace {

constexpr double shear_depth_exponent = 0.33333;  // of the depth in the Manning shear velocity
constexpr double shear_slope_limit = 4.0;         // u* at most this times sqrt(g h S)
// The water-surface slope is clamped to this range before it bounds the shear: a level surface
// gives 1e-20, so the bound is practically 0 but positive, and a slope steeper than 1 in 1 counts
// as 1.
constexpr double min_slope = 1e-20, max_slope = 1.0;
constexpr double min_reduced_depth = 1e-20;  // [m2/s2] g' h of the densimetric Froude number

// Names of the maxima datasets, columns 1 to 10 of the maxima table, SI and English.
constexpr std::array<const char*, 2 * n_maxima> maxima_si = {
    "Max_Water_Elev_m",          "Max_Water_Depth_m",          "Max_Vel_Mag_m_p_s",
    "Max_Froude",                "Max_B_Stress_n_p_m2",        "time_of_Max_Water_Elev_hr",
    "time_of_Max_Water_Depth_hr", "time_of_Max_Vel_Mag_hr",    "time_of_Max_Froude_hr",
    "time_of_Max_B_Stress_hr"};
// In the same order as maxima_si, because one index picks from either table; the units in the
// names have to agree with the factors set in xmdf_datasets.
constexpr std::array<const char*, 2 * n_maxima> maxima_en = {
    "Max_Water_Elev_ft",         "Max_Water_Depth_ft",         "Max_Vel_Mag_ft_p_s",
    "Max_Froude",                "Max_B_Stress_lb_p_ft2",      "time_of_Max_Water_Elev_hr",
    "time_of_Max_Water_Depth_hr", "time_of_Max_Vel_Mag_hr",    "time_of_Max_Froude_hr",
    "time_of_Max_B_Stress_hr"};

// Work arrays of the slope, sized at the first output and kept for the next ones.
struct SlopeWork {
  // The surface returned by xmdf_surface_slope refers to slope and celerity, so its views hold
  // only until the next call resizes or refills these vectors.
  std::vector<double> face, dfdx, dfdy, celerity, slope;
};
SlopeWork slope_work;

bool wet_and_active(int c, const CellResultFields& f) { return f.WD(c) > run.WD_MIN && f.cell_type(c) > 0; }

// An empty view stands for a field without values in this run, and its dataset is then written as
// 0.
double field_value(OneBased<const double> field, int c) { return field.empty() ? 0.0 : field(c); }

// The densimetric form replaces g h by concentration times RG_SED times depth. Its floor avoids a
// division by zero where no sediment is suspended; in the other form the caller's wet test keeps
// the depth above WD_MIN.
double froude(int c, const CellResultFields& f) {
  const double u2 = f.U(c) * f.U(c) + f.V(c) * f.V(c);
  const double d = run.MOD_TURBIDITY != 0
                       ? std::max(f.turbidity.conc_tot(c) * f.turbidity.RG_SED * f.WD(c), min_reduced_depth)
                       : run.GRAV * f.WD(c);
  return std::sqrt(u2 / d);
}

double shear(int c, const CellResultFields& f, OneBased<const double> slope) {
  const double n = f.N_MANN(c), u2 = f.U(c) * f.U(c) + f.V(c) * f.V(c);
  if (run.MOD_TURBIDITY != 0) return 1000.0 * n * u2;
  const double shear_velocity =
      std::min(n * std::sqrt(run.GRAV * u2 / std::pow(f.WD(c), shear_depth_exponent)),
               shear_slope_limit * std::sqrt(run.GRAV * f.WD(c) * slope(c)));
  return 1000.0 * shear_velocity * shear_velocity;
}

double depth(int c, const CellResultFields& f) {
  return f.cell_type(c) >= 2 && !f.CELL_CHAN_DEPTH.empty() ? f.CELL_CHAN_DEPTH(c) : f.WD(c);
}

// The dataset of `position`, when selected: its header without blanks and its entry's factor.
struct Entries {
  // Indexed by the position itself, so element 0 stays unused.
  std::array<int, n_output_positions + 1> of{};  // entry of each selected position, 0 otherwise

  bool selected(int position) const { return of[static_cast<std::size_t>(position)] > 0; }
  // Call it only for a selected position, since entry 0 has no header. With factored false the
  // value is written as the run holds it, whatever the table's factor. The last 1.0 is the factor
  // of a second component, which a scalar lacks.
  XmdfDataset dataset(int position, bool factored = true) const {
    const int m = of[static_cast<std::size_t>(position)];
    return {std::string(zan::trim(output_header(m))), xmdf_scalar, position, factored ? output_factor(m) : 1.0, 1.0};
  }
};

Entries position_entries() {
  Entries e;
  const OutputColumns selected = selected_columns();
  for (int k = 0; k < selected.n; ++k) {
    const OutputColumn col = selected.column[static_cast<std::size_t>(k)];
    // If two columns share a position, the later one wins.
    e.of[static_cast<std::size_t>(col.position)] = col.entry;
  }
  return e;
}

// Datasets are opened by name, so a second one of the same name would append its steps to the
// first; the run stops instead.
void check_names(const std::vector<XmdfDataset>& list, const char* writer) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].name.empty())
      error_stop(std::string("Stopped in ") + writer + ": blank header of output position", list[i].quantity);
    for (std::size_t j = 0; j < i; ++j)
      if (list[j].name == list[i].name)
        error_stop(std::string("Stopped in ") + writer + ": two datasets named " + list[i].name, list[i].quantity);
  }
}

}  // namespace

std::vector<XmdfDataset> xmdf_datasets(bool cells) {
  const Entries e = position_entries();
  std::vector<XmdfDataset> list;
  const auto add = [&](int position, bool wanted, bool factored = true) {
    // A dataset needs both the user's selection and a run that computes the quantity.
    if (wanted && e.selected(position)) list.push_back(e.dataset(position, factored));
  };
  add(pos_bed, run.MOD_EROSION == 2);
  add(pos_wse, true);
  add(pos_depth, true);
  // Selecting either component writes the whole vector. With only V selected both components take
  // V's factor, with only U selected both take U's, and with both selected each has its own.
  if (e.selected(pos_u) || e.selected(pos_v)) {
    const double fx = e.dataset(e.selected(pos_u) ? pos_u : pos_v).factor;
    const double fy = e.selected(pos_v) ? e.dataset(pos_v).factor : fx;
    const std::string name = !cells ? "Velocity" : run.UNIT == 2 ? "Velocity_ft_p_s" : "Velocity_m_p_s";
    list.push_back({name, xmdf_vector, pos_u, fx, fy});
  }
  add(pos_speed, true);
  add(pos_froude, true, false);
  add(pos_shear, true);
  add(pos_temperature, true);
  add(pos_infiltration, run.MOD_INFIL > 0);
  for (int position : {pos_tk, pos_ed, pos_vis}) add(position, true);
  for (int position : {pos_capacity, pos_d50_critical, pos_shields, pos_v_critical})
    add(position, run.MOD_EROSION == 1);
  add(pos_d50, run.MOD_EROSION > 0, false);
  add(pos_bed_change, true);
  add(pos_conc, run.MOD_EROSION == 2);
  add(pos_d50_layer2, run.MOD_EROSION > 0, false);
  // This index and the maxima below have no case in xmdf_cell_value, which stops on them, so a
  // writer must fetch their values in another way.
  if (cells && run.N_PRESS > 0) list.push_back({"Pressure_Index", xmdf_scalar, xmdf_pressure_index, 1.0, 1.0});
  if (cells && run.N_max > 0 && run.IOUT == 5) {
    const bool english = run.UNIT == 2;
    const double length = english ? zan::feet_per_metre : 1.0;
    const std::array<double, n_maxima> factor{length, length, length, 1.0,
                                              english ? zan::shear_stress_en_per_si_max_file : 1.0};
    // The first n_maxima columns are the maxima, the rest the times they occurred, turned from
    // seconds into hours: 7200 s becomes 2. Both unit systems share the time factor.
    for (int k = 1; k <= 2 * n_maxima; ++k) {
      const double f = k <= n_maxima ? factor[entry_of(k)] : 1.0 / zan::seconds_per_hour;
      list.push_back({(english ? maxima_en : maxima_si)[entry_of(k)], xmdf_scalar, xmdf_maximum + k, f, 1.0});
    }
  }
  check_names(list, cells ? "output_xmdf_cell" : "output_xmdf");
  return list;
}

// Call this before asking xmdf_cell_value for the bed shear of an output time, as the shear reads
// the slope found here.
XmdfSurface xmdf_surface_slope() {
  const RealSlices& rs = pool.rs;
  SlopeWork& w = slope_work;
  w.face.resize(static_cast<std::size_t>(run.NFACE));
  for (std::vector<double>* cells : {&w.dfdx, &w.dfdy, &w.celerity, &w.slope})
    cells->resize(static_cast<std::size_t>(run.NCELL));
  const MeshView m = mesh_view();
  const BoundaryTable bt = boundary_table();
  const OneBased<double> celerity(std::span<double>(w.celerity)), dfdx(std::span<double>(w.dfdx)),
      dfdy(std::span<double>(w.dfdy)), slope(std::span<double>(w.slope));
  const bool overland = run.MOD_SOLVER != 3;
  // the overland solvers hold no CONV: their face discharge over face depth VELF
  const FlowFields flow{real_view(rs.U), real_view(rs.V), real_view(rs.WD),
                        celerity,        real_view(overland ? rs.VELF : rs.CONV), int_view(pool.is.dryf)};
  if (overland) {  // their velocities and the water-surface slope from Manning's law
    landflow_velocity(real_view(rs.WD));
    const OneBased<const double> SFX = real_view(rs.SFX), SFY = real_view(rs.SFY);
    for (int c = 1; c <= run.NCELL; ++c) slope(c) = std::clamp(std::hypot(SFX(c), SFY(c)), min_slope, max_slope);
    return {slope, flow};
  }
  // Without EXIT-AD boundaries the celerity is not computed and keeps the zeros it got when the
  // vector was first sized.
  if (run.exit_ad_flag == 1) speed(1, bt, real_view(rs.WD), celerity);
  gradient_nv(run.NVH, real_view(rs.WSE), OneBased<double>(std::span<double>(w.face)), dfdx, dfdy, m, bt, flow);
  for (int c = 1; c <= run.NCELL; ++c) slope(c) = std::clamp(std::hypot(dfdx(c), dfdy(c)), min_slope, max_slope);
  return {slope, flow};
}

// Values come back without the dataset's unit factor. Flow quantities of a dry or inactive cell
// are 0, while bed, temperature, turbulence and sediment values are given without the wet test.
double xmdf_cell_value(int quantity, int c, const CellResultFields& f, OneBased<const double> slope) {
  const bool wet = wet_and_active(c, f);
  switch (quantity) {
    case pos_bed:
      return f.CELL_ELEV(c);
    case pos_wse:
      // A dry cell has no water surface, and 0 could be a real level, so it gets the null value
      // that xmdf_open_dataset records with the dataset.
      return wet ? cell_surface(c, f) : null_value;
    case pos_depth:
      return wet ? depth(c, f) : 0.0;
    case pos_u:
      return wet ? f.U(c) : 0.0;
    case pos_v:
      return wet ? f.V(c) : 0.0;
    case pos_speed:
      return wet ? std::hypot(f.U(c), f.V(c)) : 0.0;
    case pos_froude:
      return wet ? froude(c, f) : 0.0;
    case pos_shear:
      return wet ? shear(c, f, slope) : 0.0;
    case pos_temperature:
      return field_value(f.TT, c);
    case pos_infiltration:
      return field_value(f.CELL_INFIL_DEP, c);
    case pos_tk:
      return field_value(f.TK, c);
    case pos_ed:
      return field_value(f.ED, c);
    case pos_vis:
      return field_value(f.VIS, c);
    case pos_capacity:
    case pos_d50_critical:
    case pos_shields:
    case pos_v_critical:
      // The four positions must stay consecutive and in the order of f.morphology, because their
      // distance from pos_capacity is the index. These fields are not tested for being empty;
      // xmdf_datasets lists them only with MOD_EROSION 1.
      return f.morphology[static_cast<std::size_t>(quantity - pos_capacity)](c);
    case pos_d50:
      return field_value(f.d50, c);
    case pos_d50_layer2:
      return field_value(f.d50_layer2, c);
    case pos_bed_change:
      return cell_bed_change(c, f);
    case pos_conc:
      return total_concentration(c, f);
    default:
      error_stop("Stopped in xmdf_cell_value: a quantity without a cell value", quantity);
  }
}

}  // namespace sol
