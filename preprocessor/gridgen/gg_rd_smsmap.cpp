// gg_rd_smsmap: the BD-PC FROM command. The nodes of an SMS map file become BD-POINTs named
// by their map ids, its arcs are stored for spline lines and listed to curve-list.dat.
//
// The map file is read with the preprocessor's word reader ("//" lines skipped) in two
// passes over the open file: the node pass up to the first ARC card, which it steps back
// over, and the arc pass up to the first POLYGON card or the end of the file. Cards are
// matched in full, letter case ignored:
//   NODE / XY x y z / ID k             a node: BD-POINT NBDP+1, and ID_NODE[k] its row
//   ARC / ID m / NODES k1 k2           an arc from node k1 to node k2 (map ids)
//   ARCVERTICES n, then n rows x y z   its vertices, 1 <= n <= 499
//   END                                the end of the arc: stored and listed
//   POLYGON                            nothing after it is read
// Other lines are passed over, and so are ID and END cards outside an arc record (those of
// node records after the arcs). The arcs of a second map file follow those of the first.
#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/wordrd.hpp"
#include "preprocessor/gridgen/gg_data.hpp"
#include "preprocessor/gridgen/gg_gen.hpp"

namespace pre {

namespace {

using Point3 = std::array<double, 3>;

std::string num(long long v) { return zan::fmt_I(v, 0); }

// A card of the map file that names a place the tables cannot hold stops the run naming the
// card, the value and the line of the file.
[[noreturn]] void bad_card(std::string_view message, std::string_view detail, long code) {
  fatal_stop(std::string(message) + ": " + std::string(detail) + ", " + zan::unit_place(unit_map_file), code);
}

int card_int(const WordBuf& wb, int k, std::string_view message) {
  int err = 0;
  const int v = word_to_int(word(wb, k), err);
  if (err != 0 || wb.nwords < k) bad_card(message, zan::not_a_number(word(wb, k), zan::NumberKind::integer), 1);
  return v;
}

// The row of the BD-POINT that map node id k names in an arc's NODES card.
int node_row(int k) {
  if (k < 1 || k > MAXBDP || gg.ID_NODE[static_cast<std::size_t>(k)] == 0)
    bad_card("Stopped in gg_rd_smsmap NODES", "node " + num(k) + " is not defined", k);
  return gg.ID_NODE[static_cast<std::size_t>(k)];
}

// One coordinate list of an arc's listing: five values a line, 1PE25.15.
void put_values(std::string& out, const std::vector<Point3>& points, int n, std::size_t c) {
  for (int p = 0; p < n; ++p) {
    zan::put_ES(out, points[static_cast<std::size_t>(p)][c], 25, 15, 2);
    if (p % 5 == 4 || p == n - 1) out += '\n';
  }
}

void list_arc(int arc, int map_id, const std::vector<Point3>& points, int n) {
  std::string out = "\nSEQUENTIAL NUMBER OF THE CURVE =" + zan::fmt_I(arc, 6) + " SMS MAP FILE CURVE ID =" +
                    zan::fmt_I(map_id, 6) + "\n";
  const char* names[3] = {"X coordinate\n", "Y coordinate\n", "Z coordinate\n"};
  for (std::size_t c = 0; c < 3; ++c) {
    out += names[c];
    put_values(out, points, n, c);
  }
  out.pop_back();  // unit_write ends the last line
  zan::unit_write(unit_curve_list, out);
}

void information_printout() {
  zan::say("");
  zan::say(" *** Information Printout:");
  zan::say("     Total Number of BD-POINTS = " + zan::fmt_I(gg.NBDP, 8));
}

void open_curve_list() {
  errno = 0;
  if (!zan::unit_open(unit_curve_list, "curve-list.dat", zan::FileStatus::unknown))
    zan::write_failure("curve-list.dat", errno);
}

// The node pass: true when an ARC card was reached (and stepped back over), false at the end
// of the file.
bool node_pass(WordBuf& wb) {
  bool in_node = false;  // a NODE card of this file has been read
  for (;;) {
    wordrd(1, "", wb, unit_map_file);
    if (pd.eof_flag != 0) return false;
    if (wb.nwords == 0) fatal_stop("Error in gg_rd_point NODE-READING", wb.nwords);
    const std::string& card = word(wb, 1);
    if (key_match(card, "ARC", 3)) {
      zan::unit_backspace(unit_map_file);
      return true;
    }
    if (key_match(card, "NODE", 4)) {
      if (++gg.NBDP > MAXBDP) fatal_stop("MAXBDP is exceeded gg_rd_point", 1);
      in_node = true;
    } else if (key_match(card, "XY", 2)) {
      // before any NODE card it would overwrite the BD-POINT of an earlier command
      if (!in_node) bad_card("Stopped in gg_rd_point XY", "no NODE card before it", 1);
      Point3 p{};
      for (int k = 2; k <= 4; ++k) {
        int err = 0;
        p[static_cast<std::size_t>(k - 2)] = word_to_real(word(wb, k), err);
        if (err != 0 || wb.nwords < k) fatal_stop("Stopped in gg_rd_point XY", 1);
      }
      gg.BDP[static_cast<std::size_t>(gg.NBDP)] = p;
    } else if (key_match(card, "ID", 2)) {
      if (!in_node) bad_card("Stopped in gg_rd_point ID", "no NODE card before it", 1);
      const int k = card_int(wb, 2, "Stopped in gg_rd_point ID");
      if (k > MAXBDP) fatal_stop("MAXBDP is exceeded gg_rd_point ID_NODE", 1);
      if (k < 1) bad_card("Stopped in gg_rd_point ID", "node id " + num(k) + " is below 1", 1);
      gg.ID_NODE[static_cast<std::size_t>(k)] = gg.NBDP;
    }
  }
}

// The arc being read in the arc pass.
struct ArcRecord {
  bool open = false;      // between its ARC and END cards
  bool has_nodes = false;  // its NODES card was read
  int map_id = 0;
  int k2 = 0;  // end node id
  int n = 0;   // vertices
  std::vector<Point3> points = std::vector<Point3>(501);  // start node, vertices, end node
};

void arcvertices(WordBuf& wb, ArcRecord& arc) {
  int err = 0;
  const int n = word_to_int(word(wb, 2), err);
  if (err != 0 || wb.nwords < 2 || n < 1 || n > 499) fatal_stop("Stopped in gg_rd_smsmap ARCVERTICES", 1);
  if (!arc.has_nodes) bad_card("Stopped in gg_rd_smsmap ARCVERTICES", "the arc has no NODES card before it", 1);
  arc.n = n;
  for (int v = 1; v <= n; ++v) {
    wordrd(1, "", wb, unit_map_file);
    if (pd.eof_flag != 0 || wb.nwords != 3) fatal_stop("Error in gg_rd_smsmap ARCVERTICES", 1);
    Point3& p = arc.points[static_cast<std::size_t>(v)];
    for (int k = 1; k <= 3; ++k) {
      p[static_cast<std::size_t>(k - 1)] = word_to_real(word(wb, k), err);
      if (err != 0) fatal_stop("Stopped in gg_rd_smsmap XYZ", 1);
    }
  }
}

void end_arc(ArcRecord& arc, int& total) {
  if (!arc.has_nodes) bad_card("Stopped in gg_rd_smsmap END", "the arc has no NODES card", 1);
  const int n = arc.n;
  arc.points[static_cast<std::size_t>(n) + 1] = gg.BDP[static_cast<std::size_t>(node_row(arc.k2))];
  list_arc(gg.NARC, arc.map_id, arc.points, n + 2);
  if (total + n + 2 > MAXARC2) fatal_stop("MAXARC2 is exceeded in gg_rd_smsmap", 10000);
  for (int p = 0; p <= n + 1; ++p)
    gg.ARC_XYZ[static_cast<std::size_t>(total + 1 + p)] = arc.points[static_cast<std::size_t>(p)];
  total += n + 2;
  gg.ARC_PTR[static_cast<std::size_t>(gg.NARC)] = total;
  arc.open = false;
}

void arc_pass(WordBuf& wb) {
  // a later map file adds its arcs after those of the earlier ones
  int total = gg.ARC_PTR[static_cast<std::size_t>(gg.NARC)];
  ArcRecord arc;
  const auto unfinished = [&] {
    if (arc.open) bad_card("Stopped in gg_rd_smsmap ARC", "arc " + num(gg.NARC) + " has no END card", 1);
  };
  for (;;) {
    wordrd(1, "", wb, unit_map_file);
    if (pd.eof_flag != 0) {
      unfinished();
      return;
    }
    if (wb.nwords == 0) fatal_stop("Empty line in gg_rd_point ARC", wb.nwords);
    const std::string& card = word(wb, 1);
    if (key_match(card, "POLYGON", 7)) {
      unfinished();
      return;
    }
    if (key_match(card, "ARC", 3)) {
      unfinished();
      if (++gg.NARC > MAXARC) fatal_stop("MAXARC is exceeded gg_rd_smsmap", 1);
      arc.open = true;
      arc.has_nodes = false;
      arc.map_id = 0;
      arc.n = 0;
    } else if (!arc.open) {
      continue;  // the cards of a node record after the arcs
    } else if (key_match(card, "ID", 2)) {
      const int m = card_int(wb, 2, "Stopped in gg_rd_smsmap ID");
      if (m < 1 || m > MAXARC) bad_card("Stopped in gg_rd_smsmap ID", "arc id " + num(m) + " is outside 1 to 1000", m);
      gg.ID_ARC[static_cast<std::size_t>(m)] = gg.NARC;
      arc.map_id = m;
    } else if (key_match(card, "NODES", 5)) {
      int e1 = 0, e2 = 0;
      const int k1 = word_to_int(word(wb, 2), e1);
      const int k2 = word_to_int(word(wb, 3), e2);
      if (e1 != 0 || e2 != 0 || wb.nwords < 3) fatal_stop("Stopped in gg_rd_smsmap NODES", 1);
      arc.points[0] = gg.BDP[static_cast<std::size_t>(node_row(k1))];
      node_row(k2);
      arc.k2 = k2;
      arc.n = 0;
      arc.has_nodes = true;
    } else if (key_match(card, "ARCVERTICES", 11)) {
      arcvertices(wb, arc);
    } else if (key_match(card, "END", 3)) {
      end_arc(arc, total);
    }
  }
}

}  // namespace

void gg_rd_smsmap(std::string_view file, const WordBuf&) {
  zan::say("");
  zan::say(" *** Start reading SMS MAP file for boundary points");
  gg.ARC_PTR[0] = 0;
  if (gg.ARC_XYZ.empty()) gg.ARC_XYZ.assign(MAXARC2 + 1, {0.0, 0.0, 0.0});
  const std::string name(file);
  if (!zan::file_exists(name)) fatal_stop("SMS MAP file does not exist in gg_rd_point", 1);
  if (!zan::unit_open(unit_map_file, name, zan::FileStatus::old))
    fatal_stop("Failed in reading SMS MAP file in gg_rd_point", 1);
  WordBuf wb;
  const bool arcs = node_pass(wb);
  information_printout();
  open_curve_list();
  if (arcs) arc_pass(wb);
  zan::unit_close(unit_map_file);
  zan::unit_close(unit_curve_list);
}

}  // namespace pre
