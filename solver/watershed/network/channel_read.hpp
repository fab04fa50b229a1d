// The network's input files: the control file "simplechannel_input.dat" (channel_read) and
// the cross-section geometry file it names (read_xc_geometry), with their line reader
// (comment_check) and record check (check_record). Lines of at most 300 characters; lines
// beginning "//" or "!" are comments; each line is upper-cased before it is matched, items
// are counted as comment_check states, and the values of a record are read list-directed
// from column 4 on, after its three-letter tag. Refusals name the line (its number in the
// file, comment lines counted) and go to the error file <base>_ERR.DAT and the screen.
//
// Control file, after comment lines:
//   1 title (any items)          5 dt_channel [s] > 0
//   2 DIFUSSIVE | DYNAMIC        6 DRY
//   3 NOSEDIMENT | SEDIMENT      7 geometry file name, file type 1
//   4 MANNING
//   then BCT x y type id (one per boundary; type 0 junction end, id its junction 2r - 1 or
//   2r; 2 flow series, id 1 .. 10, followed by BCF time [s] discharge [m3/s] lines, times
//   increasing; 3 rating curve, id 1 .. 10, followed by BCR discharge stage lines, stages
//   increasing; 4 reservoir; 5 open end). A BCT record goes to the nearest section (the
//   first of equal distances).
// Geometry file, per river r = 1, 2, ...: RIV r; UJN and DJN (the river ends meeting at its
// upstream and downstream end: river numbers, negative for a river joining with its first
// section, at most 5; a 0 makes the junction empty); then per section, upstream first: XID
// name (optional), XST x y n_interp (sections to insert before the next one), and either XSG
// bed bottom-width height side-slope n (a trapezoid) or XSP lines of stage, active and total
// top width, active and total area, wetted perimeter and n (at most 30, stages increasing).
#pragma once
#include <string>
#include <string_view>

#include "solver/watershed/network/network_data.hpp"

namespace sol {

inline constexpr std::size_t chan_line_length = 300;  // characters of a line of the network's files

// A data line as comment_check leaves it.
struct ChanLine {
  std::string text;  // left-adjusted, upper case, blank-padded to 300 characters; blank at the end of the file
  std::string raw;   // the same before upper-casing
  int items = 0;     // items counted; at the end of the file left as it was
  int status = 0;    // 0 a line read, -1 the end of the file
  long counter = 0;  // lines read from the file, comment lines included
};

// Reads the next data line of `unit` into `line` (its counter counts on).
void comment_check(ChanLine& line, int unit);

// The first three characters of the line.
std::string_view record_tag(const ChanLine& line);

// Stops the run when the line is not the record `tag` of `expected` items read without
// fault (status 0): the report (its three forms: wrong count, unreadable, another record)
// goes to report_unit and the screen. Returns otherwise.
void check_record(std::string_view tag, int expected, int found, int status, std::string_view line, long counter,
                  int report_unit);

// Reads the control file `file_name`, the geometry file it names, attaches the boundary
// records, sets every section dry and checks the section count against expected_count (the
// channel cells). Bit 0 of unit_switch set: SI units, else English. Opens the error file
// <base>_ERR.DAT and the result file <base>_OUT.DAT, base the name up to its last '.'.
void channel_read(int unit_switch, std::string_view file_name, int expected_count, int n_classes);

// Reads the geometry file into zan1d (only file type 1 exists): counts rivers and sections,
// refuses a count other than expected_count, allocates the sections, reads them, inserts the
// interpolated ones and sets the distances and control lengths. The name as written is tried
// first, then upper-cased.
void read_xc_geometry(std::string_view file_name, int file_type, int expected_count);

// Sizes the section, river and boundary arrays of zan1d for its n_xc and n_riv.
void allocate_arrays(Zan1D& net);

// The inserted sections of every river: blends of the read sections before (weight f) and
// after (1 - f), f = (m + 1 - i) / (m + 1) for the i-th of m, point by point.
void interpolate_xc(Zan1D& net);

}  // namespace sol
