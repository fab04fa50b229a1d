// What the structures-section tests share: metres per US survey foot, by which the section
// turns lengths given in feet into metres, the answers that close the section after the
// last structure of a case without a pressure-zone file and without obstructions, and the
// nodestrings the structures are laid on.
#pragma once
#include <string>
#include <vector>

#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/structures/structure_data.hpp"

namespace secstrtest {

inline constexpr double ft = 0.3048006096012192;
inline constexpr const char* end_of_section = "\n\n";

// Nodestrings 1 to 8: string k of 1 to 7 holds the vertices 10k + 1, 10k + 2 and 10k + 3, and
// string 8 has 501 vertices, one more than a structure string may have. 4 and 7 serve as a
// structure's strings, 5 and 6 are the BCDATA strings labelled `label5` and `label6`.
inline void eight_nodestrings(const std::string& label5, const std::string& label6) {
  pre::msh.numNodesInString.assign(9, 0);
  pre::msh.nodesInString.assign(9, std::vector<int>(1, 0));
  for (int id = 1; id <= 7; ++id) {
    pre::msh.numNodesInString[id] = 3;
    pre::msh.nodesInString[id] = {0, 10 * id + 1, 10 * id + 2, 10 * id + 3};
  }
  pre::msh.numNodesInString[8] = 501;
  pre::msh.nodesInString[8].assign(502, 1);
  pre::struc.n_bcdata = 2;
  pre::struc.bcdata_label = {"", label5, label6};
  pre::struc.bcdata_string = {0, 5, 6};
}

}  // namespace secstrtest
