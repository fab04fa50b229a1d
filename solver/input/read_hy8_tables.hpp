// The HY-8 table file: a forward and a reverse table per crossing, prepared by HY-8, that
// HY-8 crossings and HY-8 internal links use in place of the running program. Crossing
// names tie the structures to their tables.
#pragma once
#include <string>
#include <string_view>

namespace sol {

inline constexpr int unit_aux = 45;  // auxiliary meshes, curve files, HY-8 tables

// A crossing name as the solver keeps it: at most 36 characters, letters a-z upper-cased.
std::string upper36(std::string_view name);

// Reads the table file named `quoted_name` (the name between its first and last
// character, which are quotes) into structures.hy8_tables and gives every HY-8 crossing
// and every HY-8 internal link (ITVF -30) the table of the same crossing name.
void read_hy8_tables(const std::string& quoted_name);

}  // namespace sol
