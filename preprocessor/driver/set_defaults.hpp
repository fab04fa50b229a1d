// Start-up values of all the preprocessor's module data, the run's own (pd) and that of
// every subsystem, so that a run, or a test, starts from a clean state.
#pragma once

namespace pre {

// Start-up values of pd (keeping MODE_TYPE, case_name and hydro_file), of the mesh data
// and of every section's own data.
void set_defaults();

}  // namespace pre
