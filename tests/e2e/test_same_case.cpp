// The same case gives the same result whatever the order its files list it in: one irregular
// triangle mesh with an inlet, an exit and walls (a corner triangle with two walls, another
// with a wall and the inlet) runs through both programs three times - its boundary-face rows
// as the preprocessor wrote them, the same rows in reverse order, and its cells renumbered
// in the mesh file (so also its faces) - and the three leave the same water surface and
// velocities in their restart files, compared cell by cell to 1e-12 of each field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/unformatted.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/program_runs.hpp"

namespace e2etest {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string text_of(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::size_t label_at(const std::vector<std::string>& lines, const std::string& label) {
  const auto at = std::find(lines.begin(), lines.end(), label);
  if (at == lines.end()) throw std::runtime_error("no record " + label);
  return static_cast<std::size_t>(at - lines.begin());
}

std::size_t next_label(const std::vector<std::string>& lines, std::size_t after) {
  std::size_t k = after + 1;
  while (k < lines.size() && lines[k].rfind("//", 0) != 0) ++k;
  return k;
}

// The case file with its boundary-face rows in reverse order: the LBND rows, the RBND rows
// that belong to them and the rows that the inlet faces (LQBDF) name.
std::string rows_reversed(const std::string& dat) {
  std::vector<std::string> lines = lines_of(dat);
  const std::size_t lbnd = label_at(lines, "// LBND : Itype Iface Icell BD_ID");
  const std::size_t rbnd = next_label(lines, lbnd);
  const std::size_t n = rbnd - lbnd - 1;
  EXPECT_EQ(lines[rbnd], "// RBND: WSE U V K E ...");
  std::reverse(lines.begin() + static_cast<std::ptrdiff_t>(lbnd + 1), lines.begin() + static_cast<std::ptrdiff_t>(rbnd));
  std::reverse(lines.begin() + static_cast<std::ptrdiff_t>(rbnd + 1),
               lines.begin() + static_cast<std::ptrdiff_t>(rbnd + 1 + n));
  EXPECT_EQ(lines[rbnd + 1 + n].rfind("//", 0), 0u) << "one value line per row";
  int inlets = 0;
  std::istringstream(lines[label_at(lines, "// Nbound N_inletQ N_Qbdf N_tdbc NCUT init_nzone init_method Nrough") + 1]) >>
      inlets >> inlets;
  const std::size_t first = label_at(lines, "// INLET_Q INFO: ID_TS_Q,t,ID_FUNC,ID_monitor,v_dist; Q,t,LQBDF") + 1 +
                            2 * static_cast<std::size_t>(inlets);
  const std::size_t end = next_label(lines, first - 1);
  std::vector<int> pairs;
  for (std::size_t k = first; k < end; ++k) {
    std::istringstream words(lines[k]);
    for (int v; words >> v;) pairs.push_back(v);
  }
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.begin() + static_cast<std::ptrdiff_t>(end));
  std::string list;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const int v = k % 2 == 0 ? static_cast<int>(n) + 1 - pairs[k] : pairs[k];
    std::ostringstream field;
    field.width(8);
    field << v;
    list += field.str();
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(first), list);
  return text_of(lines);
}

// The 2DM file with its elements in another order, each numbered anew and listing its
// vertices from another one.
std::string cells_renumbered(const std::string& mesh) {
  std::vector<std::string> elements, others;
  for (const std::string& line : lines_of(mesh)) (line.rfind("E3T ", 0) == 0 ? elements : others).push_back(line);
  std::vector<std::string> renumbered;
  for (std::size_t k = 0; k < elements.size(); ++k) {
    std::istringstream words(elements[(7 * k + 3) % elements.size()]);  // 7 is prime to the count
    std::string card, id, a, b, c, material;
    words >> card >> id >> a >> b >> c >> material;
    renumbered.push_back("E3T " + std::to_string(k + 1) + " " + (k % 2 == 0 ? b + " " + c + " " + a : c + " " + a + " " + b) +
                         " " + material);
  }
  others.insert(others.begin() + 1, renumbered.begin(), renumbered.end());
  return text_of(others);
}

// Water surface and velocity of every cell of a restart file, the cell named by its vertices'
// coordinates.
using CellKey = std::vector<std::pair<double, double>>;
struct CellState {
  double wse = 0, u = 0, v = 0;
};

std::map<CellKey, CellState> restart_cells(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  zan::URecord r;
  const auto next = [&] {
    if (!zan::read_record(in, r)) throw std::runtime_error("short restart file " + file.string());
  };
  const auto ints = [&] {
    next();
    std::vector<std::int32_t> v(zan::remaining(r) / 4);
    zan::take_i32s(r, v);
    return v;
  };
  const auto reals = [&] {
    next();
    std::vector<double> v(zan::remaining(r) / 8);
    zan::take_f64s(r, v);
    return v;
  };
  const int ncell = ints()[0];
  for (int k = 2; k <= 5; ++k) next();
  const std::vector<std::int32_t> history = ints();  // record 6
  if (history[0] > 0)
    for (int k = 0; k < (history[1] > 1 ? 3 : 2); ++k) next();
  const std::vector<std::int32_t> first = ints(), vertices = ints();  // 10, 11
  for (int k = 12; k <= 17; ++k) next();
  if (ints()[0] >= 3) next();  // 18, 19
  next();
  next();
  const std::vector<double> x = reals(), y = reals();  // 22, 23
  for (int k = 24; k <= 26; ++k) next();
  const std::vector<double> wse = reals(), u = reals(), v = reals();  // 27, 28, 29
  std::map<CellKey, CellState> cells;
  for (int c = 0; c < ncell; ++c) {
    CellKey key;
    for (int k = first[static_cast<std::size_t>(c)]; k < first[static_cast<std::size_t>(c) + 1]; ++k) {
      const auto iv = static_cast<std::size_t>(vertices[static_cast<std::size_t>(k)] - 1);
      key.emplace_back(x[iv], y[iv]);
    }
    std::sort(key.begin(), key.end());
    cells[key] = {wse[static_cast<std::size_t>(c)], u[static_cast<std::size_t>(c)], v[static_cast<std::size_t>(c)]};
  }
  return cells;
}

// The largest difference of each field over the cells, relative to the field's largest value.
void expect_same_fields(const std::map<CellKey, CellState>& a, const std::map<CellKey, CellState>& b,
                        const std::string& run) {
  ASSERT_EQ(a.size(), b.size()) << run;
  double scale[3] = {0, 0, 0}, diff[3] = {0, 0, 0};
  for (const auto& [key, s] : a) {
    const auto other = b.find(key);
    ASSERT_NE(other, b.end()) << run << ": a cell of one mesh is not in the other";
    const double va[3] = {s.wse, s.u, s.v}, vb[3] = {other->second.wse, other->second.u, other->second.v};
    for (int k = 0; k < 3; ++k) {
      scale[k] = std::max(scale[k], std::abs(va[k]));
      diff[k] = std::max(diff[k], std::abs(va[k] - vb[k]));
    }
  }
  const char* names[3] = {"water surface", "U", "V"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_GT(scale[k], 1e-3) << run << ": " << names[k] << " the flow should move";
    EXPECT_LT(diff[k] / scale[k], 1e-12) << run << ": " << names[k];
  }
}

struct SameCaseTest : ProgramFolderTest {};

TEST_F(SameCaseTest, RowsAndCellsInAnotherOrderGiveTheSameFlow) {
  exact::Rectangle r;
  r.LX = 40;
  r.LY = 10;
  r.nx = 8;
  r.ny = 4;
  r.one_diagonal = true;  // two walls meet in the triangle of the upper-right corner
  r.jitter = 0.25;
  r.bed = [](double x, double y) { return -0.002 * x + 0.01 * y; };
  std::vector<std::pair<int, int>> inlet, exit;
  for (int j = r.ny; j >= 0; --j) inlet.push_back({0, j});  // the whole upstream edge
  for (int j = 0; j <= r.ny / 2; ++j) exit.push_back({r.nx, j});  // the lower half downstream
  r.strings = {inlet, exit};
  exact::write_2dm(dir / "asis.2dm", r);

  exact::Case c;
  c.zone_levels = {1.0};
  c.manning = 0.03;
  c.boundaries = {{"INLET-Q", "2.0 SI"}, {"EXIT-H", "1.0 SI"}};
  // 1000 s of 1 s steps bring the flow to its steady state. On the way there the linear
  // solves, ended at a residual ratio, leave errors that the order of the cells changes: the
  // default factorisation is built in that order, and even the diagonal preconditioner's
  // iterations take the rounding of their sums in another order up to the 1e-4 they end at.
  // The steady state owes nothing to where they ended.
  const std::string dip = "&DATAC NTSTEP = 1000 USER(29) = 3 /\n";
  for (const std::string name : {"asis", "renumbered"}) {
    c.name = name;
    c.mesh = name + ".2dm";
    if (name == "renumbered")
      testsupport::write_file(dir / c.mesh, cells_renumbered(testsupport::read_file(dir / "asis.2dm")));
    testsupport::write_file(dir / (name + "_SIF.dat"), exact::script(c));
    ASSERT_EQ(run(ZAN2D_PRE, name), 0) << output(ZAN2D_PRE, ".out") << output(ZAN2D_PRE, ".err");
  }
  testsupport::write_file(dir / "reversed.DAT", rows_reversed(testsupport::read_file(dir / "asis.DAT")));
  for (const std::string name : {"asis", "reversed", "renumbered"}) {
    testsupport::write_file(dir / (name + "_DIP.dat"), dip);
    ASSERT_EQ(run(ZAN2D, name), 0) << name << output(ZAN2D, ".out") << output(ZAN2D, ".err");
    expect_no_sanitizer_report(ZAN2D);
  }
  const std::map<CellKey, CellState> asis = restart_cells(dir / "asis_RST1.dat");
  expect_same_fields(asis, restart_cells(dir / "reversed_RST1.dat"), "rows reversed");
  expect_same_fields(asis, restart_cells(dir / "renumbered_RST1.dat"), "cells renumbered");
}

}  // namespace
}  // namespace e2etest
