// Boundary routines this program cannot run; each stops with "Not ready in" its name.
#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/core/fatal_stop.hpp"

namespace pre {

void bound(const WordBuf&) { not_ready("bound"); }

}  // namespace pre
