// Readers of zone files: an SMS 2DM file of the same mesh whose element material ids give
// every cell a zone number (soil, infiltration, initial-condition, bank, dropping zones,
// overbank cells, remesh zone). Each writes what it found to the screen and, where due, a
// Tecplot check file <case><suffix>_TEC.dat of the zone of every cell.
//
// Zone 2DM file, one card per line, words separated by blanks, commas or tabs; "//" lines
// are comments; only the first word decides (in full, any letter case):
//   E3T id v1 v2 v3 zone [..]      triangle: its zone is word 6 (the first material id)
//   E4Q id v1 v2 v3 v4 zone [..]   quadrilateral: its zone is word 7
//   E6T, E8Q                       quadratic elements: refused (the overbank reader skips them)
//   ND ...                         the first node card ends the file for these readers
//   anything else                  skipped (MESH2D, NUM_MATERIALS_PER_ELEM, MESHNAME, ...)
// The k-th element card is cell k (the id on the card is not used, except by the overbank
// reader, which takes it as the cell number, 1..NCELLT); on a quadrilateral mesh turned into
// blocks element k is the cell it became (cell_of_zone_element). A zone word that is not an
// integer stops the run naming it. All but the overbank reader need exactly NCELLT element
// cards.
#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "preprocessor/mesh/mesh_file.hpp"

namespace pre {

inline constexpr int max_drop_cells = 10000;  // cells of all sediment dropping zones

inline constexpr std::string_view mesh_zone_start =
    " --> Start reading & processing the 2DM file for Mesh Zone Definition";

// How a reader takes the element cards of its zone file.
struct ZoneScan {
  std::string_view routine;         // reader, for messages
  std::string_view open_failure;    // written before the file name when the file cannot be opened
  std::string_view quadratic_stop;  // message that refuses a quadratic element; empty: skip it
};

// One element card: its running number k (1..), the id word and the zone number.
struct ZoneCard {
  int k = 0;
  std::string_view id_word;
  int zone = 0;
};

// Reads the element cards of `file` up to its first ND card, calling `element` for each;
// returns the number of element cards.
int scan_zone_2dm(std::string_view file, const ZoneScan& scan,
                  const std::function<void(const ZoneCard&, const MeshFileLine&)>& element);

// The initial-condition zone of every cell into cell_init from `file`, whose largest zone
// must be init_nzone, the number of zones answered.
void rd_zone_ic(std::string_view file, int init_nzone);

// The zone of every cell into zones[1..NCELLT] and the largest zone into nzone; mark 1
// (gradation zones) or 2 (material ids) names the check file. With the format word ZANMAT
// the file is a ZANMAT file (see rd_zangeom.hpp), whose zones run 0 to nzone. A zone below 0
// stops the run.
void rd_block_prop(int mark, int& nzone, std::vector<int>& zones, std::string_view file, std::string_view format);

// The cells whose material id is N_OVERBANK: overbank[1..N_OVERBANK] ascending on return,
// with N_OVERBANK their number.
void rd_overbank_cells(std::string_view file, int& N_OVERBANK, int ncell, std::vector<int>& overbank);

// The cells of each sediment dropping zone t (material id drop_zone_id[t]): drop_cells,
// zone after zone, drop_zone_ncell[t] of them, size_sediment_addition in all.
void rd_zone_sed_drop(std::string_view file, int n_sediment_addition, const std::vector<int>& drop_zone_id,
                      std::vector<int>& drop_cells, std::vector<int>& drop_zone_ncell, int& size_sediment_addition);

// The bank deposition zone of every cell and the number of zones (the largest zone, at least 0).
void rd_zone_bank_dep(std::string_view file, std::vector<int>& Cell_Bank_Depositon, int& n_bank_deposition);

// The vertices that may move when the mesh follows the banks: 0 for every vertex of a cell
// of zone 1 or more, -1 for the others.
void rd_zone_remesh(std::string_view file, std::vector<int>& VERT_BANK);

// The zone of every cell (entries 1..NCELLT) for the dropping, bank and remesh zones, after
// the screen line `start`: the file must hold exactly NCELLT element cards, else `count_stop`.
std::vector<int> read_mesh_zones(std::string_view file, std::string_view start, std::string_view count_stop);

// Writes the check file <case><suffix>_TEC.dat of a zone number per cell (zones[1..NCELLT]).
void write_zone_check_file(const std::vector<int>& zones, std::string_view suffix);

}  // namespace pre
