// zan2d_pre: the preprocessor program. Turns a case description (keyboard answers, a
// <case>_SIF.dat script or a control file) and a mesh into the solver's case file
// <case>.DAT; the exit status is 0 only for a finished run.
#include <string>
#include <vector>

#include "preprocessor/driver/pkopre.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return pre::pre_main(args);
}
