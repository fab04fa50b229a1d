// The bed change of the maps (position 32): the lowering of the bed since the start of a
// mobile-bed run, on the moving mesh of the linear-retreat banks the cell's erosion depth
// (its vertices move, so their start elevations no longer belong to them); a cell of an
// erodible bed whose vertices fixed or inactive cells all hold adds its own bed change.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"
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

// Three triangles in a row, (1 2 3), (2 4 3), (3 4 5): the middle one is held when the
// cells either side pin their vertices (a fixed bed, or no flow computed there), not when
// one of its vertices is free; a bank model that moves the ground itself holds none. A held
// cell shows its level's change and its ero_dep.
TEST(CellBedChange, CellsWhoseVerticesAreAllHeld) {
  std::vector<int> offsets{0, 3, 6, 9}, vertices{1, 2, 3, 2, 4, 3, 3, 4, 5};
  sol::MeshView m;
  m.NCELL = 3;
  m.NVERT = 5;
  m.LCLVT1 = std::span<int>(offsets);
  m.LCLVT2 = std::span<int>(vertices);
  const struct {
    const char* what;
    std::vector<int> nlay, cell_type;
    int MOD_BANK_ERO;
    std::vector<int> held;  // empty: none
  } cases[] = {
      {"fixed either side", {-1, 2, -1}, {1, 1, 1}, 0, {0, 1, 0}},
      {"one free vertex", {-1, 2, 2}, {1, 1, 1}, 0, {}},
      {"fixed and inactive", {-1, 2, 2}, {1, 1, 0}, 1, {0, 1, 1}},
      {"all erodible", {2, 2, 2}, {1, 1, 1}, 0, {}},
      {"banks on a fixed mesh", {-1, 2, -1}, {1, 1, 1}, 4, {}},
  };
  const sol::RunData run_before = sol::run;
  const sol::SedimentData sed_before = sol::sed;
  sol::run.MOD_EROSION = 2;
  sol::sed.ero_dep = {0.0, -0.25, 0.0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sol::run.MOD_BANK_ERO = c.MOD_BANK_ERO;
    sol::sed.nlay.assign(c.nlay.begin(), c.nlay.end());
    const sol::OneBased<const int> held = sol::held_bed_cells(m, std::span<const int>(c.cell_type));
    ASSERT_EQ(held.size(), static_cast<int>(c.held.size()));
    for (int i = 1; i <= held.size(); ++i) EXPECT_EQ(held(i), c.held[static_cast<std::size_t>(i - 1)]) << i;
  }
  sol::run.MOD_BANK_ERO = 0;
  sol::sed.nlay = {-1, 2, -1};
  const std::vector<int> active{1, 1, 1};
  std::vector<double> start{2.0, 3.0, 4.0}, now{2.0, 2.875, 4.0};
  sol::CellResultFields f;
  f.CELL_ELEV = std::span<const double>(now);
  f.CELL_ELEV_START = std::span<const double>(start);
  EXPECT_EQ(sol::cell_bed_change(2, f), 0.125);  // without the flags: its level alone
  f.bed_held = sol::held_bed_cells(m, std::span<const int>(active));
  EXPECT_EQ(sol::cell_bed_change(2, f), 0.125 - 0.25);
  EXPECT_EQ(sol::cell_bed_change(1, f), 0.0);
  sol::run = run_before;
  sol::sed = sed_before;
}

}  // namespace
