// Rows of numbers from the small tables the sections read: header skipping and
// list-directed rows, with line numbers for the messages.
#include "preprocessor/core/data_table.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/list_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"

namespace pre {

bool skip_table_header(TableFile& f, std::initializer_list<std::string_view> titles) {
  std::string line;
  for (;;) {
    if (!zan::unit_read_line(f.unit, line)) return false;
    ++f.line;
    const std::string_view text = zan::trim_left(line);
    bool header = text.starts_with("//") || text.starts_with("!");
    for (const std::string_view title : titles) header = header || zan::upcased(text.substr(0, title.size())) == title;
    if (!header) {
      zan::unit_backspace(f.unit);
      --f.line;
      return true;
    }
  }
}

namespace {

[[noreturn]] void refuse_row(const TableFile& f, std::string_view what) {
  fatal_stop("Error in reading the numbers of " + f.name + " (line " + zan::fmt_I(f.line, 0) + "): " + std::string(what),
             1);
}

}  // namespace

bool read_table_row(TableFile& f, std::span<double> values) {
  // a value left out (a null value, or a "/" that ends the row early) is not taken from
  // the row before: such a row is refused like one that is not numbers
  f.targets.clear();
  for (double& v : values) {
    v = std::numeric_limits<double>::quiet_NaN();
    f.targets.emplace_back(&v);
  }
  const auto next_line = [&f](std::string& line) {
    if (!zan::unit_read_line(f.unit, line)) return false;
    ++f.line;
    return true;
  };
  zan::ReadFault fault;
  std::string what;
  switch (zan::list_read(next_line, f.targets, &fault)) {
    case zan::ReadStatus::ok:
      if (std::none_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) return true;
      what = "a value is left out";
      break;
    case zan::ReadStatus::end:
      return false;
    case zan::ReadStatus::error:
      what = zan::not_a_number(fault.value, fault.kind);
      break;
  }
  refuse_row(f, what);
}

bool read_table_line(TableFile& f, std::span<double> values) {
  std::string line;
  do {
    if (!zan::unit_read_line(f.unit, line)) return false;
    ++f.line;
  } while (zan::trim(line).empty());
  f.targets.clear();
  for (double& v : values) {
    v = std::numeric_limits<double>::quiet_NaN();
    f.targets.emplace_back(&v);
  }
  zan::ReadFault fault;
  const std::string count = zan::fmt_I(static_cast<long>(values.size()), 0);
  switch (zan::list_read_all(line, f.targets, &fault)) {
    case zan::ReadStatus::ok:
      if (std::none_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) return true;
      refuse_row(f, "a value is left out");
    case zan::ReadStatus::end:
      refuse_row(f, "fewer than " + count + " values");
    case zan::ReadStatus::error:
      refuse_row(f, fault.surplus ? "more than " + count + " values" : zan::not_a_number(fault.value, fault.kind));
  }
  return false;
}

}  // namespace pre
