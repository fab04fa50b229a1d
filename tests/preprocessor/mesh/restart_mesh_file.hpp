// A restart file of the sibling watershed model, written by the tests in the layout the
// restart-mesh reader takes: the records it reads, the ones it passes over, and the optional
// ones its flags announce.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/unformatted.hpp"

namespace meshtest {

struct SiblingRestart {
  std::vector<std::array<double, 3>> vertices;     // x y bed elevation
  std::vector<std::vector<int>> cells;             // vertex numbers from 1
  std::vector<double> depth;                       // per cell [m]
  std::vector<int> land;                           // per cell
  std::vector<std::array<int, 2>> face_vertices;   // per face
  std::vector<std::array<int, 2>> face_cells;      // per face, its own cell first
  std::vector<std::vector<int>> rows;              // boundary rows: type, face, -, id, ...
  int NW = 5;                                      // integers per boundary row
  int s1 = 0, s2 = 0, s3 = 0, s4 = 3, s5 = 0, s6 = 0, s7 = 0, s8 = 0, s9 = 0;
  int first_option = 1;                            // 1: the depth record follows
  int depth_values = -1;                           // cells in the depth record (-1: all)
  int last_record = 99;                            // the file ends after this record of the list

  void write(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary);
    zan::URecord r;
    int number = 0;
    const auto put = [&](auto fill) {
      zan::clear(r);
      fill();
      if (number <= last_record) zan::write_record(out, r, path.string());
    };
    const auto ints = [&](std::vector<std::int32_t> v) { put([&] { zan::put_i32s(r, v); }); };
    const auto reals = [&](const std::vector<double>& v) { put([&] { zan::put_f64s(r, v); }); };
    const auto skipped = [&](int count) {
      for (int k = 0; k < count; ++k) ints({-7, -7, -7});
    };
    const int NC = static_cast<int>(cells.size()), NV = static_cast<int>(vertices.size());
    const int NF = static_cast<int>(face_vertices.size());
    int NE = 0;
    for (const auto& c : cells) NE += static_cast<int>(c.size());
    number = 1;
    ints({NC, NV, NF, NE, 99, -99});
    number = 2;
    skipped(3);
    number = 5;
    ints({s1});
    if (s1 > 0) skipped(2);
    std::vector<std::int32_t> start = {0}, list;
    for (const auto& c : cells) {
      list.insert(list.end(), c.begin(), c.end());
      start.push_back(static_cast<std::int32_t>(list.size()));
    }
    number = 8;
    ints(start);
    number = 9;
    ints(list);
    number = 10;
    skipped(3);
    std::vector<std::int32_t> fv, fc;
    for (std::size_t f = 0; f < face_vertices.size(); ++f) {
      fv.insert(fv.end(), face_vertices[f].begin(), face_vertices[f].end());
      fc.insert(fc.end(), face_cells[f].begin(), face_cells[f].end());
    }
    number = 13;
    ints(fv);
    number = 14;
    ints(fc);
    number = 15;
    skipped(1);
    number = 16;
    ints({s2});
    if (s2 >= 3) skipped(1);
    for (int k = 0; k < 3; ++k) {
      number = 17 + k;
      std::vector<double> v;
      for (const auto& p : vertices) v.push_back(p[static_cast<std::size_t>(k)]);
      reals(v);
    }
    number = 20;
    ints(land);
    number = 21;
    std::vector<std::int32_t> options(30, 0);
    options[0] = first_option;
    ints(options);
    number = 22;
    if (first_option == 1)
      reals(std::vector<double>(depth.begin(), depth.begin() + (depth_values < 0 ? NC : depth_values)));
    number = 23;
    ints({0});
    number = 24;
    ints({s3});
    if (s3 == 1 || s3 == 2) skipped(1);
    number = 25;
    ints({s4, s5, s6});
    if (s4 != 3) skipped(3 + (s5 > 0) + (s6 == 1));
    number = 26;
    ints({s7, s8});
    if (s7 == 1) skipped(4 + (s8 == 1 || s8 == 2));
    number = 27;
    skipped(1);
    number = 28;
    ints({s9, 0});
    if (s9 == 3) skipped(1);
    number = 29;
    ints({static_cast<std::int32_t>(rows.size()), NW});
    std::vector<std::int32_t> all;
    for (const auto& row : rows) {
      std::vector<int> padded = row;
      padded.resize(static_cast<std::size_t>(NW), 0);
      all.insert(all.end(), padded.begin(), padded.end());
    }
    number = 30;
    ints(all);
    ints({1, 2, 3});  // later records are not read
  }
};

}  // namespace meshtest
