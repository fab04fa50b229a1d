// The memory planner: from the mesh counts and mode flags it decides which slices of the
// two work pools exist, gives each its start index (absent slices share element 1 or alias
// the slice they stand for), and returns the pool lengths and the scratch length MAXN.
#pragma once

namespace sol {

// Fills pool.is, pool.rs, pool.int_length, pool.real_length, pool.MAXN, the general-function
// arrays LFUNC/XFUNC/YFUNC and the layout record; prints the layout when IPRT >= 2. Lengths
// are computed in 64 bits; a pool beyond the reach of a 32-bit index stops the run.
void set_memory();

// Allocates both pools with the planned lengths, zero-filled.
void allocate_pools();

}  // namespace sol
