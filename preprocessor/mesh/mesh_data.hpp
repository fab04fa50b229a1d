// Mesh data of the preprocessor: counts, vertex coordinates, the cell-vertex, face-vertex
// and cell-face lists, the face-to-cell pairs, per-cell arrays, the nodestring tables and
// the boundary-face table. One instance, `pre::msh`, lives for the whole run; the mesh
// section allocates the arrays once from the counts of a reader's first pass.
//
// Index convention: every array keeps the system's 1-based numbering by leaving entry 0
// unused, so vertex iv is X[iv], cell ic is CELL_TYPE[ic], face jf is face_bdf[jf], row ib
// of the boundary-face table is LBND[ib], and the values stored (vertex, cell and face
// numbers, list offsets) are the system's own, as written to the case file.
//
// Compressed lists hold start offsets: the items of element e are entries start[e]+1 ..
// start[e+1] of the data list, with start[1] = 0. So cell ic has the vertices
// LCLVT2[LCLVT1[ic]+1 .. LCLVT1[ic+1]] (counter-clockwise; cell_vertices) and the faces
// LCLFC2[LCLFC1[ic]+1 .. LCLFC1[ic+1]]; a cell has as many faces as vertices, so the
// cell-face start list equals LCLVT1 and nodestring meshes use LCLVT1 in its place.
// Pairs per face are stored flat: face jf runs from vertex LFCVT2[2jf-1] to LFCVT2[2jf];
// LFCCL[2jf-1] is the cell on its left, LFCCL[2jf] the cell on its right, and a boundary
// face holds its one cell in both.
#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pre {

inline constexpr int MAXBOD = 500;             // nodestring ids and monitor-line ids run 1..MAXBOD
inline constexpr int MaxBdf = 200000;          // rows of the boundary-face table
inline constexpr int max_faces_per_cell = 10;  // faces the face builder lets one cell hold

// Face-type codes that the mesh routines write into LBND.
inline constexpr int face_type_symm = 3;
inline constexpr int face_type_wall = 9;

// One row of the boundary-face table.
struct BndRow {
  int Itype = 0;      // face-type code: 1 FIX-H, 2 EXIT-EX, 3 SYMM, 4 INLET-Q, 5 INLET-SC, 6 INLET-V,
                      // 7 EXIT-H, 8 EXIT-AD, 9 WALL, 10 BLOCK-FACE, 12 EXIT-ND, -4 exit with a
                      // known discharge, -1 FIX-H with zero depth
  int Iface = 0;      // face number
  int Icell = 0;      // inner cell
  int BD_ID = 0;      // boundary number: running number of the boundary nodestrings, 0 for default faces
  int edge_mark = 0;  // -1 on the default patches of structured blocks
};

struct MeshData {
  // counts
  int NCELLT = 0;  // cells
  int NVERTT = 0;  // vertices
  int NFACET = 0;  // faces
  int NBDF = 0;    // rows of LBND in use; a first pass leaves the number of boundary segments
  int NCLVT = 0;   // entries of the cell-vertex list LCLVT2
  int NCLFC = 0;   // entries of the cell-face lists LCLFC2 and LOUT (= NCLVT)
  int NFCVT = 0;   // entries of the face-vertex list LFCVT2 in use (2 NFACET)
  int NBLOCK = 0;  // structured blocks; 1 for unstructured meshes
  int NVPL3D = 0;  // points of all structured blocks (0 for unstructured meshes)
  int NFPL3D = 0;  // block faces of all structured blocks
  int NCUT = 0;    // cut records of structured blocks; the dialogue defines none

  int mesh_version = 0;          // 2DM layout (101 = 10.1, 11) or ZANGEOM version (30)
  std::string mesh_format_word;  // first 10 characters of the format word of the mesh answer
  int max_mat_id = 0;            // largest material id of the cells
  int blk_im = 0;                // cells along I of a RASTER mesh

  // vertices [mesh-file units; GSCALE is applied when the case file is written]
  std::vector<double> X, Y;  // coordinates
  std::vector<double> ELEV;  // bed elevation

  // lists (see the file comment)
  std::vector<int> LCLVT1, LCLVT2;        // cell -> vertices: NCELLT+1 offsets, NCLVT vertex ids
  std::vector<int> LCLFC1, LCLFC2, LOUT;  // cell -> faces: offsets, face ids, +1 left / -1 right
  std::vector<int> Lfcvt1, LFCVT2;        // face -> vertices: offsets (2(jf-1)), vertex pairs
  std::vector<int> LFCCL;                 // face -> cells: left and right cell per face
  std::vector<int> face_bdf;              // boundary-face row of each face; above NBDF for interior faces
  std::vector<int> vertex_order;          // vertex written i-th to the case file (identity for nodestring meshes)

  // per cell
  std::vector<int> CELL_TYPE;        // material id: 1 or more active, 0 or less inactive
  std::vector<int> CELL_SOIL;        // soil and bed zone
  std::vector<int> CELL_LAND;        // land-use class
  std::vector<double> CELL_STORAGE;  // initial storage of the cell [m]; 0 unless a section sets it
  std::vector<int> cell_init;        // initial-condition zone (1 until the zone questions)
  std::vector<double> MANNING;       // flow resistance: Manning n [s/m^(1/3)], or ks [m] with the wall function
  std::vector<double> MANNING_VEG;   // extra Manning n of vegetation; only when the roughness section asks it
  std::vector<int> CELL_INFIL;       // infiltration zone; only with two or more infiltration zones

  // structured blocks: one block, and an empty one after it, for unstructured meshes
  std::vector<int> LP1, MP1;                                  // points along I and J of each block
  std::vector<int> blk_vert_ofs, blk_face_ofs, blk_cell_ofs;  // first vertex, face, cell of each block, minus 1
  // structured numbering (NVPL3D points, NFPL3D block faces, NCELLT cells, entry 0 unused):
  // the vertex, face and cell number of each point, block face and block cell
  std::vector<int> LVERTF, LFACEF, LCELLF;

  // RASTER meshes: per raster cell its bed elevation at the centre [mesh-file units], and
  // per active cell (entries 1..NCELLT) its raster cell
  std::vector<double> raster_bed_elev;
  std::vector<int> raster_index;

  // nodestrings (boundary lines and, in 2DM meshes, monitor lines) by id 1..MAXBOD
  int Nbound = 0;                               // number of nodestrings
  std::vector<int> numNodesInString;            // node count of each id (0 for unused ids)
  std::vector<std::vector<int>> nodesInString;  // node ids of each id, entries 1..numNodesInString[id]
  // monitor lines of a ZANGEOM mesh, the same way
  int n_monitor_lines = 0;
  std::vector<int> numNodesInStringM;
  std::vector<std::vector<int>> nodesInStringM;

  // boundary-face table: MaxBdf rows, rows 1..NBDF in use; RBND (pre::pd) holds their values
  std::vector<BndRow> LBND;
  // TABS meshes: the water surface of a BHL card [mesh-file units] of each row the reader
  // made (entry 0 unused), NaN where none; copied into RBND once the table exists
  std::vector<double> tabs_level;
};

inline MeshData msh;

// The vertices of cell ic of a cell-vertex list (offsets LCLVT1, vertex ids LCLVT2) in their
// counter-clockwise order: the cell's own vertex k, counted from 0 round the cell, at entry k.
inline std::span<const int> cell_vertices(const std::vector<int>& LCLVT1, const std::vector<int>& LCLVT2, int ic) {
  const std::size_t c = static_cast<std::size_t>(ic);
  const int first = LCLVT1[c];
  return std::span<const int>(LCLVT2).subspan(static_cast<std::size_t>(first) + 1,
                                              static_cast<std::size_t>(LCLVT1[c + 1] - first));
}
// The same for the mesh of msh.
inline std::span<const int> cell_vertices(int ic) { return cell_vertices(msh.LCLVT1, msh.LCLVT2, ic); }

// Empties the mesh data and allocates the boundary-face table.
void set_mesh_defaults();

// The block arrays of a single-block (unstructured) mesh: NBLOCK 1, two entries each.
void allocate_single_block();

// The arrays of a nodestring mesh (2DM, ZANGEOM, ZANM), sized from the first-pass counts:
// vertices, cell-vertex and cell-face lists, the per-cell arrays (zero), and face lists
// large enough for every cell-vertex entry to be a face.
void allocate_nodestring_mesh();

// Appends a row to the boundary-face table (NBDF + 1) and stores the first of `values` in
// its column of RBND, as many as the column holds; returns the row. A full table stops the
// run naming `routine`.
int add_boundary_row(const BndRow& row, std::initializer_list<double> values, std::string_view routine);

// The arrays every mesh kind has after the mesh section: the initial-condition zone of
// every cell (1) and the boundary-face row of every face (the interior mark NFACET+10).
void allocate_zone_and_face_marks();

}  // namespace pre
