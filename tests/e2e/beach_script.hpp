// The answer script of a coastal case on a plane beach: a SMS 2DM mesh `beach.2dm` with an
// EXIT-H nodestring at the sea, a JONSWAP spectrum of 1 m over 9 directions about the shore
// normal, no source term, the radiation force on, Tecplot maps, a monitor point at (21, 4),
// 3 min of 5 s steps with wave steps of 5 s. Tests edit its answers for their cases.
#pragma once
#include <string>

namespace e2etest {

inline std::string beach_script() {
  return "// Simulation Description (not used by ZAN):\n\"Waves on a plane beach\"\n"
         "// Solver Module Selected (RIVER WATERSHED COAST or 3D)\nCOAST\n"
         "// DT_Wave Entry: in second\n5\n"
         "// Coast: Angle Space parameters: TYPE Ang_mean(deg) Ang_Half(deg) N_nodes [S_Para]\nCOS2S 180 40 9 60\n"
         "// Coast Frequency Space parameters: TYPE [F_peak] [F_std] F_min F_max N_sigma [Wave_Height(m)]\n"
         "JONSWAP 0.1 0.05 0.3 8 1.0\n"
         "// WAVE balance equation source terms: WIND: OPTION SPEED DIRECTION\nINACTIVE\n"
         "// WAVE balance equation source terms: White Capping: OPTION Cwc p n\nINACTIVE\n"
         "// WAVE balance equation source terms: Quadruplet: OPTION \nINACTIVE\n"
         "// WAVE balance equation source terms: Triad: OPTION \nINACTIVE\n"
         "// WAVE balance equation source terms: Wave Breaking: OPTION C1 C2\nINACTIVE\n"
         "// WAVE balance equation source terms: Bed Friction: OPTION Friction_Coef\nINACTIVE\n"
         "// Monitor-Point-Info: NPOINT\n1\n// Monitor Point Coordinates: x1 y1 x2 y2 ...\n21 4\n"
         "// Steady-or-Unsteady (STEADY/UNS)\nUNSTEADY\n"
         "// Tstart Time_Step and Total_Simulation_Time: TSTART DT T_SIMU [FLAG]\n0 5 0.05\n"
         "// Turbulence-Model\nPARA\n// A_TURB for the PARA Model (0.05 to 1.0)\n0.7\n"
         "// Mesh-Unit (FOOT METER INCH MM MILE KM GSCALE)\nMETER\n"
         "// Mesh FILE_NAME and FORMAT(SMS...)\nbeach.2dm SMS\n"
         "// Initial Flow Condition Method (DRY RST AUTO ZONAL Vary_WSE/Vary_WD)\nZONAL\n"
         "// Constant Setup for Initial Condition: n_zone [2DM_filename]\n1\n"
         "// Constant-Value Initial Condition for Mesh Zone: U V WSE [TK] [ED] [T]\n0 0 0 SI\n"
         "// Manning n Inputs: SPATIAL or SPATIAL VEG GRAIN if 2D; SPATIAL if 3D\nCONSTANT\n"
         "// Manning-n or ks(mm) Entry + P_grain and n_Veg\n0.02\n"
         "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n"
         "// COASTAL-TERMS-ON-or-OFF-Selection: Wind_Shear Coriolis Atmospheric_Pressure Radiation\n"
         "OFF OFF OFF ON\n"
         "// Boundary Type (INLET-Q EXIT-H etc)\nEXIT-H\n// Boundary Values (Q W QS TEM H_rough etc)\n0.0 SI\n"
         "// Wall-Roughess-Height-Specification (empty-line=DONE)\n\n"
         "// Pressurized Zone exists? (empty-line or 0 == NO)\n\n"
         "// Any In-Stream Flow Obstructions? (empty-line or 0 = NO)\n\n"
         "// Results-Output-Format-and-Unit(ZANC/TEC/ZANN/XMDF/XMDFC/PARA;SI/EN) + Optional STL FACE\nTEC SI\n"
         "// Intermediate Result Output Control: INTERVAL(hour) OR List of T1 T2 ...  EMPTY means the end\n0.025\n";
}

}  // namespace e2etest
