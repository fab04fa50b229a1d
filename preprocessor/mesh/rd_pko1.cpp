// rd_pko1: the mesh of a PELKO-W restart file, its wet cells only. Reads the records it needs
// (each checked for its length and its numbers for their ranges), keeps the cells whose
// depth is above 0.005 and renumbers them and their vertices in the sibling's order, then
// takes the sibling's open boundary faces of kept cells as faces 1..NBDF. Format in rd_pko.hpp.
#include "preprocessor/mesh/rd_pko.hpp"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fatal.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/unformatted.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/reader_checks.hpp"

namespace pre {

namespace {

// The keep test: a depth above 0.005 in single precision, 0.004999999888241291.
constexpr double wet_depth = static_cast<double>(0.005f);
constexpr int max_patch_id = 100;  // boundary ids of the sibling model run 1..100
constexpr int first_row_fields = 4;  // a boundary row holds at least type, face, -, boundary id

std::string num(long long v) { return zan::fmt_I(v, 0); }

struct RestartFile {
  std::ifstream in;
  std::string name;
  zan::URecord rec;
  std::string record;  // the record read last, for the messages
};

[[noreturn]] void stop_in_file(const RestartFile& f, const std::string& what) {
  fatal_stop("Stopped in rd_pko1: " + what + " (" + f.record + " of " + f.name + ")", 1);
}

// Reads the next record, `record` naming it: any length when bytes < 0, else exactly `bytes`.
void next_record(RestartFile& f, const std::string& record, long long bytes) {
  f.record = record;
  bool read = false;
  try {
    read = zan::read_record(f.in, f.rec, zan::any_length, f.name);
  } catch (const zan::Stop& damaged) {
    // the record layer names the file first; the message here names it last
    std::string what = damaged.what();
    const std::string file = "unformatted file " + f.name + ": ";
    if (what.starts_with(file)) what.erase(0, file.size());
    stop_in_file(f, what);
  }
  if (!read) stop_in_file(f, "the file ends before this record");
  if (bytes >= 0 && f.rec.bytes.size() != static_cast<unsigned long long>(bytes))
    stop_in_file(f, "the record holds " + num(static_cast<long long>(f.rec.bytes.size())) + " bytes where " +
                        num(bytes) + " were expected");
}
// Records passed over whole: records first .. first+count-1 of the list, or `count` records
// that follow record `after` outside the numbering.
void skip_numbered(RestartFile& f, int first, int count) {
  for (int k = 0; k < count; ++k) next_record(f, "record " + num(first + k), -1);
}
void skip_records(RestartFile& f, int after, int count) {
  for (int k = 1; k <= count; ++k) next_record(f, "record " + num(k) + " after record " + num(after), -1);
}

std::vector<int> int_record(RestartFile& f, int number, long long count, const char* what) {
  next_record(f, "record " + num(number) + ", " + what, 4 * count);
  std::vector<int> v(static_cast<std::size_t>(count));
  zan::take_i32s(f.rec, v);
  return v;
}
std::vector<double> real_record(RestartFile& f, int number, long long count, const char* what) {
  next_record(f, "record " + num(number) + ", " + what, 8 * count);
  std::vector<double> v(static_cast<std::size_t>(count));
  zan::take_f64s(f.rec, v);
  return v;
}

// What the reader takes of the sibling's mesh.
struct Sibling {
  int NC = 0, NV = 0, NF = 0, NE = 0, NB = 0, NW = 0;
  std::vector<int> start, vertices, face_vertices, face_cells, land, rows;
  std::vector<double> x, y, z, depth;
};

Sibling read_sibling(RestartFile& f) {
  Sibling s;
  const std::vector<int> sizes = int_record(f, 1, 6, "the sizes");
  s.NC = sizes[0];
  s.NV = sizes[1];
  s.NF = sizes[2];
  s.NE = sizes[3];
  if (s.NC < 1 || s.NV < 3 || s.NF < 0 || s.NE < 3)
    stop_in_file(f, "sizes " + num(s.NC) + " cells, " + num(s.NV) + " vertices, " + num(s.NF) + " faces, " +
                        num(s.NE) + " cell vertices are no mesh");
  skip_numbered(f, 2, 3);
  if (int_record(f, 5, 1, "s1")[0] > 0) skip_numbered(f, 6, 2);
  s.start = int_record(f, 8, static_cast<long long>(s.NC) + 1, "the cell start list");
  s.vertices = int_record(f, 9, s.NE, "the cell vertices");
  skip_numbered(f, 10, 3);
  s.face_vertices = int_record(f, 13, 2LL * s.NF, "the face vertices");
  s.face_cells = int_record(f, 14, 2LL * s.NF, "the face cells");
  skip_numbered(f, 15, 1);
  if (int_record(f, 16, 1, "s2")[0] >= 3) skip_records(f, 16, 1);
  s.x = real_record(f, 17, s.NV, "the vertex x");
  s.y = real_record(f, 18, s.NV, "the vertex y");
  s.z = real_record(f, 19, s.NV, "the bed elevations");
  s.land = int_record(f, 20, s.NC, "the land-use classes");
  // the keep test needs the depths: without them no cell is known to be wet
  if (int_record(f, 21, 30, "the options")[0] != 1)
    stop_in_file(f, "the file holds no cell depths (its first option is not 1), so its wet cells are unknown");
  s.depth = real_record(f, 22, s.NC, "the depths");
  int_record(f, 23, 1, "not used");
  if (const int s3 = int_record(f, 24, 1, "s3")[0]; s3 == 1 || s3 == 2) skip_records(f, 24, 1);
  const std::vector<int> s456 = int_record(f, 25, 3, "s4 s5 s6");
  if (s456[0] != 3) skip_records(f, 25, 3 + (s456[1] > 0) + (s456[2] == 1));
  const std::vector<int> s78 = int_record(f, 26, 2, "s7 s8");
  if (s78[0] == 1) skip_records(f, 26, 4 + (s78[1] == 1 || s78[1] == 2));
  skip_numbered(f, 27, 1);
  if (int_record(f, 28, 2, "s9 s10")[0] == 3) skip_records(f, 28, 1);
  const std::vector<int> nbw = int_record(f, 29, 2, "the boundary-row sizes");
  s.NB = nbw[0];
  s.NW = nbw[1];
  if (s.NB < 0 || (s.NB > 0 && s.NW < first_row_fields))
    stop_in_file(f, num(s.NB) + " boundary rows of " + num(s.NW) + " integers (rows need " + num(first_row_fields) +
                        " or more)");
  s.rows = int_record(f, 30, static_cast<long long>(s.NB) * s.NW, "the boundary rows");
  return s;
}

// The start list must run from 0 to NE without going back, and every cell have 3 vertices or more.
void check_cells(const Sibling& s, const RestartFile& f) {
  if (s.start[0] != 0 || s.start[static_cast<std::size_t>(s.NC)] != s.NE)
    stop_in_file(f, "the cell start list does not run from 0 to " + num(s.NE));
  for (int c = 1; c <= s.NC; ++c)
    if (s.start[static_cast<std::size_t>(c)] - s.start[static_cast<std::size_t>(c - 1)] < 3)
      stop_in_file(f, "cell " + num(c) + " has fewer than 3 vertices");
}

}  // namespace

void rd_pko1() {
  zan::say("");
  zan::say(" *** Reading PELKO-W RST file ...");
  RestartFile f;
  f.name = std::string(zan::trim(pd.hydro_file));
  f.in.open(f.name, std::ios::binary);
  if (!f.in)
    throw zan::Stop(zan::Stop::plain, "\n *** ERROR: unable to open RESTART file! name: " + f.name);
  Sibling s = read_sibling(f);
  f.in.close();
  f.record = "record 9, the cell vertices";
  check_cells(s, f);

  // wet cells and the vertices they use, numbered in the sibling's order
  std::vector<int> new_cell(static_cast<std::size_t>(s.NC) + 1, 0), new_vertex(static_cast<std::size_t>(s.NV) + 1, 0);
  int ncell = 0, nclvt = 0, nvert = 0;
  for (int c = 1; c <= s.NC; ++c) {
    if (!(s.depth[static_cast<std::size_t>(c - 1)] > wet_depth)) continue;
    new_cell[static_cast<std::size_t>(c)] = ++ncell;
    for (int k = s.start[static_cast<std::size_t>(c - 1)]; k < s.start[static_cast<std::size_t>(c)]; ++k) {
      const int v = s.vertices[static_cast<std::size_t>(k)];
      if (v < 1 || v > s.NV) stop_in_file(f, "cell " + num(c) + " names vertex " + num(v) + ", which is not a vertex of the mesh");
      new_vertex[static_cast<std::size_t>(v)] = 1;
      ++nclvt;
    }
  }
  if (ncell == 0) fatal_stop("Stopped in rd_pko1: no cell of the restart file is wet (depth above 0.005) in " + f.name, 0);
  for (int v = 1; v <= s.NV; ++v)
    if (new_vertex[static_cast<std::size_t>(v)] != 0) new_vertex[static_cast<std::size_t>(v)] = ++nvert;

  msh.NCELLT = ncell;
  msh.NVERTT = nvert;
  msh.NCLVT = nclvt;
  allocate_nodestring_mesh();
  for (int v = 1; v <= s.NV; ++v) {
    const int iv = new_vertex[static_cast<std::size_t>(v)];
    if (iv == 0) continue;
    msh.X[iv] = s.x[static_cast<std::size_t>(v - 1)];
    msh.Y[iv] = s.y[static_cast<std::size_t>(v - 1)];
    msh.ELEV[iv] = s.z[static_cast<std::size_t>(v - 1)];
  }
  int k_new = 0;
  for (int c = 1; c <= s.NC; ++c) {
    const int ic = new_cell[static_cast<std::size_t>(c)];
    if (ic == 0) continue;
    for (int k = s.start[static_cast<std::size_t>(c - 1)]; k < s.start[static_cast<std::size_t>(c)]; ++k)
      msh.LCLVT2[++k_new] = new_vertex[static_cast<std::size_t>(s.vertices[static_cast<std::size_t>(k)])];
    msh.LCLVT1[ic + 1] = k_new;
    msh.CELL_LAND[ic] = s.land[static_cast<std::size_t>(c - 1)];
  }
  turn_clockwise_cells_of("restart");

  // open boundary faces of wet cells; the patch of each boundary id in order of appearance
  f.record = "record 30, the boundary rows";
  std::vector<int> patch_of_id(max_patch_id + 1, 0);
  int patches = 0;
  msh.NBDF = msh.NFACET = 0;
  const int capacity = (static_cast<int>(msh.LFCVT2.size()) - 1) / 2;
  for (int j = 1; j <= s.NB; ++j) {
    const int* row = &s.rows[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(s.NW)];
    const int t = row[0], face = row[1], id = row[3];
    if (t != 1 && t != 2 && t != 4) continue;
    if (face < 1 || face > s.NF) stop_in_file(f, "boundary row " + num(j) + " names face " + num(face) + ", which is not a face of the mesh");
    const int own = s.face_cells[2 * static_cast<std::size_t>(face) - 2];
    if (own < 1 || own > s.NC) stop_in_file(f, "face " + num(face) + " names cell " + num(own) + ", which is not a cell of the mesh");
    const int c = new_cell[static_cast<std::size_t>(own)];
    if (c == 0) continue;
    if (id < 1 || id > max_patch_id)
      fatal_stop("Stopped in rd_pko1 IDBD: boundary id " + num(id) + " of row " + num(j) + " is outside 1 to 100", 1);
    int& patch = patch_of_id[static_cast<std::size_t>(id)];
    if (patch == 0) {
      patch = ++patches;
      zan::say("");
      zan::say(zan::ffmt("(A,I4)",
                         t == 1   ? "BOUNDARY PATCH ID FOUND:   FIX-H ="
                         : t == 2 ? "BOUNDARY PATCH ID FOUND: EXIT-EX ="
                                  : "BOUNDARY PATCH ID FOUND: INLET-Q =",
                         patch));
    }
    int ends[2];
    for (int e = 0; e < 2; ++e) {
      const int v = s.face_vertices[2 * static_cast<std::size_t>(face) - 2 + static_cast<std::size_t>(e)];
      ends[e] = v >= 1 && v <= s.NV ? new_vertex[static_cast<std::size_t>(v)] : 0;
      if (ends[e] == 0) stop_in_file(f, "face " + num(face) + " names vertex " + num(v) + ", which is no vertex of a wet cell");
    }
    if (msh.NBDF >= MaxBdf || msh.NBDF >= capacity)
      fatal_stop("Stopped in rd_pko1: more boundary faces than the boundary-face table holds", msh.NBDF + 1);
    const int ib = ++msh.NBDF;
    msh.NFACET = ib;
    msh.LBND[ib] = BndRow{t, ib, c, patch, 0};
    msh.LFCVT2[2 * ib - 1] = ends[0];
    msh.LFCVT2[2 * ib] = ends[1];
  }
  msh.Nbound = patches;  // the patches are the boundaries, as nodestrings are on a 2DM mesh
}

}  // namespace pre
