// Module sections this program cannot run: each ends the run with a "Not ready in" stop
// naming the section, so that no run pretends a section ran.
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/modules/module_sections.hpp"

namespace pre {

void sec_sed(WordBuf&) { not_ready("sec_sed"); }

}  // namespace pre
