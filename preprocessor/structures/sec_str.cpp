// sec_str: the structures section, as far as a case without structure nodestrings goes. It
// asks whether pressure zones come from a file (an empty answer: none) and the number of
// flow obstructions (empty or 0: none). A case with weirs, gates, culverts, HY-8 crossings,
// pressure zones, internal links or obstructions stops with "Not ready in".
#include <optional>
#include <string>
#include <vector>

#include "preprocessor/structures/sec_str.hpp"

#include "common/fortran_format.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/structures/structure_data.hpp"

namespace pre {

namespace {

constexpr std::string_view obstruction_count_label = "// Number of In-Stream Flow Obstructions:";

void pressure_zone_file(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> PRESSURE-ZONE-SETUP_BY-FILE",
      "     Press  ENTER key if NO Pressure Zones will be set up using File Approach",
      "     or Enter 3 entires:",
      "        FNAME  N_ZONE  FORMAT",
      "     where:",
      "        FNAME  = a REZIduzivu file (cell ids with the ceiling elevation at the cell centre and the zone id)",
      "                 or a 2DM mesh file whose cell material ids are zone ids",
      "        N_ZONE = number of zones in the file",
      "        FORMAT = REZIDUZIVU or 2DM",
      "     Note: material ids 0 or above N_ZONE are free-surface cells;",
      "           the Z values of a 2DM file may serve as ceiling elevations",
  };
  struc.N_PRESS = 0;
  for (;;) {
    read_answer(wb, "00", prompt, {.eof_line = eof_line_run_sif});
    if (wb.nwords == 0) {
      echo_text("// Pressurized Zone exists? (empty-line or 0 == NO)", " ");
      return;
    }
    if (wb.nwords != 3) {
      input_error("3 entries are needed: FNAME N_ZONE FORMAT");
      continue;
    }
    not_ready("sec_str pressure zones");
  }
}

void obstruction_count(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "", " ==> NUMBER-OF-FLOW-OBSTRUCTIONS", "     Press ENTER key if there are no in-stream Flow Obstructions",
      "  or Enter: N_OBSTRUCTION", "     N_OBSTRUCTION = total number of in-stream Flow Obstructions to be simulated"};
  struc.N_OBSTR = 0;
  const std::optional<int> count =
      ask_optional_integer(wb, prompt,
                           {.empty_label = "// Any In-Stream Flow Obstructions? (empty-line or 0 = NO)",
                            .one_word = "one Integer N_Obstruction is needed",
                            .key = "NOBSTR"});
  if (!count) return;
  struc.N_OBSTR = *count;
  echo_answer(obstruction_count_label);
  if (struc.N_OBSTR < 0) fatal_stop("N_OBSTR < 0 coccured in sec_str; try again!", struc.N_OBSTR);
  if (struc.N_OBSTR > 0) not_ready("sec_str obstructions");
}

// FULL mode: obstructions come from the deck, pier and NOBSTR cards, none of which is needed.
void obstruction_cards(WordBuf& wb) {
  struc.N_OBSTR = 0;
  for (const char* card : {"NUMDECKOBSTRUCTION", "NUMPIEROBSTRUCTION", "NOBSTR"}) {
    if (!read_answer(wb, card, {}, {.optional_card = true}) || wb.nwords == 0) continue;
    if (answer_int(wb.words[0], std::string("Wrong entry for ") + card + "!").value_or(0) > 0)
      not_ready("sec_str obstructions");
  }
  echo_text(obstruction_count_label, zan::fmt_I(struc.N_OBSTR, 2));
}

}  // namespace

void sec_str(WordBuf& wb) {
  if (struc.N_WEIR > 0) not_ready("sec_str weirs");
  if (struc.N_GATE > 0) not_ready("sec_str gates");
  if (struc.N_CULV > 0) not_ready("sec_str culverts");
  if (struc.N_HY8 > 0) not_ready("sec_str HY-8 crossings");
  if (struc.N_PRESS > 0) not_ready("sec_str pressure zones");
  pressure_zone_file(wb);
  if (struc.N_LINKS > 0) not_ready("sec_str internal links");
  if (pd.MODE_TYPE == 3)
    obstruction_cards(wb);
  else
    obstruction_count(wb);
}

}  // namespace pre
