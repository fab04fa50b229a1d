// read_xc_geometry with allocate_arrays and interpolate_xc: the cross-section geometry file
// of the channel network (record layout in channel_read.hpp). A first pass counts rivers and
// sections and checks the rivers' order and sizes; the sections are then read river by
// river, the interpolated ones filled in, and the distances and control lengths set.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "common/list_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/watershed/network/channel_read.hpp"
#include "solver/watershed/network/network_reading.hpp"
#include "solver/watershed/network/terminate.hpp"

namespace sol {

namespace {

constexpr double xc_min_distance2 = 1e-10;  // [m2] sections closer than this coincide

// The line of each table point, for the refusals.
using PointLines = std::array<long, xc_max_points>;

// Gives the line back to the file (not at its end), so that the next read returns it again.
void give_back(ChanLine& line) {
  if (line.status >= 0) zan::unit_backspace(unit_chan_geometry);
  --line.counter;
}

// The counts of the first pass.
struct GeometryCounts {
  long long n_xc = 0;
  int n_riv = 0;
  std::vector<long long> n_xc_riv;  // sections of each river, interpolated ones included
};

// Rivers in the order 1, 2, ...; each with at least two read sections, the last asking for
// no interpolated ones; n_interp >= 0.
GeometryCounts count_sections() {
  GeometryCounts c;
  ChanLine line;
  int reads = 0;                // read sections of the current river
  int last_interp = 0;          // n_interp of its last read section
  std::vector<long> riv_lines;  // the RIV record of every river, the current one last
  long last_xst_line = 0;       // the XST record of its last read section
  const auto close_river = [&] {
    if (c.n_riv == 0) return;
    if (reads < 2) chan_stop("fewer than two sections in river at line: ", riv_lines.back());
    if (last_interp > 0) chan_stop("interpolated sections after the last section of a river at line: ", last_xst_line);
  };
  for (;;) {
    comment_check(line, unit_chan_geometry);
    if (line.status < 0) break;
    if (record_tag(line) == "RIV") {
      int number = 0;
      const int st = read_record_values(line, number);
      check_record("RIV", 2, line.items, st, line.text, line.counter, unit_chan_error);
      close_river();
      ++c.n_riv;
      // a river given again would take the sections of the one given first
      if (number >= 1 && number < c.n_riv)
        chan_stop("river " + std::to_string(number) + " given twice, at lines: ",
                  static_cast<double>(riv_lines[entry_of(number)]), static_cast<double>(line.counter));
      if (number != c.n_riv) chan_stop("river numbers out of order at line: ", line.counter);
      riv_lines.push_back(line.counter);
      c.n_xc_riv.push_back(0);
      reads = 0;
      last_interp = 0;
    } else if (record_tag(line) == "XST") {
      double x = 0.0, y = 0.0;
      int m = 0;
      const int st = read_record_values(line, x, y, m);
      check_record("XST", 4, line.items, st, line.text, line.counter, unit_chan_error);
      if (c.n_riv == 0) chan_stop("cross section before the first river at line: ", line.counter);
      if (m < 0) chan_stop("negative number of interpolated sections at line: ", line.counter);
      c.n_xc += 1 + static_cast<long long>(m);
      c.n_xc_riv.back() += 1 + static_cast<long long>(m);
      ++reads;
      last_interp = m;
      last_xst_line = line.counter;
    }
  }
  close_river();
  return c;
}

// UJN (junction 2r - 1, the river's first section) or DJN (2r, its last section); the line
// of its record goes to `junction_line`.
void read_junction(Zan1D& net, ChanLine& line, std::string_view tag, int j, int end_section,
                   std::vector<long>& junction_line) {
  comment_check(line, unit_chan_geometry);
  const int count = std::max(line.items - 1, 0);
  std::vector<int> entries(static_cast<std::size_t>(count));
  std::vector<zan::LdTarget> targets;
  for (int& e : entries) targets.emplace_back(&e);
  const int st = zan::list_read_text(std::string_view(line.text).substr(3), targets) == zan::ReadStatus::ok ? 0 : 1;
  check_record(tag, line.items, line.items, st, line.text, line.counter, unit_chan_error);
  if (count > junction_max_entries) chan_stop("more than 5 river ends at junction at line: ", line.counter);
  Junction& J = net.junctions[entry_of(j)];
  J.line = line.counter;
  net.sec(end_section).bc_id = j;
  net.sec(end_section).bc_type = bc_junction;
  J.count = count;
  bool empty = false;
  for (int l = 1; l <= count; ++l) {
    const int e = entries[entry_of(l)];
    J.sign[entry_of(l)] = e < 0 ? -1 : 1;
    J.riv[entry_of(l)] = std::abs(e);
    if (e == 0) empty = true;
  }
  if (empty || count == 0) {  // no junction there
    J.count = 0;
    return;
  }
  junction_line[entry_of(j)] = line.counter;
  const int own = (j + 1) / 2, own_sign = j % 2 == 1 ? -1 : 1;  // the record's river and its end
  bool own_listed = false;
  for (int l = 1; l <= count; ++l) {
    const int r = J.riv[entry_of(l)];
    if (r > net.n_riv) chan_stop("no such river at junction at line: ", line.counter);
    // a river's end meets the ends of other rivers: both its ends at one junction join it
    // to itself
    for (int o = 1; o < l; ++o)
      if (J.riv[entry_of(o)] == r) chan_stop("river joins itself at junction at line: ", line.counter);
    own_listed = own_listed || (r == own && J.sign[entry_of(l)] == own_sign);
  }
  // the junction at a river's first section lists that section (-r), at its last (r)
  if (!own_listed) chan_stop("junction does not list the end of its own river at line: ", line.counter);
}

// "the upstream end of river 3" (junction 2r - 1) or "the downstream end of river 1" (2r).
std::string junction_end_name(int j) {
  return std::string(j % 2 == 1 ? "the upstream end" : "the downstream end") + " of river " + std::to_string((j + 1) / 2);
}

// A junction's list as written: "1 2 -3".
std::string junction_list(const Junction& J) {
  std::string text;
  for (int l = 1; l <= J.count; ++l)
    text += (l > 1 ? " " : "") + std::to_string(J.sign[entry_of(l)] * J.riv[entry_of(l)]);
  return text;
}

// The junction a river end's entry names: the upstream end of river r (-r) or its downstream end (r).
int junction_of_entry(const Junction& J, int l) {
  const int r = J.riv[entry_of(l)];
  return J.sign[entry_of(l)] < 0 ? 2 * r - 1 : 2 * r;
}

// Every river end at a junction lists the same river ends as every other end it lists: each
// member routes the junction by its own list, and a member missing from another's list would
// pour its water into a junction that does not take it in. A junction of one river end is a
// dead end that a junction record does not describe.
void check_junction_lists(const Zan1D& net) {
  const std::string& file = net.geometry_name;
  for (int j = 1; j <= 2 * net.n_riv; ++j) {
    const Junction& J = net.junctions[entry_of(j)];
    if (J.count == 0) continue;
    const std::string tag = j % 2 == 1 ? "UJN" : "DJN";
    if (J.count == 1)
      chan_stop("junction of one river: the " + tag + " record of " + junction_end_name(j) + " in " + file +
                    " lists no other river end (a river end at no junction takes UJN 0 or DJN 0, and a boundary) at line: ",
                J.line);
    for (int l = 1; l <= J.count; ++l) {
      const int other = junction_of_entry(J, l);
      if (other == j) continue;
      const Junction& K = net.junctions[entry_of(other)];
      const std::string other_tag = other % 2 == 1 ? "UJN" : "DJN";
      bool same = K.count == J.count;
      for (int a = 1; same && a <= J.count; ++a) {
        bool found = false;
        for (int b = 1; b <= K.count; ++b)
          found = found || (K.riv[entry_of(b)] == J.riv[entry_of(a)] && K.sign[entry_of(b)] == J.sign[entry_of(a)]);
        same = found;
      }
      if (!same)
        chan_stop("junction lists do not agree in " + file + ": the " + tag + " record of " + junction_end_name(j) +
                      " lists " + junction_list(J) + ", the " + other_tag + " record of " + junction_end_name(other) +
                      " lists " + (K.count == 0 ? std::string("none") : junction_list(K)) + ", at lines: ",
                  static_cast<double>(J.line), static_cast<double>(K.line));
    }
  }
}

// The rivers in the way their water runs through the junctions, from a river that ends at a
// junction to one that leaves it, may not come back to a river: water would run round the
// loop. The first river found on a loop, and the line of the junction that closes it, stop.
void check_junction_loops(const Zan1D& net, const std::vector<long>& junction_line) {
  const auto n = static_cast<std::size_t>(net.n_riv);
  std::vector<std::vector<std::pair<int, long>>> next(n + 1);  // river -> (river, junction line)
  for (std::size_t j = 0; j < net.junctions.size(); ++j) {
    const Junction& J = net.junctions[j];
    for (int a = 1; a <= J.count; ++a)
      for (int b = 1; b <= J.count; ++b)
        if (J.sign[entry_of(a)] > 0 && J.sign[entry_of(b)] < 0)
          next[static_cast<std::size_t>(J.riv[entry_of(a)])].emplace_back(J.riv[entry_of(b)], junction_line[j]);
  }
  std::vector<int> state(n + 1, 0);  // 0 not seen, 1 on the path, 2 done
  std::vector<std::pair<int, std::size_t>> stack;
  for (int start = 1; start <= net.n_riv; ++start) {
    if (state[static_cast<std::size_t>(start)] != 0) continue;
    stack.assign(1, {start, 0});
    state[static_cast<std::size_t>(start)] = 1;
    while (!stack.empty()) {
      auto& [r, k] = stack.back();
      const auto& out = next[static_cast<std::size_t>(r)];
      if (k == out.size()) {
        state[static_cast<std::size_t>(r)] = 2;
        stack.pop_back();
        continue;
      }
      const auto [to, at_line] = out[k++];
      if (state[static_cast<std::size_t>(to)] == 1) chan_stop("rivers form a loop at junction at line: ", at_line);
      if (state[static_cast<std::size_t>(to)] == 0) {
        state[static_cast<std::size_t>(to)] = 1;
        stack.emplace_back(to, 0);
      }
    }
  }
}

void set_point(Xc& s, int j, double z, double w, double wt, double p, double a, double at, double n) {
  const std::size_t e = entry_of(j);
  s.z_tab[e] = z;
  s.w_tab[e] = w;
  s.wt_tab[e] = wt;
  s.p_tab[e] = p;
  s.a_tab[e] = a;
  s.at_tab[e] = at;
  s.n_tab[e] = n;
}

// The XSG trapezoid: bed zb, bottom width b, height h, side slope s (horizontal per vertical).
void read_trapezoid(Xc& s, const ChanLine& line, PointLines& lines) {
  double zb = 0.0, b = 0.0, h = 0.0, slope = 0.0, n = 0.0;
  const int st = read_record_values(line, zb, b, h, slope, n);
  check_record("XSG", 6, line.items, st, line.text, line.counter, unit_chan_error);
  // a width, height or side slope below 0 draws a section that is none, whatever its area
  if (b < 0.0) chan_stop("negative bottom width of cross section at line: ", line.counter);
  if (!(h > 0.0)) chan_stop("height of cross section not positive at line: ", line.counter);
  if (slope < 0.0) chan_stop("negative side slope of cross section at line: ", line.counter);
  s.npts = 2;
  const double top = b + 2.0 * slope * h;
  set_point(s, 1, zb, b, b, b, 0.0, 0.0, n);
  set_point(s, 2, zb + h, top, top, b + 2.0 * h * std::sqrt(slope * slope + 1.0), h * (b + top) / 2.0,
            h * (b + top) / 2.0, n);
  lines[0] = lines[1] = line.counter;
}

// XSP records from the current line on: stage, active and total top width, active and total
// area, wetted perimeter, n.
void read_points(Xc& s, ChanLine& line, PointLines& lines) {
  give_back(line);
  s.npts = 0;
  for (;;) {
    comment_check(line, unit_chan_geometry);
    if (line.status < 0) break;
    if (record_tag(line) != "XSP") {
      give_back(line);
      break;
    }
    if (s.npts == xc_max_points) chan_stop("more than 30 points in cross section at line: ", line.counter);
    double z = 0.0, w = 0.0, wt = 0.0, a = 0.0, at = 0.0, p = 0.0, n = 0.0;
    const int st = read_record_values(line, z, w, wt, a, at, p, n);
    check_record("XSP", 8, line.items, st, line.text, line.counter, unit_chan_error);
    if (w < 0.0 || wt < 0.0 || a < 0.0 || at < 0.0 || p < 0.0)
      chan_stop("negative width, area or perimeter of cross section at line: ", line.counter);
    ++s.npts;
    set_point(s, s.npts, z, w, wt, p, a, at, n);
    lines[entry_of(s.npts)] = line.counter;
  }
}

// What the lookups need of a table: stages increasing, total areas not decreasing and
// growing over the table, a top width at the top point, a positive n.
void check_table(const Xc& s, const PointLines& lines) {
  const int N = s.npts;
  for (int j = 1; j <= N; ++j) {
    const std::size_t e = entry_of(j);
    if (j > 1 && !(s.z_tab[e] > s.z_tab[e - 1])) chan_stop("stages of cross section not increasing at line: ", lines[e]);
    if (j > 1 && s.at_tab[e] < s.at_tab[e - 1]) chan_stop("total areas of cross section decreasing at line: ", lines[e]);
    if (!(s.n_tab[e] > 0.0)) chan_stop("manning n not positive at line: ", lines[e]);
  }
  const std::size_t top = entry_of(N);
  if (!(s.at_tab[top] > s.at_tab[0])) chan_stop("cross section holds no area at line: ", lines[top]);
  if (!(s.wt_tab[top] > 0.0)) chan_stop("cross section has no top width at line: ", lines[top]);
}

// The read sections of river r; `named` holds the XID line of every section name read so far,
// and a name given twice stops naming it and both lines.
void read_river_sections(Zan1D& net, ChanLine& line, int r, std::map<std::string, long>& named) {
  int kprev = 0;
  long prev_xst_line = 0;
  for (int k = net.first_xc(r); k <= net.last_xc(r);) {
    Xc& s = net.sec(k);
    comment_check(line, unit_chan_geometry);
    if (record_tag(line) == "XID") {
      std::string name;
      (void)read_record_values(line, name);
      s.name = name.substr(0, xc_name_length);
      const std::string key(zan::trim(s.name));
      if (!key.empty()) {
        const auto [at, added] = named.emplace(key, line.counter);
        if (!added)
          chan_stop("cross section name " + key + " given twice, at lines: ", static_cast<double>(at->second),
                    static_cast<double>(line.counter));
      }
    } else {
      give_back(line);
    }
    comment_check(line, unit_chan_geometry);
    double x = 0.0, y = 0.0;
    int m = 0;
    const int st = read_record_values(line, x, y, m);
    check_record("XST", 4, line.items, st, line.text, line.counter, unit_chan_error);
    const long xst_line = line.counter;
    s.line = xst_line;
    s.x_gis = x;
    s.y_gis = y;
    s.n_interp = m;
    s.bc_type = xc_read;
    s.dx = 0.0;
    if (kprev > 0) {
      Xc& prev = net.sec(kprev);
      const double s2 = (s.x_gis - prev.x_gis) * (s.x_gis - prev.x_gis) + (s.y_gis - prev.y_gis) * (s.y_gis - prev.y_gis);
      if (!(s2 > xc_min_distance2)) chan_stop("no distance between cross sections, ii : ", k);
      prev.dx = std::sqrt(s2);
      s.xt = prev.xt + prev.dx;
    }
    comment_check(line, unit_chan_geometry);
    PointLines lines{};
    if (record_tag(line) == "XSG") {
      read_trapezoid(s, line, lines);
    } else if (record_tag(line) == "XSP") {
      read_points(s, line, lines);
    } else {
      chan_stop("error reading cross section geometery for xc: ", k);
    }
    check_table(s, lines);
    if (kprev > 0 && net.sec(kprev).n_interp > 0 && net.sec(kprev).npts != s.npts) {
      chan_stop("interpolation between sections of different point counts at line: ", prev_xst_line);
    }
    kprev = k;
    prev_xst_line = xst_line;
    k += m + 1;
  }
}

// Control lengths: half the distances to both neighbours; the first section takes its own
// distance, the last the one before it.
void control_lengths(Zan1D& net) {
  for (int r = 1; r <= net.n_riv; ++r) {
    const int first = net.first_xc(r), last = net.last_xc(r);
    net.sec(first).dx_cv = net.sec(first).dx;
    for (int k = first + 1; k < last; ++k) net.sec(k).dx_cv = (net.sec(k - 1).dx + net.sec(k).dx) / 2.0;
    net.sec(last).dx_cv = net.sec(last - 1).dx;
  }
}

template <class T>
void allocate(std::vector<T>& array, std::size_t size, const char* message) {
  try {
    array.assign(size, T{});
  } catch (const std::bad_alloc&) {
    terminate("allocate_arrays", message, terminate_stop);
  }
}

}  // namespace

void allocate_arrays(Zan1D& net) {
  const auto riv = static_cast<std::size_t>(net.n_riv), sections = static_cast<std::size_t>(net.n_xc);
  allocate(net.loc_riv, riv, "ERROR allocating memory for loc_riv array");
  allocate(net.n_xc_riv, riv, "ERROR allocating memory for n_xc_riv array");
  allocate(net.xc, sections, "ERROR allocating memory for xc array");
  allocate(net.xc_var, sections, "ERROR allocating memory for xc_var array");
  allocate(net.bc_flow, bc_max_records, "ERROR allocating memory for bc_flow array");
  allocate(net.junctions, 2 * riv, "ERROR allocating memory for junctions array");
  allocate(net.rating_curve, bc_max_records, "ERROR allocating memory for rating_curve array");
}

void interpolate_xc(Zan1D& net) {
  for (int r = 1; r <= net.n_riv; ++r) {
    for (int t = net.first_xc(r); t < net.last_xc(r); ++t) {
      Xc& T = net.sec(t);
      const int m = T.n_interp;
      if (m < 1) continue;
      const Xc& U = net.sec(t + m + 1);
      for (int i = 1; i <= m; ++i) {
        const double f = static_cast<double>(m + 1 - i) / (m + 1);
        const auto blend = [f](double up, double down) { return f * up + (1.0 - f) * down; };
        Xc& S = net.sec(t + i);
        S.xt = blend(T.xt, U.xt);
        S.x_gis = blend(T.x_gis, U.x_gis);
        S.y_gis = blend(T.y_gis, U.y_gis);
        for (std::size_t e = 0; e < static_cast<std::size_t>(T.npts); ++e) {
          S.z_tab[e] = blend(T.z_tab[e], U.z_tab[e]);
          S.w_tab[e] = blend(T.w_tab[e], U.w_tab[e]);
          S.wt_tab[e] = blend(T.wt_tab[e], U.wt_tab[e]);
          S.p_tab[e] = blend(T.p_tab[e], U.p_tab[e]);
          S.a_tab[e] = blend(T.a_tab[e], U.a_tab[e]);
          S.at_tab[e] = blend(T.at_tab[e], U.at_tab[e]);
          S.n_tab[e] = blend(T.n_tab[e], U.n_tab[e]);
        }
        S.npts = T.npts;
        S.dx = T.dx / (m + 1);
        S.bc_type = xc_interpolated;
        S.line = T.line;
        S.bc_id = 0;
        S.n_interp = 0;
      }
      T.dx /= m + 1;
    }
  }
}

void read_xc_geometry(std::string_view file_name, int file_type, int expected_count) {
  Zan1D& net = zan1d;
  const std::string name(zan::trim_right(file_name));
  net.geometry_name = name;
  if (!zan::unit_open(unit_chan_geometry, name, zan::FileStatus::old) &&
      !zan::unit_open(unit_chan_geometry, zan::upcased(name), zan::FileStatus::old)) {
    chan_stop("could not open channel input file: " + name);
  }
  if (file_type != 1) chan_stop("no such geometry file type", file_type);

  const GeometryCounts counts = count_sections();
  if (counts.n_xc != expected_count) chan_stop("wrong number of xc in input file: ", static_cast<double>(counts.n_xc));
  net.n_xc = static_cast<int>(counts.n_xc);
  net.n_riv = counts.n_riv;
  allocate_arrays(net);
  for (int r = 1; r <= net.n_riv; ++r) net.n_xc_riv[entry_of(r)] = static_cast<int>(counts.n_xc_riv[entry_of(r)]);

  zan::unit_rewind(unit_chan_geometry);
  ChanLine line;
  std::vector<long> junction_line(net.junctions.size(), 0);
  std::map<std::string, long> named;
  for (int r = 1; r <= net.n_riv; ++r) {
    net.loc_riv[entry_of(r)] = r == 1 ? 1 : net.first_xc(r - 1) + net.n_xc_riv[entry_of(r - 1)];
    comment_check(line, unit_chan_geometry);
    int number = 0;
    const int st = read_record_values(line, number);
    check_record("RIV", 2, line.items, st, line.text, line.counter, unit_chan_error);
    read_junction(net, line, "UJN", 2 * r - 1, net.first_xc(r), junction_line);
    read_junction(net, line, "DJN", 2 * r, net.last_xc(r), junction_line);
    read_river_sections(net, line, r, named);
  }
  check_junction_lists(net);
  check_junction_loops(net, junction_line);
  interpolate_xc(net);
  control_lengths(net);
  zan::unit_close(unit_chan_geometry);
}

}  // namespace sol
