// output_sms_vertex: the vertex result file ZANN, <case>_ZANN<i>.dat, the vertex twin of the
// ZANC file.
//   line 1: "  Point_ID," then per column its header and a comma, right-aligned in 20 columns
//   lines 2..NVERT+1: vertex (I8), ",x,y,bed" and ",value" per column (F19.9), output units.
// The water surface, depth and velocity are formed at the vertices (map_vertices.hpp), the
// other quantities from the cell values of the ZANC file (temperature -999 in a dry cell,
// k, epsilon and viscosity as stored, the morphology of a dry cell 0) brought to the vertices.
// A null (-999) cell is left out of a vertex mean; a vertex with none but null cells and no
// boundary value shows -999. The velocities of an overland run are formed first
// (landflow_velocity), as for every map of those solvers.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/landflow_velocity.hpp"
#include "solver/results/map_files.hpp"
#include "solver/results/map_vertices.hpp"
#include "solver/results/output_results.hpp"
#include "solver/results/text_maps.hpp"

namespace sol {

namespace {

struct VertexMap {
  const CellResultFields& f;
  MapMesh mm;
};

bool wet(const VertexMap& v, int c) { return v.f.WD(c) > run.WD_MIN; }

// Cell values of `field` (0 where the run keeps none) brought to the vertices, mode 1 code -1.
void stored_field(const VertexMap& v, OneBased<const double> field, bool zero_dry, std::span<double> out) {
  std::vector<double>& cells = map_work.cells;
  cells.assign(static_cast<std::size_t>(v.mm.m.NCELL), 0.0);
  if (!field.empty())
    for (int c = 1; c <= v.mm.m.NCELL; ++c) cells[entry_of(c)] = zero_dry && !wet(v, c) ? 0.0 : field(c);
  to_vertices(v.mm, 1, -1, cells, out);
}

// The temperature of the wet cells (with the Fahrenheit offset before the factor) brought
// to the vertices over the wet active cells and the boundary values of NVT; `null` where
// neither reaches a vertex.
void temperature(const VertexMap& v, double factor, double null, std::span<double> out) {
  const MeshView& m = v.mm.m;
  if (v.f.TT.empty()) return std::fill(out.begin(), out.end(), 0.0);
  const double offset =
      factor > fahrenheit_factor_above ? zan::fahrenheit_at_zero_celsius / zan::fahrenheit_per_celsius : 0.0;
  std::vector<double>& cells = map_work.cells;
  std::vector<int>& take = map_work.icell;
  cells.assign(static_cast<std::size_t>(m.NCELL), null);
  take.assign(static_cast<std::size_t>(m.NCELL), 0);
  for (int c = 1; c <= m.NCELL; ++c)
    if (wet(v, c) && v.mm.cell_type(c) >= 1) {
      cells[entry_of(c)] = v.f.TT(c) + offset;
      take[entry_of(c)] = 1;
    }
  to_vertices(v.mm, 1, run.NVT, cells, out, take);
  for (std::size_t k = 0; k < out.size(); ++k)
    if (map_work.wsum[k] == 0.0) out[k] = null;
}

// The SI values (with the temperature offset) of `position` at every vertex.
void vertex_column(const VertexMap& v, int position, double factor, std::span<double> out) {
  const MeshView& m = v.mm.m;
  const MapWork& w = map_work;
  const auto each = [&](auto value) {
    for (int iv = 1; iv <= m.NVERT; ++iv) out[entry_of(iv)] = value(entry_of(iv), iv);
  };
  const auto from_cells = [&](int mode, int code = -1) {
    std::vector<double>& cells = map_work.cells;
    cells.resize(static_cast<std::size_t>(m.NCELL));
    for (int c = 1; c <= m.NCELL; ++c) cells[entry_of(c)] = cell_result_value(position, c, v.f, 1.0);
    to_vertices(v.mm, mode, code, cells, out);
  };
  switch (position) {
    case pos_wse:
      return each([&](std::size_t k, int) { return w.w[k]; });
    case pos_depth:
      return each([&](std::size_t k, int) { return w.depth[k]; });
    case pos_u:
      return each([&](std::size_t k, int) { return w.uv[k]; });
    case pos_v:
      return each([&](std::size_t k, int) { return w.vv[k]; });
    case pos_speed:
      return each([&](std::size_t k, int) { return std::hypot(w.uv[k], w.vv[k]); });
    case pos_froude:
    case pos_shear:
      return from_cells(1);
    case pos_temperature:
      return temperature(v, factor, null_value / factor, out);
    case pos_infiltration:
      if (run.MOD_INFIL < 1 || v.f.CELL_INFIL_DEP.empty()) return each([](std::size_t, int) { return 0.0; });
      return from_cells(4);
    case pos_tk:
      return stored_field(v, v.f.TK, false, out);
    case pos_ed:
      return stored_field(v, v.f.ED, false, out);
    case pos_vis:
      return stored_field(v, v.f.VIS, false, out);
    case pos_capacity:
    case pos_d50_critical:
    case pos_shields:
    case pos_v_critical:
      if (run.MOD_EROSION != 1) return each([](std::size_t, int) { return 0.0; });
      return stored_field(v, v.f.morphology[static_cast<std::size_t>(position - pos_capacity)], true, out);
    case pos_d50:
      if (run.MOD_EROSION == 0) return each([&](std::size_t, int) { return null_value / factor; });
      return from_cells(1, -2);
    case pos_bed_change: {
      if (run.MOD_EROSION != 2) return each([](std::size_t, int) { return 0.0; });
      if (moving_mesh_bed_change()) return from_cells(1, -2);
      const OneBased<const double> start = real_view(pool.rs.ELEV_INI);
      return each([&](std::size_t, int iv) { return start(iv) - m.ELEV(iv); });
    }
    case pos_d50_layer2:
      if (run.MOD_EROSION == 0) return each([](std::size_t, int) { return 0.0; });
      return from_cells(1, -2);
    case pos_conc:
      if (run.MOD_EROSION != 2) return each([](std::size_t, int) { return 0.0; });
      return from_cells(1);
    default:
      error_stop("Stopped in output_sms_vertex: output position without a quantity", position);
  }
}

}  // namespace

void output_sms_vertex(const CellResultFields& f) {
  const OutputColumns values = value_columns(f, "output_sms_vertex");
  const std::string name = map_file_name("_ZANN", ".dat", "Stopped in output_sms_vertex");
  if (run.MOD_SOLVER != 3) landflow_velocity(real_view(pool.rs.WD));
  open_map(unit_map, name, " *** ERROR: unable to open ZANN output file named ");
  zan::unit_write(unit_map, comma_map_header("  Point_ID,", values));

  VertexMap v{f, map_mesh()};
  const MeshView& m = v.mm.m;
  MapWork& w = map_work;
  const std::size_t nvert = static_cast<std::size_t>(m.NVERT);
  std::array<double, n_output_positions> factor{};
  double surface_factor = 1.0;
  for (int k = 0; k < values.n; ++k) {
    const OutputColumn col = values.column[static_cast<std::size_t>(k)];
    factor[static_cast<std::size_t>(k)] = output_factor(col.entry);
    if (col.position == pos_wse) surface_factor = factor[static_cast<std::size_t>(k)];
  }
  w.w.assign(nvert, 0.0);
  w.marks.assign(nvert, 0);
  vertex_water_surface(v.mm, null_value / surface_factor, w.w, w.marks);
  w.cells.resize(static_cast<std::size_t>(m.NCELL));
  for (int c = 1; c <= m.NCELL; ++c)
    w.cells[entry_of(c)] = v.mm.cell_type(c) > 0 && wet(v, c) ? f.WD(c) : 0.0;
  w.depth.assign(nvert, 0.0);
  vertex_depth(v.mm, w.cells, w.w, w.marks, w.depth);
  w.uv.assign(nvert, 0.0);
  w.vv.assign(nvert, 0.0);
  vertex_velocity(v.mm, w.uv, w.vv);

  std::vector<std::vector<double>>& columns = w.columns;
  columns.resize(static_cast<std::size_t>(values.n));
  for (int k = 0; k < values.n; ++k) {
    std::vector<double>& col = columns[static_cast<std::size_t>(k)];
    col.resize(nvert);
    vertex_column(v, values.column[static_cast<std::size_t>(k)].position, factor[static_cast<std::size_t>(k)], col);
  }

  const double fx = output_factor(pos_x), fy = output_factor(pos_y), fz = output_factor(pos_bed);
  std::string line;
  for (int iv = 1; iv <= m.NVERT; ++iv) {
    line.clear();
    zan::put_I(line, iv, 8);
    add_map_value(line, m.X(iv) * fx);
    add_map_value(line, m.Y(iv) * fy);
    add_map_value(line, m.ELEV(iv) * fz);
    for (int k = 0; k < values.n; ++k)
      add_map_value(line, columns[static_cast<std::size_t>(k)][entry_of(iv)] * factor[static_cast<std::size_t>(k)]);
    zan::unit_write(unit_map, line);
  }
  zan::unit_close(unit_map);
}

}  // namespace sol
