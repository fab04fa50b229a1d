// sec_init_storage: the initial water storage in ponds and lakes of a rainfall run. Runs
// without rain start with no storage and are asked nothing. Zero storage everywhere is the
// one choice this program sets up; the zonal and file choices end the run.
#include <string>
#include <vector>

#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/modules/module_sections.hpp"

namespace pre {

void sec_init_storage(WordBuf& wb) {
  pd.MOD_STORAGE = 0;
  if (pd.MOD_RAIN <= 0) return;
  const std::vector<std::string> prompt = {
      "",
      " ==> INITIAL-WATER-STORAGE-INPUT-METHOD",
      "     (Watershed Modeling Only: for ponds,lakes,etc.)",
      "     Enter one of the following choices:",
      "        0 --> zero storage depth everywhere",
      "        1 --> constant water elevation in selected mesh zones",
  };
  const int choice =
      ask_int(wb, {.prompt = prompt,
                   .wrong_count = {"0 1 or 2 is needed"},
                   .not_a_number = {"0 1 or 2 should be the input"},
                   .ranges = {{.low = 0, .high = 2, .outside = {"0 1 or 2 should be the input"}}},
                   .label = "// Initial Storage Depth INput Method(0=0-dep,2=from-file,1=zonal-constant)"});
  if (choice == 1) fatal_stop("Not ready in sec_blo ISELECT==2", 1);
  if (choice == 2) fatal_stop("Not ready in sec_blo ISELECT=1", 1);
}

}  // namespace pre
