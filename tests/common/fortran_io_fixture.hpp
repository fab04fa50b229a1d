// The folder of reference files that small gfortran programs wrote, which the formatting and
// reading tests compare against.
#pragma once
#include <string>

namespace fortraniotest {

inline const std::string data_dir = std::string(ZAN_TEST_DATA) + "/fortran-io/";

}  // namespace fortraniotest
