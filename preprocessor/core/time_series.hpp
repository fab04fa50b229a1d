// Time-value functions and general functions that the sections load from small text files
// and the case-file writer passes to the solver. A time-value function is a table of
// (time, value) points, times given in hours in the files and held in seconds; a general
// function is a table of (x, y) points held as read. A function's number is the count of
// its set after it was read; points of one function are contiguous, in file order.
// Tables keep the system's 1-based numbering with entry 0 unused.
#pragma once
#include <array>
#include <string_view>
#include <vector>

namespace pre {

inline constexpr int max_tvf = 100;              // time-value functions of the flow set
inline constexpr int max_tvf_points = 50000;     // points per function of the flow set
inline constexpr int max_wq_tvf = 500;           // functions of the water-quality set
inline constexpr int max_wq_tvf_points = 10000;  // points per function of the water-quality set
inline constexpr int max_func = 50;              // general functions
inline constexpr int max_func_points = 100000;   // points of all general functions together

// One set of time-value functions.
struct TvfSet {
  int NTVF = 0;    // functions read
  int NTVFTB = 0;  // files read
  int NTVFSZ = 1;  // next free point position; one more than the points stored
  // per function n (entry n): position of its first point, number of points, fit code
  // (1 linear interpolation), its own number
  std::vector<std::array<int, 4>> LTVF = {{}};
  std::vector<double> TVF_PERI = {0.0};  // repeat period of each function [s], 0 for none
  std::vector<double> TVFT = {0.0};      // time of each point [s]
  std::vector<double> TVFY = {0.0};      // value of each point
};

inline TvfSet tvf;     // the flow set: boundaries, structures, roughness, wind
inline TvfSet WQ_TVF;  // water quality and meteorology

struct GeneralFunctions {
  int N_FUNC = 0;        // functions read
  int POINTER_FUNC = 1;  // next free point position
  // per function (entry n): position of its first point, number of points, 1, its own number
  std::vector<std::array<int, 4>> LFUNC = {{}};
  std::vector<double> XFUNC = {0.0}, YFUNC = {0.0};  // x and y of every point
};

inline GeneralFunctions gfunc;

// Appends one time-value function to `set` from a file of rows "time value" (time in
// hours). Leading lines beginning with "//", "!" or "CURVE" are headers. At most
// max_functions functions and max_functions*max_points points in the set.
void get_tvf_pre(std::string_view file, TvfSet& set, int max_functions, int max_points);

// The same for rows of ncol numbers whose last two are the time (hours) and the value.
void get_tvf2(std::string_view file, TvfSet& set, int ncol, int max_functions, int max_points);

// Appends one general function from a file of rows "x y"; lines beginning with "//" or
// "!", blank lines and title lines (RATING, RC_INLETQ, RC-INLETQ, SEDGRAD) may stand anywhere.
void get_func(std::string_view file);

// The points of the last time-value function of the flow set, times and values scaled (a
// file in days or in foot units), and those of the last general function, x and y scaled.
void scale_last_series(double time_factor, double value_factor);
void scale_last_function(double x_factor, double y_factor);

}  // namespace pre
