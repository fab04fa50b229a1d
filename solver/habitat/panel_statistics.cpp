// The panel statistics and habitat_PANEL.dat.
// habitat_PANEL.dat: " Panel   " and the 36 column names, each in 16 characters (those of
// the habitat class areas indented so that their DV, C and DVC names end together); then per
// panel (I5,1X,1P,36E16.7): the panel number less one, and the 36 values. English output
// multiplies lengths by the feet per metre, areas and volumes by its square and cube; ratios,
// slopes, stresses, rates and powers stay as they are.
#include "solver/habitat/panel_statistics.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/habitat/lay_cross_sections.hpp"
#include "solver/input/habitat_input.hpp"

namespace sol {

namespace {

constexpr double tiny_area = 1e-20;     // divisions by areas and widths
constexpr double no_wet_area = 1e-10;   // a panel of less wet area has no wet cells
constexpr double unit_weight = 9807.0;  // of water [N/m3], as the shear stress takes it

// One column of the panel table: its heading in each unit system and the factor that turns the
// stored SI value into the English one.
struct PanelColumnName {
  const char* si;
  const char* english;
  double english_factor;
};

constexpr double ft = zan::feet_per_metre, ft2 = zan::square_feet_per_square_metre,
                 ft3 = zan::cubic_feet_per_cubic_metre;
// The rows must follow the order of panel_col, because write_panel_file pairs row i with column[i]
// of the record. A row left out would still compile and leave a null name at the end, which
// std::string cannot take.
constexpr std::array<PanelColumnName, panel_col::count> panel_names{{
    {"Dis_to_Dam_m", "Dis_to_Dam_ft", ft},
    {"X_Centroid_m", "X_Centroid_ft", ft},
    {"Y_centroid_m", "Y_Centroid_ft", ft},
    {"Area_pf_m2", "Area_pf_ft2", ft2},
    {" DV_Hab_Fry_m2", " DV_Hab_Fry_ft2", ft2},
    {"  C_Hab_Fry_m2", "  C_Hab_Fry_ft2", ft2},
    {"DVC_Hab_Fry_m2", "DVC_Hab_Fry_ft2", ft2},
    {" DV_Hab_PST_m2", " DV_Hab_PST_ft2", ft2},
    {"  C_Hab_PST_m2", "  C_Hab_PST_ft2", ft2},
    {"DVC_Hab_PST_m2", "DVC_Hab_PST_ft2", ft2},
    {"Dis_adult_m", "Dis_adult_ft", ft},
    {"Area_veg_m2", "Area_veg_ft2", ft2},
    {"H_max_m", "H_max_ft", ft},
    {"H_avg_m", "H_avg_ft", ft},
    {"H_dev_m", "H_dev_ft", ft},
    {"WD_ratio", "WD_ratio", 1.0},
    {"WD_dev", "WD_dev", 1.0},
    {"V_avg_m/s", "V_avg_ft/s", ft},
    {"V_dev_m/s", "V_dev_ft/s", ft},
    {"WSE_slp", "WSE_slp", 1.0},
    {"Tau_avg_Pa", "Tau_avg_Pa", 1.0},
    {"Tau_dev_Pa", "Tau_dev_Pa", 1.0},
    {"dTau_dL_Pa/m", "dTau_dL_Pa/m", 1.0},
    {"TopoL_dH_avg_m", "TopL_dH_avg_ft", ft},
    {"TopoR_dH_avg_m", "TopR_dH_avg_ft", ft},
    {"TopoL_dH_dev_m", "TopL_dH_dev_ft", ft},
    {"TopoR_dH_dev_m", "TopR_dH_dev_ft", ft},
    {"TopoL_Vol_m3", "TopoL_Vol_ft3", ft3},
    {"TopoR_Vol_m3", "TopoR_Vol_ft3", ft3},
    {"Edge_Len_m", "Edge_Len_ft", ft},
    {"Sinuosity", "Sinuosity", 1.0},
    {"Vorticity_1/s", "Vorticity_1/s", 1.0},
    {"Crossover", "Crossover", 1.0},
    {"Flow_Dir", "Flow_Dir", 1.0},
    {"StreamP_V_wat", "StreamP_V_wat", 1.0},
    {"StreamP_SS_wat", "StreamP_SS_wat", 1.0},
}};

// The side of the centre line on which the thalweg of cross section k lies: +1 to the left
// of the line's direction there (towards the next centre; at the last, from the one before).
int thalweg_side(int k) {
  const int N = static_cast<int>(habitat.xs.size());
  const CrossSection& s = cross_section(k);
  // The last cross section has no next centre, so it borrows the direction from the one before;
  // this needs at least two cross sections, which holds for a run with a < b.
  const CrossSection& from = cross_section(k < N ? k : k - 1);
  const CrossSection& to = cross_section(k < N ? k + 1 : k);
  const double dx = to.X_center - from.X_center, dy = to.Y_center - from.Y_center;
  // Cross product of the line's direction and the offset of the thalweg from the centre. With
  // direction (1, 0) and offset (0, 2) it is 2 * 1 - 0 * 0 = 2, so the thalweg lies to the left.
  const double c = (s.Y_thalweg - s.Y_center) * dx - (s.X_thalweg - s.X_center) * dy;
  // A thalweg exactly on the centre line counts as right, so moving onto the line from the left is
  // a crossing and from the right is not.
  return c > 0.0 ? 1 : -1;
}

}  // namespace

// For example, 1 m/s with n = 0.03 in 1 m of water gives 9807 * 0.0009 = 8.83 Pa, and about half
// of that in 8 m. The depth must be above 0, as the power of it is a divisor; panel_statistics
// calls this only for cells that pass habitat_wet.
double bed_shear(double Vmag, double n, double WD) {
  const double nv = n * Vmag;
  return unit_weight * nv * nv / std::pow(WD, 0.33333);
}

// Reads the thalwegs, channels and water surfaces of the cross sections, so these must be filled
// in before panel_runs calls it. The chord it leaves in the record is used by panel_statistics for
// Flow_Dir, which therefore has to run later.
void panel_run_values(int p) {
  using namespace panel_col;
  Panel& P = panel_record(p);
  P.col(WSE_slp) = P.col(Sinuosity) = P.col(Crossover) = 0.0;
  P.chord_dx = P.chord_dy = 0.0;
  // For a panel before the last, run_last is the first cross section of the next panel, so the
  // values below also cover the step across the panel boundary.
  const int a = P.run_first, b = P.run_last;
  if (a < 1 || b <= a) return;  // no closed run
  // a cross section without channels has no water surface to take part in the slope
  int wa = 0, wb = 0;
  for (int k = a; k <= b; ++k)
    if (cross_section(k).N_Channel > 0) {
      // wa keeps the first cross section with channels and wb moves on to the last: channels at 5,
      // 6 and 8 in a run 4 .. 9 give 5 and 8.
      if (wa == 0) wa = k;
      wb = k;
    }
  if (wa > 0 && wb > wa) {
    const CrossSection &up = cross_section(wa), &down = cross_section(wb);
    const double run_length = down.Dis_to_Dam - up.Dis_to_Dam;
    // Positive when the water surface falls as the station grows: 102.0 m at station 0 and 101.5 m
    // at station 1000 give 0.0005.
    if (run_length != 0.0) P.col(WSE_slp) = (up.WSE_avg - down.WSE_avg) / run_length;
  }
  double thalweg = 0.0;
  int crossings = 0;
  for (int k = a + 1; k <= b; ++k) {
    const CrossSection &s0 = cross_section(k - 1), &s1 = cross_section(k);
    thalweg += std::hypot(s1.X_thalweg - s0.X_thalweg, s1.Y_thalweg - s0.Y_thalweg);
    if (thalweg_side(k) != thalweg_side(k - 1)) ++crossings;
  }
  const double length = cross_section(b).Dis_to_Dam - cross_section(a).Dis_to_Dam;
  // A thalweg of 1200 m over a station difference of 1000 m gives 1.2. The divisor is the length
  // along the centre line, not the straight distance between the ends.
  if (length != 0.0) P.col(Sinuosity) = thalweg / length;
  P.col(Crossover) = crossings;
  P.chord_dx = cross_section(b).X_thalweg - cross_section(a).X_thalweg;
  P.chord_dy = cross_section(b).Y_thalweg - cross_section(a).Y_thalweg;
}

void panel_statistics(const HabitatArrays& a) {
  using namespace panel_col;
  const int n = habitat.n_panel;
  const std::size_t np = static_cast<std::size_t>(n);
  // Used three times over: for the means, then for the deviations, and last, under other names,
  // for the cross-section weights. Each use needs the one before to be finished and the values
  // zeroed.
  std::vector<double> sum_h(np), sum_v(np), sum_tau(np);  // the working sums of each panel
  // the panel of a wet cell inside the geomorphic corridor, else 0
  const auto wet_panel = [&](int c) {
    // A cell of panel 3 carries code 3 outside the geomorphic corridor and 3 + geomorphic_code
    // inside it, so one comparison tests the corridor and one subtraction gives the panel.
    const int code = a.cell_panel(c);
    return code > geomorphic_code && habitat_wet(a, c) ? code - geomorphic_code : 0;
  };
  const auto speed = [](int c) { return habitat.Vmag[static_cast<std::size_t>(c - 1)]; };

  for (Panel& P : habitat.panel) {
    // Only the columns built up by adding or by comparison need a start value here; the means and
    // deviations are assigned outright further down.
    for (const int k : {X_Centroid, Y_Centroid, Area_pf, H_max, StreamP_SS}) P.col(k) = 0.0;
    P.WSEm = 0.0;
    // The deepest point keeps this value only if no counted cell has a depth above 0.
    P.x_deep = P.y_deep = 1e20;
  }
  for (int c = 1; c <= a.NCELL; ++c) {
    const int p = wet_panel(c);
    if (p == 0) continue;
    Panel& P = panel_record(p);
    // VOL serves as the plan area of the cell, the weight of every cell sum in this function.
    const double A = a.VOL(c);
    P.col(Area_pf) += A;
    P.col(X_Centroid) += A * a.CELL_X(c);
    P.col(Y_Centroid) += A * a.CELL_Y(c);
  }
  for (int p = 1; p <= n; ++p) {
    Panel& P = panel_record(p);
    // Tested before the first division by the area. Past this point every panel has at least
    // no_wet_area, so the centroid and the cell means have a usable divisor.
    if (P.col(Area_pf) < no_wet_area)
      plain_stop("\n *** Error Message: \n" +
                 zan::ffmt("(A,I4)", "     No wetted cells exist in a Geomorphic Corridor Panel; Panel ID = ", p));
    P.col(X_Centroid) /= P.col(Area_pf);
    P.col(Y_Centroid) /= P.col(Area_pf);
  }

  for (int c = 1; c <= a.NCELL; ++c) {
    const int p = wet_panel(c);
    if (p == 0) continue;
    Panel& P = panel_record(p);
    const std::size_t e = static_cast<std::size_t>(p - 1);
    const double A = a.VOL(c), h = a.WD(c), v = speed(c), tau = bed_shear(v, a.N_MANN(c), h);
    // Area weighting lets large cells count for more: 10 m2 at 1 m and 30 m2 at 3 m sum to 100, a
    // mean depth of 2.5 m and not 2 m.
    sum_h[e] += h * A;
    sum_v[e] += v * A;
    sum_tau[e] += tau * A;
    P.WSEm += a.WSE(c) * A;
    // Stays a total over the panel in watts (Pa times m/s times m2); unlike the shear stress it is
    // not divided by the area afterwards.
    P.col(StreamP_SS) += tau * v * A;
    if (h > P.col(H_max)) {  // of equally deep cells the lower-numbered one stays
      P.col(H_max) = h;
      P.x_deep = a.CELL_X(c);
      P.y_deep = a.CELL_Y(c);
    }
  }
  for (int p = 1; p <= n; ++p) {
    Panel& P = panel_record(p);
    const std::size_t e = static_cast<std::size_t>(p - 1);
    const double Ap = std::max(P.col(Area_pf), tiny_area);
    P.col(H_avg) = sum_h[e] / Ap;
    P.col(V_avg) = sum_v[e] / Ap;
    P.col(Tau_avg) = sum_tau[e] / Ap;
    P.WSEm /= Ap;
    // Zeroed here because the next pass over the cells gathers the squared deviations in the same
    // vectors.
    sum_h[e] = sum_v[e] = sum_tau[e] = 0.0;
  }
  for (int c = 1; c <= a.NCELL; ++c) {
    const int p = wet_panel(c);
    if (p == 0) continue;
    const Panel& P = panel_record(p);
    const std::size_t e = static_cast<std::size_t>(p - 1);
    const double A = a.VOL(c), h = a.WD(c), v = speed(c), tau = bed_shear(v, a.N_MANN(c), h);
    // The deviations need the finished means, hence another pass over the same cells. For the
    // depths 1 m on 10 m2 and 3 m on 30 m2 it gathers 22.5 + 7.5 = 30, and the root of 30 / 40
    // gives 0.87 m.
    sum_h[e] += (h - P.col(H_avg)) * (h - P.col(H_avg)) * A;
    sum_v[e] += (v - P.col(V_avg)) * (v - P.col(V_avg)) * A;
    sum_tau[e] += (tau - P.col(Tau_avg)) * (tau - P.col(Tau_avg)) * A;
  }
  for (int p = 1; p <= n; ++p) {
    Panel& P = panel_record(p);
    const std::size_t e = static_cast<std::size_t>(p - 1);
    const double Ap = std::max(P.col(Area_pf), tiny_area);
    P.col(H_dev) = std::sqrt(sum_h[e] / Ap);
    P.col(V_dev) = std::sqrt(sum_v[e] / Ap);
    P.col(Tau_dev) = std::sqrt(sum_tau[e] / Ap);
    // Holds an area in the pass below and becomes a fraction from 0 to 1 only when divided by the
    // panel area after it.
    P.col(Flow_Dir) = 0.0;
  }

  for (int c = 1; c <= a.NCELL; ++c) {
    const int p = wet_panel(c);
    if (p == 0) continue;
    Panel& P = panel_record(p);
    // A positive dot product means the velocity has a part along the thalweg chord, however small:
    // a chord of (100, 0) and a velocity of (0.2, -1) give 20, so the cell counts. Without a
    // closed run the chord is (0, 0) and the share comes out as 0.
    if (a.U(c) * P.chord_dx + a.V(c) * P.chord_dy > 0.0) P.col(Flow_Dir) += a.VOL(c);
  }
  for (Panel& P : habitat.panel) P.col(Flow_Dir) /= std::max(P.col(Area_pf), tiny_area);

  // the cross sections of each panel, weighted by their width
  std::vector<double>& weight = sum_h;
  std::vector<double>& spread = sum_v;
  // The sums under these names were used up by the deviations above, so they can be overwritten.
  std::fill(weight.begin(), weight.end(), 0.0);
  std::fill(spread.begin(), spread.end(), 0.0);
  for (Panel& P : habitat.panel) P.col(WD_ratio) = 0.0;
  // Grouped by the panel that holds each centre, unlike the run values, which take in the first
  // cross section of the next panel. ID_PANEL indexes the records, so cross_section_panels must
  // have set it.
  for (const CrossSection& s : habitat.xs) {
    panel_record(s.ID_PANEL).col(WD_ratio) += s.Width_XS * s.WD_ratio;
    weight[static_cast<std::size_t>(s.ID_PANEL - 1)] += s.Width_XS;
  }
  // A panel without cross sections has a weight of 0; the floor turns 0 / 0 into 0 and the run
  // goes on.
  for (int p = 1; p <= n; ++p)
    panel_record(p).col(WD_ratio) /= std::max(weight[static_cast<std::size_t>(p - 1)], tiny_area);
  for (const CrossSection& s : habitat.xs) {
    // Needs the finished mean ratio, hence the second loop. Widths 10 and 30 m with ratios 20 and
    // 40 give a mean of 1400 / 40 = 35, a spread of 2250 + 750 = 3000 and a deviation of the root
    // of 75, about 8.7.
    const double d = s.WD_ratio - panel_record(s.ID_PANEL).col(WD_ratio);
    spread[static_cast<std::size_t>(s.ID_PANEL - 1)] += s.Width_XS * d * d;
  }
  for (int p = 1; p <= n; ++p) {
    const std::size_t e = static_cast<std::size_t>(p - 1);
    panel_record(p).col(WD_dev) = std::sqrt(spread[e] / std::max(weight[e], tiny_area));
  }
}

// Writes the records as they stand, so panel_statistics and panel_holes, which fills the station
// and the distance to the nearest hole, must both have run.
void write_panel_file() {
  if (habitat_input.panel_file.starts_with("NO_PANEL")) return;
  const bool si = habitat_input.unit_system == habitat_unit_si;
  std::string header = " Panel   ";
  std::array<double, panel_col::count> factor{};
  for (std::size_t i = 0; i < panel_names.size(); ++i) {
    std::string name = si ? panel_names[i].si : panel_names[i].english;
    // Pads or cuts each name to the width of one E16.7 value, so a name longer than 16 characters
    // would lose its end.
    name.resize(16, ' ');
    header += name;
    factor[i] = si ? 1.0 : panel_names[i].english_factor;
  }
  open_habitat_file("habitat_PANEL.dat");
  const int unit = unit_habitat_file;
  zan::unit_write(unit, header);
  std::array<zan::FArg, panel_col::count + 1> items;
  std::string row;
  for (int p = 1; p <= habitat.n_panel; ++p) {
    const Panel& P = panel_record(p);
    items[0] = zan::farg(p - 1);
    // The conversion touches only the written number; the records stay in SI for any later use.
    for (std::size_t i = 0; i < factor.size(); ++i) items[i + 1] = zan::farg(P.column[i] * factor[i]);
    row.clear();
    zan::fortran_write(row, "(I5,1X,1P,36E16.7)", items);
    zan::unit_write(unit, row);
  }
  zan::unit_close(unit);
}

}  // namespace sol
