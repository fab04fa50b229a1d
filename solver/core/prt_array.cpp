// prt_array and prt_iarray: a title framed by asterisks, the point count, the points in
// groups with an index line above each value line, and a closing line, all to unit 2.
// An empty array still writes one group (an index line without indices).
#include "solver/core/prt_array.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "common/units.hpp"

namespace sol {

namespace {

template <class T>
void dump(std::span<const T> values, std::string_view title, int stars, int per_group, int index_width,
          void (*put_value)(std::string&, T)) {
  const std::string frame(static_cast<std::size_t>(stars), '*');
  zan::unit_write(zan::unit_summary, "");
  zan::unit_write(zan::unit_summary, frame + " " + std::string(title) + " " + frame);
  const long long n = static_cast<long long>(values.size());
  zan::unit_write(zan::unit_summary, "  " + zan::ffmt("(A,I12)", " Total Number of Data Points = ", n));
  const long long groups = n == 0 ? 1 : (n - 1) / per_group + 1;
  std::string index_line, value_line;
  for (long long g = 0; g < groups; ++g) {
    index_line = " PointID=";
    value_line = std::string(9, ' ');
    for (long long i = g * per_group; i < n && i < (g + 1) * per_group; ++i) {
      zan::put_I(index_line, i + 1, index_width);
      put_value(value_line, values[static_cast<std::size_t>(i)]);
    }
    zan::unit_write(zan::unit_summary, index_line);
    zan::unit_write(zan::unit_summary, value_line);
  }
  zan::unit_write(zan::unit_summary, std::string(28, '*') + " End of Print Out " + std::string(28, '*'));
  zan::unit_write(zan::unit_summary, "");
}

}  // namespace

void prt_array(std::span<const double> values, std::string_view title) {
  dump<double>(values, title, 27, 6, 12, [](std::string& out, double v) { zan::put_E(out, v, 12, 3, 0, 1); });
}

void prt_iarray(std::span<const int> values, std::string_view title) {
  dump<int>(values, title, 29, 10, 6, [](std::string& out, int v) { zan::put_I(out, v, 6); });
}

}  // namespace sol
