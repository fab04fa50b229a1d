// output_xmdf_cell: one time step of <case>_XMDFC.h5, NCELL single-precision values per step
// in cell order (the velocity as x, y pairs): the cell quantities of xmdf_cell_value in
// output units, the pressure-zone index, and at the end of the run the maxima table, the
// maxima (a water surface never reached stays -999) and their times in hours.
#include <algorithm>
#include <vector>

#include "common/conversions.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/results/maxima.hpp"
#include "solver/results/output_variables.hpp"
#include "solver/results/output_xmdf.hpp"

namespace sol {

namespace {

std::vector<float> buffer;  // 2 NCELL: one step of a dataset, sized at the first output

float maximum(int column, int c, double factor) {
  const double v = maxima_column(column)[entry_of(c)];
  return static_cast<float>(column == 1 && v == null_value ? v : v * factor);
}

}  // namespace

void output_xmdf_cell() {
  const std::vector<XmdfDataset> datasets = xmdf_datasets(true);
  const CellResultFields f = cell_result_fields();
  for (const XmdfDataset& d : datasets) check_cell_value_data(d.quantity, f, "output_xmdf_cell");
  const bool maxima_wanted = std::any_of(datasets.begin(), datasets.end(),
                                         [](const XmdfDataset& d) { return d.quantity > xmdf_maximum; });
  if (maxima_wanted && maxima.NCELL != run.NCELL) error_stop("Stopped in output_xmdf_cell: no maxima table", 1);
  const XmdfSurface surface = xmdf_surface_slope();
  const OneBased<const int> cell_press = int_view(pool.is.cell_press);

  const auto ncell = static_cast<std::size_t>(run.NCELL);
  buffer.resize(2 * ncell);
  XmdfFile file;
  xmdf_open_file(file, case_data.casename + "_XMDFC.h5", xmdf.cell_started);
  for (const XmdfDataset& d : datasets) {
    std::span<float> step(buffer.data(), d.kind == xmdf_vector ? 2 * ncell : ncell);
    const int q = d.quantity;
    const double offset =
        q == pos_temperature && d.factor > fahrenheit_factor_above && !f.TT.empty() ? zan::fahrenheit_at_zero_celsius
                                                                                    : 0.0;
    for (int c = 1; c <= run.NCELL; ++c) {
      const std::size_t i = entry_of(c);
      if (d.kind == xmdf_vector) {
        step[2 * i] = static_cast<float>(xmdf_cell_value(pos_u, c, f, surface.slope) * d.factor);
        step[2 * i + 1] = static_cast<float>(xmdf_cell_value(pos_v, c, f, surface.slope) * d.factor_y);
      } else if (q == xmdf_pressure_index) {
        step[i] = cell_press(c) > 0 && f.cell_type(c) > 0 ? 1.0f : 0.0f;
      } else if (q > xmdf_maximum) {
        step[i] = maximum(q - xmdf_maximum, c, d.factor);
      } else {
        const double v = xmdf_cell_value(q, c, f, surface.slope);
        step[i] = static_cast<float>(q == pos_wse && v == null_value ? v : v * d.factor + offset);
      }
    }
    xmdf_write_step(file, d, step);
  }
  xmdf_close_file(file);
}

}  // namespace sol
