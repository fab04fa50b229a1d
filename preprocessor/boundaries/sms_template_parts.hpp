// What the template passes of the two 2DM layouts share: the mesh cards, the Manning table
// and its warning, monitor points, the data files with their conversion to SI, boundaries
// with their faces and line records, and the output selection of the template.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "preprocessor/mesh/mesh_file.hpp"

namespace pre {

inline constexpr int template_max_strings = 100;  // nodestrings of a template
inline constexpr int template_max_points = 50;    // monitor points of a template
inline constexpr int template_data_files = 10;    // DATA_FILE_01 .. DATA_FILE_10
inline constexpr int template_max_inlets = 500;   // discharge boundaries
inline constexpr int template_max_gate_nodes = 500;

// A mesh card (E4Q, E3T, ND): stored as the next cell (with its material) or vertex; false
// for any other card. Ids play no part.
bool template_mesh_card(const MeshRecord& rec, std::string_view routine, const MeshFileLine& at);

// The nodestring being read over NS cards and the strings closed so far.
struct TemplateStrings {
  std::vector<int> nodes;
  bool open = false;
  int closed = 0;
  MeshFileLine opened_at;
};
// Appends node ids words first..last (absolute values when `absolute`) to the open string;
// more nodes than vertices stop with `too_long`.
void append_string_nodes(TemplateStrings& s, const MeshRecord& rec, int first, int last, bool absolute,
                         std::string_view too_long, std::string_view routine, const MeshFileLine& at);
// Closes the open string as nodestring `id`.
void close_string(TemplateStrings& s, int id, std::string_view routine, const MeshFileLine& at);
// A string the file never ends would be lost with its boundary.
void refuse_open_string(const TemplateStrings& s, std::string_view routine);

// The start of a template pass: its screen lines, and the mesh counts, nodestring tables,
// monitor points and lines and the boundary tables it fills emptied.
void start_template_pass();
// The records of the template file hydro_file, read on unit 11 in one pass: a mesh card is
// stored (template_mesh_card), every other record goes to `card` (rec holds it); then the
// file is closed, and a nodestring it never ended refused.
void read_template_records(MeshRecord& rec, MeshFileLine& at, const TemplateStrings& strings, std::string_view routine,
                           const std::function<void()>& card);
// The end of a template pass on the screen: the nodestrings and the largest material id.
void report_template_pass(int strings);

// The warning of a Manning coefficient below 1e-6 for `material`; the answer STOP (2 letters
// at least, any case) typed on the keyboard ends the run, anything else goes on.
void manning_warning(int material);
// Every cell's Manning n from the table of its material (entry m for material m); cells of
// material 0 or below (inactive) keep 0; a material beyond the table stops with `too_high`.
void template_cell_manning(const std::vector<double>& table, std::string_view too_high);

// A monitor point at vertex `node` (NPOINT + 1, at most 50).
void template_monitor_point(int node, std::string_view routine, const MeshFileLine& at);

// The data files of a template: what each holds (0 none, 1 time series, 2 rating curve) and
// its function number, and which conversions to SI its values have had, so that a file
// named by several boundaries is converted once.
struct TemplateDataFile {
  int kind = 0;
  int number = 0;
  bool discharge_si = false, level_si = false, rating_si = false, temperature_si = false;
};
struct TemplateDataFiles {
  std::vector<TemplateDataFile> file = std::vector<TemplateDataFile>(template_data_files + 1);
  std::vector<bool> discharge_series;  // by function number: a discharge already takes it
};
// Reads DATA_FILE_k (name `name`): a missing file is passed over; a first line beginning with
// RATING_CURVE (or RATING-CURVE when `hyphen`) makes it a general function, else a series.
void read_template_data_file(TemplateDataFiles& d, int k, const std::string& name, bool hyphen,
                             std::string_view routine);
// The data file a value -n names (n = 1..10); another value stops the run.
TemplateDataFile& named_data_file(TemplateDataFiles& d, double value, std::string_view routine);
// Conversions of a file's values from English units, each done once.
void series_values_to_si(TemplateDataFile& f, double factor, bool& done);
void rating_curve_to_si(TemplateDataFile& f);
// Temperatures of a series from degrees Fahrenheit to Celsius, once.
void series_fahrenheit_to_celsius(TemplateDataFile& f);
// Every value of series f made negative (discharges of an exit).
void series_negative(const TemplateDataFile& f);

// Boundary of nodestring `string_id`: boundary number Nbound + 1 (at most MAXBOD, else
// `too_many`), and each segment a face with its row (face code, face, first cell holding
// both nodes, boundary number) and values (wse, 0, 0, 1e-5, 1e-7). A segment on no cell
// stops the run naming `position` (the BCS line) and `lines` (lines read). Returns the
// boundary number.
int template_boundary(int string_id, int code, double wse, std::string_view too_many, int position, int lines);
// A monitor line (flag 0) or exit line (flag 1) of nodestring `string_id`.
void template_line(int flag, int string_id, std::string_view too_many);

// The output positions of the modules the run leaves off are deselected (temperature,
// morphology, mobile bed, and the turbulence quantities unless k-epsilon), and the selected
// ones are packed with the headers and factors of the output unit.
void template_output_selection();

// A unit or distribution word: a real rounded down after adding 0.1.
int rounded_code(double value);

}  // namespace pre
