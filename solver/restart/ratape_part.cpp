// ratape_part: the coupling files of the outside water-quality program,
// Output_WQ_RST/<case>_WQF<i>.dat, unformatted records as the restart files:
//   1 NCELL NVERT NFACE NBDF NCLFC NIBD SCHEME_MAX; 2 WD_MIN [m];
//   file 1 only: 3 LCLVT1 (NCELL+1); 4 LCLVT2 (NCLFC entries: a cell has as many vertices as
//   faces); 5 LFCVT2; 6 LCLFC2; 7 LCLFC3; 8 LACAC; 9 LOUT; 10 LFCCL; 11 LBND; 12 X; 13 Y;
//   14 ELEV; 15 AREA; 16 VOL; 17 DCRS; 18 RDISP; 19 WTF; [SCHEME_MAX > 2: 20 LFCCL2, 21 HDF1,
//   22 HDF2, 23 HDC1, 24 HDC2];
//   every file: 25 cell_type; 26 dryf; 27 WD; 28 VIS; 29 CONV; 30 speed [m/s]; 31 shear
//   velocity [m/s], both 0 in dry (WD <= WD_MIN) and inactive cells.
// The folder is made at the first file of the run; a file that cannot be written whole is a
// fatal stop naming it.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/unformatted.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/core/run_data.hpp"
#include "solver/restart/rwtape.hpp"
#include "solver/results/monitor_files.hpp"

namespace sol {

namespace {

struct WqWriter {
  std::ofstream& out;
  const std::string& name;
  zan::URecord r;
};

void end_record(WqWriter& w) {
  zan::write_record(w.out, w.r, w.name);
  zan::clear(w.r);
}

template <class T>
void first_of(WqWriter& w, std::span<const T> values, long long count, const char* what) {
  if (count < 0 || static_cast<unsigned long long>(count) > values.size())
    error_stop(std::string("Stopped in ratape_part: the run holds fewer values than the record of ") + what, count);
  if constexpr (std::is_same_v<T, int>)
    zan::put_i32s(w.r, values.first(static_cast<std::size_t>(count)));
  else
    zan::put_f64s(w.r, values.first(static_cast<std::size_t>(count)));
  end_record(w);
}

void ints(WqWriter& w, const Slice& s, long long n, const char* what) { first_of<int>(w, islice(s), n, what); }
void reals(WqWriter& w, const Slice& s, long long n, const char* what) { first_of<double>(w, rslice(s), n, what); }

void mesh_records(WqWriter& w) {
  const IntSlices& is = pool.is;
  const RealSlices& rs = pool.rs;
  const long long ncell = run.NCELL, nclfc = run.NCLFC, nface = run.NFACE, nvert = run.NVERT;
  ints(w, is.LCLVT1, ncell + 1, "LCLVT1");
  ints(w, is.LCLVT2, nclfc, "LCLVT2");
  ints(w, is.LFCVT2, 2 * nface, "LFCVT2");
  ints(w, is.LCLFC2, nclfc, "LCLFC2");
  ints(w, is.LCLFC3, nclfc, "LCLFC3");
  ints(w, is.LACAC, nclfc, "LACAC");
  ints(w, is.LOUT, nclfc, "LOUT");
  ints(w, is.LFCCL, 2 * nface, "LFCCL");
  ints(w, is.LBND, 1LL * run.NBDF * run.NIBD, "LBND");
  reals(w, rs.X, nvert, "X");
  reals(w, rs.Y, nvert, "Y");
  reals(w, rs.ELEV, nvert, "ELEV");
  reals(w, rs.AREA, nface, "AREA");
  reals(w, rs.VOL, ncell, "VOL");
  reals(w, rs.DCRS, nface, "DCRS");
  reals(w, rs.RDISP, nface, "RDISP");
  reals(w, rs.WTF, nface, "WTF");
  if (run.SCHEME_MAX <= 2) return;
  ints(w, is.LFCCL2, 2 * nface, "LFCCL2");
  reals(w, rs.HDF1, nface, "HDF1");
  reals(w, rs.HDF2, nface, "HDF2");
  reals(w, rs.HDC1, nface, "HDC1");
  reals(w, rs.HDC2, nface, "HDC2");
}

void state_records(WqWriter& w) {
  const IntSlices& is = pool.is;
  const RealSlices& rs = pool.rs;
  const long long ncell = run.NCELL, nface = run.NFACE;
  ints(w, is.cell_type, ncell, "cell_type");
  ints(w, is.dryf, nface, "dryf");
  reals(w, rs.WD, ncell, "WD");
  reals(w, rs.VIS, ncell, "VIS");
  reals(w, rs.CONV, nface, "CONV");
  const OneBased<const int> cell_type = int_view(is.cell_type);
  const OneBased<const double> WD = real_view(rs.WD), U = real_view(rs.U), V = real_view(rs.V),
                               N_MANN = real_view(rs.N_MANN);
  const OneBased<double> speed = real_view(rs.SCR1), shear = real_view(rs.SCR2);
  if (speed.size() < run.NCELL || shear.size() < run.NCELL)
    error_stop("Stopped in ratape_part: the run holds no scratch fields for the speed", run.NCELL);
  for (int c = 1; c <= run.NCELL; ++c) {
    speed(c) = 0.0;
    shear(c) = 0.0;
    if (WD(c) <= run.WD_MIN || cell_type(c) <= 0) continue;
    const double uu = U(c) * U(c) + V(c) * V(c);
    speed(c) = std::sqrt(uu);
    shear(c) = N_MANN(c) * std::sqrt(uu * run.GRAV / std::pow(WD(c), 0.33333));
  }
  reals(w, rs.SCR1, ncell, "speed");
  reals(w, rs.SCR2, ncell, "shear velocity");
}

}  // namespace

long long wq_index() {
  const double d = case_data.wq_time_duration * 3600.0;
  if (!(d > 0.0)) error_stop("Stopped in ratape_part: the coupling interval wq_time_duration is not positive", 1);
  const double i = std::trunc((0.1 + run.wq_next_time - run.TSTART) / d);
  return i < 1.0 ? 0 : static_cast<long long>(std::min(i, 1e15));
}

void ratape_part() {
  const long long i = wq_index();
  if (i < 1) return;
  zan::say("");
  zan::say(" --> Current working directory is " + run.run_folder);
  const std::string folder = (std::filesystem::path(run.run_folder) / "Output_WQ_RST").string() + "/";
  if (!wq_coupling.folder_made) {
    make_output_misc_dir(folder);
    wq_coupling.folder_made = true;
  }
  const std::string name = folder + case_data.casename + "_WQF" + zan::fmt_I(i, 0) + ".dat";
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  if (!out) plain_stop("\n *** ERROR: unable to open the water-quality file! name: " + name);
  WqWriter w{out, name, {}};
  for (int v : {run.NCELL, run.NVERT, run.NFACE, run.NBDF, run.NCLFC, run.NIBD, run.SCHEME_MAX}) zan::put_i32(w.r, v);
  end_record(w);
  zan::put_f64(w.r, run.WD_MIN);
  end_record(w);
  if (i < 2) mesh_records(w);
  state_records(w);
  errno = 0;
  out.close();
  if (!out) zan::write_failure(name, errno);
}

}  // namespace sol
