// nsed_allocate: the arrays of the mobile-bed kind in groups, in this order: size classes;
// group 1 nalt, lay_thick, thik_al; group 2 the layered bed; group 3 the cell transport
// arrays; group 4 the face arrays, bed_exchange, bound_exchange, dz_bed, bdf_sed; group 5
// ero_dep and susp_frac; nlay; then by condition the inlet records, the time-value and
// general-function tables, the monitor cells, conc_tot, the addition zones; last the
// sediment step's own arrays. A group is one request: the first member that cannot be made
// ends the run with the group's message and code. Extents are planned in 64 bits before
// anything is made, so an array that a 32-bit index cannot reach stops the run as a failed
// request does.
#include <algorithm>
#include <functional>
#include <limits>
#include <new>
#include <vector>

#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

namespace {

constexpr long long max_extent = std::numeric_limits<int>::max();

struct Group {
  bool wanted = true;
  std::vector<long long> extents;  // of its members
  const char* message = "";
  long code = 0;
  std::function<void()> make;
};

long long extent(long long a, long long b = 1, long long c = 1) {
  return std::max(a, 0LL) * std::max(b, 0LL) * std::max(c, 0LL);
}

template <class T>
void make(std::vector<T>& v, long long n) {
  v.assign(static_cast<std::size_t>(n), T{});
}

// The mesh-sized arrays: zero pages that the steps touch when they first write them, so an
// array this case never uses costs nothing.
template <class T>
void make(ZeroedVector<T>& v, long long n) {
  make_zeroed(v, static_cast<std::size_t>(n));
}

}  // namespace

void nsed_allocate(int NCELL, int NFACE, int NBDF, int nlay_max, int sed_nfract, int qs_nbd, int qs_nbdf, int n_tvf,
                   int size_tvf, int n_func, int size_func) {
  // the bed-zone records hold 20 classes and 10 layers
  if (sed_nfract > max_sed_classes) sed_error_stop("Stopped in nsed_allocate: more than 20 size classes", sed_nfract);
  if (nlay_max > max_bed_layers) sed_error_stop("Stopped in nsed_allocate: more than 10 bed layers", nlay_max);
  SedimentData& s = sed;
  s.ncell = NCELL;
  s.nface = NFACE;
  s.nbdf = NBDF;
  s.nlay_max = nlay_max;
  s.sed_nfract = sed_nfract;
  s.qs_nbd = qs_nbd;
  s.qs_nbdf = qs_nbdf;
  s.n_tvf = n_tvf;
  s.size_tvf = size_tvf;
  s.n_func = n_func;
  s.size_func = size_func;

  const long long nc = extent(NCELL), nk = extent(sed_nfract), cell_class = extent(NCELL, sed_nfract),
                  bed = extent(NCELL, nlay_max, sed_nfract), face_class = extent(NFACE, sed_nfract);
  const std::vector<Group> groups = {
      {true, {nk}, "Error in allocating size-class arrays", 1,
       [&] {
         for (std::vector<double>* v : {&s.DIAM_low, &s.DIAM_upp, &s.DIAM_medium, &s.DEN_Bulk, &s.solid_fraction})
           make(*v, nk);
       }},
      {true, {nc, extent(NCELL, nlay_max)}, "Error in allocating Array Group 1", 1,
       [&] {
         make(s.nalt, nc);
         make(s.lay_thick, extent(NCELL, nlay_max));
         make(s.thik_al, nc);
       }},
      {true, {bed}, "Error in allocating Array Group 2", 1,
       [&] {
         for (ZeroedVector<double>* v : {&s.bed_solid_fraction, &s.bed_solid_fraction_old, &s.P_bed, &s.P_bed_old})
           make(*v, bed);
       }},
      {true, {cell_class, nc}, "Error in allocating Array Group 3", 3,
       [&] {
         for (std::vector<double>* v : {&s.sed_conc, &s.sed_load, &s.sed_load_old}) make(*v, cell_class);
         for (ZeroedVector<double>* v : {&s.fall_vel, &s.sed_capacity}) make(*v, cell_class);
         for (ZeroedVector<double>* v : {&s.alphad, &s.alphas, &s.adapt_length}) make(*v, nc);
       }},
      {true, {face_class, cell_class, nc, extent(NBDF, sed_nfract)}, "Error in allocating Array Group 4", 4,
       [&] {
         make(s.bedload_dir, face_class);
         make(s.qs_face, face_class);
         make(s.bed_exchange, cell_class);
         make(s.bound_exchange, cell_class);
         make(s.dz_bed, nc);
         make(s.bdf_sed, extent(NBDF, sed_nfract));
       }},
      {true, {nc, cell_class}, "Error in allocating Array Group 5", 5,
       [&] {
         make(s.ero_dep, nc);
         make(s.susp_frac, cell_class);
       }},
      {true, {nc}, "Error in allocating Array nlay", 5, [&] { make(s.nlay, nc); }},
      {qs_nbd > 0, {extent(qs_nbd), extent(qs_nbdf)}, "Error in allocating Array Group 6", 6,
       [&] {
         make(s.qs_bc, extent(qs_nbd));
         make(s.qs_bdf, extent(qs_nbdf));
         make(s.qs_bc_state, extent(qs_nbd));
       }},
      {n_tvf > 0, {extent(3, n_tvf)}, "Error in allocating LTVF Array", 7, [&] { make(s.LTVF, extent(3, n_tvf)); }},
      {size_tvf > 0, {extent(size_tvf)}, "Error in allocating TVFT TVFY arrays", 8,
       [&] {
         make(s.TVFT, extent(size_tvf));
         make(s.TVFY, extent(size_tvf));
         make(s.TVFY2, 1);
       }},
      {n_func > 0, {extent(3, n_func)}, "Error in allocating LFUNC Array", 7, [&] { make(s.LFUNC, extent(3, n_func)); }},
      {size_func > 1, {extent(size_func)}, "Error in allocating XFUNC YFUNC arrays", 8,
       [&] {
         make(s.XFUNC, extent(size_func));
         make(s.YFUNC, extent(size_func));
       }},
      {s.prt_npoint > 0, {extent(s.prt_npoint)}, "Error in allocating prt_point arrays", 9,
       [&] { make(s.prt_point, extent(s.prt_npoint)); }},
      {run.MOD_TURBIDITY > 0, {nc}, "Error in allocating conc_t array", 9, [&] { make(s.conc_tot, nc); }},
      {s.n_sediment_addition >= 1, {extent(s.n_sediment_addition), extent(s.size_sediment_addition)},
       "Error in allocating sed_add_zone arrays", 10,
       [&] {
         make(s.sed_add_zone, extent(s.n_sediment_addition));
         make(s.sed_add_cells, extent(s.size_sediment_addition));
       }},
      {true, {cell_class, nc, nk}, "ERROR allocating ressum1 arrays in nsed_solver", 1,
       [&] {
         make(s.sed_vel_ratio, cell_class);
         make(s.slope_ratio, nc);
         make(s.Ve, cell_class);
         make(s.Vd, cell_class);
         make(s.ressum1, nk);
       }},
  };
  for (const Group& g : groups)
    if (g.wanted)
      for (const long long n : g.extents)
        if (n > max_extent) sed_error_stop(g.message, g.code);
  for (const Group& g : groups) {
    if (!g.wanted) continue;
    try {
      g.make();
    } catch (const std::bad_alloc&) {
      sed_error_stop(g.message, g.code);
    }
  }
}

}  // namespace sol
