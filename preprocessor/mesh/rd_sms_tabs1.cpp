// rd_sms_tabs1: first pass over the two files of a TABS mesh. Checks every card the system
// uses and counts cells, cell-vertex entries, vertices, continuity lines and their segments,
// so that the mesh section allocates once before the second pass. Format in rd_sms_tabs.hpp.
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_file.hpp"
#include "preprocessor/mesh/rd_sms_tabs.hpp"

namespace pre {

namespace {

constexpr const char* routine = "rd_sms_tabs1";
constexpr const char* open_failure = "Error in reading GEO or BC file in rd_sms_tabs1";

// Width 0 asks for the number without padding, so it can stand inside a message.
std::string num(long v) { return zan::fmt_I(v, 0); }

// Opens one of the two files, which must exist: the stop names the file looked for.
void open_tabs_file(const std::string& name, const char* missing, MeshFileLine& at) {
  // Tested before opening, so a missing file is reported by name and open_failure is left for a
  // file that exists but cannot be read.
  if (!zan::file_exists(name)) fatal_stop(std::string(missing) + ": " + name, 1);
  open_mesh_file(name, at, open_failure);
}

// Each counter is also the id expected next: it is raised first and then compared, so ids must
// start at 1 and run in file order without gaps or repeats.
void count_geometry() {
  MeshFileLine at;
  MeshRecord rec;
  open_tabs_file(tabs_file(".GEO"), "GEO file does not exist in rd_sms_tabs1", at);
  // Blank lines are kept here so that they reach the word-count check below and stop the run.
  while (read_mesh_line(rec, at, BlankLines::keep)) {
    const int n = rec.nwords;
    if (n < 1) stop_at_line("Empty line in GEO file RD_SMS_TABS1", at, n);
    const std::string_view card = word(rec, 1);
    if (is_card(card, "GE")) {
      refuse_long_line(routine, at);
      if (n < 12) fatal_stop("Stopped in rd_sms_tabs1 GE", n);
      ++msh.NCELLT;
      if (int_word(rec, 2, routine, at) != msh.NCELLT) fatal_stop("Element ID non-consecutive in rd_sms_tabs1", 1);
      // Word 9 is the fourth corner node, 0 for a triangle. One quadrilateral and one triangle add
      // 4 + 3 = 7 entries.
      msh.NCLVT += int_word(rec, 9, routine, at) == 0 ? 3 : 4;
    } else if (is_card(card, "GNN")) {
      if (n < 5) fatal_stop("Stopped in rd_smstabs2 GNN", n);
      ++msh.NVERTT;
      if (int_word(rec, 2, routine, at) != msh.NVERTT) fatal_stop("Stopped in rd_sms_tabs1 NVERTT", 1);
    }
  }
  zan::unit_close(unit_aux);
}

// Carries `open`, `id` and `nodes` from one GCL line to the next, because a continuity line may
// span several; gcl_line itself keeps no state and is told whether one is open.
void count_continuity_lines() {
  MeshFileLine at, opened_at;
  MeshRecord rec;
  open_tabs_file(tabs_file(".BC"), "BC file does not exist in rd_sms_tabs1", at);
  bool open = false;
  int id = 0, nodes = 0;  // of the open continuity line
  while (read_mesh_line(rec, at, BlankLines::keep)) {
    if (rec.nwords < 1) stop_at_line("Empty line in BC file RD_SMS_TABS1", at, rec.nwords);
    if (!is_card(word(rec, 1), "GCL")) continue;
    refuse_long_line(routine, at);
    const GclLine gcl = gcl_line(rec, open, routine, at);
    if (gcl.first) {
      ++msh.Nbound;
      id = gcl.id;
      nodes = 0;
      // A copy, since `at` moves on with every line read and the stop after the loop must point to
      // where the unended line began.
      opened_at = at;
    }
    // Called only for its check that each node word is an integer; the values are dropped, and
    // their range is not tested in this pass.
    for (int k = gcl.first_node; k <= gcl.last_node; ++k) int_word(rec, k, routine, at);
    // Adds 0 for a line with no node ids: "GCL 5 -1" gives first_node 3 and last_node 2.
    nodes += gcl.last_node - gcl.first_node + 1;
    open = !gcl.ends;
    if (!gcl.ends) continue;
    // a continuity line without nodes would have -1 faces
    if (nodes < 1) stop_at_line("Stopped in rd_sms_tabs1: continuity line " + num(id) + " has no node ids", at, id);
    // A chain of n nodes has n - 1 segments. "GCL 2 10 11 12" followed by "GCL 13 -1" gives 3 + 1
    // = 4 nodes and 3 segments; a single node gives none.
    msh.NFACET += nodes - 1;
    msh.NBDF += nodes - 1;
  }
  zan::unit_close(unit_aux);
  // a continuity line the file never ends would be lost with its boundary
  if (open)
    stop_at_line("Stopped in rd_sms_tabs1: continuity line " + num(id) +
                     " has no end mark (a negative last word) before the end of the file",
                 opened_at, id);
}

}  // namespace

// The extension is appended with its dot and nothing is cut from the name, so the answer "bay"
// gives "bay.GEO".
std::string tabs_file(std::string_view extension) {
  return std::string(zan::trim(pd.hydro_file)) + std::string(extension);
}

GclLine gcl_line(const MeshRecord& rec, bool open, std::string_view routine, const MeshFileLine& at) {
  GclLine gcl;
  const int n = rec.nwords;
  // With only the card present, the last word read below would be GCL itself.
  if (n < 2) stop_at_line("Stopped in " + std::string(routine) + ": a GCL line without words after GCL", at, 1);
  gcl.first = !open;
  gcl.ends = int_word(rec, n, routine, at) < 0;
  // An opening line has the id in word 2 and nodes from word 3; a further line has nodes from word
  // 2. The range is empty when last_node is first_node - 1.
  gcl.first_node = gcl.first ? 3 : 2;
  gcl.last_node = gcl.ends ? n - 1 : n;
  if (gcl.first) {
    gcl.id = int_word(rec, 2, routine, at);
    if (gcl.id < 1 || gcl.id > MAXBOD)
      stop_at_line("Stopped in " + std::string(routine) + ": continuity line id " + num(gcl.id) +
                       " is outside 1 to " + num(MAXBOD),
                   at, gcl.id);
  }
  return gcl;
}

void rd_sms_tabs1() {
  zan::say("");
  zan::say(" *** 1st Read of SMS_TABS Mesh and BC files ...");
  zan::say("    (This may take a few minutes for large mesh!)");
  // The counting functions only add to these totals and compare ids with them, so they must start
  // from zero.
  msh.NCELLT = msh.NVERTT = msh.NFACET = msh.NBDF = msh.NCLVT = msh.Nbound = 0;
  count_geometry();
  count_continuity_lines();
  zan::say("");
  zan::say(" *** Number-of-Node-Strings Ncellt Nvertt Nbdf:");
  zan::say(zan::ffmt("(4I10)", msh.Nbound, msh.NCELLT, msh.NVERTT, msh.NBDF));
  zan::say("     (You may check SMS GET INFO to see the consistency");
  zan::say("      and check each Nodestring to see Nbdf)");
  // Tested after the counts are shown, so they are on the screen when the run stops. Having no
  // continuity line does not stop this pass.
  if (msh.NCELLT < 1 || msh.NVERTT < 1)
    fatal_stop("Stopped in rd_sms_tabs1: the GEO file holds no cells (GE) or no nodes (GNN); NCELLT=", msh.NCELLT);
}

}  // namespace pre
