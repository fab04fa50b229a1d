// The structures section: weirs, gates, culverts, HY-8 crossings, pressure zones, internal
// links and obstructions, each set up from its cards.
#pragma once
#include "preprocessor/core/wordrd.hpp"

namespace pre {

void sec_str(WordBuf& wb);

// The project file of live mode (struc.hy8_file): word 2 of each CROSSGUID line names the
// next crossing of struc.hy8_list, up to struc.N_HY8 of them; fewer stop the run. `wb` is
// scratch.
void hy8_read(WordBuf& wb);

}  // namespace pre
