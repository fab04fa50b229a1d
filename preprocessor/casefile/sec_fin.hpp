// The output section: result format and units, output variables, maxima file, output
// times, gauges and the block interfaces of multi-block meshes.
#pragma once
#include "preprocessor/core/wordrd.hpp"

namespace pre {

void sec_fin(WordBuf& wb);

// patch2: the block interface of BLOCK-FACE patches idA and idB appended to the pair
// records (on a TABS mesh the two ids alone). Returns 1, storing nothing, when the stretch
// of B that A would take runs off B's block; every other fault (a patch that is no
// BLOCK-FACE, more than 500 pairs, two patches that do not lie on one grid line) stops the
// run.
int patch2(int idA, int idB);

}  // namespace pre
