// overbank_setup (the faces of the overbank cells and the Rouse table) and nsed_overbank
// (the face fluxes of a sediment step with the up-slope transport onto the overbank cut).
// The table holds T(i, j) = ((1 - f_0) / (1 - f_j)) I(Z_i, f_j) / I(Z_i, f_0), I the integral
// of the Rouse profile ((1 - x) / x)^Z over [f, 1]. Thresholds are single-precision values.
#include "solver/sediment/nsed_overbank.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr int integral_steps = 100;
constexpr double height_step = (1.0 - rouse_f0) / 20.0;        // between the table's columns
constexpr double min_gradient = static_cast<double>(0.01f);    // flatter faces pass unchanged
constexpr double pass_all_rouse = static_cast<double>(0.02f);  // finer suspensions pass whole
constexpr double von_karman = static_cast<double>(0.4f);
constexpr double shallow_margin = static_cast<double>(0.001f);
constexpr double high_bank = static_cast<double>(0.99f);       // higher banks pass no up-slope load
constexpr double face_marker = 1e10;                           // in qs_face_y: the face flux is made
constexpr double marker_test = 9500000256.0;                   // qs_face_y above this is the marker
constexpr double face_mark = 1.1;                              // a face of an overbank cell

double relative_height(int j) { return rouse_f0 + j * height_step; }

void build_rouse_table() {
  for (int i = 0; i < rouse_rows; ++i) {
    std::array<double, rouse_columns>& row = rouse_table.T[static_cast<std::size_t>(i)];
    const double Z = rouse_numbers[static_cast<std::size_t>(i)], column = rouse_integral(Z, rouse_f0);
    row[0] = 1.0;
    for (int j = 1; j < rouse_columns - 1; ++j) {
      const double f = relative_height(j);
      row[static_cast<std::size_t>(j)] = (1.0 - rouse_f0) / (1.0 - f) * rouse_integral(Z, f) / column;
    }
    row[rouse_columns - 1] = row[rouse_columns - 2];
  }
}

}  // namespace

double rouse_integral(double Z, double f) {
  const double g = (1.0 - f) / integral_steps;
  double x = f, sum = 0.0;
  for (int l = 0; l < integral_steps; ++l) {
    const double next = l == integral_steps - 1 ? 1.0 : x + g;
    const double mid = 0.5 * (x + next);
    sum += g * std::pow((1.0 - mid) / mid, Z);
    x = next;
  }
  return sum;
}

double overbank_share(double v, double Z) {
  if (v < rouse_f0 + shallow_margin || Z <= pass_all_rouse) return 1.0;
  if (v > high_bank || Z >= rouse_numbers[rouse_rows - 1]) return 0.0;
  const int E = static_cast<int>((v - rouse_f0) / height_step);  // 0 .. 19
  // the first row whose Rouse number is Z or more
  int L = 1;
  while (L < rouse_rows - 1 && Z > rouse_numbers[static_cast<std::size_t>(L)]) ++L;
  const double fE = relative_height(E);
  const auto in_row = [&](int i) {
    const std::array<double, rouse_columns>& t = rouse_table.T[static_cast<std::size_t>(i)];
    const double a = t[static_cast<std::size_t>(E)], b = t[static_cast<std::size_t>(E) + 1];
    return a + (v - fE) * (b - a) / height_step;
  };
  const double K0 = in_row(L - 1), K1 = in_row(L);
  const double Z0 = rouse_numbers[static_cast<std::size_t>(L) - 1], Z1 = rouse_numbers[static_cast<std::size_t>(L)];
  return K0 + (Z - Z0) * (K1 - K0) / (Z1 - Z0);
}

void overbank_setup(const MeshView& m, OneBased<double> face_work) {
  if (run.N_OVERBANK <= 0) return;
  assert(face_work.n >= m.NFACE);
  for (int f = 1; f <= m.NFACE; ++f) face_work(f) = 0.0;
  for (const int c : case_data.overbank)
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) face_work(m.LCLFC2(s)) = face_mark;
  std::vector<int>& faces = case_data.overbank;
  faces.clear();
  for (int f = 1; f <= m.NFACE; ++f)
    if (face_work(f) > 1.0) faces.push_back(f);
  run.N_OVERBANK = static_cast<int>(faces.size());
  build_rouse_table();
}

void nsed_overbank(const MeshView& m, OneBased<const double> SLP_BEDX, OneBased<const double> SLP_BEDY,
                   Table2<double> qs_face, Table2<double> qs_face_y, Table2<const double> fall_vel,
                   OneBased<const double> ustar, OneBased<const double> WSE, OneBased<const double> WD) {
  if (run.N_OVERBANK <= 0) return;
  if (run.N_PRESS != 0) error_stop("Not ready in nsed_overbank Pressure_Flow", 1);
  const int classes = qs_face.n2;
  for (const int f : case_data.overbank) {
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    const double w = m.WTF(f);
    const double gx = (1.0 - w) * SLP_BEDX(c1) + w * SLP_BEDX(c2), gy = (1.0 - w) * SLP_BEDY(c1) + w * SLP_BEDY(c2);
    const double G = std::hypot(gx, gy);
    if (G < min_gradient) continue;
    // the channel side, which the up-slope transport leaves, measures the bank
    const int c = m.CELL_ELEV(c2) < m.CELL_ELEV(c1) ? c2 : c1;
    const double hc = WD(c);
    if (hc <= run.WD_MIN) continue;
    const double hf = (1.0 - w) * WSE(c1) + w * WSE(c2) - 0.5 * (m.ELEV(m.vertex1(f)) + m.ELEV(m.vertex2(f)));
    const double v = std::min(1.0, std::max(rouse_f0, 1.0 - hf / hc));
    const double ex = gx / G, ey = gy / G;  // up the slope
    for (int k = 1; k <= classes; ++k) {
      const double qx = qs_face(f, k), qy = qs_face_y(f, k);
      const double H = qx * ex + qy * ey;
      if (H <= 0.0) continue;
      // a class that does not settle is spread over the whole depth, also without shear
      const double ws = fall_vel(c, k), Z = ws > 0.0 ? ws / (von_karman * ustar(c)) : 0.0;
      const double r = 1.0 - std::min(overbank_share(v, Z) * run.OVERBANK_FACTOR, 1.0);
      qs_face(f, k) = ((qx - r * H * ex) * m.UNX(f) + (qy - r * H * ey) * m.UNY(f)) * m.AREA(f);
      qs_face_y(f, k) = face_marker;
    }
  }
  for (int f = 1; f <= m.NFACE; ++f) {
    const double nx = m.UNX(f), ny = m.UNY(f), a = m.AREA(f);
    for (int k = 1; k <= classes; ++k)
      if (qs_face_y(f, k) < marker_test) qs_face(f, k) = (nx * qs_face(f, k) + ny * qs_face_y(f, k)) * a;
  }
}

}  // namespace sol
