// Structure records for tests: a structure's two nodestrings and a link between them, built
// as the structures section builds them (node lists kept from entry 1).
#pragma once
#include <vector>

#include "preprocessor/structures/structure_data.hpp"

namespace structuretest {

// A structure's two nodestrings, node k at entry k.
inline pre::StructurePair structure_pair(const std::vector<int>& up, const std::vector<int>& down) {
  pre::StructurePair p;
  p.Number_of_Nodes_Upstream = static_cast<int>(up.size());
  p.Number_of_Nodes_Downstream = static_cast<int>(down.size());
  p.nodes_up = {0};
  p.nodes_up.insert(p.nodes_up.end(), up.begin(), up.end());
  p.nodes_dn = {0};
  p.nodes_dn.insert(p.nodes_dn.end(), down.begin(), down.end());
  return p;
}

// A link of flow kind `kind` between the two nodestrings.
inline pre::LinkRecord structure_link(int kind, const std::vector<int>& up, const std::vector<int>& down) {
  pre::LinkRecord l;
  l.flow_kind = kind;
  l.pair = structure_pair(up, down);
  return l;
}

}  // namespace structuretest
