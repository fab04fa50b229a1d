// zan2d: the solver. Reads <case>.DAT and marches the flow in time.
#include <string>
#include <vector>

#include "solver/run/solver_main.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return sol::zan2d_main(args);
}
