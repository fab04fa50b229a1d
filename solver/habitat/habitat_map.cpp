// The habitat map file. Sixteen quantities, in this order: X, Y, Z_bed, WD, U, V, Vmag
// [m, m/s; English: ft, ft/s], Hab_Fry, Hab_PSmolt, Hab_Veg (codes), D_to_Cover, Topo_dH
// [m; ft], WSE_slp [m/m], dTAU_dL [Pa/m], Vorticity [1/s] and Area_Cell [m2; ft2].
// habitat_ZANC.dat: "Point_ID, " and the column list ending with ","; then per cell the cell
// number (I8) and the sixteen values each after a comma (F19.9): 328 characters, X, Y and
// Z_bed those of the cell centre.
// habitat_TEC.dat: the title, the variable line, one finite-element zone of quadrilaterals
// (a triangle its third vertex repeated) with variables 4 to 16 cell-centred; blocks
// (1P,5E16.8) of the vertex X, Y, ELEV and of the 13 cell values; the cells (10I8).
#include "solver/habitat/habitat_map.hpp"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/input/habitat_input.hpp"

namespace sol {

namespace {

constexpr const char* zanc_si =
    "X(m), Y(m), Z_bed(m), WD(m), U(m/s), V(m/s), Vmag(m/s), Hab_Fry, Hab_PSmolt, Hab_Veg, D_to_Cover(m), "
    "Topo_dH(m), WSE_slp, dTAU_dL(Pa/m), Vorticity(1/s), Area_Cell(m2),";
constexpr const char* zanc_english =
    "X(ft), Y(ft), Z_bed(ft), WD(ft), U(ft/s), V(ft/s), Vmag(ft/s), Hab_Fry, Hab_PSmolt, Hab_Veg, D_to_Cover(ft), "
    "Topo_dH(ft), WSE_slp, dTAU_dL(Pa/m), Vorticity(1/s), Area_Cell(ft2),";
constexpr const char* tec_si =
    " VARIABLES = \"X(m) \" \"Y(m) \" \"Z_bed(m) \" \"WD(m) \" \"U(m/s) \" \"V(m/s) \" \"Vmag(m/s) \" \"Hab_Fry\" "
    "\"Hab_PSmolt\" \"Hab_Veg\" \"D_to_Cover(m) \" \"Topo_dH(m) \" \"WSE_slp\" \"dTAU_dL(Pa/m)\" \"Vorticity(1/s)\" "
    "\"Area_Cell(m2) \"";
constexpr const char* tec_english =
    " VARIABLES = \"X(ft)\" \"Y(ft)\" \"Z_bed(ft)\" \"WD(ft)\" \"U(ft/s)\" \"V(ft/s)\" \"Vmag(ft/s)\" \"Hab_Fry\" "
    "\"Hab_PSmolt\" \"Hab_Veg\" \"D_to_Cover(ft)\" \"Topo_dH(ft)\" \"WSE_slp\" \"dTAU_dL(Pa/m)\" \"Vorticity(1/s)\" "
    "\"Area_Cell(ft2)\"";

constexpr int map_variables = 16;
constexpr int cell_variables = 13;  // variables 4 .. 16
constexpr int lines_per_write = 4096;

// A cell value of the map: its array and its unit factor.
struct MapColumn {
  OneBased<const double> value;
  double factor = 1.0;
};

// A line of numbers as the writers make them holds only the characters of `allowed`; only
// another line needs the closer look of holds_bad_number.
using CharacterSet = std::array<bool, 256>;
constexpr CharacterSet character_set(std::string_view characters) {
  CharacterSet set{};
  for (const char ch : characters) set[static_cast<unsigned char>(ch)] = true;
  return set;
}
constexpr CharacterSet fixed_characters = character_set(" 0123456789.,-");
constexpr CharacterSet exponent_characters = character_set(" 0123456789.+-E\n");

bool bad_line(std::string_view line, const CharacterSet& allowed) {
  for (const char ch : line)
    if (!allowed[static_cast<unsigned char>(ch)]) return holds_bad_number(line);
  return false;
}

// Removes the map and stops: a value of `what` (a cell or a vertex) `number` would not be a
// number in the file.
[[noreturn]] void bad_value(const std::string& name, const char* what, int number) {
  zan::unit_close(unit_habitat_file, true);
  error_stop("Stopped in output_habitat: " + name + " not written, a value of this " + what + " is no number",
             number);
}

void write_zanc(const std::string& name, const HabitatArrays& a, const std::array<MapColumn, cell_variables>& columns,
                double f, bool si) {
  zan::unit_write(unit_habitat_file, std::string("Point_ID, ") + (si ? zanc_si : zanc_english));
  std::string block, line;
  for (int c = 1; c <= a.NCELL; ++c) {
    line.clear();
    zan::put_I(line, c, 8);
    for (const double v : {a.CELL_X(c) * f, a.CELL_Y(c) * f, a.CELL_ELEV(c) * f}) {
      line += ',';
      zan::put_F(line, v, 19, 9);
    }
    for (const MapColumn& k : columns) {
      line += ',';
      zan::put_F(line, k.value(c) * k.factor, 19, 9);
    }
    if (bad_line(line, fixed_characters)) bad_value(name, "cell", c);
    if (!block.empty()) block += '\n';
    block += line;
    if (c % lines_per_write == 0 || c == a.NCELL) {
      zan::unit_write(unit_habitat_file, block);
      block.clear();
    }
  }
}

// One block of values (1P,5E16.8); a value that would not be a number stops the run naming
// its entity (`what` 1 .. n).
void write_block(const std::string& name, const std::vector<double>& values, const char* what) {
  std::string text;
  zan::fortran_write_list(text, zan::cached_format("(1P,5E16.8)"), values);
  if (bad_line(text, exponent_characters))
    for (std::size_t i = 0; i < values.size(); ++i)
      if (holds_bad_number(zan::fmt_E(values[i], 16, 8, 0, 1))) bad_value(name, what, static_cast<int>(i) + 1);
  zan::unit_write(unit_habitat_file, text);
}

void write_tecplot(const std::string& name, const HabitatArrays& a,
                   const std::array<MapColumn, cell_variables>& columns, double f, bool si) {
  const int unit = unit_habitat_file;
  zan::unit_write(unit, zan::ld_write("TITLE = \"ZAN-2D Habitat Output\""));
  zan::unit_write(unit, si ? tec_si : tec_english);
  zan::unit_write(unit, zan::ld_write("ZONE T=\"Zone-Un-1\",N=", a.NVERT, ",E=", a.NCELL, ",ET=", "QUADRILATERAL",
                                      ",F=FEBLOCK"));
  std::string dt = "DT=(";
  for (int k = 0; k < map_variables; ++k) dt += "DOUBLE ";
  zan::unit_write(unit, zan::ld_write(dt, ")"));
  zan::unit_write(unit, zan::ld_write("VARLOCATION=(4=CELLCENTERED,"));
  for (int k = 5; k < map_variables; ++k) zan::unit_write(unit, zan::ffmt("(I2,A)", k, "=CELLCENTERED,"));
  zan::unit_write(unit, zan::ffmt("(I2,A)", map_variables, "=CELLCENTERED)"));

  std::vector<double> values(static_cast<std::size_t>(a.NVERT));
  for (const OneBased<double>& vertex : {a.X, a.Y, a.ELEV}) {
    for (int iv = 1; iv <= a.NVERT; ++iv) values[static_cast<std::size_t>(iv - 1)] = vertex(iv) * f;
    write_block(name, values, "vertex");
  }
  values.resize(static_cast<std::size_t>(a.NCELL));
  for (const MapColumn& k : columns) {
    for (int c = 1; c <= a.NCELL; ++c) values[static_cast<std::size_t>(c - 1)] = k.value(c) * k.factor;
    write_block(name, values, "cell");
  }

  std::string block;
  for (int c = 1; c <= a.NCELL; ++c) {
    const int first = a.LCLVT1(c) + 1, count = a.LCLVT1(c + 1) - a.LCLVT1(c);
    if (count != 3 && count != 4) {
      if (!block.empty()) zan::unit_write(unit, block);
      error_stop("Stopped in output_habitat NVTX", count);
    }
    if (!block.empty()) block += '\n';
    for (int s = first; s < first + count; ++s) zan::put_I(block, a.LCLVT2(s), 8);
    if (count == 3) zan::put_I(block, a.LCLVT2(first + 2), 8);  // a collapsed quadrilateral
    if (c % lines_per_write == 0 || c == a.NCELL) {
      zan::unit_write(unit, block);
      block.clear();
    }
  }
}

}  // namespace

void write_habitat_map(const HabitatArrays& a, const HabitatResults& r) {
  const HabitatInput& h = habitat_input;
  const bool tecplot = h.map_form == habitat_map_tec;
  const std::string name = tecplot ? "habitat_TEC.dat" : "habitat_ZANC.dat";
  if (!zan::unit_open(unit_habitat_file, name, zan::FileStatus::unknown))
    plain_stop("\n *** ERROR: unable to open habitat 2D Output file!");
  double f = 1.0;
  switch (h.unit_system) {
    case habitat_unit_si:
      break;
    case habitat_unit_english:
      f = zan::feet_per_metre;
      break;
    default:
      error_stop("Stopped in habitat_module UNIT #1", h.unit_system);
  }
  const auto cells = [](const std::vector<double>& v) { return OneBased<const double>(std::span<const double>(v)); };
  const std::array<MapColumn, cell_variables> columns{{{a.WD, f},
                                                       {a.U, f},
                                                       {a.V, f},
                                                       {cells(habitat.Vmag), f},
                                                       {r.Hab_Fry, 1.0},
                                                       {r.Hab_PSmolt, 1.0},
                                                       {r.Hab_Veg, 1.0},
                                                       {cells(habitat.D_to_Cover), f},
                                                       {r.Topo_dH, f},
                                                       {r.WSE_slp, 1.0},
                                                       {r.dTAU_dL, 1.0},
                                                       {r.Vorticity, 1.0},
                                                       {a.VOL, f * f}}};
  const bool si = h.unit_system == habitat_unit_si;
  if (tecplot)
    write_tecplot(name, a, columns, f, si);
  else
    write_zanc(name, a, columns, f, si);
  zan::unit_close(unit_habitat_file);
}

}  // namespace sol
