// The sections of the sediment block that nsed_read_input reads at their places in the
// record order: the inlet records with their sediment-load files, and the bank records.
#pragma once

namespace sol {

// The label line of a record of the sediment block; a line that is not a "//" line stops
// the run, naming the line and the record expected there.
void nsed_label(const char* expected);

// The inlet records (qs_nbd >= 1): per inlet its BC_TYPE and unit code, then its constant
// rates or the name of its sediment-load file, which is read and stored as sediment
// functions after those already stored (sed.n_tvf, size_tvf, n_func, size_func count them);
// then the boundary faces of the inlets. Refuses a BC_TYPE other than 0, 1, 2, -2, 3, -3, a
// file whose functions do not fit the tables the block sized, and a face pair outside
// 1..NBDF or 1..qs_nbd.
void nsed_read_inlets();

// The names of the rate files of the banks of bank mode 1 (n_bank_type1 >= 1), the
// counting pass: allocates bank_rate and the toe points; a "NO_DATA" bank gets zero rates,
// the file of any other is counted into the sediment time-value tables (get_bank_sed_rate).
void nsed_read_bank_files();
// The bank records: the linear-retreat model (n_toe_node >= 1, mode 2), the bank segments
// by bank mode (n_bank_segment >= 1), the deposition zones of the cells, and VERT_BANK.
// Refuses counts that do not fit MOD_BANK_ERO.
void nsed_read_bank_records();
// The toe point and rate file of every bank of mode 1, the storing pass: the file's rates
// go into the sediment time-value tables. A bank whose name or NO_DATA choice differs from
// the counting pass stops the run.
void nsed_read_bank_type1();

}  // namespace sol
