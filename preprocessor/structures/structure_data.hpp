// Structure data of the preprocessor as far as it is built: the structure counts that the
// boundary dialogue raises per typed nodestring and the structures section turns into
// structure counts, and the nodestring pair of every weir, gate, culvert and HY-8 crossing
// with the zone polygon the structure-zone step closes around it. Records are numbered from
// 1 within their kind (entry 0 unused).
#pragma once
#include <string>
#include <vector>

namespace pre {

inline constexpr int max_structure_nodes = 500;  // nodes of one structure nodestring

// The two nodestrings of a structure and the zone between them.
struct StructurePair {
  int Number_of_Nodes_Upstream = 0;    // nodes of the upstream nodestring
  int Number_of_Nodes_Downstream = 0;  // nodes of the downstream nodestring
  std::vector<int> nodes_up;           // upstream node ids in nodestring order, node k at entry k
  std::vector<int> nodes_dn;           // downstream node ids, the same way
  std::vector<int> zone_points;        // closed polygon around the zone (vertex ids), point k at entry k
};

struct StructureData {
  // nodestrings typed as each kind (boundary dialogue), then structures of the kind
  int N_WEIR = 0, N_GATE = 0, N_CULV = 0, N_HY8 = 0, N_LINKS = 0;
  int N_PRESS = 0;      // pressure zones; negative when they come from a ceiling file
  int N_OBSTR = 0;      // flow obstructions
  int N_HY8_TABLE = 0;  // 1 when HY-8 crossings are computed from a table file
  std::vector<StructurePair> weir_list = std::vector<StructurePair>(1);
  std::vector<StructurePair> gate_list = std::vector<StructurePair>(1);
  std::vector<StructurePair> culvert_list = std::vector<StructurePair>(1);
  std::vector<StructurePair> hy8_list = std::vector<StructurePair>(1);
};

inline StructureData struc;

}  // namespace pre
