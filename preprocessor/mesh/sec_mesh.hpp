// The mesh section: mesh unit, mesh file and format, and the reader of each mesh kind.
#pragma once
#include "preprocessor/core/wordrd.hpp"

namespace pre {

void sec_mesh(WordBuf& wb);

}  // namespace pre
