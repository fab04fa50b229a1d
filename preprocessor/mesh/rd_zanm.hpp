// Reader of the system's own compact ZANM mesh file: vertices, cells with their materials and
// boundary lines, every id counted from 0 in the file.
//
// Records are lines read with the word reader (first word the keyword, in full, any letter
// case; "//" lines are comments, blank lines are skipped); the values of the vertex block
// and the node ids of a boundary line are read list-directed (blanks or commas, going on over
// lines as needed):
//   ZAN-MESH                 header; the first line that holds words
//   VERTEX n                 n vertices follow, one "x y z" each (mesh-file units: x, y and
//                            bed elevation, divided by GSCALE in the case file)
//   CELL m                   m cell lines follow: "k v0 v1 .. v(k-1) mat", k >= 3 vertex ids
//                            (0..n-1, counter-clockwise) and the material id (stored plus 1,
//                            so material 0 is an active cell of material 1)
//   LINE b                   b boundary lines follow (1..MAXBOD): an "LN x np" line (x not
//                            read), then np >= 1 node ids (0..n-1) in line order; line j
//                            becomes nodestring j
//   END                      ends the file (so does its end)
//   any other line           ignored
// Each block may stand once. Every id and coordinate must be a whole, finite number of its
// kind: a word or value that is not, one left out, or a file that ends inside a block stops
// the run naming the file and the line.
#pragma once

namespace pre {

// Pass 1 checks and counts (NVERTT, NCELLT, NCLVT, and NFACET = NBDF = the segments of all
// boundary lines); pass 2 fills X, Y, ELEV, LCLVT1/LCLVT2, CELL_TYPE, max_mat_id, the
// nodestring tables and Nbound into the arrays the mesh section allocated from pass 1, and
// leaves NFACET 0. The file is pd.hydro_file.
void rd_zanm(int pass);

}  // namespace pre
