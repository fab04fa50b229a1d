// A sediment block of three classes (0.25-0.5-2-8 mm) and one bed zone of one layer for
// the two-triangle case, with the records of the inlets and banks given by the test, and
// both passes of that case as a mobile-bed run followed by the block.
#pragma once
#include <filesystem>
#include <string>
#include <utility>

#include "solver/input/nsed_read_input.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace soltest {

struct BlockParts {
  std::string bank_counts = "   0 0 0 0 0 0 0\n";  // n_bank_segment .. size_sediment_addition
  std::string tables = "// n_tvf size_tvf n_func size_func\n   0 0 0 0\n// qs_nbd qs_nbdf prt_npoint \n   0 0 0\n";
  std::string bank_files;    // the file-name record of the banks of mode 1, with its label
  std::string inlets;        // the inlet records, with their labels
  std::string bank_records;  // the bank records, with their labels
  std::string bank_type1;    // the toe-point record of the banks of mode 1, with its label
};

inline BlockParts bank_parts(std::string counts, std::string records, std::string files = {}, std::string type1 = {}) {
  BlockParts p;
  p.bank_counts = std::move(counts);
  p.bank_records = std::move(records);
  p.bank_files = std::move(files);
  p.bank_type1 = std::move(type1);
  return p;
}
inline BlockParts inlet_parts(std::string tables, std::string inlets) {
  BlockParts p;
  p.tables = std::move(tables);
  p.inlets = std::move(inlets);
  return p;
}

inline std::string sediment_block(const BlockParts& p) {
  return "// =====================================\n"
         "// = Start Sediment Related Parameters =\n"
         "// =====================================\n"
         "// mod_transport_mode\n   0   0   0   0   0   3   1\n"
         "// mod_sed_cap(sed_nfract)\n   1   1   1\n"
         "// quasi_uns_time_interval(s) dt_sed(s)\n   0.0   0.0\n"
         "// SPEC_GRAV, bank_dt_multiple, Rp_Grain\n   2.65   1.0   0.0\n"
         "// n_bank_segment,n_toe_node,n_bank_deposition,n_bank_type1,n_moving_mesh, n_sediment_addition,"
         "size_sediment_addition\n" +
         p.bank_counts + p.tables.substr(0, p.tables.find("// qs_nbd")) + p.bank_files +
         p.tables.substr(p.tables.find("// qs_nbd")) +
         "// time_start_sed (s)\n   0.0\n"
         "// DIAM_low(meter) DIAM_upp(meter) DEN_Bulk(kg/m3) for each size fraction\n"
         "   2.5E-04   5.0E-04   1.6E+03\n   5.0E-04   2.0E-03   1.6E+03\n   2.0E-03   8.0E-03   1.6E+03\n"
         "// Water temperature (C)\n   20.0\n"
         "// FOUR special Capacity-Eq related Parameters\n   0 0 0 0\n"
         "// alphad alphas\n   0.25   1.0\n"
         "// mod_adap_lng lb_const\n   1   2.0\n"
         "// Number of Bed Gradation Zones for spatial distribution: bed_ntype\n   1\n"
         "// Properties for Bed Gradation Zone =   1\n"
         "// Number of Subsurface Bed Layers including active layer\n   1\n"
         "// Special Bed Property Setup\n     0     0     0\n"
         "//Active Layer Thickness Method & Parameter\n     1   0.05\n" +
         p.inlets + "// Unit used for all output data 1=SI 2=English\n 1\n" + p.bank_records + p.bank_type1;
}

// Writes case.DAT in `dir`: the two-triangle case (2 cells, 4 vertices, 4 boundary faces)
// as a mobile-bed run of bank mode `bank_mode`, then `block`; reads both passes and the block.
inline void read_block(const std::filesystem::path& dir, const std::string& block, int bank_mode) {
  const std::string dat = edited_fixture(
      "basic.DAT", {{"   1   3   0   0   0   0\n", "   1   3   2   0   0   " + std::to_string(bank_mode) + "\n"},
                    {"// Soil Type: soil_ntype\n   0\n", "// Soil Type: soil_ntype\n   1\n"}});
  write_file(dir / "case.DAT", dat + block);
  read_both_passes("case");
  sol::nsed_read_input();
}

}  // namespace soltest
