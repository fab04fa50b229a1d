// The parts of the boundary dialogue of a nodestring mesh: the table of type words, the value
// cards of the flow boundaries with their prompts, and the boundary faces of a nodestring.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "preprocessor/core/wordrd.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"

namespace pre {

// The type words a nodestring may be given.
enum class BcWord {
  INLET_Q,
  EXIT_H,
  FIX_H,
  EXIT_Q,
  INOUT_Q,
  EXIT_Q_SPECIAL,
  EXIT_Q_GATE,
  INLET_SC,
  EXIT_EX,
  EXIT_CR,
  EXIT_ND,
  WALL,
  SYMMETRY,
  GATE_ZERO,
  MONITORING,
  BCDATA,
  WEIR,
  GATE,
  CULVERT,
  HY8,
  PRESSURE,
  INTERNAL,
  LINK,
  BANK,
  BANK_PROF,
  EXIT_RIO
};

enum class LineKind { none, exit, monitor };  // the line record a type adds

struct BcType {
  BcWord id;
  const char* word;
  int nmin;       // letters of the word an answer must give
  int face_code;  // face-type code of the nodestring (bnd_patch); 0: 7 with the dynamic-wave solver, else 1
  int bc_kind;    // what is asked next: <= 4 a value card, 5..8 no values, others special strings
  LineKind line;
};

// The first type whose word `word` abbreviates (tried in table order), or null.
const BcType* find_bc_type(std::string_view word);
// Face-type code of the nodestring (bnd_patch) and of its boundary-face rows (LBND): the
// exits with a known discharge are 4 in the first and -4 in the second.
int patch_code(const BcType& type);
int row_code(const BcType& type);
// Types that make boundary faces and get a boundary number.
bool is_flow_boundary(const BcType& type);

// Words of a value card, word k at entry k-1.
using CardWords = std::vector<std::string>;

// Unit words of the value cards. EN: feet, cubic feet per second, degrees Fahrenheit.
bool english(const std::string& unit);
// A time series takes any unit word of up to five letters that begins with EN (EN, ENS,
// ENDAY) as English: its time-unit variants are English too.
bool english_series(const std::string& unit);
bool days(const std::string& unit);     // SIDAY, ENDAY: series times in days
bool seconds(const std::string& unit);  // SIS, ENS: water-surface series times in seconds

// The discharge card of INTERNAL nodestring m (a constant, a time series, a rating curve or
// a weir) into a new internal structure with the string's nodes.
void internal_nodestring(WordBuf& wb, int m);

// Prompt, read and echo of the value card of nodestring m (types of bc_kind <= 4).
CardWords ask_value_card(WordBuf& wb, int m, const BcType& type);
// Stores the card's discharge, exit and water-surface values for the boundary just counted
// (bnd.BD_ID); returns the constant water surface W [m] (0 when it comes from a file).
double store_flow_values(WordBuf& wb, const BcType& type, const CardWords& card);
// The temperature (or scalar) word of an INLET-Q or INLET-SC card, word w-1 of a card
// whose unit word is word w: a constant [deg C] or a time series, into the boundary's
// discharge record (the last INLET_Q); Fahrenheit with EN.
void inflow_temperature(const CardWords& card, int w);
// The sediment words of an inflow card whose QS word is word w-1 (unit word w): CAPACITY,
// one constant rate per size class, or a rate file whose header is scanned here, as a new
// sediment inlet. Returns the position of the card's unit word, which constant rates move
// behind the rates.
int sediment_inflow(const CardWords& card, int w);
// Classifies the sediment rate file `name` of inlet `rec` (a time series or a rating curve,
// with the model's size classes or its own), and adds its columns to the solver's table
// sizes; `english_unit`: its rates (and discharges) are in ft3/s. A file that is missing or
// whose rows break the file's rules stops the run.
struct SedInlet;
void scan_rate_file(SedInlet& rec, const std::string& name, bool english_unit);
// The water-quality values of the advected variables at the inflow boundary just made
// (bnd.BD_ID), one answer line per variable: SYMM, a constant or a time-series file.
void ask_wq_inflow_values(WordBuf& wb);

// The GATE-ZERO card of nodestring m: a new ZTB record of a radial gate (types 2 to 5).
void ask_gate_zero(WordBuf& wb, int m);
// The EXIT-ND card of nodestring m.
void ask_normal_depth(WordBuf& wb, int m);
// The screen text of a value card: the prompt and its help.
std::vector<std::string> value_card_prompt(const BcType& type);

// Faces and LBND rows (face-type code `code`, boundary number bnd.BD_ID) of the segments
// of flow-boundary nodestring m, with the default values of water surface W; the inner
// cell of a segment is searched among the cells of its first node.
void make_boundary_faces(int m, int code, double W, const VertexCells& vc);

// Stops when every segment of nodestring m that lies on a cell lies on an inactive one
// (material 0 or below): a flow boundary there could carry no flow. `type` names it.
void refuse_inactive_boundary(int m, std::string_view type, const VertexCells& vc);

}  // namespace pre
