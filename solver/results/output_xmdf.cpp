// output_xmdf: one time step of <case>_XMDF.h5, the cell quantities brought to the vertices
// (NVERT single-precision values per step, the velocity as x, y pairs). Vertex water
// surface: the wet active cells' WSE interpolated with the boundary levels (interpolation 2,
// NVH), raised to the vertex bed, so that a vertex with no wet cell shows its bed. Depth:
// water surface minus bed, at least 0; at a vertex of a pressurized cell the interpolated
// cell depth. Velocity: interpolation 1 with the boundary velocities (NVU, NVV); speed its
// magnitude; temperature with its boundary values (NVT); infiltration the mean of all cells
// (interpolation 4); the other fields the mean of the active cells (interpolation 1, -1).
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/conversions.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/mesh/gradients.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/results/output_variables.hpp"
#include "solver/results/output_xmdf.hpp"

namespace sol {

namespace {

// Work arrays of the vertex file, sized at the first output and kept for the next ones.
struct VertexWork {
  std::vector<double> cells;                        // NCELL: a cell field handed to the interpolation
  std::vector<double> wse, u, v, value, weight;     // NVERT
  std::vector<int> pressurized;                     // NVERT: 1 at a vertex of a pressurized cell
  std::vector<float> buffer;                        // 2 NVERT: one step of a dataset
};
VertexWork work;

OneBased<double> view(std::vector<double>& v) { return std::span<double>(v); }

struct Interpolation {
  MeshView m;
  BoundaryTable bt;
  FlowFields flow;
  OneBased<const int> cell_type;

  // interpolation(IGO, NV) of work.cells into `out`
  void operator()(int IGO, int NV, std::vector<double>& out) const {
    cell_to_vertex2(IGO, NV, cell_type, view(work.cells), view(out), view(work.weight), m, bt, flow);
  }
};

// The cell values of `quantity` into work.cells.
void fill_cells(int quantity, const CellResultFields& f, OneBased<const double> slope) {
  for (int c = 1; c <= run.NCELL; ++c) work.cells[entry_of(c)] = xmdf_cell_value(quantity, c, f, slope);
}

// The vertex water surface, and with pressure zones the vertices of pressurized cells.
void vertex_water_surface(const Interpolation& to_vertices, const CellResultFields& f, OneBased<const int> cell_press) {
  for (int c = 1; c <= run.NCELL; ++c) work.cells[entry_of(c)] = xmdf_cell_value(pos_wse, c, f, {});
  to_vertices(2, run.NVH, work.wse);
  for (int iv = 1; iv <= run.NVERT; ++iv)
    work.wse[entry_of(iv)] = std::max(work.wse[entry_of(iv)], to_vertices.m.ELEV(iv));
  if (run.N_PRESS <= 0) return;
  std::fill(work.pressurized.begin(), work.pressurized.end(), 0);
  for (int c = 1; c <= run.NCELL; ++c) {
    if (f.WD(c) <= run.WD_MIN || f.cell_type(c) <= 0 || cell_press(c) <= 0) continue;
    for (int iv : to_vertices.m.cell_vertices(c)) work.pressurized[entry_of(iv)] = 1;
  }
}

void vertex_velocity(const Interpolation& to_vertices, const CellResultFields& f) {
  fill_cells(pos_u, f, {});
  to_vertices(1, run.NVU, work.u);
  fill_cells(pos_v, f, {});
  to_vertices(1, run.NVV, work.v);
}

// The SI vertex values of a scalar dataset into work.value.
void vertex_values(int quantity, const Interpolation& to_vertices, const CellResultFields& f,
                   OneBased<const double> slope) {
  const MeshView& m = to_vertices.m;
  std::vector<double>& out = work.value;
  const auto each_vertex = [&](auto value_at) {
    for (int iv = 1; iv <= run.NVERT; ++iv) out[entry_of(iv)] = value_at(iv);
  };
  const auto interpolated = [&](OneBased<const double> field, int IGO, int NV) {
    if (field.empty()) return std::fill(out.begin(), out.end(), 0.0);  // a field the run does not hold
    fill_cells(quantity, f, slope);
    to_vertices(IGO, NV, out);
  };
  switch (quantity) {
    case pos_bed:
      return each_vertex([&](int iv) { return m.ELEV(iv); });
    case pos_wse:
      return each_vertex([&](int iv) { return work.wse[entry_of(iv)]; });
    case pos_depth: {
      if (run.N_PRESS > 0) {
        fill_cells(pos_depth, f, slope);
        to_vertices(2, -1, out);
      }
      return each_vertex([&](int iv) {
        const std::size_t i = entry_of(iv);
        return run.N_PRESS > 0 && work.pressurized[i] == 1 ? out[i] : std::max(work.wse[i] - m.ELEV(iv), 0.0);
      });
    }
    case pos_speed:
      return each_vertex([&](int iv) { return std::hypot(work.u[entry_of(iv)], work.v[entry_of(iv)]); });
    case pos_temperature:
      return interpolated(f.TT, 1, run.NVT);
    case pos_infiltration:
      return interpolated(f.CELL_INFIL_DEP, 4, -1);
    case pos_tk:
      return interpolated(f.TK, 1, -1);
    case pos_ed:
      return interpolated(f.ED, 1, -1);
    case pos_vis:
      return interpolated(f.VIS, 1, -1);
    case pos_bed_change: {
      if (moving_mesh_bed_change()) {
        fill_cells(quantity, f, slope);
        return to_vertices(1, -2, out);
      }
      const OneBased<const double> start = real_view(pool.rs.ELEV_INI);
      return each_vertex([&](int iv) { return run.MOD_EROSION == 2 ? start(iv) - m.ELEV(iv) : 0.0; });
    }
    case pos_d50:
    case pos_d50_layer2:  // the mean of the cells that hold a diameter
      fill_cells(quantity, f, slope);
      return to_vertices(1, -2, out);
    default:  // Froude number, shear and the morphology fields
      fill_cells(quantity, f, slope);
      to_vertices(1, -1, out);
  }
}

}  // namespace

void output_xmdf() {
  const std::vector<XmdfDataset> datasets = xmdf_datasets(false);
  const CellResultFields f = cell_result_fields();
  for (const XmdfDataset& d : datasets) check_cell_value_data(d.quantity, f, "output_xmdf");
  const XmdfSurface surface = xmdf_surface_slope();

  const auto ncell = static_cast<std::size_t>(run.NCELL), nvert = static_cast<std::size_t>(run.NVERT);
  work.cells.resize(ncell);
  for (std::vector<double>* v : {&work.wse, &work.u, &work.v, &work.value, &work.weight}) v->resize(nvert);
  work.pressurized.resize(nvert);
  work.buffer.resize(2 * nvert);
  const Interpolation to_vertices{mesh_view(), boundary_table(), surface.flow, f.cell_type};
  vertex_water_surface(to_vertices, f, int_view(pool.is.cell_press));
  const bool velocity = std::any_of(datasets.begin(), datasets.end(),
                                    [](const XmdfDataset& d) { return d.quantity == pos_u || d.quantity == pos_speed; });
  if (velocity) vertex_velocity(to_vertices, f);

  XmdfFile file;
  xmdf_open_file(file, case_data.casename + "_XMDF.h5", xmdf.vertex_started);
  for (const XmdfDataset& d : datasets) {
    std::span<float> step(work.buffer.data(), d.kind == xmdf_vector ? 2 * nvert : nvert);
    if (d.kind == xmdf_vector) {
      for (std::size_t i = 0; i < nvert; ++i) {
        step[2 * i] = static_cast<float>(work.u[i] * d.factor);
        step[2 * i + 1] = static_cast<float>(work.v[i] * d.factor_y);
      }
    } else {
      vertex_values(d.quantity, to_vertices, f, surface.slope);
      const double offset =
          d.quantity == pos_temperature && d.factor > fahrenheit_factor_above && !f.TT.empty()
              ? zan::fahrenheit_at_zero_celsius
              : 0.0;
      for (std::size_t i = 0; i < nvert; ++i) step[i] = static_cast<float>(work.value[i] * d.factor + offset);
    }
    xmdf_write_step(file, d, step);
  }
  xmdf_close_file(file);
}

}  // namespace sol
