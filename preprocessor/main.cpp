// zan2d_pre: the preprocessor. Turns a case description and a mesh into the solver's case files.
#include <string>
#include <vector>

#include "preprocessor/dialogue/pkopre.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return pre::pre_main(args);
}
