// Fixture of the boundary tests: the section fixture with the boundary dialogue as its
// section, meshes made in the test (a grid of unit squares), nodestrings laid on them as
// the readers leave them, and the boundary-value table the driver allocates.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <span>
#include <vector>

#include "common/conversions.hpp"
#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"
#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace boundarytest {

using pre::bnd;
using pre::msh;
using pre::pd;

// The factors of the cards' English values: feet per metre, cubic feet per cubic metre.
inline constexpr double feet = zan::feet_per_metre;
inline constexpr double cfs = zan::cubic_feet_per_cubic_metre;

// Vertex (i, j) of an n x m grid made by meshtest::make_grid.
inline int vertex(int n, int i, int j) { return j * (n + 1) + i + 1; }

// Nodestrings 1.. with the given node ids, as the mesh readers store them.
inline void nodestrings(const std::vector<std::vector<int>>& strings) {
  msh.Nbound = static_cast<int>(strings.size());
  msh.numNodesInString.assign(pre::MAXBOD + 1, 0);
  msh.nodesInString.assign(pre::MAXBOD + 1, {});
  for (std::size_t s = 0; s < strings.size(); ++s) {
    msh.numNodesInString[s + 1] = static_cast<int>(strings[s].size());
    msh.nodesInString[s + 1] = {0};
    msh.nodesInString[s + 1].insert(msh.nodesInString[s + 1].end(), strings[s].begin(), strings[s].end());
  }
}

// The boundary-value table as the driver allocates it: nvar_bd values per row.
inline void allocate_values() {
  pd.nvar_bd = pd.MOD_SOLVER == 3 ? 5 : pd.sed_nfract + 1;
  pd.RBND.assign(static_cast<std::size_t>(pd.nvar_bd) * pre::MaxBdf, -1.0);
}

// The values of boundary-face row ib.
inline std::vector<double> values(int ib) {
  const std::span<const double> row = pre::row_values(ib);
  return {row.begin(), row.end()};
}

struct BoundaryTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    section = pre::bound_2dm;
  }
  // An n x m grid of material-1 cells with its boundary-value table.
  static void grid(int n, int m) {
    meshtest::make_grid(n, m);
    for (int ic = 1; ic <= msh.NCELLT; ++ic) msh.CELL_TYPE[ic] = 1;
    allocate_values();
  }
};

}  // namespace boundarytest
