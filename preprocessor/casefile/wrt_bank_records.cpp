// wrt_bank_records and wrt_bank_type1_records: the bank records of the sediment block, which
// out_nsed_solver writes before the sediment-addition records (36 to 38) and after them (40).
// Each group is written when its count is positive:
//   [n_toe_node > 0] linear retreat (bank option 2): (20I8) toe node ids, top node ids,
//          Toe_im1, Toe_ip1 (four lines); (80I2) lateral_method; (1P,10E15.6) L_to_V_ratio;
//          Erodibility [m/s], Exponent, Tau_cri_L [Pa] (three lines); tau_cri_V [Pa];
//          (1P,E18.9) the remesh interval [s]
//   [n_bank_segment > 0] (20I6) the nodes of every segment; N = their sum, M = N - segments:
//          option 1 (20I8) the N toe ids; options 3-6 (20I8) the N toe ids and the N top ids;
//          option 5 (1P,20E16.8) M wet angles [deg], (50I4) M toe and M top positions (two
//          lines), (1P,20E16.8) Erodibility [m/s] and Tau_cri [Pa] of each of the M entries;
//          option 6 (1P,20E16.8) M dry and M wet angles [deg]; with deposition zones (10I8)
//          the zone of every cell
//   [n_moving_mesh = 1] (30I3) VERT_BANK of every vertex: 0 moves, -1 fixed
//   [n_bank_type1 > 0] per bank (A,2X,1P,2E20.12) the rate file name (trimmed), toe_x, toe_y [m]
// A count that does not fit the bank option stops the run before its group.
#include <span>
#include <string>
#include <vector>

#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/modules/bank_data.hpp"

namespace pre {

namespace {

// Bank node records 1 .. n.
std::span<const BankNodePre> nodes(int n) {
  check_records(bank.bank_node_pre.size(), n, "the bank node count");
  return std::span<const BankNodePre>(bank.bank_node_pre).subspan(1, static_cast<std::size_t>(n));
}

// One field of bank node records 1 .. n as one list.
template <class T>
void wrt_field(std::string_view format, int n, T BankNodePre::*member) {
  std::vector<T> values;
  for (const BankNodePre& r : nodes(n)) values.push_back(r.*member);
  wrt_list(format, values);
}

void wrt_retreat_records() {
  if (pd.MOD_BANK_ERO != 2) fatal_stop("Stopped in out_nsed_solver as MOD_BANK_ERO=2 is required", 1);
  const int n = bank.n_toe_node;
  wrt_label("// Bank Erosion Modeling#1: Non-Cohesive Bank with Angle_of_Repose Method");
  wrt_label("// List for: toe_node_IDs top_node_IDs Toe_im1 Toe_ip1");
  wrt_field("(20I8)", n, &BankNodePre::toe_node);
  wrt_field("(20I8)", n, &BankNodePre::top_node);
  wrt_field("(20I8)", n, &BankNodePre::Toe_im1);
  wrt_field("(20I8)", n, &BankNodePre::Toe_ip1);
  wrt_label("// bank erosion properties: lateral_method");
  wrt_field("(80I2)", n, &BankNodePre::lateral_method);
  wrt_label("// bank erosion properties: L_to_V_ratio");
  wrt_field("(1P,10E15.6)", n, &BankNodePre::L_to_V_ratio);
  wrt_label("// bank erosion properties: Erodibility Exponent Tau_cri_L");
  wrt_field("(1P,10E15.6)", n, &BankNodePre::Erodibility);
  wrt_field("(1P,10E15.6)", n, &BankNodePre::Exponent);
  wrt_field("(1P,10E15.6)", n, &BankNodePre::Tau_cri_L);
  wrt_label("// bank erosion properties: tau_cri_V");
  wrt_field("(1P,10E15.6)", n, &BankNodePre::tau_cri_V);
  wrt_label("// remesh time interval in second");
  wrt("(1P,E18.9)", bank.remesh_time_interval);
}

void wrt_segment_records() {
  const int option = pd.MOD_BANK_ERO;
  if (option != 1 && (option < 3 || option > 6))
    fatal_stop("Stopped in out_nsed_solver as MOD_BANK_ERO=1 3 4 5 6 is required", 2);
  const int nseg = bank.n_bank_segment;
  wrt_label("// BANK EROSION MODULE INPUT PARAMETERS");
  wrt_label("// Number of Bank Nodes in each Bank Segment (1 to n_bank_segment)");
  const std::span<const int> counts = entries(bank.seg_node_count, nseg);
  wrt_list("(20I6)", counts);
  int N = 0;
  for (const int c : counts) N += c;
  const int M = N - nseg;
  if (option == 1) {
    wrt_label("// List of bank toe nodal IDs in the 2D mesh");
    wrt_field("(20I8)", N, &BankNodePre::toe_node);
  } else {
    wrt_label("// List of all begining or toe nodal IDs in the 2D mesh");
    wrt_field("(20I8)", N, &BankNodePre::toe_node);
    wrt_label("// List of all ending or top nodal IDs in the 2D mesh");
    wrt_field("(20I8)", N, &BankNodePre::top_node);
  }
  if (option == 5) {
    wrt_label("// Angle_of_Repose_Wet in Degree along all banks");
    wrt_field("(1P,20E16.8)", M, &BankNodePre::Angle_of_Repose_Wet);
    wrt_label("// Toe & Top Lateral Position across each bank; 2 is the neighbor of the begining node");
    wrt_field("(50I4)", M, &BankNodePre::toe_position);
    wrt_field("(50I4)", M, &BankNodePre::top_position);
    wrt_label("// Erodibility(m/s) and Tau_cri(Pa) along all banks");
    std::vector<double> pairs;
    for (const BankNodePre& r : nodes(M)) {
      pairs.push_back(r.Erodibility);
      pairs.push_back(r.Tau_cri_L);
    }
    wrt_list("(1P,20E16.8)", pairs);
  }
  if (option == 6) {
    wrt_label("// Angle_of_Repose_Dry in Degree along all banks");
    wrt_field("(1P,20E16.8)", M, &BankNodePre::Angle_of_Repose_Dry);
    wrt_label("// Angle_of_Repose_Wet in Degree along all banks");
    wrt_field("(1P,20E16.8)", M, &BankNodePre::Angle_of_Repose_Wet);
  }
  if (bank.n_bank_deposition > 0) {
    wrt_label("// Bank Deposition Zone ID Array: Cell_Bank_Depositon(ncellt)");
    wrt_list("(10I8)", entries(bank.Cell_Bank_Depositon, msh.NCELLT));
  }
}

}  // namespace

void wrt_bank_records() {
  if (bank.n_toe_node > 0) wrt_retreat_records();
  if (bank.n_bank_segment > 0) wrt_segment_records();
  if (bank.n_moving_mesh == 1) {
    wrt_label("// VERT_BANK(nvertt): 0=moved; -1=not-moved");
    wrt_list("(30I3)", entries(bank.VERT_BANK, msh.NVERTT));
  }
}

void wrt_bank_type1_records() {
  if (bank.n_bank_type1 <= 0) return;
  if (pd.MOD_BANK_ERO != 1) fatal_stop("Stopped in out_sed_solver N_BANK_TYPE1", pd.MOD_BANK_ERO);
  wrt_label("// Bank Erosion Type 1 Info: toe_x toe_y file_name at each bank");
  check_records(bank.bank_type1_info.size(), bank.n_bank_type1, "N_BANK_TYPE1");
  for (int i = 1; i <= bank.n_bank_type1; ++i) {
    const BankType1Info& b = bank.bank_type1_info[static_cast<std::size_t>(i)];
    wrt("(A,2X,1P,2E20.12)", std::string(trimmed(b.file_name)), b.toe_x, b.toe_y);
  }
}

}  // namespace pre
