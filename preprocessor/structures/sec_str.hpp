// The structures section: weirs, gates, culverts, HY-8 crossings, pressure zones, internal
// links and obstructions, each set up from its cards.
#pragma once
#include "preprocessor/core/wordrd.hpp"

namespace pre {

void sec_str(WordBuf& wb);

}  // namespace pre
