// The special options of mobile-bed runs: the overbank cells (a material id and the 2DM
// file whose elements carry it) and the sediment dropping zones (a volume-rate file per
// zone, and the 2DM file whose material ids define the zones).
#include <algorithm>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/units.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/zone_files.hpp"

namespace pre {

namespace {

// The overbank material id; false when there are no overbank cells.
bool ask_overbank_material(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "", " ==> OVERBANK-TREATMENT?", "     Enter CARRIAGE-RET or 0 if no OVERBANK cells", "  or Enter:  MATERIAL_ID",
      "     MATERIAL_ID = the ID in the 2DM file that identifies the OVERBANK cells"};
  // An empty result stands for the bare carriage return. The label for that case goes in with the
  // question, while a typed number comes back without an echo, so both branches below write their
  // own.
  const std::optional<int> material = ask_optional_integer(
      wb, prompt, {.empty_label = "// Overbank Treatment? (empty-line=NO)", .one_word = "one Integer is needed"});
  // This path leaves spo.N_OVERBANK as it was; a typed 0 or a negative number stores 0 instead.
  if (!material) return false;
  // Material ids count from 1, so an answer such as -3 is accepted as "no overbank cells" and kept
  // as 0, not asked again.
  if (*material < 1) {
    spo.N_OVERBANK = 0;
    echo_answer("// Overbank Treatment? (<=0 means NO overbank cells)");
    return false;
  }
  spo.N_OVERBANK = *material;
  echo_answer("// Overbank Treatment? ( >0 means YES and gives the material ID in the 2DM file");
  return true;
}

// Refuses a dropping-zone rate file as a wrong answer, and ends the run on the keyboard too:
// the zone questions cannot go on without it.
[[noreturn]] void refuse_rate_file(std::string_view message) {
  // input_error can return when the answer came from the keyboard, so the throw after it is what
  // keeps the [[noreturn]] promise.
  input_error(message);
  throw zan::Stop(zan::Stop::plain, " Program Stopped");
}

}  // namespace

void ask_overbank_cells(WordBuf& wb) {
  if (!ask_overbank_material(wb)) return;
  const std::vector<std::string> prompt = {"", " ==> 2DM-FILE-NAME-FOR-OVERBANK-CELLS", "     Enter:  FILENAME",
                                           "     (the 2DM file is the same as mesh file except material IDs)"};
  spo.overbank_file = ask_file_name(wb, {.prompt = prompt,
                                         .wrong_count = {"One entry, FILENAME, is needed"},
                                         .too_long = "FileName too long! upto 300 characters allowed",
                                         .missing = {"OVERBANK 2DM file does not exist"},
                                         .label = "// 2DM File Name for OVERBANK cells"});
  rd_overbank_cells(spo.overbank_file, spo.N_OVERBANK, msh.NCELLT, spo.overbank);
}

// Three answers are tied together by position: the zone count, one rate file per zone, then a 2DM
// file with one material id per zone. With 2 zones, "a.dat b.dat" followed by "z.2dm 4 7" gives
// zone 1 the file a.dat and id 4, and zone 2 the file b.dat and id 7.
void ask_sediment_dropping_zones(WordBuf& wb) {
  const std::vector<std::string> count_prompt = {
      "",
      " ==> NUMBER-OF-SEDIMENT-DROPPING-MESH-ZONES",
      "     Press ENTER key or enter 0 if there is no such ZONES",
      "  or Enter: N_ZONE",
      "     N_ZONE = number of mesh zones into which sediment is dropped",
      "     Each zone has its own file of sediment volume rates and is a material ID of a 2DM file",
  };
  const std::optional<int> zones =
      ask_optional_integer(wb, count_prompt,
                           {.empty_label = "// Nnumber of Sediment Dropping Zones Specified? (empty-line=NO)",
                            .one_word = "Only one integer, N_ZONE, is needed"});
  // A typed 0 is echoed here too; only the empty line is left to empty_label.
  if (zones) echo_answer("// Number of Sediment Dropping Zones Used");
  const int nzone = zones.value_or(0);
  // A negative count is stored as 0, so later users of the field see either no zones or a valid
  // number of them.
  spo.n_sediment_addition = std::max(nzone, 0);
  if (nzone < 1) return;

  const std::vector<std::string> files_prompt = {
      " --> FILE-NAMES-FOR-VOLUME-RATE-TIME-SERIES-DATA-for-all-zones",
      "     Enter: Fname1 Fname2 ... Fname_N_ZONE",
      "     Each file holds:",
      "       comment lines starting with //",
      "       N = number of diameter points of the cumulative size distribution",
      "       N diameters in millimeter",
      "       N percentages finer (0 to 100)",
      "       comment lines starting with //",
      "       UNIT = CFS or CMS for the volume rate",
      "       rows of: time (hours)  volume rate",
  };
  // Only a wrong number of names repeats the question. A name that is too long or has no file ends
  // the run through refuse_rate_file.
  for (;;) {
    read_answer(wb, "00", files_prompt, {.eof_line = eof_line_run_sif});
    if (wb.nwords != nzone) {
      input_error("N_ZONE number of file names are needed, Try again");
      continue;
    }
    // the zone tables are made once the count is known to fit one answer line
    const std::size_t entries = static_cast<std::size_t>(nzone) + 1;
    // Zones are numbered from 1 and entry 0 stays unused, hence one entry more than nzone. The
    // cell list is sized by its own fixed limit, not by the number of zones.
    spo.drop_file.assign(entries, std::string{});
    spo.drop_zone_id.assign(entries, 0);
    spo.drop_zone_ncell.assign(entries, 0);
    spo.drop_cells.assign(max_drop_cells + 1, 0);
    // The rate files are only checked for existence here and their names kept; their contents are
    // not read in this function.
    for (int t = 1; t <= nzone; ++t) {
      const std::string& name = word(wb, t);
      if (name.size() > max_file_name) refuse_rate_file("File Name too long! upto 300 characters allowed");
      if (!zan::file_exists(name)) refuse_rate_file("Sediment Dropping data file does not exist");
      spo.drop_file[t] = name;
    }
    echo_answer("// List of File Names containing Sediment Dropping rate into each zone of a river");
    break;
  }

  const std::vector<std::string> zones_prompt = {
      "",
      " ==> 2DM-FILE-NAME-USED-TO-DEFINE-SEDIMENT-DROPPING-ZONES",
      "     Enter:  FILE_NAME ID_1 ID_2 ... ID_N_ZONE",
      "     FILE_NAME = 2DM file of the mesh whose material IDs define the zones",
      "     ID_i      = the material ID in the 2DM file of sediment dropping zone i",
  };
  // The word count is fixed at the file name plus one id per zone, so 3 zones need exactly 4
  // words.
  spo.zone_file = ask_file_name(
      wb, {.prompt = zones_prompt,
           .min_words = nzone + 1,
           .max_words = nzone + 1,
           .wrong_count = {"1+N_ZONE entries are needed: 2DM_FILE id1 id2 ..."},
           .too_long = "File Name too long! upto 300 characters allowed",
           .missing = {"2DM file does not exist"},
           .label = "// 2DM_File ID1 ID2 ... Material ID in 2DM matches the Sediment Dropping Zone ID",
           .accept = [nzone](const WordBuf& answer) {
             // Word 0 is the file name, so the ids start at word 1. They are converted as a group
             // before any is stored, so a refused answer leaves drop_zone_id unchanged.
             const auto ids = answer_ints(answer, 1, nzone, "Wrong entry for the material IDs!");
             if (!ids) return false;
             // The converted list starts at 0 and the zone table at 1, hence t - 1.
             for (int t = 1; t <= nzone; ++t) spo.drop_zone_id[t] = (*ids)[static_cast<std::size_t>(t - 1)];
             return true;
           }});
  // This call comes last because it needs the ids from the accepted answer and the tables sized
  // after the file-name question.
  rd_zone_sed_drop(spo.zone_file, spo.n_sediment_addition, spo.drop_zone_id, spo.drop_cells, spo.drop_zone_ncell,
                   spo.size_sediment_addition);
}

}  // namespace pre
