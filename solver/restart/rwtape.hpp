// rwtape: the restart files, which hold the whole state of a run at one output time so that
// a later run can continue from it. IOP 2 writes <case>_RST<i>.dat of an unsteady run's
// output time i = ITAPE, after its line in the index file <case>_TSO.dat; IOP 3 writes the
// one file <case>_RST.dat of a steady run, again at every write; IOP 1 reads a file back
// (hot start, initial condition, bed ZEROing). The files are Fortran unformatted sequential
// records (4-byte length markers, 4-byte integers, 8-byte reals); restart_records.cpp lists
// the records once for both directions.
#pragma once
#include <array>
#include <cstddef>
#include <iosfwd>
#include <string>

#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/results/monitor_output.hpp"

namespace sol {

inline constexpr int max_restart_index = 99999;  // highest output index that gets a restart file
inline constexpr int unit_tso = 10;              // <case>_TSO.dat while a line is written

// Bytes of one monitor-line record (Nface, Flag, the face ids in 2214 places, the seven sums
// and the two class tables) and of one inlet-discharge record (six integers, ten reals).
inline constexpr std::size_t line_record_bytes = 4 + 4 + 4 * max_monitor_line_faces + 8 * (7 + 2 * max_line_classes);
inline constexpr std::size_t inlet_record_bytes = 6 * 4 + 10 * 8;

// IOP 2: indexed file of ITAPE; IOP 3: steady file; MODE is 1 for both.
// IOP 1, reading, by MODE: 1 hot start (header, times, history and mesh lists; the file stays
// open; a habitat run reads the first restart file of habitat_input.dat), 2 its second phase (the state, then the file is closed); 3 initial condition (header
// and times), 4 its second phase (the flow field, with the cut-away cells filled); 5 bed
// gradation ZEROing, 7 gradation and bed elevation ZEROing (one call each).
void rwtape(int IOP, int MODE);

// <case>_RST<i>.dat, or <case>_RST.dat for i = 0.
std::string restart_file_name(int i);

// Appends the line of the output index ITAPE to <case>_TSO.dat; index 1, or a missing file,
// starts the file with its header.
void write_restart_index();

// The records of the current state, written to `out`; `name` names the file in messages.
void write_restart_records(std::ostream& out, const std::string& name);

// What the reading leaves beside the data it restores.
struct RestartReadState {
  std::array<int, n_var_slots> restart_buf{};  // record 1, then the file's active flags (record 26)
  int itime_restart = 0;                       // ITIME of the file of a hot start, else 0
  bool lfccl2_restored = false;                // the hot start brought the opposite-face list
};

inline RestartReadState restart_read;

// ratape_part: Output_WQ_RST/<case>_WQF<i>.dat, the flow field of coupling time
// WQ_TIME_NEXT for the outside water-quality program, i = trunc((0.1 + WQ_TIME_NEXT -
// TSTART)/D) with D the coupling interval; nothing for i < 1. File 1 carries the mesh and its
// geometry first. Speed and shear velocity go through SCR1 and SCR2.
void ratape_part();

struct WqCoupling {
  bool folder_made = false;  // the coupling folder of this run exists (made at the first file)
};

inline WqCoupling wq_coupling;

// The index of the coupling file of WQ_TIME_NEXT (0 before the first interval has passed).
long long wq_index();

}  // namespace sol
