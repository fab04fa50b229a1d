// bank_init_user, bank_init_retreat and bank_init_segments: the bank set-up of the boundary
// section, on the BANK nodestrings of the mesh. Option 1 makes every bank line a segment of
// toe nodes; option 2 pairs toe and top lines, takes a lateral erosion law per pair and
// chains the toe nodes along the banks; options 3 to 6 pair beginning and ending lines into
// segments, with per-segment erodibility, critical stress (Pa), toe/top positions and angle
// of repose (option 5, degrees) or dry and wet angles (option 6, degrees). Options 1, 3 and 4
// may read a deposition-zone 2DM file, options 2 and 3 a remesh-zone 2DM file.
#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/zone_files.hpp"
#include "preprocessor/modules/bank_data.hpp"
#include "preprocessor/modules/module_sections.hpp"

namespace pre {

namespace {

constexpr std::string_view wrong_id_count = "Wrong number of IDs are entered! Try Again";
constexpr std::string_view one_file = "One entry with FILE_NAME is needed. Try again!";
constexpr std::string_view too_long_name = "File Name too long! upto 300 characters allowed";
constexpr std::string_view no_2dm_file = "2DM file does not exist";

// Indexes the mesh table by nodestring id without a range check, so ns must already be known to
// name a nodestring; ask_pairing compares every id with bank_lines before it calls this.
int node_count(int ns) { return msh.numNodesInString[static_cast<std::size_t>(ns)]; }
// Node j of nodestring ns, counted from 1 to node_count(ns), as the loops below run it.
int node_of(int ns, int j) { return msh.nodesInString[static_cast<std::size_t>(ns)][static_cast<std::size_t>(j)]; }

// The reference points into bank.bank_node_pre, so it must not be held across a call of
// allocate_records, which refills that vector.
BankNodePre& record(int k) { return bank.bank_node_pre[static_cast<std::size_t>(k)]; }

// Makes records 1 to n, with entry 0 as the unused one, and resets every field. Anything written
// to a record before this call is lost, so the callers allocate first and fill afterwards.
void allocate_records(int n) { bank.bank_node_pre.assign(static_cast<std::size_t>(n) + 1, BankNodePre{}); }

// The nodestring ids of a pairing answer: integers that name BANK lines, taken in pairs of
// equal node count (the first line's count stops the run otherwise); an odd last id is not
// paired.
std::vector<int> ask_pairing(WordBuf& wb, const std::vector<std::string>& prompt, int nids,
                             std::span<const int> bank_lines) {
  return *ask_ints(
      wb, {.prompt = prompt,
           .count = nids,
           .wrong_count = {wrong_id_count},
           .label = "// Bank Erosion Module: Pairing IDs of all Bank Zones (Toe_ID Top_ID ...)",
           .accept = [&](std::span<const double> ids) {
             // This pass covers all ids before any pair is looked at, because the pair checks
             // below use the ids as indices through node_count.
             for (const double id : ids) {
               if (std::find(bank_lines.begin(), bank_lines.end(), static_cast<int>(id)) != bank_lines.end()) continue;
               const std::string message = "Nodestring " + zan::fmt_I(static_cast<int>(id), 0) + " is not a BANK line";
               return reject({message});
             }
             // Stepping by two with k + 1 < size leaves an odd last id out: five ids give the
             // pairs (0,1) and (2,3), and the fifth is checked as a BANK line but never compared.
             // Ids are compared within their own pair, so one line may serve in two pairs, as when
             // neighbouring segments share it.
             for (std::size_t k = 0; k + 1 < ids.size(); k += 2) {
               // a bank runs from its toe line across to its top line: one line is no bank
               if (ids[k] == ids[k + 1]) {
                 // k is a position from 0, so k / 2 + 1 gives the pair number the user counts: k =
                 // 2 is reported as pair 2.
                 const std::string message = "Toe_ID = Top_ID = " + zan::fmt_I(static_cast<int>(ids[k]), 0) +
                                             " in pair " + zan::fmt_I(static_cast<int>(k / 2) + 1, 0) +
                                             "; a pair needs two different BANK lines";
                 return reject({message});
               }
               // Later code matches node j of the first line with node j of the second and loops
               // over the count of the first line alone, so unequal counts would leave nodes
               // unmatched or index past the shorter line. Unlike the two rejections above, this
               // ends the run.
               const int n = node_count(static_cast<int>(ids[k]));
               if (n != node_count(static_cast<int>(ids[k + 1])))
                 fatal_stop("Number of nodes are not the same for the pair!", n);
             }
             return true;
           }});
}

// The 2DM zone file of an answer, echoed under `yes_label`; an empty name for an empty
// answer, echoed as a line of one blank under `no_label`.
std::string ask_zone_file(WordBuf& wb, const std::vector<std::string>& prompt, std::string_view yes_label,
                          std::string_view no_label) {
  // The file is tested while the question is still open so that a wrong name can be entered again;
  // scan_zone_2dm, which opens it later, ends the run if that fails.
  const std::string name = ask_file_name(wb, {.prompt = prompt,
                                              .wrong_count = {one_file},
                                              .too_long = too_long_name,
                                              .label = yes_label,
                                              .empty_taken = true,
                                              .accept = [](const WordBuf& answer) {
                                                if (names_a_file(word(answer, 1))) return true;
                                                const std::string message =
                                                    std::string(no_2dm_file) + ": " + word(answer, 1);
                                                return reject({message});
                                              }});
  if (name.empty()) echo_text(no_label, " ");
  return name;
}

// The deposition zone of every cell from a 2DM file, or none for an empty answer.
void ask_deposition_zone(WordBuf& wb) {
  // Option 1 has its own wording; the answer is handled the same way for every option that asks.
  const std::vector<std::string> prompt =
      pd.MOD_BANK_ERO == 1
          ? std::vector<std::string>{"",
                                     " ==> 2DM-FILE-TO-DEFINE-MESH-ZONE-for-BANK-SEDIMENT-DEPOSITION",
                                     "     ENTER:  FILE_NAME",
                                     "     where   FILE_NAME is the 2DM file that has the material IDs for deposition "
                                     "zones",
                                     "     NOTE:",
                                     "     1. Use SMS to create another 2DM file from the 2DM mesh; change only material "
                                     "IDs for mesh zones",
                                     "     2. A Mesh Zone with the same ID(>0) is the area where eroded sediments from the "
                                     "bank",
                                     "        enclosed or bordered by the mesh zone will be added to",
                                     "     3. ID should be consecutive starting from 1; 0 should be used for "
                                     "non-deposition zone"}
          : std::vector<std::string>{
                "",
                " ==> 2DM-FILE-TO-SPECIFY-MESH-ZONE-for-BANK-MATERIAL-DEPOSITION?",
                "     Enter:  FILE_NAME",
                "     NOTE:",
                "     FILE_NAME is the 2DM file that contains material IDs for bank material deposition information",
                "     1. Mesh zones with ID>0 receive bank materials; DISABLE zones (ID=0) have no deposition from bank",
                "     2. Mesh cells with the same ID receive the same amount of materials from all banks that touch "
                "the zone",
                "     3. ID should be consecutive starting with 1. Do not include bank zones into the deposition zones",
                "     4. Bank toe lines should be on the edges of the bank zone polygons"};
  const std::string name =
      ask_zone_file(wb, prompt, "// 2DM File to define MESH Zone for Bank Depositon? YES, below is the file name:",
                    "// 2DM File to define MESH Zone for Bank Depositon? (empty-line=NO)");
  // With no file Cell_Bank_Depositon is left as it was, normally empty, and n_bank_deposition is
  // not touched, so readers of these must be ready for an empty vector.
  if (name.empty()) return;
  // Sized for cells 1 to NCELLT before the reader gets it, with zone 0, no deposition, as the
  // starting value of every cell.
  bank.Cell_Bank_Depositon.assign(static_cast<std::size_t>(msh.NCELLT) + 1, 0);
  rd_zone_bank_dep(name, bank.Cell_Bank_Depositon, bank.n_bank_deposition);
}

// The vertices that may move with the banks from a 2DM file; for an empty answer the whole
// mesh may move.
void ask_remesh_zone(WordBuf& wb) {
  // Reached for options 2 and 3, whose prompts differ in wording but lead to the same data.
  std::vector<std::string> prompt = {
      "", " ==> 2DM-FILE-TO-DEFINE-MESH-ZONE-which-will-be-ReMeshed?",
      pd.MOD_BANK_ERO == 2 ? "     Enter:  ENTER key   for NO. Entire mesh will ne remeshed."
                           : "     Enter:  ENTER key   for NO  --> Entire mesh will ne remeshed.",
      "     or Enter:  FILE_NAME   for YES", "     NOTE:",
      pd.MOD_BANK_ERO == 2
          ? "     Mesh Zone with Material ID > 0 is remeshed; undefined with ID=0 is not."
          : "     Mesh cells with Material ID>0 will be remeshed; Mesh cells with DISABLE materials (ID=0) are fixed"};
  const std::string name =
      ask_zone_file(wb, prompt, "// 2DM File to define MESH Zone for REMESH? YES, below is the file name:",
                    "// 2DM File to define MESH Zone for Remesh? (empty-line=NO)");
  // Returning here keeps n_moving_mesh at its initial 0 and VERT_BANK unfilled, which is how "no
  // remesh zone given" is told apart from a zone file.
  if (name.empty()) return;
  // One entry per vertex, not per cell: the zone file numbers cells, and rd_zone_remesh turns that
  // into 0 or -1 for each vertex.
  bank.VERT_BANK.assign(static_cast<std::size_t>(msh.NVERTT) + 1, 0);
  bank.n_moving_mesh = 1;
  rd_zone_remesh(name, bank.VERT_BANK);
}

// ---- option 2: linear retreat ----

void ask_pair_law(WordBuf& wb, BankPair& p) {
  // Both ids are set in fields four wide and appended to the two prompts below: ids 3 and 12
  // become "   3  12".
  const std::string ids = zan::ffmt("(2I4)", p.Toe_ID, p.Top_ID);
  const std::vector<int> law =
      *ask_ints(wb, {.prompt = {"", " ==> BANK-TYPE_and_LATERAL-EROSION-MODEL-for-BANK-SEGMENT-PAIR:" + ids,
                                "     Enter: BANK_TYPE MOD_LATERAL", "     Where:",
                                "       BANK_TYPE:   1=Non_Cohesive Angle_of_Repose Method; 2=to_be_done",
                                "       MOD_LATEARL: 1=L_to_V_ratio; 2=Erodibility; 3=Critial_SS"},
                     .count = 2,
                     .wrong_count = {"2 Entries are needed! Try Again"},
                     .label = "// Bank Erosion Property: Bank_Type(1=non_cohesive) lateral_model(1_to_3)"});
  p.BANK_TYPE = law[0];
  p.MOD_LATERAL = law[1];
  // The law number is checked and its properties are asked for bank type 1 alone. For another type
  // prop keeps its zeros, which set_law then copies for laws 1 to 3; a law number outside that
  // range sets no property there.
  if (p.BANK_TYPE != 1) return;
  // An unknown law ends the run instead of asking again. The switch below relies on this check,
  // since its default branch stands for law 3.
  if (p.MOD_LATERAL < 1 || p.MOD_LATERAL > 3) fatal_stop("Stopped in bank_init LATERAL", p.MOD_LATERAL);
  std::vector<std::string> prompt = {"", " ==> NON-COHESIVE-BANK-PROPERTY-for-BANK-SEGMENT-PAIR:" + ids};
  NumbersQuestion q;
  // Each case sets how many numbers are asked, and their order is the order in prop that set_law
  // reads back: one for law 1, three for law 2, two for law 3. A change here needs the same change
  // there.
  switch (p.MOD_LATERAL) {
    case 1:
      prompt.insert(prompt.end(), {"     Enter: L_to_V", "     Where:",
                                   "       L_to_V: Lateral to vertical erosion rate ratio for the bank"});
      q = {.count = 1,
           .wrong_count = {"1 Entry is needed! Try Again"},
           .label = "// Non-Cohesive Bank Property: L_to_V Ratio"};
      break;
    case 2:
      prompt.insert(prompt.end(), {"     Enter: ERODB TAU_CRI_L EXP",
                                   "     Where: above parameters are used to compute lateral erosion rate as:",
                                   "       L_E_rate=ERODB*(TAU/TAU_CRI_L-1)**EXP",
                                   "       unit is: L_E_rate=m/s; ERODB=m/s; TAU_CRI_L=Pa"});
      // the law divides by TAU_CRI_L
      q = {.count = 3,
           .wrong_count = {"3 Entries are needed! Try Again"},
           .ranges = {{}, {smallest_positive, std::numeric_limits<double>::infinity(), {"TAU_CRI_L>0 is needed"}}, {}},
           .label = "// Non-Cohesive Bank Property: Erodibility(m/s) Tau_cri_L(Pa) Exp"};
      break;
    default:
      prompt.insert(prompt.end(), {"     Enter: TAU_CRI_L TAU_CRI_V",
                                   "     Where: above parameters are used to compute lateral erosion rate as:",
                                   "       L_E_rate=V_E_rate*(TAU-TAU_CRI_L)/(TAU-TAU_CRI_V)",
                                   "       unit is: L_E_rate=V_E_rate=m/s; TAU_CRI_L=TAU_CRI_V=Pa"});
      q = {.count = 2,
           .wrong_count = {"2 Entries are needed! Try Again"},
           .label = "// Non-Cohesive Bank Property: Tau_cri_L(Pa) Tau_cri_V(Pa) )"};
  }
  // Set after the switch because each case assigns a whole new NumbersQuestion to q, which would
  // wipe a prompt stored earlier.
  q.prompt = prompt;
  const std::vector<double> v = *ask_reals(wb, q);
  // At most three values are asked, which is the size of prop; entries beyond the answer stay 0
  // from the fresh BankPair.
  std::copy(v.begin(), v.end(), p.prop);
}

// The user answers in hours and the result is in seconds, as bank.remesh_time_interval expects:
// 2.5 gives 9000. An answer of 0 stays 0, which means never remeshed.
double ask_remesh_interval(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> FREQUENCY-OF-REMESH-OUTSIDE-BANK-ZONE",
      "     Enter: TIME_INTERVAL",
      "     Where:",
      "       TIME_INTERVAL: is the time in HOUR; every TOME_INTERVAL, mesh nodes",
      "                      outside bank zone is remeshed to prevent mesh distortion",
      "       Hint: 100 to 500 time steps may be needed; also, DIP file may be used"};
  return 3600.0 * ask_real(wb, {.prompt = prompt,
                                .wrong_count = {"One entry is needed! Try Again"},
                                .label = "// Remesh Time Interval for Bank Reterat(in HOUR)"});
}

// The pair's law and properties on a record; the properties of other laws stay 0.
void set_law(BankNodePre& r, const BankPair& p) {
  // The law number is stored even when it matches no case below, so a record shows what was
  // entered although it carries no properties.
  r.lateral_method = p.MOD_LATERAL;
  switch (p.MOD_LATERAL) {
    case 1:
      r.L_to_V_ratio = p.prop[0];
      return;
    case 2:
      r.Erodibility = p.prop[0];
      r.Tau_cri_L = p.prop[1];
      r.Exponent = p.prop[2];
      return;
    case 3:
      r.Tau_cri_L = p.prop[0];
      r.tau_cri_V = p.prop[1];
      return;
    default:
      return;
  }
}

// One record per toe node, pair after pair. A toe line that starts where the previous
// pair's ended continues its chain; every chain's ends point at themselves.
void chain_toe_nodes(int npair, int nrecords) {
  // nrecords, the sum of all toe line node counts, is an upper bound: each toe line that continues
  // the previous one shares a node with it and needs one record fewer.
  allocate_records(nrecords);
  int k = 0;
  for (int i = 1; i <= npair; ++i) {
    const BankPair& p = bank.pairs[static_cast<std::size_t>(i)];
    const int n = node_count(p.Toe_ID);
    // The first record this pair creates. When the line continues a chain, the shared node's
    // record is k, below first, so it keeps the law and the top node of the earlier pair.
    const int first = k + 1;
    // The k == 0 test must come first, as there is no previous record to compare for the first
    // pair. Only the last record is compared, so toe lines are joined when their pairs are entered
    // in order along the bank and each line starts at the end node of the one before.
    if (k == 0 || node_of(p.Toe_ID, 1) != record(k).toe_node) {
      ++k;
      record(k).toe_node = node_of(p.Toe_ID, 1);
      record(k).top_node = node_of(p.Top_ID, 1);
      // A chain start is its own predecessor, which marks the end of the chain without a special
      // index.
      record(k).Toe_im1 = k;
      record(k).Toe_ip1 = k + 1;
    } else {
      record(k).Toe_ip1 = k + 1;
    }
    // Starts at node 2 because node 1 either has just been given a record or is the shared one
    // already stored.
    for (int j = 2; j <= n; ++j) {
      ++k;
      record(k).toe_node = node_of(p.Toe_ID, j);
      record(k).top_node = node_of(p.Top_ID, j);
      record(k).Toe_im1 = k - 1;
      // The last node closes the chain on itself for now; the next pair rewires it if its toe line
      // starts there.
      record(k).Toe_ip1 = j == n ? k : k + 1;
    }
    for (int r = first; r <= k; ++r) set_law(record(r), p);
  }
  // The number of records really used. It can be below nrecords, and the records after it stay at
  // their zero defaults, so loops over the chain must end here and not at the size of the vector.
  bank.n_toe_node = k;
}

// ---- options 3 to 6: bank segments ----

int ask_segment_count(WordBuf& wb) {
  constexpr std::string_view positive = "N_BANK>0 should be the input! Try Again";
  return ask_int(wb, {.prompt = {"", " ==> NUMBER-OF-BANK-SEGMENTS-for-BANK-EROSION-MODELING", "     Enter:  N_BANK",
                                 "     where:  N_BANK is the number of bank segments; each segment is defined by 2 "
                                 "NodeStrings"},
                      .wrong_count = {"One entry, N_BANK, is needed! Try Again"},
                      .not_a_number = {positive},
                      .ranges = {{1, std::numeric_limits<double>::infinity(), {positive}}},
                      .label = "// Bank Erosion Module: n_bank_segment = number of bank segments"});
}

// Answers for one segment, held until fill_intervals spreads them over the records. Option 5 fills
// erod, tau_c, aor, toe and top, option 6 fills dry and wet; the others stay 0.
struct SegmentValues {
  double erod = 0.0, tau_c = 0.0, aor = 0.0, dry = 0.0, wet = 0.0;
  int toe = 0, top = 0;
};

// Needs seg_node_count[s] to be set already, since the positions are checked against it.
SegmentValues ask_linear_segment(WordBuf& wb, int s) {
  const std::vector<std::string> prompt = {
      "",
      zan::ffmt("(A,I3)", " ==> BANK-PARAMETERS-for-Bank-Segment #", s),
      "     Enter: EROD TAU_C  TOE_ID TOP_ID  AOR",
      "     where:",
      "       EROD   = Erodibility to erode the bank laterally; UNIT: Meter/s",
      "       TAU_C  = Critical Shear Stress to erode the bank laterally; UNIT: Pa",
      "       TOE_ID = Toe ID, an integer between the begining and ending nodes across bank laterally",
      "       TOP_ID = Top ID, an integer between the begining and ending nodes across bank laterally",
      "       AoR    = Angle of Repose in degree applied between begining and toe nodes",
      "     NOTE: (1) If AoR<0, No Angle of Repose will be applied",
      "           (2) TOE_ID TOP_ID are the positions from the begining node; e.g., 2 means the 1st node from toe"};
  const int nodes = bank.seg_node_count[static_cast<std::size_t>(s)];
  SegmentValues sv;
  const std::vector<double> v = *ask_reals(
      wb, {.prompt = prompt,
           .count = 5,
           .wrong_count = {"FIVE entries are needed! Try Again"},
           .not_a_number = {"EROD TAU_C TOE_ID TOP_ID AOR have to be numbers"},
           .accept = [&](std::span<const double> a) {
             // The two positions are taken from the answer again as integers, because the list a
             // holds every entry as a real number; if that fails the answer is not accepted.
             const std::optional<std::vector<int>> pos =
                 answer_ints(wb, 2, 2, "TOE_ID and TOP_ID have to be integers");
             if (!pos) return false;
             // Position 1 is the beginning node itself, so the smallest position taken is 2. A
             // segment of five nodes accepts 2 to 5: below that the run ends, above it the
             // question is rejected.
             if ((*pos)[0] < 2 || (*pos)[1] < 2) fatal_stop("Toe or Top ID cannot be 1!", 1);
             // a position past the segment's last node names no node of the bank
             if ((*pos)[0] > nodes || (*pos)[1] > nodes)
               return reject({"TOE_ID and TOP_ID cannot be above the number of nodes of the segment"});
             // There is no lower limit here because a negative angle is a valid answer that
             // switches the angle of repose off.
             if (a[4] > 90.0) fatal_stop("Angle has to be < 90.0!", 1);
             // the solver divides by the critical stress
             if (a[1] <= 0.0) return reject({"TAU_C>0 is needed"});
             // Stored only after every check has passed, so a rejected answer leaves nothing
             // behind in sv.
             sv.toe = (*pos)[0];
             sv.top = (*pos)[1];
             return true;
           }});
  // Entries 2 and 3 of v are passed over because the accept check has already put them into sv as
  // integers.
  sv.erod = v[0];
  sv.tau_c = v[1];
  sv.aor = v[4];
  return sv;
}

SegmentValues ask_repose_segment(WordBuf& wb, int s) {
  const std::vector<std::string> prompt = {"",
                                           zan::ffmt("(A,I3)", " ==> ANGLE-OF-REPOSE-for-Bank-Segment #", s),
                                           "     Enter: ANGLE_DRY  ANGLE_WET",
                                           "     where:",
                                           "       ANGLE_DRY = Angle of Repose in degree when the bank is dry",
                                           "       ANGLE_WET = Angle of Repose in degree when the bank is wet"};
  constexpr std::string_view angle = "Angle has to be between 0.0 amd 90.0!";
  const std::vector<double> v =
      *ask_reals(wb, {.prompt = prompt,
                      .count = 2,
                      .wrong_count = {"TWO entries are needed! Try Again"},
                      .ranges = {{1.0, 90.0, {angle, {}, 1}}}});
  // The fields not named here take their zero defaults; fill_intervals does not read them for
  // option 6.
  return {.dry = v[0], .wet = v[1]};
}

// The interval list: each segment's values once per interval between its nodes.
void fill_intervals(const std::vector<SegmentValues>& values) {
  // k runs on through all segments without a gap, and a segment of n nodes has n - 1 intervals, so
  // interval k and node k of the same record can belong to different segments. With segments of 4
  // and 3 nodes, the nodes fill records 1-4 and 5-7 but the intervals 1-3 and 4-5: record 4 holds
  // the last node of segment 1 and the values of segment 2. Records 6 and 7 get no interval
  // values.
  int k = 0;
  for (int s = 1; s <= bank.n_bank_segment; ++s) {
    const SegmentValues& sv = values[static_cast<std::size_t>(s)];
    for (int j = 1; j < bank.seg_node_count[static_cast<std::size_t>(s)]; ++j) {
      BankNodePre& r = record(++k);
      // The else branch means option 6, as bank_init_segments makes this call for options 5 and
      // up.
      if (pd.MOD_BANK_ERO == 5) {
        r.Angle_of_Repose_Wet = sv.aor;
        r.toe_position = sv.toe;
        r.top_position = sv.top;
        r.Erodibility = sv.erod;
        r.Tau_cri_L = sv.tau_c;
      } else {
        r.Angle_of_Repose_Dry = sv.dry;
        r.Angle_of_Repose_Wet = sv.wet;
      }
    }
  }
}

}  // namespace

// No pairing is asked: segments follow the order of bank_lines, and since a bank here is a single
// line, top_node stays 0 in every record.
void bank_init_user(WordBuf& wb, std::span<const int> bank_lines) {
  const int n = static_cast<int>(bank_lines.size());
  if (n < 1) fatal_stop("Stopped in bank_init as no BANK is specified in nodestring though MOD_BANK_ERO=1 is used", n);
  bank.n_bank_segment = n;
  bank.seg_node_count.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int s = 1; s <= n; ++s) bank.seg_node_count[static_cast<std::size_t>(s)] = node_count(bank_lines[s - 1]);
  // Entry 0 of seg_node_count is 0, so summing the whole vector gives the exact number of records.
  allocate_records(std::accumulate(bank.seg_node_count.begin(), bank.seg_node_count.end(), 0));
  int k = 0;
  for (int s = 1; s <= n; ++s)
    for (int j = 1; j <= node_count(bank_lines[s - 1]); ++j) record(++k).toe_node = node_of(bank_lines[s - 1], j);
  ask_deposition_zone(wb);
}

// The steps build on each other: the pairing supplies the ids shown in the law questions and the
// record count, and the laws must be in bank.pairs before chain_toe_nodes copies them onto the
// records.
void bank_init_retreat(WordBuf& wb, std::span<const int> bank_lines) {
  const int n = static_cast<int>(bank_lines.size());
  if (n < 2)
    fatal_stop("Stopped in bank_init as no BANK is specified in nodestring though MOD_BANK=2 is used", n);
  // Integer division drops an odd line: five BANK lines make two pairs, although all five ids are
  // asked for and the fifth is ignored.
  const int npair = n / 2;
  const std::string stars(65, '*');
  show({"", stars, zan::ffmt("(A,I2)", "*  BANK has been used in nodestrings; number of bank zones = ", npair),
        "*  Each bank zone needs additional info as follows:", "*     (1) pairing of the bank toe and bank top",
        "*     (2) uniform bank property in each zone if MOD_BANK_ERO=2", stars});
  if (npair > max_bank_pairs) fatal_stop("Stopped in bank_init n_bank exceeded limit", n);
  const std::vector<int> ids =
      ask_pairing(wb,
                  {"", " ==> SPECIFY-PAIRING-OF-TOE-AND-TOP-for-each-Bank-Zone",
                   "     Enter: Toe_ID1 Top_ID1 Toe_ID2 Top_ID2 ...", "     where:",
                   "       Toe_IDi Top_IDi = Boundary Segment NodeString IDs of",
                   "                         TOE and TOP which form a bank zone",
                   zan::ffmt("(A,I2)", "     NOTE: the number of pairs has to be ", npair)},
                  n, bank_lines);
  bank.pairs.assign(static_cast<std::size_t>(npair) + 1, BankPair{});
  int nrecords = 0;
  for (int i = 1; i <= npair; ++i) {
    BankPair& p = bank.pairs[static_cast<std::size_t>(i)];
    // ids counts from 0 and pairs from 1, so pair 2 takes ids[2] as toe and ids[3] as top.
    p.Toe_ID = ids[static_cast<std::size_t>(2 * i - 2)];
    p.Top_ID = ids[static_cast<std::size_t>(2 * i - 1)];
    nrecords += node_count(p.Toe_ID);
  }
  // A loop of its own, so that all pairs are filled in before the first law question appears.
  for (int i = 1; i <= npair; ++i) ask_pair_law(wb, bank.pairs[static_cast<std::size_t>(i)]);
  bank.remesh_time_interval = ask_remesh_interval(wb);
  chain_toe_nodes(npair, nrecords);
  ask_remesh_zone(wb);
}

// Shared by options 3 to 6: all of them build the same node list, then options 5 and 6 add
// interval values while 3 and 4 go on to the zone files.
void bank_init_segments(WordBuf& wb, std::span<const int> bank_lines) {
  const int n = static_cast<int>(bank_lines.size());
  bank.n_bank_segment = ask_segment_count(wb);
  const int nseg = bank.n_bank_segment;
  if (n <= nseg) fatal_stop("Stopped in bank_init: Not enough BANKs are specified in the nodestring", n);
  const std::string stars(75, '*');
  show({stars, "*  BANKs have been specified along bank lines such as Toe, Top or others",
        zan::ffmt("(A,I2)", "*             Number of Bank Segments = ", nseg),
        "*  Each Bank Segment is defined by a pair of bank lines", stars});
  const std::vector<int> ids =
      ask_pairing(wb,
                  {"", " ==> DEFINE-EACH-Bank-Segment-with-a-Pair-of-BANKs",
                   "     Enter: Toe_ID1 Top_ID1   Toe_ID2 Top_ID2 ...", "     where:",
                   "       Toe_IDi Top_IDi = Begining and Ending Bankline NodeString IDs",
                   zan::ffmt("(A,I2)", "     NOTE: The number of pairs has to be ", nseg)},
                  2 * nseg, bank_lines);
  // Filled before the segment questions, which check positions against it. The first line of a
  // pair is enough, as ask_pairing ends the run when the second has another count.
  bank.seg_node_count.assign(static_cast<std::size_t>(nseg) + 1, 0);
  for (int s = 1; s <= nseg; ++s)
    bank.seg_node_count[static_cast<std::size_t>(s)] = node_count(ids[static_cast<std::size_t>(2 * s - 2)]);
  // Has to come before both the node loop and fill_intervals, which write different fields of the
  // same records.
  allocate_records(std::accumulate(bank.seg_node_count.begin(), bank.seg_node_count.end(), 0));

  std::vector<SegmentValues> values(static_cast<std::size_t>(nseg) + 1);
  if (pd.MOD_BANK_ERO == 5) {
    // The label is echoed once ahead of all the answers, which is why the question in
    // ask_linear_segment carries none; ask_repose_segment works the same way.
    zan::unit_write(unit_echo, "// Erodibility(m/s) Tau_cri(Pa) Toe_ID Top_ID AoR (degree)(canbe negative) for each bank "
                               "segment with Bank Type 5");
    for (int s = 1; s <= nseg; ++s) values[static_cast<std::size_t>(s)] = ask_linear_segment(wb, s);
  }
  if (pd.MOD_BANK_ERO == 6) {
    zan::unit_write(unit_echo, "// Angle of Repose for each bank segment with Bank Type 6: Ang_Dry Ang_Wet in degree");
    for (int s = 1; s <= nseg; ++s) values[static_cast<std::size_t>(s)] = ask_repose_segment(wb, s);
  }

  // Nodes are stored segment after segment with no sharing: a node on the line of two segments
  // gets a record in each. Equal node counts make position j valid on both lines.
  int k = 0;
  for (int s = 1; s <= nseg; ++s) {
    const int first = ids[static_cast<std::size_t>(2 * s - 2)], second = ids[static_cast<std::size_t>(2 * s - 1)];
    for (int j = 1; j <= node_count(first); ++j) {
      record(++k).toe_node = node_of(first, j);
      record(k).top_node = node_of(second, j);
    }
  }
  // Options 5 and 6 end here and ask for no zone file.
  if (pd.MOD_BANK_ERO >= 5) {
    fill_intervals(values);
    return;
  }
  ask_deposition_zone(wb);
  // Of the options that reach this point, 3 can also move the mesh; option 4 has deposition zones
  // alone.
  if (pd.MOD_BANK_ERO == 3) ask_remesh_zone(wb);
}

}  // namespace pre
