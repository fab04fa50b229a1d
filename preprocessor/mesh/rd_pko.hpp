// Reader of a mesh taken from a restart file of the sibling watershed model PELKO-W: the
// cells whose depth is above 0.005 m (the wet cells) with the vertices they use, and the
// sibling's FIX-H, EXIT-EX and INLET-Q boundary faces of those cells.
//
// The file is unformatted sequential (every record between two 4-byte byte counts), INTEGER
// 4 and REAL 8 bytes, little-endian. Records in order (a skipped record may hold anything;
// every other one must have exactly the length given):
//   1        6 INTEGER: NC cells, NV vertices, NF faces, NE cell-vertex entries, 2 not used
//   2-4      skipped
//   5        INTEGER s1; when s1 > 0 two records follow, skipped
//   8        NC+1 INTEGER: cell start offsets (0 first, NE last) into
//   9        NE INTEGER: the vertices of every cell (1..NV)
//   10-12    skipped
//   13       2 NF INTEGER: the two vertices of every face
//   14       2 NF INTEGER: the two cells of every face, its own cell first
//   15       skipped
//   16       INTEGER s2; when s2 >= 3 one record follows, skipped
//   17-19    NV REAL each: vertex x, y and bed elevation (mesh-file units)
//   20       NC INTEGER: land-use class of every cell
//   21       30 INTEGER options; the first must be 1: the depth record follows
//   22       NC REAL: depth of every cell [m]
//   23       INTEGER, not used
//   24       INTEGER s3; when s3 is 1 or 2 one record follows, skipped
//   25       INTEGER s4 s5 s6; when s4 is not 3: three records follow, skipped, then one
//            more when s5 > 0 and one more when s6 is 1
//   26       INTEGER s7 s8; when s7 is 1: four records follow, skipped, then one more when
//            s8 is 1 or 2
//   27       skipped
//   28       INTEGER s9 s10; when s9 is 3 one record follows, skipped
//   29       INTEGER NB rows, NW >= 4 integers per row
//   30       NB x NW INTEGER: boundary rows: type code, face, -, boundary id (1..100), ...
// Later records are not read. A row is taken when its type is 1 FIX-H, 2 EXIT-EX or 4
// INLET-Q and its face's own cell is wet; the boundary ids of the taken rows become patches
// 1, 2, .. in order of appearance.
#pragma once

namespace pre {

// Reads pd.hydro_file and leaves the new mesh: NCELLT, NVERTT, NCLVT, X, Y, ELEV,
// LCLVT1/LCLVT2, CELL_LAND and the other arrays of a nodestring mesh allocated (CELL_TYPE 0),
// and the taken rows as faces 1..NBDF (NFACET = NBDF) with their boundary-face rows (type
// code, face, cell, patch); Nbound is the number of patches.
void rd_pko1();

}  // namespace pre
