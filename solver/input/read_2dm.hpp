// Auxiliary copies of the computational mesh in SMS 2DM text format whose node elevations or
// element materials carry another quantity (initial water surfaces, rock and gradation
// properties, pressure zones, habitat panels and lines), and nodal dataset files of one
// value per mesh node. Both describe the same mesh as the case file.
#pragma once
#include <span>
#include <string>

namespace sol {

// Modes of read_2dm.
inline constexpr int mode_node_values = 1;     // NODE_VAL and their cell means CELL_VAL
inline constexpr int mode_zone_values = 2;     // the same, CELL_VAL only for cells of zone MAT
inline constexpr int mode_materials = 3;       // CELL_MAT and the largest material MAT
inline constexpr int mode_habitat_lines = 4;   // materials and the first three nodestrings
inline constexpr int mode_pressure_zones = 5;  // materials and NODE_VAL

// Reads `file` on unit 45. Cell ids of element cards must be 1 .. NCELL; the file must have
// NCELL elements (when it has any) and NVERT nodes (when it has any; modes 1 and 2 need them).
void read_2dm(int mode, std::span<double> CELL_VAL, std::span<double> NODE_VAL, std::span<const int> LCLVT1,
              std::span<const int> LCLVT2, std::span<int> CELL_MAT, int& MAT, const std::string& file);

// Node values of a nodal dataset file and per cell the mean of its vertices that have a
// value (above -998.9), -999 for a cell without any.
void read_nodal_dataset(std::span<double> CELL_VAL, std::span<double> NODE_VAL, std::span<const int> LCLVT1,
                        std::span<const int> LCLVT2, const std::string& file);

}  // namespace sol
