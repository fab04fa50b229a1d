// sec_chan: the channel network of a watershed run. Other runs have no channel network and
// are asked nothing; a watershed run stops with "Not ready in sec_chan".
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/modules/module_sections.hpp"

namespace pre {

void sec_chan(WordBuf&) {
  if (pd.MOD_MODULE != 2) return;
  not_ready("sec_chan");
}

}  // namespace pre
