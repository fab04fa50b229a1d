// nsed_bed_gradation_setup and read_bed_gradation_file: the layered bed of a mobile-bed run.
#include "solver/sediment/nsed_bed_gradation_setup.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/list_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/input/read_2dm.hpp"

namespace sol {

namespace {

// Builds the starting bed in stages, where a later stage overwrites or uses what an earlier one
// left in lay_thick and P_bed. Zone records fill the cells first, then survey-point files,
// thickness datasets and the restart gradation replace parts of them. Only then is layer 2 copied
// into the active layer and are bulk densities turned into solid fractions, so both see the final
// gradation. The file reader also stores cohesive types in the zone records, which the last stage
// reads before the records are freed.
constexpr double kg_per_m3_water = 1000.0;  // the solid fractions' reference density [kg/m3]
constexpr double far_away = 1e20;           // squared distance [m2] no point lies beyond
// The nearest point itself is not counted among these tries.
constexpr int max_tries = 3;                // other points tried for a bracketing pair

void log_line(const std::string& text) {
  if (zan::unit_is_open(sed.sed_log_unit)) zan::unit_write(sed.sed_log_unit, text);
}

// The survey points of one gradation data file.
struct SurveyPoints {
  int n = 0;                       // points read
  int nk = 0;                      // values of a point after X and Y: thickness and nk - 1 fractions
  std::vector<double> x, y, value;  // value: (nk, points), the thickness first
  // Points are numbered from 0 here; in the returned block entry 0 is the thickness and entry k
  // the fraction of size class k.
  const double* of(int p) const { return value.data() + static_cast<std::size_t>(nk) * static_cast<std::size_t>(p); }
};

[[noreturn]] void wrong_data() { error_stop("Wrong data in the Gradation Property file nsed_input", 1); }

// One data line into point number pts.n (counted already), read list-directed.
void read_point(std::string_view line, bool english, SurveyPoints& pts) {
  const int p = pts.n - 1;
  double x = 0.0, y = 0.0;
  double* v = pts.value.data() + static_cast<std::size_t>(pts.nk) * static_cast<std::size_t>(p);
  std::vector<zan::LdTarget> targets{&x, &y};
  for (int j = 0; j < pts.nk; ++j) targets.push_back(&v[j]);
  // A line with too few or unreadable values ends the run here, so a point is not left half
  // filled.
  if (zan::list_read_text(line, targets) != zan::ReadStatus::ok) wrong_data();
  double sum = 0.0;
  for (int k = 1; k < pts.nk; ++k) sum += v[k];
  // Logged before the scaling and the feet conversion, so the log shows the thickness and the sum
  // as the file gives them.
  log_line(zan::ffmt("(A,I4,1P,E12.3,1P,E10.1)", "*   Data_Point#; Thickness; Sum of Composition =", pts.n, v[0], sum));
  // a gradation whose fractions do not add up to a positive amount has no shares to scale
  if (!(sum > 0.0)) wrong_data();
  // Fractions given as 20, 30 and 50 sum to 100 and become 0.2, 0.3 and 0.5.
  for (int k = 1; k < pts.nk; ++k) v[k] /= sum;
  // Fractions are shares and have no unit, so only the coordinates and the thickness are
  // converted.
  if (english) {
    x /= zan::feet_per_metre;
    y /= zan::feet_per_metre;
    v[0] /= zan::feet_per_metre;
  }
  pts.x[static_cast<std::size_t>(p)] = x;
  pts.y[static_cast<std::size_t>(p)] = y;
}

SurveyPoints read_points(const std::string& name, int zone, int layer, int max_points) {
  std::ifstream in(name);
  if (!in) error_stop(" *** ERROR: unable to open Gradation File! name: " + name, 1);
  log_line("*** Start to read Bed Gradation Datafile: " + name);
  SurveyPoints pts;
  pts.nk = 1 + sed.sed_nfract;
  // A negative limit gives no storage instead of a huge unsigned size; the count test below then
  // stops the run at the first point.
  const std::size_t room = static_cast<std::size_t>(std::max(max_points, 0));
  pts.x.assign(room, 0.0);
  pts.y.assign(room, 0.0);
  pts.value.assign(room * static_cast<std::size_t>(pts.nk), 0.0);
  bool english = false;
  std::string raw;
  while (std::getline(in, raw)) {
    // Files with Windows line ends leave a carriage return after getline.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string_view line = zan::trim(raw);
    if (line.empty() || line.starts_with("//") || line.starts_with("!")) continue;
    // Eight characters are enough for the longest keyword, COHESIVE, and the upper-casing makes
    // both keywords case-insensitive.
    const std::string head = zan::upcased(line.substr(0, std::min<std::size_t>(line.size(), 8)));
    if (head.starts_with("COHESIVE")) {
      std::string w1, w2, w3;
      int type = 0;
      if (zan::ld_read_text(line, w1, w2, w3, type) != zan::ReadStatus::ok) wrong_data();
      // Type 0 means a non-cohesive layer; a higher number later indexes cohesive_prop, so it may
      // not exceed mod_cohesive.
      if (type < 0 || type > sed.mod_cohesive) wrong_data();
      sed.bed_zone[entry_of(zone)].cohesive_type_id[entry_of(layer)] = type;
      continue;
    }
    if (head.starts_with("EN")) {
      // The flag acts from here on: points read earlier in the file stay in metres.
      english = true;
      continue;
    }
    ++pts.n;
    // Tested before read_point stores anything, because the arrays hold just max_points points.
    if (pts.n > max_points) error_stop("Number of data points exceeds prescribed nsed_input", pts.n);
    read_point(line, english, pts);
  }
  if (pts.n == 0) error_stop("No data point is given in the gradation file nsed_input", 1);
  log_line("*** End of reading Bed Gradation Datafile");
  return pts;
}

// The point nearest to (cx, cy) other than those marked in `skip`; -1 when none is left.
// Squared distances are compared and the first point reached wins a tie.
int nearest(const SurveyPoints& pts, double cx, double cy, std::span<const char> skip) {
  int best = -1;
  double best_d2 = far_away;
  for (int p = 0; p < pts.n; ++p) {
    if (skip[static_cast<std::size_t>(p)] != 0) continue;
    const double dx = pts.x[static_cast<std::size_t>(p)] - cx, dy = pts.y[static_cast<std::size_t>(p)] - cy;
    const double d2 = dx * dx + dy * dy;
    // The strict comparison lets the first of two equally distant points win, which makes the
    // result depend on the file's order.
    if (d2 < best_d2) {
      best_d2 = d2;
      best = p;
    }
  }
  return best;
}

}  // namespace

// For each cell of the zone the nearest point is paired with one across the cell centre, searched
// outward in order of distance. Points already looked at are marked in skip, so each search yields
// the next nearest. CELL_SOIL must still be filled, and the stored thickness replaces the zero or
// negative one copied from the zone record.
void read_bed_gradation_file(int zone, int layer, int max_points, std::span<const double> CELL_X,
                             std::span<const double> CELL_Y) {
  const std::string& name = sed.bed_zone[entry_of(zone)].file_name[entry_of(layer)];
  const SurveyPoints pts = read_points(name, zone, layer, max_points);
  Table2<double> thick(sed.lay_thick.data(), sed.ncell, sed.nlay_max);
  Table3<double> P_bed = cell_layer_class(sed.P_bed);
  // With a single point one try is left; it finds no second point and the cell takes that point's
  // values.
  const int tries = std::min(max_tries, std::max(1, pts.n - 1));
  std::vector<char> skip(static_cast<std::size_t>(pts.n), 0);
  const auto put = [&](int c, const double* v) {
    thick(c, layer) = v[0];
    for (int k = 1; k <= sed.sed_nfract; ++k) P_bed(c, layer, k) = v[k];
  };
  for (int c = 1; c <= sed.ncell; ++c) {
    if (sed.CELL_SOIL[entry_of(c)] != zone) continue;
    const double cx = CELL_X[entry_of(c)], cy = CELL_Y[entry_of(c)];
    std::fill(skip.begin(), skip.end(), 0);
    const int p1 = nearest(pts, cx, cy, skip);
    skip[static_cast<std::size_t>(p1)] = 1;
    const double x1 = pts.x[static_cast<std::size_t>(p1)] - cx, y1 = pts.y[static_cast<std::size_t>(p1)] - cy;
    const double d1 = std::hypot(x1, y1);
    bool done = false;
    for (int t = 1; t <= tries && !done; ++t) {
      const int q = nearest(pts, cx, cy, skip);
      if (q < 0) break;
      skip[static_cast<std::size_t>(q)] = 1;
      const double xq = pts.x[static_cast<std::size_t>(q)] - cx, yq = pts.y[static_cast<std::size_t>(q)] - cy;
      // The dot product of the two directions from the centre is positive when they are less than
      // 90 degrees apart. A right angle passes, and so does a nearest point on the centre itself,
      // whose d1 of 0 then gives it the full weight.
      if (x1 * xq + y1 * yq > 0.0) continue;  // both on one side of the cell centre
      const double dq = std::hypot(xq, yq);
      if (!(d1 + dq > 0.0)) break;  // two points on the centre itself: the nearest's values
      const double* v1 = pts.of(p1);
      const double* vq = pts.of(q);
      // Each point is weighted by the other's distance, so the nearer counts more: thicknesses 1
      // and 2 at distances 10 and 30 give (1 * 30 + 2 * 10) / 40 = 1.25.
      thick(c, layer) = (v1[0] * dq + vq[0] * d1) / (d1 + dq);
      for (int k = 1; k <= sed.sed_nfract; ++k) P_bed(c, layer, k) = (v1[k] * dq + vq[k] * d1) / (d1 + dq);
      done = true;
    }
    if (!done) put(c, pts.of(p1));
  }
}

void nsed_bed_gradation_setup(const MeshView& m, std::span<double> node_scratch) {
  SedimentData& s = sed;
  const int nk = s.sed_nfract;
  Table2<double> thick(s.lay_thick.data(), s.ncell, s.nlay_max);
  Table3<double> P_bed = cell_layer_class(s.P_bed);
  const Table3<const double> P_old = cell_layer_class(s.P_bed_old);
  Table3<double> solid = cell_layer_class(s.bed_solid_fraction);
  // Returns a reference into bed_zone, so it is valid only until the zones are freed at the end.
  const auto zone_of = [&](int c) -> BedZone& { return s.bed_zone[entry_of(s.CELL_SOIL[entry_of(c)])]; };

  // the zone records
  for (int c = 1; c <= s.ncell; ++c) {
    const BedZone& z = zone_of(c);
    s.nlay[entry_of(c)] = z.nlay;
    if (z.nlay < 2) {
      thick(c, 1) = 0.0;
      // A cell with nlay -1 takes its composition from the first zone entry; other cells without a
      // layer below start with zero fractions.
      for (int k = 1; k <= nk; ++k) P_bed(c, 1, k) = z.nlay == -1 ? z.composition[0][entry_of(k)] : 0.0;
      continue;
    }
    // Layer 1 is the active layer, which is filled from layer 2 further down, so the zone layers
    // start at 2.
    for (int l = 2; l <= z.nlay; ++l) {
      thick(c, l) = z.thickness[entry_of(l)];
      for (int k = 1; k <= nk; ++k) P_bed(c, l, k) = z.composition[entry_of(l)][entry_of(k)];
    }
  }

  // the gradation data files
  const int nzone = static_cast<int>(s.bed_zone.size());
  for (int zi = 1; zi <= nzone; ++zi) {
    const BedZone& z = s.bed_zone[entry_of(zi)];
    for (int l = 2; l <= z.nlay; ++l) {
      const double t = z.thickness[entry_of(l)];
      if (t > 0.0) continue;
      zan::say("");
      // Messages and datasets number the layers below the active one from 1, hence l - 1 here and
      // layer_id + 1 below.
      zan::say(zan::ffmt("(A,2I3)", " ==> Process Spatially-Varying Bed Gradation Properties for ZONE/LAYER:", zi, l - 1));
      // A thickness of -50 allows 50 points; the added 0.1 keeps a value such as -49.9999 from
      // being cut to 49.
      read_bed_gradation_file(zi, l, static_cast<int>(std::trunc(0.1 - t)), m.CELL_X.all(), m.CELL_Y.all());
    }
  }

  // the thickness datasets
  for (const ThickDataset& d : s.thick_dataset) {
    const int L = d.layer_id + 1;
    if (L < 2 || L > s.nlay_max)
      error_stop("Stopped in nsed_bed_gradation_setup: the thickness dataset " + d.file_name + " is for layer " +
                     std::to_string(d.layer_id) + ", not one of the " + std::to_string(s.nlay_max - 1) +
                     " layers below the active layer",
                 d.layer_id);
    int zone = d.zone_id;
    read_2dm(mode_zone_values, thick.column(L).all(), node_scratch, m.LCLVT1.all(), m.LCLVT2.all(), s.CELL_SOIL, zone,
             d.file_name);
    for (int c = 1; c <= s.ncell; ++c) {
      if (s.CELL_SOIL[entry_of(c)] != d.zone_id) continue;
      thick(c, L) /= d.GSCALE;
      if (d.option != 2) continue;
      double below_bed = 0.0;  // layers 2..L-1 and the bottom of layer L
      // Under option 2 the scaled value is the elevation of the layer's bottom. With the bed at
      // 10, layer 2 one metre thick and a bottom at 7 for layer 3, the sum is 8 and the thickness
      // 2. The layers above must therefore be final already, so their datasets have to come
      // earlier in the list.
      for (int j = 2; j <= L; ++j) below_bed += thick(c, j);
      thick(c, L) = std::max(0.0, m.CELL_ELEV(c) - below_bed);
    }
  }

  // ZEROing: the restart file's active-layer gradation goes to layers 2..ZERO_NLayer
  if (run.bed_zeroing > 0) {
    for (int c = 1; c <= s.ncell; ++c) {
      const int n = s.nlay[entry_of(c)];
      if (n <= 1) continue;
      if (s.ZERO_NLayer >= 3 && n < s.ZERO_NLayer)
        error_stop("Number of bed layers for ZEROing exceeds max number of bed layer in nsed_input", n);
      const int deepest = std::max(2, s.ZERO_NLayer);
      // Only fractions are replaced; the thicknesses of these layers stay. The active layer
      // receives the same gradation through the copy from layer 2 below.
      for (int l = 2; l <= deepest; ++l)
        for (int k = 1; k <= nk; ++k) P_bed(c, l, k) = P_old(c, 1, k);
    }
  }

  // the active layer and the solid fractions
  double low = 1.0, high = 0.0;
  // Passes its argument through while widening the logged range, so it can wrap a value at the
  // point where it is stored.
  const auto keep = [&](double v) {
    low = std::min(low, v);
    high = std::max(high, v);
    return v;
  };
  // A dry bulk density of 1590 with a specific gravity of 2.65 gives 1590 / 2650 = 0.6.
  const auto class_solid = [&](int k) { return s.DEN_Bulk[entry_of(k)] / (s.SPEC_GRAV * kg_per_m3_water); };
  // the cohesive class of a layer of cohesive type t: the type's dry bulk density; a
  // non-cohesive layer (type 0) the class's own bulk density
  const auto cohesive_solid = [&](int t) {
    const double density = t >= 1 ? s.cohesive_prop[entry_of(t)].DEN_dry : s.DEN_Bulk[0];
    return density / (kg_per_m3_water * s.spec_grav_copy);
  };
  // a solid fraction (1 - porosity) outside (0, 1] would make the bed's thickness of a volume
  // of grains no number or negative: it is a fault of the bulk density that gave it
  const auto check_solid = [&](double v, const std::string& whose, double density) {
    // Written as a test for good values so that a NaN, which fails both comparisons, also stops
    // the run.
    if (v > 0.0 && v <= 1.0) return;
    error_stop(zan::ffmt("(A,A,A,1PE12.4,A,1PE12.4,A)", "Stopped in nsed_bed_gradation_setup: ", whose.c_str(),
                         " has the dry bulk density", density, " kg/m3, which gives the bed a solid fraction (1-porosity) of",
                         v, ", not above 0 and at most 1"),
               1);
  };
  // Classes and cohesive types are checked before the cell loop, so a bad density is reported
  // once, by name, before it reaches a cell.
  for (int k = 1; k <= nk; ++k) check_solid(class_solid(k), "size class " + std::to_string(k), s.DEN_Bulk[entry_of(k)]);
  for (int t = 1; t <= s.mod_cohesive && s.ncls_cohesive >= 1; ++t)
    check_solid(cohesive_solid(t), "cohesive type " + std::to_string(t), s.cohesive_prop[entry_of(t)].DEN_dry);
  for (int c = 1; c <= s.ncell; ++c) {
    int& n = s.nlay[entry_of(c)];
    // n refers to the stored layer count, so the drop is permanent. A cell with two layers falls
    // to 1 and takes the branch for cells without a layer below.
    if (n >= 2 && P_bed(c, n, 1) < 0.0) --n;  // a rock layer at the bottom
    if (n < 2) {
      for (int k = 1; k <= nk; ++k) solid(c, 1, k) = keep(class_solid(k));
      continue;
    }
    BedZone& z = zone_of(c);
    for (int k = 1; k <= nk; ++k) P_bed(c, 1, k) = P_bed(c, 2, k);
    // Repeated for every such cell of a zone with the same result; the loop below starts at layer
    // 1 and needs this entry.
    z.cohesive_type_id[0] = z.cohesive_type_id[1];
    for (int l = 1; l <= n; ++l)
      for (int k = 1; k <= nk; ++k)
        solid(c, l, k) = keep(k <= s.ncls_cohesive ? cohesive_solid(z.cohesive_type_id[entry_of(l)]) : class_solid(k));
  }
  s.solid_fraction.resize(static_cast<std::size_t>(nk));
  for (int k = 1; k <= nk; ++k) {
    const bool cohesive = k <= s.ncls_cohesive;
    const double v = s.DEN_Bulk[entry_of(k)] / ((cohesive ? s.spec_grav_copy : s.SPEC_GRAV) * kg_per_m3_water);
    // These are the values the active-layer solver uses for fresh cohesive deposits, so the
    // cohesive ones join the logged range even if no cell holds them yet.
    s.solid_fraction[entry_of(k)] = cohesive ? keep(v) : v;
  }
  log_line(zan::ffmt("(A,1P,2E12.3)", "==> MIN MAX of (1-Porosity)= ", low, high));

  if (s.mod_cohesive > 0) {
    // The array spans max_bed_layers per cell, not nlay_max as lay_thick does, so a view of it
    // must use that shape. Cells without a layer below keep type 0.
    s.cohesive_type.assign(static_cast<std::size_t>(s.ncell) * max_bed_layers, 0);
    Table2<int> type(s.cohesive_type.data(), s.ncell, max_bed_layers);
    for (int c = 1; c <= s.ncell; ++c) {
      const int n = s.nlay[entry_of(c)];
      if (n <= 1) continue;
      const BedZone& z = zone_of(c);
      for (int l = 2; l <= n; ++l) type(c, l) = z.cohesive_type_id[entry_of(l)];
      type(c, 1) = type(c, 2);
    }
  }
  // Nothing may use zone_of or CELL_SOIL after this; the setup cannot run again unless both are
  // filled anew.
  s.bed_zone.clear();
  s.bed_zone.shrink_to_fit();
  s.CELL_SOIL.clear();
  s.CELL_SOIL.shrink_to_fit();
}

}  // namespace sol
