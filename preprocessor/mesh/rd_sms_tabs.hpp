// Readers of a TABS (RMA2) mesh as the SMS mesh editor exports it: the geometry file
// <stem>.GEO and the boundary file <stem>.BC, the stem being the whole mesh-file name of the
// answer (blanks around it removed).
//
// Both files are read line by line: the card is the first word, in full, any letter case;
// "//" lines are comments, every other card is ignored, and a line without words is refused.
// Geometry file:
//   GE id n1 m1 n2 m2 n3 m3 n4 m4 mat ..   cell, 12 words or more: id = running cell number;
//                          corner nodes n1 n2 n3 and, unless n4 is 0 (a triangle), n4, in
//                          this order (counter-clockwise); the mid-side nodes m1..m4 of the
//                          quadratic element are not read; mat = material id (1 or more
//                          active; the case file keeps only active or not)
//   GNN id x y z ..        vertex, 5 words or more: id = running vertex number; x, y and bed
//                          elevation in mesh-file units (divided by GSCALE in the case file)
// Boundary file:
//   GCL id n1 n2 ..        first line of continuity line id (1..MAXBOD) and its first node
//                          ids; further GCL lines add node ids; the line whose last word is
//                          negative (an end mark, not a node) ends the continuity line, which
//                          needs a node id and its end mark before the end of the file
//   BHL id wse             the segments of the continuity lines id read so far: FIX-H at the
//                          water surface wse (mesh-file units, as the elevations)
//   BQL id q               the same: EXIT-EX when the discharge q is above 1e-10, else SYMM
// Every segment of a continuity line becomes a boundary face: FIX-H of zero depth until a
// card gives it another kind. Continuity lines sharing an id share its cards.
// Every id and value must be a whole, finite number of its kind: a word that is not stops the
// run naming the word, the file and the line.
#pragma once
#include <string>

#include "preprocessor/mesh/mesh_file.hpp"

namespace pre {

// The geometry and boundary file names of the mesh named by pd.hydro_file.
std::string tabs_file(std::string_view extension);

// First pass: checks both files and leaves NCELLT, NVERTT, NCLVT, Nbound (continuity lines)
// and NFACET = NBDF (their segments) set.
void rd_sms_tabs1();

// Second pass, into the arrays the mesh section allocated from the first pass: vertices,
// cells with their materials, and the segments of the continuity lines as faces 1..NBDF with
// their boundary-face rows (code, face, the first cell holding both nodes, the continuity
// line's id) and the BHL water surfaces they keep for the boundary values.
void rd_sms_tabs2();

// Once the boundary-value table exists: the BHL water surface of every boundary row that has
// one becomes its first value, in metres.
void copy_tabs_levels();

// What one GCL line holds, given whether a continuity line is open: on the first line of a
// continuity line its id (word 2); the node ids in words first_node..last_node; `ends` when
// its last word is negative (the end mark).
struct GclLine {
  bool first = false;
  int id = 0;
  int first_node = 0, last_node = 0;
  bool ends = false;
};
GclLine gcl_line(const MeshRecord& rec, bool open, std::string_view routine, const MeshFileLine& at);

}  // namespace pre
