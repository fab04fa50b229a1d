// Fixture of the section tests: PARTIAL mode with the answer echo open, a section run on a
// script (or typed answers), the stop it ends with, and a small mesh for the sections that
// fill per-cell values.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/units.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/wordrd.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "tests/preprocessor/pre_fixture.hpp"

namespace sectiontest {

using pre::msh;
using pre::pd;

// A wrong answer (after the answers before it) and the stop it must end with; a `detail`
// given is the stop's second line.
struct Refusal {
  std::string answers, message;
  zan::Stop::Kind kind;
  long code = 1;
  std::string detail = {};
};

struct SectionTest : pretest::PreTest {
  pre::WordBuf wb;
  std::function<void(pre::WordBuf&)> section;  // what `answer` runs

  void SetUp() override {
    PreTest::SetUp();
    pd.MODE_TYPE = 2;
    ASSERT_TRUE(zan::unit_open(pre::unit_echo, dir / "case_SOF.dat", zan::FileStatus::unknown));
  }
  // The section answered by a script.
  void answer(const std::string& script) {
    open_script(script);
    section(wb);
  }
  // The section answered on the keyboard.
  void type_answers(const std::string& typed) {
    pd.unit_in = pre::unit_keyboard;
    type(typed);
    section(wb);
  }
  zan::Stop stop_answering(const std::string& script) {
    return testsupport::stop_of([&] { answer(script); }, script);
  }
  // Each case on a fresh state, prepared by `prepare`, must stop as given.
  void expect_refusals(const std::function<void()>& prepare, const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
      SetUp();
      prepare();
      const zan::Stop stop = stop_answering(c.answers);
      EXPECT_EQ(stop.what(), c.message) << c.answers;
      EXPECT_EQ(stop.kind, c.kind) << c.answers;
      EXPECT_EQ(stop.code, c.code) << c.answers;
      if (!c.detail.empty()) {
        EXPECT_EQ(stop.detail, c.detail) << c.answers;
      }
      TearDown();
    }
  }
  std::string echo() const {
    zan::unit_flush(pre::unit_echo);
    return pretest::read_file(dir / "case_SOF.dat");
  }
  void file(const std::string& name, const std::string& text) const { pretest::write_file(dir / name, text); }

  // A strip of triangles, cell ic with the vertices ic, ic+1, ic+2 and the given material.
  static void strip_mesh(const std::vector<int>& materials) {
    const int ncell = static_cast<int>(materials.size());
    msh.NCELLT = ncell;
    msh.NVERTT = ncell + 2;
    msh.NCLVT = 3 * ncell;
    msh.X.assign(msh.NVERTT + 1, 0.0);
    msh.Y.assign(msh.NVERTT + 1, 0.0);
    msh.ELEV.assign(msh.NVERTT + 1, 0.0);
    for (int iv = 1; iv <= msh.NVERTT; ++iv) {
      msh.X[iv] = (iv - 1) / 2;
      msh.Y[iv] = (iv - 1) % 2;
    }
    msh.LCLVT1.assign(ncell + 2, 0);
    msh.LCLVT2.assign(msh.NCLVT + 1, 0);
    msh.CELL_TYPE.assign(ncell + 1, 0);
    msh.CELL_LAND.assign(ncell + 1, 0);
    msh.MANNING.assign(ncell + 1, 0.0);
    for (int ic = 1; ic <= ncell; ++ic) {
      msh.LCLVT1[ic + 1] = 3 * ic;
      for (int k = 0; k < 3; ++k) msh.LCLVT2[3 * (ic - 1) + k + 1] = ic + k;
      msh.CELL_TYPE[ic] = materials[ic - 1];
      msh.max_mat_id = std::max(msh.max_mat_id, materials[ic - 1]);
    }
  }
};

}  // namespace sectiontest
