// rwtape: opens the restart file of the call, writes its records and closes it, each step
// checked, and then adds its line to the index <case>_TSO.dat, so that the index names only
// files written whole (one is written under a temporary name, renamed once whole). An output index above 99999 gets its
// index line and a warning instead of a file.
// A state this program cannot describe whole (modules whose data it does not hold) is
// refused before anything is written, so no restart file is ever cut short. Reading is in
// rwtape_read.cpp.
#include "solver/restart/rwtape.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/restart/rwtape_read.hpp"

namespace sol {

// The modules whose records the restart file would carry from data this program does not hold.
void check_held_state() {
  if (run.USER[14] > 0 && case_data.mod_WQ == 0) error_stop("Stopped in rwtape WQ", 1);
}

namespace {

// An integer in a field of `width`, or wider when it needs more digits.
std::string whole_integer(long long v, int width) {
  const std::string digits = zan::fmt_I(v, 0);
  return static_cast<int>(digits.size()) >= width ? digits : zan::fmt_I(v, width);
}

void index_limit_warning(int itape) {
  for (const zan::To to : {zan::To::screen, zan::To::summary}) {
    zan::say("", to);
    zan::say("*** Warning:", to);
    zan::say("    Maximum number of unsteady tape dump is 99999", to);
    zan::say("    restart tape beyond 99999 is not saved!", to);
    zan::say("    Current missed tape is:" + whole_integer(itape, 6), to);
  }
}

// A restart file is written under its temporary name and takes its own only when whole: a
// cut file would be read as a state, and a run stopped while writing it leaves none.
void write_restart_file(const std::string& name) {
  const std::filesystem::path part = zan::part_path(name);
  std::ofstream out(part, std::ios::binary | std::ios::trunc);
  if (!out) {
    zan::say("", zan::To::summary);
    zan::say(" *** ERROR: unable to open RESTART file! name: " + name, zan::To::summary);
    plain_stop("\n *** ERROR:RESTART file does not exit! Use irest=i if _RSTi.dat is used. name: " + name);
  }
  try {
    write_restart_records(out, name);
    errno = 0;
    out.close();  // the last records reach the disk here, or fail
    if (!out) zan::write_failure(name, errno);
  } catch (const zan::Stop&) {
    out.close();
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    throw;
  }
  zan::commit_part(part, name);
}

}  // namespace

std::string restart_file_name(int i) {
  return case_data.casename + "_RST" + (i == 0 ? std::string() : zan::fmt_I(i, 0)) + ".dat";
}

void write_restart_index() {
  const std::string name = case_data.casename + "_TSO.dat";
  const int itape = run.ITAPE_int[0];
  if (itape == 1 || !zan::file_exists(name)) {
    if (!zan::unit_open(unit_tso, name, zan::FileStatus::unknown))
      plain_stop("\n *** ERROR: unable to open TSO file in rwtape! name: " + name);
    const std::string stars = " " + std::string(69, '*');
    zan::unit_write(unit_tso, "\n" + stars);
    zan::unit_write(unit_tso, " * Time Series Output Correspondence between index i and Actual time *");
    zan::unit_write(unit_tso, " *   _RSTi.dat _ZANi.dat etc: i refers to time as shown below        *");
    zan::unit_write(unit_tso, stars + "\n");
  } else if (!zan::unit_open(unit_tso, name, zan::FileStatus::append)) {
    zan::say("");
    zan::say(" *** WARNING: unable to open _TSO.dat file! name: " + name);
    zan::say("     A new _TSO.dat file is opened and used.");
    if (!zan::unit_open(unit_tso, name, zan::FileStatus::unknown))
      plain_stop("\n *** ERROR: unable to open _TSO.dat file in rwtape#2! name: " + name);
  }
  std::string line = run.Q_MIN_SKIP > 0.0 ? "     i_Index  ITIME  TIME(hr) TIME_Actual(hr) = "
                                          : "     i_Index  ITIME  TIME(hour) = ";
  line += whole_integer(itape, 5);
  zan::put_I(line, run.ITIME, 10);
  zan::put_F(line, run.TIME / 3600.0, 10, 2);
  if (run.Q_MIN_SKIP > 0.0) zan::put_F(line, run.TIME_Actual / 3600.0, 10, 2);
  zan::unit_write(unit_tso, line);
  zan::unit_close(unit_tso);
}

void rwtape(int IOP, int MODE) {
  switch (IOP) {
    case 1:
      rwtape_read(MODE);
      return;
    case 2: {  // the file first, then its line: the index names only files written whole
      check_held_state();
      const int itape = run.ITAPE_int[0];
      if (itape > max_restart_index) {
        write_restart_index();
        index_limit_warning(itape);
        return;
      }
      write_restart_file(restart_file_name(itape));
      write_restart_index();
      return;
    }
    case 3:
      check_held_state();
      write_restart_file(restart_file_name(0));
      return;
    default:
      error_stop("Stopped in rwtape IOP", IOP);
  }
}

}  // namespace sol
