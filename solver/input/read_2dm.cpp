// read_2dm and read_nodal_dataset (unit 45, read with the word reader).
//   2DM cards used: "E3T id n1 n2 n3 mat" and "E4Q id n1 n2 n3 n4 mat" (modes 3-5; the
//   cell takes the case file's vertices), "ND id x y z" (z [m, or ft when init_wse_unit is
//   1]; modes 1, 2, 5; x y in mesh units in mode 4), "NS n1 n2 ... -nk id" (mode 4; a string
//   ends at the card whose second-last word is negative). Reading stops at the first NS card
//   (mode 4: at BEGPARAMDEF); other cards are skipped. Nodes are taken in card order.
//   Nodal dataset: two lines, "word NVERT", one line, then the node values in node order;
//   -999 marks a node without one. Files of earlier versions lead their first value line
//   with a word that is not a value (a stamp such as "TS"): that word is skipped when it is
//   not a number, or when the file holds one value more than the mesh has nodes.
// Every id and value must be a whole, finite number of its kind: a word that is not stops
// the run naming it, the file and the line; so does a nodestring of mode 4 left without
// its end node. The counts of elements and nodes are checked first, once the file is read:
// a file drawn on another mesh stops naming itself and both counts, whatever ids it holds.
#include "solver/input/read_2dm.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/list_read.hpp"
#include "common/units.hpp"
#include "common/word_to_number.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/read_aline.hpp"
#include "solver/core/run_data.hpp"
#include "solver/input/read_hy8_tables.hpp"

namespace sol {

namespace {

const double no_value = static_cast<double>(-998.9f);  // node values at or below have none
constexpr double missing_cell = -999.0;

double node_value(std::string_view word) {
  const double z = rread(word, unit_aux);
  return case_data.init_wse_unit >= 1 ? z / zan::feet_per_metre : z;
}

int word_int(std::string_view word) { return iread(word, unit_aux); }

// "1 element", "240 elements".
std::string counted(long n, const std::string& noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

// A 2DM file whose count of elements (nodes) is not the mesh's was drawn on another mesh.
[[noreturn]] void other_mesh(const std::string& message, const std::string& file, long in_file, long in_mesh,
                             const std::string& noun) {
  error_stop(message + ": " + file + " has " + counted(in_file, noun) + " and the mesh of the case " +
                 counted(in_mesh, noun) + "; the file must be drawn on the case's mesh",
             in_file);
}

void open_or_stop(const std::string& file, const std::string& what) {
  if (!zan::unit_open(unit_aux, file, zan::FileStatus::old)) plain_stop("\n" + what + file, zan::To::both);
}

// Mean of `node` over the vertices of cell c (0-based), from the offsets LCLVT1.
double cell_mean(std::span<const double> node, std::span<const int> LCLVT1, std::span<const int> LCLVT2,
                 std::size_t c) {
  double sum = 0.0;
  const int first = LCLVT1[c], last = LCLVT1[c + 1];
  for (int k = first; k < last; ++k) sum += node[entry_of(LCLVT2[static_cast<std::size_t>(k)])];
  return sum / (last - first);
}

// Nodestrings of mode 4: node coordinates in the scratch slices SCR2 and SCR3, the string
// being collected in ISCR; the first three strings become the habitat lines.
struct Nodestrings {
  std::span<double> x = rslice(pool.rs.SCR2), y = rslice(pool.rs.SCR3);
  std::span<int> list = islice(pool.is.ISCR);
  std::size_t length = 0;
  int closed = 0;
  std::string begun_at;  // where the string being collected began
  std::optional<int> outside;  // the first node id of a string that is no node of the mesh

  void append(int node, const char* overflow_message) {
    if (length >= static_cast<std::size_t>(run.NVERT)) error_stop(overflow_message, static_cast<long>(length + 1));
    list[length++] = node;
  }
  void card(int nw, const WordList& words) {
    if (nw < 2) return;  // a card without nodes
    if (length == 0) begun_at = zan::unit_place(unit_aux);
    const bool last_card = word_int(words[static_cast<std::size_t>(nw - 2)]) < 0;
    if (!last_card) {
      for (int i = 1; i < nw; ++i)
        append(word_int(words[static_cast<std::size_t>(i)]), "Array size is exceeded in read_2DM.f90 #2");
      return;
    }
    for (int i = 1; i < nw - 1; ++i)
      append(std::abs(word_int(words[static_cast<std::size_t>(i)])), "Array size is exceeded in read_2DM #1");
    if (closed < static_cast<int>(case_data.habitat_line.size())) {
      HabitatLine& line = case_data.habitat_line[static_cast<std::size_t>(closed)];
      line.x.assign(length, 0.0);
      line.y.assign(length, 0.0);
      for (std::size_t j = 0; j < length; ++j) {
        const int node = list[j];
        if (node < 1 || node > run.NVERT) {
          if (!outside) outside = node;
          continue;
        }
        line.x[j] = x[entry_of(node)] / run.GSCALE;
        line.y[j] = y[entry_of(node)] / run.GSCALE;
      }
    }
    ++closed;
    length = 0;
  }
  // A string not ended where the nodestrings end would be lost without a word.
  void refuse_open_string() const {
    if (length > 0)
      error_stop("Stopped in read_2dm.f90: nodestring " + std::to_string(closed + 1) +
                     " has no end node (a negated node id); it begins at " + begun_at,
                 closed + 1);
  }
};

}  // namespace

void read_2dm(int mode, std::span<double> CELL_VAL, std::span<double> NODE_VAL, std::span<const int> LCLVT1,
              std::span<const int> LCLVT2, std::span<int> CELL_MAT, int& MAT, const std::string& file) {
  if (mode < mode_node_values || mode > mode_pressure_zones) error_stop("Stopped in read_2dm.f90 MODE", mode);
  const bool materials = mode >= mode_materials && mode <= mode_pressure_zones;
  const bool values = mode == mode_node_values || mode == mode_zone_values || mode == mode_pressure_zones;
  if (materials) {
    std::fill(CELL_MAT.begin(), CELL_MAT.end(), 0);
    MAT = 0;
  }
  Nodestrings strings;
  open_or_stop(file, " *** ERROR: unable to open 2DM file named ");

  long elements = 0, nodes = 0;
  std::optional<int> element_outside;  // the first element id that is no cell of the mesh
  bool material_zero = false;
  WordList& w = word_reader.word_list;
  int nw = 0, ieof = 0;
  for (;;) {
    read_aline(nw, w, unit_aux, ieof);
    if (ieof == 1) break;
    const bool ns = match_keyword(w[0], "NS", 2);
    if (mode == mode_habitat_lines ? match_keyword(w[0], "BEGPARAMDEF", 11) : ns) break;
    const bool quad = match_keyword(w[0], "E4Q", 3), tri = match_keyword(w[0], "E3T", 3);
    if (materials && (quad || tri)) {
      if (quad && nw != 7) error_stop("Stopped in read_2dm.f90 NWDS for E4Q is wrong", nw);
      if (tri && nw != 6) error_stop("Stopped in read_2dm.f90 NWDS for TRI is wrong", nw);
      const int e = word_int(w[1]), m = word_int(w[static_cast<std::size_t>(nw - 1)]);
      ++elements;
      if (e < 1 || e > run.NCELL) {
        if (!element_outside) element_outside = e;
        continue;
      }
      CELL_MAT[entry_of(e)] = m;
      MAT = std::max(MAT, m);
      material_zero = material_zero || m == 0;
    } else if (match_keyword(w[0], "ND", 2) && mode != mode_materials) {
      if (nw != 5)
        error_stop(mode == mode_habitat_lines ? "Stopped in read_2dm.f90 NWDS#2" : "Stopped in read_2dm.f90 NWDS", nw);
      ++nodes;
      const bool stored = nodes <= run.NVERT;  // a count beyond NVERT stops the run below
      if (values) {
        const double z = node_value(w[4]);
        if (stored) NODE_VAL[entry_of(nodes)] = z;
      } else {
        if (stored) {
          strings.x[entry_of(nodes)] = rread(w[2], unit_aux);
          strings.y[entry_of(nodes)] = rread(w[3], unit_aux);
        }
      }
    } else if (ns) {  // mode 4
      strings.card(nw, w);
    }
  }
  zan::unit_close(unit_aux);
  if (mode == mode_materials || mode == mode_pressure_zones) {
    zan::say("");
    // materials alone (mode 3) are the habitat analysis's panels
    zan::say(zan::ffmt("(A,I4)",
                       mode == mode_materials ? " ==> MAX_MAT_ID in Panel 2DM File (Number of Panels) = "
                                              : " ==> MAX_MAT_ID in Pressure Zone 2DM File (Number of Pressure Zones) = ",
                       MAT));
  }
  if (materials && run.N_PRESS == 0 && case_data.panel_zero_shift == 1 && material_zero) {
    ++MAT;
    for (int& m : CELL_MAT) ++m;
  }
  if (elements > 0 && elements != run.NCELL)
    other_mesh("Stopped in read_2DM.f90 NCELLT error", file, elements, run.NCELL, "cell");
  // cell means need every node: a file without node cards cannot give them
  const bool needs_nodes = mode == mode_node_values || mode == mode_zone_values;
  if ((nodes > 0 || needs_nodes) && nodes != run.NVERT)
    other_mesh("Stopped in read_2DM.f90 NVERTT error", file, nodes, run.NVERT, "node");
  if (mode == mode_habitat_lines) strings.refuse_open_string();
  if (element_outside) error_stop("Stopped in read_2dm.f90: element id outside the mesh", *element_outside);
  if (strings.outside) error_stop("Stopped in read_2dm.f90: nodestring node outside the mesh", *strings.outside);
  if (!needs_nodes) return;
  for (std::size_t c = 0; c < CELL_VAL.size(); ++c)
    if (mode == mode_node_values || CELL_MAT[c] == MAT) CELL_VAL[c] = cell_mean(NODE_VAL, LCLVT1, LCLVT2, c);
}

void read_nodal_dataset(std::span<double> CELL_VAL, std::span<double> NODE_VAL, std::span<const int> LCLVT1,
                        std::span<const int> LCLVT2, const std::string& file) {
  open_or_stop(file, " *** ERROR: unable to open the WSE/WD file named = ");
  std::string line, word;
  int n = 0;
  for (int i = 0; i < 3 && zan::unit_read_line(unit_aux, line); ++i)
    if (i == 2 && zan::ld_read_text(line, word, n) != zan::ReadStatus::ok) n = 0;
  if (n != run.NVERT)
    error_stop("Number of nodal points in the WSE/WD file does not match NVERTT of the mesh! Stopped in read_2DM.f90",
               n);
  zan::unit_read_line(unit_aux, line);

  std::vector<double> values;
  bool first_line = true, stamped = false;
  WordList& w = word_reader.word_list;
  int nw = 0, ieof = 0;
  for (;;) {
    read_aline(nw, w, unit_aux, ieof);
    if (ieof == 1) break;
    int i = 0;
    if (first_line && nw > 0) {
      int err = 0;
      zan::word_to_real(w[0], err);
      stamped = err != 0;  // a word, not a value
      if (!stamped) values.push_back(node_value(w[0]));
      i = 1;
    }
    for (; i < nw; ++i) values.push_back(node_value(w[static_cast<std::size_t>(i)]));
    first_line = false;
  }
  zan::unit_close(unit_aux);
  // a number leading the first value line of an earlier version's file is its stamp
  const bool numeric_stamp = !stamped && static_cast<long>(values.size()) == run.NVERT + 1L;
  const auto first = values.begin() + (numeric_stamp ? 1 : 0);
  const long count = static_cast<long>(values.end() - first);
  if (count != run.NVERT) error_stop("Stopped in read_2DM.f90 NVERTT error", count);
  std::copy(first, values.end(), NODE_VAL.begin());

  for (std::size_t c = 0; c < CELL_VAL.size(); ++c) {
    double sum = 0.0;
    int with_value = 0;
    for (int k = LCLVT1[c]; k < LCLVT1[c + 1]; ++k) {
      const double v = NODE_VAL[entry_of(LCLVT2[static_cast<std::size_t>(k)])];
      if (v <= no_value) continue;
      sum += v;
      ++with_value;
    }
    CELL_VAL[c] = with_value > 0 ? sum / with_value : missing_cell;
  }
}

}  // namespace sol
