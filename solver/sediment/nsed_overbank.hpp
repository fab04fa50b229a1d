// Transport onto overbank cells: water that leaves a channel over its bank carries only the
// part of the suspended column above the bank top. On the faces of the listed overbank cells
// whose bed rises along the transport, the up-slope part of the transport vector is cut to
// min(K OVERBANK_FACTOR, 1), K(v, Z) the mean concentration above the relative bank height
// v = 1 - h_face / h_channel over that of the column above 0.05 (Rouse profile of number
// Z = w_s / (0.4 u*)), tabulated once per run start. Every face's transport vector then
// becomes its normal face flux [m2/s], positive from the face's first cell to its second.
#pragma once
#include <array>

#include "solver/core/pool_view.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

inline constexpr int rouse_rows = 16;     // Rouse numbers of the table
inline constexpr int rouse_columns = 21;  // relative heights f_0 .. f_19, and f_19 once more

// The Rouse numbers of the table's rows, as single-precision values.
inline constexpr std::array<double, rouse_rows> rouse_numbers = {
    static_cast<double>(0.02f),  static_cast<double>(0.04f),   static_cast<double>(0.08f),
    static_cast<double>(0.113f), static_cast<double>(0.16f),   static_cast<double>(0.2263f),
    static_cast<double>(0.32f),  static_cast<double>(0.403f),  static_cast<double>(0.508f),
    static_cast<double>(0.64f),  static_cast<double>(0.8063f), static_cast<double>(1.016f),
    static_cast<double>(1.28f),  static_cast<double>(1.81f),   static_cast<double>(2.56f),
    static_cast<double>(5.12f)};
inline constexpr double rouse_f0 = static_cast<double>(0.05f);  // lowest relative height of the table

// The Rouse table, module data that overbank_setup builds: T(i, j) at [i][j], row i of
// rouse_numbers[i], column j of relative height f_j = f_0 + j (1 - f_0) / 20.
struct RouseTable {
  std::array<std::array<double, rouse_columns>, rouse_rows> T{};
};

inline RouseTable rouse_table;

// The integral over [f, 1] of ((1 - x) / x)^Z by the midpoint rule of 100 equal steps.
double rouse_integral(double Z, double f);

// K(v, Z): 1 for v < f_0 + 0.001 or Z <= 0.02; 0 for v > 0.99 or Z >= 5.12; otherwise the
// table interpolated linearly in v and then in Z.
double overbank_share(double v, double Z);

// With N_OVERBANK > 0: replaces the overbank cell list of the case (case_data.overbank) and
// N_OVERBANK by the faces of those cells, each once in increasing order (`face_work`, of at
// least NFACE entries, marks them), and builds the Rouse table. Run once per run start, on the
// cell list as the case file gives it.
void overbank_setup(const MeshView& m, OneBased<double> face_work);

// With N_OVERBANK > 0: qs_face and qs_face_y (NFACE x sed_nfract) hold the x and y components
// of the transport velocity of every face and class [m/s]. On the listed faces whose bed
// gradient (interpolated with WTF) is at least 0.01 and whose reference cell (the one of
// lower CELL_ELEV, which gives the depth h_c and, with fall_vel, the Rouse number) is deeper
// than WD_MIN, a class moving up the slope gets its up-slope part cut and its face flux in
// qs_face, marked by 1e10 in qs_face_y; every other face and class gets its face flux
// AREA (UNX qx + UNY qy) in qs_face. Stops "Not ready in nsed_overbank Pressure_Flow" with
// pressure zones.
void nsed_overbank(const MeshView& m, OneBased<const double> SLP_BEDX, OneBased<const double> SLP_BEDY,
                   Table2<double> qs_face, Table2<double> qs_face_y, Table2<const double> fall_vel,
                   OneBased<const double> ustar, OneBased<const double> WSE, OneBased<const double> WD);

}  // namespace sol
