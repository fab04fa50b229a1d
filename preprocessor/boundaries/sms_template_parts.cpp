// Parts shared by the template passes of the 2DM model template (sms_template_parts.hpp).
#include "preprocessor/boundaries/sms_template_parts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fatal.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"
#include "preprocessor/mesh/reader_checks.hpp"

namespace pre {

namespace {

std::string num(long v) { return zan::fmt_I(v, 0); }

// The values of series `n`, y of every point.
std::span<double> series_values(int n) {
  // Points straight into the shared TVFY array: entry[0] is the start of series n and entry[1] its
  // number of points. Whatever a caller writes through the span changes the stored series for
  // every boundary that uses it.
  const auto& entry = tvf.LTVF[static_cast<std::size_t>(n)];
  return std::span<double>(tvf.TVFY).subspan(static_cast<std::size_t>(entry[0]), static_cast<std::size_t>(entry[1]));
}

}  // namespace

// Puts the counters back to zero because the template pass counts again while storing, using the
// arrays that the first pass sized. It has to run before any card is read: NVERTT, for one, then
// serves as the number of vertices stored so far, against which node numbers and string lengths
// are checked.
void start_template_pass() {
  zan::say("");
  zan::say(" *** 2nd Read of 2DM Mesh file ...");
  zan::say("    (This may take a while for large mesh!)");
  start_nodestring_tables(msh.numNodesInString, msh.nodesInString);
  msh.NCELLT = msh.NVERTT = msh.NFACET = msh.NBDF = msh.NCLVT = msh.max_mat_id = msh.Nbound = 0;
  pd.NPOINT = 0;
  pd.mon_x.clear();
  pd.mon_y.clear();
  pd.mon_cell.clear();
  pd.prt.nline = 0;
  // Entry 0 is a filler here and in the tables below, so that records are numbered from 1 and a
  // count of 0 means none. The monitor-point lists above have no filler.
  bnd.prt_line.assign(1, PrtLine{});
  bnd.NZTB = bnd.N_inletQ = bnd.n_EXIT_CR = bnd.n_EXIT_NORMAL = bnd.N_tdbc = 0;
  bnd.INLET_Q.assign(1, InletQ{});
  bnd.Ltdbc.assign(1, Tdbc{});
  bnd.exit_cr_table.assign(1, ExitCr{});
  bnd.exit_normal.assign(1, ExitNormal{});
  bnd.ZTB.assign(1, ZtbRecord{});
  bnd.inlet_of_id.assign(MAXBOD + 1, 0);
}

// Offers each record to the mesh cards first; only what they decline reaches the callback. The
// callback gets no arguments, so it has to reach the same rec and at objects that the caller
// passed in. A nodestring still open at the end of the file stops the run.
void read_template_records(MeshRecord& rec, MeshFileLine& at, const TemplateStrings& strings, std::string_view routine,
                           const std::function<void()>& card) {
  open_mesh_file(zan::trim(pd.hydro_file), at, "Error in reading 2DM file in rd_sms_2dm2");
  while (read_mesh_line(rec, at))
    if (!template_mesh_card(rec, routine, at)) card();
  zan::unit_close(unit_aux);
  refuse_open_string(strings, routine);
}

void report_template_pass(int strings) {
  zan::say("");
  zan::say(" *** Number of Node-Strings = Number of Boundary Segments:");
  zan::say(zan::ffmt("(A,I6)", "     Number is: ", strings));
  zan::say("");
  zan::say(zan::ffmt("(A,I4)", " *** Maximum Material ID found in 2DM mesh file = ", msh.max_mat_id));
  zan::say("     Note: Check to make sure this maximum ID is what you expected!");
}

// Returns true when the card was a mesh card and has been stored, false to leave it to the caller.
bool template_mesh_card(const MeshRecord& rec, std::string_view routine, const MeshFileLine& at) {
  const std::string_view card = word(rec, 1);
  const bool quadrilateral = is_card(card, "E4Q");
  if (quadrilateral || is_card(card, "E3T")) {
    const int vertices = quadrilateral ? 4 : 3;
    const int ic = store_cell(rec, vertices, routine, at);
    // The material follows the card name, the element id and the vertices: word 7 for E4Q, word 6
    // for E3T.
    msh.CELL_TYPE[ic] = checked_material(int_word(rec, vertices + 3, routine, at), routine, at);
    msh.max_mat_id = std::max(msh.max_mat_id, msh.CELL_TYPE[ic]);
    return true;
  }
  if (!is_card(card, "ND")) return false;
  store_vertex(rec, routine, at);
  return true;
}

// A nodestring may run over several cards, so nodes pile up in s until close_string stores them.
// The first card clears the list and notes its position for the message of refuse_open_string.
// With absolute set, the minus sign that marks an end node is dropped.
void append_string_nodes(TemplateStrings& s, const MeshRecord& rec, int first, int last, bool absolute,
                         std::string_view too_long, std::string_view routine, const MeshFileLine& at) {
  if (!s.open) {
    s.nodes.clear();
    s.opened_at = at;
  }
  s.open = true;
  for (int k = first; k <= last; ++k) {
    // NVERTT counts the ND cards read so far, so the vertices have to come before the nodestrings.
    if (static_cast<int>(s.nodes.size()) >= msh.NVERTT) fatal_stop(too_long, static_cast<long>(s.nodes.size()) + 1);
    const long long v = int_word(rec, k, routine, at);
    s.nodes.push_back(checked_vertex(absolute ? std::llabs(v) : v, routine, at));
  }
}

// s.closed is not advanced here; refuse_open_string reports closed + 1 as the unfinished string,
// so the count must be kept by the caller.
void close_string(TemplateStrings& s, int id, std::string_view routine, const MeshFileLine& at) {
  store_nodestring(id, s.nodes, msh.numNodesInString, msh.nodesInString, routine, at);
  s.open = false;
  s.nodes.clear();
}

void refuse_open_string(const TemplateStrings& s, std::string_view routine) {
  if (s.open)
    stop_at_line("Stopped in " + std::string(routine) + ": nodestring " + num(s.closed + 1) +
                     " has no end node (a negated node id) before the end of the file",
                 s.opened_at, s.closed + 1);
}

void manning_warning(int material) {
  const std::string stars(66, '*');
  show({"", stars, "* Warning: One of the Manning Coefficients is less than 1.0e-6!  *",
        zan::ffmt("(A,I3,A)", "*          It occurs in Material_Zone =", material, "                       *"),
        "*          Check the 2DM file near the bottom with MAT record.   *",
        "*          You can correct the error in 2DM & run again.         *", stars, "",
        "==> Enter STOP to stop the porgram or any other characters to continue"});
  std::string answer;
  // With no more keyboard input the run goes on, as if the user had chosen to continue.
  if (!zan::unit_read_line(unit_keyboard, answer)) return;
  const std::string_view first4 = zan::trim(std::string_view(answer).substr(0, 4));
  if (key_match(first4, "STOP", 2)) throw zan::Stop(zan::Stop::plain, "");
}

// The table is indexed by material id with entry 0 unused, so 101 entries cover ids 1 to 100. An
// id beyond the table is fatal, one below 1 gets 0.0. Call it once all element and material cards
// are in.
void template_cell_manning(const std::vector<double>& table, std::string_view too_high) {
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    const int m = msh.CELL_TYPE[ic];
    if (m >= static_cast<int>(table.size())) fatal_stop(too_high, m);
    msh.MANNING[ic] = m >= 1 ? table[static_cast<std::size_t>(m)] : 0.0;
  }
}

void template_monitor_point(int node, std::string_view routine, const MeshFileLine& at) {
  if (pd.NPOINT >= template_max_points)
    stop_at_line("Stopped in " + std::string(routine) + ": more than 50 monitor points", at, pd.NPOINT + 1);
  if (node < 1 || node > msh.NVERTT)
    stop_at_line("Stopped in " + std::string(routine) + ": monitor point at node " + num(node) +
                     ", which is not a node read so far",
                 at, node);
  ++pd.NPOINT;
  pd.mon_x.push_back(msh.X[node]);
  pd.mon_y.push_back(msh.Y[node]);
  // 0 means that no cell has been found yet; the search comes after this pass.
  pd.mon_cell.push_back(0);
}

// Looks at the first line only to tell a rating curve from a series, then has the matching loader
// read the file by name. A file that does not exist is passed over and leaves entry k as it was.
void read_template_data_file(TemplateDataFiles& d, int k, const std::string& name, bool hyphen,
                             std::string_view routine) {
  if (name.size() >= max_file_name) fatal_stop("DATA_FILE file name is too long! upto 300 characters allowed", k);
  if (!zan::file_exists(name)) return;
  std::string first;
  if (!zan::unit_open(unit_series, name, zan::FileStatus::old)) fatal_stop("Stopped in " + std::string(routine) + ": unable to open " + name, k);
  zan::unit_read_line(unit_series, first);
  zan::unit_close(unit_series);
  WordBuf words;
  split_words(first.substr(0, std::min(first.size(), line_length)), words);
  const std::string& head = words.words[0];
  TemplateDataFile& f = d.file[static_cast<std::size_t>(k)];
  // A fresh entry also drops the conversion flags, since the values about to be loaded are in the
  // units of the file.
  f = TemplateDataFile{};
  if (key_match(head, "RATING_CURVE", 12) || (hyphen && key_match(head, "RATING-CURVE", 12))) {
    // The first data file must find its table empty, so DATA_FILE_01 cannot follow another file of
    // the same kind.
    if (k == 1 && gfunc.N_FUNC != 0)
      fatal_stop("n_func=0 should be used for Data_File_01; Stopped in " + std::string(routine), gfunc.N_FUNC);
    get_func(name);
    f.kind = 2;
    f.number = gfunc.N_FUNC;
  } else {
    if (k == 1 && tvf.NTVF != 0) fatal_stop("ntvf=0 should be for Data_File_01; Stopped in " + std::string(routine), tvf.NTVF);
    get_tvf_pre(name, tvf, max_tvf, max_tvf_points);
    f.kind = 1;
    f.number = tvf.NTVF;
    // Makes the flags indexable by the new series number; flags of earlier series keep their
    // values.
    d.discharge_series.resize(static_cast<std::size_t>(tvf.NTVF) + 1, false);
  }
}

TemplateDataFile& named_data_file(TemplateDataFiles& d, double value, std::string_view routine) {
  // The 0.001 absorbs rounding before the cut: -3 gives 3.001 and so file 3, while -0.6 gives
  // 0.601, hence 0, and is refused. The negated test below refuses NaN as well.
  const double n = std::trunc(0.001 - value);
  if (!(n >= 1 && n <= template_data_files))
    fatal_stop("Stopped in " + std::string(routine) +
                   ": a value below -0.5 names a data file, -1 to -10 for DATA_FILE_01 to DATA_FILE_10; this one names "
                   "none",
               1);
  return d.file[static_cast<std::size_t>(n)];
}

// Several boundaries may name the same file, and the values are converted in place, so the flag
// lets only the first call divide. Without it 10 ft would become 3.05 m and then 0.93. The caller
// picks the flag that goes with the factor.
void series_values_to_si(TemplateDataFile& f, double factor, bool& done) {
  if (done) return;
  for (double& y : series_values(f.number)) y /= factor;
  done = true;
}

void rating_curve_to_si(TemplateDataFile& f) {
  if (f.rating_si) return;
  const auto& entry = gfunc.LFUNC[static_cast<std::size_t>(f.number)];
  for (int k = entry[0]; k < entry[0] + entry[1]; ++k) {
    gfunc.XFUNC[static_cast<std::size_t>(k)] /= zan::cubic_feet_per_cubic_metre;
    gfunc.YFUNC[static_cast<std::size_t>(k)] /= zan::feet_per_metre;
  }
  f.rating_si = true;
}

// Example: 50 deg F becomes (50 - 32) / 1.8 = 10 deg C. The flag prevents a second conversion of a
// shared series.
void series_fahrenheit_to_celsius(TemplateDataFile& f) {
  if (f.temperature_si) return;
  for (double& t : series_values(f.number)) t = (t - zan::fahrenheit_at_zero_celsius) / zan::fahrenheit_per_celsius;
  f.temperature_si = true;
}

// Needs no flag, because repeating it changes nothing: 5 and -5 both end as -5.
void series_negative(const TemplateDataFile& f) {
  for (double& q : series_values(f.number)) q = -std::abs(q);
}

// Turns each pair of neighbouring nodes of the string into a boundary face with its adjoining
// cell, and returns the new boundary number. Cells and nodestrings must be complete by then. The
// arguments position and lines serve only the error message.
int template_boundary(int string_id, int code, double wse, std::string_view too_many, int position, int lines) {
  if (++msh.Nbound > MAXBOD) fatal_stop(too_many, 1);
  VertexCells vc;
  vertex_cells(vc);
  const std::vector<int>& nodes = msh.nodesInString[static_cast<std::size_t>(string_id)];
  // Face jf keeps its two vertices at 2*jf-1 and 2*jf, with entry 0 unused; a list of 21 entries
  // thus holds 10 faces.
  const int capacity = (static_cast<int>(msh.LFCVT2.size()) - 1) / 2;
  for (int j = 1; j < msh.numNodesInString[static_cast<std::size_t>(string_id)]; ++j) {
    const int a = nodes[static_cast<std::size_t>(j)], b = nodes[static_cast<std::size_t>(j) + 1];
    int cell = 0;
    // Any cell that owns the segment also touches node a, so searching around a is enough.
    for (const int ic : cells_around(vc, a))
      if (cell_has_vertices(ic, a, b)) {
        cell = ic;
        break;
      }
    if (cell == 0) {
      zan::say("");
      zan::say(zan::ffmt("(A,I2,A,I10,A,2I10)", " Error: Stop due to Wrong NodeString list rd_sms_2dm5; Boundary-ID=",
                         position, " Line#-in-2DM=", lines, ";Nodes missing between nodes:", a, b));
      zan::say(" This happens if at least one boundary node is not in the NodeString list");
      throw zan::Stop(zan::Stop::plain, " Solution: go to SMS, delete the problem nodestring; reset it");
    }
    if (msh.NFACET >= capacity) fatal_stop("Stopped in the 2DM template: more boundary faces than the face list holds", msh.NFACET + 1);
    const int jf = ++msh.NFACET;
    msh.LFCVT2[2 * jf - 1] = a;
    msh.LFCVT2[2 * jf] = b;
    add_boundary_row(BndRow{code, jf, cell, msh.Nbound, 0}, {wse, 0.0, 0.0, 1.0e-5, 1.0e-7}, "the 2DM template");
  }
  return msh.Nbound;
}

void template_line(int flag, int string_id, std::string_view too_many) {
  if (pd.prt.nline >= max_lines) fatal_stop(too_many, 1);
  const int nnodes = msh.numNodesInString[static_cast<std::size_t>(string_id)];
  if (nnodes - 1 > max_line_faces)
    fatal_stop("Stopped in the 2DM template: the line of nodestring " + num(string_id) + " has more than 501 nodes",
               nnodes);
  PrtLine line;
  line.Nface = nnodes - 1;
  line.Flag = flag;
  line.ID = string_id;
  line.nodes = msh.nodesInString[static_cast<std::size_t>(string_id)];
  // Face numbers start at 1 and stay 0 until the line's faces are looked up. The max keeps the
  // size valid for a string without nodes, where Nface is -1.
  line.Face_ID.assign(static_cast<std::size_t>(std::max(line.Nface, 0)) + 1, 0);
  bnd.prt_line.push_back(std::move(line));
  ++pd.prt.nline;
}

// Switches off outputs that the chosen modules do not produce, then packs headers and factors of
// the rest without gaps: if only positions 2 and 5 remain, they fill entries 0 and 1. The module
// options and the unit must be set beforehand.
void template_output_selection() {
  std::vector<int>& sel = pd.PRT_VSELECT;
  const auto off = [&sel](int first, int last) {
    for (int p = first; p <= last; ++p) sel[entry_of(p)] = 0;
  };
  if (pd.MOD_TEMPERATURE == 0) off(11, 11);
  if (pd.MOD_TURB != 3) off(18, 20);
  // Positions 21-24 need MOD_EROSION equal to 1 and 31-34 need 2 or more, so the two groups never
  // appear together.
  if (pd.MOD_EROSION != 1) off(21, 24);
  if (pd.MOD_EROSION < 2) off(31, 34);
  const bool en = pd.UNIT == 2;
  int n = 0;
  for (int p = 1; p <= n_out_positions; ++p) {
    if (sel[entry_of(p)] == 0) continue;
    pd.var_header[static_cast<std::size_t>(n)] = en ? pd.var_header_en[entry_of(p)] : pd.var_header_si[entry_of(p)];
    pd.var_factor[static_cast<std::size_t>(n)] = en ? pd.var_factor_en[entry_of(p)] : pd.var_factor_si[entry_of(p)];
    ++n;
  }
  pd.n_outvar = n;
}

// Adds 0.1 and cuts, so 2.9999 gives 3 but 2.5 gives 2. It suits non-negative codes only: -1 would
// give 0.
int rounded_code(double value) { return static_cast<int>(value + 0.1); }

}  // namespace pre
