// Rain-gauge data files of a gauge-rainfall run (MOD_RAIN 2): the rainfall series of every
// gauge as intensity tables in metres per second, for the watershed rain model.
#pragma once

namespace sol {

// Reads the gauge files named by the first pass into case_data.rain_time, rain_int and
// the point count of every gauge; called once, at the end of the second pass. The run
// summary names the file, its data lines and its layout.
void read_input2_exp();

}  // namespace sol
