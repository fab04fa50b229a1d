// A real-size case: the records of basic.DAT around the 21,030-triangle mesh of
// 3Slopes_Counter.2dm, written in the preprocessor's layout (faces and boundary faces built
// here from the cells), read by both passes. Prints the reading time; the speed itself is
// measured on a Release build.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unordered_map>

#include "common/fortran_format.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using sol::pool;
using sol::run;
using soltest::read_file;
using soltest::SolverTest;
using soltest::write_file;

struct Mesh2dm {
  std::vector<double> x, y, z;
  std::vector<int> count, vertices, material;  // per cell: vertex count, vertices (all cells), material
  std::vector<int> face_vertices;              // two per face, in the direction of its first cell
  std::vector<int> boundary_face, boundary_cell;
};

Mesh2dm read_mesh(const fs::path& file) {
  Mesh2dm m;
  std::ifstream in(file);
  std::string line, card;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    words >> card;
    if (card == "ND") {
      int id = 0;
      double x = 0, y = 0, z = 0;
      words >> id >> x >> y >> z;
      m.x.push_back(x);
      m.y.push_back(y);
      m.z.push_back(z);
    } else if (card == "E3T") {
      int id = 0, a = 0, b = 0, c = 0, mat = 0;
      words >> id >> a >> b >> c >> mat;
      m.count.push_back(3);
      m.vertices.insert(m.vertices.end(), {a, b, c});
      m.material.push_back(mat);
    }
  }
  // faces in the order they are met; a face met once is a boundary face
  std::unordered_map<long long, int> face_of;
  std::vector<int> uses, first_cell;
  std::size_t at = 0;
  for (std::size_t c = 0; c < m.count.size(); ++c) {
    const int n = m.count[c];
    for (int k = 0; k < n; ++k) {
      const int a = m.vertices[at + static_cast<std::size_t>(k)];
      const int b = m.vertices[at + static_cast<std::size_t>((k + 1) % n)];
      const long long key = static_cast<long long>(std::min(a, b)) * 1000000 + std::max(a, b);
      const auto [it, added] = face_of.emplace(key, static_cast<int>(uses.size()) + 1);
      if (added) {
        m.face_vertices.insert(m.face_vertices.end(), {a, b});
        uses.push_back(0);
        first_cell.push_back(static_cast<int>(c) + 1);
      }
      ++uses[static_cast<std::size_t>(it->second - 1)];
    }
    at += static_cast<std::size_t>(n);
  }
  for (std::size_t f = 0; f < uses.size(); ++f) {
    if (uses[f] != 1) continue;
    m.boundary_face.push_back(static_cast<int>(f) + 1);
    m.boundary_cell.push_back(first_cell[f]);
  }
  return m;
}

template <class T>
void write_list(std::string& out, std::string_view format, const std::vector<T>& values) {
  std::vector<zan::FArg> args;
  args.reserve(values.size());
  for (const T& v : values) args.push_back(zan::farg(v));
  zan::fortran_write(out, format, args);
  out += '\n';
}

// basic.DAT with the counts and the mesh block of `m`; inlet, HY-8 line and output records kept.
std::string case_text(const Mesh2dm& m) {
  const std::string basic = read_file(soltest::fixture("basic.DAT"));
  std::string head = basic.substr(0, basic.find("// LCLVT1\n"));
  const std::string counts = "           2           4           5           4           6";
  head.replace(head.find(counts), counts.size(),
               zan::ffmt("(5I12)", m.count.size(), m.x.size(), m.face_vertices.size() / 2, m.boundary_face.size(),
                         m.vertices.size()));
  std::string out = head;
  out += "// LCLVT1\n";
  write_list(out, "(20I4)", m.count);
  out += "// LCLVT2\n";
  write_list(out, "(8I10)", m.vertices);
  out += "// LFCVT2\n";
  write_list(out, "(8I10)", m.face_vertices);
  out += "// MESH: X Y Bed_Elev from non-raster mesh\n";
  for (std::size_t i = 0; i < m.x.size(); ++i)
    out += zan::ffmt("(1X,I9,1P,3E24.16)", i + 1, m.x[i], m.y[i], m.z[i]) + "\n";
  // the first boundary face is the discharge face of the kept inlet record's pair, the others walls
  out += "// LBND : Itype Iface Icell BD_ID\n";
  for (std::size_t l = 0; l < m.boundary_face.size(); ++l)
    out += zan::ffmt("(1X,4I10)", l == 0 ? 4 : 9, m.boundary_face[l], m.boundary_cell[l], l == 0 ? 1 : 0) + "\n";
  out += "// RBND: WSE U V K E ...\n";
  for (std::size_t l = 0; l < m.boundary_face.size(); ++l)
    out += zan::ffmt("(1X,1P,21E16.7)", 0.0, 0.0, 0.0, 0.0, 0.0) + "\n";
  out += "// MANNING Roughness Coefficeint\n";
  write_list(out, "(1P,5E18.8)", std::vector<double>(m.count.size(), 0.03));
  out += "// cell_init array\n";
  write_list(out, "(2X,25I3)", std::vector<int>(m.count.size(), 1));
  out += "// CELL_TYPE\n";
  write_list(out, "(10I8)", m.material);
  out += basic.substr(basic.find("// INLET_Q INFO"));
  return out;
}

TEST_F(SolverTest, ARealSizeMeshIsReadWhole) {
  const Mesh2dm mesh = read_mesh(fs::path(ZAN_TEST_DATA) / "meshes" / "3Slopes_Counter.2dm");
  ASSERT_EQ(mesh.count.size(), 21030u);
  write_file(dir / "big.DAT", case_text(mesh));

  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(runs([] { soltest::read_both_passes("big"); })) << stop_message;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "reading the " << run.NCELL << "-cell case took " << seconds << " s\n";
  RecordProperty("read_seconds", std::to_string(seconds));

  EXPECT_EQ(run.NVERT, 11261);
  const std::span<int> lclvt1 = sol::islice(pool.is.LCLVT1);
  EXPECT_EQ(lclvt1.back(), run.NCLVT);
  const std::span<int> lclvt2 = sol::islice(pool.is.LCLVT2);
  EXPECT_TRUE(std::equal(lclvt2.begin(), lclvt2.end(), mesh.vertices.begin()));
  EXPECT_EQ(sol::rslice(pool.rs.X).back(), mesh.x.back());
  EXPECT_EQ(sol::rslice(pool.rs.Y)[5000], mesh.y[5000]);
  const std::span<int> lbnd = sol::islice(pool.is.LBND);
  EXPECT_EQ(lbnd[5 * (mesh.boundary_face.size() - 1) + 1], mesh.boundary_face.back());
  EXPECT_EQ(lbnd[5 * (mesh.boundary_face.size() - 1) + 4], mesh.boundary_cell.back());
  EXPECT_EQ(sol::case_data.n_output_variables, 10);
}

}  // namespace
