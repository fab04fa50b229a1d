// The files of a generated structured grid, written once the command file has ended.
//
// <case>MESH_TEC.dat   the Tecplot view of the blocks (tecplt_pre), coordinates as stored
// <case>_PFG.dat       formatted, double-precision, unblanked multi-block PLOT3D grid, which
//                      a case run reads with the format word PLOT3D:
//                        NBLOCK                      I5
//                        LP1 MP1 1 of every block    16I5 (the 17th value on a new line)
//                        per block its x, then its y, then its bed elevation, each list of
//                        the block's I J points (I fastest) on new lines, 1P5E16.8, divided
//                        by GSCALE
// mesh_sms.2DM         the cells as SMS 2DM quadrilaterals, all of material 1, without
//                      nodestrings (a mesh editor adds them; a case run reads the file as
//                      STR-SMS, one block of at most 400 points each way):
//                        " MESH2D"
//                        "E4Q" n v1 v2 v3 v4 1       cells block after block, row after row
//                                                    (J), I fastest; the corners of point v1
//                                                    = n0 + (j-1) I + i counter-clockwise,
//                                                    v1 v1+1 v1+I+1 v1+I (n0: the points of
//                                                    the blocks before); I6 each, material I3
//                        "ND" v x y z                every point; I6, then 1P3E19.11, divided
//                                                    by GSCALE (z the bed elevation)
// An integer field that its number fills whole (100000 and above in I6) is written one
// column wider, so that a blank always stands before it.
#pragma once

namespace pre {

inline constexpr const char* generated_2dm_file = "mesh_sms.2DM";

// For a structured grid (IGFORM 1): the Tecplot view, and with input method 3 the PLOT3D
// and 2DM files; nothing for an unstructured mesh, which its generator has written. A run
// that made no mesh (no MESH-TYPE, no block, a block without its BLOCK command) stops.
void out_mesh_tec(int method);
void out_pfg();
void out_mesh_sms_2dm();

}  // namespace pre
