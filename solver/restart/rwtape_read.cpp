// rwtape IOP 1: a restart file read back record by record through the same table as the
// writer uses, so the reader follows the file by the switches and counts the file itself
// holds. Every record's length is checked against what the file's counts make it, and every
// count against the run before a record is taken into the run's arrays; a mismatch stops
// naming the record and both values. The hot start and the initial condition each read in
// two phases on one open file (the main program before the mesh connectivity, the run driver
// while it prepares the initial state); ZEROing reads in one call.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/input/habitat_input.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/restart/bstem_bank_state.hpp"
#include "solver/restart/cell_bank_state.hpp"
#include "solver/restart/restart_table.hpp"
#include "solver/restart/rwtape.hpp"
#include "solver/restart/rwtape_read.hpp"
#include "solver/results/monitor_output.hpp"
#include "solver/results/sediment_budget.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

// The open restart file between the two phases of a reading.
struct Tape {
  std::ifstream in;
  std::string name;
  // Zeroed when a file is opened and then filled by the file's own count records as they pass. The
  // table's present and count functions read it, so its content at any moment decides what the
  // next record may be.
  RestartCounts counts;
  // Kept between the two phases, so the second goes on with the entry after the last one the first
  // phase handled.
  std::size_t next = 0;  // table entry of the next record
  zan::URecord r;
  int mode = 0;          // MODE of the phase 1 that opened it
  bool open = false;
  // Values of record 2 set aside, because not every reading wants them: the hot start takes all
  // three, the initial condition takes the reference level alone, and ZEROing takes none.
  double file_DT = 0.0, file_TIME_PRT_NEXT = 0.0, file_RES_REF_H = 0.0;
};

// There is one tape for the whole program. Opening another file closes the one still open, and the
// mode and open flag let a second phase notice that its own file is no longer there.
Tape tape;

using Take = void (*)(const RestartRecord&, zan::URecord&);

std::string record_text(const RestartRecord& rec) { return std::string("record ") + rec.label; }

// The number of items comes from the bytes actually read. For records that came through
// read_through the length has already been matched with the counts, so the division leaves no
// remainder: 80 bytes of 8-byte reals are 10 items.
long long items_of(const RestartRecord& rec, const zan::URecord& r) {
  return static_cast<long long>(r.bytes.size() / item_bytes(rec.item));
}

// Declared ahead because read_through compares its take argument with this function to tell a hot
// start from the other readings.
void take_hot_state(const RestartRecord& rec, zan::URecord& r);

void take_internal_discharges(const RestartRecord& rec, zan::URecord& r) {
  const long long n = items_of(rec, r);
  // The run may hold more links than the record, never fewer. Only Q of each link is replaced; the
  // rest of the link stays as the run set it up.
  if (static_cast<long long>(structures.link_data.size()) < n)
    error_stop("Stopped in rwtape structure_n_internal", static_cast<int>(n));
  for (long long k = 0; k < n; ++k) structures.link_data[static_cast<std::size_t>(k)].Q = zan::take_f64(r);
}

// The lag histories after record 61 (62 count m, 63 times, 64 discharges, per history),
// which a hot start keeps for the set-up of the internal records; other readings pass them.
void take_lag_histories(int n, bool keep) {
  // Everything is read into a local list first. The tape thus moves past these records even when
  // they are not kept, and the run's own histories change only after the last one has been read.
  std::vector<LagHistory> read(static_cast<std::size_t>(n));
  zan::URecord r;
  // These records have no entries in the table, so they are read here directly, three for each
  // history in a row. With n = 2, six records follow record 61: count, times, discharges, and the
  // same again.
  for (LagHistory& h : read) {
    if (!zan::read_record(tape.in, r, 4, tape.name))
      error_stop("Stopped in rwtape: the restart file " + tape.name + " ends in its lag histories", 62);
    h.count = zan::take_i32(r);
    // This test must come before the count is used, since it sizes the spans over two arrays of
    // max_lag_points places.
    if (h.count < 0 || h.count > max_lag_points) error_stop("Stopped in rwtape structure_internal_n_qfile", h.count);
    // Both series get the full number of places, though the file stores only the first m values;
    // the places after them stay 0.
    h.T.assign(max_lag_points, 0.0);
    h.Qh.assign(max_lag_points, 0.0);
    const std::size_t m = static_cast<std::size_t>(h.count);
    for (std::vector<double>* series : {&h.T, &h.Qh}) {
      if (!zan::read_record(tape.in, r, 8 * m, tape.name))
        error_stop("Stopped in rwtape: the restart file " + tape.name + " ends in its lag histories", 63);
      zan::take_f64s(r, std::span<double>(series->data(), m));
    }
  }
  if (!keep) return;
  structures.structure_internal_n_qfile = n;
  structures.lag_history = std::move(read);
}

// The byte count of the record at the tape's position, which stays where it was; any_length
// when the file ends there.
std::size_t next_record_bytes() {
  // Looks at the length marker ahead of a record without consuming it, so that read_through can
  // decide whether an optional record is there.
  const std::streampos at = tape.in.tellg();
  std::array<unsigned char, 4> b{};
  tape.in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
  const bool whole = tape.in.gcount() == static_cast<std::streamsize>(b.size());
  // A read cut short by the end of the file leaves error flags set, and with them the seek back
  // would fail, so the flags are cleared first.
  tape.in.clear();
  tape.in.seekg(at);
  if (!whole) return zan::any_length;
  // The marker is put together with the lowest byte first: bytes 16, 1, 0, 0 make 16 + 256 = 272.
  // Each byte is widened before its shift, so a high top byte cannot turn the length negative.
  return static_cast<std::size_t>(b[0]) | static_cast<std::size_t>(b[1]) << 8 | static_cast<std::size_t>(b[2]) << 16 |
         static_cast<std::size_t>(b[3]) << 24;
}

// Reads the records from the tape's position through record `last`, handing each record the
// file holds to `take`. A record of a module this program does not hold stops the run.
void read_through(int last, Take take) {
  const std::span<const RestartRecord> t = restart_table();
  while (tape.next < t.size()) {
    // The position moves on before the record is handled, so the call of the next phase begins
    // with the entry after `last`.
    const RestartRecord& rec = t[tape.next++];
    // The test uses the counts as they stand now, which works only because a switch record comes
    // in the table before the records that depend on it. An entry without a test is expected in
    // every file.
    bool present = !rec.present || rec.present(tape.counts);
    if (present && rec.added_later)  // a file of an earlier version goes on without it
      present = next_record_bytes() == static_cast<std::size_t>(rec.count(tape.counts)) * item_bytes(rec.item);
    if (present) {
      if (!rec.put) not_ready(rec.module);
      const long long n = rec.count(tape.counts);
      // A negative count has to be caught before the conversion to an unsigned size below, which
      // would make a huge length of it.
      if (n < 0) error_stop("Stopped in rwtape: the restart file gives a negative count for " + record_text(rec), n);
      // The record is read at whatever length it has, so that a wrong length can be reported below
      // with both byte counts and the record's name.
      if (!zan::read_record(tape.in, tape.r, zan::any_length, tape.name))
        error_stop("Stopped in rwtape: the restart file " + tape.name + " ends before " + record_text(rec), rec.id);
      const std::size_t expected = static_cast<std::size_t>(n) * item_bytes(rec.item);
      if (tape.r.bytes.size() != expected)
        error_stop("Stopped in rwtape: " + record_text(rec) + " of the restart file holds " +
                       std::to_string(tape.r.bytes.size()) + " bytes where its counts make " +
                       std::to_string(expected),
                   rec.id);
      // The counts are updated before the record is handed over, because the take functions
      // compare tape.counts with the run instead of decoding the switches again.
      if (rec.note) rec.note(tape.counts, tape.r);
      take(rec, tape.r);
      // The histories must be passed in every reading that gets this far, or the next table entry
      // would meet their bytes. Only a hot start keeps them.
      if (rec.id == 61) take_lag_histories(tape.counts.n_qfile, take == take_hot_state);
    }
    // Tested outside the block above, so the reading also ends here when the file does not hold
    // record `last`.
    if (rec.id == last) return;
  }
}

// The counts and the position keep their old values; open_tape resets them. Clearing the flag is
// what makes a second phase without an open file stop.
void close_tape() {
  tape.in.close();
  tape.open = false;
}

// A count of the file that must equal the run's.
void same_count(const RestartRecord& rec, const char* what, long long file, long long in_run) {
  // Equality is required where the values that follow are matched to the run's items by their
  // place alone; with another count they would land on the wrong items.
  if (file == in_run) return;
  error_stop("Stopped in rwtape: " + record_text(rec) + " of the restart file holds " + what + " = " +
                 std::to_string(file) + ", the run has " + std::to_string(in_run),
             file);
}

// The record's values into `to`, which must hold at least as many.
template <class T>
void into(const RestartRecord& rec, zan::URecord& r, std::span<T> to) {
  // The array may be longer than the record, and its tail then keeps what it held: 1000 values
  // read into 1200 places leave the last 200 as they were. A shorter array stops the run before
  // anything is copied.
  const long long n = items_of(rec, r);
  if (static_cast<long long>(to.size()) < n)
    error_stop("Stopped in rwtape: " + record_text(rec) + " of the restart file holds " + std::to_string(n) +
                   " values, the run has room for " + std::to_string(to.size()),
               n);
  // The element type picks the 4-byte or the 8-byte reading at compile time; the branch not taken
  // is never compiled for that type.
  if constexpr (std::is_same_v<T, int>)
    zan::take_i32s(r, to.first(static_cast<std::size_t>(n)));
  else
    zan::take_f64s(r, to.first(static_cast<std::size_t>(n)));
}
// The pool slices go through the same room check, so a slice the run left too small stops with the
// record's name and is not overrun.
void into_ints(const RestartRecord& rec, zan::URecord& r, const Slice& s) { into<int>(rec, r, islice(s)); }
void into_reals(const RestartRecord& rec, zan::URecord& r, const Slice& s) { into<double>(rec, r, rslice(s)); }

// ---- opening: common to every mode ----

void announce(const std::string& text) {
  for (const zan::To to : {zan::To::summary, zan::To::screen}) {
    zan::say("", to);
    zan::say(text, to);
  }
}

// Eight blanks and five fields of nine columns, 53 characters when each number fits its field; the
// file's and the run's counts use the same layout, so they can be compared column by column.
std::string five_counts(const std::array<int, 5>& v) {
  std::string line(8, ' ');
  for (int x : v) zan::put_I(line, x, 9);
  return line;
}

// Reached from record 1, before any array of the run has taken values from the file. The text goes
// to the summary first and is then said again in a slightly different wording before the stop.
[[noreturn]] void mesh_mismatch(const RestartCounts& c) {
  // the labels read cells, vertices, faces, NCLFC, NCLVT; the values follow them
  const std::array<int, 5> file{c.NCELL, c.NVERT, c.NFACE, c.NCLFC, c.NCLVT};
  const std::array<int, 5> mine{run.NCELL, run.NVERT, run.NFACE, run.NCLFC, run.NCLVT};
  const std::string stars = "********************************************";
  for (const char* line : {"", stars.c_str(), "*  Program Stopped as Mesh is different in RST file",
                           "*  One of the following is different:", "*  Ncell Nvert Nface Nclfc Nclvt in RESTART file",
                           "*  do not match those in the input file", "*  Ncell Nvert Nface Nclfc Nclvt ",
                           "*  in restart file are:"})
    zan::say(line, zan::To::summary);
  zan::say(five_counts(file), zan::To::summary);
  zan::say("*  in casename.GRD file are:", zan::To::summary);
  zan::say(five_counts(mine), zan::To::summary);
  zan::say(stars, zan::To::summary);
  zan::say("", zan::To::summary);
  zan::say("*** Mesh topology has to be the same for irest>=1 or init_method=3", zan::To::summary);
  for (const char* line : {"", stars.c_str(), "*  Program Stopped as Mesh is different in RST file",
                           "*  One of the following is different:",
                           "*  NcellT NvertT NfaceT Nclfc Nclvt in RESTART file",
                           "*  does not match those in the input file",
                           "*  NcellT NvertT NfaceT Nclfc Nclvt in RST file are:"})
    zan::say(line);
  zan::say(five_counts(file));
  zan::say("*  But in input file, they are:");
  zan::say(five_counts(mine));
  zan::say(stars);
  zan::say("");
  plain_stop("*** Mesh topology has to be the same for irest>=1, init_method=3, or ZEROing");
}

// Takes records 1 to 3, which each kind of reading needs: the mesh check, the times and the water
// volumes.
void take_opening(const RestartRecord& rec, zan::URecord& r) {
  switch (rec.id) {
    case 1: {
      const RestartCounts& c = tape.counts;
      // Record 1 fills the first six places only. When record 26 is read later, its flags
      // overwrite them, so the buffer holds the header values just until then.
      for (int k = 0; k < 6; ++k) restart_read.restart_buf[static_cast<std::size_t>(k)] = zan::take_i32(r);
      // The five mesh counts must agree because the later records fill the run's arrays by cell,
      // face and vertex number. ITIME, the sixth value, may differ.
      if (c.NCELL != run.NCELL || c.NVERT != run.NVERT || c.NFACE != run.NFACE || c.NCLVT != run.NCLVT ||
          c.NCLFC != run.NCLFC)
        mesh_mismatch(c);
      return;
    }
    case 2:
      // The reals are taken in the order the record stores them, so these lines cannot be
      // rearranged. Values that only some readings want wait in the tape; TIME_Actual goes
      // straight into the run, and the initial condition sets it again afterwards.
      monitor.TIME_RST = zan::take_f64(r);
      tape.file_DT = zan::take_f64(r);
      tape.file_TIME_PRT_NEXT = zan::take_f64(r);
      run.TIME_Actual = zan::take_f64(r);
      tape.file_RES_REF_H = zan::take_f64(r);
      return;
    case 3:
      // The order of this list is the order of the six reals in record 3.
      for (double* v : {&run.vol_total, &run.vol_chan, &run.vol_total_prev, &run.vol_chan_prev, &run.vol_init,
                        &run.vol_chan_init})
        *v = zan::take_f64(r);
      return;
    default:
      return;
  }
}

void open_tape(const std::string& name, int mode) {
  // A file left open between its two phases by an earlier reading is given up here.
  if (tape.open) close_tape();
  // Assigning a new stream also drops the error and end-of-file flags of the file read before.
  tape.in = std::ifstream(name, std::ios::binary);
  if (!tape.in) {
    zan::say("", zan::To::summary);
    zan::say(" *** ERROR: RESTART file does not exist! name: " + name, zan::To::summary);
    plain_stop("\n *** ERROR: RESTART file does not exist! Use irest=i if _RSTi.dat is used. Name: " + name);
  }
  tape.name = name;
  // The counts must be zero again before the first record: the table's tests would otherwise
  // follow the switches of the file read before.
  tape.counts = {};
  tape.next = 0;
  tape.mode = mode;
  tape.open = true;
  // Reading through record 3 makes the file's time known for the message below and leaves the tape
  // at the same place for every caller.
  read_through(3, take_opening);
  for (const zan::To to : {zan::To::summary, zan::To::screen}) {
    // The times are stored in seconds and shown in hours, so 7200 is printed as 2.000E+00. The
    // actual time appears only in runs that skip low flows, as in the index file.
    if (run.Q_MIN_SKIP > 0.0)
      zan::say(zan::ffmt("(A,1P,2E12.3)", "     Time(hr) Time_Actual(hr) of the _RSTi File: ", monitor.TIME_RST / 3600.0,
                         run.TIME_Actual / 3600.0),
               to);
    else
      zan::say(zan::ffmt("(A,1P,E12.3)", "     Time(Hours) of the _RSTi File: ", monitor.TIME_RST / 3600.0), to);
  }
}

// Hands on nothing, but read_through still checks the record's length and notes its counts, so the
// records after it are followed correctly.
void skip(const RestartRecord&, zan::URecord&) {}

// ---- hot start ----

void take_hot_lists(const RestartRecord& rec, zan::URecord& r) {
  // Takes records 4 to 19 in the first phase of a hot start: the tape values, the monitor history
  // and the connectivity lists, which the run then has no need to build from the mesh.
  const IntSlices& is = pool.is;
  const RestartCounts& c = tape.counts;
  switch (rec.id) {
    case 4: into<int>(rec, r, std::span<int>(run.ITAPE_int)); return;
    case 5: into<double>(rec, r, std::span<double>(run.ITAPE_real)); return;
    case 6:
      // Checked here because the arrays are given a fixed length below and records 7 to 9 are
      // copied into them.
      if (c.hist_count > monitor_history_length)
        error_stop("Stopped in rwtape: " + record_text(rec) + " of the restart file holds " +
                       std::to_string(c.hist_count) + " history entries, the run has room for " +
                       std::to_string(monitor_history_length),
                   c.hist_count);
      monitor.monitor_hist_count = c.hist_count;
      // The history arrays are sized and cleared before their records arrive, since a copy needs
      // the room to exist already. Places after the file's last entry stay 0 for the run to go on
      // filling.
      monitor.monitor_hist_time.assign(monitor_history_length, 0.0);
      for (std::vector<double>& v : monitor.monitor_hist_value) v.assign(monitor_history_length, 0.0);
      return;
    case 7: into<double>(rec, r, std::span<double>(monitor.monitor_hist_time)); return;
    case 8: into<double>(rec, r, std::span<double>(monitor.monitor_hist_value[0])); return;
    case 9: into<double>(rec, r, std::span<double>(monitor.monitor_hist_value[1])); return;
    case 10: into_ints(rec, r, is.LCLVT1); return;
    case 11: into_ints(rec, r, is.LCLVT2); return;
    case 12: into_ints(rec, r, is.LCLFC2); return;
    case 13: into_ints(rec, r, is.LCLFC3); return;
    case 14: into_ints(rec, r, is.LACAC); return;
    case 15: into_ints(rec, r, is.LFCVT2); return;
    case 16: into_ints(rec, r, is.LFCCL); return;
    case 17: into_ints(rec, r, is.LOUT); return;
    case 19:
      // a run of a lower scheme holds no list of opposite faces
      if (run.SCHEME_MAX < 3) return;
      into_ints(rec, r, is.LFCCL2);
      // Tells the rest of the program that the list came from the file; the first phase clears the
      // flag before the reading.
      restart_read.lfccl2_restored = true;
      return;
    // Record 18 ends here: its scheme number is already in the counts, and nothing of it goes into
    // the run.
    default: return;
  }
}

// The line records whole: the faces and the flag of each line and its sums.
void take_lines(const RestartRecord& rec, zan::URecord& r) {
  const int n = static_cast<int>(items_of(rec, r));
  if (static_cast<int>(case_data.monitor_line.size()) < n)
    error_stop("Stopped in rwtape: the run holds fewer monitor lines than " + record_text(rec), n);
  // The sums are made new for the n lines of the file, while the run's list of lines may be
  // longer. In a hot start record 52 has already required the two line counts to be equal.
  monitor.line_sums.assign(static_cast<std::size_t>(n), {});
  for (int i = 1; i <= n; ++i) {
    MonitorLine& line = case_data.monitor_line[entry_of(i)];
    line.Nface = zan::take_i32(r);
    line.Flag = zan::take_i32(r);
    // Must precede the resize below, which uses this number as the length of the list.
    if (line.Nface < 0 || line.Nface > max_monitor_line_faces)
      error_stop("Stopped in rwtape: a monitor line of " + record_text(rec) + " holds " + std::to_string(line.Nface) +
                     " faces",
                 i);
    // The record stores all 2214 places whatever the line's length, so the list is made full size,
    // read whole and then cut. A line of 3 faces reads 2214 numbers and keeps 3; reading only 3
    // would take the following ids as sums.
    line.Face_ID.assign(static_cast<std::size_t>(max_monitor_line_faces), 0);
    zan::take_i32s(r, line.Face_ID);
    line.Face_ID.resize(static_cast<std::size_t>(line.Nface));
    LineSums& s = monitor.line_sums[entry_of(i)];
    // The seven sums are taken in the order of the record; the two class tables after them are
    // read to their own full lengths.
    for (double* v : {&s.line_q, &s.line_volume, &s.line_wse, &s.line_temp, &s.line_zbed_avg, &s.line_zbed_min,
                      &s.line_conc})
      *v = zan::take_f64(r);
    zan::take_f64s(r, s.line_qs);
    zan::take_f64s(r, s.line_qs_volume);
  }
}

void take_inlets(const RestartRecord& rec, zan::URecord& r) {
  // The file's values replace those of the case file, the time-series numbers and weir settings
  // included, because the record is taken whole.
  const long long n = items_of(rec, r);
  if (static_cast<long long>(case_data.inlet_q.size()) < n)
    error_stop("Stopped in rwtape: the run holds fewer inlet records than " + record_text(rec), n);
  for (long long k = 1; k <= n; ++k) {
    InletQ& q = case_data.inlet_q[entry_of(k)];
    // The order of both lists is the record's layout, six integers and ten reals, 104 bytes for an
    // inlet. The reserved fields are read as well, to keep the next inlet at its right place.
    for (int* v : {&q.ID_TS_Q, &q.ID_TS_T, &q.ID_FUNC, &q.ID_monitor, &q.v_dist, &q.ID_WEIR}) *v = zan::take_i32(r);
    for (double* v : {&q.Q_NOW, &q.T_NOW, &q.Q, &q.T_GIVEN, &q.ZC, &q.reserved1, &q.LW, &q.CW, &q.reserved2,
                      &q.reserved3})
      *v = zan::take_f64(r);
  }
}

// A field of the file's active equations goes to the run's field when the run solves it too.
void take_field(const RestartRecord& rec, zan::URecord& r, int code, const Slice& s) {
  // The record has been read from the tape already, so leaving it unused costs nothing but the
  // values. In the opposite case, where the run solves an equation the file did not, no record
  // comes and the field keeps what it held.
  if (run.ACTIVE_VAR[static_cast<std::size_t>(code)] == 1) into_reals(rec, r, s);
}

// The flow fields of records 26 to 32, which a hot start and an initial condition take
// alike; false for any other record.
bool take_flow_fields(const RestartRecord& rec, zan::URecord& r) {
  // The return value tells the caller that the record is dealt with and its own switch need not
  // look at it.
  const RealSlices& rs = pool.rs;
  switch (rec.id) {
    case 26:
      // These are the file's flags, not the run's; the fields below are chosen by the run's
      // ACTIVE_VAR.
      for (int k = 0; k < n_var_slots; ++k) restart_read.restart_buf[static_cast<std::size_t>(k)] = zan::take_i32(r);
      return true;
    // The water surface depends on no flag, unlike the fields of the equations after it. In a file
    // of an overland run it holds depths, which the initial condition converts at record 36.
    case 27: into_reals(rec, r, rs.WSE); return true;
    case 28: take_field(rec, r, run.NVU, rs.U); return true;
    case 29: take_field(rec, r, run.NVV, rs.V); return true;
    case 30: take_field(rec, r, run.NVK, rs.TK); return true;
    case 31: take_field(rec, r, run.NVE, rs.ED); return true;
    case 32: take_field(rec, r, run.NVT, rs.TT); return true;
    default: return false;
  }
}

// The stored discharges of a structure kind, whose count record 56 has matched to the run's.
template <class Record>
void take_discharges(const RestartRecord& rec, zan::URecord& r, std::vector<Record>& records) {
  // The values carry no structure number and are matched by order alone, so the number of
  // structures must be the same and their order in the case file unchanged.
  same_count(rec, "structures", items_of(rec, r), static_cast<long long>(records.size()));
  for (Record& s : records) s.faces.Q_Structure = zan::take_f64(r);
}

// The gates' state goes on where the file left it: acting flag, Qmax, WSE_open and the Qmax
// table. The line of each gate must be the case file's.
void take_gates(const RestartRecord& rec, zan::URecord& r) {
  const long long n = items_of(rec, r);
  if (static_cast<long long>(case_data.ztb_data.size()) < n)
    error_stop("Stopped in rwtape: the run holds fewer internal gates than " + record_text(rec), n);
  // Long enough for every node place of the record, used or not, and reused from gate to gate.
  std::vector<int> nodes(static_cast<std::size_t>(max_gate_nodes));
  for (long long k = 1; k <= n; ++k) {
    ZtbData& g = case_data.ztb_data[entry_of(k)];
    // The two values are read from left to right as declared, first NP and then TYPE, which is
    // their order in the record.
    const int NP = zan::take_i32(r), TYPE = zan::take_i32(r);
    const int state = zan::take_i32(r);
    // One integer of the record is passed over, as is another after the table length and the file
    // name between the reals; each must be consumed to reach the fields behind it.
    zan::take_i32(r);
    const double Qmax = zan::take_f64(r);
    zan::take_chars(r, gate_file_name_length);
    const double WSE = zan::take_f64(r);
    zan::take_i32s(r, nodes);
    const int table_np = zan::take_i32(r);
    zan::take_i32(r);
    // NP is compared first, so the node comparison runs over a length both sides share. Places
    // after the first NP nodes are not compared. The gate in the run changes only after all these
    // tests have passed.
    if (NP != g.NP || TYPE != g.TYPE || table_np < 0 || table_np > max_gate_table ||
        !std::equal(g.Node_List.begin(), g.Node_List.begin() + g.NP, nodes.begin()))
      error_stop("Stopped in rwtape ZTB", k);
    g.state = state;
    g.Qmax = Qmax;
    g.WSE = WSE;
    g.table_np = table_np;
    zan::take_f64s(r, g.table_x);
    zan::take_f64s(r, g.table_y);
    // The seven reals are read and dropped so that the next gate starts at its own first field.
    for (int j = 0; j < 7; ++j) zan::take_f64(r);  // the case file's coefficients stand
  }
}

// The sediment inlets' state, whose count S17 has matched to the run's.
void take_sed_inflows(const RestartRecord& rec, zan::URecord& r) {
  // The class arrays of each inlet are read to their full length, so their size in the run is part
  // of the record's layout.
  same_count(rec, "sediment inlets", items_of(rec, r), static_cast<long long>(sed.qs_bc_state.size()));
  for (QsBcState& q : sed.qs_bc_state) {
    q.Q = zan::take_f64(r);
    q.water_volume = zan::take_f64(r);
    zan::take_f64s(r, q.rate);
    zan::take_f64s(r, q.volume);
  }
}

void take_hot_state(const RestartRecord& rec, zan::URecord& r) {
  // Handles records 20 to the end for the second phase of a hot start. The general pattern is that
  // a count or switch record is compared with the run first, and the arrays it governs are taken
  // by the cases after it.
  if (take_flow_fields(rec, r)) return;
  const IntSlices& is = pool.is;
  const RealSlices& rs = pool.rs;
  const RestartCounts& c = tape.counts;
  switch (rec.id) {
    case 20: into_ints(rec, r, is.cell_land); return;
    case 21: run.mesh_moved = zan::take_i32(r); return;
    case 22: into_reals(rec, r, rs.X); return;
    case 23: into_reals(rec, r, rs.Y); return;
    case 24: into_reals(rec, r, rs.ELEV); return;
    case 25: into_reals(rec, r, rs.VOL); return;
    case 33:
      // A file without temperature suits any run, whose temperatures then stay as set up: file 0
      // with run 2 goes on, while file 1 with run 2 stops.
      if (c.MOD_TEMPERATURE > 0 && c.MOD_TEMPERATURE != run.MOD_TEMPERATURE)
        error_stop("Stopped in rwtape MOD_TEMP", run.MOD_TEMPERATURE);
      return;
    case 34: into<double>(rec, r, std::span<double>(case_data.temperature.bed_temp_top)); return;
    case 35: into<double>(rec, r, std::span<double>(case_data.temperature.bed_temp_deep)); return;
    case 36:
      // an overland file holds depths where a full 2-D run keeps water surfaces, and lacks
      // the records of the full solver
      if (c.MOD_SOLVER != run.MOD_SOLVER)
        error_stop("Stopped in rwtape: the restart file is of MOD_SOLVER = " + std::to_string(c.MOD_SOLVER) +
                       ", the run of MOD_SOLVER = " + std::to_string(run.MOD_SOLVER),
                   1);
      return;
    case 37: into_reals(rec, r, rs.WD); return;
    case 38: into_reals(rec, r, rs.VIS); return;
    case 39: into_reals(rec, r, rs.CONV); return;
    case 41: into_ints(rec, r, is.dryf); return;
    case 42: into_ints(rec, r, is.cell_type); return;
    case 43: into_reals(rec, r, rs.VELF); return;
    case 44:
      // The product is formed in 64 bits, because 50000 boundaries times 50000 values would
      // already exceed an int. Files of the other solvers are not held to this count.
      if (c.solver_44 == 3) same_count(rec, "NGBD*NBDF", c.gbnd_count, 1LL * run.NGBD * run.NBDF);
      return;
    case 45: into_reals(rec, r, rs.GBND); return;
    case 46:
      // Records 47 and 48 are tables filled by place, so their widths must agree as well as their
      // number of entries; an equal total would not be enough.
      if (c.NBDF != run.NBDF || c.NIBD != run.NIBD || c.NRBD != run.NRBD)
        error_stop("Stopped in rwtape NBDF NIBD NRBD", 1);
      return;
    case 47: into_ints(rec, r, is.LBND); return;
    case 48: into_reals(rec, r, rs.RBND); return;
    case 49:
      if (c.Nbound != run.Nbound) error_stop("Stopped in rwtape nbound", c.Nbound);
      return;
    case 50: into_reals(rec, r, rs.Q_TDBC); return;
    case 51: {
      const long long n = items_of(rec, r);
      // Only the accumulated volume of each boundary is restored; the other budget fields stay the
      // run's.
      if (static_cast<long long>(case_data.bd_budget.size()) < n)
        error_stop("Stopped in rwtape: the run holds fewer boundary budgets than " + record_text(rec), n);
      for (long long id = 1; id <= n; ++id) case_data.bd_budget[entry_of(id)].VOL = zan::take_f64(r);
      return;
    }
    case 52: same_count(rec, "nline", c.nline, run.nline); return;
    case 53: take_lines(rec, r); return;
    case 54:
      if (c.NZTB != run.NZTB || c.NBDF_MESH != run.NBDF_MESH) error_stop("Stopped in rwtape ZTB", c.NZTB);
      return;
    case 55: take_gates(rec, r); return;
    case 56:
      // Guards the discharge records after it, which name no structure. The number of weirs is not
      // here but at the head of the weirs' own record.
      if (c.N_CULV != run.N_CULV || c.N_HY8 != run.N_HY8 || c.N_GATE != run.N_GATE)
        error_stop("Stopped in rwtape In-Stream Structure", c.N_HY8);
      return;
    case 57: take_discharges(rec, r, structures.culv_data); return;
    case 59: take_discharges(rec, r, structures.gate_data); return;
    case rec_weir_gate: {
      // All items of this record are reals, so the two counts are stored as reals too. Whole
      // numbers of this size are exact in a real, which is why a plain comparison is enough.
      const double weirs = zan::take_f64(r), gates = zan::take_f64(r);
      if (weirs != static_cast<double>(structures.weir_data.size()) ||
          gates != static_cast<double>(structures.gate_data.size()))
        error_stop("Stopped in rwtape In-Stream Structure: the restart file holds " + std::to_string(std::lround(weirs)) +
                       " weirs and " + std::to_string(std::lround(gates)) + " gates",
                   static_cast<long>(weirs));
      for (WeirData& w : structures.weir_data) w.faces.Q_Structure = zan::take_f64(r);
      // The gates' laws follow the discharges of all weirs, each stored as a real and turned back
      // into an integer.
      for (GateData& g : structures.gate_data) g.regime = static_cast<int>(zan::take_f64(r));
      return;
    }
    case 58: {
      // Each culvert has three reals, its discharge and the two previous heads, so two culverts
      // need exactly six items.
      if (items_of(rec, r) != 3LL * static_cast<long long>(structures.hy8_data.size()))
        error_stop("Stopped in rwtape In-Stream Structure", c.N_HY8);
      for (Hy8Data& h : structures.hy8_data) {
        h.faces.Q_Structure = zan::take_f64(r);
        h.H_up_previous = zan::take_f64(r);
        h.H_dn_previous = zan::take_f64(r);
      }
      return;
    }
    case 60:
      if (c.N_INTERNAL != run.N_INTERNAL) error_stop("Stopped in rwtape structure_n_internal", c.N_INTERNAL);
      // Has to be refused at this record: after record 61 the number sizes the list of lag
      // histories.
      if (c.n_qfile < 0) error_stop("Stopped in rwtape structure_internal_n_qfile", c.n_qfile);
      return;
    case 61: take_internal_discharges(rec, r); return;
    case 66: into_reals(rec, r, rs.CELL_INFIL_DEP); return;
    case 68: into_reals(rec, r, rs.CELL_CHAN_DEPTH); return;
    case rec_outlet: {
      WatershedExit& e = channel_network.watershed_exit;
      e.q_out = zan::take_f64(r);
      e.vol_out = zan::take_f64(r);
      e.q_peak = zan::take_f64(r);
      e.t_peak = zan::take_f64(r);
      return;
    }
    case rec_network: {
      // a run continued with another channel model has no network to take them
      if (run.MOD_CHAN != 2) return;
      NetworkSections& n = channel_network.network_sections;
      // The network is sized by the file, not by the run. The first `count` reals fill one array
      // and the next `count` the other, so 3 sections take reals 1 to 3 and then 4 to 6.
      const auto count = static_cast<std::size_t>(c.network_sections);
      n.at.assign(count, 0.0);
      n.q.assign(count, 0.0);
      zan::take_f64s(r, n.at);
      zan::take_f64s(r, n.q);
      return;
    }
    case 70:
    case 170:
    case 270:
      // a full 2-D run continued without rain has no use for them: its balance keeps the
      // rain volume of the tape values
      if (c.solver_69 == 3 && run.MOD_RAIN <= 0) return;
      into_reals(rec, r, rec.id == 70 ? rs.CELL_RAIN_INT : rec.id == 170 ? rs.CELL_TOTRAIN_DEP : rs.CELL_INTERCEPT);
      return;
    case 71: into_reals(rec, r, rs.CELL_STORAGE); return;
    // A mobile-bed file brings the same array through its record S5.
    case 73: into<double>(rec, r, std::span<double>(sed.sed_conc)); return;
    case 173: into<double>(rec, r, std::span<double>(sed.sed_ero)); return;
    case 273: into<double>(rec, r, std::span<double>(sed.sed_dep)); return;
    case 74: into<double>(rec, r, std::span<double>(channel_network.watershed_exit.vs_out)); return;
    case 75:
      // The channel concentrations are laid out for one channel model, so the model is compared
      // just before they are taken.
      if (c.chan_72 != run.MOD_CHAN) error_stop("Stopped in rwtape: the channel model of the restart file is not the run's", c.chan_72);
      into<double>(rec, r, std::span<double>(sed.chan_sed_conc));
      return;
    case 76:
      // The flags of record 77 tell by position which user times are done; with another number of
      // times they would mark the wrong ones.
      if (c.user_times != run.prt.user_for_print)
        error_stop("User Times for Printout cannot be changed for HotStart run", c.user_times);
      return;
    case 77: into<int>(rec, r, std::span<int>(case_data.user_done)); return;
    case 78: same_count(rec, "N_inletQ", c.N_inletQ, run.N_inletQ); return;
    case 79: take_inlets(rec, r); return;
    case 80:
      // a run that must carry the coupling clock needs the file's
      if (c.water_quality != 1 && run.USER[14] > 0) error_stop("Stopped in rwtape WQ#1", 1);
      return;
    case rec_wq: {
      const int mod_wq = zan::take_i32(r);
      const double next = zan::take_f64(r);
      if (case_data.mod_WQ <= 0 && run.USER[14] <= 0) return;  // the continued run writes no coupling files
      // A run with coupling must use the file's coupling mode, because the next coupling time
      // taken below belongs to it.
      if (mod_wq != case_data.mod_WQ) error_stop("Stopped in rwtape WQ#1", 1);
      run.wq_next_time = next;
      return;
    }
    case 81:
      if (c.MOD_EROSION != run.MOD_EROSION)
        error_stop("Mismatch of Sediment Model bwteen inputfile and RST file MOD_EROSION", c.MOD_EROSION);
      return;
    case rec_mobile_bed + 1:
      run.sed_step_count = zan::take_i32(r);
      sed.sed_step_count_rst = run.sed_step_count;  // the outputs reopen their files from here
      return;
    case rec_mobile_bed + 2: into_reals(rec, r, rs.CELL_ELEV); return;
    case rec_mobile_bed + 3: into_reals(rec, r, rs.ELEV_INI); return;
    case rec_mobile_bed + 4: into<double>(rec, r, std::span<double>(sed.P_bed)); return;
    case rec_mobile_bed + 5: into<double>(rec, r, std::span<double>(sed.sed_conc)); return;
    case rec_mobile_bed + 6: into<double>(rec, r, std::span<double>(sed.sed_load)); return;
    case rec_mobile_bed + 7: into<int>(rec, r, std::span<int>(sed.nlay)); return;
    case rec_mobile_bed + 8: into<double>(rec, r, std::span<double>(sed.bed_solid_fraction)); return;
    case rec_mobile_bed + 9: into<double>(rec, r, std::span<double>(sed.lay_thick)); return;
    case rec_mobile_bed + 10: into<double>(rec, r, std::span<double>(sed.thik_al)); return;
    case rec_mobile_bed + 11: into<double>(rec, r, std::span<double>(sed.ero_dep)); return;
    case rec_mobile_bed + 12: into<double>(rec, r, std::span<double>(sed.solid_fraction)); return;
    case rec_mobile_bed + 13: sed.consol_rate = zan::take_f64(r); return;
    case rec_mobile_bed + 14:
      // Both values shape the records that follow: the bank model decides which form of S16 is
      // read, and the time order goes with the older coordinates and volumes of S15.
      if (c.MOD_BANK_ERO != run.MOD_BANK_ERO || c.TIME_ORDER != run.TIME_ORDER)
        error_stop("Mismatch in RWTAPE MOD_BANK_ERO", c.MOD_BANK_ERO);
      return;
    case rec_mobile_bed + 15: into_reals(rec, r, rs.XO); return;
    case rec_s15 + 1: into_reals(rec, r, rs.YO); return;
    case rec_s15 + 2: into_reals(rec, r, rs.VOLO); return;
    case rec_s15 + 3: into_reals(rec, r, rs.SWEPT_FLUX); return;
    case rec_s15 + 4: into_reals(rec, r, rs.VOLOO); return;
    case rec_mobile_bed + 16:
      // S16 has three forms, told apart by the bank model: the whole state of the cell-based
      // models 5 and 6, two counts for models 3 and 4, and the remeshing flag and clock for the
      // rest. S14 has already matched the model with the file's, so the run's own value picks the
      // right form.
      if (run.MOD_BANK_ERO == 5 || run.MOD_BANK_ERO == 6) {
        // The called function walks the bank state in its fixed order and this lambda fills each
        // item in turn. Every item is stored as a real, so it is converted back to the item's own
        // type, whether integer or real.
        cell_bank_state([&r](auto& x) { x = static_cast<std::remove_reference_t<decltype(x)>>(zan::take_f64(r)); });
        return;
      }
      if (run.MOD_BANK_ERO == 3 || run.MOD_BANK_ERO == 4) {
        // Only the two counts are in this record; the state of the bank profiles comes later, in
        // the third further record of S16, and is laid out by these counts.
        const int profiles = zan::take_i32(r), classes = zan::take_i32(r);
        if (profiles != bank_profiles.N_PROF_MOVE)
          error_stop("Mismatch in BANK_INPUT.dat and RST File intNumberofBankProfile", profiles);
        if (classes != sed.sed_nfract) error_stop("Mismatch in INPUT and RST Files SED_NFRACT", classes);
        return;
      }
      bank.remesh_ref_taken = zan::take_i32(r);
      bank.remesh_clock = zan::take_f64(r);
      return;
    case rec_s16 + 1: into<double>(rec, r, std::span<double>(bank.x_ref)); return;
    case rec_s16 + 2: into<double>(rec, r, std::span<double>(bank.y_ref)); return;
    case rec_s16 + 3:
      bstem_bank_state([&r](auto& x) { x = static_cast<std::remove_reference_t<decltype(x)>>(zan::take_f64(r)); });
      return;
    case rec_mobile_bed + 17:
      if (c.sed_inflow_count != sed.qs_nbd) error_stop("Stopped in rwtape QS_NBD", c.sed_inflow_count);
      return;
    case rec_mobile_bed + 18: take_sed_inflows(rec, r); return;
    case rec_mobile_bed + 19: {
      const double interval = zan::take_f64(r);
      // The interval must be the run's up to rounding, so a difference of 1.0e-10 is let through;
      // the start of the event and the sediment step taken next belong to that interval.
      if (std::abs(interval - run.quasi_uns_time_interval) > 1.0e-10) error_stop("Stopped in rwtape QUASI_UNS", 1);
      run.event_start_time = zan::take_f64(r);
      sed.dt_sed = zan::take_f64(r);
      return;
    }
    case rec_mobile_bed + 20: into<double>(rec, r, std::span<double>(sed.qs_face)); return;
    case rec_mobile_bed + 21:
      // The sizes come from the run for classes and cells and from the file for boundaries and
      // faces, both already matched with the run. The values are converted like those of the bank
      // state.
      sediment_budget_state(sed.sed_nfract, c.Nbound, c.NFACE, sed.ncell,
                            [&r](auto& x) { x = static_cast<std::remove_reference_t<decltype(x)>>(zan::take_f64(r)); });
      return;
    case rec_mobile_bed + 22:
      // The budget arrays must have their size before the copy, which stops when the target has no
      // room.
      sediment_budget_size(sed.sed_nfract, c.Nbound, c.NFACE, sed.ncell);
      into<double>(rec, r, std::span<double>(sed_budget.structure_out));
      return;
    case rec_turbidity:
      if (c.MOD_TURBIDITY != run.MOD_TURBIDITY)
        error_stop("Mismatch of MOD_Turbidity bwteen inputfile and RST file", c.MOD_TURBIDITY);
      return;
    case rec_conc_tot: into<double>(rec, r, std::span<double>(sed.conc_tot)); return;
    case rec_wave_sizes:
      // The sizes are kept beside the action and not compared with the run here; the action below
      // is stored just as the file has it.
      waves.restart_cells = c.wave_cells;
      waves.restart_directions = c.wave_directions;
      waves.restart_frequencies = c.wave_frequencies;
      return;
    case rec_wave_action:
      // Resized to the record's own length, so the copy fits whatever the wave grid of the file
      // was.
      waves.restart_action.resize(static_cast<std::size_t>(items_of(rec, r)));
      into<double>(rec, r, std::span<double>(waves.restart_action));
      return;
    case rec_wave_force_x:
    case rec_wave_force_y:
      // a run without the radiation force, or on other cells, has no use for them
      if (run.RADIATION > 0 && c.wave_force_cells == run.NCELL)
        into_reals(rec, r, rec.id == rec_wave_force_x ? rs.WAVE_FORCE_X : rs.WAVE_FORCE_Y);
      return;
    case rec_wave_level:
      // The level and the eddy viscosity belong to the same force, so they follow the same
      // condition as its two components.
      if (run.RADIATION > 0 && c.wave_force_cells == run.NCELL) into_reals(rec, r, rs.WAVE_LEVEL);
      return;
    case rec_wave_vist:
      if (run.RADIATION > 0 && c.wave_force_cells == run.NCELL) into_reals(rec, r, rs.WAVE_VIST);
      return;
    // The switch records 65, 67, 69 and 72 come here: they are already in the counts, where they
    // steer which later records are expected, and the run takes nothing from them directly.
    default: return;
  }
}

void hot_start_phase1() {
  const int irest = run.IREST;
  // a habitat run analyses the flow field of the first restart file of habitat_input.dat
  if (run.habitat_mode != 1 && irest > max_restart_index) error_stop("IREST exceeds 99999 in rwtape", irest);
  const std::string name = run.habitat_mode == 1 ? habitat_input.RST_FILES[0] : restart_file_name(irest);
  announce(" ==> Start Reading Restart File");
  open_tape(name, 1);
  const RestartCounts& c = tape.counts;
  // The run goes on from the file's step number and time, and with the file's time step for both
  // the present and the next step.
  restart_read.itime_restart = c.ITIME;
  run.ITIME = c.ITIME;
  run.TIME = monitor.TIME_RST;
  run.DT = run.DTNEW = tape.file_DT;
  run.next_print_time = tape.file_TIME_PRT_NEXT;
  run.RES_REF_H = tape.file_RES_REF_H;
  // Must be cleared before the lists are read, since record 19 may set it.
  restart_read.lfccl2_restored = false;
  // The file stays open after record 19; the second phase finds the tape at the entry that
  // follows.
  read_through(19, take_hot_lists);
}

void hot_start_phase2() {
  // The last table entry is named here, so the walk covers the whole table. A file that ends
  // earlier passes too, if the entries it lacks are marked as added later.
  read_through(rec_wave_vist, take_hot_state);
  // Catches what the optional records let through: one with an unexpected length is skipped as
  // absent, so its bytes are still unread here and stop the run.
  if (tape.in.peek() != std::char_traits<char>::eof())
    error_stop("Stopped in rwtape: the restart file " + tape.name + " holds records after its last", 1);
  close_tape();
}

// ---- initial condition ----

void initial_condition_phase1() {
  announce(" ==> Start Reading Restart File for Initial Condition");
  open_tape(case_data.ic_restart_file, 3);
  // The run starts its own clock at TSTART. These lines must come after open_tape, which has just
  // put the file's actual time into the run; the file's time served only for the message.
  restart_read.itime_restart = 0;
  run.ITIME = 0;
  run.TIME = run.TSTART;
  run.TIME_Actual = run.TSTART;
  run.DTNEW = run.DT;
  run.RES_REF_H = tape.file_RES_REF_H;
  // The lists are passed without being taken, as this run builds its connectivity from its own
  // mesh.
  read_through(19, skip);
}

// The zone values of every cell, which the file's fields then replace.
void zone_state() {
  // Gives each cell a full state before the file's fields arrive. A field the file does not hold,
  // such as turbulence from a run without it, therefore keeps the zone's value.
  const RealSlices& rs = pool.rs;
  const OneBased<const int> cell_init = int_view(pool.is.cell_init);
  const OneBased<const double> CELL_ELEV = real_view(rs.CELL_ELEV);
  const OneBased<double> U = real_view(rs.U), V = real_view(rs.V), WSE = real_view(rs.WSE), TK = real_view(rs.TK),
                         ED = real_view(rs.ED), TT = real_view(rs.TT);
  TemperatureBlock& tb = case_data.temperature;
  for (int c = 1; c <= run.NCELL; ++c) {
    // Without a zone list the whole mesh belongs to zone 1.
    const int zone = cell_init.empty() ? 1 : cell_init(c);
    if (zone < 1 || zone > static_cast<int>(case_data.init_zone.size()))
      error_stop("Stopped in rwtape: cell " + std::to_string(c) + " lies in initial-condition zone " +
                     std::to_string(zone) + ", which the case file does not give",
                 zone);
    const InitZone& z = case_data.init_zone[entry_of(zone)];
    U(c) = z.U;
    V(c) = z.V;
    // A negative water surface in a zone means a depth: -0.5 over a bed at 10.0 gives a surface at
    // 10.5. Zero or more is the level itself.
    WSE(c) = z.WSE >= 0.0 ? z.WSE : CELL_ELEV(c) - z.WSE;
    if (run.MOD_TURB >= 3) {
      TK(c) = z.TK;
      ED(c) = z.ED;
    }
    // The water and both bed temperatures start from the one zone value.
    if (run.MOD_TEMPERATURE > 0) TT(c) = tb.bed_temp_top[entry_of(c)] = tb.bed_temp_deep[entry_of(c)] = z.T;
  }
}

void bed_difference_warning(zan::URecord& r) {
  // The file's bed goes into a local array and is only compared, so the run keeps its own mesh
  // elevations. Record 1 has already matched the number of vertices.
  std::vector<double> elev(static_cast<std::size_t>(run.NVERT));
  zan::take_f64s(r, elev);
  const OneBased<const double> ELEV = real_view(pool.rs.ELEV);
  double largest = 0.0;
  for (int v = 1; v <= run.NVERT; ++v) largest = std::max(largest, std::abs(elev[entry_of(v)] - ELEV(v)));
  // Differences up to the minimum water depth are passed over without a message.
  if (largest <= run.WD_MIN) return;
  zan::say("");
  zan::say("*** Warning: Bed Elevation in the initial condition RST file is not");
  zan::say("    the same as the mesh from the input file or ZEROing file!");
  zan::say("    The elevation in the initial condition RST file is ignored!");
  zan::say(zan::ffmt("(A,1P,E12.3)", "    The largest difference is ", largest));
}

void initial_condition_ends() {
  // Sets the stores that the initial condition does not take from the file, called when record 43
  // arrives.
  const RealSlices& rs = pool.rs;
  if (run.MOD_INFIL > 0)
    for (double& d : rslice(rs.CELL_INFIL_DEP)) d = 0.0;
  // The full 2-D solver needs only the infiltration depth reset; the rest concerns the overland
  // solvers, for which surface storage or a channel model stops the run here.
  if (run.MOD_SOLVER == 3) return;
  if (run.MOD_STORAGE != 0) error_stop("Stopped in rwtape storage", run.MOD_STORAGE);
  if (run.MOD_CHAN > 0) error_stop("Stopped in rwtape chan_dep", 1);
  if (run.MOD_RAIN <= 0) return;
  for (double& d : rslice(rs.CELL_RAIN_INT)) d = 0.0;
  for (double& d : rslice(rs.CELL_TOTRAIN_DEP)) d = 0.0;
  const OneBased<const int> cell_type = int_view(pool.is.cell_type), cell_land = int_view(pool.is.cell_land);
  const OneBased<double> intercept = real_view(rs.CELL_INTERCEPT);
  for (int c = 1; c <= run.NCELL; ++c) {
    intercept(c) = 0.0;
    // Inactive cells keep an empty interception store and are left before the class test, so their
    // land-use number need not be valid.
    if (cell_type(c) <= 0) continue;
    const int land = cell_land(c);
    if (land < 1 || land > static_cast<int>(case_data.landuse_class.size()))
      error_stop("Stopped in rwtape: cell " + std::to_string(c) + " has land-use class " + std::to_string(land) +
                     ", which the case file does not give",
                 land);
    // The store begins at the value of the cell's land-use class. That class is the one record 20
    // of the file gave, as it was read before this point.
    intercept(c) = case_data.landuse_class[entry_of(land)].INTERCEPT;
  }
}

void take_initial_condition(const RestartRecord& rec, zan::URecord& r) {
  if (take_flow_fields(rec, r)) return;
  const RealSlices& rs = pool.rs;
  const RestartCounts& c = tape.counts;
  switch (rec.id) {
    case 20: into_ints(rec, r, pool.is.cell_land); return;
    case 24: bed_difference_warning(r); return;
    // The cell volumes of this record are not used. Its arrival marks the moment before the flow
    // fields of records 26 to 32, and the zone values must be set by then or they would overwrite
    // the file's.
    case 25: zone_state(); return;
    case 36:
      // An overland run cannot start from a file of the full solver, while the reverse is allowed
      // with a conversion.
      if (run.MOD_SOLVER != 3 && c.MOD_SOLVER == 3) error_stop("Stopped in rwtape", 1);
      if (run.MOD_SOLVER == 3 && c.MOD_SOLVER != 3) {  // the file's WSE held depths
        const OneBased<double> WSE = real_view(rs.WSE);
        const OneBased<const double> CELL_ELEV = real_view(rs.CELL_ELEV);
        // Record 27 has already filled WSE, so the bed is added in place: a depth of 0.4 over a
        // bed at 12.0 becomes a surface at 12.4.
        for (int k = 1; k <= run.NCELL; ++k) WSE(k) += CELL_ELEV(k);
      }
      return;
    case 37: into_reals(rec, r, rs.WD); return;
    case 38: into_reals(rec, r, rs.VIS); return;
    case 39: into_reals(rec, r, rs.CONV); return;
    case 42: {
      // The file's cell types go into a local list, because the run's own types decide which cells
      // are active now. The water surfaces are already levels at this point, so those copied
      // between neighbours are comparable.
      std::vector<int> file_type(static_cast<std::size_t>(run.NCELL));
      zan::take_i32s(r, file_type);
      fill_cut_away(file_type);
      return;
    }
    case 43:
      initial_condition_ends();
      into_reals(rec, r, rs.VELF);
      return;
    case 46:
      // an overland file's table has the overland widths: the run keeps its own table
      if (c.MOD_SOLVER != run.MOD_SOLVER && c.NBDF == run.NBDF) return;
      if (c.NBDF != run.NBDF || c.NIBD != run.NIBD || c.NRBD != run.NRBD)
        error_stop("Stopped in rwtape NBDF NIBD NRBD", 1);
      return;
    case 47:
      if (c.MOD_SOLVER == run.MOD_SOLVER) into_ints(rec, r, pool.is.LBND);
      return;
    case 48:
      if (c.MOD_SOLVER == run.MOD_SOLVER) into_reals(rec, r, rs.RBND);
      return;
    default: return;
  }
}

void initial_condition_phase2() {
  // The rest of the file is left unread, so nothing after record 48 is checked in this reading.
  read_through(48, take_initial_condition);
  close_tape();
}

// ---- ZEROing ----

void take_zeroing(const RestartRecord& rec, zan::URecord& r) {
  // Takes the bed elevation in mode 7 and the bed gradation in both modes; the other records are
  // only followed to reach them.
  const RestartCounts& c = tape.counts;
  switch (rec.id) {
    case 24:
      if (tape.mode != 7) return;
      into_reals(rec, r, pool.rs.ELEV);
      {
        const std::span<const double> elev = rslice(pool.rs.ELEV);
        const std::span<double> start = rslice(pool.rs.ELEV_INI);
        // The initial bed moves along with the bed, so that later bed changes count from the new
        // elevation. The copy is left out when both slices are the same storage or the initial bed
        // has no room of its own.
        if (start.size() >= elev.size() && start.data() != elev.data()) std::copy(elev.begin(), elev.end(), start.begin());
      }
      return;
    case 80:
      if (run.USER[14] > 0 && case_data.mod_WQ == 0) error_stop("Stopped in rwtape WQ", 3);
      return;
    case 81:
      // Stops with a clear message before the mobile-bed records, where the gradation is looked
      // for.
      if (c.MOD_EROSION != 2)
        error_stop("Stopped in rwtaoe: The ZEROing RST file is not a sediment run!", c.MOD_EROSION);
      return;
    case rec_mobile_bed + 4: {
      // the gradation of another bed (other layers or classes) cannot start this one
      const long long n = items_of(rec, r);
      // The sizes must be equal here, while the general copy would accept a longer array. A file
      // with 120 values against 100 in the run is reported as 960 and 800 bytes.
      if (n != static_cast<long long>(sed.P_bed_old.size()))
        error_stop("Stopped in rwtape: record S4 (P_bed) of the restart file holds " + std::to_string(8 * n) +
                       " bytes where the run's counts make " + std::to_string(8 * sed.P_bed_old.size()),
                   rec_mobile_bed);
      into<double>(rec, r, std::span<double>(sed.P_bed_old));
      return;
    }
    default: return;
  }
}

void zeroing(int mode) {
  announce(mode == 5 ? " ==> Start Reading RST File for Bed Layer Gradation ZEROing"
                     : " ==> Start Reading RST File for Bed Layer Gradation and Elevation ZEROing");
  // The mode stays in the tape, where the take function reads it to tell 5 from 7.
  open_tape(case_data.zero_file, mode);
  // the bed gradation of the mobile-bed records is what the sediment set-up starts from
  read_through(rec_mobile_bed + 4, take_zeroing);
  close_tape();
}

}  // namespace

void fill_cut_away(std::span<int> cell_type_rst) {
  // Gives a water surface to the cells that are active in the run but were cut away in the file,
  // by passing levels from neighbour to neighbour in repeated passes over the list.
  const MeshView m = mesh_view();
  const OneBased<const int> cell_type = int_view(pool.is.cell_type);
  const OneBased<double> WSE = real_view(pool.rs.WSE), TK = real_view(pool.rs.TK), ED = real_view(pool.rs.ED);
  // A view on the caller's list, which is changed: a 0 becomes 1 once the cell has a water
  // surface.
  const OneBased<int> filled(cell_type_rst);
  std::vector<int> cutaway_list;
  for (int c = 1; c <= run.NCELL; ++c) {
    if (filled(c) != 0 || cell_type(c) == 0) continue;
    cutaway_list.push_back(c);
    // The file has no usable turbulence for these cells, so they start from small positive values.
    if (run.ACTIVE_VAR[static_cast<std::size_t>(run.NVK)] == 1) TK(c) = 1.0e-5;
    if (run.ACTIVE_VAR[static_cast<std::size_t>(run.NVE)] == 1) ED(c) = 1.0e-7;
    // For temperature there is no such substitute, so the first of these cells stops the run.
    if (run.ACTIVE_VAR[static_cast<std::size_t>(run.NVT)] == 1) error_stop("Stopped in rwtape Temperature error", c - 1);
  }
  if (cutaway_list.empty()) return;
  int passes = 0;
  std::size_t left = cutaway_list.size();
  while (left > 0) {
    ++passes;
    std::size_t now_filled = 0;
    for (int c : cutaway_list) {
      if (filled(c) > 0) continue;
      for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
        const int j = m.LCLFC3(s);
        // A slot without a neighbour, the cell itself and a neighbour still without water surface
        // are passed over.
        if (j < 1 || j == c || filled(j) == 0) continue;
        WSE(c) = WSE(j);
        // Marked at once, so cells later in the same pass can already copy from this one. In a row
        // of cut-away cells 5, 6 and 7, an active cell 4 fills all three in one pass, but an
        // active cell 8 alone needs three passes.
        filled(c) = 1;
        ++now_filled;
        // The first usable neighbour in slot order gives the level; there is no averaging.
        break;
      }
    }
    // a region that no chain of neighbours joins to a cell active in the file
    if (now_filled == 0)
      error_stop("Stopped in rwtape Cut-Away: " + std::to_string(left) +
                     " cut-away cells have no neighbour chain to a cell active in the restart file",
                 static_cast<long>(left));
    // Every pass that gets here has filled at least one cell, so the number left falls and the
    // loop ends.
    left -= now_filled;
  }
  zan::say("");
  zan::say(zan::ffmt("(A,I4)", " *** Number of iterations in rwtape for Cut-Away WSE initilization =", passes));
}

void rwtape_read(int MODE) {
  switch (MODE) {
    case 1:
      // Refuses a run whose state the file could not carry before any file is opened.
      check_held_state();
      hot_start_phase1();
      return;
    case 2:
      // The second phase relies on the position and counts left by the first, so an open file of
      // another reading is refused as well.
      if (!tape.open || tape.mode != 1) error_stop("Stopped in rwtape: no hot-start file is open", MODE);
      hot_start_phase2();
      return;
    case 3:
      initial_condition_phase1();
      return;
    case 4:
      if (!tape.open || tape.mode != 3) error_stop("Stopped in rwtape: no initial-condition file is open", MODE);
      initial_condition_phase2();
      return;
    case 5:
    case 7: zeroing(MODE); return;
    default: error_stop("Stopped in rwtape MODE", MODE);
  }
}

}  // namespace sol
