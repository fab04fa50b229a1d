// The sediment budget: its accumulators, the summary block and the size of its restart record.
#include "solver/results/sediment_budget.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/core/structure_records.hpp"

namespace sol {

namespace {

constexpr int label_width = 66;  // a label and its dots; " =" and the value follow
constexpr double tiny_term = 1e-30;  // [m3] divisor guard of the error's share

// Class, cell and patch numbers run from 1, vectors from 0; k must be at least 1, as 0 would wrap
// to a huge unsigned index.
std::size_t at(int k) { return static_cast<std::size_t>(k - 1); }

// `text` padded with a blank and dots to label_width, then " =".
std::string dotted(const std::string& text) {
  std::string s = text + " ";
  // The test comes before the subtraction because the sizes are unsigned: a longer label would
  // wrap to an enormous count. Such a label is kept whole and merely pushes its value to the
  // right.
  if (s.size() < label_width) s.append(label_width - s.size(), '.');
  return s + " =";
}

// The terms of one class, or of all classes summed.
struct Terms {
  double start = 0, end = 0, in = 0, out = 0, addition = 0, bank = 0, bed = 0;
  // What was there or supplied, minus what remains, left or settled; positive when solids are
  // unaccounted for. With start 10, in 5, out 3, bed 4 and end 8 it gives 10 - 8 + 5 - 3 - 4 = 0.
  double error() const { return start - end + in - out + addition + bank - bed; }
  // Magnitudes are compared because terms carry signs: the bed's gain, for one, is negative when
  // the bed loses solids.
  double largest() const {
    return std::max({std::abs(start), std::abs(end), std::abs(in), std::abs(out), std::abs(addition), std::abs(bank),
                     std::abs(bed)});
  }
  void add(const Terms& t) {
    start += t.start;
    end += t.end;
    in += t.in;
    out += t.out;
    addition += t.addition;
    bank += t.bank;
    bed += t.bed;
  }
};

// A case whose sediment can leave through a structure's downstream string on the outer edge.
bool structures_to_the_edge() {
  // The visitor returns nothing to stop the walk, so the flag is or-ed and one edge structure
  // among many is enough.
  bool any = false;
  for_each_in_stream([&any](const StructureNodes&, const StructureFaces& f) { any = any || f.DN_EXTERNAL == 1; });
  return any;
}

// The lines of one block: the patches' net volumes out (`patch` of patch p, 1..npatch), what
// left through structures to the outer edge (`structures`, its line only when `edge`) and
// the terms.
template <class PatchOut>
void block_lines(std::vector<std::string>& lines, const std::string& heading, const Terms& t, PatchOut patch,
                 bool edge, double structures, double f, const char* unit) {
  const std::string u = unit;
  const auto value = [&](const std::string& label, double v) {
    lines.push_back(zan::ffmt("(A,1PE13.4)", dotted(label), f * v));
  };
  lines.push_back("");
  lines.push_back(heading);
  for (int p = 1; p <= sed_budget.npatch; ++p)
    lines.push_back(zan::ffmt("(A,I3,A,1PE13.4)", " Boundary patch =", p,
                              " Total Sediment Volume (" + u + ") out of the boundary =", f * patch(p)));
  // These solids are already part of the outflow term (budget_structure_out adds to both), so the
  // line is a breakdown and does not enter the error.
  if (edge)
    lines.push_back(zan::ffmt("(A,1PE13.4)",
                              " Structures to the edge Total Sediment Volume (" + u + ") out of the domain =",
                              f * structures));
  lines.push_back("");
  value(" Initial Sediment Volume (" + u + ") in Water", t.start);
  value(" Final Sediment Volume (" + u + ")   in Water", t.end);
  value(" Total Sediment Volume into   domain at boundaries (" + u + ")", t.in);
  value(" Total Sediment Volume out of domain at boundaries (" + u + ")", t.out);
  value(" Sediment Volume dropped by Addition Zones (" + u + ")", t.addition);
  value(" Sediment Volume supplied by Banks (" + u + ")", t.bank);
  value(" Sediment Volume gained by the Bed (" + u + ")", t.bed);
  lines.push_back("");
  value(" Sediment Conservation Error in Volume (" + u + ")", t.error());
  // The share is a ratio and needs no unit factor. A class with all terms zero divides 0 by
  // tiny_term and prints 0 instead of a NaN.
  lines.push_back(zan::ffmt("(A,1PE13.4,A)", dotted(" Percentage of above Error relative to the Largest Term"),
                            std::abs(t.error()) / std::max(t.largest(), tiny_term) * 100.0, "%"));
}

}  // namespace

void sediment_budget_size(int nk, int npatch, int nface, int ncell) {
  SedBudget& b = sed_budget;
  const std::size_t k = static_cast<std::size_t>(std::max(nk, 0));
  if (b.nk != nk || b.load_start.size() != k) {
    for (std::vector<double>* a :
         {&b.load_start, &b.inflow, &b.outflow, &b.addition, &b.bank, &b.bed_gain, &b.structure_out})
      a->assign(k, 0.0);
  }
  // The extents are compared, not the total size: 2 patches by 3 classes and 3 by 2 both hold 6
  // values, but the stride differs, so old values would land under the wrong patch and class.
  if (b.nk != nk || b.npatch != npatch) b.patch_out.assign(static_cast<std::size_t>(std::max(npatch, 0)) * k, 0.0);
  if (b.nk != nk || b.nface != nface) b.face_passed.assign(static_cast<std::size_t>(std::max(nface, 0)) * k, 0.0);
  if (b.cell_work.size() != static_cast<std::size_t>(std::max(ncell, 0)))
    b.cell_work.assign(static_cast<std::size_t>(std::max(ncell, 0)), 0.0);
  // Stored last, since the tests above need the extents of the previous sizing.
  b.nk = nk;
  b.npatch = npatch;
  b.nface = nface;
}

void budget_begin_call(double interval) {
  std::fill(sed_budget.face_passed.begin(), sed_budget.face_passed.end(), 0.0);
  sed_budget.passed_interval = interval;
  sed_budget.passed_pending = true;
}

void budget_load(std::span<const double> load, OneBased<const double> VOL, std::span<double> out) {
  const int ncell = sed.ncell;
  for (std::size_t k = 0; k < out.size(); ++k) {
    // The load is stored class after class, ncell values each: with 100 cells, cell 5 of the
    // second class is element 100 + 4 = 104. The size of `out` sets how many classes are read, so
    // `load` must hold at least that many columns.
    const double* column = load.data() + static_cast<std::size_t>(ncell) * k;
    double sum = 0.0;
    for (int c = 1; c <= ncell; ++c) sum += column[at(c)] * VOL(c);
    out[k] = sum;
  }
}

// The arrays must be sized before this call, because the length of load_start decides how many
// classes are summed. Later calls return at once, leaving the first load as the reference of the
// error.
void budget_take_start(OneBased<const double> VOL) {
  if (sed_budget.started_flag) return;
  budget_load(sed.sed_load, VOL, sed_budget.load_start);
  sed_budget.started_flag = 1;
}

// A volume of -2 adds 2 to the inflow and -2 to the patch's net outflow. A class out of range is
// ignored altogether, while an unknown patch number still counts in the class totals.
void budget_boundary(int patch, int k, double volume) {
  SedBudget& b = sed_budget;
  if (k < 1 || k > b.nk) return;
  if (volume >= 0.0)
    b.outflow[at(k)] += volume;
  else
    b.inflow[at(k)] -= volume;
  if (patch >= 1 && patch <= b.npatch) b.patch_out[at(patch) + static_cast<std::size_t>(b.npatch) * at(k)] += volume;
}

void budget_inlet_supply(int patch, int k, double volume) {
  SedBudget& b = sed_budget;
  if (k < 1 || k > b.nk) return;
  // Unlike in budget_boundary, a negative volume lowers the inflow here and does not become
  // outflow. The patch takes the opposite sign because its account is net outward.
  b.inflow[at(k)] += volume;
  if (patch >= 1 && patch <= b.npatch) b.patch_out[at(patch) + static_cast<std::size_t>(b.npatch) * at(k)] -= volume;
}

void budget_structure_out(int k, double volume) {
  SedBudget& b = sed_budget;
  if (k < 1 || k > b.nk) return;
  b.outflow[at(k)] += volume;
  b.structure_out[at(k)] += volume;
}

void budget_bank_supply(int k, double volume) {
  if (k >= 1 && k <= sed_budget.nk) sed_budget.bank[at(k)] += volume;
}
void budget_addition(int k, double volume) {
  if (k >= 1 && k <= sed_budget.nk) sed_budget.addition[at(k)] += volume;
}
void budget_bed(int k, double volume) {
  if (k >= 1 && k <= sed_budget.nk) sed_budget.bed_gain[at(k)] += volume;
}

std::vector<std::string> sediment_budget_lines(std::span<const double> load_end, bool english) {
  const SedBudget& b = sed_budget;
  const double f = english ? zan::cubic_feet_per_cubic_metre : 1.0;
  const char* unit = english ? "ft3" : "m3";
  std::vector<std::string> lines;
  lines.push_back("");
  lines.push_back(" " + std::string(64, '='));
  lines.push_back(english ? " = Sediment Volume Analysis (ft3 of solids) by Size Class"
                          : " = Sediment Volume Analysis (m3 of solids) by Size Class");
  lines.push_back(" " + std::string(64, '='));
  const bool edge = structures_to_the_edge();
  Terms all;
  double all_structures = 0.0;
  for (int k = 1; k <= b.nk; ++k) {
    Terms t;
    // Without a recorded start the final load stands in for it, so the two cancel and the error
    // shows only the exchanges.
    t.start = b.started_flag ? b.load_start[at(k)] : load_end[at(k)];
    t.end = load_end[at(k)];
    t.in = b.inflow[at(k)];
    t.out = b.outflow[at(k)];
    t.addition = b.addition[at(k)];
    t.bank = b.bank[at(k)];
    t.bed = b.bed_gain[at(k)];
    // Signed sums: errors of opposite sign in two classes can cancel in the block for all classes.
    all.add(t);
    all_structures += b.structure_out[at(k)];
    block_lines(lines, zan::ffmt("(A,I3)", " Size class =", k), t,
                [&](int p) { return b.patch_out[at(p) + static_cast<std::size_t>(b.npatch) * at(k)]; }, edge,
                b.structure_out[at(k)], f, unit);
  }
  block_lines(
      lines, " All size classes", all,
      [&](int p) {
        double sum = 0.0;
        for (int k = 1; k <= b.nk; ++k) sum += b.patch_out[at(p) + static_cast<std::size_t>(b.npatch) * at(k)];
        return sum;
      },
      edge, all_structures, f, unit);
  return lines;
}

// Must agree with the values sediment_budget_state visits: three single values, then six per class
// plus one per patch and face. For 2 classes, 3 patches and 100 faces that is 3 + 2 * 109 = 221.
long long sediment_budget_count(int nk, int nbound, int nface) {
  return 3LL + static_cast<long long>(nk) * (6LL + nbound + nface);
}

}  // namespace sol
