// Checks and stores shared by the readers of nodestring meshes: a vertex id named by a
// cell or a nodestring must be a vertex of the mesh, a material id may not be too low to
// write, a nodestring (or monitor-line) id may be given only once, the second pass may not
// store more than the first one counted, and cells given clockwise are turned.
#pragma once
#include <string_view>
#include <vector>

#include "preprocessor/mesh/mesh_file.hpp"

namespace pre {

// `iv` when it is a vertex of the mesh (1..the vertices allocated), else a stop naming
// the file and the line.
int checked_vertex(long long iv, std::string_view routine, const MeshFileLine& at);

// The lowest material id a mesh may give a cell: the case file writes a material in 8
// columns, and a lower id would fill them and run into the number before it.
inline constexpr int lowest_material_id = -999999;

// `material` when it is lowest_material_id or above, else a stop naming the file and the line.
int checked_material(int material, std::string_view routine, const MeshFileLine& at);

// Appends the next cell: `vertices` vertex ids from word 3 of the record on. Returns the
// cell number. A word that is not a number stops the run (int_word, real_word).
int store_cell(const MeshRecord& rec, int vertices, std::string_view routine, const MeshFileLine& at);

// Appends the next vertex: x, y and bed elevation from words 3, 4 and 5.
void store_vertex(const MeshRecord& rec, std::string_view routine, const MeshFileLine& at);

// Turns every cell of msh whose vertices run clockwise (negative area) counter-clockwise,
// as the faces and the solver's geometry take them: its first vertex stays, the others are
// listed in reverse order. Returns the number of cells turned.
int turn_clockwise_cells();

// turn_clockwise_cells, and when it turned any, says on the screen and in the summary how
// many cells of the `kind` mesh file (2DM, TABS, ...) were given clockwise.
void turn_clockwise_cells_of(std::string_view kind);

// Clears a pair of nodestring tables (ids 1..MAXBOD).
void start_nodestring_tables(std::vector<int>& num_nodes, std::vector<std::vector<int>>& nodes);

// Stores the nodes of string `id` (1..MAXBOD); a second string with the same id stops the run.
void store_nodestring(int id, const std::vector<int>& string_nodes, std::vector<int>& num_nodes,
                      std::vector<std::vector<int>>& nodes, std::string_view routine, const MeshFileLine& at);

}  // namespace pre
