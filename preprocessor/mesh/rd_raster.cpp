// rd_raster_header, rd_raster_mesh and prc_raster: a RASTER mesh read in two passes over its
// file and turned into a mesh of its active cells (format and numbering in rd_raster.hpp).
#include "preprocessor/mesh/rd_raster.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/list_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

namespace {

std::size_t entries(long long n) { return static_cast<std::size_t>(n) + 1; }  // n entries and the unused 0

struct RasterFile {
  std::string name;
  int line = 0;
};

// What record `cell` of the raster file holds: a header record (cell 0), or a cell's.
std::string raster_record(std::string_view header, int cell) {
  if (cell == 0) return "the record " + std::string(header);
  return "the record of raster cell " + zan::fmt_I(cell, 0) + " of " + zan::fmt_I(msh.NCELLT, 0) + " (NX " +
         zan::fmt_I(msh.blk_im, 0) + " by NY " + zan::fmt_I(msh.blk_jm, 0) + ")";
}

// One list-directed record of the open raster file, a header record (named `header`) or the
// record of raster cell `cell`; the end of the file and a value that is no number of its
// kind stop the run naming the line and the record expected.
void read_record(RasterFile& f, std::span<const zan::LdTarget> targets, std::string_view header, int cell = 0) {
  const auto next_line = [&](std::string& text) {
    if (!zan::unit_read_line(unit_aux, text)) return false;
    ++f.line;
    return true;
  };
  zan::ReadFault fault;
  switch (zan::list_read(next_line, targets, &fault)) {
    case zan::ReadStatus::ok:
      return;
    case zan::ReadStatus::end:
      zan::unit_close(unit_aux);
      fatal_stop(std::string(raster_read_error) + ": " + f.name + " ends at line " + zan::fmt_I(f.line, 0) +
                     " where " + raster_record(header, cell) + " should follow",
                 1);
    case zan::ReadStatus::error:
      zan::unit_close(unit_aux);
      fatal_stop(std::string(raster_read_error) + ": " + zan::not_a_number(fault.value, fault.kind) + " (line " +
                     zan::fmt_I(f.line, 0) + " of " + f.name + ")",
                 1);
  }
}

// Opens the mesh file; `missing_check` first refuses a file that does not exist.
RasterFile open_raster(bool missing_check) {
  RasterFile f{std::string(zan::trim(pd.hydro_file))};
  if (missing_check && !zan::file_exists(f.name))
    throw zan::Stop(zan::Stop::plain, "\n *** ERROR: mesh file does not exist named:" + f.name);
  if (!zan::unit_open(unit_aux, f.name, zan::FileStatus::old))
    throw zan::Stop(zan::Stop::plain, "\n *** ERROR: unable to open mesh file named " + f.name);
  return f;
}

void read_header(RasterFile& f) {
  int nx = 0, ny = 0;
  double x0 = 0.0, y0 = 0.0, dx = 0.0;
  const zan::LdTarget size[] = {&nx, &ny};
  read_record(f, size, "NX NY");
  const zan::LdTarget geometry[] = {&x0, &y0, &dx};
  read_record(f, geometry, "X0 Y0 DX");
  // every array of the raster is sized from NX and NY, and its vertices from DX
  if (nx < 1 || ny < 1) {
    zan::unit_close(unit_aux);
    fatal_stop("Stopped in rd_raster_header: NX and NY must be 1 or more; NX is " + zan::fmt_I(nx, 0) + ", NY", ny);
  }
  if (static_cast<long long>(nx + 1) * (ny + 1) > INT_MAX / 4) {
    zan::unit_close(unit_aux);
    fatal_stop("Stopped in rd_raster_header: the raster is too large; NX", nx);
  }
  if (!(dx > 0.0)) {
    zan::unit_close(unit_aux);
    fatal_stop("Stopped in rd_raster_header: the cell size DX must be above 0 (line " + zan::fmt_I(f.line, 0) +
                   " of " + f.name + ")",
               1);
  }
  msh.blk_im = nx;
  msh.blk_jm = ny;
  msh.raster_x0 = x0;
  msh.raster_y0 = y0;
  msh.raster_cell_size = dx;
}

// A face of the raster made into a mesh face, with a boundary row of the active cell `inner`
// beside it when `boundary`.
void make_face(int a, int b, bool boundary, int inner) {
  const int jf = ++msh.NFACET;
  msh.LFCVT2[2 * static_cast<std::size_t>(jf) - 1] = a;
  msh.LFCVT2[2 * static_cast<std::size_t>(jf)] = b;
  if (!boundary) return;
  // the table has a fixed number of rows
  if (msh.NBDF >= MaxBdf) fatal_stop("Stopped in prc_raster: more boundary faces than MaxBdf", MaxBdf + 1);
  BndRow& row = msh.LBND[static_cast<std::size_t>(++msh.NBDF)];
  row.Itype = -1;
  row.Iface = jf;
  row.Icell = inner;
  row.BD_ID = msh.Nbound;
}

}  // namespace

void rd_raster_header() {
  zan::say("");
  zan::say(" ==> Start reading RASTER mesh file");
  RasterFile f = open_raster(true);
  read_header(f);
  zan::unit_close(unit_aux);
}

void rd_raster_mesh(std::vector<int>& flags, std::vector<double>& bed) {
  RasterFile f = open_raster(false);
  read_header(f);
  msh.NCELLT = msh.blk_im * msh.blk_jm;
  int active = 0;
  for (int c = 1; c <= msh.NCELLT; ++c) {
    int i = 0, j = 0;
    const zan::LdTarget record[] = {&i, &j, &flags[static_cast<std::size_t>(c)], &bed[static_cast<std::size_t>(c)]};
    read_record(f, record, "", c);
    const int flag = flags[static_cast<std::size_t>(c)];
    // a cell is a mesh cell or not: other flags would leave faces with no cell on a side
    if (flag != 0 && flag != 1) {
      zan::unit_close(unit_aux);
      fatal_stop("Stopped in rd_raster_mesh: the flag of raster cell " + zan::fmt_I(c, 0) + " (line " +
                     zan::fmt_I(f.line, 0) + " of " + f.name + ") is neither 0 (inactive) nor 1 (active); flag",
                 flag);
    }
    active += flag;
  }
  zan::unit_close(unit_aux);
  const double size = msh.raster_cell_size;
  zan::say("");
  zan::say(zan::ffmt("(4X,A,I8,F8.2,A)", " Total number of active cells & Percentage =", active,
                     100.0 * active / msh.NCELLT, "%"));
  zan::say(zan::ffmt("(A,1P,E13.4)", "     Total watershed area (km2)= ", active * size * size * 1e-6));
}

void prc_raster() {
  const int nx = msh.blk_im, ny = msh.blk_jm, lp1 = nx + 1, mp1 = ny + 1;
  const auto flag = [](int c) { return msh.CELL_TYPE[static_cast<std::size_t>(c)]; };
  const auto cell = [nx](int i, int j) { return (j - 1) * nx + i; };
  const auto vert = [lp1](int i, int j) { return (j - 1) * lp1 + i; };

  // inactive cells round every vertex; a vertex all of whose cells are inactive is dropped
  std::vector<int>& Lvert = msh.Lvert;
  Lvert.assign(entries(static_cast<long long>(lp1) * mp1), 0);
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i)
      if (flag(cell(i, j)) == 0) {
        const int v = vert(i, j);
        for (const int corner : {v, v + 1, v + lp1 + 1, v + lp1}) ++Lvert[static_cast<std::size_t>(corner)];
      }
  std::vector<int> kept;  // raster vertex of mesh vertex n at entry n
  kept.reserve(entries(static_cast<long long>(lp1) * mp1));
  kept.push_back(0);
  for (int j = 1; j <= mp1; ++j)
    for (int i = 1; i <= lp1; ++i) {
      const int touching = (i == 1 || i == lp1 ? 1 : 2) * (j == 1 || j == mp1 ? 1 : 2);
      int& v = Lvert[static_cast<std::size_t>(vert(i, j))];
      if (v == touching) {
        v = 0;
      } else {
        v = static_cast<int>(kept.size());
        kept.push_back(vert(i, j));
      }
    }
  msh.NVERTT = static_cast<int>(kept.size()) - 1;
  for (int n = 1; n <= msh.NVERTT; ++n) {
    const int v = kept[static_cast<std::size_t>(n)];
    msh.X[static_cast<std::size_t>(n)] = msh.raster_x0 + ((v - 1) % lp1) * msh.raster_cell_size;
    msh.Y[static_cast<std::size_t>(n)] = msh.raster_y0 + ((v - 1) / lp1) * msh.raster_cell_size;
    msh.ELEV[static_cast<std::size_t>(n)] = 0.0;
  }

  // cells and their vertices, counter-clockwise from the lower left
  msh.NCELLT = 0;
  msh.LCLVT1[1] = 0;
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) {
      const int c = cell(i, j);
      if (flag(c) != 1) {
        msh.LCELLF[static_cast<std::size_t>(c)] = 0;
        continue;
      }
      const int k = ++msh.NCELLT;
      msh.LCELLF[static_cast<std::size_t>(c)] = k;
      msh.raster_index[static_cast<std::size_t>(k)] = c;
      msh.LCLVT1[static_cast<std::size_t>(k) + 1] = 4 * k;
      const int v = vert(i, j);
      const std::array<int, 4> corners = {v, v + 1, v + lp1 + 1, v + lp1};
      for (int m = 0; m < 4; ++m)
        msh.LCLVT2[static_cast<std::size_t>(4 * k - 3 + m)] = Lvert[static_cast<std::size_t>(corners[m])];
    }

  // inactive cells beside every raster face: vertical faces first, then horizontal ones
  const int vertical_faces = lp1 * ny;
  std::vector<int> inactive(entries(static_cast<long long>(vertical_faces) + static_cast<long long>(mp1) * nx), 0);
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i)
      if (flag(cell(i, j)) == 0) {
        for (const int f : {vert(i, j), vert(i, j) + 1, vertical_faces + (j - 1) * nx + i, vertical_faces + j * nx + i})
          ++inactive[static_cast<std::size_t>(f)];
      }
  msh.Nbound = 1;
  msh.NFACET = 0;
  msh.NBDF = 0;
  const auto decide = [](int w, bool outline, const char* where) {
    if (outline) return w == 1 ? 0 : 2;  // 0 no face, 1 interior, 2 boundary
    if (w == 2) return 0;
    if (w == 1) return 2;
    if (w == 0) return 1;
    fatal_stop(where, 1);
  };
  // the mesh cell of raster cell (i, j), 0 outside the raster or for an inactive cell
  const auto mesh_cell = [&](int i, int j) {
    return i < 1 || i > nx || j < 1 || j > ny ? 0 : msh.LCELLF[static_cast<std::size_t>(cell(i, j))];
  };
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= lp1; ++i) {
      const int kind = decide(inactive[static_cast<std::size_t>(vert(i, j))], i == 1 || i == lp1,
                              "Stopped in mesh+prc_raster face1");
      const int v = vert(i, j);
      if (kind != 0)
        make_face(Lvert[static_cast<std::size_t>(v)], Lvert[static_cast<std::size_t>(v + lp1)], kind == 2,
                  std::max(mesh_cell(i - 1, j), mesh_cell(i, j)));
    }
  for (int j = 1; j <= mp1; ++j)
    for (int i = 1; i <= nx; ++i) {
      const int kind = decide(inactive[static_cast<std::size_t>(vertical_faces + (j - 1) * nx + i)],
                              j == 1 || j == mp1, "Stopped in mesh+prc_raster face2");
      const int v = vert(i, j);
      if (kind != 0)
        make_face(Lvert[static_cast<std::size_t>(v)], Lvert[static_cast<std::size_t>(v + 1)], kind == 2,
                  std::max(mesh_cell(i, j - 1), mesh_cell(i, j)));
    }
  msh.NCLVT = 4 * msh.NCELLT;
  msh.NCLFC = msh.NCLVT;
  pd.IOUTP = 0;
  msh.vertex_order.assign(entries(msh.NVERTT), 0);
  for (int n = 1; n <= msh.NVERTT; ++n) msh.vertex_order[static_cast<std::size_t>(n)] = n;
}

void read_raster_mesh() {
  rd_raster_header();
  const int nx = msh.blk_im, ny = msh.blk_jm;
  msh.NBLOCK = 1;
  msh.LP1[1] = nx + 1;
  msh.MP1[1] = ny + 1;
  msh.NCELLT = nx * ny;
  msh.NVERTT = (nx + 1) * (ny + 1);
  msh.NFACET = nx * (ny + 1) + ny * (nx + 1);
  msh.NCLVT = 4 * msh.NCELLT;
  msh.NFCVT = 2 * msh.NFACET;
  for (std::vector<double>* a : {&msh.X, &msh.Y, &msh.ELEV}) a->assign(entries(msh.NVERTT), 0.0);
  msh.LCLVT1.assign(entries(msh.NCELLT + 1), 0);
  msh.LCLVT2.assign(entries(msh.NCLVT), 0);
  msh.LFCVT2.assign(entries(2LL * msh.NFACET), 0);
  for (std::vector<int>* a : {&msh.CELL_TYPE, &msh.CELL_SOIL, &msh.CELL_LAND, &msh.LCELLF, &msh.raster_index})
    a->assign(entries(msh.NCELLT), 0);
  for (std::vector<double>* a : {&msh.CELL_STORAGE, &msh.MANNING, &msh.raster_bed_elev})
    a->assign(entries(msh.NCELLT), 0.0);
  rd_raster_mesh(msh.CELL_TYPE, msh.raster_bed_elev);
  prc_raster();
  if (msh.NCELLT == 0)
    fatal_stop("Stopped in sec_mesh: every cell of the raster is inactive (flag 0), so no water can flow", 0);
  // the arrays read by raster cell keep their size; the per-cell one is cut to the cells
  msh.raster_index.resize(entries(msh.NCELLT));
}

}  // namespace pre
