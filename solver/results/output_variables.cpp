// The writers' walk of the output-variable table: selected positions with their compact
// entries, and the header and unit factor of an entry.
#include "solver/results/output_variables.hpp"

#include <algorithm>

#include "common/text.hpp"
#include "solver/core/pool_data.hpp"

namespace sol {

OutputColumns selected_columns() {
  OutputColumns c;
  const std::vector<OutputVariable>& table = case_data.output_variable_table;
  const int positions = std::min(static_cast<int>(table.size()), n_output_positions);
  for (int k = 1; k <= positions; ++k) {
    if (table[entry_of(k)].select != 1) continue;
    c.column[static_cast<std::size_t>(c.n)] = {k, c.n + 1};
    ++c.n;
  }
  return c;
}

bool position_selected(int position) {
  const std::vector<OutputVariable>& table = case_data.output_variable_table;
  return position >= 1 && static_cast<std::size_t>(position) <= table.size() && table[entry_of(position)].select == 1;
}

std::string_view output_header(int m) { return zan::trim_right(case_data.output_variable_table[entry_of(m)].header); }

double output_factor(int m) { return case_data.output_variable_table[entry_of(m)].factor; }

}  // namespace sol
