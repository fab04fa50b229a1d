// set_memory: places every slice of the integer pool (counter from 2; element 1 is shared
// by absent slices) and of the real pool (counter from MAXN + 1; elements 1..MAXN are
// scratch). Allocation step: start = counter, counter += length. The time levels U V TK ED
// TT WD, UO .. WDO and UOO .. WDOO are placed in that fixed order so a level is one block.
// Layout print (IPRT >= 2): 10 blanks, a 15-character label, the length in I10.
#include "solver/core/set_memory.hpp"

#include <algorithm>
#include <limits>
#include <new>
#include <string>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

// Slice stores start and length as int, while the planner counts in long long, so a sum past
// 2147483647 is caught before it is narrowed.
constexpr long long max_pool_index = std::numeric_limits<int>::max();

// Governs the printed line alone; the slice is recorded in the layout either way.
enum class Print { yes, no };

// Runs `allocate`; an allocation that fails stops the run naming `what`.
template <class F>
void allocate_or_stop(F&& allocate, const std::string& what) {
  try {
    allocate();
  } catch (const std::bad_alloc&) {
    error_stop("Stopped in " + what, 1);
  }
}

// Hands out consecutive stretches of one pool without touching any memory. `counter` is the next
// free index, so the order of the calls fixes every position, and its final value becomes the
// pool's length. Slices placed earlier never move, which is what lets later ones copy them as
// aliases.
struct Planner {
  long long counter = 0;
  std::vector<PlacedSlice>* layout = nullptr;
  bool print = false;
  const char* pool_name = "";

  // Labels follow the system's print: names of up to 6 characters are padded to 7 and
  // followed by "=", longer names by " ="; a few labels are spelled their own way.
  static std::string label(const std::string& name) {
    // By the general rule "TK" becomes "TK", five blanks and "=", 8 characters in all, and
    // "cell_type" becomes "cell_type =". This name has more than 6 characters but goes without the
    // blank.
    if (name == "CELL_ELEV") return "CELL_ELEV=";
    if (name == "WSE") return "WSE or WD =";
    if (name.size() <= 6) return name + std::string(7 - name.size(), ' ') + "=";
    return name + " =";
  }

  // With 500 cells, WSE prints as 10 blanks, "WSE or WD =" filled to 15 characters, then 500
  // right-justified in 10 columns. An absent slice has its 0 straight after the label field
  // instead. A label longer than 15, such as "CELL_TOTRAIN_DEP =", is kept whole and pushes the
  // number to the right.
  void write_line(const std::string& name, bool present, long long len) const {
    std::string line(10, ' ');
    if (!present && name == "LFCCL2") {
      line += "LFCCL2 =      0";
    } else {
      std::string text = label(name);
      text.resize(std::max<std::size_t>(text.size(), 15), ' ');
      line += text;
      if (present)
        zan::put_I(line, len, 10);
      else
        line += "0";
    }
    zan::unit_write(zan::unit_summary, line);
  }

  // A present slice of `len` entries at the counter.
  void place(Slice& s, const std::string& name, long long len, Print p = Print::yes, long long printed_len = -1) {
    // A negative length counts as empty. An empty slice is still recorded as present, but it
    // leaves the counter alone and so has the same start as the next slice placed.
    if (len < 0) len = 0;
    // Tested before the casts below, and on the sum, because the counter itself must still fit an
    // int after the step.
    if (counter + len > max_pool_index) too_large();
    s.start = static_cast<int>(counter);
    s.len = static_cast<int>(len);
    counter += len;
    layout->push_back({name, s, true});
    // `printed_len` lets the print show another length than the one reserved; -1 means the real
    // one.
    if (print && p == Print::yes) write_line(name, true, printed_len >= 0 ? printed_len : len);
  }

  // An absent slice: start 1 (or 0 for the reserved solver-10 areas), or a copy of `alias`.
  void absent(Slice& s, const std::string& name, const Slice* alias = nullptr, Print p = Print::yes, int start = 1) {
    // The alias is copied by value, so it must have been planned already; a later change to it
    // would not reach the copy. Code that uses the absent name then works on the alias's own
    // entries, and a write through one name shows in the other.
    s = alias ? *alias : Slice{start, 0};
    layout->push_back({name, s, false});
    if (print && p == Print::yes) write_line(name, false, 0);
  }

  void place_if(bool present, Slice& s, const std::string& name, long long len, const Slice* alias = nullptr,
                Print p = Print::yes, Print absent_print = Print::yes) {
    if (present)
      place(s, name, len, p);
    else
      absent(s, name, alias, absent_print);
  }

  // The counter reaches at least `span` entries past the start of `from`.
  void grow_to_at_least(const Slice& from, long long span) { grow(from.start + std::max(counter - from.start, span) - counter); }

  // Entries added here belong to no slice and do not appear in the layout; they only move the
  // start of whatever is placed next and lengthen the pool.
  void grow(long long n) {
    counter += n;
    if (counter > max_pool_index) too_large();
  }

  [[noreturn]] void too_large() const {
    error_stop(std::string("Work pool too large for 32-bit indices in set_memory.f90: ") + pool_name + " pool", 1);
  }
};

// Reads its sizes and switches from `run` and `case_data`, which must be final by now: a count
// changed afterwards would no longer match the slice reserved for it.
void plan_int_pool(Planner& p, long long solver10_a, long long solver10_b, long long solver10_c) {
  IntSlices& is = pool.is;
  const long long ncell = run.NCELL, nface = run.NFACE;
  p.place(is.cell_type, "cell_type", ncell);
  p.place_if(run.MOD_MANNING > 0, is.cell_manning, "cell_manning", ncell);
  p.place_if(run.MOD_INFIL > 0 || (run.MOD_SOLVER <= 2 && run.MOD_EROSION == 20), is.cell_soil, "cell_soil", ncell);
  p.place(is.cell_land, "cell_land", ncell);
  p.place(is.cell_init, "cell_init", ncell);
  p.place_if(run.MOD_SOLVER == 3, is.dryf, "dryf", nface);
  p.place_if(run.MOD_CHAN > 0, is.cell_link, "cell_link", ncell);
  p.place_if(run.MOD_CHAN > 0, is.cell_node, "cell_node", ncell);
  p.place_if(run.N_PRESS != 0, is.cell_press, "cell_press", ncell);
  p.place_if(run.N_OBSTR > 0, is.cell_obstr, "cell_obstr", ncell);
  // Channels with any coupling but 1 stop the run here, before the real pool is planned.
  if (run.MOD_CHAN > 0 && run.MOD_COUP != 1) error_stop("Stopped in set_memory.f90 MOD_COUP", run.MOD_COUP);

  p.place(is.LCLVT1, "LCLVT1", ncell + 1);
  p.place(is.LCLVT2, "LCLVT2", run.NCLVT);
  // LCLFC1 has no storage of its own: it is the LCLVT1 slice under a second name, so it has to be
  // set after LCLVT1 is placed, and it has no layout entry.
  is.LCLFC1 = is.LCLVT1;
  p.place(is.LCLFC2, "LCLFC2", run.NCLFC);
  p.place(is.LCLFC3, "LCLFC3", run.NCLFC);
  p.place(is.LACAC, "LACAC", run.NCLFC);
  p.place(is.LOUT, "LOUT", run.NCLFC);
  p.place(is.LFCVT2, "LFCVT2", 2 * nface);
  p.place(is.LFCCL, "LFCCL", 2 * nface);
  p.place_if(run.SCHEME_MAX >= 3, is.LFCCL2, "LFCCL2", 2 * nface);
  const bool structured = run.IGFORM == 1;
  p.place_if(structured, is.LP1, "LP1", run.NBLOCK);
  p.place_if(structured, is.MP1, "MP1", run.NBLOCK);
  p.place_if(structured, is.Lvert, "Lvert", run.NVPL3D);
  p.place_if(structured, is.Lface, "Lface", run.NFPL3D);
  p.place_if(structured, is.Lcell, "Lcell", ncell);
  // Widened before multiplying, since the product of two ints could overflow before `place` gets
  // to check it.
  p.place(is.LBND, "LBND", static_cast<long long>(run.NIBD) * run.NBDF);
  p.place(is.LBND_NEXT, "LBND_NEXT", run.NBDF);
  p.place_if(run.N_Qbdf >= 1, is.LMDOT, "LMDOT", 2LL * run.N_Qbdf);
  p.place_if(run.N_tdbc >= 1, is.LTDBC, "LTDBC", 3LL * run.N_tdbc);
  p.place_if(run.NTVF >= 1, is.LTVF, "LTVF", 3LL * run.NTVF);

  // LFUNC is a separate array outside the pool, with three zeroed entries per function; without
  // functions it stays empty, as set_memory cleared it.
  if (run.N_FUNC > 0)
    allocate_or_stop([] { pool.LFUNC.assign(3 * static_cast<std::size_t>(run.N_FUNC), 0); },
                     "set_memory.f90: not enough memory for LFUNC");

  // Sums the cells of all mass zones, bounded by both NMASS and the zones actually held. Zones of
  // 4, -1 and 6 cells give 10, as a negative count adds nothing.
  long long mass_cells = 0;
  for (int z = 0; z < run.NMASS && z < static_cast<int>(case_data.mass_zone.size()); ++z)
    mass_cells += std::max(0, case_data.mass_zone[static_cast<std::size_t>(z)].NCELL);
  p.place_if(run.NMASS >= 1, is.LMASS, "LMASS", mass_cells);

  // NVH serves as an index here, so set_variable_codes must have run before; both of its
  // numberings give H the code 1.
  const bool solver10 = run.SOLVER_VAR[run.NVH] == 10;
  if (solver10) {
    p.place(is.solver10_a, "solver10_a", solver10_a, Print::no);
    p.place(is.solver10_b, "solver10_b", solver10_b, Print::no);
    p.place(is.solver10_c, "solver10_c", solver10_c, Print::no);
  } else {
    p.absent(is.solver10_a, "solver10_a", nullptr, Print::no, 0);
    p.absent(is.solver10_b, "solver10_b", nullptr, Print::no, 0);
    p.absent(is.solver10_c, "solver10_c", nullptr, Print::no, 0);
  }
  // Long enough to be indexed by cell or by vertex, whichever there are more of.
  p.place(is.ISCR, "ISCR", std::max(ncell, static_cast<long long>(run.NVERT)), Print::no);
}

// Each older level falls back on the current one when it is not stored, so the current level has
// to be planned first. An unsteady overland run without turbulence, for example, places WSE, U, V
// and WDO; WD is then WSE itself, and UO and VO are U and V.
void plan_time_levels(Planner& p) {
  RealSlices& rs = pool.rs;
  const long long ncell = run.NCELL;
  const bool dynamic = run.MOD_SOLVER == 3;
  const bool turbulence = run.MOD_TURB >= 3;
  const bool temperature = run.MOD_TEMPERATURE > 0;
  const bool unsteady = run.ITRANS == 1;
  // The third level needs all three conditions; TIME_ORDER 2 in a steady or overland run reserves
  // nothing for it.
  const bool second_order = run.TIME_ORDER == 2 && unsteady && dynamic;

  p.place(rs.WSE, "WSE", ncell);
  p.place(rs.U, "U", ncell);
  p.place(rs.V, "V", ncell);
  p.place_if(dynamic && turbulence, rs.TK, "TK", ncell);
  p.place_if(dynamic && turbulence, rs.ED, "ED", ncell);
  p.place_if(dynamic && temperature, rs.TT, "TT", ncell);
  p.place_if(dynamic, rs.WD, "WD", ncell, &rs.WSE, Print::yes, Print::no);

  p.place_if(unsteady && dynamic, rs.UO, "UO", ncell, &rs.U);
  p.place_if(unsteady && dynamic, rs.VO, "VO", ncell, &rs.V);
  p.place_if(unsteady && turbulence, rs.TKO, "TKO", ncell, &rs.TK);
  p.place_if(unsteady && turbulence, rs.EDO, "EDO", ncell, &rs.ED);
  p.place_if(unsteady && dynamic && temperature, rs.TTO, "TTO", ncell, &rs.TT);
  // Unlike UO and VO, this one does not ask for the dynamic solver: every unsteady run keeps its
  // old WD apart from the current one.
  p.place_if(unsteady, rs.WDO, "WDO", ncell, &rs.WD);

  p.place_if(second_order, rs.UOO, "UOO", ncell, &rs.U, Print::yes, Print::no);
  p.place_if(second_order, rs.VOO, "VOO", ncell, &rs.V, Print::yes, Print::no);
  p.place_if(second_order && turbulence, rs.TKOO, "TKOO", ncell, &rs.TK, Print::yes, Print::no);
  p.place_if(second_order && turbulence, rs.EDOO, "EDOO", ncell, &rs.ED, Print::yes, Print::no);
  p.place_if(second_order && temperature, rs.TTOO, "TTOO", ncell, &rs.TT, Print::yes, Print::no);
  p.place_if(second_order, rs.WDOO, "WDOO", ncell, &rs.WD, Print::yes, Print::no);
}

// Needs pool.MAXN, which set_memory sets just before. Absent slices without an alias start at
// element 1, which in this pool lies inside the scratch range.
void plan_real_pool(Planner& p, long long solver10_a, long long solver10_b) {
  RealSlices& rs = pool.rs;
  const long long ncell = run.NCELL, nface = run.NFACE, nvert = run.NVERT, maxn = pool.MAXN;
  const bool dynamic = run.MOD_SOLVER == 3;
  const bool unsteady = run.ITRANS == 1;

  plan_time_levels(p);
  p.place_if(unsteady && dynamic && run.N_PRESS != 0 && run.USER[21] > 0, rs.WSEO, "WSEO", ncell);
  p.place_if(dynamic, rs.VIS, "VIS", ncell);
  p.place(rs.X, "X", nvert);
  p.place(rs.Y, "Y", nvert);
  p.place(rs.ELEV, "ELEV", nvert);
  p.place(rs.AREA, "AREA", nface);
  p.place(rs.VOL, "VOL", ncell);
  p.place(rs.UNX, "UNX", nface);
  p.place(rs.UNY, "UNY", nface);
  p.place(rs.WTF, "WTF", nface);
  p.place(rs.WTFV, "WTFV", run.NCLVT);
  p.place(rs.CELL_X, "CELL_X", ncell);
  p.place(rs.CELL_Y, "CELL_Y", ncell);
  p.place(rs.CELL_ELEV, "CELL_ELEV", ncell);
  p.place(rs.DCRS, "DCRS", nface);
  p.place(rs.SALP, "SALP", nface);
  p.place(rs.RDISP, "RDISP", nface);
  const bool high_order = run.SCHEME_MAX >= 3;
  p.place_if(high_order, rs.HDC1, "HDC1", nface);
  p.place_if(high_order, rs.HDC2, "HDC2", nface);
  p.place_if(high_order, rs.HDF1, "HDF1", nface);
  p.place_if(high_order, rs.HDF2, "HDF2", nface);
  p.place_if(!dynamic, rs.SFX, "SFX", ncell);
  p.place_if(!dynamic, rs.SFY, "SFY", ncell);
  p.place(rs.SLP_BEDX, "SLP_BEDX", ncell);
  p.place(rs.SLP_BEDY, "SLP_BEDY", ncell);
  p.place_if(dynamic && (run.MOD_TURBIDITY > 0 || run.NMASS > 0 || run.MOD_RAIN > 0), rs.S_MASS, "S_MASS", ncell);
  p.place_if(run.N_PRESS != 0, rs.cell_ceiling, "cell_ceiling", ncell);
  p.place_if(run.N_PRESS != 0 && run.USER[21] > 0, rs.cell_press_area, "cell_press_area", ncell);
  const bool richardson = run.MOD_TURBIDITY == 2;
  for (auto [s, name] : {std::pair{&rs.RI, "RI"}, {&rs.RIO, "RIO"}, {&rs.S_U, "S_U"}, {&rs.S_V, "S_V"},
                         {&rs.S_HC, "S_HC"}})
    p.place_if(richardson, *s, name, ncell, nullptr, Print::yes, Print::no);
  p.place(rs.VELF, "VELF", nface);
  p.place(rs.CONV, "CONV", nface);  // the overland solvers' face discharges too, for the balance
  p.place(rs.RBND, "RBND", static_cast<long long>(run.NRBD) * run.NBDF);
  p.place_if(dynamic, rs.GBND, "GBND", static_cast<long long>(run.NGBD) * run.NBDF);
  p.place(rs.N_MANN, "N_MANN", ncell);
  p.place_if(run.NTVF >= 1, rs.TVF_PERI, "TVF_PERI", run.NTVF);
  // The tables hold NTVFSZ - 1 entries, so 2 is the smallest size that leaves one; NTVFSZ = 13
  // gives 12.
  const bool tables = run.NTVFSZ >= 2;
  p.place_if(tables, rs.TVFT, "TVFT", run.NTVFSZ - 1LL);
  p.place_if(tables, rs.TVFY, "TVFY", run.NTVFSZ - 1LL);
  p.place_if(tables, rs.TVFY2, "TVFY2", run.NTVFSZ - 1LL);
  if (run.POINTER_FUNC >= 2) {
    allocate_or_stop(
        [] {
          pool.XFUNC.assign(static_cast<std::size_t>(run.POINTER_FUNC), 0.0);
          pool.YFUNC.assign(static_cast<std::size_t>(run.POINTER_FUNC), 0.0);
          pool.YFUNC2.assign(static_cast<std::size_t>(run.POINTER_FUNC), 0.0);
        },
        "set_memory.f90: not enough memory for XFUNC and YFUNC");
  }
  p.place(rs.Q_TDBC, "Q_TDBC", run.Nbound);
  for (auto [s, name] : {std::pair{&rs.CELL_RAIN_INT, "CELL_RAIN_INT"}, {&rs.CELL_TOTRAIN_DEP, "CELL_TOTRAIN_DEP"},
                         {&rs.CELL_INTERCEPT, "CELL_INTERCEPT"}})
    p.place_if(run.MOD_RAIN > 0, *s, name, ncell, nullptr, Print::yes, Print::no);
  p.place_if(run.MOD_INFIL > 0, rs.CELL_INFIL_DEP, "CELL_INFIL_DEP", ncell);
  p.place_if(run.MOD_INFIL > 0, rs.CELL_INFIL_RATE, "CELL_INFIL_RATE", ncell);
  p.place_if(run.MOD_CHAN > 0, rs.CELL_CHAN_DEPTH, "CELL_CHAN_DEPTH", ncell);
  p.place_if(run.MOD_CHAN > 0 && run.MOD_COUP == 1, rs.CELL_CHAN_NETQ, "CELL_CHAN_NETQ", ncell);
  p.place_if(run.MOD_STORAGE > 0, rs.CELL_STORAGE, "CELL_STORAGE", ncell, nullptr, Print::yes, Print::no);

  // slices 71 to 81 are never printed
  const bool moving_mesh = run.MOD_EROSION == 2 && (run.MOD_BANK_ERO == 2 || run.MOD_BANK_ERO == 3);
  // On a fixed mesh XO, YO and VOLO are the current X, Y and VOL, so a difference between old and
  // new geometry comes out as zero without a separate case.
  p.place_if(moving_mesh, rs.XO, "XO", nvert, &rs.X, Print::no, Print::no);
  p.place_if(moving_mesh, rs.YO, "YO", nvert, &rs.Y, Print::no, Print::no);
  p.place_if(moving_mesh, rs.VOLO, "VOLO", ncell, &rs.VOL, Print::no, Print::no);
  p.place_if(moving_mesh, rs.SWEPT_FLUX, "SWEPT_FLUX", nface, nullptr, Print::no, Print::no);
  // Falls back on VOLO, which may itself be a copy of VOL, so it has to follow VOLO.
  p.place_if(moving_mesh && run.TIME_ORDER == 2, rs.VOLOO, "VOLOO", ncell, &rs.VOLO, Print::no, Print::no);
  const bool mobile_bed = run.MOD_EROSION == 2 && dynamic;
  for (auto [s, name] : {std::pair{&rs.UFACE, "UFACE"}, {&rs.VFACE, "VFACE"}, {&rs.UFACE2, "UFACE2"},
                         {&rs.VFACE2, "VFACE2"}})
    p.place_if(mobile_bed, *s, name, nface, nullptr, Print::no, Print::no);
  p.place_if(mobile_bed, rs.ELEV_INI, "ELEV_INI", nvert, nullptr, Print::no, Print::no);
  p.place_if(mobile_bed, rs.CELL_ELEV_INI, "CELL_ELEV_INI", ncell, nullptr, Print::no, Print::no);

  if (run.MOD_SOLVER != 1) {
    p.place(rs.fp, "fp", std::max(maxn, solver10_a));
    const long long suy_len = dynamic && run.MOD_MODULE == 3 ? maxn : ncell;
    // The active solver family decides which pair of names owns the storage; the other pair is
    // made a copy below, so both lead to the same entries. The layout lists them once, as SUX and
    // SUY.
    Slice& sux = dynamic ? rs.SUX : rs.SUX_overland;
    Slice& suy = dynamic ? rs.SUY : rs.SUY_overland;
    p.place(sux, "SUX", ncell, Print::yes, ncell);
    p.place(suy, "SUY", suy_len, Print::yes, ncell);
    if (dynamic) {
      rs.SUX_overland = rs.SUX;
      rs.SUY_overland = rs.SUY;
    } else {
      rs.SUX = rs.SUX_overland;
      rs.SUY = rs.SUY_overland;
    }
    // Solver choice 10 needs its span counted from the start of SUX, running on through SUY. With
    // 100 overland cells the two slices give 200 entries and solver10_a is 220, so 20 more are
    // added. Nothing may be placed between SUX and SUY or before this step.
    p.grow_to_at_least(sux, solver10_a);
    p.place(rs.SP, "SP", ncell);
    // Sized for its largest use: 100 cells, MAXN 220 and NCLFC 400 give 400, as 3 * 100 is less.
    p.place(rs.ACOEF, "ACOEF", std::max({3 * ncell, maxn, static_cast<long long>(run.NCLFC)}));
    p.place(rs.AP, "AP", ncell);
    p.place_if(dynamic, rs.COEFP, "COEFP", nface);
    p.place_if(dynamic, rs.PCFU1, "PCFU1", ncell);
    p.place_if(dynamic, rs.PCFU2, "PCFU2", ncell);
    p.place_if(run.RADIATION > 0, rs.WAVE_FORCE_X, "WAVE_FORCE_X", ncell, nullptr, Print::no, Print::no);
    p.place_if(run.RADIATION > 0, rs.WAVE_FORCE_Y, "WAVE_FORCE_Y", ncell, nullptr, Print::no, Print::no);
    p.place_if(run.RADIATION > 0, rs.WAVE_LEVEL, "WAVE_LEVEL", nface, nullptr, Print::no, Print::no);
    p.place_if(run.RADIATION > 0, rs.WAVE_VIST, "WAVE_VIST", ncell, nullptr, Print::no, Print::no);
  } else {
    // With MOD_SOLVER 1 these are reset without a layout entry or a printed line.
    for (Slice* s : {&rs.fp, &rs.SUX, &rs.SUY, &rs.SUX_overland, &rs.SUY_overland, &rs.SP, &rs.ACOEF, &rs.AP})
      *s = Slice{};
  }

  // Also has room for the NTVFSZ - 1 entries of a time table, which can exceed MAXN.
  p.place(rs.SCR1, "SCR1", std::max(run.NTVFSZ - 1LL, maxn));
  p.place(rs.SCR2, "SCR2", maxn);
  p.place(rs.SCR3, "SCR3", maxn);
  p.place(rs.SCR4, "SCR4", maxn);
  p.place_if(run.MOD_SOLVER != 1, rs.SCR5, "SCR5", maxn);
  p.place_if(run.MOD_SOLVER != 1, rs.SCR6, "SCR6", maxn);
  p.place(rs.SCR7, "SCR7", maxn);

  if (run.USER[29] == 2) p.grow(6 * ncell);
  // The span counts from SCR1 over all that follows, the extra 6 * ncell included, so this step
  // comes last. With 100 cells, MAXN 220, seven slices of 220 and no extra, 1540 entries stand
  // against a solver10_b of 4500, and 2960 are added.
  if (dynamic) p.grow_to_at_least(rs.SCR1, solver10_b);
}

}  // namespace

// Plans both pools and reserves only the separate function tables; allocate_pools later takes the
// lengths found here. Clearing everything first lets it be called again without the layouts
// growing by a second set of entries.
void set_memory() {
  pool.is = IntSlices{};
  pool.rs = RealSlices{};
  pool.int_layout.clear();
  pool.real_layout.clear();
  pool.LFUNC.clear();
  pool.XFUNC.clear();
  pool.YFUNC.clear();
  pool.YFUNC2.clear();

  const bool print = run.IPRT >= 2;
  if (print) {
    zan::unit_write(zan::unit_summary, "");
    zan::unit_write(zan::unit_summary, " ==> ARRAY SIZE info from set_memory.f90:");
    zan::unit_write(zan::unit_summary, "");
  }

  // reservations of linear-solver choice 10, computed in single precision as the system does
  long long a = 0, b = 0, c = 0;
  // For 1000 cells a, b and c are 2200, 45000 and 6100, fractions being cut off. With any other
  // choice they stay 0, and the minimum spans asked for later add nothing.
  if (run.SOLVER_VAR[run.NVH] == 10) {
    const float ncell = static_cast<float>(run.NCELL);
    a = static_cast<long long>(2.2f * ncell);
    b = static_cast<long long>(45.0f * ncell);
    c = static_cast<long long>(6.0f * ncell + 100.0f);
  }

  Planner ip{2, &pool.int_layout, print, "integer"};
  plan_int_pool(ip, a, b, c);

  // The largest of the mesh counts, and never below 0; with 220 the real pool's first slice starts
  // at 221. It must be set before plan_real_pool, which sizes the scratch slices by it.
  pool.MAXN = std::max({run.NVERT, run.NFACE, run.NCELL, 0});
  Planner rp{pool.MAXN + 1LL, &pool.real_layout, print, "real"};
  plan_real_pool(rp, a, b);

  pool.int_length = ip.counter;
  pool.real_length = rp.counter;
}

// Call it after set_memory, whose lengths it uses. Emptying the pools before the resize keeps
// values of an earlier plan from showing up under the new slices.
void allocate_pools() {
  allocate_or_stop(
      [] {
        // fresh blocks, zero without being cleared
        pool.int_work = {};
        pool.real_work = {};
        pool.int_work.resize(static_cast<std::size_t>(std::max(pool.int_length, 0LL)));
        pool.real_work.resize(static_cast<std::size_t>(std::max(pool.real_length, 0LL)));
      },
      "solver_main: not enough memory for the work pools");
}

}  // namespace sol
