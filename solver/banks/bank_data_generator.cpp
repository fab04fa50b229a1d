// bank_data_generator: a complete Bank_Data.in from the bank nodes of the mesh and a few
// answers: the channel method, the spacing of the profiles along each segment, and per
// segment its soil layers. Each profile runs from the vertex beyond the top across the bank
// path to the vertex beyond the toe.
#include <cmath>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "common/word_to_number.hpp"
#include "solver/banks/bank_profiles.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/bank_profile_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/read_aline.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

namespace {

// Used as a divisor for the ground-water elevation typed in feet: 32.808333 ft becomes 10 m.
constexpr double feet_per_metre = 3.2808333333333333;
constexpr double boundary_top_setback = 100.0;  // [m] the point behind a top on the mesh boundary

// One reply split into words. Entries of w are counted from 0 and nw says how many there are, so
// each caller compares nw with the count it needs before it reads a word.
struct Answer {
  int nw = 0;
  WordList w;
  // The conversion status err is dropped here, so the callers test the range of the result
  // instead: 1 to max_bank_layers for the layers, 1 or 2 for the method, at least 1 for an
  // interval.
  int to_int(int k) const {
    int err = 0;
    return zan::word_to_int(w[static_cast<std::size_t>(k)], err);
  }
  double real(int k) const { return rread(w[static_cast<std::size_t>(k)], zan::unit_keyboard); }
};

// Prints the lines, then reads one reply line. With an empty list it only reads, which suits a
// question whose text has already been printed.
Answer ask(std::initializer_list<std::string_view> lines) {
  for (const std::string_view l : lines) zan::say(l);
  Answer a;
  int ieof = 0;
  read_aline(a.nw, a.w, zan::unit_keyboard, ieof);
  if (ieof == 1) a.nw = 0;  // no answer: every question takes at least one word
  return a;
}

// Writes one line of Bank_Data.in; bank_data_generator must have opened unit_bank_data before the
// first call.
void put(const std::string& line) { zan::unit_write(unit_bank_data, line); }

// The soil of a segment, asked at its first RETREAT profile.
struct SegmentSoil {
  int n_layer = 0;
  // Metres once ask_soil has converted it; at or below non_cohesive_below it is a marker for a
  // non-cohesive bank and not a level.
  double gw = 0.0;
  // One row per layer from top to bottom, in the order ELEV PORO WT TAUC EROD ANG PHIB CPRM; the
  // last two stay 0 for a non-cohesive bank.
  std::vector<std::array<double, 8>> layer;
  // One row per layer in the order of `layer`, with one fraction per sediment class; each row is
  // scaled to sum to 1.
  std::vector<std::vector<double>> composition;
};

// Asks for the layer count and ground water first, because they fix how many layer questions
// follow and whether each takes 7 or 9 words. The properties of all layers are asked before the
// first composition. A reply with a wrong count or unit goes to error_stop and is not asked again.
SegmentSoil ask_soil(int s) {
  SegmentSoil soil;
  const Answer a = ask({"", " ==> NUMBER-OF-BANK-LAYERS-&-GROUND-WATER-ELEVATION-BankSegment#" + zan::ffmt("(I2)", s),
                        "     Enter:   N_LAYER   ELEV_GW  UNIT", "     where",
                        "     N_LAYER = Number of Bank Layers within the Bank Segment",
                        "     ELEV_GW = Ground Water Table Elevation (USE -999 if NON-COHESIVE BANK!)",
                        "               a negative value other than -999 is the height above each profile's toe",
                        "     UNIT    = Unit for ELEV_GW: SI if METER; EN if FEET"});
  if (a.nw != 3) error_stop("3 entries N_LAYER ELEV_GW UNIT are needed!", 1);
  soil.n_layer = a.to_int(0);
  // the reader takes 1 to 10 layers; more would only be asked for and then refused
  if (soil.n_layer < 1 || soil.n_layer > max_bank_layers) error_stop("1 to 10 bank layers are needed for N_LAYER!", soil.n_layer);
  soil.gw = a.real(1);
  const bool si = match_keyword(a.w[2], "SI", 2), en = match_keyword(a.w[2], "EN", 2);
  if (!si && !en) error_stop("UNIT can only be SI or EN as input!", 1);
  // The marker is no length and must stay as typed: -999 with EN remains -999, where a division
  // would turn it into about -304.5, a height above the toe. An ordinary 328.08333 ft becomes 100
  // m.
  if (en && soil.gw > non_cohesive_below) soil.gw /= feet_per_metre;
  const bool non_cohesive = soil.gw <= non_cohesive_below;
  for (int j = 1; j <= soil.n_layer; ++j) {
    std::vector<std::string_view> lines = {
        "", " ==> PROPERTIES-OF-EACH-BANK-LAYER-(from-Top-to-Bottom)-LAYER#"};
    // `lines` holds views and not copies, so the numbered heading needs a named string that lives
    // to the end of this pass; a view of the bare sum would point at a destroyed temporary.
    const std::string head = std::string(lines[1]) + zan::ffmt("(I2)", j);
    lines[1] = head;
    lines.push_back(non_cohesive ? "     Enter:  ELEV  PORO  WT  TAUC  EROD  ANG  UNIT"
                                 : "     Enter:  ELEV  PORO  WT  TAUC  EROD  ANG  PHIB  CPRM  UNIT");
    for (const char* l : {"     where", "     ELEV = Bottom Elevation of the bank layer(meter)",
                          "            a negative value is a depth: below each profile's top for the first layer,",
                          "            below the layer above for the next",
                          "     PORO = Porosity of the layer (0.4 is default)",
                          "     WT   = Saturated Unit Weight (Newton/Cubic-meter)",
                          "     TAUC = Critical Shear Stress for lateral erosion (Pa)",
                          "     EROD = Erodibility of lateral erosion (meter/s)"})
      lines.push_back(l);
    if (non_cohesive) {
      lines.push_back("     ANG  = Angle of Repose for Non-Cohesive Bank (Degree)");
      lines.push_back("            >0 but <9 means initial bank slope is maintained; <0 for equal lateral distance");
    } else {
      lines.push_back("     ANG  = Frictional Angle (Degree)");
      lines.push_back("     PHIB = Rate of Pore-Water Suction (Degree)");
      lines.push_back("     CPRM = Effective Cohesion (Pa)");
    }
    lines.push_back("     UNIT = SI or EN; Meter,Pa...if SI; Ft,lb/ft2...if EN");
    lines.push_back("     NOTE: Only SI UNIT is allowed at present");
    for (const std::string_view l : lines) zan::say(l);
    // The text was printed by the loop above, since ask takes an initializer_list and cannot be
    // handed a vector; this call just reads the reply.
    const Answer b = ask({});
    // Six numbers and UNIT make 7 words; PHIB and CPRM raise that to 9.
    if (b.nw != (non_cohesive ? 7 : 9)) error_stop("Number of required entries are wrong!", 1);
    // Starts at zero so that PHIB and CPRM have a defined value when they are not asked:
    // write_soil prints all eight columns for either kind of bank.
    std::array<double, 8> v{};
    for (int k = 0; k < 6; ++k) v[static_cast<std::size_t>(k)] = b.real(k);
    if (!non_cohesive) {
      v[6] = b.real(6);
      v[7] = b.real(7);
    }
    const std::string& unit = b.w[static_cast<std::size_t>(b.nw - 1)];
    if (match_keyword(unit, "EN", 2)) error_stop("Stopped in nsed_bstem UNIT_EN", 1);
    if (!match_keyword(unit, "SI", 2)) error_stop("UNIT can only be SI or EN as input! Try Again", 1);
    soil.layer.push_back(v);
  }
  for (int j = 1; j <= soil.n_layer; ++j) {
    const Answer c = ask({"", " ==> COMPOSITION-OF-EACH-BANK-LAYER-(from-Top-to-Bottom)-Layer#" + zan::ffmt("(I2)", j),
                          "     Enter:  p1 p2 ... pn", "     where:", "        (n=" + zan::ffmt("(I2)", sed.sed_nfract) + ")",
                          "     pi = volumetric fraction of ith sediment size class in the bank layer (any scale: divided by their sum)"});
    if (c.nw != sed.sed_nfract) error_stop("Number of required entries are wrong!", 1);
    std::vector<double> p(static_cast<std::size_t>(sed.sed_nfract));
    double S = 0.0;
    // Stores the fraction and adds it to S in one expression. The test below is written as "not
    // above 0" so that a NaN sum is refused too.
    for (int k = 0; k < sed.sed_nfract; ++k) S += p[static_cast<std::size_t>(k)] = c.real(k);
    // fractions that sum to nothing cannot be normalised
    if (!(S > 0.0)) error_stop("The fractions of a bank layer must sum to more than 0!", j);
    // Replies of 20 30 50 have S = 100 and become 0.2 0.3 0.5.
    for (double& x : p) x /= S;
    soil.composition.push_back(p);
  }
  return soil;
}

// Collects n + 2 points, one beyond the top, the n lateral nodes and one beyond the toe, then
// writes each as its distance along the path and its elevation. Coordinates stay in mesh units
// until GSCALE is applied on output.
void write_profile(const MeshView& m, const BankNode& r) {
  const int n = r.n_lateral;
  std::vector<double> x, y, z;
  // A top with no vertex behind it is marked by beyond_top being the top node itself. Using that
  // vertex unshifted would give two points at the same distance, so an extra point is made up,
  // level with the top.
  if (r.beyond_top == r.top_node) {
    x.push_back(m.X(r.top_node) - boundary_top_setback);
    y.push_back(m.Y(r.top_node));
  } else {
    x.push_back(m.X(r.beyond_top));
    y.push_back(m.Y(r.beyond_top));
  }
  z.push_back(m.ELEV(r.beyond_top));
  // lateral_nodes runs from toe to top, while the file wants top to toe, hence the backward walk.
  for (int j = n; j >= 1; --j) {
    const int v = r.lateral_nodes[entry_of(j)];
    x.push_back(m.X(v));
    y.push_back(m.Y(v));
    z.push_back(m.ELEV(v));
  }
  x.push_back(m.X(r.beyond_toe));
  y.push_back(m.Y(r.beyond_toe));
  z.push_back(m.ELEV(r.beyond_toe));
  put("// Number of points on the bank profile (from Top to Toe)");
  put("N_NODE " + zan::ffmt("(I4)", n + 2));
  put("// List of (d elevation) coordinates of each profile point (unit is the same as the input mesh)");
  double d = 0.0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    // Distance is summed leg by leg in plan, so a bent path counts its full length: points (0,0),
    // (3,4), (3,10) get d = 0, 5, 11.
    if (k > 0) d += std::hypot(x[k] - x[k - 1], y[k] - y[k - 1]);
    put(zan::ffmt("(1P,2E19.9)", d * run.GSCALE, z[k] * run.GSCALE));
  }
  put("// Top and Toe point IDs in the profile list");
  // Point 1 lies beyond the top, which shifts the lateral nodes by one: with n = 4 there are 6
  // points, the top is 2 and the toe 5.
  put("TOPTOE_ID " + zan::ffmt("(2I4)", 2, n + 1));
}

void write_soil(const SegmentSoil& soil) {
  put("// Ground water elevation (meter); use -999 for non-cohesive bank");
  put("GW_ELEV " + zan::ffmt("(1P,E16.6)", soil.gw));
  put("// Number of bank Layers (order: from top to bottom)");
  put("N_LAYER " + zan::ffmt("(I2)", soil.n_layer));
  put("// Properties for each bank layer (from top to bottom):");
  put("// Bottom_Elev(m),Porosity,Saturated_Weight(N/m3),Tau_cri(Pa),Erodibility(m/s),Fric_ang/Repose(deg),Phib(deg),"
      "C_prim(Pa)");
  for (const auto& v : soil.layer) put(zan::ffmt("(1P,8E16.6)", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]));
  put("// Composition for each layer (sediment classes are defined by ZAN2D input file)");
  for (const auto& p : soil.composition) {
    std::string line;
    for (const double f : p) line += zan::ffmt("(1P,E16.6)", f);
    put(line);
  }
}

}  // namespace

std::vector<int> profile_positions(int m, int I) {
  int m_end = m;  // the position of the last profile
  // Moves the end to the next regular step past m, which min then pulls back to m. For m = 8, I =
  // 3 the end is 10 and j = 1, 4, 7, 10 gives 1, 4, 7, 8. With a remainder of 1, as for m = 7, the
  // steps land on m by themselves.
  if (I > 1 && m % I >= 2) m_end = (m / I + 1) * I + 1;
  if (I > 1 && m % I == 0) m_end = (m / I) * I + 1;  // one position past the last vertex, taken at it
  std::vector<int> at;
  for (int j = 1; j <= m_end; j += I) at.push_back(std::min(j, m));
  return at;
}

// Needs the bank nodes and segment sizes in `bank` beforehand. Questions and output alternate: the
// soil of a segment is asked while its first retreating profile is being written.
void bank_data_generator(const MeshView& m) {
  // The existence test comes first and skips the open when it succeeds, so an earlier Bank_Data.in
  // is not overwritten.
  if (zan::file_exists("Bank_Data.in") || !zan::unit_open(unit_bank_data, "Bank_Data.in", zan::FileStatus::unknown))
    error_stop("Unable to open Bank_Data.in, due possibly to the existence of this file. Delete it & retry!", 1);
  Answer a = ask({"", " ==> Start to create Bank_Data.in for BSTEM Bank Module", "     You need to enter a few inputs below:", "",
                  " ==> MAIN-CHANNEL-SOLVER-SELECTION", "     Enter: SELECTION", "     where",
                  "     SELECTION = 1 --> FLOW-ONLY  method. No vertical channel bed change though channel width is changing",
                  "               = 2 --> MOBILE-BED method. With vertical channel bed change computed by ZAN-2D sediment module"});
  if (a.nw != 1) error_stop("One entry, 1 or 2, is needed!", a.nw);
  const int method = a.to_int(0);
  if (method != 1 && method != 2) error_stop("One entry, 1 or 2, is needed!", 3);
  put("// Main Channel Solution Method SELECTION: FLOW-ONLY or MOBILE-BED");
  put(method == 1 ? "CHANNEL_METHOD   FLOW-ONLY" : "CHANNEL_METHOD   MOBILE-BED");

  const int nseg = static_cast<int>(bank.bank_seg_nodes.size());
  a = ask({"", " ==> BANK-PROFILE-SKIP-for-each-BANK-SEGMENT",
           "        Total Number of Bank Segments from _SIF file is: " + zan::ffmt("(I2)", nseg),
           "     Enter: Interval_1 Interval_2 ... Interval_n_bank_segment END_POINTS", "     where",
           "     Interval_i = Bank profile is modeled every Interval_i toe node along 2D mesh for Segment i",
           "     END_POINTS = NO_MOVE or RETREAT for FIXED or RETREATING end points",
           "     NOTE: If number of nodes are not a multiple of INTERVAL, the last node is still added as",
           "           a final ending bank"});
  if (a.nw != nseg + 1) error_stop("N_bank_segment+1 entries, INTERVAL_i, are needed!", 1);
  // Worked out for all segments before any profile is written, because the N_PROF line with the
  // totals stands ahead of them.
  std::vector<std::vector<int>> positions;
  for (int s = 1; s <= nseg; ++s) {
    const int I = a.to_int(s - 1);
    // an interval below 1 places no second profile (and 0 would divide by zero)
    if (I < 1) error_stop("INTERVAL_i must be 1 or more for every bank segment!", s);
    positions.push_back(profile_positions(bank.bank_seg_nodes[entry_of(s)], I));
  }
  const std::string& ends = a.w[static_cast<std::size_t>(nseg)];
  const bool fixed_ends = match_keyword(ends, "NO_MOVE", 5);
  if (!fixed_ends && !match_keyword(ends, "RETREATING", 7))
    error_stop("Only NO_MOVE or RETREAT can be specified for the last entry!", 4);

  int total = 0, moving = 0;
  for (const std::vector<int>& at : positions) {
    const int K = static_cast<int>(at.size());
    total += K;
    // Must agree with the `retreat` test in the writing loop. With fixed ends, segments of 4 and 2
    // profiles give total 6 and moving 2; max keeps a one-profile segment from counting as -1.
    moving += fixed_ends ? std::max(K - 2, 0) : K;
  }
  put("// Number of Bank Profiles: Total_Number & Total_but_excluding_NON_MOVING_ones");
  put("N_PROF " + zan::ffmt("(2I6)", total, moving));

  // bank_no runs on across segments, as the IDs must be consecutive; first_record is the number of
  // bank nodes in the segments already written.
  int bank_no = 0, first_record = 0;
  for (int s = 1; s <= nseg; ++s) {
    const std::vector<int>& at = positions[entry_of(s)];
    const int K = static_cast<int>(at.size());
    SegmentSoil soil;
    bool asked = false;
    for (int k = 1; k <= K; ++k) {
      // bank_node is one list over all segments, while `at` counts within its own: after a first
      // segment of 8 nodes, position 4 of the second is record 12.
      const BankNode& r = bank.bank_node[entry_of(first_record + at[entry_of(k)])];
      const bool retreat = !fixed_ends || (k != 1 && k != K);
      put("// ***********************************************************");
      put("// * Bank_Profile ID (consecutive please): Segment_ID=" + zan::ffmt("(I2)", s));
      put("// **********************************************************");
      put("BANK_ID " + zan::ffmt("(I3)", ++bank_no));
      put("// Bank Type: NO_MOVE or RETREAT");
      put(retreat ? "BANK_TYPE RETREAT" : "BANK_TYPE NO_MOVE");
      put("// Top node (x y) coordinates in the 2D mesh (unit is the same as the input mesh)");
      put("TOP_XY " + zan::ffmt("(1P,2E19.9)", m.X(r.top_node) * run.GSCALE, m.Y(r.top_node) * run.GSCALE));
      put("// Toe node (x y) coordinates in the 2D mesh (unit is the same as the input mesh)");
      put("TOE_XY " + zan::ffmt("(1P,2E19.9)", m.X(r.toe_node) * run.GSCALE, m.Y(r.toe_node) * run.GSCALE));
      // A NO_MOVE bank ends after its coordinates, without profile or soil, so a segment with no
      // retreating profile is never asked for its soil.
      if (!retreat) continue;
      write_profile(m, r);
      if (!asked) {
        soil = ask_soil(s);
        asked = true;
      }
      write_soil(soil);
    }
    // Advances by all the nodes of the segment and not by the K profiles taken from it; otherwise
    // the next segment would read this one's nodes.
    first_record += bank.bank_seg_nodes[entry_of(s)];
  }
  zan::unit_close(unit_bank_data);
  plain_stop("\n==> Bank_Data.in has been successfully created");
}

}  // namespace sol
