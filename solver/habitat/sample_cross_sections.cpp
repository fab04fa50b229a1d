// The cross sections measured on the flow field. Sample 1 is the LEFT end L, sample 31 the
// centre C, sample 61 the RIGHT end R, evenly spaced between (dL = |C - L| / 30, dR =
// |R - C| / 30). A wet sample (its cell active and at least the wet depth deep) counts the
// width dL left of the centre, (dL + dR) / 2 at it and dR right of it, so an all-wet section
// is (dL + dR) / 2 wider than its geometry; its depth, speed and water surface are the
// inverse-distance means over its cell and the cell's wet neighbours, its bed the vertex
// beds at the point. The discharge sums depth times speed, not the velocity across the
// section.
// Progress file, per cross section (I6,2X,I4,1P,10E18.9): k, its channels and their thalweg
// elevations [m].
// habitat_Thalweg.dat: " X(mesh_unit) Y(mesh_unit) Z_Thalweg(mesh_unit)", then (1P,3E18.8)
// the thalweg of each cross section times GSCALE.
// habitat_XS.dat: " XS_ID   " and 16 labels of 16 characters, then (I5,1X,1P,15E16.7,I4)
// k, the 15 values of the record in the order of the labels, and N_Channel; English output
// multiplies lengths by the feet per metre and the area by its square.
#include "solver/habitat/sample_cross_sections.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <vector>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/habitat/lay_cross_sections.hpp"
#include "solver/input/habitat_input.hpp"
#include "solver/input/read_input2.hpp"
#include "solver/mesh/mesh_operation.hpp"

namespace sol {

namespace {

constexpr int NP = xs_half_samples;
constexpr double tiny = 1e-20;

// The samples of one cross section, sample j at entry j - 1; reused for every section.
struct XsSamples {
  std::array<int, xs_samples> cell{};
  std::array<double, xs_samples> x{}, y{}, z{}, h{}, v{}, w{};
};

void place_samples(const CrossSection& s, XsSamples& p) {
  const double xl = s.X_left, yl = s.Y_left, xc = s.X_center, yc = s.Y_center, xr = s.X_right, yr = s.Y_right;
  p.x[0] = xl;
  p.y[0] = yl;
  for (int j = 2; j <= NP; ++j) {
    p.x[static_cast<std::size_t>(j - 1)] = xl + (xc - xl) * (j - 1) / NP;
    p.y[static_cast<std::size_t>(j - 1)] = yl + (yc - yl) * (j - 1) / NP;
  }
  p.x[NP] = xc;
  p.y[NP] = yc;
  for (int i = 1; i <= NP - 1; ++i) {
    p.x[static_cast<std::size_t>(NP + i)] = xc + (xr - xc) * i / NP;
    p.y[static_cast<std::size_t>(NP + i)] = yc + (yr - yc) * i / NP;
  }
  p.x[xs_samples - 1] = xr;
  p.y[xs_samples - 1] = yr;
}

// The runs of wet samples in sample order; samples in no cell neither start nor end one.
void find_channels(const HabitatArrays& a, const XsSamples& p, CrossSection& s, int k) {
  s.N_Channel = 0;
  s.in_channel = 0;
  for (XsChannel& ch : s.channel) ch = XsChannel{};
  for (int j = 1; j <= xs_samples; ++j) {
    const int c = p.cell[static_cast<std::size_t>(j - 1)];
    if (c == 0) continue;
    const bool wet = habitat_wet(a, c);
    if (!wet && s.in_channel == 1) {
      s.channel[static_cast<std::size_t>(s.N_Channel - 1)].last = j - 1;
      s.in_channel = 0;
    } else if (wet && s.in_channel == 0) {
      if (++s.N_Channel > max_xs_channels) error_stop("Stopped in habitat_module N_CHAN>10", k);
      s.channel[static_cast<std::size_t>(s.N_Channel - 1)].first = j;
      s.in_channel = 1;
    }
  }
}

void sum_wet_samples(const HabitatArrays& a, XsSamples& p, CrossSection& s) {
  const double dL = std::hypot(s.X_center - s.X_left, s.Y_center - s.Y_left) / NP;
  const double dR = std::hypot(s.X_right - s.X_center, s.Y_right - s.Y_center) / NP;
  const OneBased<const double> Vmag(std::span<const double>(habitat.Vmag));
  p.h.fill(0.0);
  s.H_max = -1e10;
  double W = 0.0, A = 0.0, Q = 0.0, S = 0.0;
  for (int j = 1; j <= xs_samples; ++j) {
    const std::size_t e = static_cast<std::size_t>(j - 1);
    const int c = p.cell[e];
    if (c == 0 || !habitat_wet(a, c)) continue;
    const double x = p.x[e], y = p.y[e];
    p.h[e] = idw_cell_value(x, y, a.WD, a.CELL_X, a.CELL_Y, a.WD, habitat.wet_depth, a.LCLFC1, a.LCLFC3, a.cell_type, c);
    p.v[e] = idw_cell_value(x, y, Vmag, a.CELL_X, a.CELL_Y, a.WD, habitat.wet_depth, a.LCLFC1, a.LCLFC3, a.cell_type, c);
    p.w[e] = idw_cell_value(x, y, a.WSE, a.CELL_X, a.CELL_Y, a.WD, habitat.wet_depth, a.LCLFC1, a.LCLFC3, a.cell_type, c);
    s.H_max = std::max(s.H_max, p.h[e]);
    const double ds = j <= NP ? dL : j == NP + 1 ? 0.5 * (dL + dR) : dR;
    W += ds;
    A += ds * p.h[e];
    Q += ds * p.h[e] * p.v[e];
    S += ds * p.w[e];
    int m = 0;  // the last channel whose samples enclose j
    for (int ch = 1; ch <= s.N_Channel; ++ch) {
      const XsChannel& run_of = s.channel[static_cast<std::size_t>(ch - 1)];
      if (run_of.first <= j && j <= run_of.last) m = ch;
    }
    assert(m > 0);  // a wet sample lies in the channel it started or continued
    XsChannel& channel = s.channel[static_cast<std::size_t>(m - 1)];
    if (p.z[e] < channel.Z) {
      channel.Z = p.z[e];
      channel.X = x;
      channel.Y = y;
    }
  }
  s.Width_XS = W;
  s.Area_XS = A;
  s.H_avg = A / std::max(W, tiny);
  s.V_avg = Q / std::max(A, tiny);
  s.WD_ratio = W / std::max(s.H_avg, tiny);
  s.WSE_avg = S / std::max(W, tiny);
}

void write_channel_line(int k, const CrossSection& s) {
  std::vector<zan::FArg> items{zan::farg(k), zan::farg(s.N_Channel)};
  for (int m = 1; m <= s.N_Channel; ++m) items.push_back(zan::farg(s.channel[static_cast<std::size_t>(m - 1)].Z));
  std::string line;
  zan::fortran_write(line, "(I6,2X,I4,1P,10E18.9)", items);
  zan::unit_write(unit_inf, line);
}

struct XsColumn {
  const char* si;
  const char* english;
  double english_factor;
};

constexpr double L = zan::feet_per_metre;
constexpr std::array<XsColumn, 16> xs_columns{{
    {"Dis_to_Dam_m", "Dis_to_Dam_ft", L},   {"X_center_m", "X_center_ft", L},
    {"Y_center_m", "Y_center_ft", L},       {"Elev_center_m", "Elev_center_ft", L},
    {"X_thalweg_m", "X_thalweg_ft", L},     {"Y_thalweg_m", "Y_thalweg_ft", L},
    {"Z_thalweg_m", "Z_thalweg_ft", L},     {"H_avg_m", "H_avg_ft", L},
    {"H_max_m", "H_max_ft", L},             {"Width_XS_m", "Width_XS_ft", L},
    {"Area_XS_m", "Area_XS_ft2", L * L},    {"WD_ratio", "WD_ratio", 1.0},
    {"V_avg_m/s", "V_avg_ft/s", L},         {"WSE_avg_m", "WSE_avg_ft", L},
    {"SLP_ws", "SLP_ws", 1.0},              {"N_Channel", "N_Channel", 1.0},
}};

}  // namespace

double idw_cell_value(double x, double y, OneBased<const double> values, OneBased<const double> CELL_X,
                      OneBased<const double> CELL_Y, OneBased<const double> WD, double wet_depth,
                      OneBased<const int> LCLFC1, OneBased<const int> LCLFC3, OneBased<const int> cell_type, int c) {
  const auto weight = [&](int n) { return 1.0 / std::max(std::hypot(x - CELL_X(n), y - CELL_Y(n)), tiny); };
  double total = weight(c);
  double sum = values(c) * total;
  for (int slot = LCLFC1(c) + 1; slot <= LCLFC1(c + 1); ++slot) {
    const int n = LCLFC3(slot);
    if (n == c || cell_type(n) <= 0 || WD(n) < wet_depth) continue;
    const double w = weight(n);
    total += w;
    sum += values(n) * w;
  }
  return sum / total;
}

double vertex_value_at_point(double x, double y, OneBased<const double> values, OneBased<const double> X,
                             OneBased<const double> Y, OneBased<const int> LCLVT1, OneBased<const int> LCLVT2, int c) {
  const int first = LCLVT1(c) + 1, n = LCLVT1(c + 1) - LCLVT1(c);
  const auto v = [&](int k) { return LCLVT2(first + k); };
  if (n == 4)
    return int2d_quad(x, y, X(v(0)), X(v(1)), X(v(2)), X(v(3)), Y(v(0)), Y(v(1)), Y(v(2)), Y(v(3)), values(v(0)),
                      values(v(1)), values(v(2)), values(v(3)));
  if (n == 3)
    return int2d1(x, y, X(v(0)), X(v(1)), X(v(2)), Y(v(0)), Y(v(1)), Y(v(2)), values(v(0)), values(v(1)), values(v(2)));
  error_stop("Stopped in habitat_module NVTX#1", n);
}

void sample_cross_sections(const HabitatArrays& a) {
  zan::say("");
  zan::say(" ==> Start Cross Section Computation (This may take a while for large mesh)");
  zan::unit_write(unit_inf, "");
  zan::unit_write(unit_inf, " ==> Multi-Channel Information along XS");
  zan::unit_write(unit_inf, "");
  zan::unit_write(unit_inf, zan::ld_write(" XS_ID  Number_of_Channels  Thalweg_Z_for_each_Channel(meter)"));
  const MeshView m = habitat_mesh(a);
  XsSamples p;
  for (int k = 1; k <= static_cast<int>(habitat.xs.size()); ++k) {
    if (k % 250 == 0) zan::say(zan::ffmt("(A,I6)", "     Processing XS = ", k));
    CrossSection& s = habitat.xs[static_cast<std::size_t>(k - 1)];
    place_samples(s, p);
    for (std::size_t e = 0; e < p.cell.size(); ++e) {
      p.cell[e] = find_cell(habitat.cells, m, p.x[e], p.y[e]);
      p.z[e] = p.cell[e] > 0
                   ? vertex_value_at_point(p.x[e], p.y[e], a.ELEV, a.X, a.Y, a.LCLVT1, a.LCLVT2, p.cell[e])
                   : no_thalweg;
    }
    s.Elev_center = p.z[NP];
    find_channels(a, p, s, k);
    sum_wet_samples(a, p, s);
    write_channel_line(k, s);
  }
}

void write_thalweg_file() {
  for (CrossSection& s : habitat.xs) {
    // a cross section without channels keeps its centre as the thalweg point
    s.X_thalweg = s.X_center;
    s.Y_thalweg = s.Y_center;
    s.Z_thalweg = no_thalweg;
    for (int m = 1; m <= s.N_Channel; ++m) {
      const XsChannel& ch = s.channel[static_cast<std::size_t>(m - 1)];
      if (m == 1 || s.Z_thalweg > ch.Z) {
        s.X_thalweg = ch.X;
        s.Y_thalweg = ch.Y;
        s.Z_thalweg = ch.Z;
      }
    }
  }
  open_habitat_file("habitat_Thalweg.dat");
  const int unit = unit_habitat_file;
  const double g = run.GSCALE;
  zan::unit_write(unit, " X(mesh_unit) Y(mesh_unit) Z_Thalweg(mesh_unit)");
  for (const CrossSection& s : habitat.xs)
    zan::unit_write(unit, zan::ffmt("(1P,3E18.8)", g * s.X_thalweg, g * s.Y_thalweg, g * s.Z_thalweg));
  zan::unit_close(unit);
}

void xs_water_surface_slopes() {
  // a cross section without channels has no water surface to take part in a slope
  std::vector<int> wet;
  for (int k = 0; k < static_cast<int>(habitat.xs.size()); ++k)
    if (habitat.xs[static_cast<std::size_t>(k)].N_Channel > 0) wet.push_back(k);
  const int M = static_cast<int>(wet.size());
  for (int k = 0; k < static_cast<int>(habitat.xs.size()); ++k) {
    CrossSection& s = habitat.xs[static_cast<std::size_t>(k)];
    const int p = static_cast<int>(std::lower_bound(wet.begin(), wet.end(), k) - wet.begin());
    int lo = p - 1, hi = p;  // the nearest on either side
    if (p < M && wet[static_cast<std::size_t>(p)] == k) {
      lo = std::max(p - 1, 0);
      hi = std::min(p + 1, M - 1);
    } else if (lo < 0) {
      lo = 0;
      hi = 1;
    } else if (hi > M - 1) {
      hi = M - 1;
      lo = M - 2;
    }
    s.SLP_ws = 0.0;
    if (M < 2 || lo < 0 || hi > M - 1 || lo == hi) continue;
    const CrossSection& a = habitat.xs[static_cast<std::size_t>(wet[static_cast<std::size_t>(lo)])];
    const CrossSection& b = habitat.xs[static_cast<std::size_t>(wet[static_cast<std::size_t>(hi)])];
    s.SLP_ws = -(b.WSE_avg - a.WSE_avg) / (b.Dis_to_Dam - a.Dis_to_Dam);
  }
}

void write_xs_file() {
  xs_water_surface_slopes();
  const bool si = habitat_input.unit_system == habitat_unit_si;
  std::string header = " XS_ID   ";
  std::array<double, 16> factor{};
  for (std::size_t i = 0; i < xs_columns.size(); ++i) {
    std::string label = si ? xs_columns[i].si : xs_columns[i].english;
    label.resize(16, ' ');
    header += label;
    factor[i] = si ? 1.0 : xs_columns[i].english_factor;
  }
  open_habitat_file("habitat_XS.dat");
  const int unit = unit_habitat_file;
  zan::unit_write(unit, header);
  for (int k = 1; k <= static_cast<int>(habitat.xs.size()); ++k) {
    const CrossSection& s = habitat.xs[static_cast<std::size_t>(k - 1)];
    const double v[15] = {s.Dis_to_Dam, s.X_center, s.Y_center, s.Elev_center, s.X_thalweg,
                          s.Y_thalweg,  s.Z_thalweg, s.H_avg,    s.H_max,       s.Width_XS,
                          s.Area_XS,    s.WD_ratio,  s.V_avg,    s.WSE_avg,     s.SLP_ws};
    std::array<zan::FArg, 17> items;
    items[0] = zan::farg(k);
    for (std::size_t i = 0; i < 15; ++i) items[i + 1] = zan::farg(v[i] * factor[i]);
    items[16] = zan::farg(s.N_Channel);
    std::string line;
    zan::fortran_write(line, "(I5,1X,1P,15E16.7,I4)", items);
    zan::unit_write(unit, line);
  }
  zan::unit_close(unit);
}

}  // namespace sol
