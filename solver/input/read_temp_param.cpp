// read_temp_param: the temperature block at the end of <case>.DAT, each group after one "//"
// label line (the first after four: three banner lines and its own label), list-directed:
//   start day of the year (below 0.5: no solar, bed-absorption or surface-loss terms)
//   Latitude [deg] Longitude [deg] Time_Fog_Lift [h]
//   N_point, then N_point rows X Y [m] Azi [deg] Shade_Height Distance river_width [m]
//   Shade_solar Shade_air_temperature (fractions)
//   bed_top_sol bed_albedo (fractions) bed_extinc [1/m]
//   bed_thk_top bed_thk_deep [cm]
//   AA BB (wind function AA + BB WS)
//   six time-value function ids: CC Tair [C] TDew [C] Pair [mb] WS [m/s] Solar [W/m2]
//   np, then np rows X Y [m] TEM [C] of the initial temperature field
// Angles are kept in radians (Longitude in degrees), thicknesses in metres (times 0.01 in
// single precision, as the system has always converted them).
#include "solver/input/read_temp_param.hpp"

#include <string>

#include "common/units.hpp"
#include "solver/core/boundary_table.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/input/record_reader.hpp"

namespace sol {

namespace {

constexpr double cm_to_m = static_cast<double>(0.01f);  // [m/cm]
const char* const met_names[n_met_series] = {"cloud cover", "air temperature", "dew-point temperature",
                                             "air pressure", "wind speed", "solar radiation"};

void read_block(TemperatureBlock& tb) {
  for (int k = 0; k < 4; ++k) read_label();
  read_values({&tb.start_day});
  read_label();
  read_values({&tb.Latitude, &tb.Longitude, &tb.Time_Fog_Lift});
  tb.Latitude *= run.PI / 180.0;
  read_label();
  long long n_point = 0;
  read_values({&n_point});
  tb.shade_point.assign(table_length(n_point, "N_point"), {});
  for (ShadePoint& p : tb.shade_point) {
    read_values({&p.X, &p.Y, &p.Azi, &p.Shade_Height, &p.Distance, &p.river_width});
    p.Azi *= run.PI / 180.0;
  }
  read_label();
  read_values({&tb.Shade_solar, &tb.Shade_air_temperature});
  read_label();
  read_values({&tb.bed_top_sol, &tb.bed_albedo, &tb.bed_extinc});
  read_label();
  read_values({&tb.bed_thk_top, &tb.bed_thk_deep});
  tb.bed_thk_top *= cm_to_m;
  tb.bed_thk_deep *= cm_to_m;
  read_label();
  read_values({&tb.AA, &tb.BB});
  read_label();
  std::array<int, n_met_series>& id = tb.met_id;
  read_values({&id[0], &id[1], &id[2], &id[3], &id[4], &id[5]});
  read_label();
  long long np = 0;
  read_values({&np});
  tb.initial_point.assign(table_length(np, "np"), {});
  for (InitialTemperaturePoint& p : tb.initial_point) read_values({&p.X, &p.Y, &p.TEM});
}

// The shade blend divides by the river width; every series id names a function of the case
// file; the solar and loss terms cannot run without the air, dew-point and solar series.
void check_block(const TemperatureBlock& tb) {
  for (std::size_t k = 0; k < tb.shade_point.size(); ++k)
    if (!(tb.shade_point[k].river_width > 0.0))
      error_stop("Stopped in read_temp_param: river_width of shade point " + std::to_string(k + 1) +
                     " is not above 0",
                 static_cast<long>(k + 1));
  for (int s = 0; s < n_met_series; ++s) {
    const int id = tb.met_id[static_cast<std::size_t>(s)];
    if (id > run.NTVF)
      error_stop("Stopped in read_temp_param: the " + std::string(met_names[s]) + " series " + std::to_string(id) +
                     " is not a time-value function of the case file",
                 id);
  }
  if (tb.start_day < 0.5) return;
  for (int s : {met_tair, met_tdew, met_solar})
    if (tb.met_id[static_cast<std::size_t>(s)] <= 0)
      error_stop("Stopped in read_temp_param: the solar and surface-loss terms need the " +
                     std::string(met_names[s]) + " series (a start day of 0.5 or more)",
                 s + 1);
}

// The temperature equation takes heat through the other boundary types only.
void check_boundary_types() {
  const std::span<int> lbnd = islice(pool.is.LBND);
  for (int b = 1; b <= run.NBDF_MESH; ++b) {
    const BoundaryRow row = boundary_row(lbnd, b);
    const int type = row.type();
    if (type != FIX_H && type != BLOCK_FACE) continue;
    error_stop("Stopped in read_temp_param: the temperature equation has no " +
                   std::string(type == FIX_H ? "FIX-H" : "BLOCK-FACE") + " boundary; boundary id " +
                   std::to_string(row.BD_ID) + ", face " + std::to_string(row.IFACE),
               row.BD_ID);
  }
}

// Every cell's centre as the mean of its vertices, and the shade point nearest it (the first
// of equally near ones).
void cell_shade_points(TemperatureBlock& tb) {
  const std::span<const int> LCLVT1 = islice(pool.is.LCLVT1), LCLVT2 = islice(pool.is.LCLVT2);
  const std::span<const double> X = rslice(pool.rs.X), Y = rslice(pool.rs.Y);
  const std::span<double> CELL_X = rslice(pool.rs.CELL_X), CELL_Y = rslice(pool.rs.CELL_Y);
  for (std::size_t c = 0; c < count_of(run.NCELL); ++c) {
    double x = 0.0, y = 0.0;
    const int first = LCLVT1[c], last = LCLVT1[c + 1];
    for (int s = first; s < last; ++s) {
      x += X[entry_of(LCLVT2[static_cast<std::size_t>(s)])];
      y += Y[entry_of(LCLVT2[static_cast<std::size_t>(s)])];
    }
    CELL_X[c] = x / (last - first);
    CELL_Y[c] = y / (last - first);
  }
  tb.cell_shade_point.clear();
  if (tb.shade_point.empty()) return;
  tb.cell_shade_point.assign(count_of(run.NCELL), 1);
  for (std::size_t c = 0; c < count_of(run.NCELL); ++c) {
    double nearest = 0.0;
    for (std::size_t k = 0; k < tb.shade_point.size(); ++k) {
      const double dx = CELL_X[c] - tb.shade_point[k].X, dy = CELL_Y[c] - tb.shade_point[k].Y;
      const double d2 = dx * dx + dy * dy;
      if (k == 0 || d2 < nearest) {
        nearest = d2;
        tb.cell_shade_point[c] = static_cast<int>(k + 1);
      }
    }
  }
}

}  // namespace

void read_temp_param() {
  // the temperature arrays live in the pools of the full 2-D solver only
  if (run.MOD_SOLVER != 3) error_stop("Stopped in solve_temp.f90; mod_solver/=3", run.MOD_SOLVER);
  check_boundary_types();
  TemperatureBlock& tb = case_data.temperature;
  tb = TemperatureBlock{};
  case_data.reader = "read_temp_param";
  read_block(tb);
  check_block(tb);
  if (run.MOD_EROSION == 0) zan::unit_close(unit_case);
  cell_shade_points(tb);
  tb.bed_temp_top.assign(count_of(run.NCELL), 0.0);
  tb.bed_temp_deep.assign(count_of(run.NCELL), 0.0);
}

}  // namespace sol
