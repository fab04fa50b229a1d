// bc_set: the spatially uniform values of one boundary of a structured, GENERIC or restart mesh
// (value lines in boundary_lines.hpp) into the boundary values of its rows: the water
// surface, and with the dynamic-wave solver U, V, TK and ED. A water surface given by a
// time-value function (TVFn) or a rating curve (FUNCn) becomes a time-dependent entry
// instead; the function must exist, and with EN its values are turned into SI units once,
// however many boundaries name it. A mobile bed's INLET-Q or INLET-V continues the line with
// its sediment inflow, which makes a sediment inlet of the boundary's rows.
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "preprocessor/boundaries/bound_2dm.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/boundaries/boundary_lines.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"

namespace pre {

namespace {

constexpr double tk_floor = 1e-60;           // least TK and ED
constexpr double viscosity_warning = 0.01;   // eddy viscosity [m2/s] above which the values are questioned

bool is_en(const WordBuf& wb, int k) { return wb.nwords >= k && zan::upcased(word(wb, k)) == "EN"; }

bool starts_with(const std::string& word, std::string_view letters) {
  return word.size() >= letters.size() && zan::upcased(word.substr(0, letters.size())) == letters;
}

double number(const WordBuf& wb, int k) {
  int err = 0;
  const double v = word_to_real(word(wb, k), err);
  if (err != 0) fatal_stop("Wrong BCSET command in bc_set", 10);
  return v;
}

// The number n of TVFn or FUNCn (`name`), which must name one of the `count` functions.
int function_number(const std::string& w, std::string_view name, int count) {
  const std::size_t letters = name.size();
  if (w.size() == letters)
    fatal_stop("Wrong " + std::string(name) + "n used as n is not given", static_cast<long>(w.size()));
  int err = 0;
  const int n = word_to_int(w.substr(letters), err);
  if (err != 0) fatal_stop("Wrong BCSET command in bc_set", 10);
  if (n < 1 || n > count)
    fatal_stop("Stopped in bc_set: " + w + " names no function (there are " + zan::fmt_I(count, 0) + ")", n);
  return n;
}

// Kind 1 given as a series or a rating curve: a time-dependent entry of boundary IDBD.
void level_function(const WordBuf& wb, const PatchRecord& patch, int IDBD) {
  const std::string& w = word(wb, 1);
  const bool series = starts_with(w, "TVF");
  if (patch.ITYPE != 7) fatal_stop("Stopped in bc_set EXIT_H", 1);
  if (series) {
    const int n = function_number(w, "TVF", tvf.NTVF);
    ++bnd.N_tdbc;
    bnd.Ltdbc.push_back({IDBD, -999, n});
    if (!is_en(wb, 2) || bnd.tvf_in_si[static_cast<std::size_t>(n)]) return;
    const std::array<int, 4>& f = tvf.LTVF[static_cast<std::size_t>(n)];
    for (int k = f[0]; k < f[0] + f[1]; ++k) tvf.TVFY[static_cast<std::size_t>(k)] /= zan::feet_per_metre;
    bnd.tvf_in_si[static_cast<std::size_t>(n)] = 1;
    return;
  }
  const int n = function_number(w, "FUNC", gfunc.N_FUNC);
  ++bnd.N_tdbc;
  bnd.Ltdbc.push_back({IDBD, -1, n});
  if (!is_en(wb, 2) || bnd.func_in_si[static_cast<std::size_t>(n)]) return;
  const std::array<int, 4>& f = gfunc.LFUNC[static_cast<std::size_t>(n)];
  for (int k = f[0]; k < f[0] + f[1]; ++k) {
    gfunc.XFUNC[static_cast<std::size_t>(k)] /= zan::cubic_feet_per_cubic_metre;
    gfunc.YFUNC[static_cast<std::size_t>(k)] /= zan::feet_per_metre;
  }
  bnd.func_in_si[static_cast<std::size_t>(n)] = 1;
}

// The sediment inflow of a mobile bed's inlet after the `kind` flow values of the line:
// CAPACITY (at least CAP), the constant rates of the nf size classes [m3/s], or a rate file
// (classified as the nodestrings' files are), each followed by its unit word; a new sediment
// inlet. Returns whether the unit word is EN (ft3/s for the rates and their file, feet for
// the flow values).
bool sediment_inflow_words(const WordBuf& wb, int kind, int nf) {
  const int c = wb.nwords;
  if (c <= kind) fatal_stop("Wrong number of entires; bc_set Sediment Rate Data Wrong", c);
  if (++bnd.qs_nbd > max_sed_inlets) fatal_stop("Stopped in bc_set _NBD", bnd.qs_nbd);
  SedInlet rec;
  rec.rates.assign(static_cast<std::size_t>(nf) + 1, 0.0);
  const std::string& w = word(wb, kind + 1);
  bool en = false;
  int err = 0;
  word_to_real(w, err);
  if (key_match(w, "CAPACITY", 3)) {
    rec.BC_TYPE = 1;
    en = is_en(wb, kind + 2);
  } else if (err == 0) {
    if (c < kind + nf) fatal_stop("Too few enrties at INLET bc_set CONC", c);
    if (c > kind + nf + 1) fatal_stop("Too many entries at INLET bc_set", c);
    en = is_en(wb, kind + nf + 1);
    for (int i = 1; i <= nf; ++i) {
      const double rate = number(wb, kind + i);
      if (rate < 0.0)
        fatal_stop("Stopped in bc_set: the sediment rate of size class " + std::to_string(i) + " is " +
                       word(wb, kind + i) + ", below 0",
                   kind + i);
      rec.rates[static_cast<std::size_t>(i)] = en ? rate / zan::cubic_feet_per_cubic_metre : rate;
    }
    rec.BC_TYPE = 0;
  } else {
    en = is_en(wb, kind + 2);
    scan_rate_file(rec, w, en);
  }
  bnd.qs_bd.push_back(std::move(rec));
  return en;
}

// Boundary row ib carries the sediment of the inlet just made.
void sediment_face(int ib) {
  ++bnd.qs_nbdf;
  bnd.qs_bdf.push_back({ib, bnd.qs_nbd});
}

}  // namespace

void bc_set(const WordBuf& wb, int kind, int IDBD, int sed_nfract, int& err) {
  err = 0;
  const int c = wb.nwords;
  if (c >= 1 && c < kind) {
    err = 1;
    return;
  }
  if (IDBD < 0 || IDBD > MAXBOD) fatal_stop("Wrong BCSET command", IDBD);
  PatchRecord& patch = bnd.bnd_patch[static_cast<std::size_t>(IDBD)];
  const bool ke = k_epsilon_run();
  // a mobile bed's inlet continues the line with its sediment inflow, and the unit word
  // follows that
  const bool sediment = c > 0 && (patch.ITYPE == 4 || patch.ITYPE == 6) && pd.MOD_EROSION == 2;
  double WSE = 0.0, U = 0.0, V = 0.0, TK = 1e-5, ED = 1e-7;
  bool level = true;  // the water surface is a value of the line (not a function)
  if (c > 0) {
    switch (kind) {
      case 0:
        break;
      case 1:
        if (starts_with(word(wb, 1), "TVF") || starts_with(word(wb, 1), "FUNC")) {
          level_function(wb, patch, IDBD);
          level = false;
        } else {
          WSE = number(wb, 1);
        }
        break;
      case 3:
        WSE = number(wb, 1);
        (ke ? TK : U) = number(wb, 2);
        (ke ? ED : V) = number(wb, 3);
        break;
      case 5:
        WSE = number(wb, 1);
        U = number(wb, 2);
        V = number(wb, 3);
        TK = number(wb, 4);
        ED = number(wb, 5);
        break;
      default:
        fatal_stop("Stopped in bc_set", kind);
    }
  }
  const bool en = sediment ? sediment_inflow_words(wb, kind, sed_nfract) : kind >= 1 && is_en(wb, kind + 1);
  if (en && level) {  // the values the line gave, in feet
    WSE /= zan::feet_per_metre;
    if (kind == 5 || (kind == 3 && !ke)) {
      U /= zan::feet_per_metre;
      V /= zan::feet_per_metre;
    }
    if (kind == 5 || (kind == 3 && ke)) {
      TK /= zan::square_feet_per_square_metre;
      ED /= zan::square_feet_per_square_metre;
    }
  }
  if (ke) {
    if (TK < tk_floor || ED < tk_floor) TK = ED = tk_floor;
    const double vist = 0.09 * TK * TK / (ED + 1e-40);
    if (vist > viscosity_warning) {
      zan::say("");
      zan::say(zan::ffmt("(A,1P,E12.3,A)", " *** Warning: Turb.Viscosity may be too high! (=", vist, ")"));
      zan::say("    (Ed may be increased to reduce VisT)");
    }
  }

  const auto store = [&](int ib) {
    const std::span<double> values = row_values(ib);
    values[0] = WSE;
    if (pd.MOD_SOLVER != 3) return;
    values[1] = U;
    values[2] = V;
    values[3] = TK;
    values[4] = ED;
  };
  switch (pd.IGFORM) {
    case 1:
    case -1: {
      if (IDBD > msh.Nbound) fatal_stop("ID of bounray in BCSET command is too big", IDBD);
      if (patch.Ixyz != 1 && patch.Ixyz != 2) fatal_stop("Wrong BCSET command,wrong IdBd Ixyz", IDBD);
      const int Ixyz = patch.Ixyz;
      patch.Ixyz += 10;
      const auto face_row = [&](int face) {
        const int ib = msh.face_bdf[face];
        if (ib > msh.NBDF) fatal_stop("Wrong BCSET command,wrong i1 il ...", Ixyz == 1 ? 2 : 3);
        store(ib);
        if (sediment) sediment_face(ib);
      };
      if (Ixyz == 1)
        for (int j = patch.J1; j <= patch.JL; ++j) face_row(block_jface(patch.IBLOCK, patch.I1, j));
      else
        for (int i = patch.I1; i <= patch.IL; ++i) face_row(block_iface(patch.IBLOCK, i, patch.J1));
      return;
    }
    case 2:  // the patches of a GENERIC file are boundaries as those of a restart mesh
    case 4:
    case 6:
      for (int ib = 1; ib <= msh.NBDF; ++ib) {
        if (msh.LBND[ib].BD_ID != IDBD) continue;
        store(ib);
        if (sediment) sediment_face(ib);
      }
      return;
    default:
      fatal_stop("Stopped in bc_set", 4);
  }
}

}  // namespace pre
