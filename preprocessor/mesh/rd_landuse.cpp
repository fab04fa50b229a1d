// rd_landuse_grid, rd_landuse_class and rd_soil_class: the class of every cell of a watershed
// run from a class grid of the RASTER mesh or from classed points (formats in rd_raster.hpp).
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/list_read.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/wordrd.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/rd_raster.hpp"

namespace pre {

namespace {

// The texts of one class reader.
struct ClassFile {
  std::string_view start;       // first screen line
  std::string_view open_error;  // before the file name when it cannot be opened
  std::string_view early_end;   // the file ends before its values
  std::string_view out_of_range;
};

// Opens `file` on the auxiliary unit; a file that cannot be opened ends the run after the
// message went to the run summary and the screen.
void open_class_file(std::string_view file, std::string_view open_error) {
  if (zan::unit_open(unit_aux, std::string(file), zan::FileStatus::old)) return;
  const std::string message = "\n" + std::string(open_error) + std::string(file);
  zan::say(message, zan::To::summary);
  throw zan::Stop(zan::Stop::plain, message);
}

struct Reading {
  std::string_view file;
  int line = 0;
};

// Values read list-directed from the open file, one record; the end of the file stops with
// `early_end`, the file, its last line and `expected`, what the record holds; a value that
// is no number of its kind names it.
void read_values(Reading& r, std::size_t count, const std::function<zan::LdTarget(std::size_t)>& target,
                 std::string_view early_end, std::string_view expected) {
  const auto next_line = [&](std::string& text) {
    if (!zan::unit_read_line(unit_aux, text)) return false;
    ++r.line;
    return true;
  };
  zan::ReadFault fault;
  const zan::ReadStatus status = zan::list_read_each(next_line, count, target, &fault);
  if (status == zan::ReadStatus::ok) return;
  zan::unit_close(unit_aux);
  if (status == zan::ReadStatus::end)
    fatal_stop(std::string(early_end) + ": " + std::string(r.file) + " ends at line " + zan::fmt_I(r.line, 0) +
                   " before " + std::string(expected),
               1);
  fatal_stop("Stopped in reading the class file " + std::string(r.file) + ": " +
                 zan::not_a_number(fault.value, fault.kind) + " (line " + zan::fmt_I(r.line, 0) + ")",
             1);
}

void rd_class_points(std::string_view file, int nclass, std::vector<int>& classes, const ClassFile& texts) {
  zan::say("");
  zan::say(texts.start);
  zan::say("    (This may take a few minutes for large mesh)");
  open_class_file(file, texts.open_error);
  Reading r{file};
  int n = 0;
  read_values(r, 1, [&](std::size_t) { return zan::LdTarget(&n); }, texts.early_end, "the number of points N");
  // every cell takes the class of a point: a file without one gives none
  if (n < 1) {
    zan::unit_close(unit_aux);
    fatal_stop("Stopped in reading the class file " + std::string(file) + ": it must hold at least one point; N", n);
  }
  std::vector<int> xp(static_cast<std::size_t>(n)), yp(xp.size()), cl(xp.size()), line(xp.size());
  for (std::size_t p = 0; p < xp.size(); ++p) {
    int* const values[] = {&xp[p], &yp[p], &cl[p]};
    read_values(r, 3, [&](std::size_t k) { return zan::LdTarget(values[k]); }, texts.early_end,
                "the record x y class of point " + zan::fmt_I(static_cast<long>(p + 1), 0) + " of " +
                    zan::fmt_I(n, 0));
    line[p] = r.line;
  }
  zan::unit_close(unit_aux);
  std::size_t chosen = 0;
  for (int k = 1; k <= msh.NCELLT; ++k) {
    double xc = 0.0, yc = 0.0;
    const auto vertices = cell_vertices(k);
    for (const int v : vertices) {
      xc += msh.X[static_cast<std::size_t>(v)];
      yc += msh.Y[static_cast<std::size_t>(v)];
    }
    xc /= static_cast<double>(vertices.size());
    yc /= static_cast<double>(vertices.size());
    double best = 1e60;
    for (std::size_t p = 0; p < xp.size(); ++p) {
      const double dx = xc - xp[p], dy = yc - yp[p], d = dx * dx + dy * dy;
      if (d < best) {
        best = d;
        chosen = p;
      }
    }
    const int c = cl[chosen];
    if (c < 1 || c > nclass)
      fatal_stop(std::string(texts.out_of_range) + ": point " + zan::fmt_I(static_cast<long>(chosen + 1), 0) +
                     " (line " + zan::fmt_I(line[chosen], 0) + " of " + std::string(file) + "), the nearest to cell " +
                     zan::fmt_I(k, 0) + ", has the class " + zan::fmt_I(c, 0) + "; the classes are 1 to " +
                     zan::fmt_I(nclass, 0),
                 c);
    classes[static_cast<std::size_t>(cell_entry(k))] = c;
  }
}

}  // namespace

void rd_landuse_class(std::string_view file, int nclass) {
  rd_class_points(file, nclass, msh.CELL_LAND,
                  {" ==> Start reading & processing LANDUSE CLASS file ...",
                   " *** ERROR: unable to open landuse file named ", "EOF encountered prematurely in LANDUSE CLASS file",
                   "LANDUSE CLASS ID out of range in the landuse file"});
}

void rd_soil_class(std::string_view file, int nclass) {
  rd_class_points(file, nclass, msh.CELL_SOIL,
                  {" ==> Start reading & processing SOIL TYPE file ...", " *** ERROR: unable to open soil file named ",
                   "EOF encountered prematurely in SOIL TYPE file", "SOIL TYPE ID out of range in the soil type file"});
}

void rd_landuse_grid(std::string_view file, int nclass) {
  const int nx = msh.blk_im, ny = msh.blk_jm;
  const std::size_t cells = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  // the grid holds one class per raster cell: it has no meaning on another mesh
  if (pd.IGFORM != 0 || cells == 0)
    fatal_stop("Stopped in rd_landuse_grid: a land-use class grid needs a RASTER mesh", 1);
  if (nclass == 1) {
    std::fill(msh.CELL_LAND.begin() + 1, msh.CELL_LAND.begin() + 1 + static_cast<std::ptrdiff_t>(cells), 1);
    return;
  }
  open_class_file(file, " *** ERROR: unable to open land file named ");
  constexpr std::string_view early_end = "EOF encountered prematurely in LAND_USE file";
  Reading r{file};
  const std::string grid_size = zan::fmt_I(static_cast<long long>(cells), 0) + " classes (NX " + zan::fmt_I(nx, 0) +
                                " by NY " + zan::fmt_I(ny, 0) + ", a row of NX per raster row)";
  const auto header_line = [&](std::string& text) {
    if (zan::unit_read_line(unit_aux, text)) {
      ++r.line;
      return;
    }
    zan::unit_close(unit_aux);
    fatal_stop(std::string(early_end) + ": " + std::string(file) + " ends at line " + zan::fmt_I(r.line, 0) +
                   " before its six header lines",
               1);
  };
  std::string text;
  for (int k = 0; k < 5; ++k) header_line(text);
  // line 6: a label word and the no-data value
  header_line(text);
  WordBuf words;
  split_words(text, words);
  int nodata = 0, err = 1;
  if (words.nwords >= 2) nodata = word_to_int(word(words, 2), err);
  if (err != 0) {
    zan::unit_close(unit_aux);
    fatal_stop("Stopped in rd_landuse_grid: line 6 of " + std::string(file) + " must hold a word and the no-data value",
               1);
  }
  // the line of each value: the one read last when the next value is asked for
  std::vector<int> grid(cells), line(cells);
  read_values(
      r, cells,
      [&](std::size_t k) {
        if (k > 0) line[k - 1] = r.line;
        return zan::LdTarget(&grid[k]);
      },
      early_end, "its " + grid_size);
  line[cells - 1] = r.line;
  zan::unit_close(unit_aux);
  // the file's first row is the top row of the raster
  for (int row = 1; row <= ny; ++row)
    for (int i = 1; i <= nx; ++i) {
      const std::size_t k = static_cast<std::size_t>((row - 1) * nx + i - 1);
      int v = grid[k];
      if (v == nodata)
        v = 0;
      else if (v < 1 || v > nclass)
        fatal_stop("LAND USE file data out of range: the value " + zan::fmt_I(v, 0) + " of row " + zan::fmt_I(row, 0) +
                       ", column " + zan::fmt_I(i, 0) + " (line " + zan::fmt_I(line[k], 0) + " of " +
                       std::string(file) + ") is neither the no-data value " + zan::fmt_I(nodata, 0) +
                       " nor a class from 1 to " + zan::fmt_I(nclass, 0),
                   v);
      msh.CELL_LAND[static_cast<std::size_t>((ny - row) * nx + i)] = v;
    }
}

}  // namespace pre
