// Question driver: fixes the case name, opens the run's text files, asks the general
// questions and calls every section in one fixed order, completes the boundaries and the
// mesh indexing, and finally runs the output driver.
#pragma once

namespace pre {

void intera();

}  // namespace pre
