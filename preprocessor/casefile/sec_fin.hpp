// The output section: result format and units, output variables, maxima file, output
// times and gauges.
#pragma once
#include "preprocessor/core/wordrd.hpp"

namespace pre {

void sec_fin(WordBuf& wb);

}  // namespace pre
