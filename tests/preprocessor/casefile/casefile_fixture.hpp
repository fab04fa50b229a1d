// Fixture of the case-file tests: module data filled directly as the sections leave it, on
// a mesh of one quadrilateral and one triangle, and the case file out_form writes from it.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/modules/wave_data.hpp"
#include "tests/preprocessor/pre_fixture.hpp"

namespace casefiletest {

using pre::bnd;
using pre::msh;
using pre::pd;

// The wave parameters of a coastal run: a Gaussian spectrum and every source term on.
inline void coastal_wave_parameters() {
  pre::WaveData& w = pre::wave;
  w.dt_wave = 60.0;
  w.n_theta = 36;
  w.n_sigma = 25;
  w.Ang_mean = 270.0;
  w.Ang_low = 240.0;
  w.Ang_high = 300.0;
  w.S_Para = 10.0;
  w.spectrum_kind = w.spread_switch = 1;
  w.F_peak = 0.1;
  w.F_min = 0.05;
  w.F_max = 0.5;
  w.F_std = 0.02;
  w.Wave_Height = 1.5;
  w.wind_option = 1;
  w.wind_speed = 10.0;
  w.wind_direction = 45.0;
  w.white_capping_option = 1;
  w.white_capping = {2.36e-5, 4.0, 1.0, 0.0};
  w.triad_option = 1;
  w.breaking_option = 1;
  w.C1 = 1.0;
  w.C2 = 0.73;
  w.friction_option = 1;
  w.Friction_Coef = 0.067;
}

struct CaseFileTest : pretest::PreTest {
  void SetUp() override {
    PreTest::SetUp();
    pd.case_name = "case";
    pd.JobName = "Quadrilateral and triangle";
    two_cell_mesh();
  }

  // The quadrilateral (1, 2, 4, 5) and the triangle (2, 3, 4) of a 2DM mesh in metres; the
  // five outer faces are boundary faces: an inlet on face 1, walls elsewhere.
  static void two_cell_mesh() {
    msh.NCELLT = 2;
    msh.NVERTT = 5;
    msh.NCLVT = 7;
    msh.NFACET = 6;
    pre::allocate_single_block();
    msh.X = {0, 0, 10, 20, 10, 0};
    msh.Y = {0, 0, 0, 0, 10, 10};
    msh.ELEV = {0, 2, 3, 4, 5, 1};
    msh.vertex_order = {0, 1, 2, 3, 4, 5};
    msh.LCLVT1 = {0, 0, 4, 7};
    msh.LCLVT2 = {0, 1, 2, 4, 5, 2, 3, 4};
    msh.LFCVT2 = {0, 1, 2, 2, 4, 4, 5, 5, 1, 2, 3, 3, 4};
    msh.MANNING = {0, 0.03, 0.035};
    msh.cell_init = {0, 1, 1};
    msh.CELL_TYPE = {0, 1, 2};
    msh.CELL_SOIL = msh.CELL_LAND = {0, 0, 0};
    msh.CELL_STORAGE = {0, 0, 0};
    msh.Nbound = 1;
    pd.nvar_bd = 5;
    pd.RBND.assign(5 * 5, 0.0);
    const int faces[] = {1, 3, 4, 5, 6}, cells[] = {1, 1, 1, 2, 2};
    for (int ib = 1; ib <= 5; ++ib)
      pre::add_boundary_row({ib == 1 ? 4 : 9, faces[ib - 1], cells[ib - 1], ib == 1 ? 1 : 0, 0}, {}, "test");
    pd.RBND[0] = 1.5;
  }

  // out_form on the module data as it stands; the case file it wrote.
  std::string write_case() {
    pre::out_form();
    zan::units_reset();
    return pretest::read_file(dir / "case.DAT");
  }

  // The stop out_form ends with (the file as far as written is left in `partial`).
  zan::Stop stop_writing() {
    try {
      pre::out_form();
      ADD_FAILURE() << "no stop";
    } catch (const zan::Stop& stop) {
      zan::units_reset();
      partial = pretest::read_file(dir / "case.DAT");
      return stop;
    }
    return zan::Stop(zan::Stop::plain, "");
  }
  std::string partial;

  // The lines of a text.
  static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The label lines after the three header lines.
  static std::vector<std::string> labels(const std::string& text) {
    std::vector<std::string> found;
    const std::vector<std::string> lines = lines_of(text);
    for (std::size_t i = 3; i < lines.size(); ++i)
      if (lines[i].rfind("//", 0) == 0) found.push_back(lines[i]);
    return found;
  }
  // The lines after the first line equal to `label`, up to the next label line.
  static std::vector<std::string> record(const std::string& text, const std::string& label) {
    const std::vector<std::string> lines = lines_of(text);
    std::vector<std::string> data;
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != label) ++i;
    EXPECT_LT(i, lines.size()) << "no record " << label;
    for (++i; i < lines.size() && lines[i].rfind("//", 0) != 0; ++i) data.push_back(lines[i]);
    return data;
  }
};

}  // namespace casefiletest
