// Reader of the GENERIC mesh file, the complete triangle mesh the grid generator writes
// (<case>_GEN.dat): vertices, cell-vertex and face-vertex lists and boundary-face rows.
//
// The file is read list-directed (values separated by blanks or commas, a list going on over
// lines as needed). Every block begins with a header of eight integers, the first the block
// code; the unused ones may hold anything:
//   1 ...                    TITLE, followed by one title line (skipped)
//   2 2 ...                  DIM: a two-dimensional mesh
//   3 nv nc nf ncv nfv nb .. SIZE: vertices, cells, faces, cell-vertex and face-vertex
//                            entries, boundary faces (the two entry counts are not used: the
//                            cells are triangles and the faces have two vertices)
//   4 nv ...                 NODE: per vertex an id (not used), x, y, bed elevation
//                            (mesh-file units, divided by GSCALE in the case file)
//   5 nc ...                 ELEM: nc+1 cell start offsets (0, 3, 6, ..: triangles only), then
//                            3 nc vertex ids (1..nv, counter-clockwise)
//   6 nf ...                 FACE: nf+1 face start offsets (0, 2, 4, ..), then 2 nf vertex ids
//   7 nb k ...               BD: k <= 5 integers per boundary face, one list for all faces
//                            (the generator writes two faces on a line): a type code
//                            (replaced), the face (1..nf) and further fields (cell, boundary
//                            id 0..500, mark) as a boundary-face row; fields beyond k are 0
// The counts of a block must be those of SIZE. Every boundary face gets one type: WALL with
// the dynamic-wave solver, FIX-H of zero depth otherwise; its inner cell is found by the
// connectivity of the mesh section, whatever the file gives. The boundary ids number the
// patches as nodestrings do on a 2DM mesh: Nbound is the largest.
// A value that is not a whole, finite number of its kind, one left out, and a file that ends
// early stop the run naming the file and the line.
#pragma once

namespace pre {

// Opens the file named by pd.hydro_file, reads TITLE, DIM and SIZE and leaves NVERTT,
// NCELLT, NFACET, NCLVT, NFCVT and NBDF set; the file stays open for rd_generic2.
void rd_generic1();

// Reads NODE, ELEM, FACE and BD into the arrays the mesh section allocated from the counts
// of rd_generic1, sets Nbound, and closes the file.
void rd_generic2();

}  // namespace pre
