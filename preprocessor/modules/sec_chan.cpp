// sec_chan: the channel network of a watershed run (other runs are asked nothing): no
// network, a one-dimensional network solved by the explicit diffusive-wave or the implicit
// dynamic-wave solver, or channel zones of the mesh solved in two dimensions. A 1-D network
// is given as reaches (each the chain of cells of one material id, numbered from upstream
// down, with one cross-section for all its cells) or cross-section by cross-section. 2-D
// channel zones take a Manning n of their own per material zone (or keep their land-use
// n), and their cells the 2-D channel bed zone, the zone after the soil zones.
#include <algorithm>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/sec_mesh.hpp"
#include "preprocessor/modules/bed_composition.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/channel.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/sediment_data.hpp"
#include "preprocessor/modules/watershed_data.hpp"

namespace pre {

namespace {

// Sets up the channel network and stores it in pd, chan, msh and soil. sec_chan asks for the
// solver and splits the work: channel_zones gives mesh cells their own roughness and bed zone for
// the 2-D choice, while one_d_network builds links, nodes and the cell-to-node maps for the two
// 1-D solvers. The 1-D nodes come either from ask_reaches, which expands a reach into its cells,
// or from ask_cross_sections, which takes them singly. Mesh cells, their material ids, the soil
// zones and the flow time step must be known before this section runs.
constexpr int chan_none = 0, chan_diffusive = 1, chan_dynamic = 2, chan_2d = 3;
// Each entry holds the keyword, the number of letters that must be given, and the value stored in
// pd.MOD_CHAN: "DIF" is enough for the diffusive solver and gives 1.
constexpr Keyword solvers[] = {
    {"NOUSE", 2, chan_none}, {"DIFFUSIVE", 3, chan_diffusive}, {"DYNAMIC", 3, chan_dynamic}, {"2D", 2, chan_2d}};
// EDGE is listed although it cannot be used, so that it is recognised and gets its own message in
// ask_coupling instead of being treated as an unknown word.
constexpr Keyword couplings[] = {{"CELL", 4, 1}, {"EDGE", 4, 2}};

// Negative on purpose: entered roughness values are clamped to at least 1e-6, so a test for n > 0
// tells an entered value from this marker.
constexpr double overland_zone = -999.0;  // a 2-D zone that keeps its land-use n
constexpr double n_of_inactive_cells = 0.025;

int ask_solver(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> CHANNEL-NETWORK-SOLVER-SELECTION",
      "     Enter   CHAN_MODEL",
      "        CHAN_MODEL = NOUSE     --> No channel network is specifed; 2D modeling everywhere",
      "                   = DIFFUSIVE --> 1D Explicit Diffusive Wave Solver",
      "                   = DYNAMIC   --> 1D Implicit Dynamic   Wave Solver",
      "                   = 2D        --> Channel network is specified but solved with 2D solver",
      "     NOTE: With 2D Option, specific parameters may be assigned to different channel zones",
      "           such as Manning-Coefficient ...",
  };
  return ask_keyword(wb, {.key = "CHANN",
                          .prompt = prompt,
                          .keywords = solvers,
                          .max_words = any_count,
                          .wrong_count = {"One entry is needed: NOUSE DIFF ..."},
                          .no_keyword = {"Wrong input! Use: NOUSE DIF DYN 2D"},
                          .label = "// Channel Network Solver: NoUSE DIF DYN 2D)",
                          .options = {.eof_line = eof_line_run_save}})
      .value;
}

// Asked for the explicit solver alone. pd.DT must already hold the flow time step, because the
// number of channel steps reported at the end is worked out from it.
void ask_time_step(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> TIME-STEP-for-the-EXPLICIT-1D-CHANNEL-SOLVER",
      "     Enter: DT_CHAN",
      "     Where:",
      "        DT_CHAN = time step in SECOND for the explicit 1D channel solver",
      "     Note: DT_CHAN should be smaller than 2D solver dt; n*dt_chan=dt is recommended (n>1)",
      "           Such choise makes the best sense for the method you have chosen",
  };
  // the flow step is divided into channel steps
  pd.DT_CHAN = ask_real(wb, {.key = "C_TIMESTEP",
                             .prompt = prompt,
                             .max_words = any_count,
                             .wrong_count = {"One entry needed: DT_CHAN"},
                             .ranges = {{.low = smallest_positive, .outside = {"DT_CHAN must be above 0"}}},
                             .label = "// dt_chan(s)",
                             .options = {.eof_line = eof_line_run_save}});
  // The cast truncates, so the tiny amount taken off the divisor keeps a whole ratio from falling
  // one short. DT = 0.3 and DT_CHAN = 0.1 divide to just under 3 in floating point and would show
  // 2; with the offset the quotient is slightly above 3 and shows 3. The figure is for information
  // and is not stored.
  zan::say(zan::ffmt("(A,I4)", " *** dt_chan entered gives n=", static_cast<int>(pd.DT / (pd.DT_CHAN - 1e-8))));
}

// The chosen value is not returned: EDGE ends the run inside the accept step, so CELL is what
// remains, and sec_chan stores its value 1 itself.
void ask_coupling(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> COUPLING-METHOD-between-1DChannel-2DOverland",
      "     ENTER:  CP_METHOD",
      "        CP_METHOD = CELL --> 2D cells are used to represent 1D channel",
      "                  = EDGE --> To Be Done for this Option",
  };
  ask_keyword(wb, {.key = "COUP",
                   .prompt = prompt,
                   .keywords = couplings,
                   .max_words = any_count,
                   .wrong_count = {"One entry needed: CELL EDGE ..."},
                   .no_keyword = {"Wrong input! Use: NOUSE DIFF etc"},
                   .label = "// Channel Coupling Method: CELL EDGE ...)",
                   .options = {.eof_line = eof_line_run_save},
                   .accept = [](const Keyword& coupling) {
                     if (coupling.value == 2) fatal_stop("EDGE option is not ready", 1);
                     return true;
                   }});
}

// Returns a positive reach count or -1 for input by single cross-sections. one_d_network uses the
// sign to choose between the two kinds of input.
int ask_reach_count(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> NUMBER-OF-CHANNEL-REACHES",
      "     Enter: CHAN_N_reach",
      "     CHAN_N_reach = -1 --> All channel cross-sections/cells are entered one by one next",
      "     CHAN_N_reach > 0  --> The number of reaches representing the channel network",
      "     Note: 1. Each reach may have a number of channel cells/XS having the same properties",
      "           2. Reach should be numbered from watershed upstream to downstream (last is the exit)!",
      "           3. Each reach should be assigned with a different material ID in the SMS mesh file.",
      "              The cells of reach k carry the material ID k: reach 1 is the chain of the cells",
      "              of material 1 from the first cell given for it, reach 2 of material 2, ...",
  };
  return ask_int(wb, {.prompt = prompt,
                      .wrong_count = {"0 1 or 2 is needed"},
                      .not_a_number = {"chan_nlink>0 or -1 is teh entry; Try again"},
                      .label = "// NUMBER-OF-CHANNEL-Reaches (-1 means all XSs are to be entered one by one)",
                      .accept = [](std::span<const double> n) {
                        // Lets through counts such as 1 or 12, and -1; 0 and -2 are refused and
                        // asked again.
                        return n[0] > 0 || n[0] == -1 || reject({"chan_nlink>0 or -1 is teh entry; Try again"});
                      }});
}

// Words 2..7 of a reach or cross-section answer into `node` (ICELL from word 1), Z_weir
// from word 8 when `z_weir` allows it; false when the answer was refused.
bool cross_section(const WordBuf& wb, ChannelNode& node, bool z_weir, std::string_view message) {
  // The values are parsed and checked before node is written, so a refusal up to that point leaves
  // the caller's node as it was.
  const auto cell = answer_int(word(wb, 1), message);
  if (!cell) return false;
  // cross-sections sit on cells of the mesh, numbered as the case file numbers them
  if (*cell < 1 || *cell > msh.NCELLT) {
    input_error("0<ICELL<NcellT is needed");
    return false;
  }
  const auto type = answer_int(word(wb, 2), message);
  if (!type) return false;
  // Skips two words and reads the next five, so v[0] to v[4] are width, depth, slope, Manning n
  // and sinuosity, from words 3 to 7.
  const auto values = answer_reals(wb, 2, 5, message);
  if (!values) return false;
  // a section that holds water: a bottom width or side slopes, a bank-full depth, a
  // roughness and a sinuosity, none below 0
  const std::span<const double> v(*values);
  const char* refused = nullptr;
  // The tests are written as negated comparisons so that a NaN, which fails any comparison, is
  // refused as well. The first fault found is the one reported. A width of 0 with a side slope of
  // 2 passes as a triangular section; a width of 0 with a slope of 0 does not.
  if (!(v[0] >= 0.0)) refused = "WIDTH >= 0 is needed";
  else if (!(v[1] > 0.0)) refused = "DEPTH > 0 is needed";
  else if (!(v[2] >= 0.0)) refused = "SLOPE >= 0 is needed";
  else if (!(v[0] > 0.0 || v[2] > 0.0)) refused = "WIDTH or SLOPE > 0 is needed: the section holds no water";
  else if (!(v[3] > 0.0)) refused = "MANNING > 0 is needed";
  else if (!(v[4] > 0.0)) refused = "SINUO > 0 is needed";
  if (refused != nullptr) {
    input_error(refused);
    return false;
  }
  node.ICELL = *cell;
  node.TYPE = *type;
  node.WIDTH = (*values)[0];
  node.DEPTH = (*values)[1];
  node.SLOPE = (*values)[2];
  node.MANNING = (*values)[3];
  node.SINUO = (*values)[4];
  // Marks a weir elevation that was not given; it is replaced below when an eighth word is present
  // and allowed.
  node.Z_weir = -9999.0;
  if (z_weir && wb.nwords >= 8) {
    const auto z = answer_real(word(wb, 8), message);
    // The other fields are already written at this point, but the caller asks again and a later
    // accepted answer overwrites them.
    if (!z) return false;
    node.Z_weir = *z;
  }
  return true;
}

// Records which link and node a cell carries. Node numbers count from 1 within the link, so 0 in
// either map means a cell without a channel. one_d_network must have sized and cleared both maps
// first.
void mark_cell(int cell, int link, int node) {
  const std::size_t entry = static_cast<std::size_t>(cell_entry(cell));
  chan.cell_chan_link[entry] = link;
  chan.cell_chan_node[entry] = node;
}

// One answer describes a whole reach; its section is copied to each cell of the chain found by
// chan_process. The nodes of the reaches are laid one after the other in a single list, and each
// link records where its part begins.
void ask_reaches(WordBuf& wb) {
  std::vector<ChannelNode> nodes(1);  // node n at entry n
  for (int k = 1; k <= chan.CHAN_NLINK; ++k) {
    const std::vector<std::string> prompt = {
        "",
        zan::ffmt("(A,I4)", " ==> 1D-CHANNEL-PARAMETERS-for-REACH =", k),
        "     Enter: ICELL_1ST TYPE WIDTH DEPTH SLOPE MANNING SINUO [Z_weir]",
        "     Where:",
        "        ICELL_1ST: 2D mesh cell ID of the upstream-most channel cell of the reach",
        "        TYPE:      cross-sectional shape ID (DUMMY currently); an integer not used",
        "        WIDTH:     Bottom width of the channel cross-section (meter)",
        "        DEPTH:     Depth of the channel cross-section (mwter)",
        "        SLOPE:     Channel bank slope (H_to_V rstio; 0=Vertical; 1=45 deg)",
        "        MANNING:   Manning coefficient of the channel bed (SI unit)",
        "        SINUO:     Sinuosity of the cross-section represented by the cell",
        "        [Z_weir]:  Weir elevation (meter) of the cross-section; can be bank top elevation",
        "     Note:",
        "        1. [Z_weir] input is Optional; if not entered, [Z_weir] is from the 2D mesh Z at the 1D-2D edge",
        "        2. The reach numbering should be from upstream to downstream reaches!",
    };
    // Declared outside the retry loop because the accepted section and its cells are used after
    // it.
    ChannelNode reach;
    std::vector<int> cells;
    for (;;) {
      read_answer(wb, "00", prompt);
      if (wb.nwords < 7) {
        input_error("At least 7 parameters are needed");
        continue;
      }
      if (!cross_section(wb, reach, true, "At least 7 parameters are needed")) continue;
      // The chain is rebuilt at each try, since a new first cell gives another chain. An empty
      // text from reach_order_fault means the chain is accepted; otherwise the text is shown and
      // the same reach is asked again.
      cells = chan_process(k, reach.ICELL);
      // a reach runs down from its first cell to the reach it drains into
      const std::string fault = reach_order_fault(k, cells, chan.CHAN_NLINK);
      if (fault.empty()) break;
      input_error(fault);
    }
    ChannelLink& link = chan.chan_link[static_cast<std::size_t>(k)];
    link.nnode = static_cast<int>(cells.size());
    // Node j of the link sits at entry first + j. If reach 1 has 3 cells, its first is 0 and its
    // nodes take entries 1 to 3; reach 2 then gets first = 3 and begins at entry 4.
    link.first = static_cast<int>(nodes.size()) - 1;
    for (std::size_t j = 0; j < cells.size(); ++j) {
      // Because of the unused entry 0, the list size equals the number of the node about to be
      // added. The limit itself may therefore be reached, and the run stops at the node after it.
      if (static_cast<int>(nodes.size()) > max_channel_nodes) fatal_stop("Stopped in sec_chan CHAN-N_PROP", 1);
      // The section, including any weir elevation, is the same along the reach; the cell number is
      // the one field that differs between its nodes.
      ChannelNode node = reach;
      node.ICELL = cells[j];
      nodes.push_back(node);
      mark_cell(cells[j], k, static_cast<int>(j) + 1);
    }
    // The label goes out with the first reach and later answers follow without one, so the whole
    // group stands under a single heading in the echo.
    if (k == 1)
      echo_answer("// Reach Parameters: Icell_frist Type Width Depth Slope Manning Sinuo [Z_weir]");
    else
      echo_line();
  }
  // Handed over after the last reach. Until then chan.CHAN_NODE_PROP does not hold these nodes, so
  // code called within the loop cannot look them up there.
  chan.CHAN_NODE_PROP = std::move(nodes);
}

// The whole network is stored as one link, with node j taken from the j-th answer. The count is
// asked first because the node list is sized from it.
void ask_cross_sections(WordBuf& wb) {
  zan::unit_write(unit_echo, "// Number of channel cells/XS of the channel network:");
  // the outlet takes its channel's bed slope from the node upstream of it: two at least
  const int nnode =
      ask_int(wb, {.prompt = {"", " ==> NUMBER-OF-CELLS/CROSS-SECTIONS",
                              "     Enter: CHAN_N_XS   which is the number of Cross-Sections of the 1D channel network"},
                   .wrong_count = {"one integr for chan_nnode is needed"},
                   .ranges = {{.low = 1, .outside = {"chan_nnode>0 is needed"}}},
                   .accept = [](std::span<const double> n) {
                     return n[0] >= 2 ||
                            reject({"chan_nnode>1 is needed: the outlet's slope is taken from the cell upstream of it"});
                   }});
  // With first = 0, node j of this link is entry j, the same rule as for reaches.
  chan.chan_link[1] = ChannelLink{nnode, 0};
  // Sized once before the loop, so the reference taken to each node stays valid while its answer
  // is read. Entry 0 is a filler.
  chan.CHAN_NODE_PROP.assign(static_cast<std::size_t>(nnode) + 1, ChannelNode{});
  for (int j = 1; j <= nnode; ++j) {
    const std::vector<std::string> prompt = {
        "",
        zan::ffmt("(A,I4)", " ==> CHANNEL-XS-PROPERTIES-FOR-CELL =", j),
        "     Enter: ICELL TYPE WIDTH DEPTH SLOPE MANNING SINUO",
        "     Where:",
        "     ICELL:   the overland cell ID that contains the channel node",
        "     TYPE:    node cross-sectional shape (DUMMY currently), an integer",
        "     WIDTH:   width in meter of the channel cross-section bottom",
        "     DEPTH:   depth in meter of the channel cross-section",
        "     SLOPE:   channel side slope (0=vertical; DUMMY currently)",
        "     MANNING: Manning coefficient of the channel bed, SI unit",
        "     SINUO:   Sinuosity of the node represented by the cell",
    };
    ChannelNode& node = chan.CHAN_NODE_PROP[static_cast<std::size_t>(j)];
    for (;;) {
      read_answer(wb, "00", prompt);
      // Exactly seven words here, unlike the reach question, because no weir elevation is taken;
      // Z_weir keeps its "not given" mark.
      if (wb.nwords != 7) {
        input_error("SEVEN parameters is needed");
        continue;
      }
      if (!cross_section(wb, node, false, "SEVEN parameters is needed")) continue;
      // a cell carries one node: a second would take the first one's place
      const int before = chan.cell_chan_node[static_cast<std::size_t>(cell_entry(node.ICELL))];
      // The map was cleared to 0 and nodes count from 1, so 0 means the cell is free. If cell 57
      // was given for node 2 and comes again for node 5, before is 2 and node 5 is asked again.
      if (before == 0) break;
      input_error(zan::ffmt("(A,I8,A,I6)", "ICELL", node.ICELL, " carries the channel node", before) +
                  " already; one node per cell");
    }
    // Marked after the loop, once the answer has passed; marking earlier would make the duplicate
    // test find the node itself.
    mark_cell(node.ICELL, 1, j);
    if (j == 1)
      echo_answer("// Channel XS Properties: Icell Type Width Depth Slope Manning Sinuo");
    else
      echo_line();
  }
}

// Prepares the cell maps and the link table, then hands over to one of the two kinds of input. The
// sizing must come first, because both of them write into these arrays without growing them.
void one_d_network(WordBuf& wb) {
  // The maps are indexed through cell_entry, as CELL_TYPE is, so they are made at least as long as
  // that array and long enough for the highest cell number.
  const std::size_t entries = std::max(msh.CELL_TYPE.size(), static_cast<std::size_t>(msh.NCELLT) + 1);
  chan.cell_chan_link.assign(entries, 0);
  chan.cell_chan_node.assign(entries, 0);
  const int n = ask_reach_count(wb);
  // Single cross-sections form one link, so an answer of -1 becomes a link count of 1. The
  // original answer is kept in n, as the branch below still needs it.
  chan.CHAN_NLINK = n == -1 ? 1 : n;
  chan.chan_link.assign(static_cast<std::size_t>(chan.CHAN_NLINK) + 1, ChannelLink{});
  if (n > 0)
    ask_reaches(wb);
  else
    ask_cross_sections(wb);
}

int ask_zone_option(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> 2D-CHANNEL-NETWORK-INPUT-OPTION",
      "                      (2D channel zone IDs are from the material IDs of a 2DM mesh file",
      "      Enter:  OPTION",
      "     WHERE:",
      "       OPTION = 0 --> 2D channel network properties are from LandUse and SoilType for overland",
      "              = 1 --> Separate property inputs in different zones of the 2D channel network",
  };
  return ask_int(wb, {.prompt = prompt,
                      .wrong_count = {"Wrong number of entires. Try again"},
                      .not_a_number = {"0 or 1 should be the input"},
                      .ranges = {{.low = 0, .high = 1, .outside = {"0 or 1 should be the input"}}},
                      .label = "// 2D Channel Network Input Option (0=same as LanUse & SoilType; 1=Own Inputs)"});
}

// Checks the user's count against the highest material id found in the mesh. channel_zones must
// have computed msh.max_mat_id before, since it appears in the prompt as well as in the error
// text.
void ask_material_count(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> NUMBER-OF-MATERIAL-TYPES-in-the-2DM-FILE",
      zan::ffmt("(A,I3)", "       (It should be the same as that in the 2DM mesh file; it is:", msh.max_mat_id),
      "     Enter: N_MAT_TYPE",
      "     N_MAT_TYPE = number of material types over the entire model domain",
  };
  // This is the three-argument overload shared with other sections, not a call of this function to
  // itself.
  ask_material_count(
      wb, prompt,
      {"", " Error:",
       zan::ffmt("(A,I4)", " The entered number of material types is not the same as that in the 2DM mesh file which is:",
                 msh.max_mat_id),
       " Modify your input or the 2DM mesh file"});
}

// Returns either a positive roughness or the overland marker, so the caller can tell the two apart
// by sign.
double ask_zone_manning(WordBuf& wb, int zone) {
  const std::vector<std::string> prompt = {
      "",
      zan::ffmt("(A,I3)", " ==> MANNING-COEFFICIENT-in-2D-CHANNEL-Zone: ID=", zone),
      "     Enter:  MANNING",
      "     Where:",
      "        MANNING = a value representing the Manning Coefficient (n) in the channel zone",
      "                = OVERLAND  if n is from the overland LandUse input",
  };
  for (;;) {
    // In mode 3 the zone number is packed into the mode, so that zone 4 is read with mode 403;
    // other modes are passed on unchanged.
    read_answer(wb, "2DCHAN", prompt, {.mode = pd.MODE_TYPE == 3 ? 100 * zone + 3 : pd.MODE_TYPE});
    if (wb.nwords != 1) {
      input_error("Wrong entry");
      continue;
    }
    double n = overland_zone;
    if (!key_match(word(wb, 1), "OVERLAND", 5)) {
      const auto value = answer_real(word(wb, 1), "Wrong entry");
      if (!value) continue;
      // Out-of-range values are pulled in without a message: 0 becomes 1e-6 and 25 becomes 10. The
      // lower bound also keeps an entered value from looking like the overland marker.
      n = std::clamp(*value, 1e-6, 10.0);
    }
    if (zone == 1)
      echo_answer("// 2D Channel Manning-n in each channel zone");
    else
      echo_line();
    return n;
  }
}

// Reads the pairs (d_i, P_i) of a CUMULATIVE answer; an inconsistent distribution ends the
// run with its report.
std::vector<double> cumulative_answer(const WordBuf& wb) {
  // Two words come before the pairs. "EH CUMULATIVE 0.1 10 1 50 10 100" has 8 words and gives n =
  // 3; with a ninth word the division still gives 3 and that word is ignored.
  const int n = (wb.nwords - 2) / 2;
  zan::say("");
  zan::say(zan::ffmt("(A,I2)", " ==> Number of Diameters in the cumulative distribution data = ", n));
  const auto values = answer_reals(wb, 2, 2 * n, "Wrong entry for the (di Pi) pairs");
  // An empty result tells ask_channel_bed that a pair could not be read, and it asks again.
  if (!values) return {};
  std::vector<double> d(static_cast<std::size_t>(n)), P(d.size());
  bool wrong = false;
  for (std::size_t i = 0; i < d.size(); ++i) {
    d[i] = (*values)[2 * i];
    P[i] = (*values)[2 * i + 1];
    // Diameters must rise strictly, while percentages may repeat: 40 followed by 40 is allowed,
    // but two pairs with the same diameter are not.
    if (i > 0 && (d[i] <= d[i - 1] || P[i] < P[i - 1])) wrong = true;
  }
  // The last percentage may fall slightly short of 100, so 99.95 passes and 99.5 stops the run.
  // P.back() needs at least one pair; the caller has already required two.
  if (wrong || P.back() < 99.9)
    throw zan::Stop(zan::Stop::plain,
                    "\n *** Error in input\n Cumulative distribution needs p from 0 to 100 & d in increasing order\n" +
                        zan::ffmt("(A,I2,A,1P,E12.4)", " your current last p at ", n, " =", P.back()));
  return class_fractions(d, P);
}

// The sediment answer of 2-D channel zone `zone`: OVERLAND, or the capacity formula and the
// bed composition of the 2-D channel bed zone `bed`.
void ask_channel_bed(WordBuf& wb, int zone, BedZone& bed) {
  const std::vector<std::string> prompt = {
      "",
      zan::ffmt("(A,I4)", " ==> 2D-CHANNEL-SEDIMENT-EROSION-PARAMETERS-in-MATERIAL-ID:", zone),
      "     Enter one of the following three options:",
      "        OVERLAND",
      "        CAPACITY  FRACTION    v_1 v_2 ... v_sed_nclass",
      "        CAPACITY  CUMULATIVE  d1 P1 d2 P2 ... dn Pn",
      "     Where:",
      "        NOUSE     = No entry is needed as the ZONE is overland or properties are from SoilType",
      "        CAPACITY  = EH  if Engelund-Hansen capacity eqn is used in 2D channel cells",
      "                    Note: Other capacity equations are to be added in future",
      "                  The info after CAPACITY is channel bed gradation/composition input:",
      "        FRACTION  = Fraction Input   --> v_i = volume fraction for size i",
      "        CUMULATIVE= Cumulative Input --> diameter~percentage (di pi) data set",
      "",
      "        v_i = Volume fraction of i_th sediment size class; SUM of v_i is 1 or 100",
      "        di  = Sediment diameter in mm",
      "        Pi  = Percentage of sediments smaller than di; Pn=100 is anticipated)",
      "              [up to 19 data points of (di Pi) is allowed]",
  };
  // Zones are asked from 1 upwards, so putting the label on zone 1 gives the group one heading in
  // the echo.
  const auto echo = [zone](std::string_view label) {
    if (zone == 1)
      echo_answer(label);
    else
      echo_line();
  };
  for (;;) {
    read_answer(wb, "2DCHANSED", prompt, {.mode = pd.MODE_TYPE == 3 ? 100 * zone + 3 : pd.MODE_TYPE});
    if (wb.nwords == 0) {
      input_error("At least one entry is needed!");
      continue;
    }
    // Returns without touching bed. If an earlier zone answered EH, its composition therefore
    // stays in force after an OVERLAND answer.
    if (key_match(word(wb, 1), "OVERLAND", 5)) {
      echo("// 2D Channel Sediment Erosion Parameters: Capacity Composition");
      return;
    }
    if (wb.nwords < 3) {
      input_error("At least 3 entries are needed starting with CAPACITY");
      continue;
    }
    if (!key_match(word(wb, 1), "EH", 2)) {
      input_error("Wrong entry. Only EH CAPACITY eqn is allowed at present");
      continue;
    }
    std::vector<double> fractions;
    std::string_view label;
    if (key_match(word(wb, 2), "FRACTION", 3)) {
      const auto f = fraction_answer(wb, 2, "sed_nclass number of vi-values are needed!");
      if (!f) continue;
      fractions = *f;
      label = "// 2D Channel Erosion Parameters: CAPACITY FRACTION V1 V2 ... Vsed_nclass";
    } else if (key_match(word(wb, 2), "CUMULATIVE", 3)) {
      // Counted before the pairs are read, so the answer needs at least 6 words. This also
      // protects cumulative_answer, which looks at the last pair without testing for an empty
      // list.
      if ((wb.nwords - 2) / 2 < 2) {
        input_error("At least 2 data pairs are needed for cumulative distribution!");
        continue;
      }
      fractions = cumulative_answer(wb);
      if (fractions.empty()) continue;
      label = "// 2D Channel Erosion Parameters: CAPACITY CUMULATIVE (di Pi)_pairs";
    } else {
      // Unlike the other wrong entries in this loop, an unknown second word ends the run instead
      // of repeating the question.
      fatal_stop("2nd Entry should be:  FRACTION or CUMULATIVE; Stopped in sec_chan", 1);
    }
    bed.capacity_id = 2;  // Engelund-Hansen
    // the gradation is that of the active layer and of the layer under it, which the case file
    // carries and the active layer takes: as in the soil zones, a deep layer of its own
    bed.nlay = 2;
    // Layers and size classes both count from 1, hence three rows and sed_nfract + 1 columns with
    // entry 0 unused. The loop below shifts by one, so fractions[0] goes to class 1 of both
    // layers; it relies on there being no more fractions than sed_nfract.
    bed.Composition.assign(3, std::vector<double>(static_cast<std::size_t>(pd.sed_nfract) + 1, 0.0));
    for (std::size_t k = 0; k < fractions.size(); ++k)
      bed.Composition[1][k + 1] = bed.Composition[2][k + 1] = fractions[k];
    bed.Thickness[2] = deep_bed_layer;
    bed.Cohesive_TypeID[2] = 0;
    bed.Filename[2] = no_file_used;
    zan::say("", zan::To::summary);
    std::string line = "     Bed Fractions of Size Class = ";
    // The summary line shows at most 20 fractions; the bed zone itself receives the full list.
    for (std::size_t k = 0; k < fractions.size() && k < 20; ++k) line += zan::ffmt("(F8.5)", fractions[k]);
    zan::say(line, zan::To::summary);
    echo(label);
    return;
  }
}

// Turns the zone answers into per-cell values. The order matters: the highest material id sets the
// number of zones asked, the roughness answers are then complete before the cells are changed, and
// the bed zone exists before cells refer to it or sediment answers fill it.
void channel_zones(WordBuf& wb) {
  if (ask_zone_option(wb) == 0) {
    // Changes the solver value from 3 to -3 to record that the channel keeps its overland
    // properties. sec_chan tests for -3 as well for this reason.
    pd.MOD_CHAN = -3;
    return;
  }
  // Worked out anew from the cells. If no cell has a positive material id it stays 0, and the zone
  // loops below ask nothing.
  msh.max_mat_id = 0;
  for (int ic = 1; ic <= msh.NCELLT; ++ic)
    msh.max_mat_id = std::max(msh.max_mat_id, msh.CELL_TYPE[static_cast<std::size_t>(cell_entry(ic))]);
  ask_material_count(wb);
  std::vector<double> zone_n(static_cast<std::size_t>(msh.max_mat_id) + 1, overland_zone);
  for (int m = 1; m <= msh.max_mat_id; ++m) zone_n[static_cast<std::size_t>(m)] = ask_zone_manning(wb, m);
  // the 2-D channel bed zone follows the soil zones
  const int channel_zone = soil.soil_ntype + 1;
  // Grows the list where it is too short and leaves existing zones alone. With 3 soil types the
  // channel zone is number 4, so the list needs 5 entries, entry 0 included.
  if (soil.bed_zone_list.size() < static_cast<std::size_t>(channel_zone) + 1)
    soil.bed_zone_list.resize(static_cast<std::size_t>(channel_zone) + 1, new_bed_zone());
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    const std::size_t entry = static_cast<std::size_t>(cell_entry(ic));
    const int m = msh.CELL_TYPE[entry];
    // Tested first, because a material id of 0 or below does not name a zone and must not be used
    // as an index into zone_n. Such cells get a fixed roughness and keep their soil zone.
    if (m <= 0) {
      msh.MANNING[static_cast<std::size_t>(ic)] = n_of_inactive_cells;
    } else if (zone_n[static_cast<std::size_t>(m)] > 0.0) {
      // An entered roughness changes the cell in two ways: it replaces the land-use value and
      // moves the cell to the channel bed zone. A zone answered OVERLAND keeps both. MANNING is
      // indexed by the cell number itself, while CELL_TYPE and CELL_SOIL go through cell_entry.
      msh.MANNING[static_cast<std::size_t>(ic)] = zone_n[static_cast<std::size_t>(m)];
      msh.CELL_SOIL[entry] = channel_zone;
    }
  }
  // the channel bed of mobile-bed runs: every zone answers, the last EH answer decides
  if (pd.MOD_EROSION == 2)
    for (int m = 1; m <= msh.max_mat_id; ++m)
      ask_channel_bed(wb, m, soil.bed_zone_list[static_cast<std::size_t>(channel_zone)]);
}

}  // namespace

// Decides how far the questions go. The 1-D solvers continue to the coupling and network
// questions; no network and the 2-D choice end early. MOD_COUP is 1 on both paths, so it is set
// whenever the section is asked.
void sec_chan(WordBuf& wb) {
  if (pd.MOD_MODULE != 2) return;
  pd.MOD_CHAN = ask_solver(wb);
  if (pd.MOD_CHAN == chan_2d) channel_zones(wb);
  // Compares the value after channel_zones has run, which may have turned 3 into -3; leaving out
  // -3 here would send a 2-D run on to the 1-D questions.
  if (pd.MOD_CHAN == chan_none || pd.MOD_CHAN == chan_2d || pd.MOD_CHAN == -3) {
    pd.MOD_COUP = 1;
    return;
  }
  if (pd.MOD_CHAN == chan_diffusive) ask_time_step(wb);
  // Comes before the network is built, so a run stopped by the EDGE choice does not first ask for
  // its reaches.
  ask_coupling(wb);
  pd.MOD_COUP = 1;
  one_d_network(wb);
}

}  // namespace pre
