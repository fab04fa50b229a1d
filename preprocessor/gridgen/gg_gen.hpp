// Grid generation (input method 3 of the preprocessor): the interpreter of the command file
// and the handlers it hands commands to.
//
// The command file, read line by line (only its first 300 columns; blank lines skipped):
// a line holds one or more commands separated by ";" (a ";" in column 1 belongs to the first
// command). A command is split into words at blanks, commas and tabs, a double-quoted run is
// one word, a "!" where a word would begin ends the command; at most 40 words. A command
// whose first word begins with "//" or "#", or whose first non-blank character is "!", is a
// comment, and so is the rest of its line. Keywords are matched in any letter case down to
// the letters given (so MESH-TYPE STR):
//   END (3), STOP (4)              the end of the file: nothing after it is read
//   SCALE (5) r                    mesh-file units per metre, above 0 (GSCALE; the grid
//                                  files are written divided by it)
//   MESH-TYPE (9) kind             STRUCTURED (3) or UNSTRUCTURED (5)
//   SIZE (4) b I J K               structured: block b (1, 2, ... in turn, at most 49) of I x J
//                                  x K points, I and J 2 or more, K 1 (two-dimensional grids)
//   -- every command below makes the points of the mesh kind first, so all SIZEs come before
//   BD-POINT (8) n x y z           user point n (1, 2, ... in turn, at most 1000)
//   BD-PC (5) FROM (4) file        BD-POINTs and arcs of an SMS map file
//   BLOCK (5) b                    the current block (1, 2, ... in turn, each given by SIZE)
//   BD-LINE (7) ...                a boundary line of the unstructured generator
//   UNIFORM-ELEMENT (12) h         uniform element size of the unstructured generator
//   BKG-POINT (9) SAME-AS (7)      background points: the BD-POINTs, or one point
//     or BKG-POINT n x y z         n (1, 2, ... in turn, at most 10000)
//   ELEMENT-FEATURE (12) n f1..f5  the size values at background point n (1..10000)
//   BKG-ELEMENT (11) n a b c       background triangle n of background points a, b, c
//   UGRID-GENERATION (9)           generates the unstructured mesh
//   ILINE JLINE KLINE (5) ...      straight grid lines of the current block (gg_structured.hpp)
//   IJARC IKARC JIARC JKARC KIARC KJARC (5) ...  grid lines along circular arcs
//   ISPLINE JSPLINE KSPLINE (7) ...              grid lines along splines
//   FILLGRID (8) SIJ|SJI i1 iL j1 jL k1 kL       the interior of an index rectangle
// Value words must be whole numbers of their kind. Every error stops the run; a file that
// ends without END or STOP is an error. Nothing is written before END.
#pragma once
#include <array>
#include <string_view>

#include "preprocessor/core/wordrd.hpp"

namespace pre {

inline constexpr std::size_t max_command_columns = 300;  // columns of a command-file line that are read

// The commands of a line: entry 0 is 0, then the column of every ";" in columns 2 to 400,
// then 401; command c occupies columns bounds[c-1]+1 to bounds[c]-1.
using CommandBounds = std::array<int, 401>;

// Runs the command file open on unit 1 (pkopre) up to its END or STOP; every error stops the
// run. Sets IGFORM to 0 first, and the line count, the BD-POINT count, the BLOCK count and
// IUNIF. Its progress line on the error output (common/progress.hpp) counts the command
// lines up to nine tenths of the run and stands at "writing the grid files" after END.
void gg_gen();

// The grid files are written: the generator's progress line ends at the whole run.
void gg_progress_end();

// Finds the commands of `line` (at most 400 characters): `count` of them, one more than the
// semicolons found in columns 2 to 400.
void split_semicolon(std::string_view line, int& count, CommandBounds& bounds);

// The coordinates of BD-POINT `id` (its row ID_NODE[id]); an id outside 1..1000, or one no
// BD-POINT defines, stops the run with `message`, the id named and as the code.
const std::array<double, 3>& bd_point(int id, std::string_view message);

// Handlers of the commands of the unstructured generator, map files (gg_rd_smsmap.cpp) and
// spline lines (gg_spline.hpp).
void bdline(const WordBuf& wb);
void ugrid_gen();
void gg_rd_smsmap(std::string_view file, const WordBuf& wb);
void gg_spline(const WordBuf& wb);

}  // namespace pre
