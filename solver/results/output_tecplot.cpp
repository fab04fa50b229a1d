// output_tecplot: the Tecplot result map <case>_TEC<i>.dat. Values are formed per column,
// at the vertices (VERTEX not 0) or the cells; the columns of an unstructured mesh are
// written one after the other as they are formed, those of a structured mesh all formed
// first and then gathered block by block.
//   cell values: depth d = WD of a wet active cell (channel depth of a channel cell), else 0;
//     U, V, speed as stored; Froude and shear 0 for a dry cell, the Manning friction
//     velocity capped at 4 sqrt(g WD s), s the water-surface slope (at most 1);
//   vertex values: the water surface w = max(interpolated surface, bed), the depth from it
//     (the interpolated cell depth at a vertex under a ceiling), U and V of the wet cells,
//     the speed of the vertex velocity, the other quantities as cell values brought to the
//     vertices;
//   structured blocks: vertex depth w - bed (0 below WD_MIN), vertex U and V of every active
//     cell, Froude number and shear of each location from its own depth and speed.
// Froude number and the D50 columns carry no unit factor; a temperature with the Fahrenheit
// factor adds 32. A coastal run adds the wave columns: height 4 sqrt(m0) [m], mean direction
// [deg] (of the cells deeper than WD_MIN) and mean frequency sigma_bar/2 pi [Hz] (with
// USER(6) 2 the peak frequency of the wet cells); at the vertices from the wet cells.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/face_fluxes.hpp"
#include "solver/flow/landflow_velocity.hpp"
#include "solver/mesh/gradients.hpp"
#include "solver/results/map_files.hpp"
#include "solver/results/map_vertices.hpp"
#include "solver/results/output_results.hpp"
#include "solver/results/output_variables.hpp"
#include "solver/results/tecplot_records.hpp"
#include "solver/results/text_maps.hpp"
#include "solver/waves/coast_wave_output_fields.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

// The acceleration columns, after the table's positions and the wave columns.
constexpr int col_ax = 101, col_ay = 102, col_am = 103;
constexpr int col_wave_h = 104, col_wave_ang = 105, col_wave_fr = 106;
constexpr std::size_t header_width = 16;
constexpr double manning_depth_exponent = 0.33333;  // of the depth in the Manning friction velocity
constexpr double slope_cap_factor = 4.0;            // friction velocity at most 4 sqrt(g WD s)
constexpr double fahrenheit_offset = 32.0;

struct TecColumn {
  int position = 0;    // output position, or col_ax .. col_am
  std::string header;  // 16 characters
  double factor = 1.0;
};

std::vector<TecColumn> tecplot_columns(const CellResultFields& f) {
  const OutputColumns selected = selected_columns();
  std::vector<TecColumn> cols;
  for (int k = 0; k < selected.n; ++k) {
    const OutputColumn col = selected.column[static_cast<std::size_t>(k)];
    if (col.position > pos_bed && !has_cell_value(col.position)) continue;
    if (col.position > pos_bed) check_cell_value_data(col.position, f, "output_tecplot");
    const std::string& header = case_data.output_variable_table[entry_of(col.entry)].header;
    cols.push_back({col.position, header, output_factor(col.entry)});
  }
  if (run.MOD_MODULE == 3)
    for (const auto& [code, name] :
         {std::pair{col_wave_h, " WAVE_H(m)"}, {col_wave_ang, " WAVE_Ang(m)"}, {col_wave_fr, " WAVE_Fr(Hz)"}}) {
      std::string header = name;
      header.resize(header_width, ' ');  // left in its field, leading blank and all
      cols.push_back({code, header, 1.0});
    }
  if (run.USER[26] >= 1)
    for (const auto& [code, name] : {std::pair{col_ax, "AX"}, {col_ay, "AY"}, {col_am, "AM"}})
      cols.push_back({code, name, 1.0});
  return cols;
}

// The written value of a column from its SI value.
double scaled(int position, double v, double f) {
  switch (position) {
    case pos_froude:
    case pos_d50:
    case pos_conc:
    case pos_d50_layer2:
      return v;
    case pos_temperature:
      return f > fahrenheit_factor_above ? f * v + fahrenheit_offset : f * v;
    default:
      return f * v;
  }
}

struct TecplotMap {
  const CellResultFields& f;
  MapMesh mm;
  bool structured = false;
  std::span<const double> w;           // vertex water surface, at least the bed
  std::span<const int> marks;          // vertices under a ceiling
  std::span<const double> gx, gy;      // water-surface gradient of the cells
  std::span<const double> ax, ay;      // accelerations of the cells (USER(26) >= 1)
  std::span<const double> wave_h, wave_ang, wave_fr;  // wave columns of the cells (MOD_MODULE 3)
};

bool wet(const TecplotMap& t, int c) { return t.f.WD(c) > run.WD_MIN; }

double cell_depth(const TecplotMap& t, int c) {
  const int type = t.f.cell_type(c);
  if (type == 2 && !t.f.CELL_CHAN_DEPTH.empty()) return t.f.CELL_CHAN_DEPTH(c);
  return type >= 1 && wet(t, c) ? t.f.WD(c) : 0.0;
}

double field_or_zero(OneBased<const double> field, int c) { return field.empty() ? 0.0 : field(c); }

// Froude number and shear of a structured block from a location's speed q, depth h and n.
double block_froude(double q, double h) { return q / std::sqrt(run.GRAV * std::max(h, run.WD_MIN)); }
double block_shear(double q, double h, double n) {
  const double ustar = run.MOD_TURBIDITY >= 1
                           ? q * std::sqrt(n)
                           : std::sqrt(run.GRAV / std::pow(std::max(h, run.WD_MIN), manning_depth_exponent)) * n * q;
  return 1000.0 * ustar * ustar;
}

double cell_shear(const TecplotMap& t, int c) {
  const CellResultFields& f = t.f;
  if (t.structured) return block_shear(std::hypot(f.U(c), f.V(c)), cell_depth(t, c), f.N_MANN(c));
  if (!wet(t, c)) return 0.0;
  const double u2 = f.U(c) * f.U(c) + f.V(c) * f.V(c), n = f.N_MANN(c);
  if (run.MOD_TURBIDITY != 0) return 1000.0 * u2 * n;
  double ustar = n * std::sqrt(run.GRAV * u2 / std::pow(std::max(f.WD(c), run.WD_MIN), manning_depth_exponent));
  if (run.MOD_EROSION != 20) {
    const std::size_t k = entry_of(c);
    const double slope = std::max(std::min(std::hypot(t.gx[k], t.gy[k]), 1.0), 1e-20);
    ustar = std::min(ustar, slope_cap_factor * std::sqrt(run.GRAV * f.WD(c) * slope));
  }
  return 1000.0 * ustar * ustar;
}

// The total suspended concentration of a mobile bed in this map [ppm]: a turbidity current's
// conc_tot as stored; otherwise 1e6 s (the sum of the classes' volumetric concentrations) in
// a wet cell, 0 in a dry one. Other runs show 0.
double tecplot_concentration(const TecplotMap& t, int c) {
  const CellResultFields& f = t.f;
  if (run.MOD_EROSION != 2) return 0.0;
  if (run.MOD_TURBIDITY != 0) return f.turbidity.conc_tot(c);
  if (!wet(t, c)) return 0.0;
  double C = 0.0;
  for (int k = 1; k <= f.sed_conc.n2; ++k) C += f.sed_conc(c, k);
  return 1e6 * f.SPEC_GRAV * C;
}

// The SI value of a column at cell c.
double cell_value(const TecplotMap& t, int position, int c) {
  const CellResultFields& f = t.f;
  switch (position) {
    case pos_depth:
      return cell_depth(t, c);
    case pos_u:
      return f.U(c);
    case pos_v:
      return f.V(c);
    case pos_speed:
      return std::hypot(f.U(c), f.V(c));
    case pos_froude:
      return t.structured ? block_froude(std::hypot(f.U(c), f.V(c)), cell_depth(t, c))
                          : cell_result_value(pos_froude, c, f, 1.0);
    case pos_shear:
      return cell_shear(t, c);
    case pos_temperature:
      return field_or_zero(f.TT, c);
    case pos_infiltration:
      return run.MOD_INFIL >= 1 ? field_or_zero(f.CELL_INFIL_DEP, c) : 0.0;
    case pos_tk:
      return field_or_zero(f.TK, c);
    case pos_ed:
      return field_or_zero(f.ED, c);
    case pos_vis:
      return field_or_zero(f.VIS, c);
    case pos_capacity:
    case pos_d50_critical:
    case pos_shields:
    case pos_v_critical:
      return run.MOD_EROSION == 1 ? f.morphology[static_cast<std::size_t>(position - pos_capacity)](c) : 0.0;
    case pos_bed_change:
      return cell_bed_change(c, f);
    case pos_d50:
      return field_or_zero(f.d50, c);
    case pos_d50_layer2:
      return field_or_zero(f.d50_layer2, c);
    case pos_conc:
      return tecplot_concentration(t, c);
    case col_ax:
      return t.ax[entry_of(c)];
    case col_ay:
      return t.ay[entry_of(c)];
    case col_am:
      return std::hypot(t.ax[entry_of(c)], t.ay[entry_of(c)]);
    case col_wave_h:
      return t.wave_h[entry_of(c)];
    case col_wave_ang:
      return t.wave_ang[entry_of(c)];
    case col_wave_fr:
      return t.wave_fr[entry_of(c)];
    default:
      error_stop("Stopped in output_tecplot: column without a cell value", position);
  }
}

// The cell values of a column brought to the vertices with `mode` and `code`.
void interpolated(const TecplotMap& t, int position, int mode, int code, std::span<double> out) {
  std::vector<double>& cells = map_work.cells;
  cells.resize(static_cast<std::size_t>(t.mm.m.NCELL));
  for (int c = 1; c <= t.mm.m.NCELL; ++c) cells[entry_of(c)] = cell_value(t, position, c);
  to_vertices(t.mm, mode, code, cells, out);
}

// The SI values of a column at every vertex.
void vertex_values(const TecplotMap& t, int position, std::span<double> out) {
  const MeshView& m = t.mm.m;
  const MapWork& w = map_work;
  const auto each = [&](auto value) {
    for (int iv = 1; iv <= m.NVERT; ++iv) out[entry_of(iv)] = value(entry_of(iv), iv);
  };
  switch (position) {
    case pos_x:
      return each([&](std::size_t, int iv) { return m.X(iv); });
    case pos_y:
      return each([&](std::size_t, int iv) { return m.Y(iv); });
    case pos_bed:
      return each([&](std::size_t, int iv) { return m.ELEV(iv); });
    case pos_wse:
      return each([&](std::size_t k, int) { return t.w[k]; });
    case pos_depth:
      return each([&](std::size_t k, int) { return w.depth[k]; });
    case pos_u:
      return each([&](std::size_t k, int) { return w.uv[k]; });
    case pos_v:
      return each([&](std::size_t k, int) { return w.vv[k]; });
    case pos_speed:
      return each([&](std::size_t k, int) { return std::hypot(w.uv[k], w.vv[k]); });
    case pos_froude:
      if (t.structured)
        return each([&](std::size_t k, int) { return block_froude(std::hypot(w.uv[k], w.vv[k]), w.depth[k]); });
      return interpolated(t, position, 1, -1, out);
    case pos_shear:
      if (t.structured) {
        to_vertices(t.mm, 1, -1, t.f.N_MANN.all(), out);
        return each([&](std::size_t k, int) { return block_shear(std::hypot(w.uv[k], w.vv[k]), w.depth[k], out[k]); });
      }
      return interpolated(t, position, 1, -1, out);
    case pos_temperature:
      return interpolated(t, position, 1, run.NVT, out);
    case pos_infiltration:
      return interpolated(t, position, 4, -1, out);
    case pos_d50:
    case pos_d50_layer2:
      return interpolated(t, position, 1, -2, out);
    case pos_bed_change: {
      if (run.MOD_EROSION != 2) return each([](std::size_t, int) { return 0.0; });
      if (moving_mesh_bed_change()) return interpolated(t, position, 1, -2, out);
      const OneBased<const double> start = real_view(pool.rs.ELEV_INI);
      return each([&](std::size_t, int iv) { return start(iv) - m.ELEV(iv); });
    }
    case col_ax:
      return each([&](std::size_t k, int) { return w.ax[k]; });
    case col_ay:
      return each([&](std::size_t k, int) { return w.ay[k]; });
    case col_am:
      return each([&](std::size_t k, int) { return std::hypot(w.ax[k], w.ay[k]); });
    case col_wave_h:
    case col_wave_ang:
    case col_wave_fr: {
      std::vector<double>& cells = map_work.cells;
      cells.resize(static_cast<std::size_t>(m.NCELL));
      for (int c = 1; c <= m.NCELL; ++c) cells[entry_of(c)] = wet(t, c) ? cell_value(t, position, c) : 0.0;
      return to_vertices(t.mm, 1, -1, cells, out);
    }
    default:
      return interpolated(t, position, 1, -1, out);
  }
}

// The advective accelerations (U.grad) U of the wet active cells, from the face velocities
// of face_uv; 0 elsewhere.
void accelerations(TecplotMap& t, std::vector<double>& ax, std::vector<double>& ay) {
  const MeshView& m = t.mm.m;
  MapWork& w = map_work;
  w.fu.assign(static_cast<std::size_t>(m.NFACE), 0.0);
  w.fv.assign(static_cast<std::size_t>(m.NFACE), 0.0);
  const OneBased<double> fu(std::span<double>(w.fu)), fv(std::span<double>(w.fv));
  face_uv(1, m, t.mm.bt, t.mm.flow.dryf, t.f.U, t.f.V, t.mm.flow.flux, fu, fv);
  ax.assign(static_cast<std::size_t>(m.NCELL), 0.0);
  ay.assign(static_cast<std::size_t>(m.NCELL), 0.0);
  for (int c = 1; c <= m.NCELL; ++c) {
    if (!wet(t, c) || t.f.cell_type(c) < 1) continue;
    double gxu = 0, gxv = 0, gyu = 0, gyv = 0;
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      const int face = m.LCLFC2(s);
      const double l = m.LOUT(s) * m.AREA(face);
      gxu += l * m.UNX(face) * fu(face);
      gxv += l * m.UNX(face) * fv(face);
      gyu += l * m.UNY(face) * fu(face);
      gyv += l * m.UNY(face) * fv(face);
    }
    ax[entry_of(c)] = (gxu * t.f.U(c) + gxv * t.f.V(c)) / m.VOL(c);
    ay[entry_of(c)] = (gyu * t.f.U(c) + gyv * t.f.V(c)) / m.VOL(c);
  }
}

// The wave columns of every cell: height 4 sqrt(max(m0, 0)), mean direction of the cells
// deeper than WD_MIN, mean frequency sigma_bar/2 pi, or with USER(6) 2 the peak frequency
// (0 in a dry cell). All 0 before the wave model's first step.
void wave_columns(const TecplotMap& t, std::vector<double>& h, std::vector<double>& ang, std::vector<double>& fr) {
  const int n = t.mm.m.NCELL;
  const std::size_t nc = static_cast<std::size_t>(n);
  h.assign(nc, 0.0);
  ang.assign(nc, 0.0);
  fr.assign(nc, 0.0);
  const WaveState& s = waves;
  if (!s.set_up) return;
  std::vector<int> wet_flags(nc);
  for (int c = 1; c <= n; ++c) wet_flags[entry_of(c)] = wet(t, c) ? 1 : 0;
  coast_wave_output_fields(wet_flags, ang);
  for (int c = 1; c <= n; ++c) {
    const std::size_t k = entry_of(c);
    h[k] = 4.0 * std::sqrt(std::max(s.m0[k], 0.0));
    if (run.USER[6] == 2)
      fr[k] = wet_flags[k] == 1 ? coast_cell_freq_spectrum(c) : 0.0;
    else
      fr[k] = s.sigma_bar[k] / (2.0 * run.PI);
  }
}

// The written values of column `col` (vertex or cell values) into `out`.
void column_values(const TecplotMap& t, const TecColumn& col, bool at_vertices, std::vector<double>& out) {
  const int n = at_vertices ? t.mm.m.NVERT : t.mm.m.NCELL;
  out.resize(static_cast<std::size_t>(n));
  if (at_vertices)
    vertex_values(t, col.position, out);
  else
    for (int c = 1; c <= n; ++c) out[entry_of(c)] = cell_value(t, col.position, c);
  for (double& v : out) v = scaled(col.position, v, col.factor);
}

// Column k (1-based) holds vertex values: with VERTEX not 0 all, else the coordinates, the
// bed and the water surface.
int first_cell_column(const std::vector<TecColumn>& cols) {
  if (run.VERTEX != 0) return static_cast<int>(cols.size()) + 1;
  const bool surface = cols.size() > 3 && cols[3].position == pos_wse;
  return surface ? 5 : 4;
}

void location_record(const std::vector<TecColumn>& cols) {
  if (run.VERTEX != 0) return;
  tecplot_varlocation(unit_map, first_cell_column(cols), static_cast<int>(cols.size()));
}

void unstructured_zone(const TecplotMap& t, const std::vector<TecColumn>& cols) {
  const MeshView& m = t.mm.m;
  const int first_count = m.vertex_count(1);
  if (first_count != 3 && first_count != 4) error_stop("Wrong Shape in outout_tecplt", 1);
  const int nvar = static_cast<int>(cols.size());
  tecplot_fe_zone(unit_map, m.NVERT, m.NCELL);
  tecplot_dt(unit_map, nvar);
  location_record(cols);
  const int first_cell = first_cell_column(cols);
  for (int k = 1; k <= nvar; ++k) {
    column_values(t, cols[entry_of(k)], k < first_cell, map_work.column);
    tecplot_block(unit_map, map_work.column);
  }
  tecplot_cells(unit_map, m.LCLVT1, m.LCLVT2, m.NCELL, "Stopped in output_tecplot NVTX");
}

void structured_zones(const TecplotMap& t, const std::vector<TecColumn>& cols) {
  const int nvar = static_cast<int>(cols.size()), first_cell = first_cell_column(cols);
  std::vector<std::vector<double>>& values = map_work.columns;
  values.resize(cols.size());
  for (int k = 1; k <= nvar; ++k) column_values(t, cols[entry_of(k)], k < first_cell, values[entry_of(k)]);
  const OneBased<const int> LP1 = int_view(pool.is.LP1), MP1 = int_view(pool.is.MP1), Lvert = int_view(pool.is.Lvert);
  std::vector<double>& block = map_work.column;
  int vo = 0, co = 0;
  for (int b = 1; b <= run.NBLOCK; ++b) {
    const int nv = LP1(b) * MP1(b), nc = (LP1(b) - 1) * (MP1(b) - 1);
    zan::unit_write(unit_map, "ZONE T=\"Zone-" + std::to_string(b) + "\",I=" + std::to_string(LP1(b)) +
                                  ",J=" + std::to_string(MP1(b)) + ",DATAPACKING=BLOCK");
    tecplot_dt(unit_map, nvar);
    location_record(cols);
    for (int k = 1; k <= nvar; ++k) {
      const std::vector<double>& all = values[entry_of(k)];
      if (k < first_cell) {
        block.resize(static_cast<std::size_t>(nv));
        for (int p = 1; p <= nv; ++p) block[entry_of(p)] = all[entry_of(Lvert(vo + p))];
      } else {
        block.assign(all.begin() + co, all.begin() + co + nc);
      }
      tecplot_block(unit_map, block);
    }
    vo += nv;
    co += nc;
  }
}

}  // namespace

void output_tecplot(const CellResultFields& f) {
  const std::vector<TecColumn> cols = tecplot_columns(f);
  const bool overland = run.MOD_SOLVER != 3;
  if (overland) landflow_velocity(real_view(pool.rs.WD));
  const std::string name = map_file_name("_TEC", ".dat", "Stopped in output_tecplot");
  open_map(unit_map, name, " *** ERROR: unable to open output file named ");

  MapWork& w = map_work;
  TecplotMap t{f, map_mesh(), run.IGFORM == 1, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  const MeshView& m = t.mm.m;
  const std::size_t nvert = static_cast<std::size_t>(m.NVERT), ncell = static_cast<std::size_t>(m.NCELL);
  w.face.assign(static_cast<std::size_t>(m.NFACE), 0.0);
  if (overland) {  // the water-surface slope landflow_velocity left
    w.gx.assign(rslice(pool.rs.SFX).begin(), rslice(pool.rs.SFX).end());
    w.gy.assign(rslice(pool.rs.SFY).begin(), rslice(pool.rs.SFY).end());
  } else {
    w.gx.assign(ncell, 0.0);
    w.gy.assign(ncell, 0.0);
    gradient_nv(run.NVH, real_view(pool.rs.WSE), OneBased<double>(std::span<double>(w.face)),
                OneBased<double>(std::span<double>(w.gx)), OneBased<double>(std::span<double>(w.gy)), m, t.mm.bt,
                t.mm.flow);
  }
  t.gx = w.gx;
  t.gy = w.gy;

  const OutputColumns selected = selected_columns();
  double surface_factor = 1.0;
  for (int k = 0; k < selected.n; ++k)
    if (selected.column[static_cast<std::size_t>(k)].position == pos_wse)
      surface_factor = output_factor(selected.column[static_cast<std::size_t>(k)].entry);
  w.w.assign(nvert, 0.0);
  w.marks.assign(nvert, 0);
  vertex_water_surface(t.mm, null_value / surface_factor, w.w, w.marks);
  for (int iv = 1; iv <= m.NVERT; ++iv) w.w[entry_of(iv)] = std::max(w.w[entry_of(iv)], m.ELEV(iv));
  t.w = w.w;
  t.marks = w.marks;

  const bool vertices = run.VERTEX != 0;
  if (vertices) {
    w.uv.assign(nvert, 0.0);
    w.vv.assign(nvert, 0.0);
    w.depth.assign(nvert, 0.0);
    if (t.structured) {
      std::vector<double>& cells = w.cells;
      cells.assign(f.U.all().begin(), f.U.all().end());
      to_vertices(t.mm, 1, run.NVU, cells, w.uv);
      cells.assign(f.V.all().begin(), f.V.all().end());
      to_vertices(t.mm, 1, run.NVV, cells, w.vv);
      for (int iv = 1; iv <= m.NVERT; ++iv) {
        const double e = w.w[entry_of(iv)] - m.ELEV(iv);
        w.depth[entry_of(iv)] = e < run.WD_MIN ? 0.0 : e;
      }
    } else {
      vertex_velocity(t.mm, w.uv, w.vv);
      w.cells.resize(ncell);
      for (int c = 1; c <= m.NCELL; ++c) w.cells[entry_of(c)] = cell_depth(t, c);
      vertex_depth(t.mm, w.cells, w.w, w.marks, w.depth);
    }
  }
  std::vector<double> wave_h, wave_ang, wave_fr;
  if (run.MOD_MODULE == 3) {
    wave_columns(t, wave_h, wave_ang, wave_fr);
    t.wave_h = wave_h;
    t.wave_ang = wave_ang;
    t.wave_fr = wave_fr;
  }
  std::vector<double> ax_cells, ay_cells;
  if (run.USER[26] >= 1) {
    accelerations(t, ax_cells, ay_cells);
    t.ax = ax_cells;
    t.ay = ay_cells;
    if (vertices) {
      w.ax.assign(nvert, 0.0);
      w.ay.assign(nvert, 0.0);
      to_vertices(t.mm, 1, -1, ax_cells, w.ax);
      to_vertices(t.mm, 1, -1, ay_cells, w.ay);
    }
  }

  zan::unit_write(unit_map, t.structured ? " TITLE = \"STRUCTURED MESH ZAN-2D Result Output\""
                                         : " TITLE = \"UNSTRUCTURED MESH ZAN-2D Result Output\"");
  std::vector<std::string> headers;
  for (const TecColumn& c : cols) headers.push_back(c.header);
  tecplot_variables(unit_map, headers);
  if (t.structured)
    structured_zones(t, cols);
  else
    unstructured_zone(t, cols);
  zan::unit_close(unit_map);
}

}  // namespace sol
