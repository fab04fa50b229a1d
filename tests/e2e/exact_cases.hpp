// Flows with exact solutions, set up as a modeller sets up a case: a rectangle of triangles
// (or of squares, which the higher-order face schemes need) written as an SMS 2DM mesh (bed
// and material by position, vertices inside the rectangle optionally jittered so that the
// cells are irregular), an answer script for zan2d_pre with the preprocessor's default
// unsteady settings, the second-order settings of a parameter list, and the ZANC map the
// solver writes read back.
// The exact solutions: dam breaks on a wet bed (Stoker) and a dry one (Ritter), a planar
// surface oscillating in a parabolic channel (Thacker), steady flow over a bump (Bernoulli).
// Used by the end-to-end tests and by the refinement study of bench/.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace exact {

namespace fs = std::filesystem;

inline constexpr double g = 9.807;  // [m/s2], the solver's gravity

// ---- meshes ----

// A rectangle [x0, x0 + LX] x [y0, y0 + LY] of nx by ny squares, each split into two
// triangles along alternating diagonals (or all along the one from its lower-right to its
// upper-left corner, which leaves a triangle with two outer sides in two corners).
// Nodestrings are lists of grid points (i, j).
struct Rectangle {
  double x0 = 0, y0 = 0, LX = 1, LY = 1;
  int nx = 1, ny = 1;
  bool one_diagonal = false;
  double jitter = 0;  // interior vertices move by up to this fraction of a cell, each way
  unsigned seed = 1;
  std::function<double(double, double)> bed = [](double, double) { return 0.0; };
  std::function<int(double, double)> material = [](double, double) { return 1; };  // by cell centre
  std::vector<std::vector<std::pair<int, int>>> strings;
};

struct Grid {
  std::vector<double> x, y;
  std::vector<std::array<int, 3>> cells;  // vertex ids from 1
  int id(const Rectangle& r, int i, int j) const { return j * (r.nx + 1) + i + 1; }
};

inline Grid grid(const Rectangle& r) {
  Grid m;
  std::mt19937 random(r.seed);
  std::uniform_real_distribution<double> shift(-r.jitter, r.jitter);
  const double dx = r.LX / r.nx, dy = r.LY / r.ny;
  for (int j = 0; j <= r.ny; ++j)
    for (int i = 0; i <= r.nx; ++i) {
      double x = r.x0 + i * dx, y = r.y0 + j * dy;
      if (r.jitter > 0 && i > 0 && i < r.nx && j > 0 && j < r.ny) {
        x += shift(random) * dx;
        y += shift(random) * dy;
      }
      m.x.push_back(x);
      m.y.push_back(y);
    }
  for (int j = 0; j < r.ny; ++j)
    for (int i = 0; i < r.nx; ++i) {
      const int a = m.id(r, i, j), b = m.id(r, i + 1, j), c = m.id(r, i + 1, j + 1), d = m.id(r, i, j + 1);
      if ((i + j) % 2 == 0 && !r.one_diagonal) {
        m.cells.push_back({a, b, c});
        m.cells.push_back({a, c, d});
      } else {
        m.cells.push_back({a, b, d});
        m.cells.push_back({b, c, d});
      }
    }
  return m;
}

// The area of each cell [m2], in the order of the 2DM file and of the maps.
inline std::vector<double> cell_areas(const Rectangle& r) {
  const Grid m = grid(r);
  std::vector<double> area;
  for (const std::array<int, 3>& t : m.cells) {
    const auto X = [&](int k) { return m.x[static_cast<std::size_t>(t[static_cast<std::size_t>(k)] - 1)]; };
    const auto Y = [&](int k) { return m.y[static_cast<std::size_t>(t[static_cast<std::size_t>(k)] - 1)]; };
    area.push_back(0.5 * ((X(1) - X(0)) * (Y(2) - Y(0)) - (X(2) - X(0)) * (Y(1) - Y(0))));
  }
  return area;
}

// The mesh as a 2DM file; `z` gives the Z value of each vertex (the bed unless another
// field is asked for, such as the initial water surface of a Vary_WE file).
inline void write_2dm(const fs::path& file, const Rectangle& r, const std::function<double(double, double)>& z = {}) {
  const Grid m = grid(r);
  std::ofstream out(file);
  out.precision(10);
  out << "MESH2D\n";
  for (std::size_t k = 0; k < m.cells.size(); ++k) {
    const std::array<int, 3>& t = m.cells[k];
    double cx = 0, cy = 0;
    for (int v : t) {
      cx += m.x[static_cast<std::size_t>(v - 1)] / 3;
      cy += m.y[static_cast<std::size_t>(v - 1)] / 3;
    }
    out << "E3T " << k + 1 << ' ' << t[0] << ' ' << t[1] << ' ' << t[2] << ' ' << r.material(cx, cy) << '\n';
  }
  for (std::size_t v = 0; v < m.x.size(); ++v)
    out << "ND " << v + 1 << ' ' << m.x[v] << ' ' << m.y[v] << ' ' << (z ? z(m.x[v], m.y[v]) : r.bed(m.x[v], m.y[v]))
        << '\n';
  for (const auto& s : r.strings)  // ten ids a card, the last negated
    for (std::size_t k = 0; k < s.size(); ++k) {
      const int id = m.id(r, s[k].first, s[k].second);
      out << (k % 10 == 0 ? "NS " : " ") << (k + 1 == s.size() ? -id : id);
      if (k % 10 == 9 || k + 1 == s.size()) out << '\n';
    }
  if (!out) throw std::runtime_error("could not write " + file.string());
}

// The channel of the structure cases: 40 m by 10 m in squares of 1 m, with a nodestring up
// each of the given columns of vertices (x = i m), south to north, in the order given.
inline Rectangle structure_channel(const std::vector<int>& columns) {
  Rectangle r;
  r.LX = 40;
  r.LY = 10;
  r.nx = 40;
  r.ny = 10;
  for (const int i : columns) {
    r.strings.emplace_back();
    for (int j = 0; j <= r.ny; ++j) r.strings.back().push_back({i, j});
  }
  return r;
}

// The mesh as a ZANGEOM file and a ZANMAT file of its one material, as a control-file run
// reads them.
inline void write_zangeom(const fs::path& geometry, const fs::path& materials, const Rectangle& r) {
  const Grid m = grid(r);
  std::ofstream geom(geometry);
  geom << "ZANGEOM 30\nGRIDUNIT METER\n";
  for (std::size_t k = 0; k < m.cells.size(); ++k)
    geom << "ELEM " << k + 1 << ' ' << m.cells[k][0] << ' ' << m.cells[k][1] << ' ' << m.cells[k][2] << '\n';
  for (std::size_t v = 0; v < m.x.size(); ++v) geom << "NODE " << v + 1 << ' ' << m.x[v] << ' ' << m.y[v] << " 0\n";
  for (std::size_t id = 0; id < r.strings.size(); ++id) {
    geom << "NODESTRING " << id + 1;
    for (const auto& [i, j] : r.strings[id]) geom << ' ' << m.id(r, i, j);
    geom << '\n';
  }
  if (!geom) throw std::runtime_error("could not write " + geometry.string());
  std::ofstream mat(materials);
  mat << "ZANMAT\nNMATERIALS 1\nMATNAME 1 channel\nDEFAULTMATERIAL 1\n";
  if (!mat) throw std::runtime_error("could not write " + materials.string());
}

// ---- answer scripts ----

// What a case asks the preprocessor for. The initial state is ZONAL (one level per material
// of the mesh; a level at or below the bed is a dry start there) unless `vary_we` names a
// 2DM file of initial levels; boundaries in the order of the nodestrings: type and value
// card (empty: none).
struct Case {
  std::string name = "case", mesh;
  double dt = 1.0, hours = 1.0;
  std::vector<double> zone_levels{0.0};
  std::string vary_we;
  double manning = 0.0;  // 0: as near frictionless as the preprocessor allows
  std::vector<std::pair<std::string, std::string>> boundaries;
  std::vector<std::pair<double, double>> points;  // monitor points
  double interval = -1;                           // output interval [h]; below 0 the end only
};

inline std::string script(const Case& c) {
  std::ostringstream s;
  s.precision(10);
  s << "// Simulation Description (not used by ZAN):\n\"exact solution\"\n"
    << "// Solver Selection (FLOW MOBile WQ TCUR TEM DIFF_EX DIFF_IM SED_DIFF_IM DYNAMIC ...)\nFLOW\n"
    << "// Monitor-Point-Info: NPOINT\n" << c.points.size() << '\n';
  if (!c.points.empty()) {
    s << "// Monitor Point Coordinates: x1 y1 x2 y2 ...\n";
    for (const auto& [x, y] : c.points) s << x << ' ' << y << ' ';
    s << '\n';
  }
  s << "// Steady-or-Unsteady (STEADY/UNS)\nUNSTEADY\n"
    << "// Tstart Time_Step and Total_Simulation_Time: TSTART DT T_SIMU [FLAG]\n0 " << c.dt << ' ' << c.hours << '\n'
    << "// Turbulence-Model\nPARA\n// A_TURB for the PARA Model (0.05 to 1.0)\n0.7\n"
    << "// Mesh-Unit (FOOT METER INCH MM MILE KM GSCALE)\nMETER\n"
    << "// Mesh FILE_NAME and FORMAT(SMS...)\n" << c.mesh << " SMS\n";
  if (!c.vary_we.empty()) {
    s << "// Initial Flow Condition Method (DRY RST AUTO ZONAL Vary_WSE/Vary_WD)\nVary_WE\n"
      << "// Initial Spatially Varying WSE or WD: File-Name UNIT\n" << c.vary_we << " SI\n";
  } else {
    s << "// Initial Flow Condition Method (DRY RST AUTO ZONAL Vary_WSE/Vary_WD)\nZONAL\n"
      << "// Constant Setup for Initial Condition: n_zone [2DM_filename]\n" << c.zone_levels.size();
    if (c.zone_levels.size() > 1) s << ' ' << c.mesh;
    s << '\n';
    for (double level : c.zone_levels)
      s << "// Constant-Value Initial Condition for Mesh Zone: U V WSE [TK] [ED] [T]\n0 0 " << level << " SI\n";
  }
  s << "// Manning n Inputs: SPATIAL or SPATIAL VEG GRAIN if 2D; SPATIAL if 3D\nCONSTANT\n"
    << "// Manning-n or ks(mm) Entry + P_grain and n_Veg\n" << c.manning << '\n'
    << "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n";
  for (const auto& [type, value] : c.boundaries) {
    s << "// Boundary Type (INLET-Q EXIT-H etc)\n" << type << '\n';
    if (!value.empty()) s << "// Boundary Values (Q W QS TEM H_rough etc)\n" << value << '\n';
  }
  s << "// Wall-Roughess-Height-Specification (empty-line=DONE)\n\n"
    << "// Pressurized Zone exists? (empty-line or 0 == NO)\n\n"
    << "// Any In-Stream Flow Obstructions? (empty-line or 0 = NO)\n\n"
    << "// Results-Output-Format-and-Unit(ZANC/TEC/ZANN/XMDF/XMDFC/PARA;SI/EN) + Optional STL FACE\nZANC SI\n"
    << "// Output File _MAX.dat is requested: Time_Start(hr) Time_End(hr)\n\n"
    << "// Intermediate Result Output Control: INTERVAL(hour) OR List of T1 T2 ...  EMPTY means the end\n"
    << c.interval << '\n';
  return s.str();
}

// The script with `answers` after the empty answer of the wall-roughness question, where the
// questions of the in-stream structures come.
inline std::string with_structures(std::string script, const std::string& answers) {
  const std::string walls = "// Wall-Roughess-Height-Specification (empty-line=DONE)\n\n";
  const std::size_t at = script.find(walls);
  if (at == std::string::npos) throw std::runtime_error("no wall-roughness answer in the script");
  script.insert(at + walls.size(), answers);
  return script;
}

// The squares of `r` as quadrilaterals in a 2DM file: the vertices where grid() puts them
// (jittered the same way), the material of each square's centre, the bed and the nodestrings
// as write_2dm writes them. The higher-order face schemes take quadrilaterals only.
inline void write_quads_2dm(const fs::path& file, const Rectangle& r) {
  const Grid m = grid(r);
  std::ofstream out(file);
  out.precision(10);
  out << "MESH2D\n";
  int id = 0;
  for (int j = 0; j < r.ny; ++j)
    for (int i = 0; i < r.nx; ++i) {
      const int corner[] = {m.id(r, i, j), m.id(r, i + 1, j), m.id(r, i + 1, j + 1), m.id(r, i, j + 1)};
      double cx = 0, cy = 0;
      for (const int v : corner) {
        cx += m.x[static_cast<std::size_t>(v - 1)] / 4;
        cy += m.y[static_cast<std::size_t>(v - 1)] / 4;
      }
      out << "E4Q " << ++id << ' ' << corner[0] << ' ' << corner[1] << ' ' << corner[2] << ' ' << corner[3] << ' '
          << r.material(cx, cy) << '\n';
    }
  for (std::size_t v = 0; v < m.x.size(); ++v)
    out << "ND " << v + 1 << ' ' << m.x[v] << ' ' << m.y[v] << ' ' << r.bed(m.x[v], m.y[v]) << '\n';
  for (const auto& s : r.strings)
    for (std::size_t k = 0; k < s.size(); ++k) {
      const int v = m.id(r, s[k].first, s[k].second);
      out << (k % 10 == 0 ? "NS " : " ") << (k + 1 == s.size() ? -v : v);
      if (k % 10 == 9 || k + 1 == s.size()) out << '\n';
    }
  if (!out) throw std::runtime_error("could not write " + file.string());
}

// The area of each square of an unjittered `r` [m2], in the order of write_quads_2dm.
inline std::vector<double> square_areas(const Rectangle& r) {
  return std::vector<double>(static_cast<std::size_t>(r.nx) * static_cast<std::size_t>(r.ny),
                             r.LX / r.nx * (r.LY / r.ny));
}

// ---- results ----

// The cells of a ZANC map: centre, bed, water surface, depth (dry cells: 0) and velocity.
struct Map {
  std::vector<double> x, y, bed, wse, h, u, v;
  std::size_t size() const { return x.size(); }
};

inline Map read_zanc(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!std::getline(in, line)) throw std::runtime_error("no map " + file.string());
  Map m;
  while (std::getline(in, line)) {
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream words(line);
    double id = 0, x = 0, y = 0, z = 0, wse = 0, h = 0, u = 0, v = 0;
    if (!(words >> id >> x >> y >> z >> wse >> h >> u >> v)) throw std::runtime_error("bad map line " + line);
    m.x.push_back(x);
    m.y.push_back(y);
    m.bed.push_back(z);
    m.wse.push_back(wse);
    m.h.push_back(std::max(h, 0.0));  // -999 on dry cells
    m.u.push_back(u);
    m.v.push_back(v);
  }
  return m;
}

// The number after the label of a line of the run summary's final summary.
inline double summary_value(const std::string& summary, const std::string& label) {
  const std::size_t at = summary.rfind(label);
  if (at == std::string::npos) throw std::runtime_error("no line " + label);
  const std::size_t eq = summary.find('=', at);
  return std::stod(summary.substr(eq + 1));
}

// ---- exact solutions ----

struct Flow {
  double h = 0, u = 0;
};

// Middle state (depth, velocity) and shock speed of a dam break from hl to hr > 0 at rest.
struct StokerState {
  double hm = 0, um = 0, s = 0;
};

inline StokerState stoker(double hl, double hr) {
  const double cl = std::sqrt(g * hl);
  const auto f = [&](double h) {  // rarefaction velocity minus shock velocity at depth h
    return 2 * (cl - std::sqrt(g * h)) - (h - hr) * std::sqrt(g * (h + hr) / (2 * h * hr));
  };
  double lo = hr, hi = hl;
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    (f(mid) > 0 ? lo : hi) = mid;
  }
  StokerState st;
  st.hm = 0.5 * (lo + hi);
  st.um = 2 * (cl - std::sqrt(g * st.hm));
  st.s = st.hm * st.um / (st.hm - hr);
  return st;
}

// Dam at x0 at t = 0: hl on its left, hr on its right (hr = 0: dry bed, Ritter).
inline Flow dam_break(double x, double t, double x0, double hl, double hr) {
  const double cl = std::sqrt(g * hl), xi = (x - x0) / t;
  if (xi <= -cl) return {hl, 0.0};
  const auto fan = [&] {
    const double c = (2 * cl - xi) / 3;
    return Flow{c * c / g, 2 * (xi + cl) / 3};
  };
  if (hr <= 0) return xi <= 2 * cl ? fan() : Flow{};
  const StokerState st = stoker(hl, hr);
  if (xi <= st.um - std::sqrt(g * st.hm)) return fan();
  if (xi <= st.s) return {st.hm, st.um};
  return {hr, 0.0};
}

// Where a dry-bed dam break is `depth` deep at time t: the fan's depth falls to 0 at its tip.
inline double ritter_front(double t, double x0, double hl, double depth) {
  return x0 + (2 * std::sqrt(g * hl) - 3 * std::sqrt(g * depth)) * t;
}

// A planar water surface oscillating without friction in the parabolic channel z = h0 (x/a)^2
// (Thacker): level A(t) + S(t) x with S = S0 cos(w t), A = h0 + g S0^2 sin^2(w t) / (2 w^2),
// velocity u = -(g S0 / w) sin(w t), w = sqrt(2 g h0) / a.
struct Thacker {
  double h0 = 2.0, a = 500.0, S0 = 0.001;
  double omega() const { return std::sqrt(2 * g * h0) / a; }
  double period() const { return 2 * std::acos(-1.0) / omega(); }
  double bed(double x) const { return h0 * (x / a) * (x / a); }
  double slope(double t) const { return S0 * std::cos(omega() * t); }
  double mean(double t) const {
    const double s = std::sin(omega() * t);
    return h0 + g * S0 * S0 * s * s / (2 * omega() * omega());
  }
  Flow at(double x, double t) const {
    return {std::max(mean(t) + slope(t) * x - bed(x), 0.0), -(g * S0 / omega()) * std::sin(omega() * t)};
  }
  // the two shorelines at time t
  std::pair<double, double> shores(double t) const {
    const double qa = h0 / (a * a), qb = -slope(t), qc = -mean(t), d = std::sqrt(qb * qb - 4 * qa * qc);
    return {(-qb - d) / (2 * qa), (-qb + d) / (2 * qa)};
  }
};

// Steady flow of discharge q [m2/s] per width over a bed z(x) without friction: the depth
// that keeps the energy E = q^2 / (2 g h^2) + h + z, on the subcritical or the supercritical
// branch.
inline double bernoulli_depth(double q, double E, double z, bool subcritical) {
  const double hc = std::cbrt(q * q / g);
  const auto energy = [&](double h) { return q * q / (2 * g * h * h) + h + z; };
  if (energy(hc) >= E) return hc;  // no other root: the flow is critical there
  double lo = subcritical ? hc : 1e-6, hi = subcritical ? E - z + 1.0 : hc;
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    const bool above = energy(mid) > E;
    if (subcritical == above)
      hi = mid;
    else
      lo = mid;
  }
  return 0.5 * (lo + hi);
}

// The bump of the classic test: z = 0.2 - 0.05 (x - 10)^2 on 8 < x < 12, 0 elsewhere [m].
inline double bump(double x) { return x > 8 && x < 12 ? 0.2 - 0.05 * (x - 10) * (x - 10) : 0.0; }

// ---- the cases ----

// A rectangle from x0 of LX by LY in squares of dx (the counts rounded), jittered by `jitter`.
inline Rectangle rectangle(double x0, double LX, double LY, double dx, double jitter) {
  Rectangle r;
  r.x0 = x0;
  r.LX = LX;
  r.LY = LY;
  r.nx = static_cast<int>(std::lround(LX / dx));
  r.ny = static_cast<int>(std::lround(LY / dx));
  r.jitter = jitter;
  return r;
}

// The area-weighted mean of |value - exact| over the cells.
inline double mean_error(const std::vector<double>& area, const std::vector<double>& value,
                         const std::function<double(std::size_t)>& exact_value) {
  double error = 0, total = 0;
  for (std::size_t k = 0; k < value.size(); ++k) {
    error += std::abs(value[k] - exact_value(k)) * area[k];
    total += area[k];
  }
  return error / total;
}

// A dam break in a channel L by W with the dam across its middle: materials 1 and 2 are its
// two zones, a monitor nodestring crosses it at nine tenths of its length, walls all round;
// `deep` on the left, `shallow` on the right (0: a dry bed), run for `seconds` at Courant
// `courant` on sqrt(g deep).
struct DamBreak {
  double L = 200, W = 4, deep = 2.0, shallow = 0.5, seconds = 10, courant = 1.0;
  double dam() const { return L / 2; }
  Rectangle channel(double dx, double jitter) const {
    Rectangle r = rectangle(0, L, W, dx, jitter);
    const double x0 = dam();
    r.material = [x0](double x, double) { return x < x0 ? 1 : 2; };
    const int i = r.nx * 9 / 10;
    r.strings.emplace_back();
    for (int j = 0; j <= r.ny; ++j) r.strings[0].push_back({i, j});
    return r;
  }
  Case flow_case(double dx) const {
    Case c;
    c.name = "dam";
    c.mesh = "dam.2dm";
    c.dt = courant * dx / std::sqrt(g * deep);
    c.hours = seconds / 3600;
    c.zone_levels = {deep, shallow};  // a level at the bed: a dry bed
    c.boundaries = {{"MONITOR", ""}};
    return c;
  }
  Flow at(double x) const { return dam_break(x, seconds, dam(), deep, shallow); }
};

// The moving shoreline in the parabolic channel over [-L, L] and W wide, one period.
struct Shoreline {
  Thacker th;
  double L = 600, W = 20;
  Rectangle channel(double dx, double jitter) const {
    Rectangle r = rectangle(-L, 2 * L, W, dx, jitter);
    const Thacker t = th;
    r.bed = [t](double x, double) { return t.bed(x); };
    r.strings = {{{0, 0}, {0, r.ny}}};
    return r;
  }
  // the initial levels, as the Z values of a copy of the mesh
  std::function<double(double, double)> start() const {
    const Thacker t = th;
    return [t](double x, double) { return t.mean(0) + t.slope(0) * x; };
  }
  Case flow_case(double dx) const {
    Case c;
    c.name = "bowl";
    c.mesh = "bowl.2dm";
    c.vary_we = "bowl_wse.2dm";
    c.dt = dx / 5;
    c.hours = th.period() / 3600;
    c.boundaries = {{"MONITOR", ""}};
    return c;
  }
};

// The second-order settings of the parameter list <case>_DIP.dat: the time scheme of order
// two and QUICK face values, the deferred correction taken in full (DAMP at its floor).
inline constexpr const char* second_order_name = "TIME_ORDER 2, ISCHEME 4 (QUICK), DAMP 0.01";
inline constexpr const char* second_order_dip = " TIME_ORDER = 2\n ISCHEME = 4\n DAMP = 0.01\n";

// Steady flow over the bump in a channel 25 m long and 1 m wide: the discharge q per metre of
// width in at x = 0, the level `exit_level` held at x = 25, symmetry along both sides,
// started at rest at `start_level` and run for `seconds` at Courant about 5 until steady.
struct BumpFlow {
  double q = 4.42, exit_level = 2.0, start_level = 2.0, seconds = 150;
  bool subcritical = true;  // else transcritical: critical on the crest
  static constexpr double L = 25, W = 1;
  static BumpFlow transcritical() {
    BumpFlow b;
    b.q = 1.53;
    b.subcritical = false;
    b.exit_level = b.depth(L);
    b.start_level = 0.66;
    b.seconds = 100;
    return b;
  }
  double energy() const {
    if (subcritical) return q * q / (2 * g * exit_level * exit_level) + exit_level;
    return 1.5 * std::cbrt(q * q / g) + bump(10);
  }
  double depth(double x) const { return bernoulli_depth(q, energy(), bump(x), subcritical || x < 10); }
  Rectangle channel(double dx, double jitter) const {
    Rectangle r = rectangle(0, L, W, dx, jitter);
    r.bed = [](double x, double) { return bump(x); };
    const int nx = r.nx, ny = r.ny;
    std::vector<std::pair<int, int>> in, out, south, north;
    for (int j = ny; j >= 0; --j) in.push_back({0, j});
    for (int j = 0; j <= ny; ++j) out.push_back({nx, j});
    for (int i = 0; i <= nx; ++i) south.push_back({i, 0});
    for (int i = nx; i >= 0; --i) north.push_back({i, ny});
    r.strings = {in, out, south, north};
    return r;
  }
  Case flow_case(double dx) const {
    Case c;
    c.name = "bump";
    c.mesh = "bump.2dm";
    c.dt = 5 * dx / (q / exit_level + std::sqrt(g * std::max(exit_level, start_level)));
    c.hours = seconds / 3600;
    c.zone_levels = {start_level};
    std::ostringstream discharge, level;
    discharge << q * W << " SI";
    level << exit_level << " SI";
    c.boundaries = {{"INLET-Q", discharge.str()}, {"EXIT-H", level.str()}, {"SYMMETRY", ""}, {"SYMMETRY", ""}};
    return c;
  }
};

}  // namespace exact
