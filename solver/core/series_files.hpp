// The text series of the run folder that a hot start continues: the progress lines of
// <case>_INF.dat and the hydrograph series <case>_QW.dat, <case>_QS.dat and <case>_RAIN.dat.
// A new run writes them from their start; a hot start of a time-accurate run opens the file
// the stopped run wrote and, once its restart file has told where that run stood, cuts the
// file after the lines of the steps the restart file holds (whatever the stopped run wrote
// after it, or a line a stop cut short, goes), so that the continued steps' lines follow as
// the uninterrupted run wrote them.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sol {

// Whether a run continues the series files of the run it goes on from: a hot start
// (IREST > 0) of a time-accurate run that is no habitat analysis.
bool series_continued();

// Opens `path` on `unit`: for appending when `continued` and the file exists (true), else
// from its start (false). A file that cannot be opened stops the run with `failure` and the
// path.
bool open_series(int unit, const std::string& path, bool continued, std::string_view failure);

// The lines of a file to keep, by `keep`, which is given the file's whole lines (a last line
// without its end is left out) and returns how many of them stay.
using KeptLines = std::function<std::size_t(const std::vector<std::string_view>& lines)>;

// Closes `unit`, cuts the file `path` to the lines `keep` keeps and opens it again at its
// end; returns the number of lines kept. A file that cannot be cut stops the run naming it.
std::size_t cut_series(int unit, const std::string& path, const KeptLines& keep);

}  // namespace sol
