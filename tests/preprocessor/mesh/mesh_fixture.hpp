// Fixture of the mesh tests: the preprocessor fixture with helpers to read a mesh through
// the mesh section, to catch a stop, and to make the nodestring boundary faces that the
// boundary dialogue makes before faces and connectivity are built.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/fatal.hpp"
#include "common/units.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/sec_mesh.hpp"
#include "tests/preprocessor/pre_fixture.hpp"

namespace meshtest {

using pre::msh;
using pre::pd;

inline std::string data_file(const std::string& relative) { return std::string(ZAN_TEST_DATA) + "/" + relative; }

// The stop that `run` ends with; a test failure when it returns normally.
template <class F>
zan::Stop stop_of(F run) {
  try {
    run();
  } catch (const zan::Stop& stop) {
    return stop;
  }
  ADD_FAILURE() << "no stop";
  return zan::Stop(zan::Stop::plain, "");
}

// A bad input and the stop it must end with.
struct StopCase {
  std::string input, message;
  long code;
};

using Points = std::vector<std::pair<double, double>>;
using Cells = std::vector<std::vector<int>>;

// A mesh in the module data as the readers leave it.
inline void make_mesh(const Points& points, const Cells& cells) {
  msh.NVERTT = static_cast<int>(points.size());
  msh.NCELLT = static_cast<int>(cells.size());
  msh.NCLVT = 0;
  for (const auto& c : cells) msh.NCLVT += static_cast<int>(c.size());
  pre::allocate_nodestring_mesh();
  for (int iv = 1; iv <= msh.NVERTT; ++iv) std::tie(msh.X[iv], msh.Y[iv]) = points[iv - 1];
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    const auto& c = cells[ic - 1];
    msh.LCLVT1[ic + 1] = msh.LCLVT1[ic] + static_cast<int>(c.size());
    for (std::size_t k = 0; k < c.size(); ++k) msh.LCLVT2[msh.LCLVT1[ic] + 1 + k] = c[k];
  }
}

// An n x m grid of unit squares, counter-clockwise; vertex (i, j) is j (n+1) + i + 1 and
// cell (i, j) (from 0) is j n + i + 1.
inline void make_grid(int n, int m) {
  Points points;
  Cells cells;
  for (int j = 0; j <= m; ++j)
    for (int i = 0; i <= n; ++i) points.emplace_back(i, j);
  const auto v = [n](int i, int j) { return j * (n + 1) + i + 1; };
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) cells.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j + 1)});
  make_mesh(points, cells);
}

struct MeshTest : pretest::PreTest {
  pre::WordBuf wb;

  // The mesh section in PARTIAL mode, answered by a script.
  void read_mesh(const std::string& answers) {
    pd.MODE_TYPE = 2;
    open_script(answers);
    ASSERT_TRUE(zan::unit_open(pre::unit_echo, dir / "case_SOF.dat", zan::FileStatus::unknown));
    pre::sec_mesh(wb);
  }
  void read_mesh_file(const std::string& path, const std::string& format = "SMS") {
    read_mesh("METER\n\"" + path + "\" " + format + "\n");
  }
  // Reads the input of every case on a fresh state; each must end with its stop.
  template <class F>
  void expect_stops(const std::vector<StopCase>& cases, F read) {
    for (const StopCase& c : cases) {
      SetUp();
      const zan::Stop stop = stop_of([&] { read(c.input); });
      EXPECT_EQ(stop.what(), c.message) << c.input;
      EXPECT_EQ(stop.code, c.code) << c.input;
      TearDown();
    }
  }
  std::string echo() const {
    zan::unit_flush(pre::unit_echo);
    return pretest::read_file(dir / "case_SOF.dat");
  }

  // The first cell that holds both vertices, as the boundary dialogue takes it.
  static int inner_cell(int p, int q) {
    for (int ic = 1; ic <= msh.NCELLT; ++ic) {
      int hits = 0;
      for (int k = msh.LCLVT1[ic] + 1; k <= msh.LCLVT1[ic + 1]; ++k) hits += msh.LCLVT2[k] == p || msh.LCLVT2[k] == q;
      if (hits == 2) return ic;
    }
    return 0;
  }
  // Faces 1..NBDF along the given nodestrings, one LBND row each (type 4, boundary number
  // in order), as the boundary dialogue leaves them.
  static void make_nodestring_faces(const std::vector<int>& ids) {
    msh.NFACET = msh.NBDF = 0;
    for (std::size_t b = 0; b < ids.size(); ++b) {
      const std::vector<int>& nodes = msh.nodesInString[ids[b]];
      for (int k = 1; k < msh.numNodesInString[ids[b]]; ++k) {
        const int jf = ++msh.NFACET;
        msh.LFCVT2[2 * jf - 1] = nodes[k];
        msh.LFCVT2[2 * jf] = nodes[k + 1];
        msh.LBND[++msh.NBDF] = pre::BndRow{4, jf, inner_cell(nodes[k], nodes[k + 1]), static_cast<int>(b) + 1, 0};
      }
    }
  }
  // The boundary-value table the driver allocates after the mesh section.
  static void allocate_boundary_values() {
    pd.nvar_bd = pd.MOD_SOLVER == 3 ? 5 : 1;
    pd.RBND.assign(static_cast<std::size_t>(pd.nvar_bd) * pre::MaxBdf, -1.0);
  }
};

}  // namespace meshtest
