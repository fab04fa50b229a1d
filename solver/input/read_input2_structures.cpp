// read_input2_structures: the structure records of <case>.DAT, as the preprocessor writes
// them (each group after its "//" label unless said; SI units; node ids are mesh vertices):
//   pressure zones [N_PRESS /= 0]: TYPE N_up N_dn ID_Monitor HEAD; ZC1 ZC2 Manning, then
//     Ztop LW CW a b; [N_PRESS > 0] up and down node lists; VX VY (no label); BCDATA; crest;
//     after the last zone [N_PRESS < 0] the ceiling file name (A300);
//   internal structures: Npoint ITVF IB_ID HEAD ID_FUNC ID_monitor Q, then Time_lag
//     Multiplier; [ITVF -10] ZC LW CW a b; [ITVF -30] "crossing name"; node list; VX VY;
//     BCDATA; crest;
//   weirs: N_up N_dn HEAD; Zc Lw Cw a b ZD; node lists; VX VY; BCDATA; crest (1 point or more);
//   gates: N_up N_dn HEAD ID_FUNC; ZC ZH Cgc CW a b LW ZD; node lists; VX VY; BCDATA;
//   culverts: N_up N_dn HEAD; Nc Ac ZI Dc Slp m_in K_p M C_p Y Ke nc Lc Rc ZD, then Ztop LW
//     CW a b; node lists; VX VY; BCDATA; crest;
//   HY-8 crossings: WSE_DN UNIT "crossing name"; N_up N_dn HEAD; node lists; VX VY; BCDATA;
//   the HY-8 table line (I3,2X,A320): N_HY8_TABLE, "table file"  "HY-8 program";
//   obstructions: type POROSITY (a fraction, 0 to 1) (no label); Xc Yc Radius Z_bot Height CD (type 1) or
//     X1 Y1 X2 Y2 X3 Y3 X4 Y4 Z_bot Height CD (type 2).
//   BCDATA: n_up n_dn, then each list when its count is above 0. Crest: a point count, then
//   the distances d and the crest elevations Zcrest when the count reaches the kind's threshold
//   (2, weirs 1).
#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/fortran_read.hpp"
#include "common/text.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/input/read_hy8_tables.hpp"
#include "solver/input/read_input2.hpp"
#include "solver/input/record_reader.hpp"

namespace sol {

namespace {

constexpr std::size_t file_name_length = 300;
constexpr double no_overflow = -998.9;  // a pressure zone with Ztop below has no overflow weir

// A structure node list holds at most 500 nodes.
std::vector<int> read_node_list(int n) {
  if (n < 0 || n > max_structure_nodes)
    error_stop("Stopped in read_input2.f90: structure node count outside 0 to 500", n);
  std::vector<int> nodes(static_cast<std::size_t>(n), 0);
  read_list(nodes);
  return nodes;
}

void read_node_lists(StructureNodes& s) {
  read_label();
  s.Node_List_Up = read_node_list(s.Number_of_Nodes_Upstream);
  s.Node_List_Dn = read_node_list(s.Number_of_Nodes_Downstream);
}

void read_bcdata(Bcdata& b) {
  read_label();
  read_values({&b.N_Up, &b.N_Dn});
  if (b.N_Up > 0) b.BCDATA_Up = read_node_list(b.N_Up);
  if (b.N_Dn > 0) b.BCDATA_Dn = read_node_list(b.N_Dn);
}

void read_crest(CrestProfile& c, int threshold) {
  read_label();
  read_values({&c.NP_CREST});
  if (c.NP_CREST < threshold) return;
  c.d.assign(table_length(c.NP_CREST, "NP_CREST"), 0.0);
  c.Zcrest.assign(c.d.size(), 0.0);
  read_list(c.d);
  read_list(c.Zcrest);
}

// Returns the number of zones with an overflow weir.
int read_pressure_zones() {
  if (run.N_PRESS == 0) return 0;
  structures.press_data.assign(table_length(std::abs(static_cast<long long>(run.N_PRESS)), "N_PRESS"), PressData{});
  int overflow = 0;
  read_label();
  for (PressData& p : structures.press_data) {
    read_label();
    read_values(
        {&p.TYPE, &p.nodes.Number_of_Nodes_Upstream, &p.nodes.Number_of_Nodes_Downstream, &p.ID_Monitor, &p.HEAD});
    read_label();
    read_values({&p.ZC1, &p.ZC2, &p.Manning});
    read_values({&p.Ztop, &p.LW, &p.CW, &p.a, &p.b});
    if (p.Ztop >= no_overflow) ++overflow;
    if (run.N_PRESS > 0) read_node_lists(p.nodes);
    read_values({&p.VX, &p.VY});
    read_bcdata(p.bcdata);
    read_crest(p.crest, 2);
  }
  if (run.N_PRESS < 0) {
    read_label();
    zan::ffread(read_text_line(), "(A300)", structures.ceiling_file);
    structures.ceiling_file = std::string(zan::trim(structures.ceiling_file));
  }
  return overflow;
}

// Every overflow weir of a pressure zone adds two internal records, filled at set-up.
void read_internal_structures(int overflow_zones) {
  const long long records = run.N_INTERNAL + 2LL * overflow_zones;
  if (records > 0) structures.link_data.assign(table_length(records, "N_INTERNAL"), LinkData{});
  if (run.N_INTERNAL <= 0) return;
  read_label();
  for (std::size_t k = 0; k < count_of(run.N_INTERNAL); ++k) {
    LinkData& l = structures.link_data[k];
    read_label();
    read_values({&l.Npoint, &l.ITVF, &l.IB_ID, &l.HEAD, &l.ID_FUNC, &l.ID_monitor, &l.Q});
    read_values({&l.Time_lag, &l.Multiplier});
    if (l.ITVF == -10) read_values({&l.ZC, &l.LW, &l.CW, &l.a, &l.b});
    if (l.ITVF == -30) {
      std::string name;
      read_values({&name});
      l.CROSSING_NAME = upper36(name);
    }
    read_label();
    l.Node_List = read_node_list(l.Npoint);
    read_values({&l.VX, &l.VY});
    read_bcdata(l.bcdata);
    read_crest(l.crest, 2);
  }
}

void read_weirs() {
  if (run.N_WEIR <= 0) return;
  structures.weir_data.assign(table_length(run.N_WEIR, "N_WEIR"), WeirData{});
  read_label();
  for (WeirData& w : structures.weir_data) {
    read_label();
    read_values({&w.nodes.Number_of_Nodes_Upstream, &w.nodes.Number_of_Nodes_Downstream, &w.HEAD});
    read_label();
    read_values({&w.Zc, &w.Lw, &w.Cw, &w.a, &w.b, &w.ZD});
    read_node_lists(w.nodes);
    read_values({&w.VX, &w.VY});
    read_bcdata(w.bcdata);
    read_crest(w.crest, 1);
  }
}

void read_gates() {
  if (run.N_GATE <= 0) return;
  structures.gate_data.assign(table_length(run.N_GATE, "N_GATE"), GateData{});
  read_label();
  for (GateData& g : structures.gate_data) {
    read_label();
    read_values({&g.nodes.Number_of_Nodes_Upstream, &g.nodes.Number_of_Nodes_Downstream, &g.HEAD, &g.ID_FUNC});
    read_label();
    read_values({&g.ZC, &g.ZH, &g.Cgc, &g.CW, &g.a, &g.b, &g.LW, &g.ZD});
    read_node_lists(g.nodes);
    read_values({&g.VX, &g.VY});
    read_bcdata(g.bcdata);
  }
}

void read_culverts() {
  if (run.N_CULV <= 0) return;
  structures.culv_data.assign(table_length(run.N_CULV, "N_CULV"), CulvData{});
  read_label();
  for (CulvData& c : structures.culv_data) {
    read_label();
    read_values({&c.nodes.Number_of_Nodes_Upstream, &c.nodes.Number_of_Nodes_Downstream, &c.HEAD});
    read_label();
    read_values(
        {&c.Nc, &c.Ac, &c.ZI, &c.Dc, &c.Slp, &c.m_in, &c.K_p, &c.M, &c.C_p, &c.Y, &c.Ke, &c.nc, &c.Lc, &c.Rc, &c.ZD});
    read_values({&c.Ztop, &c.LW, &c.CW, &c.a, &c.b});
    read_node_lists(c.nodes);
    read_values({&c.VX, &c.VY});
    read_bcdata(c.bcdata);
    read_crest(c.crest, 2);
  }
}

void read_hy8_crossings() {
  if (run.N_HY8 <= 0) return;
  structures.hy8_data.assign(table_length(run.N_HY8, "N_HY8"), Hy8Data{});
  for (Hy8Data& h : structures.hy8_data) {
    std::string name;
    read_label();
    read_values({&h.WSE_DN, &h.UNIT, &name});
    h.CROSSING_ID = upper36(name);
    read_label();
    read_values({&h.nodes.Number_of_Nodes_Upstream, &h.nodes.Number_of_Nodes_Downstream, &h.HEAD});
    read_node_lists(h.nodes);
    read_values({&h.VX, &h.VY});
    read_bcdata(h.bcdata);
  }
}

// (I3,2X,A320): the flag in columns 1-3 (blank: 0), then in the text from column 6 the first
// two quoted strings (quotes kept) are the table or project file and the third and fourth
// the location of the HY-8 program.
void read_hy8_table_line() {
  read_label();
  std::string names;
  if (zan::ffread(read_text_line(), "(I3,2X,A320)", run.N_HY8_TABLE, names).status != zan::ReadStatus::ok)
    error_stop("Stopped in read_input2.f90: bad N_HY8_TABLE at line " + std::to_string(case_data.line_no),
               case_data.line_no);
  const std::string_view text = zan::trim_left(names);
  std::size_t quote[4];
  int found = 0;
  for (std::size_t i = 0; i < text.size() && found < 4; ++i)
    if (text[i] == '"') quote[found++] = i;
  const auto quoted = [&](int first) {
    if (found < first + 2) return std::string{};
    const std::size_t length = std::min(quote[first + 1] - quote[first] + 1, file_name_length);
    return std::string(text.substr(quote[first], length));
  };
  structures.hy8_table_file = quoted(0);
  structures.hy8_exe = quoted(2);
  if (run.N_HY8_TABLE > 0) read_hy8_tables(structures.hy8_table_file);
}

void read_obstructions() {
  if (run.N_OBSTR <= 0) return;
  structures.obstr_data.assign(table_length(run.N_OBSTR, "N_OBSTR"), ObstrData{});
  read_label();
  for (std::size_t k = 0; k < structures.obstr_data.size(); ++k) {
    ObstrData& o = structures.obstr_data[k];
    read_values({&o.type, &o.POROSITY});
    read_label();
    if (o.type == 1)
      read_values({&o.Xc, &o.Yc, &o.Radius, &o.Z_bot, &o.Height, &o.CD});
    else if (o.type == 2)
      read_values({&o.X1, &o.Y1, &o.X2, &o.Y2, &o.X3, &o.Y3, &o.X4, &o.Y4, &o.Z_bot, &o.Height, &o.CD});
    else
      error_stop("Stopped in read_input2.f90 OBSTRUCTION", static_cast<long>(k + 1));
    // a share of voids outside [0, 1] would turn the drag into a push
    if (!(o.POROSITY >= 0.0 && o.POROSITY <= 1.0))
      error_stop("POROSITY must be a fraction from 0 to 1", static_cast<long>(k + 1));
  }
}

}  // namespace

void read_input2_structures() {
  read_internal_structures(read_pressure_zones());
  read_weirs();
  read_gates();
  read_culverts();
  read_hy8_crossings();
  read_hy8_table_line();
  read_obstructions();
}

}  // namespace sol
