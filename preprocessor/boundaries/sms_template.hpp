// The 2DM model template: a 2DM file that carries, besides the mesh, the whole set-up that
// the SMS mesh editor writes with the system's model interface (run type and times, output,
// turbulence, initial condition, Manning n per material, boundaries on the nodestrings with
// their values, monitor points and lines, data files of series and rating curves). One
// route, mesh_setup_2dm, reads such a file in place of the mesh and boundary sections; no
// section of the dialogue calls it.
//
// Mesh cards as in rd_sms_2dm.hpp (the element and node ids play no part here: cells and
// vertices follow the order of their cards). Model cards of the 10.1 layout (card names in
// full, any letter case; quoted words lose their quotes):
//   GM model                     the model must be ZAN-2D
//   DY flag                      0 steady, else unsteady
//   TD dt total                  time step [s] and simulation time [h]
//   MAT id n                     Manning n of material id (1..100)
//   GP "name" value              SIMULATION_DESCRIPTION (the rest of the line), CASE_NAME,
//                                MESH_UNIT (FEET METERS INCHES MILLIMETERS MILES KILOMETERS),
//                                [SOLVER (FLOW MORPH MOBILE TEMPERATURE), rd_sms_2dm5 only],
//                                OUTPUT_FORMAT (XMDF ZANC|SMS TECPLOT ZANN|ZAN),
//                                OUTPUT_UNIT (SI ENGLISH), TURBULENCE_MODEL (ZERO-EQUATION
//                                KE-EQUATION), INITIAL_CONDITION (DRY AUTO or a restart file),
//                                INITIAL_TEMPERATURE [deg C], DATA_FILE_01..DATA_FILE_10 (a
//                                series file, or a rating curve whose first line begins with
//                                RATING_CURVE or RATING-CURVE)
//   BCS id type values.. unit [dist]  the boundary of nodestring id; type 1 INLET-Q (Q unit
//                                [dist]), 2 EXIT-H (WSE unit), 3 EXIT-Q (Q unit [dist]),
//                                4 INLET-SC (Q WSE unit [dist]), 5 EXIT-EX, 6 EXIT-CR
//                                (head-loss coefficient 1.1..2.0, bed slope 0..0.5), 7 WALL,
//                                8 SYMMETRY, 9 gate table of a zero-thickness line (Qmax WSE
//                                unit), 10 monitor line, 11 EXIT-AD (WSE unit); with the
//                                temperature solver of rd_sms_2dm5 types 1 and 4 give the
//                                inflow temperature before the unit. Unit 1 English (ft, cfs,
//                                deg F), 2 SI; a value of -n (n = 1..10) names DATA_FILE_n.
//                                The boundaries are built when there are as many BCS lines
//                                as nodestrings
//   BCN node type                monitor point at a node (type 1; at most 50)
// The 11 layout (rd_sms_v11_5) gives the same set-up as GP_DEF/GP_VAL, MAT_DEF/MAT_VAL and
// BC_VAL N / BC_VAL S cards (see rd_sms_v11_5.cpp).
#pragma once

namespace pre {

// The route: run options of the template, the first pass of the file's layout, allocation,
// the template pass, faces and connectivity, monitor-point cells and line faces, and the
// discharge-face list. pd.hydro_file names the file.
void mesh_setup_2dm();

// Template passes, after the first pass has sized the mesh arrays. rd_sms_2dm5 is the
// second reader of the 10.1 layout: the SOLVER parameter, inflow temperatures, and the run
// options and output selection left as its cards give them.
void rd_sms_v10p1_5();
void rd_sms_2dm5();
void rd_sms_v11_5();

}  // namespace pre
