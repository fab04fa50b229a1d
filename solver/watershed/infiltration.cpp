// infiltration_rate: the explicit Green-Ampt step of every cell. The depth and the
// cumulative infiltration move by the same f DT, so the water balance loses nothing.
#include "solver/watershed/infiltration.hpp"

#include <algorithm>
#include <cmath>

#include "common/conversions.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr double storage_cell = 0.01;   // [m] a storage depth from which a cell does not infiltrate
constexpr double empty_depth = 1e-50;   // [m] what an emptied cell keeps
constexpr double unscaled = 1e-10;      // RUSER(12) this close to 1 leaves the rate as it is

// The soil of cell c when it infiltrates at TIME, else null.
const SoilType* infiltrating_soil(const InfiltrationCells& cells, std::span<const SoilType> soils, int c) {
  if (cells.cell_type(c) < 1) return nullptr;
  if (run.MOD_STORAGE >= 1 && cells.CELL_STORAGE(c) >= storage_cell) return nullptr;
  const int k = cells.cell_soil(c);
  if (k < 1 || k > static_cast<int>(soils.size())) return nullptr;
  const SoilType& soil = soils[entry_of(k)];
  if (soil.H_COND <= 0.0 || run.TIME > soil.T_END * zan::seconds_per_hour) return nullptr;
  return &soil;
}

}  // namespace

double rate_scale() { return std::abs(run.RUSER[12] - 1.0) > unscaled ? run.RUSER[12] : 1.0; }

double green_ampt_rate(const SoilType& soil, double dt, double F) {
  const double K = soil.H_COND;
  const double o = dt * K - 2.0 * F;
  return (o + std::sqrt(8.0 * dt * K * (soil.S_HEAD * soil.M_DEFICIT + F) + o * o)) / (2.0 * dt) * rate_scale();
}

double infiltration_capacity(const InfiltrationCells& cells, std::span<const SoilType> soils, int c) {
  const SoilType* soil = infiltrating_soil(cells, soils, c);
  return soil == nullptr ? -1.0 : green_ampt_rate(*soil, run.DT, cells.CELL_INFIL_DEP(c));
}

void infiltration_rate(const InfiltrationCells& cells, std::span<const SoilType> soils) {
  const double dt = run.DT;
  const bool separate_surface = cells.WSE.first != cells.WD.first;
  for (int c = 1; c <= cells.WD.size(); ++c) {
    double f = infiltration_capacity(cells, soils, c);
    if (f < 0.0) {
      cells.CELL_INFIL_RATE(c) = 0.0;
      continue;
    }
    const double h = cells.WD(c);
    f = std::min(f, std::max(h, 0.0) / dt);
    const double taken = f * dt;
    cells.CELL_INFIL_RATE(c) = f;
    cells.CELL_INFIL_DEP(c) += taken;
    // a channel cell below 0 holds what its land neighbours drew from the channel
    const double left = h < 0.0 ? h : h <= taken ? empty_depth : h - taken;
    cells.WD(c) = left;
    if (separate_surface) cells.WSE(c) -= h - left;
  }
}

InfiltrationCells infiltration_cells() {
  const RealSlices& rs = pool.rs;
  return {int_view(pool.is.cell_type), int_view(pool.is.cell_soil), real_view(rs.CELL_STORAGE),
          real_view(rs.CELL_INFIL_RATE), real_view(rs.CELL_INFIL_DEP), real_view(rs.WD), real_view(rs.WSE)};
}

void infiltration_rate() { infiltration_rate(infiltration_cells(), case_data.soil_type); }

}  // namespace sol
