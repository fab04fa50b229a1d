// The execution-date line both programs write to their run summary, right after the
// banner: today's local date (year, month, day) between two blank lines.
// One routine serves both programs so the two summaries read alike.
#pragma once

namespace zan {

// A blank line, " ==> Code Execution Year-Month-Date: " with the year (I5), month and day
// (I3 each) of today's local date, and a blank line.
void write_exec_date(int unit);

}  // namespace zan
