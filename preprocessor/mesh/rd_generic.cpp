// rd_generic1 and rd_generic2: the GENERIC mesh file in two steps around the allocation of
// the mesh section, on one open file. Every list is checked before it is used: triangles
// only, faces of two distinct vertices, vertex and face numbers of the mesh, counts that the
// file can hold. Format in rd_generic.hpp.
#include "preprocessor/mesh/rd_generic.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_file.hpp"
#include "preprocessor/mesh/reader_checks.hpp"

namespace pre {

namespace {

constexpr int max_fields = 5;  // integers of a boundary-face row

// Where the reading stands between the two routines.
MeshFileLine generic_at;

std::string num(long v) { return zan::fmt_I(v, 0); }

using Header = std::array<int, 8>;

Header read_header(std::string_view routine) {
  Header h{};
  read_mesh_values(generic_at, h.size(), [&](std::size_t k) { return zan::LdTarget(&h[k]); }, routine);
  return h;
}

// A block header of code `code` whose count must be `count`.
void block_header(int code, int count, const char* message) {
  const Header h = read_header("rd_generic2");
  if (h[0] != code) fatal_stop(message, 2);
  if (h[1] != count) fatal_stop(message, 1);
}

void read_ints(std::vector<int>& a, int count) {
  read_mesh_values(generic_at, static_cast<std::size_t>(count),
                   [&](std::size_t k) { return zan::LdTarget(&a[k + 1]); }, "rd_generic2");
}

// A vertex named by `what` (cell or face) `id`.
void check_vertex(int iv, const char* what, int id) {
  if (iv < 1 || iv > msh.NVERTT)
    stop_at_line("Stopped in rd_generic2: " + std::string(what) + " " + num(id) + " names vertex " + num(iv) +
                     ", which is not a vertex of the mesh (1 to " + num(msh.NVERTT) + ")",
                 generic_at, id);
}

void read_nodes() {
  block_header(4, msh.NVERTT, "Stopped in rd_generic2 NODE");
  for (int iv = 1; iv <= msh.NVERTT; ++iv) {
    double id = 0;  // the file's own id plays no part
    const std::array<double*, 4> values = {&id, &msh.X[iv], &msh.Y[iv], &msh.ELEV[iv]};
    read_mesh_values(generic_at, values.size(), [&](std::size_t k) { return zan::LdTarget(values[k]); },
                     "rd_generic2");
  }
}

void read_cells() {
  block_header(5, msh.NCELLT, "Stopped in rd_generic2 ELEM");
  read_ints(msh.LCLVT1, msh.NCELLT + 1);
  read_ints(msh.LCLVT2, msh.NCLVT);
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    const int start = msh.LCLVT1[ic], vertices = msh.LCLVT1[ic + 1] - start;
    if (start != 3 * (ic - 1) || vertices != 3)
      stop_at_line("Stopped in rd_generic2 ELEM: cell " + num(ic) + " is not a triangle (offsets " + num(start) +
                       " and " + num(msh.LCLVT1[ic + 1]) + "); a GENERIC mesh holds triangles only",
                   generic_at, ic);
    for (const int iv : cell_vertices(ic)) check_vertex(iv, "cell", ic);
  }
}

void read_faces() {
  block_header(6, msh.NFACET, "Stopped in rd_generic2 FACE");
  read_ints(msh.Lfcvt1, msh.NFACET + 1);
  read_ints(msh.LFCVT2, msh.NFCVT);
  for (int jf = 1; jf <= msh.NFACET; ++jf) {
    if (msh.Lfcvt1[jf] != 2 * (jf - 1) || msh.Lfcvt1[jf + 1] != 2 * jf)
      stop_at_line("Stopped in rd_generic2 FACE: face " + num(jf) + " does not join two vertices (offsets " +
                       num(msh.Lfcvt1[jf]) + " and " + num(msh.Lfcvt1[jf + 1]) + ")",
                   generic_at, jf);
    const int a = msh.LFCVT2[2 * jf - 1], b = msh.LFCVT2[2 * jf];
    check_vertex(a, "face", jf);
    check_vertex(b, "face", jf);
    if (a == b) stop_at_line("Stopped in rd_generic2 FACE: face " + num(jf) + " joins vertex " + num(a) + " to itself", generic_at, jf);
  }
}

void read_boundary_faces() {
  const Header h = read_header("rd_generic2");
  if (h[0] != 7) fatal_stop("Stopped in rd_generic2 BD", 2);
  if (h[1] != msh.NBDF) fatal_stop("Stopped in rd_generic2 BD", 1);
  const int nfield = h[2];
  if (msh.NBDF > 0 && (nfield < 2 || nfield > max_fields))
    stop_at_line("Stopped in rd_generic2 BD: " + num(nfield) +
                     " integers per boundary face; a row holds the type code, the face and at most 3 more (2 to 5)",
                 generic_at, nfield);
  const bool wall = pd.MOD_SOLVER == 3;
  msh.Nbound = 0;
  zan::say(wall ? "    All are automatically setup as WALL with 0 velocities"
                : "    All are automatically setup as FIX_H with zero water depth",
           zan::To::summary);
  // one list of all rows: the grid generator writes two rows on a line
  std::vector<std::array<int, max_fields>> rows(static_cast<std::size_t>(msh.NBDF));
  const std::size_t width = static_cast<std::size_t>(nfield);
  read_mesh_values(generic_at, rows.size() * width,
                   [&](std::size_t k) { return zan::LdTarget(&rows[k / width][k % width]); }, "rd_generic2");
  for (int ib = 1; ib <= msh.NBDF; ++ib) {
    const std::array<int, max_fields>& fields = rows[static_cast<std::size_t>(ib - 1)];
    const int jf = fields[1];
    if (jf < 1 || jf > msh.NFACET)
      stop_at_line("Stopped in rd_generic2 BD: boundary face " + num(ib) + " names face " + num(jf) +
                       ", which is not a face of the mesh (1 to " + num(msh.NFACET) + ")",
                   generic_at, ib);
    const int id = fields[3];
    if (id < 0 || id > MAXBOD)
      stop_at_line("Stopped in rd_generic2 BD: boundary face " + num(ib) + " has the boundary id " + num(id) +
                       ", outside 0 to " + num(MAXBOD),
                   generic_at, ib);
    // the inner cell comes from the connectivity, whatever the file gives
    msh.LBND[ib] = BndRow{wall ? face_type_wall : -1, jf, 0, id, fields[4]};
    msh.Nbound = std::max(msh.Nbound, id);
  }
}

}  // namespace

void rd_generic1() {
  zan::say("");
  zan::say(" *** First Reading of the generic mesh file: error checking.");
  const std::string name(zan::trim(pd.hydro_file));
  if (!zan::file_exists(name)) fatal_stop("Mesh file does not exist! rd_generic1", 1);
  open_mesh_file(name, generic_at, "Failed in reading mesh file rd_generic1");
  Header h = read_header("rd_generic1");
  if (h[0] != 1) fatal_stop("Stopped in rd_generic1 TITLE", 1);
  std::string title;
  if (!zan::unit_read_line(unit_aux, title)) stop_at_line("Stopped in rd_generic1 TITLE: no title line", generic_at, 1);
  ++generic_at.line;
  h = read_header("rd_generic1");
  if (h[0] != 2) fatal_stop("Stopped in rd_generic1 DIM", 2);
  if (h[1] != 2) fatal_stop("Stopped in rd_generic1 DIM", 1);
  h = read_header("rd_generic1");
  if (h[0] != 3) fatal_stop("Stopped in rd_generic1 SIZE", 2);
  msh.NVERTT = h[1];
  msh.NCELLT = h[2];
  msh.NFACET = h[3];
  msh.NCLVT = h[4];
  msh.NFCVT = h[5];
  msh.NBDF = h[6];
  // every count is held by the file, one value at least per item: a larger one is no mesh
  // (and would be allocated before the reading finds out)
  std::error_code ec;
  const auto bytes = static_cast<long long>(std::filesystem::file_size(name, ec));
  for (const int count : {msh.NVERTT, msh.NCELLT, msh.NFACET})
    if (count < 1 || count > bytes)
      stop_at_line("Stopped in rd_generic1 SIZE: vertices, cells and faces " + num(msh.NVERTT) + " " +
                       num(msh.NCELLT) + " " + num(msh.NFACET) + " must be 1 or more and fit the file",
                   generic_at, count);
  if (msh.NBDF < 0 || msh.NBDF > MaxBdf || msh.NBDF > msh.NFACET)
    stop_at_line("Stopped in rd_generic1 SIZE: " + num(msh.NBDF) + " boundary faces (0 to the faces, at most " +
                     num(MaxBdf) + ")",
                 generic_at, msh.NBDF);
}

void rd_generic2() {
  read_nodes();
  read_cells();
  turn_clockwise_cells_of("GENERIC");
  read_faces();
  read_boundary_faces();
  zan::unit_close(unit_aux);
}

}  // namespace pre
