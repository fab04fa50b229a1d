// The unstructured generator: boundary lines divided into boundary faces by a uniform size
// or a background size field, the region they enclose filled with triangles by an advancing
// front, one sweep of diagonal swapping, spring smoothing of the interior vertices, vertex
// elevations from the background points, and the mesh written as <case>_GEN.dat (GENERIC)
// and <case>MESH_TEC.dat.
//
// The boundary lines run with the region on their left (outer boundaries counter-clockwise,
// holes clockwise) and must form closed chains. Vertices, faces and triangles are numbered
// in creation order: the BD-POINTs the lines join first, then the vertices that divide the
// lines, the boundary faces line by line, then what the front adds. The counts and the
// coordinates are the mesh data's (NVERTT, NFACET, NCELLT, X, Y, ELEV); the lists of the
// generation are made in `ugw` when UGRID-GENERATION starts and stay until the program ends.
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "preprocessor/core/wordrd.hpp"

namespace pre {

inline constexpr int max_front = 50000;           // front vertices and front faces
inline constexpr int max_gen_faces = 125000;      // faces (and triangles) a generation may make
inline constexpr int max_step_candidates = 375000;  // candidates of one front step (front vertices)
inline constexpr int max_grid_buckets = 1 << 18;   // buckets of the front's bucket grid

// The size field at a point: spacing h, stretching s and the unit stretching direction (c, sn).
struct SizeField {
  double h = 0.0, s = 1.0, c = 1.0, sn = 0.0;
};

// The lists of one generation, made at their capacities when UGRID-GENERATION starts. Lists
// keep the numbering from 1 with entry 0 unused, like the mesh data.
struct UgridWork {
  int Nfrvt = 0;   // front vertices
  int Nfrfc = 0;   // front faces
  int Icout = 1;   // step counter of the front: triangles made by it, plus 1
  int closing_step = 0;  // the step (Icout) at which the closing pass began, 0 none
  int NBV = 0;     // boundary vertices, never moved
  int line_dividing = 0;  // the BD-LINE ifront divides, for the messages of its division; 0 none
  int ISAME_A = 0, ISAME_B = 0;  // heap position of a front face equal to the new edge a-v (b-v), 0 none
  std::vector<int> FRVT;        // front vertices 1..Nfrvt, each once
  std::vector<int> FRVT_POS;    // position of vertex v in FRVT, 0 when off the front
  std::vector<int> FRVT_EXTRA;  // passages of vertex v along the front beyond the first
  std::vector<int> FRHEAP;      // front faces, a min-heap on FACE_LEN (children of p: 2p, 2p+1)
  std::vector<int> FRHEAP_POS;  // heap position of face f, 0 when off the front
  std::vector<double> FACE_LEN;  // stored length of face f
  std::vector<int> GEN_LFCVT1, GEN_LFCVT2;  // faces: start offsets (entry f: 2(f-1)) and vertex pairs
  std::vector<int> GEN_LCLVT1, GEN_LCLVT2;  // triangles: start offsets (entry c: 3(c-1)) and vertices, counter-clockwise
  std::vector<int> bdp_vertex;              // the vertex of each BD-POINT row, 0 none
  std::vector<int> vertex_bdp;              // the BD-POINT id of each boundary vertex that is one
  // one front step: the candidate vertices in the order of their keys (sorted together)
  std::vector<int> perm;
  std::vector<double> key;
  // The bucket grid of the front while it advances (gg_front_grid.cpp), its lists made when
  // the front starts: square buckets of side grid_w from (grid_x0, grid_y0), grid_nx by
  // grid_ny, points outside counted in the nearest bucket. A front vertex lies in the bucket
  // of its position, a front face in the bucket of its midpoint; each bucket is a list linked
  // both ways, 0 ending it.
  bool grid_on = false;  // the lists are kept as the front changes
  int grid_nx = 0, grid_ny = 0;
  double grid_x0 = 0.0, grid_y0 = 0.0, grid_w = 1.0;
  double grid_side = 2.0;   // the side of a bucket in mean lengths of the faces of the first front
  double grid_reach = 0.0;  // the largest half extent along x or y of a face entered so far
  std::vector<int> grid_vhead, grid_fhead;  // first vertex (face) of each bucket
  std::vector<int> grid_vnext, grid_vprev;  // per vertex: next and previous in its bucket
  std::vector<int> grid_fnext, grid_fprev;  // per face: the same
  std::vector<int> near;  // positions in FRVT or FRHEAP that one look-up found, ascending
  // Front faces whose last try failed, each with the box round every look-up of that try
  // (x0, x1, y0, y1), listed in the bucket of the box's centre; grid_fail_reach is the
  // largest half side of such a box so far. A face stays listed until a front face enters or
  // leaves across its box (a front vertex comes and goes with the faces that end at it).
  std::vector<int> grid_fail_head;
  std::vector<int> grid_fail_next, grid_fail_prev;  // per face; grid_fail_prev -1: not listed
  std::vector<double> grid_fail_box;                // per face, four entries from 4f
  double grid_fail_reach = 0.0;
  std::array<double, 4> grid_looked{};  // the box round the look-ups of the try under way
  // Pairs of boundary lines closer than the element size across the region (find_close_lines):
  // the lines (a <= b), their least distance there, the element size and the point halfway
  // between their nearest points.
  struct CloseLines {
    int a = 0, b = 0;
    double d = 0.0, h = 0.0, x = 0.0, y = 0.0;
  };
  std::vector<CloseLines> close_lines;
};

inline UgridWork ugw;

// Appends vertex NVERTT+1 at (x, y) (elevation 0) to the mesh and the front, or face
// NFACET+1 from p to q with its stored length; a list that is full stops the run with the
// message of its count, the count that would be passed as the code. With `mesh_size`, a
// full vertex or face list is a mesh too large for the generator, and the stop is preceded
// by what it holds, what the outline asks for and what to change (mesh_too_large).
struct CapacityMessages {
  std::string_view nface, nvert, nfrfc, nfrvt;
  bool mesh_size = false;
};
int append_vertex(double x, double y, const CapacityMessages& m);
int append_face(int p, int q, double length, const CapacityMessages& m);

// ---- point location (gg_findel.cpp)

// The barycentric weights of (x, y) in the triangle of the three points, each from the
// coordinates; true when none is below -1e-10. A triangle of zero area holds no point.
bool triangle_holds(double x, double y, const std::array<double, 2>& p1, const std::array<double, 2>& p2,
                    const std::array<double, 2>& p3, std::array<double, 3>& weight);

// The first of background triangles 1..n (three background points each) that holds (x, y);
// none stops the run ("No element found in findel", code 1).
int findel(double x, double y, int n, const std::vector<std::array<int, 3>>& triangles,
           const std::vector<std::array<double, 3>>& points);

// ---- boundary lines and spacing (gg_boundary.cpp)

// BD-LINE STRAIGHT n p1 p2 or BD-LINE CIRCULAR n p1 p2 p3 (through p2, from p1 to p3): the
// line n (1, 2, ... in turn) between defined BD-POINTs.
void bdline(const WordBuf& wb);

// The background triangle that holds (x, y) (three background points) and the point's
// weights of its corners in w; a triangle that turns clockwise stops the run.
const std::array<int, 3>& background_weights(double x, double y, std::array<double, 3>& w);

// The background size field at the midpoint of the two points.
SizeField int2pt(double x1, double y1, double x2, double y2);

// The circle through three points: centre, radius, the sweep Theta from the first to the
// third point through the second (negative clockwise) and its sign.
struct Circle {
  double xc = 0.0, yc = 0.0, R = 0.0, theta = 0.0, sigma = 1.0, ux = 1.0, uy = 0.0;
  std::array<double, 2> at(double phi) const;  // the point at angle phi from the first point
};
Circle bdcirc(double x1, double y1, double x2, double y2, double x3, double y3);

// Divides one line (type 1 straight, 2 circular through BD-POINT row `middle`) from vertex
// `first` to vertex `last` into boundary faces, making the vertices between.
void lsegm(int type, int first, int middle, int last);

// The boundary vertices, the division of every line (BDLINE_PTR) and the initial front
// sorted by face length.
void ifront();

// Sorts keys[1..n] ascending and moves perm[1..n] alike.
void sort(int n, std::vector<double>& keys, std::vector<int>& perm);

// ---- the outline (gg_outline.cpp)

// The boundary faces of ifront checked before the front starts: the lines close, no two
// cross or touch away from the BD-POINTs they share, and the region lies on the left of
// every face and nowhere on its right (outer boundaries counter-clockwise, holes clockwise
// inside them, none overlapping). A fault stops the run naming the lines and the rule.
void check_outline();
// Lines that come closer to each other (or a line to itself) than the element size across
// the region, away from the corners where they meet, into ugw.close_lines, worst first: the
// front fills such gaps with flat triangles. Two faces count when no path along the outline
// joins their nearest points within four times their distance (a corner sharper than about
// 28 degrees counts too).
void find_close_lines();
// Once the mesh is made: a warning naming the close lines and the aspect ratio of the worst
// triangle of the mesh, where there are close lines.
void report_close_lines();

// ---- the front's bucket grid (gg_front_grid.cpp)

// Spreads the front as it stands over a bucket grid laid on the vertices made so far and
// keeps the grid with the front from then on (grid_on), until front_grid_off.
void front_grid_on();
void front_grid_off();
void front_grid_vertex(int v, bool enter);  // vertex v enters or leaves the front
void front_grid_face(int f, bool enter);    // face f enters or leaves the front
// Into near[1..n], ascending, the positions in FRVT of every front vertex that may lie in the
// box [x0, x1] x [y0, y1], or the positions in FRHEAP of every front face that may reach into
// it; n is returned. Entries that do not are among them: the caller tests each exactly, in the
// order of their positions, as a scan of the whole front would. With the grid off, every
// position.
int front_vertices_near(double x0, double x1, double y0, double y1);
int front_faces_near(double x0, double x1, double y0, double y1);
// A try of a front face begins (front_grid_try): the look-ups above gather the boxes they are
// asked for. When it fails (front_grid_failed), it has looked at no more of the front than
// those boxes: the same try fails again until a front face enters or leaves across the box
// round them, and the sweep passes the face by (front_grid_known_to_fail) until then.
// front_grid_forget_failures starts a new pass.
void front_grid_try();
void front_grid_failed(int f);
bool front_grid_known_to_fail(int f);
void front_grid_forget_failures();

// ---- advancing front (gg_triang.cpp)

// The front is searched through its bucket grid, or with `scan` by a look at every front
// vertex and face (the same mesh, for comparison).
void triang(bool scan = false);
// A mesh list of the front is full: writes on the screen how many triangles the generator
// holds, about how many the outline asks for (the triangles made so far, scaled by the area
// of the region over the area they cover) and the element size or size field that would
// fit, then stops with `message` and `code`.
[[noreturn]] void mesh_too_large(std::string_view message, long code);
int check_front_cross(int f, int a, int b, int v, double xq, double yq, int pass);
// Segment P1-P2 (ids i1, i2) against P3-P4 (ids i3, i4), length scale L: 0 apart, 1 crossing,
// 2 the same edge, 3 meeting at a shared vertex at an open angle.
int cross2(const std::array<double, 2>& p1, const std::array<double, 2>& p2, const std::array<double, 2>& p3,
           const std::array<double, 2>& p4, int i1, int i2, int i3, int i4, double L, int pass);
void add_element(int k, int v, int a, int b, double xq, double yq);
void heap_insert(int f);
int heap_down(int p, int t);  // removes heap position p; returns the followed position t, moved

// ---- improvement (gg_improve.cpp)

// One sweep of diagonal swapping; `scan` finds the triangles of a face by scanning all of
// them instead of the face-to-triangle lists (the same result, for comparison).
void diag_swap(bool scan = false);
// Spring smoothing of vertices NBV+1..NVERTT: at most 40 sweeps with a uniform size, 4 with
// a field; a vertex moves only where the worst of its triangles gets better.
void smooth_vertices();
void vertex_elevations();

// ---- the GENERIC file (out_generic.cpp)

// Writes <case>_GEN.dat from the cell and face lists (start offsets from entry 1), the
// coordinates, the counts and the boundary-face rows.
void out_generic(const std::vector<int>& LCLVT1, const std::vector<int>& LCLVT2, const std::vector<int>& LFCVT1,
                 const std::vector<int>& LFCVT2);

// ---- the driver (gg_ugrid.cpp)

void ugrid_gen();
// The lists of a generation at their capacities, the counts of the front at 0.
void ugrid_work_made();

}  // namespace pre
