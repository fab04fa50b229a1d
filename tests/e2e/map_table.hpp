// A text map of the solver (a ZANC map, whose fields commas separate) read as a table: the
// titles of its first line and the numbers of every line after it; and the vertex values of a
// Tecplot map by variable name.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace e2etest {

struct MapTable {
  std::vector<std::string> titles;
  std::vector<std::vector<double>> rows;
  // The values of column `title`, none (and a failure) where the map has no such column.
  std::vector<double> column(const std::string& title) const {
    const auto at = std::find(titles.begin(), titles.end(), title);
    EXPECT_NE(at, titles.end()) << title;
    std::vector<double> values;
    if (at == titles.end()) return values;
    for (const std::vector<double>& row : rows) values.push_back(row.at(static_cast<std::size_t>(at - titles.begin())));
    return values;
  }
};

// The last ZANC map of the run `name` in `dir` (the one of the highest index); empty when the
// run wrote none.
inline std::filesystem::path last_map_file(const std::filesystem::path& dir, const std::string& name) {
  const std::string prefix = name + "_ZANC";
  int last = 0;
  for (const auto& f : std::filesystem::directory_iterator(dir)) {
    const std::string file = f.path().filename().string();
    if (file.starts_with(prefix) && file.ends_with(".dat"))
      last = std::max(last, std::stoi(file.substr(prefix.size(), file.size() - prefix.size() - 4)));
  }
  if (last == 0) return {};
  return dir / (prefix + std::to_string(last) + ".dat");
}

inline MapTable read_map_table(const std::filesystem::path& file) {
  MapTable m;
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  std::replace(line.begin(), line.end(), ',', ' ');
  std::istringstream words(line);
  for (std::string w; words >> w;) m.titles.push_back(w);
  while (std::getline(in, line)) {
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream numbers(line);
    m.rows.emplace_back();
    for (double v; numbers >> v;) m.rows.back().push_back(v);
  }
  return m;
}

// The vertex values of a Tecplot map of one FEBLOCK zone, by variable name.
inline std::map<std::string, std::vector<double>> tecplot_vertex_values(const std::string& text) {
  std::istringstream in(text);
  std::string line, title;
  std::getline(in, title);
  std::getline(in, line);
  std::vector<std::string> names;
  std::istringstream header(line.substr(line.find('=') + 1));
  for (std::string name; header >> name;) names.push_back(name);
  std::getline(in, line);  // the zone
  const std::size_t n = std::stoul(line.substr(line.find("N=") + 2));
  std::getline(in, line);  // the types
  std::map<std::string, std::vector<double>> values;
  for (const std::string& name : names) {
    std::vector<double>& v = values[name];
    for (double x; v.size() < n && in >> x;) v.push_back(x);
  }
  return values;
}

}  // namespace e2etest
