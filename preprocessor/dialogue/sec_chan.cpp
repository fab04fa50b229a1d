// sec_chan: the channel network of a watershed run. Other runs have no channel network and
// are asked nothing; the channel questions themselves are not built yet.
#include "preprocessor/dialogue/fatal_stop.hpp"
#include "preprocessor/dialogue/pre_data.hpp"
#include "preprocessor/dialogue/sections.hpp"

namespace pre {

void sec_chan(WordBuf&) {
  if (pd.MOD_MODULE != 2) return;
  not_ready("sec_chan");
}

}  // namespace pre
