// output_residual: <case>_RES.dat and <case>_RESsed.dat, one row of residuals per iteration
// at the steps written; header and row layouts in output_residual.hpp.
#include "solver/results/output_residual.hpp"

#include <array>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

bool step_written() {
  if (quasi_unsteady()) return run.ITIME == 1 || run.ITIME == run.NTSTEP_SED - 1;
  // A frequency of 1 needs its own test because ITIME % 1 is 0 and would never equal 1. The check
  // for a positive frequency comes before the remainder, so a frequency of 0 is never used as a
  // divisor. With ITIME_FREQ 5 the steps written are 1, 6, 11 and so on.
  return run.IPRT >= 1 || run.ITIME_FREQ == 1 || (run.ITIME_FREQ > 0 && run.ITIME % run.ITIME_FREQ == 1);
}

// The first iteration of the first step; in a quasi-unsteady run, of its first event.
bool starts_file(int iteration) {
  if (run.ITIME != 1 || iteration != 1) return false;
  // TIME below one event interval marks the first event, so step 1 of a later event adds rows to
  // the existing file instead of starting it again.
  return !quasi_unsteady() || run.TIME < run.quasi_uns_time_interval;
}

void open_or_stop(const std::string& name, zan::FileStatus status) {
  if (!zan::unit_open(unit_residual, name, status))
    plain_stop("\n *** ERROR: unable to open RES file! name: " + name, zan::To::both);
}

void write_header(int kind) {
  std::array<zan::FArg, n_res_columns> labels{};
  std::size_t n = 0;
  if (kind == residual_flow) {
    for (int k = 0; k < run.n_res; ++k) labels[n++] = zan::farg(run.res_label[static_cast<std::size_t>(k)]);
  } else {
    labels[n++] = zan::farg("ResSed");
  }
  std::string line;
  zan::fortran_write(line, "(2X,'     ITIME  ITER',A8,8A12)", std::span<const zan::FArg>(labels.data(), n));
  zan::unit_write(unit_residual, line);
}

std::string row(int kind, double sed_residual, int sed_iteration) {
  // Room for the step, the iteration and the residuals; n counts the items really filled, and only
  // those are passed to the format.
  std::array<zan::FArg, 2 + n_res_columns> items{};
  std::size_t n = 0;
  const char* format = nullptr;
  if (kind == residual_flow) {
    if (run.ITRANS != 1) {
      format = "(9X,I6,1X,1P,9E12.4)";
    } else if (run.ITER == 1) {
      format = "(1X,I11,I4,1X,1P,9E12.4)";
      items[n++] = zan::farg(run.ITIME);
    } else {
      // The 12 blanks take the place of 1X and I11 in the first iteration's format, so the
      // residuals start after 17 characters in both rows.
      format = "(12X,I4,1X,1P,9E12.4)";
    }
    items[n++] = zan::farg(run.ITER);
    // res_code turns the column number into the index of ressum, in the same column order as the
    // labels of the header.
    for (int k = 0; k < run.n_res; ++k) items[n++] = zan::farg(run.ressum[run.res_code[static_cast<std::size_t>(k)]]);
  } else {
    if (sed_iteration == 1) {
      format = "(2X,I7,I6,1X,1P,9E12.4)";
      items[n++] = zan::farg(run.ITIME);
    } else {
      format = "(9X,I6,1X,1P,9E12.4)";
    }
    items[n++] = zan::farg(sed_iteration);
    items[n++] = zan::farg(sed_residual);
  }
  std::string line;
  zan::fortran_write(line, format, std::span<const zan::FArg>(items.data(), n));
  return line;
}

}  // namespace

void output_residual(int kind, double sed_residual, int sed_iteration) {
  if (kind != residual_flow && kind != residual_sediment) error_stop("Stopped in output_residual kind", kind);
  if (!step_written()) return;
  const std::string name = case_data.casename + (kind == residual_flow ? "_RES.dat" : "_RESsed.dat");
  const int iteration = kind == residual_flow ? run.ITER : sed_iteration;
  // The header is written and the unit closed again, so that the append below serves new and
  // existing files alike.
  if (starts_file(iteration)) {
    open_or_stop(name, zan::FileStatus::unknown);
    write_header(kind);
    zan::unit_close(unit_residual);
  } else if (!zan::file_exists(name)) {
    zan::say("", zan::To::both);
    zan::say(" *** WARNING: _RES.dat file does not exist named: " + name, zan::To::both);
    zan::say("     A new _RES.dat file is created and used.", zan::To::both);
  }
  open_or_stop(name, zan::FileStatus::append);
  zan::unit_write(unit_residual, row(kind, sed_residual, sed_iteration));
  zan::unit_close(unit_residual);
}

}  // namespace sol
