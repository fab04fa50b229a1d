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

// A range of cells (i, j) of one structured block, both ends included.
struct IndexRange {
  int block = 0, I1 = 0, IL = 0, J1 = 0, JL = 0;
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
  int NCUT = 0;    // cut records of structured blocks (cut_records); the dialogue defines none

  int mesh_version = 0;          // 2DM layout (101 = 10.1, 11) or ZANGEOM version (30)
  std::string mesh_format_word;  // first 10 characters of the format word of the mesh answer
  int max_mat_id = 0;            // largest material id of the cells
  int blk_im = 0, blk_jm = 0;    // cells along I and J of a RASTER mesh
  double raster_x0 = 0.0, raster_y0 = 0.0;  // lower-left corner of a RASTER mesh [mesh-file units]
  double raster_cell_size = 0.0;            // side of its square cells [mesh-file units]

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
  // 1 for a block of a PLOT3D file given left-handed, whose I lines the reader reversed: the
  // I indices the modeller gives for it (boundary lines, cell ranges) count the other way
  std::vector<char> block_turned;
  // structured numbering (NVPL3D points, NFPL3D block faces, NCELLT cells, entry 0 unused):
  // the vertex, face and cell number of each point, block face and block cell
  std::vector<int> LVERTF, LFACEF, LCELLF;
  // the point (block face) that each point (block face) is joined to across a block
  // interface; its own number where it represents its group (structured_mesh.hpp)
  std::vector<int> vert_link, face_link;
  // ranges of block cells taken out of the mesh, NCUT of them (structured_mesh.hpp)
  std::vector<IndexRange> cut_records;
  // a 2DM mesh of quadrilaterals turned into blocks: the cell that element e of the 2DM
  // file became (entry e); empty for every other mesh
  std::vector<int> cell_of_element;

  // RASTER meshes: per raster cell its bed elevation at the centre [mesh-file units], per
  // active cell (entries 1..NCELLT) its raster cell, and per raster vertex its mesh vertex
  // (0 for a vertex that touches no active cell). LCELLF holds the mesh cell of every raster
  // cell (0 for an inactive one).
  std::vector<double> raster_bed_elev;
  std::vector<int> raster_index;
  std::vector<int> Lvert;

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

// The entry of cell ic in the per-cell arrays that a RASTER mesh keeps indexed by raster
// cell (CELL_TYPE, CELL_LAND, CELL_SOIL, CELL_STORAGE, the channel link and node of every
// cell, raster_bed_elev): its raster cell there, ic itself on every other mesh. MANNING,
// cell_init and the lists stay indexed by cell.
inline int cell_entry(int ic) {
  return msh.raster_index.empty() ? ic : msh.raster_index[static_cast<std::size_t>(ic)];
}

// The cell that element k (counted from 1) of a 2DM file of this mesh describes, as zone
// files name cells: k itself, or on a mesh turned into blocks the cell element k became;
// 0 when the mesh has no such cell.
inline int cell_of_zone_element(int k) {
  if (msh.cell_of_element.empty()) return k >= 1 && k <= msh.NCELLT ? k : 0;
  return k >= 1 && k < static_cast<int>(msh.cell_of_element.size()) ? msh.cell_of_element[static_cast<std::size_t>(k)] : 0;
}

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
