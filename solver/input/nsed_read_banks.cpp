// The bank records of the sediment block, each a "//" label line and its lists:
//   [n_bank_type1] the rate-file name of every bank of mode 1, the whole line ("NO_DATA": none)
//   [n_toe_node] toe ids, top ids, Toe_im1, Toe_ip1 (four lists); lateral_method;
//     L_to_V_ratio; Erodibility [m/s], Exponent, Tau_cri_L [Pa] (three lists); tau_cri_V
//     [Pa]; the remesh interval [s]
//   [n_bank_segment] the nodes of every segment (N their sum, M the sum of nodes - 1), then
//     by bank mode: 1 the N toe ids; 3-6 the N toe ids and the N top ids; 5 M wet angles
//     [deg], M toe positions, M top positions, M pairs of erodibility [m/s] and critical
//     shear [Pa]; 6 M dry and M wet angles [deg]; [n_bank_deposition] the zone of every cell
//   [n_moving_mesh 1] VERT_BANK of every vertex
//   [n_bank_type1] per bank of mode 1: the rate-file name, two blanks, toe x and toe y [m]
//     in 20 columns each; read from the right, so that a name may hold blanks
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/read_aline.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/input/nsed_sections.hpp"
#include "solver/input/record_reader.hpp"
#include "solver/input/sediment_rate_files.hpp"

namespace sol {

namespace {

constexpr double degree = 0.017453292519943295;  // [rad]
constexpr double least_angle = 5.0, largest_angle = 89.9;  // [deg] of an angle of repose
constexpr std::size_t coordinate_width = 20;

bool no_data(std::string_view name) { return match_keyword(name.substr(0, 7), "NO_DATA", 7); }

double repose_angle(double degrees) { return std::clamp(degrees, least_angle, largest_angle) * degree; }

// bank_rate as (bank, class): the row count of each bank's rate file between the two
// passes, then its function of each class (get_bank_sed_rate).
Table2<double> bank_rates() { return {bank.bank_rate.data(), sed.n_bank_type1, sed.sed_nfract}; }

// The rates of bank i (from 1) set to 0.
void zero_rates(int i) {
  const int n = sed.n_bank_type1;
  for (int k = 1; k <= sed.sed_nfract; ++k) bank.bank_rate[entry_of(i + n * (k - 1))] = 0.0;
}

// A list of `n` integers into field `member` of `records`.
template <class R>
void read_field(std::vector<R>& records, int R::*member) {
  std::vector<int> v(records.size());
  read_list(std::span<int>(v));
  for (std::size_t i = 0; i < v.size(); ++i) records[i].*member = v[i];
}
template <class R>
void read_field(std::vector<R>& records, double R::*member) {
  std::vector<double> v(records.size());
  read_list(std::span<double>(v));
  for (std::size_t i = 0; i < v.size(); ++i) records[i].*member = v[i];
}

// Node ids of a bank list must be vertices of the mesh: the bank models move them.
void check_nodes(std::span<const int> ids, const char* list) {
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (ids[i] < 1 || ids[i] > run.NVERT)
      error_stop(std::string("Stopped in nsed_input: entry ") + std::to_string(i + 1) + " of the " + list + " is node " +
                     std::to_string(ids[i]) + "; the mesh has " + std::to_string(run.NVERT) + " vertices",
                 ids[i]);
}
template <class R>
void check_nodes(const std::vector<R>& records, int R::*member, const char* list) {
  std::vector<int> ids;
  for (const R& r : records) ids.push_back(r.*member);
  check_nodes(ids, list);
}

void read_retreat_records() {
  SedimentData& s = sed;
  if (run.MOD_BANK_ERO != 2) error_stop("Stopped in nsed_input MOD_BANK2", run.MOD_BANK_ERO);
  std::vector<BankSegment>& b = bank.bank_segment;
  b.assign(table_length(s.n_toe_node, "n_toe_node"), BankSegment{});
  nsed_label("// Bank Erosion Modeling#1: Non-Cohesive Bank with Angle_of_Repose Method");
  nsed_label("// List for: toe_node_IDs top_node_IDs Toe_im1 Toe_ip1");
  read_field(b, &BankSegment::toe_node_IDs);
  read_field(b, &BankSegment::top_node_IDs);
  read_field(b, &BankSegment::Toe_im1);
  read_field(b, &BankSegment::Toe_ip1);
  check_nodes(b, &BankSegment::toe_node_IDs, "toe nodes of the linear-retreat model");
  check_nodes(b, &BankSegment::top_node_IDs, "top nodes of the linear-retreat model");
  nsed_label("// bank erosion properties: lateral_method");
  read_field(b, &BankSegment::lateral_method);
  nsed_label("// bank erosion properties: L_to_V_ratio");
  read_field(b, &BankSegment::L_to_V_ratio);
  nsed_label("// bank erosion properties: Erodibility Exponent Tau_cri_L");
  read_field(b, &BankSegment::Erodibility);
  read_field(b, &BankSegment::Exponent);
  read_field(b, &BankSegment::Tau_cri_L);
  nsed_label("// bank erosion properties: tau_cri_V");
  read_field(b, &BankSegment::tau_cri_V);
  nsed_label("// remesh time interval in second");
  read_values({&bank.remesh_interval});
}

void read_zones(int M) {
  std::vector<Bank5Zone>& z = bank.bank5_zone;
  z.assign(count_of(M), Bank5Zone{});
  if (run.MOD_BANK_ERO == 5) {
    nsed_label("// Angle_of_Repose_Wet in Degree along all banks");
    read_field(z, &Bank5Zone::angle_wet);
    nsed_label("// Toe & Top Lateral Position across each bank; 2 is the neighbor of the begining node");
    read_field(z, &Bank5Zone::toe_position);
    read_field(z, &Bank5Zone::top_position);
    nsed_label("// Erodibility(m/s) and Tau_cri(Pa) along all banks");
    std::vector<double> pairs(2 * z.size());
    read_list(std::span<double>(pairs));
    for (std::size_t i = 0; i < z.size(); ++i) {
      z[i].erodibility = pairs[2 * i];
      z[i].tau_cri = pairs[2 * i + 1];
      // an angle of 0 or less stands for "not given" and is kept
      if (z[i].angle_wet > 0.0) z[i].angle_wet = repose_angle(z[i].angle_wet);
    }
  } else {
    nsed_label("// Angle_of_Repose_Dry in Degree along all banks");
    read_field(z, &Bank5Zone::angle_dry);
    nsed_label("// Angle_of_Repose_Wet in Degree along all banks");
    read_field(z, &Bank5Zone::angle_wet);
    for (Bank5Zone& r : z) {
      r.angle_dry = repose_angle(r.angle_dry);
      r.angle_wet = repose_angle(r.angle_wet);
    }
  }
}

void read_segment_records() {
  SedimentData& s = sed;
  const int mode = run.MOD_BANK_ERO;
  if (mode < 1 || mode == 2 || mode > 6) error_stop("Stopped in nsed_input MOD_BANK#3", mode);
  bank.bank_seg_nodes.assign(table_length(s.n_bank_segment, "n_bank_segment"), 0);
  nsed_label("// BANK EROSION MODULE INPUT PARAMETERS");
  nsed_label("// Number of Bank Nodes in each Bank Segment (1 to n_bank_segment)");
  read_list(std::span<int>(bank.bank_seg_nodes));
  long long N = 0, M = 0;
  for (std::size_t g = 0; g < bank.bank_seg_nodes.size(); ++g) {
    const int n = bank.bank_seg_nodes[g];
    if (n < 1)
      error_stop("Stopped in nsed_input: bank segment " + std::to_string(g + 1) + " has " + std::to_string(n) +
                     " bank nodes",
                 n);
    N += n;
    M += n - 1;
  }
  check_table_count(N, "the bank nodes of the segments");
  if (mode == 1) {
    bank.bank_node.assign(count_of(N), BankNode{});
    nsed_label("// List of bank toe nodal IDs in the 2D mesh");
    read_field(bank.bank_node, &BankNode::toe_node);
    check_nodes(bank.bank_node, &BankNode::toe_node, "bank toe nodes");
  } else if (mode == 3 || mode == 4) {
    bank.bank_node.assign(count_of(N), BankNode{});
    nsed_label("// List of all begining or toe nodal IDs in the 2D mesh");
    read_field(bank.bank_node, &BankNode::toe_node);
    nsed_label("// List of all ending or top nodal IDs in the 2D mesh");
    read_field(bank.bank_node, &BankNode::top_node);
    check_nodes(bank.bank_node, &BankNode::toe_node, "bank toe nodes");
    check_nodes(bank.bank_node, &BankNode::top_node, "bank top nodes");
  } else {
    bank.bank5_toe_id.assign(count_of(N), 0);
    bank.bank5_top_id.assign(count_of(N), 0);
    nsed_label("// List of all begining or toe nodal IDs in the 2D mesh");
    read_list(std::span<int>(bank.bank5_toe_id));
    nsed_label("// List of all ending or top nodal IDs in the 2D mesh");
    read_list(std::span<int>(bank.bank5_top_id));
    check_nodes(bank.bank5_toe_id, "bank toe nodes");
    check_nodes(bank.bank5_top_id, "bank top nodes");
    read_zones(static_cast<int>(M));
  }
  if (s.n_bank_deposition >= 1) {
    bank.Cell_Bank_Depositon.assign(count_of(run.NCELL), 0);
    nsed_label("// Bank Deposition Zone ID Array: Cell_Bank_Depositon(ncellt)");
    read_list(std::span<int>(bank.Cell_Bank_Depositon));
    for (int c = 1; c <= run.NCELL; ++c) {
      const int z = bank.Cell_Bank_Depositon[entry_of(c)];
      if (z < 0 || z > s.n_bank_deposition)
        error_stop("Stopped in nsed_input: bank deposition zone " + std::to_string(z) + " of cell " + std::to_string(c) +
                       " is not one of the " + std::to_string(s.n_bank_deposition) + " zones",
                   c);
    }
  }
}

}  // namespace

void nsed_read_bank_files() {
  SedimentData& s = sed;
  if (s.n_bank_type1 < 1) return;
  const std::size_t n = table_length(s.n_bank_type1, "n_bank_type1");
  bank.bank_rate.assign(n * count_of(s.sed_nfract), 0.0);
  bank.bank1_toe_x.assign(n, 0.0);
  bank.bank1_toe_y.assign(n, 0.0);
  bank.rate_file.assign(n, std::string());
  nsed_label("// File Names of sediment rates from each bank");
  for (int i = 1; i <= s.n_bank_type1; ++i) {
    std::string& name = bank.rate_file[entry_of(i)];
    name = std::string(zan::trim(read_text_line()));
    if (no_data(name))
      zero_rates(i);
    else
      get_bank_sed_rate(1, name, i, s.n_tvf, s.size_tvf, bank_rates());
  }
}

void nsed_read_bank_records() {
  const SedimentData& s = sed;
  if (s.n_toe_node >= 1) read_retreat_records();
  if (s.n_bank_segment >= 1) read_segment_records();
  if (run.MOD_BANK_ERO >= 2 && run.MOD_BANK_ERO <= 4) bank.VERT_BANK.assign(count_of(run.NVERT), 0);
  if (s.n_moving_mesh == 1) {
    if (run.MOD_BANK_ERO != 2 && run.MOD_BANK_ERO != 3)
      error_stop("Stopped in nsed_input Wrong N_MOVING_MESH", run.MOD_BANK_ERO);
    nsed_label("// VERT_BANK(nvertt): 0=moved; -1=not-moved");
    read_list(std::span<int>(bank.VERT_BANK));
  }
}

void nsed_read_bank_type1() {
  SedimentData& s = sed;
  if (s.n_bank_type1 < 1) return;
  if (run.MOD_BANK_ERO != 1) error_stop("Stopped in nsed_input N_BANK_TYPE1", run.MOD_BANK_ERO);
  nsed_label("// Bank Erosion Type 1 Info: toe_x toe_y file_name at each bank");
  for (int i = 1; i <= s.n_bank_type1; ++i) {
    const std::string line = read_text_line();
    const std::string_view text(line);
    double xy[2] = {};
    const bool fields = text.size() >= 2 * coordinate_width &&
                        zan::read_real_field(text.substr(text.size() - 2 * coordinate_width, coordinate_width), xy[0]) &&
                        zan::read_real_field(text.substr(text.size() - coordinate_width), xy[1]);
    if (!fields)
      error_stop("Stopped in nsed_input: line " + std::to_string(case_data.line_no) + " of " + case_data.file_name +
                     " does not end in the toe x and toe y of bank " + std::to_string(i) + " (two fields of 20 columns)",
                 case_data.line_no);
    const std::string name(zan::trim(text.substr(0, text.size() - 2 * coordinate_width)));
    // the tables were sized by the counting pass over the names of the first list
    const std::string& counted = bank.rate_file[entry_of(i)];
    if (name != counted && (no_data(name) != no_data(counted) || !no_data(name)))
      error_stop("Stopped in nsed_input: bank " + std::to_string(i) + " has the rate file \"" + name +
                     "\" in the toe-point record but \"" + counted + "\" in the file-name record",
                 i);
    bank.bank1_toe_x[entry_of(i)] = xy[0];
    bank.bank1_toe_y[entry_of(i)] = xy[1];
    if (no_data(name)) {
      zero_rates(i);
    } else {
      std::string file = name;
      get_bank_sed_rate(2, file, i, s.n_tvf, s.size_tvf, bank_rates());
    }
  }
}

}  // namespace sol
