// The example through both built programs with its results as XMDF files, beside the same
// run with ZANC maps: both runs go to their end; the files hold one step per output time
// (the vertex file also the first time step), in seconds; the cell file's values are the
// ZANC map's of the same output, cell by cell in the 2DM mesh's element order; the vertex
// file's are the means of those cell values over the cells of each vertex in the 2DM mesh's
// node order. When h5dump is installed its view of the files is that of the HDF5 library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/program_runs.hpp"
#include "tests/e2e/round_trip.hpp"
#include "tests/support/h5_read.hpp"

namespace e2etest {
namespace {

using testsupport::H5File;

constexpr const char* name = "river_reach";

// The 2DM mesh: vertex bed, element vertices, and the vertices on the mesh boundary.
struct Mesh2dm {
  std::vector<double> z;
  std::vector<std::vector<int>> cells;
  std::set<int> boundary;
  std::vector<std::vector<int>> cells_of;  // cells of each vertex (from 0)
};

Mesh2dm read_2dm(const fs::path& file) {
  Mesh2dm mesh;
  std::istringstream lines(testsupport::read_file(file));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string card;
    words >> card;
    if (card == "ND") {
      int id;
      double x, y, z;
      words >> id >> x >> y >> z;
      mesh.z.push_back(z);
    } else if (card == "E3T" || card == "E4Q") {
      int id;
      std::vector<int> v(card == "E3T" ? 3 : 4);
      words >> id;
      for (int& k : v) words >> k;
      mesh.cells.push_back(v);
    }
  }
  std::map<std::pair<int, int>, int> edge_uses;
  mesh.cells_of.resize(mesh.z.size());
  for (std::size_t c = 0; c < mesh.cells.size(); ++c) {
    const std::vector<int>& v = mesh.cells[c];
    for (std::size_t k = 0; k < v.size(); ++k) {
      mesh.cells_of[static_cast<std::size_t>(v[k] - 1)].push_back(static_cast<int>(c));
      ++edge_uses[std::minmax(v[k], v[(k + 1) % v.size()])];
    }
  }
  for (const auto& [edge, uses] : edge_uses)
    if (uses == 1) mesh.boundary.insert({edge.first, edge.second});
  return mesh;
}

// The value columns of a ZANC map, by header.
std::map<std::string, std::vector<double>> read_zanc(const fs::path& file) {
  std::istringstream lines(testsupport::read_file(file));
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> headers;
  std::istringstream titles(line);
  for (std::string t; std::getline(titles, t, ',');) {
    t.erase(0, t.find_first_not_of(' '));
    if (!t.empty()) headers.push_back(t);
  }
  std::map<std::string, std::vector<double>> columns;
  while (std::getline(lines, line)) {
    std::istringstream values(line);
    std::string v;
    for (std::size_t k = 0; std::getline(values, v, ',') && k < headers.size(); ++k)
      columns[headers[k]].push_back(std::stod(v));
  }
  return columns;
}

struct XmdfRunsTest : ProgramFolderTest {
  // The example in folder `sub` of the test's folder with results in `format`, its run made
  // shorter (72 s, outputs every 18 s); the exit status of each program.
  void run_example(const std::string& sub, const std::string& format) const {
    const fs::path folder = dir / sub;
    fs::create_directories(folder);
    for (const auto& file : fs::directory_iterator(example_input()))
      fs::copy_file(file.path(), folder / file.path().filename());
    std::string script = testsupport::read_file(folder / "river_reach_SIF.dat");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\n0 2 2\n", "\n0 2 0.02\n"},
                                   {"\nZANC SI\n", "\n" + format + "\n"},
                                   {"\n0.5\n", "\n0.005\n"}}) {
      const std::size_t at = script.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      script.replace(at, from.size(), to);
    }
    testsupport::write_file(folder / "river_reach_SIF.dat", script);
    for (const char* program : {ZAN2D_PRE, ZAN2D}) {
      const std::string command = "cd '" + folder.string() + "' && '" + program + "' " + name + " < /dev/null > '" +
                                  (folder / "screen.out").string() + "' 2> '" + (folder / "screen.err").string() + "'";
      const int status = std::system(command.c_str());
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << program << "\n" << testsupport::read_file(folder / "screen.out");
      const std::string err = testsupport::read_file(folder / "screen.err");
      for (const char* report : {"Sanitizer", "runtime error"}) EXPECT_EQ(err.find(report), std::string::npos) << err;
    }
    EXPECT_NE(testsupport::read_file(folder / "screen.out").find(" ==> ZAN is successfully executed"),
              std::string::npos);
  }
};

TEST_F(XmdfRunsTest, TheExampleWithItsResultsInXmdfFiles) {
  run_example("zanc", "ZANC SI");
  run_example("vertex", "XMDF SI");
  run_example("cell", "XMDFC SI");
  if (HasFatalFailure()) return;
  const Mesh2dm mesh = read_2dm(example_input() / "river_reach.2dm");
  std::vector<std::map<std::string, std::vector<double>>> maps;
  for (int i = 1; fs::exists(dir / "zanc" / ("river_reach_ZANC" + std::to_string(i) + ".dat")); ++i)
    maps.push_back(read_zanc(dir / "zanc" / ("river_reach_ZANC" + std::to_string(i) + ".dat")));
  ASSERT_EQ(maps.size(), 4u);  // at 18, 36 and 54 s and at the end of the run, 72 s

  const H5File cells(dir / "cell" / "river_reach_XMDFC.h5"), vertices(dir / "vertex" / "river_reach_XMDF.h5");
  ASSERT_TRUE(cells.ok());
  ASSERT_TRUE(vertices.ok());
  EXPECT_EQ(cells.doubles("/Water_Depth_m/Times"), (std::vector<double>{18, 36, 54, 72}));
  EXPECT_EQ(vertices.doubles("/Water_Depth_m/Times"), (std::vector<double>{2, 18, 36, 54, 72}));
  EXPECT_TRUE(cells.exists("/Max_Water_Elev_m"));  // the maxima of the end of the run
  EXPECT_EQ(cells.doubles("/Max_Water_Elev_m/Times"), std::vector<double>{72});
  EXPECT_FALSE(fs::exists(dir / "cell" / "river_reach_MAX.dat"));
  EXPECT_TRUE(fs::exists(dir / "vertex" / "river_reach_MAX.dat"));
  ASSERT_EQ(cells.dims("/Froude/Values"), (std::vector<hsize_t>{4, mesh.cells.size()}));
  ASSERT_EQ(vertices.dims("/Froude/Values"), (std::vector<hsize_t>{5, mesh.z.size()}));

  for (std::size_t k = 0; k < maps.size(); ++k) {
    SCOPED_TRACE("output " + std::to_string(k + 1));
    std::map<std::string, std::vector<double>>& map = maps[k];
    const auto close = [](double a, double b) { return std::abs(a - b) <= 2e-6 * std::max(1.0, std::abs(b)); };
    for (const char* column : {"Water_Elev_m", "Water_Depth_m", "Vel_Mag_m_p_s", "Froude"}) {
      const std::vector<float> step = cells.step(std::string("/") + column, k);
      ASSERT_EQ(step.size(), map[column].size()) << column;
      for (std::size_t c = 0; c < step.size(); ++c) EXPECT_PRED2(close, step[c], map[column][c]) << column << c + 1;
    }
    const std::vector<float> velocity = cells.step("/Velocity_m_p_s", k), shear = cells.step("/B_Stress_n_p_m2", k);
    for (std::size_t c = 0; c < mesh.cells.size(); ++c) {
      EXPECT_PRED2(close, velocity[2 * c], map["Vel_X_m_p_s"][c]) << c + 1;
      EXPECT_PRED2(close, velocity[2 * c + 1], map["Vel_Y_m_p_s"][c]) << c + 1;
      EXPECT_LE(shear[c], map["B_Stress_n_p_m2"][c] * (1 + 1e-6) + 1e-9) << c + 1;  // bounded by the slope
    }

    // the vertex file, one step later (its first step is the first time step)
    const std::vector<float> froude = vertices.step("/Froude", k + 1), wse = vertices.step("/Water_Elev_m", k + 1),
                             vv = vertices.step("/Velocity", k + 1);
    // vertices whose cells are all wet: a cell that the map shows dry may still count as
    // active in the interpolation, in the step it dries
    std::size_t compared = 0;
    for (std::size_t iv = 0; iv < mesh.z.size(); ++iv) {
      double f = 0, level = 0, u = 0, v = 0;
      bool all_wet = true;
      for (int c : mesh.cells_of[iv]) {
        const auto i = static_cast<std::size_t>(c);
        all_wet = all_wet && map["Water_Elev_m"][i] != -999;
        f += map["Froude"][i];
        level += map["Water_Elev_m"][i];
        u += map["Vel_X_m_p_s"][i];
        v += map["Vel_Y_m_p_s"][i];
      }
      if (!all_wet) continue;
      ++compared;
      const double n = static_cast<double>(mesh.cells_of[iv].size());
      EXPECT_PRED2(close, froude[iv], f / n) << "vertex " << iv + 1;
      if (mesh.boundary.count(static_cast<int>(iv) + 1)) continue;  // boundary values decide there
      EXPECT_PRED2(close, wse[iv], std::max(level / n, mesh.z[iv])) << "vertex " << iv + 1;
      EXPECT_PRED2(close, vv[2 * iv], u / n) << "vertex " << iv + 1;
      EXPECT_PRED2(close, vv[2 * iv + 1], v / n) << "vertex " << iv + 1;
    }
    EXPECT_GT(compared, mesh.z.size() / 2);
  }

  // h5dump, where installed, sees the structure the library reads
  if (std::system("command -v h5dump > /dev/null 2>&1") != 0) GTEST_SKIP() << "h5dump is not installed";
  for (const fs::path& file : {dir / "cell" / "river_reach_XMDFC.h5", dir / "vertex" / "river_reach_XMDF.h5"}) {
    const fs::path listing = dir / "h5dump.txt";
    ASSERT_EQ(std::system(("h5dump -H '" + file.string() + "' > '" + listing.string() + "'").c_str()), 0);
    const testsupport::H5Structure seen = testsupport::h5dump_structure(testsupport::read_file(listing));
    EXPECT_EQ(seen, H5File(file).structure()) << file;
    EXPECT_EQ(seen.at("/Water_Depth_m/Values").rank, 2);
    EXPECT_TRUE(seen.at("/Water_Depth_m/Values").unlimited);
    EXPECT_EQ(seen.at("/File Version").type, "H5T_IEEE_F32LE");
  }
}

}  // namespace
}  // namespace e2etest
