// Readers of SMS 2DM mesh files: the layout check, the first pass of each layout (check
// and count, so that the mesh section allocates once) and the second pass (store).
//
// The 2DM file, one card per line, words separated by blanks, commas or tabs; the card is
// the first word, matched in full in any letter case; "//" lines are comments, blank lines
// are skipped, and every card not listed here (MESHNAME, material, boundary-condition and
// display cards of mesh editors) is skipped:
//   MESH2D ...                    header; must be the first line that is not a comment
//   NUM_MATERIALS_PER_ELEM n      layout 11: material columns of the element cards, n >= 1
//   E3T id v1 v2 v3 m [..]        triangle: id = running cell number, vertex ids 1..NVERTT
//                                 (counter-clockwise), m = material id; layout 10.1 6 to 8
//                                 words, layout 11 n+5 to n+7
//   E4Q id v1 v2 v3 v4 m [..]     quadrilateral, the same; 10.1: 7 to 10 words, 11: n+6 to n+9
//   E6T, E8Q                      quadratic elements: refused
//   ND id x y z                   vertex: id = running vertex number; x, y, z bed elevation,
//                                 in mesh-file units (divided by GSCALE in the case file)
//   NS v1 v2 ... [-vk [id] [name]]  nodestring, over one or more cards: node ids in order;
//                                 the card whose node is negated (-vk, node vk) ends the
//                                 string, and an integer right after it is the string's id
//                                 (1..MAXBOD); strings without an id are numbered in the
//                                 order they end. Cards may stand anywhere in the file;
//                                 a string still open at the end of the file is refused.
// Every id and coordinate must be a whole, finite number of its kind: a word that is not
// stops the run naming the word, the file and the line.
// The layout is 11 when NUM_MATERIALS_PER_ELEM or MESHNAME stands before the first element
// card, else 10.1 (code 101).
#pragma once
#include "preprocessor/mesh/mesh_file.hpp"

namespace pre {

inline constexpr int sms_layout_10p1 = 101;
inline constexpr int sms_layout_11 = 11;

// Sets mesh_version to the layout of the 2DM file named by pd.hydro_file.
void rd_sms_version();

// First passes: check every card and leave NCELLT, NVERTT, NCLVT and NBDF (the segments of
// all nodestrings) set; NFACET is NBDF after the 10.1 pass and 0 after the 11 pass. A mesh
// without a nodestring is refused unless nodestrings_needed is false (the quadrilateral mesh
// turned into blocks, whose boundaries are given by block and index range).
void rd_sms_v10p1_1(bool nodestrings_needed = true);
void rd_sms_v11_1();
// The layout, the first pass of that layout and the arrays of the nodestring mesh allocated
// with its counts.
void rd_sms_first_pass();

// Second pass: recounts and stores vertices, cells with their materials (CELL_TYPE,
// max_mat_id) and, in mode 1, the nodestring tables and Nbound; mode 2 skips nodestrings.
inline constexpr int sms_store_all = 1;
inline constexpr int sms_store_no_nodestrings = 2;
void rd_sms_2dm2(int mode);

// What one NS card holds: node ids in words 2..last_node; `ends` when the card holds the
// negated end node; then `has_id` and `id` for an integer word right after it (any other
// word there is a name). A node word that is not an integer stops the run naming it.
struct SmsNodestringCard {
  int last_node = 0;
  bool ends = false;
  bool has_id = false;
  int id = 0;
};
SmsNodestringCard sms_nodestring_card(const MeshRecord& rec, std::string_view routine, const MeshFileLine& at);

}  // namespace pre
