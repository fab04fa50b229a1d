// Fixture of the habitat tests: a mesh in the pools with its connectivity and geometry (the
// run tests' channel of 70 m by 30 m in 10 m squares, or a copy with its inner vertices
// jittered, or another mesh of the test), a flow field set cell by cell, the three lines of
// the cross sections, and the steps of habitat_main run in process on habitat_arrays(). The
// progress file habitat_OUT.dat is open in the test's folder.
#pragma once
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "solver/habitat/habitat_main.hpp"
#include "solver/habitat/lay_cross_sections.hpp"
#include "solver/habitat/sample_cross_sections.hpp"
#include "solver/input/habitat_input.hpp"
#include "solver/input/read_input2.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"
#include "tests/solver/run/channel_case.hpp"

namespace habtest {

// The channel of 7 by 3 squares of 10 m, [0, 70] x [0, 30]; jitter moves its inner vertices
// by up to that share of a side; triangles splits every square in two.
inline meshtest::MeshInput channel(double jitter = 0.0, bool triangles = false) {
  flowcase::Channel c;
  c.nx = 7;
  c.ny = 3;
  c.dx = c.dy = 10.0;
  c.triangles = triangles;
  c.jitter = jitter;
  return flowcase::channel_mesh(c);
}

// Points every `step` metres from (x0, y) to (x1, y).
inline sol::XsLine row_of_points(double x0, double x1, double y, double step = 5.0) {
  sol::XsLine line;
  for (double x = x0; x <= x1 + 1e-9; x += step) {
    line.x.push_back(x);
    line.y.push_back(y);
  }
  return line;
}

inline sol::XsLine points(const std::vector<std::array<double, 2>>& p) {
  sol::XsLine line;
  for (const auto& [x, y] : p) {
    line.x.push_back(x);
    line.y.push_back(y);
  }
  return line;
}

struct HabitatTest : meshtest::MeshTest {
  sol::HabitatArrays a;

  void SetUp() override {
    MeshTest::SetUp();
    ASSERT_TRUE(zan::unit_open(sol::unit_inf, dir / "habitat_OUT.dat", zan::FileStatus::unknown));
  }

  // The mesh in the pools with its connectivity and geometry, every cell wet: depth 2 m,
  // speed 1.5 m/s (0.9 along x, 1.2 along y), the water surface 2 m above the bed at the centre; the habitat
  // input of SI output at a 10 m spacing; LEFT and RIGHT lines along y = 0 and y = 30 with
  // points every 5 m, and the CENTER line (-5, 15), (15, 15), (55, 15) (inputs()).
  void start(const meshtest::MeshInput& mesh) {
    load(mesh);
    prepare();
    a = sol::habitat_arrays();
    for (int c = 1; c <= a.NCELL; ++c) {
      a.WD(c) = 2.0;
      a.U(c) = 0.9;
      a.V(c) = 1.2;
      a.WSE(c) = a.CELL_ELEV(c) + 2.0;
    }
    inputs();
  }
  // SI output at a 10 m spacing; the LEFT and RIGHT lines, the CENTER line.
  void inputs() const {
    sol::habitat_input.D_interval = 10.0;
    sol::habitat_input.unit_system = sol::habitat_unit_si;
    sol::habitat.left = row_of_points(0.0, 70.0, 0.0);
    sol::habitat.right = row_of_points(0.0, 70.0, 30.0);
    sol::habitat.center = points({{-5, 15}, {15, 15}, {55, 15}});
  }

  // The water surface of every cell from its centre (x, y).
  void water_surface(const std::function<double(double, double)>& wse) const {
    for (int c = 1; c <= a.NCELL; ++c) a.WSE(c) = wse(a.CELL_X(c), a.CELL_Y(c));
  }
  // The cells whose centre `where` holds take no part (cell_type 0).
  void inactive(const std::function<bool(double, double)>& where) const {
    for (int c = 1; c <= a.NCELL; ++c)
      if (where(a.CELL_X(c), a.CELL_Y(c))) a.cell_type(c) = 0;
  }

  // Set-up and cross sections (the lines as the test left them).
  void lay() const {
    sol::habitat_setup(a);
    sol::lay_cross_sections(a);
  }
  // lay, then the samples, the thalweg and the slopes.
  void measure() const {
    lay();
    sol::sample_cross_sections(a);
    sol::write_thalweg_file();
    sol::xs_water_surface_slopes();
  }
  const sol::CrossSection& xs(int k) const { return sol::habitat.xs[static_cast<std::size_t>(k - 1)]; }
  // Panels set by hand: the code of every cell (0, p, or p + geomorphic_code inside the
  // geomorphic corridor) and n fresh panel records.
  void set_panels(int n, const std::function<int(int)>& code) const {
    for (int c = 1; c <= a.NCELL; ++c) a.cell_panel(c) = code(c);
    sol::habitat.n_panel = n;
    sol::habitat.panel.assign(static_cast<std::size_t>(n), sol::Panel{});
  }
  // Cross sections set by hand: centre (x, y) and panel of each.
  void set_cross_sections(const std::vector<std::array<double, 3>>& centres) const {
    sol::habitat.xs.clear();
    for (const auto& [x, y, p] : centres) {
      sol::CrossSection s;
      s.X_center = x;
      s.Y_center = y;
      s.ID_PANEL = static_cast<int>(p);
      sol::habitat.xs.push_back(s);
    }
  }
  int sections() const { return static_cast<int>(sol::habitat.xs.size()); }

  // A 2DM file of the loaded mesh's cells (E3T or E4Q cards, no nodes) whose materials are
  // material(c) of each cell c.
  void write_materials_2dm(const std::string& name, const std::function<int(int)>& material) const {
    std::string text = "MESH2D\n";
    for (int c = 1; c <= a.NCELL; ++c) {
      const int n = a.LCLVT1(c + 1) - a.LCLVT1(c);
      text += (n == 3 ? "E3T " : "E4Q ") + std::to_string(c);
      for (int k = 1; k <= n; ++k) text += " " + std::to_string(a.LCLVT2(a.LCLVT1(c) + k));
      text += " " + std::to_string(material(c)) + "\n";
    }
    testsupport::write_file(dir / name, text);
  }

  std::string progress() const {
    zan::unit_flush(sol::unit_inf);
    return testsupport::read_file(dir / "habitat_OUT.dat");
  }
  std::vector<std::string> file_lines(const std::string& name) const {
    std::vector<std::string> lines;
    std::string text = testsupport::read_file(dir / name), line;
    for (std::size_t from = 0, at; from < text.size(); from = at + 1) {
      at = text.find('\n', from);
      if (at == std::string::npos) at = text.size();
      lines.push_back(text.substr(from, at - from));
    }
    return lines;
  }
};

}  // namespace habtest
