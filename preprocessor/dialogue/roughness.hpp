// Flow resistance of the mesh cells as the roughness section leaves it: the method
// (Manning n or wall-function roughness height ks), the vegetation and grain-stress options
// of mobile-bed runs, the Manning-versus-depth files, and the land-use classes of watershed
// runs. The per-cell values (MANNING, MANNING_VEG, CELL_LAND) live in the mesh data. Tables
// keep the system's 1-based numbering with entry 0 unused.
#pragma once
#include <string>
#include <vector>

#include "preprocessor/core/wordrd.hpp"

namespace pre {

inline constexpr int max_manning_files = 50;

// A Manning-versus-depth file: rows of water depth [m] and Manning n.
struct ManningFile {
  int ID = 0;         // material id it belongs to (1 for a constant n)
  int Np = 0;         // data rows of the file
  std::string Fname;  // file name
};

// Properties of one land-use class.
struct LanduseProp {
  double MANNING = 0.0;    // Manning n [s/m^(1/3)]
  double INTERCEPT = 0.0;  // rainfall interception depth [m]
  double CUSLE = 0.0;      // USLE C-factor
  double PUSLE = 0.0;      // USLE P-factor
};

struct RoughnessData {
  int MOD_WSHEAR = 0;       // 1 Manning n, 2 wall function with ks [m]; 0 after land-use classes
  int MOD_Manning_Veg = 0;  // 1 when cells carry an extra vegetation n (MANNING_VEG)
  int grain_method = 1;     // grain stress: 1 from d90, 2 a percentage of the bare-bed stress
  double P_GRAIN = 0.0;     // d90 multiplier as entered, or minus the percentage
  int MOD_MANNING = 0;      // Manning-versus-depth files recorded, 0 to 50
  std::vector<ManningFile> manning_files = std::vector<ManningFile>(1);  // file r at entry r
  int NCLASS = 0;                                                        // land-use classes
  std::vector<LanduseProp> landuse_prop = std::vector<LanduseProp>(1);   // class k at entry k
  std::string landuse_file;  // class-distribution file of the land-use readers
};

inline RoughnessData rough;

// The land-use classes of a watershed run, their properties and the class of every cell,
// which gives the cell its Manning n.
void ask_landuse_classes(WordBuf& wb);

// Reads a Manning-versus-depth file; returns its number of rows and, in first_n, the n of
// its first row (0.05 when it has none).
int rd_manning_depth(const std::string& file, double& first_n);

}  // namespace pre
