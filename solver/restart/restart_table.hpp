// The one table of the restart records, in file order, that the writer and the reader both
// walk. Each entry says when its record is present and how many items it holds, both from
// the switches and counts stored earlier in the same file (RestartCounts), which a count
// record sets from its own bytes whether it was just composed or just read; so the reader
// follows the file exactly as the writer laid it out.
#pragma once
#include <array>
#include <cstddef>
#include <span>

#include "common/unformatted.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

// Element of record 4 (ITAPE_int) that is 1 when the file of a full 2-D run with rain holds
// the rain records 70 (rain intensity, rain depth and interception store of the cells) that
// the files of the overland solvers always hold; files of earlier versions hold 0 there and
// no such records.
inline constexpr std::size_t tape_rain_records = 17;

// Element of record 4 that holds the number of sections of the one-dimensional channel
// network (channel model 2) whose state follows in record 68b; files of earlier versions, and
// files written before the network's first step, hold 0 there and no such record.
inline constexpr std::size_t tape_network_sections = 16;

// The switches and counts of one file, as its records state them.
struct RestartCounts {
  int NCELL = 0, NVERT = 0, NFACE = 0, NCLVT = 0, NCLFC = 0, ITIME = 0;  // record 1
  int rain_records = 0;                                                  // record 4: tape_rain_records
  int network_sections = 0;                                              // record 4: tape_network_sections
  int hist_count = 0, NPOINT = 0;                                        // record 6
  int SCHEME_MAX = 0;                                                    // record 18
  std::array<int, n_var_slots> active{};                                 // record 26, code k at k-1
  int MOD_TEMPERATURE = 0;                                               // record 33
  int MOD_SOLVER = 0;                                                    // record 36
  int solver_44 = 0, gbnd_count = 0;                                     // record 44
  int NBDF = 0, NIBD = 0, NRBD = 0;                                      // record 46
  int Nbound = 0;                                                        // record 49
  int nline = 0;                                                         // record 52
  int NZTB = 0, NBDF_ZTB = 0, NBDF_MESH = 0;                             // record 54
  int N_CULV = 0, N_HY8 = 0, N_GATE = 0;                                 // record 56
  int N_INTERNAL = 0, n_qfile = 0;                                       // record 60
  int MOD_INFIL = 0;                                                     // record 65
  int MOD_CHAN = 0;                                                      // record 67
  int solver_69 = 0, MOD_STORAGE = 0, MOD_RAIN = 0;                      // record 69
  int erosion_72 = 0, chan_72 = 0;                                       // record 72
  int user_times = 0;                                                    // record 76
  int N_inletQ = 0;                                                      // record 78
  int water_quality = 0;                                                 // record 80
  int MOD_EROSION = 0;                                                   // record 81
  int MOD_BANK_ERO = 0, TIME_ORDER = 0;                                  // mobile bed, S14
  int sed_inflow_count = 0;                                              // mobile bed, S17
  int MOD_TURBIDITY = 0;                                                 // the turbidity switch
  // the wave state of a coastal run: cells, directions and frequencies of its action (0 cells:
  // none, the file written before the first wave step), cells of its force on the flow
  int wave_cells = 0, wave_directions = 0, wave_frequencies = 0, wave_force_cells = 0;
};

// Items of a record: 4-byte integers, 8-byte reals, or whole fixed records (int_real: one
// integer and one real).
enum class RestartItem { i32, f64, line, inlet, ztb, sed_inflow, wq, int_real };

std::size_t item_bytes(RestartItem item);

// Record ids beyond the numbered records of the layout.
inline constexpr int rec_weir_gate = 159;  // "59a": the weirs' stored discharges and the gates' laws
inline constexpr int rec_outlet = 168;     // "68a": the outlet of a channel network
inline constexpr int rec_network = 268;    // "68b": the sections of the one-dimensional network
inline constexpr int rec_wq = 180;         // "80a": mod_WQ and WQ_TIME_NEXT
inline constexpr int rec_mobile_bed = 300;  // the mobile-bed records: S<n> is rec_mobile_bed + n
inline constexpr int rec_turbidity = 83;   // MOD_TURBIDITY
inline constexpr int rec_conc_tot = 84;    // the turbidity concentration
// The wave state of a coastal run, after every other record: its sizes, the action of every
// cell and bin, and the wave force on the flow (x, then y, then the wave level of every face)
// and the breaking waves' eddy viscosity of every cell that the steps after the last wave
// step take. Files of earlier versions end before them (or before the wave level: their force
// is then the whole force; or before the eddy viscosity: the first step has none).
inline constexpr int rec_wave_sizes = 85;
inline constexpr int rec_wave_action = 86;
inline constexpr int rec_wave_force_x = 87;
inline constexpr int rec_wave_force_y = 88;
inline constexpr int rec_wave_level = 89;
inline constexpr int rec_wave_vist = 90;
inline constexpr int rec_s15 = 400;        // S15's records after its first: rec_s15 + 1 ...
inline constexpr int rec_s16 = 410;        // S16's records after its first

struct RestartRecord {
  int id;             // record number (rec_* beyond 81)
  const char* label;  // number and content, for messages
  RestartItem item;
  long long (*count)(const RestartCounts&);  // items of the record
  bool (*present)(const RestartCounts&);     // nullptr: always written
  void (*put)(zan::URecord&, long long count);  // nullptr: a module whose data this program does not hold
  void (*note)(RestartCounts&, zan::URecord&);  // a switch or count record: its values into the counts
  const char* module = nullptr;                  // the "Not ready in" name of a record without put
  // A record that files of earlier versions lack: a file whose next record is not of this
  // record's length goes on without it, the run keeping its own values.
  bool added_later = false;
};

std::span<const RestartRecord> restart_table();

}  // namespace sol
