// rd_plot3d1 and rd_plot3d_grid: the two passes over a PLOT3D grid file (format in
// plot3d.hpp), and allocate_block_mesh, which sizes the mesh of the blocks between them.
// The first pass reads the block count and sizes, the second the coordinates of every
// point, in block order with I fastest.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <span>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/unformatted.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_file.hpp"
#include "preprocessor/mesh/plot3d.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"

namespace pre {

namespace {

// More blocks than any grid needs: keeps the block tables of a damaged count bounded.
constexpr int max_blocks = 99999;
// Points, faces and list entries of all blocks must stay countable in the mesh tables.
constexpr long long max_mesh_items = std::numeric_limits<int>::max() / 4;

std::string num(long long v) { return zan::fmt_I(v, 0); }

// The block sizes of a PLOT3D file: IM, JM of block b at entry b-1.
struct Plot3dHeader {
  int NB = 0;
  std::vector<int> IM, JM;
};

// An unformatted file open for reading, with its name for messages.
struct UnformattedFile {
  std::string name;
  std::ifstream in;
  zan::URecord rec;
  // Reads the next record into rec, replacing the one before. With the default any_length the
  // record may have any size; a caller that knows the layout passes the byte count so that a
  // record of another length is not taken for its data. Running out of records stops the run, so
  // callers need no check of their own.
  void next(std::size_t expected = zan::any_length) {
    if (!zan::read_record(in, rec, expected, name))
      fatal_stop("Stopped in rd_plot3d_grid: the unformatted file " + name + " ends before its last record", 1);
  }
};

// The block count of the header, checked before anything is sized by it.
void check_block_count(int NB, std::string_view routine) {
  if (NB < 1 || NB > max_blocks)
    fatal_stop("Stopped in " + std::string(routine) + ": the number of blocks of the PLOT3D file must be 1 to " +
                   num(max_blocks),
               NB);
}

// The counts come as one list of three integers per block, I, J and K, and K is read but not kept.
// For 2 blocks the list has 6 entries, and block 2 takes entries 3 and 4. The sizes are appended,
// so h must come in empty.
void read_formatted_header(MeshFileLine& at, Plot3dHeader& h, std::string_view routine) {
  read_mesh_values(at, 1, [&](std::size_t) { return zan::LdTarget(&h.NB); }, routine);
  check_block_count(h.NB, routine);
  std::vector<int> sizes(3 * static_cast<std::size_t>(h.NB));
  read_mesh_values(at, sizes.size(), [&](std::size_t k) { return zan::LdTarget(&sizes[k]); }, routine);
  for (int b = 0; b < h.NB; ++b) {
    h.IM.push_back(sizes[3 * static_cast<std::size_t>(b)]);
    h.JM.push_back(sizes[3 * static_cast<std::size_t>(b) + 1]);
  }
}

void read_unformatted_header(UnformattedFile& f, Plot3dHeader& h, std::string_view routine) {
  f.next(4);
  h.NB = zan::take_i32(f.rec);
  check_block_count(h.NB, routine);
  // Three 4-byte integers per block in a single record: 24 bytes for 2 blocks.
  f.next(12 * static_cast<std::size_t>(h.NB));
  for (int b = 0; b < h.NB; ++b) {
    h.IM.push_back(zan::take_i32(f.rec));
    h.JM.push_back(zan::take_i32(f.rec));
    zan::take_i32(f.rec);  // K: one layer of points
  }
}

void open_unformatted(UnformattedFile& f, std::string_view failure) {
  f.name = std::string(zan::trim(pd.hydro_file));
  f.in.open(f.name, std::ios::binary);
  if (!f.in) fatal_stop(failure, 1);
}

// Every block of 2 or more points each way, and the blocks together countable.
void check_block_sizes(const Plot3dHeader& h) {
  // 64-bit sums, because the product of two int sizes can pass the int range before the limit is
  // tested.
  long long points = 0, faces = 0, cells = 0;
  for (int b = 1; b <= h.NB; ++b) {
    const long long L = h.IM[static_cast<std::size_t>(b - 1)], M = h.JM[static_cast<std::size_t>(b - 1)];
    if (L < 2 || M < 2)
      fatal_stop("Stopped in rd_plot3d1: block " + num(b) + " has " + num(L) + " x " + num(M) +
                     " points; a block needs 2 or more points along I and along J",
                 b);
    points += L * M;
    // A block of 3 x 2 points has 3 * 1 + 2 * 2 = 7 faces and 2 cells.
    faces += L * (M - 1) + (L - 1) * M;
    cells += (L - 1) * (M - 1);
    // Tested after every block, so the sums never grow far past the limit. The points test must
    // stay first: a block has fewer cells than points, so 4 * cells is worked out only once it is
    // known to be too small to overflow.
    if (points > max_mesh_items || faces > max_mesh_items || 4 * cells > max_mesh_items)
      fatal_stop("Stopped in rd_plot3d1: the blocks up to block " + num(b) + " hold more points than a mesh can number",
                 b);
  }
}

}  // namespace

// Options start at the third word. They are applied in order, so of two contrary words the last
// one wins, and a word that matches none is passed over. Both passes call this on their words,
// which must be the same for the file to be read alike twice.
Plot3dOptions plot3d_options(const WordBuf& wb) {
  Plot3dOptions o;
  for (int k = 3; k <= wb.nwords; ++k) {
    const std::string& w = word(wb, k);
    if (key_match(w, "FORMATTED", 4))
      o.formatted = true;
    else if (key_match(w, "UNFORMATTED", 6))
      o.formatted = false;
    else if (key_match(w, "DOUBLE", 6))
      o.single_precision = false;
    else if (key_match(w, "SINGLE", 6))
      o.single_precision = true;
    else if (key_match(w, "BLANK", 5))
      o.blank = true;
    else if (key_match(w, "UNBLANK", 7))
      o.blank = false;
  }
  return o;
}

// Takes only the header and leaves NBLOCK, LP1 and MP1 for allocate_block_mesh, which needs them
// to size the coordinate arrays that rd_plot3d_grid fills. Nothing is stored in msh until the
// sizes have passed their checks.
void rd_plot3d1(const WordBuf& wb) {
  constexpr std::string_view routine = "rd_plot3d1";
  zan::say("");
  zan::say(" *** Start reading PLOT3D grid file");
  const std::string name(zan::trim(pd.hydro_file));
  if (!zan::file_exists(name)) fatal_stop("Grid file does not exist in rd_plot3d1", 1);
  const Plot3dOptions o = plot3d_options(wb);
  Plot3dHeader h;
  if (o.formatted) {
    MeshFileLine at;
    open_mesh_file(name, at, "Failed in reading the mesh file. rd_plot3d1");
    read_formatted_header(at, h, routine);
    zan::unit_close(unit_aux);
  } else {
    UnformattedFile f;
    open_unformatted(f, "Failed in reading the mesh file. rd_plot3d1");
    read_unformatted_header(f, h, routine);
  }
  check_block_sizes(h);
  msh.NBLOCK = h.NB;
  const std::size_t entries = static_cast<std::size_t>(h.NB) + 2;  // blocks 1..NBLOCK+1, entry 0 unused
  // The three offset tables are only sized here; allocate_block_mesh fills them.
  for (std::vector<int>* a : {&msh.LP1, &msh.MP1, &msh.blk_vert_ofs, &msh.blk_face_ofs, &msh.blk_cell_ofs})
    a->assign(entries, 0);
  for (int b = 1; b <= h.NB; ++b) {
    msh.LP1[b] = h.IM[static_cast<std::size_t>(b - 1)];
    msh.MP1[b] = h.JM[static_cast<std::size_t>(b - 1)];
  }
}

// The file's block b is block block_offset + b of the mesh. The coordinate arrays must already
// have their full size, and LP1 and MP1 are compared with the header, not changed.
void rd_plot3d_grid(const WordBuf& wb, int block_offset, std::vector<double>& X, std::vector<double>& Y,
                    std::vector<double>& ELEV, std::vector<int>& LP1, std::vector<int>& MP1,
                    const std::vector<int>& blk_vert_ofs) {
  constexpr std::string_view routine = "rd_plot3d_grid";
  const Plot3dOptions o = plot3d_options(wb);
  const std::string name(zan::trim(pd.hydro_file));
  Plot3dHeader h;
  MeshFileLine at;
  UnformattedFile f;
  if (o.formatted) {
    open_mesh_file(name, at, "Error in reading plot3d mesh");
    read_formatted_header(at, h, routine);
  } else {
    open_unformatted(f, "Error in reading plot3d mesh");
    read_unformatted_header(f, h, routine);
  }
  // the arrays were sized from the first pass: a file changed since cannot fill them
  bool same = block_offset + h.NB <= msh.NBLOCK;
  // Testing `same` first keeps the loop out of LP1 and MP1 when the file has more blocks than the
  // tables.
  for (int b = 1; same && b <= h.NB; ++b)
    same = LP1[block_offset + b] == h.IM[static_cast<std::size_t>(b - 1)] &&
           MP1[block_offset + b] == h.JM[static_cast<std::size_t>(b - 1)];
  if (!same) fatal_stop("Stopped in rd_plot3d_grid: the block sizes of " + name + " differ from its first reading", 1);
  if (o.single_precision) {
    if (o.formatted) fatal_stop("Single-Precision mesh format not ready", 1);
    fatal_stop("Single Precision Grid not ready", 2);
  }

  // D is the number of points stored before the current block. As entry 0 of the arrays is unused,
  // the block's first point goes to D + 1.
  std::size_t D = block_offset > 0 ? static_cast<std::size_t>(blk_vert_ofs[block_offset + 1]) : 0;
  for (int b = 1; b <= h.NB; ++b) {
    const std::size_t n = static_cast<std::size_t>(LP1[block_offset + b]) * static_cast<std::size_t>(MP1[block_offset + b]);
    if (o.formatted) {
      // A block gives all its X, then all its Y, then all its ELEV.
      for (std::vector<double>* a : {&X, &Y, &ELEV})
        read_mesh_values(at, n, [&](std::size_t k) { return zan::LdTarget(&(*a)[D + 1 + k]); }, routine);
      if (o.blank) {
        // The blanking flags all go into one variable and are not used; they are read only to
        // bring the file to the X values of the next block.
        int iblank = 0;
        read_mesh_values(at, n, [&](std::size_t) { return zan::LdTarget(&iblank); }, routine);
      }
    } else {
      // One record holds the whole block: 6 points take 144 bytes, or 168 with a 4-byte blanking
      // flag each. The flags count in the length but are not taken from the record.
      f.next(n * (3 * sizeof(double) + (o.blank ? sizeof(std::int32_t) : 0)));
      for (std::vector<double>* a : {&X, &Y, &ELEV}) zan::take_f64s(f.rec, std::span<double>(*a).subspan(D + 1, n));
    }
    D += n;
  }
  if (o.formatted) zan::unit_close(unit_aux);
  zan::say("");
  zan::say(" *** PLOT3D mesh file read is done");
}

// Needs the coordinates read and block_turned allocated. The sign of the block's total area
// decides, so single cells folded the other way do not turn it.
void turn_left_handed_blocks() {
  for (int b = 1; b <= msh.NBLOCK; ++b) {
    const int L = msh.LP1[b], M = msh.MP1[b];
    // twice the area of the block, its cells taken counter-clockwise in their own numbering,
    // each relative to its first point so that far-off coordinates keep the digits
    double twice_area = 0.0;
    for (int j = 1; j < M; ++j)
      for (int i = 1; i < L; ++i) {
        const int p[4] = {block_point(b, i, j), block_point(b, i + 1, j), block_point(b, i + 1, j + 1),
                          block_point(b, i, j + 1)};
        const double x0 = msh.X[p[0]], y0 = msh.Y[p[0]];
        for (int k = 1; k < 3; ++k)
          twice_area += (msh.X[p[k]] - x0) * (msh.Y[p[k + 1]] - y0) - (msh.X[p[k + 1]] - x0) * (msh.Y[p[k]] - y0);
      }
    // Written this way round so that an area of zero or NaN also leaves the block as it is.
    if (!(twice_area < 0.0)) continue;
    for (int j = 1; j <= M; ++j)
      for (std::vector<double>* a : {&msh.X, &msh.Y, &msh.ELEV}) {
        // The L points of a J line lie one after another, so reversing them moves point i to L + 1
        // - i: with L = 5, point 2 becomes point 4. X, Y and ELEV must all be reversed, or points
        // would get the elevation of others.
        const auto row = a->begin() + block_point(b, 1, j);
        std::reverse(row, row + L);
      }
    msh.block_turned[b] = 1;
    zan::say("", zan::To::both);
    zan::say(" *** Block " + num(b) + " of the PLOT3D mesh file is given left-handed (I running clockwise from J);" +
                 " its I lines are reversed, and the I indices of its boundary lines and cell ranges with them",
             zan::To::both);
  }
}

// Runs between the two passes: it needs NBLOCK, LP1, MP1 and the offset tables as rd_plot3d1
// leaves them, and it clears the coordinates, so it must not follow rd_plot3d_grid.
void allocate_block_mesh() {
  const int nb = msh.NBLOCK;
  msh.LP1[nb + 1] = msh.MP1[nb + 1] = 0;
  msh.block_turned.assign(static_cast<std::size_t>(nb) + 2, 0);
  msh.blk_vert_ofs[1] = msh.blk_face_ofs[1] = msh.blk_cell_ofs[1] = 0;
  for (int b = 1; b <= nb; ++b) {
    const int L = msh.LP1[b], M = msh.MP1[b];
    // Running totals: entry b counts the items of the blocks before b, and entry nb + 1 counts
    // them all. Blocks of 3 x 2 and 2 x 2 points give vertex offsets 0, 6, 10, cell offsets 0, 2,
    // 3 and face offsets 0, 7, 11.
    msh.blk_vert_ofs[b + 1] = msh.blk_vert_ofs[b] + L * M;
    msh.blk_cell_ofs[b + 1] = msh.blk_cell_ofs[b] + (L - 1) * (M - 1);
    msh.blk_face_ofs[b + 1] = msh.blk_face_ofs[b] + M * (L - 1) + L * (M - 1);
  }
  const auto entries = [](int n) { return static_cast<std::size_t>(n) + 1; };  // n entries and the unused 0
  // A point or face on a line shared by two blocks is counted once for each block.
  msh.NVERTT = msh.blk_vert_ofs[nb + 1];
  msh.NFACET = msh.blk_face_ofs[nb + 1];
  msh.NCELLT = msh.blk_cell_ofs[nb + 1];
  // Every cell is a quadrilateral, with four vertices and four faces.
  msh.NCLVT = msh.NCLFC = 4 * msh.NCELLT;
  msh.NFCVT = 2 * msh.NFACET;
  msh.NBDF = 0;
  for (std::vector<double>* a : {&msh.X, &msh.Y, &msh.ELEV}) a->assign(entries(msh.NVERTT), 0.0);
  msh.LVERTF.assign(entries(msh.NVERTT), 0);
  msh.vertex_order.assign(entries(msh.NVERTT), 0);
  msh.LFACEF.assign(entries(msh.NFACET), 0);
  // The start lists have one entry more than their items, so that the last item also has an end.
  msh.Lfcvt1.assign(entries(msh.NFACET + 1), 0);
  msh.LFCVT2.assign(entries(msh.NFCVT), 0);
  msh.LFCCL.assign(entries(msh.NFCVT), 0);
  msh.LCELLF.assign(entries(msh.NCELLT), 0);
  msh.LCLVT1.assign(entries(msh.NCELLT + 1), 0);
  msh.LCLVT2.assign(entries(msh.NCLVT), 0);
  msh.LCLFC1.assign(entries(msh.NCELLT + 1), 0);
  msh.LCLFC2.assign(entries(msh.NCLFC), 0);
  msh.LOUT.assign(entries(msh.NCLFC), 0);
  msh.MANNING.assign(entries(msh.NCELLT), 0.0);
  msh.CELL_STORAGE.assign(entries(msh.NCELLT), 0.0);
  // Every cell starts as type 1, while the unused entry 0 is set back to 0.
  msh.CELL_TYPE.assign(entries(msh.NCELLT), 1);
  msh.CELL_TYPE[0] = 0;
  for (std::vector<int>* a : {&msh.CELL_SOIL, &msh.CELL_LAND}) a->assign(entries(msh.NCELLT), 0);
}

}  // namespace pre
