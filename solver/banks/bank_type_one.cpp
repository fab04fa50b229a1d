// bank_type_one_init and bank_type_one: the user-supplied banks on the bank lines and their
// sediment in the deposition zones.
#include "solver/banks/bank_type_one.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/banks/bank_deposition.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/input/sediment_rate_files.hpp"

namespace sol {

namespace {

constexpr double far_away = 1e10;                   // [m] start of the nearest-node search
constexpr double toe_tolerance = 0.001f;            // [m] a toe point this close lies on its node
constexpr double mm_per_m = 1000.0;

// The mesh face that joins vertices a and b; no face or two stop the run.
int face_between(int a, int b) {
  int found = 0;
  const std::span<const int> faces = bank_lists.faces(a), ends = bank_lists.neighbours(a);
  for (std::size_t k = 0; k < faces.size(); ++k) {
    if (ends[k] != b) continue;
    if (found != 0) error_stop("Stopped in nsed_bstem IFACE1", found);
    found = faces[k];
  }
  if (found == 0) error_stop("Stopped in nsed_bstem IFACE2", a);
  return found;
}

// dep_zone of every node but the last of its segment.
void set_node_zones(const MeshView& m) {
  std::vector<BankNode>& nodes = bank.bank_node;
  const std::vector<int>& zone_of = bank.Cell_Bank_Depositon;
  const auto zone = [&](int cell) { return cell >= 1 ? zone_of[entry_of(cell)] : 0; };
  std::size_t first = 0;
  for (const int n : bank.bank_seg_nodes) {
    const std::size_t last = first + static_cast<std::size_t>(n) - 1;
    for (std::size_t j = first; j < last; ++j) {
      const int f = face_between(nodes[j].toe_node, nodes[j + 1].toe_node);
      int z = zone(m.cell1(f));
      if (z < 1) z = zone(m.cell2(f));
      if (z < 1)
        error_stop("Bank line should be the border of deposition zone which is violated; bank_type_one",
                   static_cast<long>(j) + 1);
      nodes[j].dep_zone = z;
    }
    first = last + 1;
  }
}

void far_toe_warning(double d_min) {
  zan::say("");
  zan::say("*************************");
  zan::say("* Warning from bank_type_one: ");
  zan::say("* Your input of bank toe (x y) coordinates does not match");
  zan::say("* any node of the 2D mesh within the accuarcy of 1.0 mm");
  zan::say(zan::ffmt("(A,1P,E13.3)", "* d_min(mm) = ", d_min * mm_per_m));
  zan::say("*************************");
}

// NODE_OF_BANK: the first node of the smallest horizontal distance to each bank's toe point.
void match_banks(const MeshView& m) {
  const int nb = sed.n_bank_type1;
  const std::vector<BankNode>& nodes = bank.bank_node;
  bank.NODE_OF_BANK.assign(static_cast<std::size_t>(nb), 0);
  for (int b = 1; b <= nb; ++b) {
    const double x = bank.bank1_toe_x[entry_of(b)], y = bank.bank1_toe_y[entry_of(b)];
    double d_min = far_away;
    for (std::size_t j = 0; j < nodes.size(); ++j) {
      const int v = nodes[j].toe_node;
      const double d = std::hypot(m.X(v) - x, m.Y(v) - y);
      if (d < d_min) {
        d_min = d;
        bank.NODE_OF_BANK[entry_of(b)] = static_cast<int>(j) + 1;
      }
    }
    if (d_min > toe_tolerance) far_toe_warning(d_min);
  }
}

// prof_low and prof_high of every node: the nodes of the two banks that enclose it.
void set_intervals() {
  const int nb = sed.n_bank_type1;
  const auto node_of = [](int b) { return bank.NODE_OF_BANK[entry_of(b)]; };
  std::vector<BankNode>& nodes = bank.bank_node;
  int m = 1;  // the bank at the start of the current interval
  int first = 1;
  for (const int n : bank.bank_seg_nodes) {
    if (m + 1 > nb) error_stop("Stopped in bank_type_one BANK_TOTAL KK", m + 1);
    int low = node_of(m), high = node_of(m + 1);
    for (int j = first; j < first + n; ++j) {
      if (j < low) {
        zan::say("");
        zan::say(" Possible Error: Direction of Bank Toe line in 2DM mesh is not the same as the order listed in "
                 "input file");
        error_stop("Stopped in bank_type_one BANK_TOTAL I", j);
      }
      // a bank listed twice at one node gives an interval of no length: go on to the next
      while (j > high) {
        ++m;
        if (m + 1 > nb) error_stop("Stopped in bank_type_one BANK_TOTAL KK", m + 1);
        low = high;
        high = node_of(m + 1);
      }
      nodes[entry_of(j)].prof_low = low;
      nodes[entry_of(j)].prof_high = high;
    }
    first += n;
    m += 2;  // the bank after the last interval's end
  }
}

}  // namespace

void bank_type_one_init(const MeshView& m) {
  const SedimentData& s = sed;
  bank_vertex_lists(m, bank_lists);
  if (s.n_bank_deposition > 0) set_node_zones(m);
  if (s.n_bank_type1 < 1) error_stop("Stopped in bank_type_one BANK_TOTAL", s.n_bank_type1);
  // the rates of a bank are placed on a bank node: without one they would be lost
  if (bank.bank_node.empty())
    error_stop("Stopped in bank_type_one: the user-supplied banks lie on no bank segment", s.n_bank_type1);
  // the banks' sediment reaches the river only through the deposition zones: without them it
  // would be lost (a supply of nothing booked for rates the modeller gave)
  if (s.n_bank_deposition <= 0) {
    std::string banks;
    for (int b = 1; b <= s.n_bank_type1; ++b)
      banks += fmt::format("{}{} at ({:.6g}, {:.6g})", b == 1 ? " " : ", ", b, bank.bank1_toe_x[entry_of(b)],
                           bank.bank1_toe_y[entry_of(b)]);
    error_stop("Stopped in bank_type_one: the user-supplied banks" + banks +
                   " have no deposition zone to take their sediment; bank option 1 needs the 2DM file of the bank "
                   "deposition zones, whose cells along every bank line carry zone ids 1, 2, ...",
               s.n_bank_type1);
  }
  match_banks(m);
  if (s.n_bank_type1 < 2) error_stop("Stopped in bank_type_one BANK_TOTAL", s.n_bank_type1);
  set_intervals();

  const std::size_t nk = static_cast<std::size_t>(s.sed_nfract);
  for (BankNode& node : bank.bank_node) node.failed_solid.assign(nk, 0.0);
  const std::size_t nz = static_cast<std::size_t>(std::max(s.n_bank_deposition, 0));
  bank.deposition_supply.assign(nz * nk, 0.0);
  bank.zone_area.assign(nz, 0.0);
}

void bank_type_one(OneBased<const int> wet, OneBased<const double> X, OneBased<const double> Y,
                   OneBased<const double> VOL, double t_s, double dt_s) {
  const SedimentData& s = sed;
  const int nb = s.n_bank_type1, nk = s.sed_nfract;
  const Table2<const double> rate_fn(bank.bank_rate.data(), nb, nk);
  for (int b = 1; b <= nb; ++b) {
    BankNode& node = bank.bank_node[entry_of(bank.NODE_OF_BANK[entry_of(b)])];
    for (int c = 1; c <= nk; ++c) {
      const int id = static_cast<int>(rate_fn(b, c));  // a function number held as a real
      node.failed_solid[entry_of(c)] = id >= 1 ? sed_tvf_value(t_s, id) : 0.0;
    }
  }
  bank_toe_distances(X, Y);
  bank_interpolate_failed_solid(nk);
  if (s.n_bank_deposition < 1) return;
  bank_deposition_supply(s.n_bank_deposition, nk, 1.0);  // rates per metre: the integral is a rate
  DepositionRule rule;
  rule.nlay = std::span<const int>(s.nlay);
  rule.area_stop = "Stopped in bank_type_one AREA_DEP";
  rule.fixed_bed_stop = "Bank sediment is added to cells that are specified as FIXED BED by the user BANK_TYPE_ONE";
  bank_deposition_spread(wet, VOL, dt_s, rule);
}

}  // namespace sol
