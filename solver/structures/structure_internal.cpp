// structure_internal_init and structure_internal: set-up and per-step discharge of the
// internal records. Kinds, chosen in this order: a release (IB_ID >= 1) gives back minus its
// partner's discharge, now or from the partner's history after Time_lag; the weir kinds
// (ITVF -10, -20) pass f Cw sqrt(g) L h^1.5 from the level at the record's string to the
// level at its release's string; a constant (ITVF 0) or a time-value function (ITVF > 0);
// a rating curve (ID_FUNC >= 1) of the mean level at the string; a crossing (ITVF -30) the
// discharge of its HY-8 table between the two strings' levels. Weirs and crossings relax
// 0.1 new, 0.9 old, rating curves 0.2 new, 0.8 old, with the single-precision weights the
// system has always used, except at the first step of an unsteady run; in the full solver's
// unsteady steps that value only seeds the step of a weir or crossing, whose law the outer
// iterations meet at the levels the step ends with (link_flux).
#include "solver/structures/structure_internal.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/conversions.hpp"
#include "common/units.hpp"
#include "solver/boundaries/bc_mdot1.hpp"
#include "solver/boundaries/boundary_logs.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/input/spline.hpp"
#include "solver/structures/hy8_table_flow.hpp"
#include "solver/structures/structures.hpp"

namespace sol {

namespace {

constexpr int max_log_index = 999;
constexpr double cfs_per_cms = 35.31445483391203;
constexpr double wet_factor = static_cast<double>(1.12f);     // of WD_MIN, a wet cell
constexpr double rating_factor = static_cast<double>(1.15f);  // of WD_MIN, a wet rating face
constexpr double weir_new = static_cast<double>(0.1f), weir_old = static_cast<double>(0.9f);
constexpr double rating_new = static_cast<double>(0.2f), rating_old = static_cast<double>(0.8f);
constexpr double least_discharge = 0.001;  // [m3/s]; below it a weir or crossing link passes nothing
constexpr double level_step = 0.001;       // [m]; a link law's slopes are taken over it

std::size_t at(int i) { return static_cast<std::size_t>(i - 1); }

int records() { return std::min(run.N_INTERNAL, static_cast<int>(structures.link_data.size())); }

LinkData& record(int k) { return structures.link_data[at(k)]; }

bool is_weir(int ITVF) { return ITVF == internal_weir || ITVF == internal_overflow || ITVF == internal_crossing; }

// ---- set-up ----

// The one face between vertices a and b; code of the stop: 0 when a has no face, else the
// last common face found.
int segment_face(const MeshView& m, const VertexFaces& vf, int a, int b, const char* stop) {
  const auto valid = [&](int v) { return v >= 1 && v <= m.NVERT; };
  if (!valid(a) || vf.count[at(a)] == 0) error_stop(stop, 0);
  int found = 0, matches = 0;
  for (int i = 0; i < vf.count[at(a)]; ++i) {
    const int fa = vf.table[static_cast<std::size_t>(MxVtFc * (a - 1) + i)];
    if (!valid(b)) break;
    for (int j = 0; j < vf.count[at(b)]; ++j)
      if (vf.table[static_cast<std::size_t>(MxVtFc * (b - 1) + j)] == fa) {
        found = fa;
        ++matches;
      }
  }
  if (matches != 1) error_stop(stop, found);
  return found;
}

int slot_of(const MeshView& m, int c, int f) {
  for (int s = m.first_slot(c); s <= m.last_slot(c); ++s)
    if (m.LCLFC2(s) == f) return s;
  error_stop("Stopped in structure_internal: a face is missing from its cell's list", f);
}

void bcdata_faces(const MeshView& m, const VertexFaces& vf, std::vector<int>& list, int n, const char* too_many,
                  const char* stop) {
  if (n <= 0) return;
  if (n > max_structure_nodes) error_stop(too_many, n - 1);
  if (static_cast<int>(list.size()) < n) error_stop("Stopped in structure_internal: BCDATA node list too short", n);
  for (int i = 1; i <= n - 1; ++i) list[at(i)] = segment_face(m, vf, list[at(i)], list[at(i + 1)], stop);
}

void set_up(const MeshView& m, OneBased<const int> cell_type, const VertexFaces& vf, LinkData& l, int k) {
  if (l.Npoint > max_structure_nodes) error_stop("Number of nodestring nodes exceeds 500 in structure_internal #1", l.Npoint - 1);
  if (static_cast<int>(l.Node_List.size()) < l.Npoint)
    error_stop("Stopped in structure_internal: node list too short", k);
  const int faces = std::max(l.Npoint - 1, 0);
  l.IFACE.assign(static_cast<std::size_t>(faces), 0);
  l.ICELL.assign(static_cast<std::size_t>(faces), 0);
  l.face_slot.assign(static_cast<std::size_t>(faces), 0);
  l.share.assign(static_cast<std::size_t>(faces), 0.0);
  const bool withdrawal = l.IB_ID <= 0;
  for (int i = 1; i <= faces; ++i) {
    const int A = l.Node_List[at(i)], B = l.Node_List[at(i + 1)];
    const int f = segment_face(m, vf, A, B, "Wrong IFACE matching occurred in structure_internal #4");
    int c = 0;
    if (m.vertex1(f) == A && m.vertex2(f) == B)
      c = withdrawal ? m.cell1(f) : m.cell2(f);
    else if (m.vertex1(f) == B && m.vertex2(f) == A)
      c = withdrawal ? m.cell2(f) : m.cell1(f);
    else
      error_stop("Stopped in structure_internal Node ID Mismatch", f);
    // a cell outside the flow holds no water to take and no row to give it to
    if (c < 1 || cell_type(c) == 0)
      error_stop("Stopped in structure_internal: the nodestring acts on a cell outside the flow", k);
    l.IFACE[at(i)] = f;
    l.ICELL[at(i)] = c;
    l.face_slot[at(i)] = slot_of(m, c, f);
  }
  bcdata_faces(m, vf, l.bcdata.BCDATA_Up, l.bcdata.N_Up,
               "Number of BCDATA nodestring nodes exceeds 500 in structure_internal #1",
               "Wrong BCDATA IFACE matching occurred in structure_internal #4");
  bcdata_faces(m, vf, l.bcdata.BCDATA_Dn, l.bcdata.N_Dn,
               "Number of BCDATA nodestring nodes exceeds 500 in structure_internal #2",
               "Wrong BCDATA IFACE matching occurred in structure_internal #5");
}

// The partner of release record k.
int partner_of(int k) {
  const int IB_ID = record(k).IB_ID;
  const int p = IB_ID == 999 ? k - 1 : IB_ID;
  if (p < 1 || p > records() || p == k)
    error_stop("Stopped in structure_internal: a release record names no withdrawal record", k);
  return p;
}

// ---- per step ----

struct Sums {
  double L = 0.0, D = 0.0, W = 0.0, S = 0.0;
  void add(double l, double d, double w, double s) {
    L += l;
    D += d * l;
    W += w * l;
    S += s * l;
  }
};

double speed(const StructureCells& cells, int c) { return std::hypot(cells.U(c), cells.V(c)); }

bool wet(const MeshView& m, const StructureCells& cells, int c) {
  return cells.cell_type(c) > 0 && cells.WSE(c) - m.CELL_ELEV(c) > wet_factor * run.WD_MIN;
}

double wet_length(const MeshView& m, const StructureCells& cells, const LinkData& l) {
  double L = 0.0;
  for (std::size_t i = 0; i < l.IFACE.size(); ++i)
    if (wet(m, cells, l.ICELL[i])) L += m.AREA(l.IFACE[i]);
  return L;
}

// The level of string `faces_of` (its wet faces), or of the n - 1 faces of a BCDATA list.
InternalSide side_of(const MeshView& m, const StructureCells& cells, const LinkData& faces_of,
                     const std::vector<int>& bcdata, int n, int HEAD) {
  InternalSide side;
  side.wet_length = wet_length(m, cells, faces_of);
  Sums sums;
  if (n <= 0) {
    for (std::size_t i = 0; i < faces_of.IFACE.size(); ++i) {
      const int c = faces_of.ICELL[i];
      if (!wet(m, cells, c)) continue;
      sums.add(m.AREA(faces_of.IFACE[i]), cells.WSE(c) - m.CELL_ELEV(c), cells.WSE(c), speed(cells, c));
    }
  } else {
    for (int j = 1; j <= n - 1; ++j) {
      const int f = bcdata[at(j)], c1 = m.cell1(f), c2 = m.cell2(f);
      const bool on1 = cells.cell_type(c1) > 0, on2 = cells.cell_type(c2) > 0;
      if (!on1 && !on2) continue;
      const auto value = [&](auto field) { return on1 && on2 ? 0.5 * (field(c1) + field(c2)) : field(on1 ? c1 : c2); };
      sums.add(m.AREA(f), value([&](int c) { return cells.WD(c); }), value([&](int c) { return cells.WSE(c); }),
               value([&](int c) { return speed(cells, c); }));
    }
  }
  if (sums.D < 1e-10 || sums.L <= 0.0) return side;
  side.dry = false;
  side.level = sums.W / sums.L;
  if (HEAD == 1) {
    const double v = sums.S / sums.L;
    side.level += v * v * 0.5 / structure_gravity;
  }
  return side;
}

// Record k + 1 is the downstream side of weir k only when it is k's release.
bool released_by_next(int k) {
  if (k + 1 > records()) return false;
  const int IB_ID = record(k + 1).IB_ID;
  return IB_ID == k || IB_ID == 999;
}

// A weir or crossing withdrawal: its law is met within the outer iterations.
bool coupled_kind(const LinkData& l) {
  return l.IB_ID < 1 && (l.ITVF == internal_weir || l.ITVF == internal_crossing);
}

// The release that gives back the water of withdrawal k within the same step: the next
// record when it is k's, else the first that names k; 0 when there is none or it gives the
// water back after a lag.
int prompt_release(int k) {
  int r = released_by_next(k) ? k + 1 : 0;
  for (int j = 1; j <= records() && r == 0; ++j)
    if (j != k && record(j).IB_ID == k) r = j;
  return r > 0 && record(r).Time_lag <= least_lag ? r : 0;
}

// The cells whose levels make up the level of a string as side_of measures it (the wet cells
// of `faces_of` by face length, or the cells of its n - 1 BCDATA faces), with weights that
// sum to 1; the velocity head is left out.
void side_cells(const MeshView& m, const StructureCells& cells, const LinkData& faces_of, const std::vector<int>& bcdata,
                int n, int& count, std::vector<int>& cell, std::vector<double>& weight) {
  count = 0;
  double L = 0.0;
  const auto add = [&](int c, double w) {
    cell[static_cast<std::size_t>(count)] = c;
    weight[static_cast<std::size_t>(count++)] = w;
    L += w;
  };
  if (n <= 0) {
    for (std::size_t i = 0; i < faces_of.IFACE.size(); ++i)
      if (wet(m, cells, faces_of.ICELL[i])) add(faces_of.ICELL[i], m.AREA(faces_of.IFACE[i]));
  } else {
    for (int j = 1; j <= n - 1; ++j) {
      const int f = bcdata[at(j)], c1 = m.cell1(f), c2 = m.cell2(f);
      const bool on1 = cells.cell_type(c1) > 0, on2 = cells.cell_type(c2) > 0;
      if (on1 && on2) {
        add(c1, 0.5 * m.AREA(f));
        add(c2, 0.5 * m.AREA(f));
      } else if (on1 || on2) {
        add(on1 ? c1 : c2, m.AREA(f));
      }
    }
  }
  for (int i = 0; i < count; ++i) weight[static_cast<std::size_t>(i)] /= L;
}

// Room for the cells of both levels of withdrawal k, taken once at set-up.
void size_coupling(int k) {
  LinkData& l = record(k);
  StructureCoupling& c = l.law;
  const auto room = [](const LinkData& faces_of, int n) {
    return static_cast<std::size_t>(n > 0 ? 2 * (n - 1) : std::max(faces_of.Npoint - 1, 0));
  };
  c.cell_up.assign(room(l, l.bcdata.N_Up), 0);
  c.weight_up.assign(c.cell_up.size(), 0.0);
  c.cell_dn.assign(l.bcdata.N_Dn > 0 ? room(l, l.bcdata.N_Dn) : released_by_next(k) ? room(record(k + 1), 0) : 0, 0);
  c.weight_dn.assign(c.cell_dn.size(), 0.0);
}

bool first_unsteady_step() { return run.ITRANS == 1 && run.ITIME == 1; }

void relax(double& Q, double Qn, double w_new, double w_old) { Q = first_unsteady_step() ? Qn : w_new * Qn + w_old * Q; }

bool has_log(const LinkData& l) { return l.IB_ID < 1 && (is_weir(l.ITVF) || l.ID_FUNC >= 1); }

void open_internal_logs(bool english) {
  const int count = records();
  internal_logs.unit_base = run.next_unit;
  run.next_unit += count;
  const std::string file = "_INTERNALi.dat file! name: ";
  const std::string warning = " *** WARNING: unable to open " + file;
  const std::string notice = "     New _INTERNALi.dat file is opened and used.";
  const std::string error = "\n *** ERROR: unable to open " + file;  // after an empty line
  const std::string time = "   Time(hr)     ", discharge = english ? "   Discharge(cfs)" : "   Discharge(cms)";
  const std::string weir_columns = time + discharge + (english ? "  WSE_up(ft)   " : "  WSE_up(m)    ") +
                                   (english ? "  WSE_down(ft) " : "  WSE_down(m)  ");
  for (int k = 1; k <= count; ++k) {
    const LinkData& l = record(k);
    if (!has_log(l)) continue;
    if (k > max_log_index) error_stop("Stopped in structure_gate Number of Gates>999 occurred!", run.N_INTERNAL);
    std::string title, columns;
    if (l.ITVF == internal_weir || l.ITVF == internal_overflow) {
      title = "// Information at the Internal Boundary: WEIR Option";
      columns = weir_columns + (english ? "   Elev_crest(ft)" : "   Elev_crest(m) ");
    } else if (l.ITVF == internal_crossing) {
      title = "// Information at the Internal Boundary: HY8 Option";
      columns = weir_columns;
    } else {
      title = "// Information at the Internal Boundary: RATING-CURVE Option";
      columns = time + discharge + (english ? "  WSE(ft)   " : "  WSE(m)    ");
    }
    const BoundaryLogTexts texts{"Stopped in structure_internal IREST Issue", {"//", title, "//", columns}, {},
                                 warning.c_str(), notice.c_str(), notice.c_str(), error.c_str(), error.c_str()};
    open_structure_log(internal_logs.unit_base + k,
                       run.misc_folder + case_data.casename + "_INTERNAL" + std::to_string(k) + ".dat", texts);
  }
  internal_logs.open = true;
}

struct Logged {
  double values[4] = {};
  int n = 0;
};

// The crest column of a weir's log: ZC, or the mean of the segments' crests.
double crest_of(const LinkData& l) {
  const CrestProfile& p = l.crest;
  if (p.NP_CREST < 2) return l.ZC;
  double zsum = 0.0;
  for (int j = 1; j <= p.NP_CREST - 1; ++j) zsum += 0.5 * (p.Zcrest[at(j)] + p.Zcrest[at(j + 1)]);
  return zsum / (p.NP_CREST - 1);
}

// The levels of weir or crossing k: at its string and at its release's string (or its
// downstream BCDATA string), with the weir length, the mean of the two strings' wet lengths.
struct WeirLevels {
  InternalSide up;
  double L = 0.0, Hd = dry_side_level;
};

WeirLevels weir_levels(const MeshView& m, const StructureCells& cells, int k) {
  const LinkData& l = record(k);
  WeirLevels w{side_of(m, cells, l, l.bcdata.BCDATA_Up, l.bcdata.N_Up, l.HEAD)};
  w.L = w.up.wet_length;
  if (released_by_next(k)) {
    const LinkData& r = record(k + 1);
    w.L = 0.5 * (w.up.wet_length + wet_length(m, cells, r));
    w.Hd = side_of(m, cells, l.bcdata.N_Dn > 0 ? l : r, l.bcdata.BCDATA_Dn, l.bcdata.N_Dn, l.HEAD).level;
  }
  return w;
}

// The unrelaxed discharge of a weir or crossing withdrawal at the levels Hu, Hd [m3/s], 0
// when its upstream side is dry.
double link_law(const LinkData& l, bool up_dry, double Hu, double Hd, double L) {
  if (up_dry) return 0.0;
  if (l.ITVF == internal_crossing) return Hu < Hd + run.WD_MIN ? 0.0 : hy8_table_flow(Hu, Hd, l.table_index);
  double crest = 0.0;
  return internal_weir_discharge(l, Hu, Hd, L, run.WD_MIN, crest);
}

// The weir kinds: Q from the levels at the record's string and at its release's string.
Logged weir_kind(const MeshView& m, const StructureCells& cells, int k) {
  LinkData& l = record(k);
  const WeirLevels w = weir_levels(m, cells, k);
  const InternalSide& up = w.up;
  const double L = w.L;
  double Hd = w.Hd;
  double crest = l.ZC;
  if (l.ITVF == internal_crossing) {
    double Hu = up.level;
    if (up.dry || Hu < Hd + run.WD_MIN) {
      l.Q = 0.0;
    } else {
      // the lookup may raise the tailwater to the table's lowest, which the log then shows
      const double Qn = hy8_table_flow(Hu, Hd, l.table_index);
      relax(l.Q, Qn, weir_new, weir_old);
    }
    return {{l.Q, up.dry ? 0.0 : up.level, Hd}, 3};
  }
  if (up.dry) {
    l.Q = 0.0;
    crest = crest_of(l);
    return {{l.Q, 0.0, Hd, crest}, 4};
  }
  const double Qn = internal_weir_discharge(l, up.level, Hd, L, run.WD_MIN, crest);
  relax(l.Q, Qn, weir_new, weir_old);
  return {{l.Q, up.level, Hd, crest}, 4};
}

// The rating kind: Q of the mean level of the wet faces; the lowest level of the others
// when none is wet.
Logged rating_kind(const MeshView& m, const StructureCells& cells, const DischargeSources& sources, int k) {
  LinkData& l = record(k);
  double length = 0.0, sum = 0.0, Wmin = 1e10;
  if (l.bcdata.N_Up <= 0) {
    for (std::size_t i = 0; i < l.IFACE.size(); ++i) {
      const int c = l.ICELL[i], f = l.IFACE[i];
      if (cells.cell_type(c) > 0 && cells.WSE(c) - m.CELL_ELEV(c) >= rating_factor * run.WD_MIN) {
        length += m.AREA(f);
        sum += cells.WSE(c) * m.AREA(f);
      } else {
        Wmin = std::min(Wmin, cells.WSE(c));
      }
    }
  } else {
    for (int j = 1; j <= l.bcdata.N_Up - 1; ++j) {
      const int f = l.bcdata.BCDATA_Up[at(j)], c1 = m.cell1(f), c2 = m.cell2(f);
      const bool on1 = cells.cell_type(c1) > 0, on2 = cells.cell_type(c2) > 0;
      if (!on1 && !on2) {
        Wmin = std::min(Wmin, cells.WSE(c1));
        continue;
      }
      length += m.AREA(f);
      sum += m.AREA(f) * (on1 && on2 ? 0.5 * (cells.WSE(c1) + cells.WSE(c2)) : cells.WSE(on1 ? c1 : c2));
    }
  }
  if (length < 1e-10) {
    l.Q = 0.0;
    return {{l.Q, Wmin}, 2};
  }
  const double W = sum / length;
  relax(l.Q, general_function(l.ID_FUNC, W, sources), rating_new, rating_old);
  return {{l.Q, W}, 2};
}

// A withdrawal that feeds a lagged release keeps its discharge every n-th step.
bool keeps_history_point(const LinkData& l) {
  if (l.IB_ID >= -999 || l.ITVF == internal_overflow) return false;
  const int n_s = static_cast<int>(l.Multiplier + 0.001);
  return n_s < 2 || (run.ITIME - 1) % n_s == 0;
}

void keep_history_point(const LinkData& l) {
  if (!keeps_history_point(l)) return;
  LagHistory& h = structures.lag_history[at(-999 - l.IB_ID)];
  if (h.count + 1 > max_lag_points) error_stop("NP exceeds 100000 in structure_internal; increase dt for storage", 1);
  ++h.count;
  h.T[at(h.count)] = run.TIME;
  h.Qh[at(h.count)] = l.Q;
}

// The partner's discharge Time_lag ago from its history, whose points before the one just
// ahead of that time are dropped.
double lagged_discharge(LagHistory& h, double lag, double Q_partner) {
  const double t = run.TIME - lag;
  if (t <= run.TSTART) return 0.0;
  if (h.count <= 0) return Q_partner;
  const auto T = [&](int i) { return h.T[at(i)]; };
  const auto Qh = [&](int i) { return h.Qh[at(i)]; };
  if (t <= T(1)) return Qh(1);
  int i = 2;
  while (i <= h.count && T(i) < t) ++i;
  if (i > h.count) return Q_partner;
  if (i == h.count) error_stop("Stopped in structure_internal Wrong Time Lag#2", 1);
  const double Qs = Qh(i - 1) + (t - T(i - 1)) / (T(i) - T(i - 1)) * (Qh(i) - Qh(i - 1));
  if (i > 2) {
    const int drop = i - 2;
    std::copy(h.T.begin() + drop, h.T.begin() + h.count, h.T.begin());
    std::copy(h.Qh.begin() + drop, h.Qh.begin() + h.count, h.Qh.begin());
    h.count -= drop;
  }
  return Qs;
}

}  // namespace

void structure_internal_init(const MeshView& m, OneBased<const int> cell_type) {
  const int count = records();
  if (run.ITRANS != 1)
    for (int k = 1; k <= count; ++k) {
      const LinkData& l = record(k);
      if (l.ITVF != 0 || l.ID_FUNC >= 1 || l.IB_ID > 0)
        error_stop("Stopped in structure_internal: a steady run takes only constant internal discharges", k);
    }
  const VertexFaces vf = vertex_faces(m);
  for (int k = 1; k <= count; ++k) {
    set_up(m, cell_type, vf, record(k), k);
    if (record(k).ITVF == internal_crossing && record(k).IB_ID < 1 &&
        (record(k).table_index < 1 || record(k).table_index > static_cast<int>(structures.hy8_tables.size())))
      error_stop("Stopped in structure_internal: an HY8 link has no crossing table", k);
  }
  int n = 0;
  for (int k = 1; k <= count; ++k) {
    const LinkData& l = record(k);
    if (l.IB_ID > 0 && l.Time_lag > least_lag) record(partner_of(k)).IB_ID = -(999 + ++n);
  }
  std::vector<int>& cells = structures.share_cells;
  cells.clear();
  for (int k = 1; k <= count; ++k) cells.insert(cells.end(), record(k).ICELL.begin(), record(k).ICELL.end());
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  structures.share_gain.assign(cells.size(), 0.0);
  // the outer iterations of the full solver's unsteady steps meet the weir and crossing laws
  for (int k = 1; k <= count; ++k) {
    LinkData& l = record(k);
    l.release = l.IB_ID < 1 ? prompt_release(k) : 0;
    l.coupled = coupled_kind(l) && run.ITRANS == 1 && run.MOD_SOLVER == 3;
    if (l.coupled) size_coupling(k);
  }
  if (run.IREST > 0) {
    // a hot start continues the histories its restart file brought
    if (n != structures.structure_internal_n_qfile || structures.lag_history.size() != static_cast<std::size_t>(n))
      error_stop("Stopped in rwtape structure_internal_n_qfile", structures.structure_internal_n_qfile);
  } else {
    structures.structure_internal_n_qfile = n;
    structures.lag_history.assign(static_cast<std::size_t>(n), LagHistory{});
    for (LagHistory& h : structures.lag_history) {
      h.T.assign(max_lag_points, 0.0);
      h.Qh.assign(max_lag_points, 0.0);
    }
  }
  internal_logs = {};
  structures.internal_rate = 0.0;
  structures.internal_volume = 0.0;
}

void structure_internal_init() { structure_internal_init(mesh_view(), int_view(pool.is.cell_type)); }

double internal_weir_discharge(const LinkData& l, double Hu, double Hd, double L, double WD_MIN, double& crest) {
  // a <= 0 marks a weir that always flows free (WELL, or a weir given without exponents)
  const auto f = [&](double z) { return l.a <= 0.0 ? 1.0 : weir_submergence(Hu, Hd, z, l.a, l.b); };
  const CrestProfile& p = l.crest;
  if (p.NP_CREST < 2) {
    crest = l.ZC;
    if (Hu < l.ZC + WD_MIN) return 0.0;
    const double h = Hu - l.ZC;
    return f(l.ZC) * L * structure_sqrt_g * l.CW * h * std::sqrt(h);
  }
  const double D = p.d[at(p.NP_CREST)] - p.d[0];
  if (D <= 1e-6) error_stop("Stopped in structure_internal: Wrong distance data in the INTERNAL Crest File", 1);
  double Q = 0.0;
  for (int j = 1; j <= p.NP_CREST - 1; ++j) {
    const double zm = 0.5 * (p.Zcrest[at(j)] + p.Zcrest[at(j + 1)]);
    if (Hu <= WD_MIN + zm) continue;
    const double H = Hu - zm;
    Q += f(zm) * structure_sqrt_g * l.CW * (L / D) * H * std::sqrt(H) * (p.d[at(j + 1)] - p.d[at(j)]);
  }
  crest = crest_of(l);
  return Q;
}

void structure_internal(const MeshView& m, const StructureCells& cells) {
  const bool english = run.UNIT == 2;
  if (!internal_logs.open) open_internal_logs(english);
  const bool log_due = structure_log_due();
  const double G = english ? zan::feet_per_metre : 1.0, GQ = english ? cfs_per_cms : 1.0;
  const DischargeSources sources = discharge_sources();
  int lagged = 0;
  for (int k = 1; k <= records(); ++k) {
    LinkData& l = record(k);
    if (l.IB_ID >= 1) {
      const int p = partner_of(k);
      double Qs = record(p).Q;
      if (l.Time_lag > least_lag)
        Qs = lagged_discharge(structures.lag_history[static_cast<std::size_t>(lagged++)], l.Time_lag, Qs);
      if (Qs < 0.0)
        error_stop("The upstream INTERNAL boundary linked to should have water withdrawal! structure_internal", k);
      l.Q = -Qs;
      continue;
    }
    Logged logged;
    if (is_weir(l.ITVF)) {
      logged = weir_kind(m, cells, k);
    } else if (l.ID_FUNC < 1) {
      if (l.ITVF > 0)
        l.Q = tvf_value(run.TIME, l.ITVF, sources.LTVF, sources.TVFT, sources.TVFY, sources.TVFY2);
      else if (l.ITVF < 0)
        error_stop("Stopped in structure_internal INTERNAL BOUNDARY", 1);
    } else {
      logged = rating_kind(m, cells, sources, k);
    }
    keep_history_point(l);
    // a weir or crossing withdrawal logs what its step passed, once it has passed it
    if (log_due && logged.n > 0 && !l.coupled) {
      double values[4];
      values[0] = logged.values[0] * GQ;
      for (int i = 1; i < logged.n; ++i) values[i] = logged.values[i] * G;
      write_structure_log(internal_logs.unit_base + k, std::span<const double>(values, static_cast<std::size_t>(logged.n)));
    }
  }
}

void structure_internal() { structure_internal(mesh_view(), structure_cells()); }

void link_flux(const MeshView& m, const StructureCells& cells) {
  for (int k = 1; k <= records(); ++k) {
    LinkData& l = record(k);
    if (!l.coupled) continue;
    StructureCoupling& c = l.law;
    const WeirLevels w = weir_levels(m, cells, k);
    side_cells(m, cells, l, l.bcdata.BCDATA_Up, l.bcdata.N_Up, c.n_up, c.cell_up, c.weight_up);
    c.n_dn = 0;
    if (w.Hd > dry_side_level && !c.cell_dn.empty())
      side_cells(m, cells, l.bcdata.N_Dn > 0 ? l : record(k + 1), l.bcdata.BCDATA_Dn, l.bcdata.N_Dn, c.n_dn, c.cell_dn,
                 c.weight_dn);
    const auto law = [&](double Hu, double Hd) { return link_law(l, w.up.dry, Hu, Hd, w.L); };
    double Q = law(w.up.level, w.Hd);
    c.dQ_up = c.dQ_dn = 0.0;
    if (Q < least_discharge) {
      Q = 0.0;
    } else {
      c.dQ_up = std::max(0.0, (law(w.up.level + level_step, w.Hd) - Q) / level_step);
      if (c.n_dn > 0) c.dQ_dn = std::max(0.0, (Q - law(w.up.level, w.Hd + level_step)) / level_step);
    }
    c.Q = Q;
    const auto level = [&](int n, const std::vector<int>& cell, const std::vector<double>& weight) {
      double H = 0.0;
      for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) H += weight[i] * cells.WSE(cell[i]);
      return H;
    };
    c.H_up0 = level(c.n_up, c.cell_up, c.weight_up);
    c.H_dn0 = level(c.n_dn, c.cell_dn, c.weight_dn);
    c.powers = l.ITVF == internal_weir;
  }
}

void link_flux() { link_flux(mesh_view(), structure_cells()); }

void links_after_flow(const MeshView& m, const StructureCells& cells) {
  const bool english = run.UNIT == 2;
  const bool log_due = internal_logs.open && structure_log_due();
  const double G = english ? zan::feet_per_metre : 1.0, GQ = english ? cfs_per_cms : 1.0;
  for (int k = 1; k <= records(); ++k) {
    const LinkData& l = record(k);
    if (!l.coupled) continue;
    // the step's history point, kept as the step began, takes what the step passed
    if (keeps_history_point(l)) {
      LagHistory& h = structures.lag_history[at(-999 - l.IB_ID)];
      if (h.count > 0 && h.T[at(h.count)] == run.TIME) h.Qh[at(h.count)] = l.Q;
    }
    if (!log_due) continue;
    const WeirLevels w = weir_levels(m, cells, k);
    double Hd = w.Hd;
    if (l.ITVF == internal_crossing && !w.up.dry && w.up.level >= Hd + run.WD_MIN) {
      double Hu = w.up.level;
      hy8_table_flow(Hu, Hd, l.table_index);  // the tailwater as the lookup raises it
    }
    const double values[] = {l.Q * GQ, (w.up.dry ? 0.0 : w.up.level) * G, Hd * G, crest_of(l) * G};
    write_structure_log(internal_logs.unit_base + k,
                        std::span<const double>(values, l.ITVF == internal_crossing ? 3u : 4u));
  }
}

void links_after_flow() { links_after_flow(mesh_view(), structure_cells()); }

}  // namespace sol
