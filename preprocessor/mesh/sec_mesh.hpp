// The mesh section: mesh unit, mesh file and format, and the reader of each mesh kind.
#pragma once
#include <string>
#include <vector>

#include "preprocessor/core/wordrd.hpp"

namespace pre {

void sec_mesh(WordBuf& wb);

// The number of material types of the mesh (card NMATERIALS), asked after `prompt`: it must
// be the largest material id of the mesh (msh.max_mat_id); another number shows `mismatch`
// and is asked again.
int ask_material_count(WordBuf& wb, const std::vector<std::string>& prompt, const std::vector<std::string>& mismatch);

}  // namespace pre
