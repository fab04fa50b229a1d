// rd_sms_v10p1_1 and rd_sms_v11_1: first passes over a 2DM file of layout 10.1 or 11. They
// check every card the system uses and count cells, vertices, cell-vertex entries,
// nodestrings and nodestring segments, so that the mesh section allocates every array once
// before the second pass. The two layouts differ only in the element word counts (layout
// 11 takes the material columns from NUM_MATERIALS_PER_ELEM) and in their messages.
// The file format is described in rd_sms_2dm.hpp.
#include <optional>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_file.hpp"
#include "preprocessor/mesh/rd_sms_2dm.hpp"

namespace pre {

namespace {

const std::string quadratic_line = "    Quadratic Element option is used in SMS but ZAN-2D uses Linear";
const std::string go_back_line = "    Element. Go back to SMS, change from Quadratic to Linear with";
const std::string run_again_line = "    Linear<->Quadratic under ELEMENT in the MESH Module. Then run ZAN-2D again";

// A stop that writes a notice to the screen first.
struct NoticeStop {
  std::vector<std::string> notice;  // lines after the blank line
  std::string message;
  int code;
};

// What distinguishes the two layouts' first passes.
struct Layout {
  const char* routine;
  bool material_count_card;  // NUM_MATERIALS_PER_ELEM sets the material columns
  const char* e4q_too_few;   // coded with the word count
  const char* e4q_too_many;  // coded 4
  const char* e4q_id;
  const char* e3t_too_few;
  const char* e3t_too_many;  // coded 3
  const char* e3t_id;
  NoticeStop quadratic_card;
  bool faces_are_segments;  // NFACET is left equal to NBDF
};

const Layout layout_10p1 = {
    "rd_sms_v10p1_1",
    false,
    "Stopped in rd_sms_v10p1_1 E4Q",
    "Stopped in rd_sms_v10p1_1",
    "Element ID non-consecutive in rd_sms_v10p1_1",
    "Stopped in rd_sms_v10p1_1 E3T",
    "Stopped in rd_sms_v10p1_1",
    "Element ID non-consecutive in rd_sms_v10p1_1",
    {{"*** Error Message:", quadratic_line, go_back_line, run_again_line}, "Stopped in rd_sms_v10p1_1", 68},
    true,
};

const Layout layout_11 = {
    "rd_sms_v11_1",
    true,
    "Mismatch in number of materials in E4Q & DEFINED (rd_sms_v11_1)",
    "Stopped in rd_sms_v11_1 QUA",
    "Element ID is not consecutive in rd_sms_v11_1!",
    "Mismatch in number of materials in E3t & DEFINED (rd_sms_v11_1)",
    "Stopped in rd_sms_v11_1",
    "Element ID non-consecutive in rd_sms_v11_1",
    {{"*** Error Message:", quadratic_line, go_back_line, run_again_line}, "Stopped in rd_sms_v11_1", 68},
    false,
};

[[noreturn]] void stop_with_notice(const NoticeStop& stop) {
  zan::say("");
  show(stop.notice);
  fatal_stop(stop.message, stop.code);
}

// An element card with fewer or more words than its node ids and material columns allow:
// the layout's message with the words found and the line. E3T and E4Q are linear cards,
// so the notice of too many words speaks of the material columns.
[[noreturn]] void stop_on_word_count(const char* message, int code, bool too_many, std::string_view card,
                                     int nodes, int nmat, int w, const MeshFileLine& at) {
  if (too_many) {
    zan::say("");
    show({"*** ERROR STOP:",
          "    An " + std::string(card) + " card holds its id, " + zan::fmt_I(nodes, 0) + " node ids and " +
              zan::fmt_I(nmat, 0) + " material column(s), and at most " + zan::fmt_I(nodes - 1, 0) + " more words;",
          "    check the material columns (NUM_MATERIALS_PER_ELEM) of the mesh file."});
  }
  stop_at_line(std::string(message) + ": " + zan::fmt_I(w, 0) + " words", at, code);
}

// An element card: its id must be the running cell number.
void count_element(const MeshRecord& rec, int vertices, const char* id_message, const char* routine,
                   const MeshFileLine& at) {
  ++msh.NCELLT;
  if (int_word(rec, 2, routine, at) != msh.NCELLT) fatal_stop(id_message, 1);
  msh.NCLVT += vertices;
}

void first_pass(const Layout& layout) {
  const std::string nd_message = std::string("Stopped in ") + layout.routine + " ND";
  zan::say("");
  zan::say(" *** 1st Read of 2DM Mesh File for error checking.");
  zan::say("    (This may take a while for large mesh!)");
  msh.NCELLT = msh.NVERTT = msh.NFACET = msh.NBDF = msh.NCLVT = 0;
  // material columns of the element cards; layout 10.1 has exactly one
  int nmat = layout.material_count_card ? 0 : 1;
  int strings = 0, string_nodes = 0;
  std::optional<MeshFileLine> open_string;  // where the nodestring not yet ended began

  MeshFileLine at;
  MeshRecord rec;
  open_mesh_file(zan::trim(pd.hydro_file), at, std::string("Error in reading 2DM file in ") + layout.routine);
  bool header = true;
  while (read_mesh_line(rec, at)) {
    const std::string_view card = word(rec, 1);
    const int w = rec.nwords;
    if (header && (at.records != 1 || !is_card(card, "MESH2D"))) fatal_stop("The file may not be a 2DM file!", 1);
    header = false;
    if (layout.material_count_card && is_card(card, "NUM_MATERIALS_PER_ELEM")) {
      refuse_long_line(layout.routine, at);
      nmat = int_word(rec, 2, layout.routine, at);
      if (nmat < 1) fatal_stop("NUMBER_OF_MATERIALS_PER_ELEM is <1 in 2DM file!", nmat);
    } else if (is_card(card, "E4Q")) {
      refuse_long_line(layout.routine, at);
      // nmat + 6 to nmat + 9 words, compared without adding to nmat, which may be huge
      if (w - 6 < nmat) stop_on_word_count(layout.e4q_too_few, w, false, card, 4, nmat, w, at);
      if (w - 9 > nmat) stop_on_word_count(layout.e4q_too_many, 4, true, "E4Q", 4, nmat, w, at);
      count_element(rec, 4, layout.e4q_id, layout.routine, at);
    } else if (is_card(card, "E3T")) {
      refuse_long_line(layout.routine, at);
      if (w - 5 < nmat) stop_on_word_count(layout.e3t_too_few, w, false, card, 3, nmat, w, at);
      if (w - 7 > nmat) stop_on_word_count(layout.e3t_too_many, 3, true, "E3T", 3, nmat, w, at);
      count_element(rec, 3, layout.e3t_id, layout.routine, at);
    } else if (is_card(card, "E8Q") || is_card(card, "E6T")) {
      stop_with_notice(layout.quadratic_card);
    } else if (is_card(card, "ND")) {
      refuse_long_line(layout.routine, at);
      if (w < 5) fatal_stop(nd_message, w);
      ++msh.NVERTT;
      if (int_word(rec, 2, layout.routine, at) != msh.NVERTT) fatal_stop(nd_message, 1);
    } else if (is_card(card, "NS")) {
      refuse_long_line(layout.routine, at);
      const SmsNodestringCard ns = sms_nodestring_card(rec, layout.routine, at);
      string_nodes += ns.last_node - 1;
      if (ns.ends) {
        ++strings;
        msh.NBDF += string_nodes - 1;
        string_nodes = 0;
        open_string.reset();
      } else if (!open_string && ns.last_node >= 2) {
        open_string = at;
      }
    }
  }
  zan::unit_close(unit_aux);
  if (layout.faces_are_segments) msh.NFACET = msh.NBDF;

  zan::say("");
  zan::say(" *** Number_of_NodeStrings N_cell N_node N_bdf:");
  zan::say(zan::ffmt("(4I10)", strings, msh.NCELLT, msh.NVERTT, msh.NBDF));
  zan::say("     (You may check SMS GET INFO to see the consistency");
  zan::say("      and check each NodeString to compare with N_bdf)");
  // a string the file never ends would be lost with its boundary
  if (open_string)
    stop_at_line(std::string("Stopped in ") + layout.routine + ": nodestring " + zan::fmt_I(strings + 1, 0) +
                     " has no end node (a negated node id) before the end of the file",
                 *open_string, strings + 1);
  if (strings < 1) fatal_stop("No nodestring boundaires are defined in the 2DM mesh file!", 1);
  if (msh.NCELLT < 1 || msh.NVERTT < 1 || msh.NBDF < 1)
    fatal_stop("Zero N_cell or N_node or N_bdf is detected! n_cell=", msh.NCELLT);
}

}  // namespace

void rd_sms_v10p1_1() { first_pass(layout_10p1); }

void rd_sms_v11_1() { first_pass(layout_11); }

}  // namespace pre
