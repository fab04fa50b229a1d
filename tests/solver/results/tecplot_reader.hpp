// A small reader of the Tecplot ASCII files the solver writes, strict about what a viewer
// relies on: the variable list (on as many lines as it takes), each zone's declared sizes
// (N and E of a finite-element zone, I and J of an ordered one), its DT and VARLOCATION
// records, and then exactly one block per variable, of the vertex or the cell count as the
// location record declares it, each starting on a new line, and a finite-element zone's
// connectivity, one line per element. Whatever does not fit is a failure of the test.
#pragma once
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tecplottest {

struct Zone {
  std::string record;             // the zone record as written
  std::string T, ET, F, DATAPACKING;
  int N = 0, E = 0, I = 0, J = 0;  // declared sizes
  int dt_count = -1;               // DOUBLE entries of the DT record; -1 without one
  std::vector<std::string> location_lines;  // the location record's lines as written
  std::set<int> cell_centred;      // variables (from 1) declared cell-centred
  std::vector<std::vector<double>> blocks;  // one per variable
  std::vector<std::vector<int>> elements;   // connectivity lines
  int vertices() const { return I > 0 ? I * J : N; }
  int cells() const { return I > 0 ? (I - 1) * (J - 1) : E; }
};

struct File {
  std::string title;                    // the title line
  std::vector<std::string> variables;   // the names of the variable list
  std::vector<std::string> variable_lines;  // its lines as written
  std::vector<Zone> zones;
};

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

inline bool starts(const std::string& line, const std::string& head) {
  const std::size_t p = line.find_first_not_of(' ');
  return p != std::string::npos && line.compare(p, head.size(), head) == 0;
}

// key=value items of a zone record, separated by commas; a quoted title kept whole.
inline void zone_items(Zone& z, const std::string& record) {
  std::string rest = record.substr(record.find("ZONE") + 4);
  std::size_t p = 0;
  while (p < rest.size()) {
    std::size_t eq = rest.find('=', p);
    if (eq == std::string::npos) break;
    const std::string key = words_of(rest.substr(p, eq - p)).at(0);
    std::string value;
    std::size_t end;
    if (rest[eq + 1] == '"') {
      end = rest.find('"', eq + 2);
      value = rest.substr(eq + 2, end - eq - 2);
      end = rest.find(',', end);
    } else {
      end = rest.find(',', eq);
      value = rest.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
    }
    value = words_of(value).empty() ? "" : words_of(value)[0];
    if (key == "T") z.T = value;
    if (key == "N") z.N = std::stoi(value);
    if (key == "E") z.E = std::stoi(value);
    if (key == "I") z.I = std::stoi(value);
    if (key == "J") z.J = std::stoi(value);
    if (key == "ET") z.ET = value;
    if (key == "F") z.F = value;
    if (key == "DATAPACKING") z.DATAPACKING = value;
    if (end == std::string::npos) break;
    p = end + 1;
  }
}

// The variables declared cell-centred by "VARLOCATION=(k=CELLCENTERED," ... "k=CELLCENTERED)".
inline void locations(Zone& z) {
  std::string all;
  for (const std::string& l : z.location_lines) all += l;
  std::size_t p = all.find('(') + 1;
  const std::size_t close = all.find(')');
  while (p < close) {
    const std::size_t end = std::min(all.find(',', p), close);
    const std::string item = all.substr(p, end - p);
    const std::size_t eq = item.find('=');
    EXPECT_EQ(words_of(item.substr(eq + 1)).at(0), "CELLCENTERED") << item;
    z.cell_centred.insert(std::stoi(item.substr(0, eq)));
    p = end + 1;
  }
}

inline File read(const std::string& text) {
  File f;
  const std::vector<std::string> lines = lines_of(text);
  std::size_t k = 0;
  const auto next = [&]() -> const std::string& {
    EXPECT_LT(k, lines.size()) << "the file ends early";
    static const std::string none;
    return k < lines.size() ? lines[k++] : none;
  };
  f.title = next();
  EXPECT_TRUE(starts(f.title, "TITLE")) << f.title;
  while (k < lines.size() && !starts(lines[k], "ZONE")) f.variable_lines.push_back(next());
  for (const std::string& l : f.variable_lines) {
    std::vector<std::string> w = words_of(l);
    for (const std::string& name : w)
      if (name != "VARIABLES" && name != "=") f.variables.push_back(name);
  }
  const int nvar = static_cast<int>(f.variables.size());
  while (k < lines.size()) {
    Zone z;
    z.record = next();
    EXPECT_TRUE(starts(z.record, "ZONE")) << z.record;
    if (!starts(z.record, "ZONE")) return f;
    zone_items(z, z.record);
    if (k < lines.size() && starts(lines[k], "DT=(")) {
      const std::string dt = next();
      z.dt_count = 0;
      for (std::size_t p = dt.find("DOUBLE"); p != std::string::npos; p = dt.find("DOUBLE", p + 1)) ++z.dt_count;
    }
    if (k < lines.size() && starts(lines[k], "VARLOCATION")) {
      do z.location_lines.push_back(next());
      while (z.location_lines.back().find(')') == std::string::npos && k < lines.size());
      locations(z);
    }
    for (int v = 1; v <= nvar; ++v) {
      const int count = z.cell_centred.count(v) ? z.cells() : z.vertices();
      std::vector<double> block;
      while (static_cast<int>(block.size()) < count && k < lines.size()) {
        for (const std::string& w : words_of(next())) block.push_back(std::stod(w));
      }
      EXPECT_EQ(static_cast<int>(block.size()), count) << "variable " << v << " of zone " << z.T;
      z.blocks.push_back(block);
    }
    if (z.I == 0)
      for (int e = 0; e < z.E; ++e) {
        std::vector<int> element;
        for (const std::string& w : words_of(next())) element.push_back(std::stoi(w));
        z.elements.push_back(element);
      }
    f.zones.push_back(z);
  }
  return f;
}

}  // namespace tecplottest
