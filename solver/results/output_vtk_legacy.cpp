// output_vtk_legacy: <case>_ascii<i>.vtk, a legacy ASCII VTK file of the mesh with the cell
// values of the output time.
//   "# vtk DataFile Version 3.0", "Results from ZAN-2D Modeling Run", "ASCII",
//   "DATASET UNSTRUCTURED_GRID"
//   "POINTS <NVERT> double", per vertex (4X,1P,3E18.10): x, y, bed [m]
//   "CELLS <NCELL> <size>", per cell (8X,40I10): its vertex count and its vertices from 0
//   "CELL_TYPES <NCELL>", the types (2X,20I4): 5 triangle, 9 quadrilateral, 7 polygon
//   "CELL_DATA <NCELL>", per column of the ZANC map "SCALARS <header> double 1",
//   "LOOKUP_TABLE default" and its values (1P,5E18.10), in output units
// A negative number with an exponent of three digits would fill its field of 18 whole and
// touch the one before it: it takes nine digits after the point instead of ten.
// Counts are written by uti_int_to_text in a 20-character field, trimmed.
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/landflow_velocity.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/results/map_files.hpp"
#include "solver/results/map_vertices.hpp"
#include "solver/results/output_results.hpp"
#include "solver/results/text_maps.hpp"

namespace sol {

namespace {

constexpr int vtk_triangle = 5, vtk_quad = 9, vtk_polygon = 7;

std::string count_text(long long n) {
  std::array<char, 20> field{};
  uti_int_to_text(static_cast<int>(n), field);
  return std::string(zan::trim(std::string_view(field.data(), field.size())));
}

void write_values(int unit, std::span<const double> values) {
  std::string out;
  put_exponent_lines(out, values, 5, 18, 10);
  zan::unit_write(unit, out);
}

}  // namespace

void output_vtk_legacy(const CellResultFields& f) {
  const OutputColumns values = value_columns(f, "output_vtk_legacy");
  if (run.MOD_SOLVER != 3) landflow_velocity(real_view(pool.rs.WD));
  const std::string name = map_file_name("_ascii", ".vtk", "Stopped in output_vtk_legacy");
  open_map(unit_map, name, " *** ERROR: unable to open VTK output file named ");
  const MeshView m = mesh_view();

  zan::unit_write(unit_map,
                  "# vtk DataFile Version 3.0\nResults from ZAN-2D Modeling Run\nASCII\nDATASET UNSTRUCTURED_GRID");
  zan::unit_write(unit_map, "POINTS " + count_text(m.NVERT) + " double");
  std::string out;
  for (int iv = 1; iv <= m.NVERT; ++iv) {
    const double point[] = {m.X(iv), m.Y(iv), m.ELEV(iv)};
    out.clear();
    put_exponent_lines(out, point, 3, 18, 10, 4);
    zan::unit_write(unit_map, out);
  }
  long long size = 0;
  for (int c = 1; c <= m.NCELL; ++c) size += m.vertex_count(c) + 1;
  zan::unit_write(unit_map, "CELLS " + count_text(m.NCELL) + " " + count_text(size));
  std::vector<int> row;
  for (int c = 1; c <= m.NCELL; ++c) {
    row.assign(1, m.vertex_count(c));
    for (int iv : m.cell_vertices(c)) row.push_back(iv - 1);
    out.clear();
    zan::fortran_write_list(out, zan::cached_format("(8X,40I10)"), row);
    zan::unit_write(unit_map, out);
  }
  zan::unit_write(unit_map, "CELL_TYPES " + count_text(m.NCELL));
  row.clear();
  for (int c = 1; c <= m.NCELL; ++c) {
    const int n = m.vertex_count(c);
    row.push_back(n == 4 ? vtk_quad : n == 3 ? vtk_triangle : vtk_polygon);
  }
  out.clear();
  zan::fortran_write_list(out, zan::cached_format("(2X,20I4)"), row);
  zan::unit_write(unit_map, out);

  zan::unit_write(unit_map, "CELL_DATA " + count_text(m.NCELL));
  std::vector<double>& column = map_work.column;
  column.resize(static_cast<std::size_t>(m.NCELL));
  const auto array = [&](std::string_view header) {
    zan::unit_write(unit_map, "SCALARS " + std::string(zan::trim(header)) + " double 1\nLOOKUP_TABLE default");
    write_values(unit_map, column);
  };
  const OneBased<const double> centre[] = {f.CELL_X, f.CELL_Y, f.CELL_ELEV};
  for (int p = pos_x; p <= pos_bed; ++p) {
    const double factor = output_factor(p);  // positions 1 to 3 hold entries 1 to 3
    for (int c = 1; c <= m.NCELL; ++c) column[entry_of(c)] = centre[p - pos_x](c) * factor;
    array(output_header(p));
  }
  for (int k = 0; k < values.n; ++k) {
    const OutputColumn col = values.column[static_cast<std::size_t>(k)];
    const double factor = output_factor(col.entry);
    for (int c = 1; c <= m.NCELL; ++c) column[entry_of(c)] = cell_result_value(col.position, c, f, factor);
    array(output_header(col.entry));
  }
  zan::unit_close(unit_map);
}

void uti_int_to_text(int value, std::span<char> field) {
  std::fill(field.begin(), field.end(), ' ');
  const std::size_t length = field.size();
  if (length < 1) return;
  std::size_t sign = 0;
  long long magnitude = value;
  if (value < 0) {
    if (length < 2) {
      field[0] = '*';
      return;
    }
    field[0] = '-';
    sign = 1;
    magnitude = -magnitude;
  }
  std::string digits;
  do {
    digits.insert(digits.begin(), uti_digit_to_char(static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude > 0);
  if (digits.size() > length - sign) {
    std::fill(field.begin(), field.end(), '*');
    return;
  }
  std::copy(digits.begin(), digits.end(), field.begin() + static_cast<std::ptrdiff_t>(sign));
}

char uti_digit_to_char(int d) { return d >= 0 && d <= 9 ? static_cast<char>('0' + d) : '*'; }

}  // namespace sol
