// wrt_structures: the structure records of <case>.DAT (records 62 to 69), kind after kind:
// pressure zones, internal structures, weirs, gates, culverts, HY-8 crossings, the HY-8
// table record and the flow obstructions. Lengths and elevations in metres, Q in m3/s.
//   pressure zone: (I3,2I8,2I5) TYPE, upstream and downstream node counts, ID_Monitor
//          (written line), HEAD; (1P,3E16.7) ZC1 ZC2 Manning; (1P,5E16.7) overflow weir Ztop
//          LW CW a b; [zones of nodestrings] (500I10) upstream, (500I10) downstream nodes
//   internal structure: (I8,5I4,2X,1P,E18.8) Npoint ITVF IB_ID HEAD ID_FUNC ID_monitor
//          (written line) Q; (1P,2E18.8) Time_lag Multiplier; [ITVF -10] (1P,5E18.8) ZC LW CW
//          a b; [ITVF -30] (3A) the crossing name in quotes; (500I10) the Npoint nodes
//   weir: (2I8,I4) node counts, HEAD; (1P,6E16.7) Zc Lw Cw a b ZD; the two node lists
//   gate: (2I8,2I4) node counts, HEAD, ID_FUNC; (1P,8E16.7) ZC ZH Cgc CW a b LW ZD; node lists
//   culvert: (2I8,I4) node counts, HEAD; (1P,15E16.7) Nc Ac ZI Dc Slp m_in K_p M C_p Y Ke nc
//          Lc Rc ZD; (1P,5E16.7) overtopping weir Ztop LW CW a b; node lists
//   HY-8 crossing: (1P,E16.7,2X,A,2X,3A) WSE_DN, UNIT, quoted crossing name; (2I8,I4) node
//          counts, HEAD; node lists
//   each of them (obstructions excepted) then (1P,2E16.7) VX VY; (2I8) N_Up N_Dn with
//          (500I10) each list that is not empty; and, weirs, culverts, pressure zones and
//          internal structures, (2I8) crest points n with (1P,10E16.7) d and (1P,10E16.7)
//          Zcrest when n >= 1 (weirs) or n >= 2 (the others)
//   (I3,2X,3A,2X,3A) N_HY8_TABLE, HY-8 file and HY-8 program folder in quotes
//   obstruction: (I4,2X,1P,E16.7) type, POROSITY; cylinder (1P,6E16.7) Xc Yc Radius Z_bot
//          Height CD; hexagon (1P,11E16.7) X1 Y1 .. X4 Y4 Z_bot Height CD
#include <cstdlib>
#include <string>
#include <vector>

#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/line_order.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/structures/structure_data.hpp"

namespace pre {

namespace {

constexpr std::size_t unit_length = 2;  // characters of an HY-8 crossing's unit

void wrt_node_lists(std::string_view label, const StructurePair& pair) {
  wrt_label(label);
  wrt_list("(500I10)", entries(pair.nodes_up, pair.Number_of_Nodes_Upstream));
  wrt_list("(500I10)", entries(pair.nodes_dn, pair.Number_of_Nodes_Downstream));
}

// VX VY, the boundary-data lists and, from `min_points` points on, the crest profile
// (min_points 0: no crest record).
void wrt_structure_tail(double VX, double VY, const BcDataLists& bcdata, const CrestProfile* crest, int min_points) {
  wrt("(1P,2E16.7)", VX, VY);
  wrt_label("// New BCDATA Upstream and Downstream: N_Up N_Dn + node ID list for Up and Down");
  wrt("(2I8)", bcdata.N_Up, bcdata.N_Dn);
  if (bcdata.N_Up > 0) wrt_list("(500I10)", entries(bcdata.up, bcdata.N_Up));
  if (bcdata.N_Dn > 0) wrt_list("(500I10)", entries(bcdata.dn, bcdata.N_Dn));
  if (crest == nullptr) return;
  wrt_label("// Varying Crest Elevation File: Number of data points + (d Zcrest) data");
  wrt("(2I8)", crest->n);
  if (crest->n < min_points) return;
  wrt_list("(1P,10E16.7)", entries(crest->d, crest->n));
  wrt_list("(1P,10E16.7)", entries(crest->Zcrest, crest->n));
}

// The name without trailing blanks, in double quotes.
std::string quoted(std::string_view name) {
  const std::string_view text = trimmed(name);
  std::string q(1, '"');
  q.append(text);
  q += '"';
  return q;
}

void wrt_pressure_zones() {
  const int n = std::abs(struc.N_PRESS);
  check_records(struc.press_list.size(), n, "N_PRESS");
  std::vector<int> monitor(static_cast<std::size_t>(n) + 1, 0);
  for (int k = 1; k <= n; ++k) monitor[k] = written_line(struc.press_list[k].ID_Monitor, LineRef::pressure_zone, k);
  wrt_label("// Structure_PRESS Info:");
  for (int k = 1; k <= n; ++k) {
    const PressRecord& p = struc.press_list[k];
    wrt_label("// TYPE(1or2); Number_of_Nodes_Upstream; Number_of_Nodes_Downstream; ID_Monitor; HEAD");
    wrt("(I3,2I8,2I5)", p.TYPE, p.pair.Number_of_Nodes_Upstream, p.pair.Number_of_Nodes_Downstream, monitor[k], p.HEAD);
    wrt_label("// ZC1 ZC2 Manning in SI Unit; THEN 2nd line: Ztop LW CW a b in SI unit");
    wrt("(1P,3E16.7)", p.ZC1, p.ZC2, p.Manning);
    wrt("(1P,5E16.7)", p.Ztop, p.LW, p.CW, p.a, p.b);
    // zones of a ceiling file have no nodestrings
    if (struc.N_PRESS > 0) wrt_node_lists("// Node ID list for Up and Down Streams", p.pair);
    wrt_structure_tail(p.VX, p.VY, p.bcdata, &p.crest, 2);
  }
  if (struc.N_PRESS < 0) {
    wrt_label("// File Name for pressure zone (REZIduzivu or 2DM format)");
    wrt_line(full_length(struc.ceiling_file, file_name_length));
  }
}

void wrt_internal_structures() {
  check_records(bnd.internal_list.size(), bnd.N_INTERNAL, "N_INTERNAL");
  wrt_label("// Structure_Internal Info:");
  for (int k = 1; k <= bnd.N_INTERNAL; ++k) {
    const InternalStructure& s = bnd.internal_list[k];
    const int monitor = written_line(s.ID_monitor, LineRef::internal, k);
    wrt_label("// Npoint ITVF IB_ID  HEAD ID_FUNC ID_monitor Q; then Time_lag Multiplier the next line");
    wrt("(I8,5I4,2X,1P,E18.8)", s.Npoint, s.ITVF, s.IB_ID, s.HEAD, s.ID_FUNC, monitor, s.Q);
    wrt("(1P,2E18.8)", s.Time_lag, s.Multiplier);
    if (s.ITVF == itvf_weir) wrt("(1P,5E18.8)", s.ZC, s.LW, s.CW, s.a, s.b);
    if (s.ITVF == itvf_crossing) wrt_line(quoted(s.crossing_name));
    wrt_label("// Node ID list along the internal boundary");
    wrt_list("(500I10)", entries(s.nodes, s.Npoint));
    wrt_structure_tail(s.VX, s.VY, s.bcdata, &s.crest, 2);
  }
}

void wrt_weirs_gates_culverts() {
  if (struc.N_WEIR > 0) {
    check_records(struc.weir_list.size(), struc.N_WEIR, "N_WEIR");
    wrt_label("// Structure_WEIR Info:");
    for (int k = 1; k <= struc.N_WEIR; ++k) {
      const WeirRecord& w = struc.weir_list[k];
      wrt_label("// Number_of_Nodes_Upstream Number_of_Nodes_Downstream HEAD(0/1)");
      wrt("(2I8,I4)", w.pair.Number_of_Nodes_Upstream, w.pair.Number_of_Nodes_Downstream, w.HEAD);
      wrt_label("// Zc Lw Cw a b ZD   in SI unit");
      wrt("(1P,6E16.7)", w.Zc, w.Lw, w.Cw, w.a, w.b, w.ZD);
      wrt_node_lists("// Node ID list for Up and Down Streams", w.pair);
      wrt_structure_tail(w.VX, w.VY, w.bcdata, &w.crest, 1);  // the solver reads a weir's lists from one point on
    }
  }
  if (struc.N_GATE > 0) {
    check_records(struc.gate_list.size(), struc.N_GATE, "N_GATE");
    wrt_label("// Structure_GATE Info:");
    for (int k = 1; k <= struc.N_GATE; ++k) {
      const GateRecord& g = struc.gate_list[k];
      wrt_label("// Number_of_Nodes_Upstream Number_of_Nodes_Downstream HEAD(0/1) ID_FUNC");
      wrt("(2I8,2I4)", g.pair.Number_of_Nodes_Upstream, g.pair.Number_of_Nodes_Downstream, g.HEAD, g.ID_FUNC);
      wrt_label("// ZC ZH Cgc CW a b LW ZD   in SI unit");
      wrt("(1P,8E16.7)", g.ZC, g.ZH, g.Cgc, g.CW, g.a, g.b, g.LW, g.ZD);
      wrt_node_lists("// Node ID list for Up and Down Streams", g.pair);
      wrt_structure_tail(g.VX, g.VY, g.bcdata, nullptr, 0);
    }
  }
  if (struc.N_CULV > 0) {
    check_records(struc.culvert_list.size(), struc.N_CULV, "N_CULV");
    wrt_label("// Structure_CULVert Info:");
    for (int k = 1; k <= struc.N_CULV; ++k) {
      const CulvertRecord& c = struc.culvert_list[k];
      wrt_label("// Number_of_Nodes_Upstream Number_of_Nodes_Downstream HEAD");
      wrt("(2I8,I4)", c.pair.Number_of_Nodes_Upstream, c.pair.Number_of_Nodes_Downstream, c.HEAD);
      wrt_label("// ZC ZH Cgc CW a b LW ... ZD  THEN 2nd line: Ztop LW CW a b; all in SI unit");
      wrt("(1P,15E16.7)", c.Nc, c.Ac, c.ZI, c.Dc, c.Slp, c.m_in, c.K_p, c.M, c.C_p, c.Y, c.Ke, c.nc, c.Lc, c.Rc, c.ZD);
      wrt("(1P,5E16.7)", c.Ztop, c.LW, c.CW, c.a, c.b);
      wrt_node_lists("// Node ID list for Up and Down Streams", c.pair);
      wrt_structure_tail(c.VX, c.VY, c.bcdata, &c.crest, 2);
    }
  }
}

void wrt_hy8_crossings() {
  check_records(struc.hy8_list.size(), struc.N_HY8, "N_HY8");
  for (int k = 1; k <= struc.N_HY8; ++k) {
    const Hy8Record& h = struc.hy8_list[k];
    wrt_label("// WSE_DN UNIT CROSSING_ID");
    wrt("(1P,E16.7,2X,A,2X,3A)", h.WSE_DN, full_length(h.UNIT, unit_length), "\"", trimmed(h.crossing_name), "\"");
    wrt_label("// Number_of_Nodes_Upstream   Number_of_Nodes_Downstream HEAD");
    wrt("(2I8,I4)", h.pair.Number_of_Nodes_Upstream, h.pair.Number_of_Nodes_Downstream, h.HEAD);
    wrt_node_lists("// Node ID list for Up and Down Nodestrings", h.pair);
    wrt_structure_tail(h.VX, h.VY, h.bcdata, nullptr, 0);
  }
}

void wrt_obstructions() {
  check_records(struc.obstr_list.size(), struc.N_OBSTR, "N_OBSTR");
  wrt_label("// Structure_Obstrution Parameters:");
  for (int k = 1; k <= struc.N_OBSTR; ++k) {
    const ObstructionRecord& o = struc.obstr_list[k];
    wrt("(I4,2X,1P,E16.7)", o.type, o.POROSITY);
    if (o.type == 1) {
      wrt_label("// Xc Yc Radius Z_bot Height CD");
      wrt("(1P,6E16.7)", o.Xc, o.Yc, o.Radius, o.Z_bot, o.Height, o.CD);
    } else if (o.type == 2) {
      wrt_label("// X1 Y1 X2 Y2 X3 Y3 X4 Y4 Z_bot Height CD");
      wrt("(1P,11E16.7)", o.X1, o.Y1, o.X2, o.Y2, o.X3, o.Y3, o.X4, o.Y4, o.Z_bot, o.Height, o.CD);
    } else {
      fatal_stop("Stopped in out_form OBSTRUCTION", k);
    }
  }
}

}  // namespace

void wrt_structures() {
  if (struc.N_PRESS != 0) wrt_pressure_zones();
  if (bnd.N_INTERNAL > 0) wrt_internal_structures();
  wrt_weirs_gates_culverts();
  if (struc.N_HY8 > 0) wrt_hy8_crossings();
  wrt_label("// HY8 TABLE FILE is used? N_HY8_TABLE + Table_Filename");
  wrt("(I3,2X,3A,2X,3A)", struc.N_HY8_TABLE, "\"", trimmed(struc.hy8_file), "\"", "\"", trimmed(struc.hy8_folder),
      "\"");
  if (struc.N_OBSTR > 0) wrt_obstructions();
}

}  // namespace pre
