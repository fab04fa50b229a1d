// The wet/dry edges and the dry banks.
// habitat_EdgeLength.dat: " X_edge_point(m)  Y_edge_point(m) ", then (1P,2E18.8) the
// midpoint of every edge face in face order, in metres whatever the output units.
#include "solver/habitat/banks.hpp"

#include <algorithm>
#include <cmath>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/habitat/lay_cross_sections.hpp"
#include "solver/input/habitat_input.hpp"
#include "solver/mesh/face_extrap.hpp"

namespace sol {

namespace {

// A bank side without cells has both a zero sum and a zero area, so its mean and deviation come
// out as 0 / 1e-20 = 0 instead of NaN.
constexpr double tiny_area = 1e-20;  // divisions by bank areas

}  // namespace

void edge_points(const HabitatArrays& a) {
  // The lengths are summed face by face below, so a repeated call must start again from zero.
  for (Panel& P : habitat.panel) P.col(panel_col::Edge_Len) = 0.0;
  std::vector<double> points;  // x and y of every edge point
  for (int f = 1; f <= a.NFACE; ++f) {
    if (!closed_wet_dry(a.dryf(f))) continue;
    const int v1 = a.LFCVT2(2 * f - 1), v2 = a.LFCVT2(2 * f);
    points.push_back((a.X(v1) + a.X(v2)) / 2);
    points.push_back((a.Y(v1) + a.Y(v2)) / 2);
    const double dx = a.X(v1) - a.X(v2), dy = a.Y(v1) - a.Y(v2);
    const int p1 = panel_of_code(a.cell_panel(a.LFCCL(2 * f - 1))), p2 = panel_of_code(a.cell_panel(a.LFCCL(2 * f)));
    // The midpoint is already stored by now, so an edge between two panels is still listed in the
    // file though its length counts in neither. The test p1 >= 1 keeps a pair of equal codes below
    // 1 from being used as a panel number.
    if (p1 == p2 && p1 >= 1) panel_record(p1).col(panel_col::Edge_Len) += std::sqrt(dx * dx + dy * dy);
  }
  open_habitat_file("habitat_EdgeLength.dat");
  zan::unit_write(unit_habitat_file, " X_edge_point(m)  Y_edge_point(m) ");
  if (!points.empty()) {
    std::string text;
    // The format takes two values per record and is reused until the list is used up, so each x, y
    // pair gets its own line.
    zan::fortran_write_list(text, zan::cached_format("(1P,2E18.8)"), points);
    zan::unit_write(unit_habitat_file, text);
  }
  zan::unit_close(unit_habitat_file);
}

std::vector<int> bank_cells(const HabitatArrays& a) {
  const int N = static_cast<int>(habitat.xs.size()), n = habitat.n_panel;
  const double DIS = habitat_input.topo_DIS;
  std::vector<int> bank_code(static_cast<std::size_t>(a.NCELL), 0);
  for (int c = 1; c <= a.NCELL; ++c) {
    if (habitat_wet(a, c) || a.cell_panel(c) <= 0) continue;
    const int p = panel_of_code(a.cell_panel(c));
    const double x = a.CELL_X(c), y = a.CELL_Y(c);
    int k = 0;  // the nearest cross section of the panel, the lower-numbered of equally near ones
    double nearest = 1e20;
    for (int j = 1; j <= N; ++j) {
      const CrossSection& s = cross_section(j);
      if (s.ID_PANEL != p) continue;
      const double d = std::sqrt((x - s.X_center) * (x - s.X_center) + (y - s.Y_center) * (y - s.Y_center));
      if (d < nearest) {
        nearest = d;
        k = j;
      }
    }
    // k is still 0 when no section carries this panel's number; the stop must come before k is
    // used to fetch a section.
    if (k == 0) error_stop("Stopped in habitat_module Bank Dry Area", c);
    if (nearest > DIS) continue;
    // the side of the line through the neighbouring centres (the one neighbour at either end)
    const CrossSection &at = cross_section(k), &down = cross_section(std::min(k + 1, N)),
                       &up = cross_section(std::max(k - 1, 1));
    // Cross product of the vector from cell to section centre with the direction from `up` to
    // `down`. With centres (0,0), (10,0), (20,0) and a cell at (10,5), s = 0 * 0 - (0 - 5) * 20 =
    // 100, the left bank; at (10,-5) it is -100, the right. The neighbours are taken by section
    // number alone, whatever their panel.
    const double s = (at.X_center - x) * (down.Y_center - up.Y_center) - (at.Y_center - y) * (down.X_center - up.X_center);
    bank_code[static_cast<std::size_t>(c - 1)] = s > 0.0 ? p : p + n;
  }
  return bank_code;
}

// Three passes whose order matters: sums of volume and area, then the means, then the squared
// deviations from those means. WSEm of the panels must be set before the call, and bank_code must
// have been made with the same n_panel.
void bank_heights(const HabitatArrays& a, const HabitatResults& r, const std::vector<int>& bank_code) {
  using namespace panel_col;
  const int n = habitat.n_panel;
  std::vector<double> left(static_cast<std::size_t>(n)), right(static_cast<std::size_t>(n));  // bank areas [m2]
  for (Panel& P : habitat.panel)
    for (const int k : {TopoL_Vol, TopoR_Vol, TopoL_dH_avg, TopoR_dH_avg, TopoL_dH_dev, TopoR_dH_dev}) P.col(k) = 0.0;
  for (int c = 1; c <= a.NCELL; ++c) r.Topo_dH(c) = 0.0;
  const auto on_right = [&](int c) { return bank_code[static_cast<std::size_t>(c - 1)] > n; };
  for (int c = 1; c <= a.NCELL; ++c) {
    if (bank_code[static_cast<std::size_t>(c - 1)] == 0) continue;
    const int p = panel_of_code(a.cell_panel(c));
    Panel& P = panel_record(p);
    // Negative where the bed lies below the panel's mean water surface; such a cell lowers the
    // volume and the mean.
    const double dH = a.CELL_ELEV(c) - P.WSEm;
    r.Topo_dH(c) = dH;
    P.col(on_right(c) ? TopoR_Vol : TopoL_Vol) += dH * a.VOL(c);
    (on_right(c) ? right : left)[static_cast<std::size_t>(p - 1)] += a.VOL(c);
  }
  for (int p = 1; p <= n; ++p) {
    Panel& P = panel_record(p);
    P.col(TopoL_dH_avg) = P.col(TopoL_Vol) / std::max(left[static_cast<std::size_t>(p - 1)], tiny_area);
    P.col(TopoR_dH_avg) = P.col(TopoR_Vol) / std::max(right[static_cast<std::size_t>(p - 1)], tiny_area);
  }
  for (int c = 1; c <= a.NCELL; ++c) {
    if (bank_code[static_cast<std::size_t>(c - 1)] == 0) continue;
    Panel& P = panel_record(panel_of_code(a.cell_panel(c)));
    // Cells of 100 and 300 m2 at heights 1 and 2 m give a volume of 700 and a mean of 1.75; their
    // weighted squares add up to 56.25 + 18.75 = 75.
    const double d = r.Topo_dH(c) - P.col(on_right(c) ? TopoR_dH_avg : TopoL_dH_avg);
    P.col(on_right(c) ? TopoR_dH_dev : TopoL_dH_dev) += a.VOL(c) * d * d;
  }
  for (int p = 1; p <= n; ++p) {
    Panel& P = panel_record(p);
    // Until here the column holds the weighted sum of squares; in the example it becomes sqrt(75 /
    // 400), about 0.433 m.
    P.col(TopoL_dH_dev) = std::sqrt(P.col(TopoL_dH_dev) / std::max(left[static_cast<std::size_t>(p - 1)], tiny_area));
    P.col(TopoR_dH_dev) = std::sqrt(P.col(TopoR_dH_dev) / std::max(right[static_cast<std::size_t>(p - 1)], tiny_area));
  }
}

}  // namespace sol
