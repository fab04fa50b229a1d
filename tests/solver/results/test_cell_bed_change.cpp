// The bed change of the maps (position 32): the lowering of the bed since the start of a
// mobile-bed run, on the moving mesh of the linear-retreat banks the cell's erosion depth
// (its vertices move, so their start elevations no longer belong to them).
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/cell_results.hpp"
#include "solver/results/output_variables.hpp"

namespace {

TEST(CellBedChange, ByRunKind) {
  std::vector<double> start{2.0, 3.0}, now{1.5, 3.25};
  sol::CellResultFields f;
  f.CELL_ELEV = std::span<const double>(now);
  f.CELL_ELEV_START = std::span<const double>(start);
  const struct {
    int MOD_EROSION, MOD_BANK_ERO;
    double cell1, cell2;
  } cases[] = {
      {2, 0, 0.5, -0.25},   // mobile bed: start less now
      {2, 2, 0.125, -0.5},  // moving mesh: ero_dep
      {1, 2, 0.0, 0.0},     // no mobile bed
  };
  const sol::RunData run_before = sol::run;
  const auto ero_dep_before = sol::sed.ero_dep;
  sol::sed.ero_dep = {0.125, -0.5};
  for (const auto& c : cases) {
    sol::run.MOD_EROSION = c.MOD_EROSION;
    sol::run.MOD_BANK_ERO = c.MOD_BANK_ERO;
    EXPECT_EQ(sol::cell_bed_change(1, f), c.cell1) << c.MOD_EROSION << " " << c.MOD_BANK_ERO;
    EXPECT_EQ(sol::cell_bed_change(2, f), c.cell2) << c.MOD_EROSION << " " << c.MOD_BANK_ERO;
    EXPECT_EQ(sol::cell_result_value(sol::pos_bed_change, 1, f, 2.0), 2.0 * c.cell1);
  }
  sol::run = run_before;
  sol::sed.ero_dep = ero_dep_before;
}

}  // namespace
