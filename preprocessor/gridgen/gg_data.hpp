// Module data of the grid generator (input method 3): the structured blocks beyond the mesh
// data's block tables, the current block, the BD-POINT table, the input of the unstructured
// generator, the reading state of the command file and the work tables of FILLGRID. One
// instance, `pre::gg`, lives for the whole run; set_defaults gives it its start-up values.
//
// The generator shares with the mesh data (mesh_data.hpp) what its writers and the mesh
// views read: NBLOCK, LP1, MP1 and blk_vert_ofs of every block and the point coordinates X,
// Y, ELEV (mesh-file units); the mesh kind IGFORM and the scale GSCALE are pd's. Point (i, j,
// k) of block b is entry blk_vert_ofs[b] + i + (j-1) I + (k-1) I J of X, Y and ELEV, with I
// and J the block's point counts: i runs fastest, then j, then k, and the blocks follow each
// other. Every table here keeps the system's numbering from 1 with entry 0 unused.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace pre {

inline constexpr int MAXBDP = 1000;   // BD-POINTs, ids 1..MAXBDP
inline constexpr int max_gg_blocks = 49;  // structured blocks of a command file
inline constexpr int MXLSEG = 1000;   // boundary lines of the unstructured generator
inline constexpr int MXBKP = 10000;   // background points
inline constexpr int MXBKEL = 10000;  // background elements (triangles)
inline constexpr int max_gen_vertices = 125000;  // points an unstructured mesh may make
inline constexpr int max_fill_points = 2000;     // points along I or J of a block FILLGRID fills
inline constexpr int MAXARC = 1000;    // map arcs of the command file, ids 1..MAXARC
inline constexpr int MAXARC2 = 10000;  // points of all map arcs together

struct GridGenData {
  // structured blocks: K point count of each block b (entry b), made by the first SIZE with
  // LP1, MP1 and blk_vert_ofs of the mesh data
  std::vector<int> NP1;
  int blk_cur = 0;            // current block (BLOCK command), 0 before the first
  int blk_im = 0, blk_jm = 0;  // cells of the current block along I and J
  int blk_km = 0;             // cells along K, at least 1
  int n_block_commands = 0;   // BLOCK commands run so far
  bool points_made = false;   // X, Y and ELEV exist; made once, by the first command that needs them
  bool unstructured_made = false;  // the tables of the unstructured generator exist

  // BD-POINTs: the user points that lines, arcs and boundary lines join
  int NBDP = 0;                                   // rows defined
  std::vector<std::array<double, 3>> BDP = std::vector<std::array<double, 3>>(MAXBDP + 1);  // x, y, z of row r
  std::vector<int> ID_NODE = std::vector<int>(MAXBDP + 1, 0);  // row of point id n (entry n); 0: not defined

  // arcs of the SMS map files read by BD-PC, kept for spline lines: arc a (1..NARC) holds
  // rows ARC_PTR[a-1]+1 .. ARC_PTR[a] of ARC_XYZ (start node, vertices, end node); the
  // arcs of every map file of the run follow each other
  int NARC = 0;
  std::vector<int> ID_ARC = std::vector<int>(MAXARC + 1, 0);   // arc of map id m (entry m); 0: none
  std::vector<int> ARC_PTR = std::vector<int>(MAXARC + 1, 0);  // points of arcs 1..a (entry a)
  std::vector<std::array<double, 3>> ARC_XYZ;                  // rows 1..MAXARC2, made by the first BD-PC

  // input of the unstructured generator, made by the first command that needs the points
  // after MESH-TYPE UNSTRUCTURED
  int NBLSEG = 0;                          // boundary lines (BD-LINE) defined
  std::vector<std::array<int, 3>> BDLINE;  // first, second and third point (or -10) of line n
  std::vector<int> BDLINE_PTR;             // faces made before line n+1 (entry n, 0..NBLSEG)
  double HUNIF = 0.0;                      // uniform element size [mesh-file units]
  int IUNIF = 0;                           // 1 after UNIFORM-ELEMENT
  int NBKP = 0;                            // background points defined
  std::vector<std::array<double, 3>> BKP;  // x, y, z of background point n
  std::vector<std::array<double, 5>> element_feature;  // the five ELEMENT-FEATURE values of background point n
  int NBKEL = 0;                                        // background elements defined
  std::vector<std::array<int, 3>> BKEL;                 // the three background points of element n
  bool ugrid_done = false;                              // UGRID-GENERATION has run (once a file)

  // reading of the command file
  int line_count = 0;    // lines read, blank and comment lines (and data rows) included
  std::string cmd_line;  // the line as first read, which its commands are taken from

  // FILLGRID work tables: the step lengths into point i (j) along the bottom and top (left
  // and right) edges of the rectangle filled, entries 1..max_fill_points
  std::vector<double> fill_dB = std::vector<double>(max_fill_points + 1);
  std::vector<double> fill_dT = std::vector<double>(max_fill_points + 1);
  std::vector<double> fill_dL = std::vector<double>(max_fill_points + 1);
  std::vector<double> fill_dR = std::vector<double>(max_fill_points + 1);
};

inline GridGenData gg;

}  // namespace pre
