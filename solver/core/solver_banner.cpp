// The solver's title banner and the title of its text window, written at start-up and
// again at the head of the run summary.
#include "solver/core/solver_banner.hpp"

#include <string>

#include "common/units.hpp"
#include "platform/window.hpp"

namespace sol {

void write_solver_banner(int unit) {
  const std::string stars = " " + std::string(67, '*');
  const std::string blank = " *" + std::string(65, ' ') + "*";
  zan::unit_write(unit, "");
  zan::unit_write(unit, stars);
  zan::unit_write(unit, blank);
  zan::unit_write(unit, " *                    ZAN-2D Version 3.3.1                         *");
  zan::unit_write(unit, " *     Two-Dimensional Depth-Averaged Hydraulic and Sediment Model *");
  zan::unit_write(unit, " *          with Mobile-Bed and Sediment Transport Module          *");
  zan::unit_write(unit, blank);
  zan::unit_write(unit, " *                  ZAN-2D Development Team                        *");
  zan::unit_write(unit, " *                  Open-source hydraulic modelling                *");
  zan::unit_write(unit, blank);
  zan::unit_write(unit, stars);
}

void qwin_window_config(std::string_view title) { zan::platform::window_set_title(title.substr(0, 80)); }

}  // namespace sol
