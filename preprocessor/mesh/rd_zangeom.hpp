// Readers of the system's own ZANGEOM mesh file (version line, first and second pass) and
// of its ZANMAT material file.
//
// ZANGEOM file, one record per line, words separated by blanks, commas or tabs; the record
// keyword is the first word, in full, any letter case; "//" lines are comments and blank
// lines are skipped:
//   ZANGEOM [version]            header, first line; version 30 is the one accepted
//   ELEM id v1 v2 ... vn         cell: id = running cell number; n >= 3 vertex ids (1..NVERTT),
//                                counter-clockwise
//   NODE id x y z [..]           vertex: id = running vertex number; x, y and bed elevation z
//                                in mesh-file units (divided by GSCALE in the case file)
//   NODESTRING id v1 v2 ...      boundary nodestring id (1..MAXBOD) and its first node ids
//   BCSTRING id v1 v2 ...        the same as NODESTRING
//   MONITORSTRING id v1 v2 ...   monitor line id (1..MAXBOD), ids of their own
//   v v v ...                    continuation: further node ids of the string that is open
// A string stays open until the next ELEM, NODE or string record or the end of the file; a
// line of other words while no string is open is ignored. Ids of each string kind run from
// 1 without gaps, each given once; a string needs at least one node id.
// Every id and coordinate must be a whole, finite number of its kind: a word that is not
// stops the run naming the word, the file and the line (also in the ZANMAT file).
#pragma once
#include <string_view>
#include <vector>

#include "preprocessor/core/wordrd.hpp"
#include "preprocessor/mesh/mesh_file.hpp"

namespace pre {

inline constexpr int zangeom_version_accepted = 30;

// Opens the ZANGEOM file named by pd.hydro_file for a reading pass.
void open_zangeom(MeshFileLine& at);

// The version word of the ZANGEOM header line of pd.hydro_file into mesh_version.
void rd_zangeom_version(WordBuf& wb);

// First pass: checks the records and leaves NCELLT, NVERTT, NCLVT, n_monitor_lines and
// NFACET = NBDF = the node ids of all strings set.
void rd_zan_v3_0();

// Second pass: vertices, cell-vertex lists, nodestring and monitor-line tables, Nbound.
void rd_zan_geom();

// ZANMAT material file (also its sediment form ZANSEDMAT, and zone files of that layout):
//   ZANMAT | ZANSEDMAT [..]               header; skipped
//   NMATERIALS | NSEDMATERIALS n          n >= 1; the largest material id is n - 1
//   MATNAME | SEDMATNAME id name ..       skipped
//   DEFAULTMATERIAL id                    every cell gets material id; id becomes current
//   MATERIAL | SEDMATERIAL id c1 c2 ..    id becomes current; cells c1 c2 .. get it
//   c1 c2 ..                              further cells of the current material
// Cards apply in file order; cells no card names keep 0. Cell ids run 1..NCELLT.
// Fills cells[1..NCELLT] (entry 0 unused) and the largest id.
void rd_zanmat(std::string_view file, std::vector<int>& cells, int& largest_id);

}  // namespace pre
