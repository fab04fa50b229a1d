// hy8_table_flow: the discharge of an HY-8 crossing interpolated in the forward and reverse
// tables that HY-8 prepared for it (levels in m, discharges in m3/s). Rows are bracketed by
// the level of the receiving side, then the columns by the level of the giving side; levels
// outside a table are moved to its edge, except a tailwater above the reverse table.
#pragma once
#include "solver/core/structure_records.hpp"

namespace sol {

// Q [m3/s] from headwater HW to tailwater TW, negative for flow back; 0 when the levels
// differ by less than 1 mm or the giving side lies below the table's lowest discharge.
// HW and TW come back as the lookup used them (raised or lowered to the table's range).
// A table whose searched levels decrease, or a tailwater above the reverse table, stops
// the run.
double hy8_table_flow(const Hy8Tables& tables, double& HW, double& TW);
// The same on structures.hy8_tables, entry table_index (from 1).
double hy8_table_flow(double& HW, double& TW, int table_index);

}  // namespace sol
