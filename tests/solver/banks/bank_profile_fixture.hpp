// What the tests of the failure-based banks' set-up share: a private working folder with
// the bank module data reset, a Bank_Data.in of three banks (the second a RETREAT bank of
// two layers over two size classes) to edit, and a mesh of unit squares with its faces and
// boundary rows that the set-up and the flow sums walk.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/banks/bank_profiles.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/bank_profile_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/support/work_folder.hpp"

namespace banktest {

// Bank 2 is RETREAT: top (10, 5), toe (12, 0); layer 1 down to 2 m, layer 2 below.
inline const std::string bank_file_text =
    "// three banks, one of them retreating\n"
    "CHANNEL_METHOD MOBILE-BED\n"
    "N_PROFS 3 1\n"
    "BANK_ID 1\nBANK_TYPE NO_MOVE\nTOP_XY 0 10\nTOE_XY 0 0\n"
    "BANK_ID 2\nBANK_TYPE RETREAT\nTOP_XY 1 10\nTOE_XY 1 0\n"
    "N_NODES 4\n0 5\n10 5\n12 0\n20 0\n"
    "TOPTOE_ID 2 3\n"
    "GW_ELEVATION 3.0\n"
    "N_LAYER 2\n"
    "2.0 0.4 18000 5 1e-6 30 15 5000\n"
    "-4 0.3 19000 6 2e-6 32 16 6000\n"
    "0.5 0.5\n"
    "0.2 0.8\n"
    "BANK_ID 3\nBANK_TYPE NO_MOVE\nTOP_XY 2 10\nTOE_XY 2 0\n";

// `text` with its first `from` (which must occur) replaced by `to`.
inline std::string edited(std::string text, const std::string& from, const std::string& to) {
  const std::size_t p = text.find(from);
  EXPECT_NE(p, std::string::npos) << from;
  return p == std::string::npos ? text : text.replace(p, from.size(), to);
}

struct BankProfileTest : testsupport::WorkFolderTest {
  const char* folder_prefix() const override { return "sol_"; }
  void reset_module_data() override {
    sol::bank_profiles = {};
    sol::bank = {};
    sol::bank_lists = {};
    sol::run = {};
    sol::sed = {};
    sol::sed.sed_nfract = 2;
  }
  void bank_file(const std::string& text) const { testsupport::write_file(dir / "Bank_Data.in", text); }
  // Reads `text` as Bank_Data.in.
  void read(const std::string& text) {
    bank_file(text);
    sol::read_bank_data();
  }
  static const sol::BankProfile& profile(int p) { return sol::bank_profiles.profile[static_cast<std::size_t>(p - 1)]; }
};

// A mesh of nx by ny unit squares: vertex (ix, iy) is 1 + ix + (nx + 1) iy, cell (cx, cy)
// 1 + cx + nx cy, counter-clockwise; the horizontal faces first, row by row, then the
// vertical ones; every face on the border a boundary row: of type `wall_type` on the left
// (x = 0) side, walls (9) on the sides y = 0 and y = ny, an exit (2) on the right (x = nx).
struct GridMesh {
  int nx, ny;
  std::vector<int> LCLVT1{0}, LCLVT2, LFCVT2, LFCCL, LBND;
  std::vector<double> X, Y, ELEV, CELL_X, CELL_Y;
  sol::MeshView m;
  sol::BoundaryTable bt;

  int vertex(int ix, int iy) const { return 1 + ix + (nx + 1) * iy; }
  int cell(int cx, int cy) const { return 1 + cx + nx * cy; }

  GridMesh(int nx_, int ny_, int wall_type = 9) : nx(nx_), ny(ny_) {
    for (int iy = 0; iy <= ny; ++iy)
      for (int ix = 0; ix <= nx; ++ix) {
        X.push_back(ix);
        Y.push_back(iy);
      }
    ELEV.assign(X.size(), 0.0);
    for (int cy = 0; cy < ny; ++cy)
      for (int cx = 0; cx < nx; ++cx) {
        for (const int v : {vertex(cx, cy), vertex(cx + 1, cy), vertex(cx + 1, cy + 1), vertex(cx, cy + 1)})
          LCLVT2.push_back(v);
        LCLVT1.push_back(static_cast<int>(LCLVT2.size()));
        CELL_X.push_back(cx + 0.5);
        CELL_Y.push_back(cy + 0.5);
      }
    const auto face = [&](int a, int b, int c1, int c2, int type) {
      LFCVT2.insert(LFCVT2.end(), {a, b});
      LFCCL.insert(LFCCL.end(), {c1, c2 == 0 ? c1 : c2});
      if (c2 == 0) LBND.insert(LBND.end(), {type, static_cast<int>(LFCVT2.size() / 2), 0, 1, c1});
    };
    for (int iy = 0; iy <= ny; ++iy)
      for (int ix = 0; ix < nx; ++ix) {
        const int below = iy > 0 ? cell(ix, iy - 1) : 0, above = iy < ny ? cell(ix, iy) : 0;
        face(vertex(ix, iy), vertex(ix + 1, iy), above != 0 ? above : below, above != 0 ? below : 0, 9);
      }
    for (int ix = 0; ix <= nx; ++ix)
      for (int iy = 0; iy < ny; ++iy) {
        const int left = ix > 0 ? cell(ix - 1, iy) : 0, right = ix < nx ? cell(ix, iy) : 0;
        face(vertex(ix, iy), vertex(ix, iy + 1), right != 0 ? right : left, right != 0 ? left : 0,
             ix == 0 ? wall_type : 2);
      }
    m.NCELL = nx * ny;
    m.NVERT = static_cast<int>(X.size());
    m.NFACE = static_cast<int>(LFCVT2.size() / 2);
    m.LCLVT1 = std::span<int>(LCLVT1);
    m.LCLVT2 = std::span<int>(LCLVT2);
    m.LFCVT2 = std::span<int>(LFCVT2);
    m.LFCCL = std::span<int>(LFCCL);
    m.X = std::span<double>(X);
    m.Y = std::span<double>(Y);
    m.ELEV = std::span<double>(ELEV);
    m.CELL_X = std::span<double>(CELL_X);
    m.CELL_Y = std::span<double>(CELL_Y);
    bt.LBND = std::span<int>(LBND);
    bt.NBDF = bt.NBDF_MESH = static_cast<int>(LBND.size() / 5);
  }
  GridMesh(const GridMesh&) = delete;
  GridMesh& operator=(const GridMesh&) = delete;
};

}  // namespace banktest
