// The clock of the bank models 3 to 6 inside the sediment step: the bank time step of a cold
// start's first call and its renewal whenever a bank step falls due. Mode 1 (bank_dt_mode)
// makes the bank step bank_dt_multiple intervals of the sediment step; mode 2 sets it from
// the inflow volume. Times in seconds.
#pragma once

namespace sol {

// First call of a cold start, bank models 3 to 6, on an interval of dt: mode 1 sets
// bank_dt = bank_dt_multiple dt and bank_next_time = time_start_sed - 1e-6 + bank_dt; mode 2
// takes both from the inflow volume. A bank step shorter than the interval by more than
// 1e-10 stops "Bank time step should be larger than & multiple of flow time step!
// nsed_solver #1" with MOD_BANK_ERO as code.
void bank_first_time_step(double dt);

// At a sub-step, with sed_time and the call's interval sed_interval: false while sed_time is
// before bank_next_time. Otherwise the bank step is due: it is renewed (mode 1: bank_dt =
// bank_dt_multiple sed_interval and bank_next_time moves on by bank_dt; mode 2: from the
// inflow volume) and the result is true, unless `length` (the sub-step, or the interval for
// the moving mesh) exceeds the renewed bank_dt by more than 1e-10: then the stop "Bank time
// step should be larger than & multiple of flow time step! nsed_solver #" `tag` with `code`.
bool bank_step_due(double length, int tag, int code);

}  // namespace sol
