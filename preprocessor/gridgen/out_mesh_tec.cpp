// out_mesh_tec, out_pfg and out_mesh_sms_2dm: the Tecplot view, the PLOT3D grid and the 2DM
// mesh of a generated structured grid (layouts in out_mesh_tec.hpp). The grid files are
// written whole under a temporary name and take their names when complete.
#include "preprocessor/gridgen/out_mesh_tec.hpp"

#include <cerrno>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/gridgen/gg_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/tecplt_pre.hpp"

namespace pre {

namespace {

constexpr int grid_generation_method = 3;
constexpr std::size_t flush_size = 1 << 16;  // characters collected before they are written

// Lines collected in `text`, each ended by '\n', and written to the unit in large pieces.
struct LineOut {
  int unit;
  std::string text;
  void end_line() {
    text += '\n';
    if (text.size() >= flush_size) flush();
  }
  void flush() {
    if (text.empty()) return;
    zan::unit_write(unit, std::string_view(text).substr(0, text.size() - 1));  // it ends the last line
    text.clear();
  }
};

// An integer right-aligned in w columns; one that would fill them all is written after one
// blank, so that it never runs into the field before it.
void put_field(std::string& out, long long v, int w) {
  long long limit = 1;
  for (int k = 1; k < w; ++k) limit *= 10;
  if (v > -limit / 10 && v < limit) {
    zan::put_I(out, v, w);
  } else {
    out += ' ';
    zan::put_I(out, v, 0);
  }
}

void open_grid_file(int unit, const std::string& name) {
  errno = 0;
  if (!zan::unit_open(unit, name, zan::FileStatus::whole)) zan::write_failure(name, errno);
}

// Values first+1..first+n of `v` over GSCALE, five to a line, 1PE16.8.
void put_list(LineOut& out, const std::vector<double>& v, int first, int n) {
  for (int k = 1; k <= n; ++k) {
    zan::put_E(out.text, v[static_cast<std::size_t>(first + k)] / pd.GSCALE, 16, 8, 0, 1);
    if (k % 5 == 0 || k == n) out.end_line();
  }
}

}  // namespace

void out_mesh_tec(int method) {
  if (pd.IGFORM == 2) return;  // the unstructured generator has written its mesh
  if (pd.IGFORM != 1) fatal_stop("Stopped in out_mesh_tec: the command file has no MESH-TYPE, so no mesh is made", 1);
  if (msh.NBLOCK < 1) fatal_stop("Stopped in out_mesh_tec: the command file defines no block (SIZE), so no mesh is made", 1);
  // A block never selected by BLOCK has no point placed: it would be written as cells of
  // zero area.
  if (gg.n_block_commands < msh.NBLOCK)
    fatal_stop("Stopped in out_mesh_tec: block " + zan::fmt_I(gg.n_block_commands + 1, 0) +
                   " has no BLOCK command, so its points are not placed",
               gg.n_block_commands + 1);
  tecplt_pre(tecplot_mesh_only, msh.LCLVT1, msh.LCLVT2, {}, "MESH");
  if (method != grid_generation_method) return;
  out_pfg();
  out_mesh_sms_2dm();
}

void out_pfg() {
  const std::string name = case_file("_PFG.dat");
  open_grid_file(unit_gen_mesh, name);
  LineOut out{unit_gen_mesh, {}};
  zan::put_I(out.text, msh.NBLOCK, 5);
  out.end_line();
  int k = 0;
  for (int b = 1; b <= msh.NBLOCK; ++b)
    for (const int n : {msh.LP1[static_cast<std::size_t>(b)], msh.MP1[static_cast<std::size_t>(b)], 1}) {
      put_field(out.text, n, 5);
      if (++k % 16 == 0 || k == 3 * msh.NBLOCK) out.end_line();
    }
  for (int b = 1; b <= msh.NBLOCK; ++b) {
    const std::size_t e = static_cast<std::size_t>(b);
    const int first = msh.blk_vert_ofs[e], n = msh.LP1[e] * msh.MP1[e];
    for (const std::vector<double>* v : {&msh.X, &msh.Y, &msh.ELEV}) put_list(out, *v, first, n);
  }
  out.flush();
  zan::unit_close(unit_gen_mesh);
}

void out_mesh_sms_2dm() {
  open_grid_file(unit_gen_mesh, generated_2dm_file);
  LineOut out{unit_gen_mesh, " MESH2D\n"};
  long long cell = 0;
  for (int b = 1; b <= msh.NBLOCK; ++b) {
    const std::size_t e = static_cast<std::size_t>(b);
    const int I = msh.LP1[e], J = msh.MP1[e], n0 = msh.blk_vert_ofs[e];
    for (int j = 1; j < J; ++j)
      for (int i = 1; i < I; ++i) {
        const long long n = n0 + static_cast<long long>(j - 1) * I + i;
        out.text += "E4Q";
        for (const long long v : {++cell, n, n + 1, n + I + 1, n + I}) put_field(out.text, v, 6);
        zan::put_I(out.text, 1, 3);
        out.end_line();
      }
  }
  const int points = msh.blk_vert_ofs[static_cast<std::size_t>(msh.NBLOCK) + 1];
  for (int v = 1; v <= points; ++v) {
    const std::size_t e = static_cast<std::size_t>(v);
    out.text += "ND";
    put_field(out.text, v, 6);
    for (const double c : {msh.X[e], msh.Y[e], msh.ELEV[e]}) zan::put_E(out.text, c / pd.GSCALE, 19, 11, 0, 1);
    out.end_line();
  }
  out.flush();
  zan::unit_close(unit_gen_mesh);
}

}  // namespace pre
