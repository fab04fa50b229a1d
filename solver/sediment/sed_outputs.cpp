// The sediment monitor-point and rate files.
#include "solver/sediment/sed_outputs.hpp"

#include <array>
#include <span>
#include <string>
#include <utility>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/restart/rwtape.hpp"
#include "solver/results/cell_results.hpp"
#include "solver/results/monitor_files.hpp"

namespace sol {

namespace {

constexpr int default_point_interval = 100;
// Checked only in a call that opens the files, before any unit is reserved for them.
constexpr int max_points = 999;

// This call opens the files: the first sediment step of a new run, the first step after a
// hot start, or a first call that came later than either.
bool opening_call(int ITIME, int sed_step_count, bool open) {
  // The last two conditions hold even when the files are already open, so an opening pass can run
  // again and whatever it does once only needs its own guard. With itime_restart 5000 in a hot
  // start, the pass falls at ITIME 5001.
  return !open || sed_step_count == 1 || (run.IREST > 0 && ITIME == restart_read.itime_restart + 1);
}

const MonitorFileTexts point_texts{" *** ERROR: unable to open _PTi_SED.dat file! name: ",
                                   " *** WARNING: unable to open _PTi_SED.dat file! name: ",
                                   "     New _PTi_SED.dat file is opened and used."};
const MonitorFileTexts ero_texts{" *** ERROR: unable to open _ERO.dat file! name: ",
                                 " *** WARNING: unable to open _ERO.dat file! name: ",
                                 "     New _ERO.dat file is opened and used."};

// The check works on the formatted record and comes before the write, so one test covers every
// value of the record, whichever column it sits in.
void write_checked(int unit, const std::string& text, const char* what) {
  if (holds_bad_number(text)) diverged_stop(std::string("The ") + what + " would hold a value that is no number.");
  monitor_write(unit, text);
}

// Every title after the first takes 16 characters, the width of an E16.8 field. The padding after
// the class number shrinks from five blanks to four at class 10 to keep that width: 10 + 1 + 5 for
// class 9, 10 + 2 + 4 for class 10.
std::string point_header() {
  std::string h = "     Time(hour)  ";
  h += " Conc_tot(ppm)  ";
  h += sed.sed_out_unit == 2 ? "   ERO_DEP(ft)  " : "    ERO_DEP(m)  ";
  for (int k = 1; k <= sed.sed_nfract; ++k) h += "     Pbed_" + std::to_string(k) + (k <= 9 ? "     " : "    ");
  return h;
}

}  // namespace

void sed_point_output(int ITIME, int sed_step_count, double time) {
  // Leaves before the bed views are built, which a run without points does not need.
  if (sed.prt_npoint < 1) return;
  CellResultFields bed;
  bed.CELL_ELEV = real_view(pool.rs.CELL_ELEV);
  bed.CELL_ELEV_START = real_view(pool.rs.CELL_ELEV_INI);
  bed.bed_held = held_bed_cells(mesh_view(), int_view(pool.is.cell_type));
  sed_point_output(ITIME, sed_step_count, time, bed);
}

void sed_point_output(int ITIME, int sed_step_count, double time, const CellResultFields& bed) {
  const int npoint = sed.prt_npoint;
  if (npoint < 1) return;
  SedOutputFiles& files = sed_output_files;
  if (opening_call(ITIME, sed_step_count, files.points_open)) {
    if (npoint > max_points) error_stop("Stopped in nsed_output Number of monitor points>999 occurred!", npoint);
    // Units are reserved once. A repeated opening pass keeps the same base, so point n stays on
    // its unit and next_unit does not grow again. With next_unit 500 and 3 points, the files take
    // 501 to 503 and next_unit becomes 503.
    if (!files.points_open) {
      files.point_unit_base = run.next_unit;
      run.next_unit += npoint;
    }
    if (run.IREST < 0) error_stop("Stopped in nsed_output POINT_SED", run.IREST);
    for (int n = 1; n <= npoint; ++n)
      open_monitor_file(files.point_unit_base + n, case_data.casename + "_PT" + std::to_string(n) + "_SED.dat",
                        point_texts, point_header());
    files.points_open = true;
  }

  // Zero or a negative frequency falls back to the default, which also keeps the remainder below
  // from dividing by zero.
  const int interval = run.itime_freq_sed > 0 ? run.itime_freq_sed : default_point_interval;
  // Tested after the opening, so the files exist with their header even when the opening step
  // itself writes no record.
  if (ITIME % interval != 0) return;
  const int nk = sed.sed_nfract;
  const double s = sed.SPEC_GRAV;
  const double length = sed.sed_out_unit == 2 ? zan::feet_per_metre : 1.0;
  const Table2<const double> conc = cell_class(std::as_const(sed.sed_conc));
  const Table3<const double> P = cell_layer_class(std::as_const(sed.P_bed));
  const zan::FFormat& format = zan::cached_format("(1P,20E16.8)");
  // The first three entries are time, concentration and bed change; class k follows at position 3
  // + k, so a record runs onto a second line beyond 17 classes.
  std::array<double, 3 + max_sed_classes> values{};
  std::string text;
  for (int n = 1; n <= npoint; ++n) {
    const int c = sed.prt_point[entry_of(n)];
    double C = 0.0;
    for (int k = 1; k <= nk; ++k) C += conc(c, k);
    values[0] = time / zan::seconds_per_hour;
    // Converts the volume fraction C to sediment mass over mixture mass: with s = 2.65 and C =
    // 0.001, 2650 / 1.00165 gives about 2645.6 ppm.
    values[1] = 1e6 * s * C / (1.0 + (s - 1.0) * C);
    values[2] = cell_bed_change(c, bed) * length;  // the maps' bed change, + where the bed went down
    for (int k = 1; k <= nk; ++k) values[entry_of(3 + k)] = P(c, 1, k);
    text.clear();
    zan::fortran_write_list(text, format, std::span<const double>(values.data(), static_cast<std::size_t>(3 + nk)));
    write_checked(files.point_unit_base + n, text, "sediment monitor-point file");
  }
}

void sed_erosion_rate_output(int ITIME, int sed_step_count, double time, double avg_ero, double avg_dep,
                             double max_ero, double max_dep) {
  SedOutputFiles& files = sed_output_files;
  if (opening_call(ITIME, sed_step_count, files.ero_open)) {
    if (run.IREST < 0) error_stop("Stopped in nsed_output ERO", run.IREST);
    open_monitor_file(unit_sed_ero, case_data.casename + "_ERO.dat", ero_texts,
                      std::string("    Time(hour)  ") + " Avg_Ero_R(mm/s)" + " Avg_Dep_R(mm/s)" + " Max_Ero_R(mm/s)" +
                          " Max_Dep_R(mm/s)");
    files.ero_open = true;
  }
  // Unlike the point files, a frequency below 1 has no default here: it turns the records off,
  // though the file is still opened above. Testing it first also protects the remainder from a
  // zero divisor.
  if (run.ITIME_FREQ < 1 || ITIME % run.ITIME_FREQ != 0) return;
  write_checked(unit_sed_ero,
                zan::ffmt("(1P,5E16.8)", time / zan::seconds_per_hour, avg_ero, avg_dep, max_ero, max_dep),
                "sediment rate file _ERO.dat");
}

}  // namespace sol
