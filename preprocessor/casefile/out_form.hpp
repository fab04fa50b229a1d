// The case-file writer: out_form writes <case>.DAT record group after record group, each
// group by its own writer below, in the order of the file. The output driver runs it after
// the internal-link merge and hands the open file to the appended blocks.
#pragma once
#include <string_view>

namespace pre {

// The output driver: the internal-link merge, <case>.DAT, its appended blocks and the
// side files and mesh views the case asks for.
void out_driver();

// <case>.DAT from the module data; closes it unless a temperature or sediment block follows.
void out_form();

// Every internal link becomes two internal structures (withdrawal and release).
void out_struct_internal();

// record groups of <case>.DAT, in file order
void wrt_case_header();            // header lines, records 1 and 2
void wrt_run_control();            // records 4 to 20
void wrt_function_counts();        // records 21 and 22
void wrt_watershed_records();      // records 23 to 35
void wrt_monitor_records();        // records 36 to 39
void wrt_sources_and_exits();      // records 40 to 44
void wrt_mesh_block();             // record 45 (record 3 in the three-dimensional layout)
void wrt_boundary_faces();         // record 46
void wrt_cell_arrays();            // records 47 to 55
void wrt_function_tables();        // records 56 and 57
void wrt_inlets_and_cell_lists();  // records 58 to 61
void wrt_structures();             // records 62 to 69
void wrt_block_numbering();        // record 70
void wrt_output_selection();       // records 71 to 76

// The soil zones <case>.DAT counts: those of the soil section, then, with 2-D channel zones
// given properties of their own (MOD_CHAN 3), the channel zone.
int soil_zone_count();

// The rain gauges (NGAUGE NFILE, each gauge's X Y, each data file's name) in the layout of a
// case file: the format of the counts, the labels of the positions and the files, and file
// names in their full 300 characters or trimmed.
struct RainGaugeLayout {
  std::string_view count_format, positions_label, files_label;
  bool full_names;
};
void wrt_rain_gauges(const RainGaugeLayout& layout);

// writers the driver calls when the case asks for them
void out_ZAN1D_geo();    // geometry file of the one-dimensional channel model
void out_tem_param();    // temperature block appended to <case>.DAT
void out_nsed_solver();  // sediment block appended to <case>.DAT
void out_wq_input();     // input file of the water-quality program

// bank records of the sediment block, in file order around its sediment-addition records
void wrt_bank_records();        // bank nodes and segments, deposition zones, moving vertices
void wrt_bank_type1_records();  // banks with user-supplied sediment

// The side files of a RASTER case for the sibling raster watershed model (boundary faces
// and channel nodes, cell centres with bed elevation, soil type and land-use class); no
// step of a preprocessing run calls it.
void out_misc();

// <case>.DAT in the input layout of the sibling raster model's CASC2D method (run options,
// time control, exits, rainfall, land use, soil and erosion properties, print-out points and
// the names of the mesh, soil, land-use and channel files), in place of the system's own; no
// step of a preprocessing run calls it. A rainfall option other than constant or gauges
// stops the run after the rainfall period, a one-dimensional channel without cell coupling
// before the exit, and an initial storage after the file names.
void out_casc2d();

}  // namespace pre
