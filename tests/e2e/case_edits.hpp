// Edits of a case file the preprocessor wrote, for the cases whose records no script writes
// yet: a record replaced where the writer puts it.
#pragma once
#include <stdexcept>
#include <string>

namespace e2etest {

// `text` with its first `from` replaced by `to`; throws when `from` is not there.
inline void replace_record(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("no record " + from);
  text.replace(at, from.size(), to);
}

// A flow script of a river case on mesh file `mesh` made a mobile bed, answered with all the
// options so that the bank option question comes: two classes under Wu's formula,
// time-accurate, two layers, no special bed options.
inline void make_two_class_mobile_bed(std::string& s, const std::string& mesh) {
  replace_record(s, "\nFLOW\n", "\nMOBILE\n");
  replace_record(s, "// Solver Selection", "// Solver Module Selected (RIVER WATERSHED COAST or 3D)\nRIVER\n// Solver Selection");
  replace_record(s, "// Steady-or-Unsteady (STEADY/UNS)\nUNSTEADY\n", "");  // a mobile bed is unsteady
  replace_record(s, "// Turbulence-Model\n", "\n// Turbulence-Model\n");
  replace_record(s, mesh + " SMS\n", mesh + " SMS\n2.65 2\n0.5 1\n1 2\nNO\nWU\n\n\n\n\n\n1 0.05\n0\n");
  replace_record(s, "0 0 0.5 SI\n", "0 0 0.5 SI\nUNIFORM\n2\n0.5 SI\nFRACTION 0.5 0.5\n1 SI\nFRACTION 0.25 0.75\nNO\n");
  replace_record(s, "\nCONSTANT\n", "\nCONSTANT NONE PER\n");
  replace_record(s, "\n0.03\n", "\n0.03 70\n");
}

}  // namespace e2etest
