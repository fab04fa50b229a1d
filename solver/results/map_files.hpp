// Names and opening of the result maps, and the pieces of the comma-separated maps (ZANC,
// ZANN). A map of an unsteady run carries the output index
// ITAPE (0 to 9999, written without leading blanks) between its tag and its extension,
// <case>_TEC7.dat; a steady run rewrites one file without an index, <case>_TEC.dat. Names
// are composed whole, whatever the length of the case name.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "solver/results/cell_results.hpp"
#include "solver/results/output_variables.hpp"

namespace sol {

inline constexpr int max_map_index = 9999;  // indexed maps of one run

// casename + tag [+ ITAPE] + extension; an unsteady run whose ITAPE lies outside 0 to 9999
// stops with `index_stop` and ITAPE as the error code.
std::string map_file_name(std::string_view tag, std::string_view extension, std::string_view index_stop);

// Opens `name` on `unit`, rewritten from the start; the map takes its name only when it is
// closed whole (FileStatus::whole), so that a run stopped while writing it leaves none. A
// file that cannot be opened stops the run after an empty line and `open_error` followed by
// the name on the screen and in the run summary.
void open_map(int unit, const std::string& name, std::string_view open_error);

// The selected positions with a cell quantity, each checked against the run's data
// (check_cell_value_data with `writer`); a selected position without a quantity is left out.
OutputColumns value_columns(const CellResultFields& f, std::string_view writer);

// The header line of a comma-separated map: `label`, then the header of entries 1 to 3 (x, y,
// bed) and of every value column, each without its trailing blanks and followed by a comma,
// right-aligned in 20 columns.
std::string comma_map_header(std::string_view label, const OutputColumns& values);

// ",value" with the value in F19.9; one too wide for it in 1PE19.10, and one that is no
// number stops the run as diverged.
void add_map_value(std::string& line, double v);

// `values` in lines of `per_line`, each line starting with `indent` blanks and each value in
// 1PEw.d: a value whose field that form fills whole (a minus sign and an exponent of three
// digits) takes one digit less after the point, so that a blank always stands between two
// numbers. The lines are separated by '\n', the last one left open.
void put_exponent_lines(std::string& out, std::span<const double> values, int per_line, int w, int d, int indent = 0);

// The lines of a large map are composed in one buffer kept for the run and go to the file
// a megabyte at a time. map_block() gives the buffer, empty; map_line_end ends the line
// composed at its end and writes the buffer once it holds a megabyte; map_block_write
// writes what it holds (each write checked by the unit: a file that cannot take it stops
// the run naming the file).
inline constexpr std::size_t map_block_bytes = std::size_t{1} << 20;
std::string& map_block();
void map_line_end(int unit, std::string& block);
void map_block_write(int unit, std::string& block);

}  // namespace sol
