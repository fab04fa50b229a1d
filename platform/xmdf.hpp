// Result files in the XMDF layout of HDF5 that mesh tools read beside a 2DM mesh, written
// through our own thin layer over the HDF5 C library (no other file includes its headers).
// Layout of a file this layer writes:
//   /File Type      string dataset "Xmdf";  /File Version  float dataset 99.99
//   /<name>/        one group per dataset, directly under the root; attributes Grouptype
//                   ("DATASET SCALAR" or "DATASET VECTOR"), Data Type (int 0),
//                   DatasetCompression (int), DatasetUnits, TimeUnits (strings)
//     Times         float64 (steps), simulated time of each step
//     Values        float32 (steps x values), vectors (steps x values x components),
//                   made at the first time step
//     Mins, Maxs    float32 (steps), the range of each step's values (of the magnitudes for a
//                   vector), leaving out the dataset's null value
//     PROPERTIES/   property group; a float property is a float32 dataset in it (nullvalue)
// Every extendable dataset grows by one step per write. Handles are those of the HDF5
// library; every operation returns a status and writes nothing through a failed handle.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace zan::platform {

using XfHandle = std::int64_t;  // an open file, dataset group or property group

// Statuses: opening and the other operations give xf_ok, creating gives xf_created; below 0
// is a failure.
inline constexpr int xf_ok = 0;
inline constexpr int xf_created = 1;
inline constexpr int xf_failed = -1;       // an HDF5 call failed (file, group or data)
inline constexpr int xf_wrong_shape = -2;  // a time step whose value or component count differs from the dataset's

// The null value a dataset's range leaves out: the float property of this name.
inline constexpr const char* xf_null_property = "nullvalue";

// Starts the library and silences its own error printing (statuses report failures).
int xfpinitialize_f();

// A new file with its type and version; `overwrite` replaces a file of that name, otherwise
// an existing file is a failure.
int xfcreatefile_f(const std::string& name, bool overwrite, XfHandle& file);
// An existing file, for reading only or for appending.
int xfopenfile_f(const std::string& name, bool read_only, XfHandle& file);
// Flushes and closes the file and whatever of it is still open.
int xfclosefile_f(XfHandle file);

// Opens the dataset group `path` of `parent`; xf_ok when it exists.
int xfopengroup_f(XfHandle parent, const std::string& path, XfHandle& group);
// A new, empty dataset group; compression above 0 is the deflate level of its values.
int xfcreatescalardataset_f(XfHandle parent, const std::string& path, const std::string& units,
                            const std::string& time_units, int compression, XfHandle& dataset);
int xfcreatevectordataset_f(XfHandle parent, const std::string& path, const std::string& units,
                            const std::string& time_units, int compression, XfHandle& dataset);
// The property group of a dataset, made when it has none.
int xfcreatepropertygroup_f(XfHandle dataset, XfHandle& properties);
// A float property (replacing one of that name).
int xfwritepropertyfloat_f(XfHandle properties, const std::string& name, std::span<const float> values,
                           int compression);

// Appends one time step: `values` of a scalar dataset, or n_values x n_components values of a
// vector dataset, interleaved (x1 y1 x2 y2 ...). Every step of a dataset has the same counts
// (else xf_wrong_shape).
int xfwritescalartimestep_f(XfHandle dataset, double time, std::span<const float> values);
int xfwritevectortimestep_f(XfHandle dataset, double time, int n_values, int n_components,
                            std::span<const float> values);
int xfclosegroup_f(XfHandle group);

}  // namespace zan::platform
