// The XMDF layer over the HDF5 C library: files with their type and version, dataset groups
// with their attributes, extendable Times, Values, Mins and Maxs, property groups with float
// properties. Strings are fixed-length and null-terminated; every HDF5 status is checked and
// a failure ends the operation with xf_failed after the identifiers it opened are closed.
#include "platform/xmdf.hpp"

#include <hdf5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace zan::platform {

// Keeps time-dependent datasets as HDF5 groups that grow by one step per write. A dataset group
// starts with its attributes and empty Times, Mins and Maxs; the first step written creates
// Values, because only then is its shape known. Each later step must match that shape, and the
// extent of Times gives the index of the next step. Inside an operation the identifiers sit in Id
// holders that close themselves on an early return; a handle passed to the caller is released from
// its holder and is the caller's to close.
static_assert(sizeof(hid_t) == sizeof(XfHandle), "an HDF5 identifier fits a handle");

namespace {

constexpr std::string_view file_type = "Xmdf";
constexpr float file_version = 99.99f;
constexpr const char* properties_group = "PROPERTIES";
// 64 times of 8 bytes make a chunk of 512 bytes, 64 minimums one of 256; a chunk for each step
// would hold a single number.
constexpr hsize_t steps_per_chunk = 64;  // chunk of Times, Mins and Maxs

// An HDF5 identifier, closed when it goes out of scope unless `closed` took it first.
struct Id {
  hid_t id;
  // HDF5 has a separate close call for each kind of identifier, so the matching one travels with
  // the id.
  herr_t (*close)(hid_t);
  Id(hid_t i, herr_t (*c)(hid_t)) : id(i), close(c) {}
  // Releasing the source leaves it invalid, so only the new holder closes the identifier.
  Id(Id&& other) noexcept : id(other.release()), close(other.close) {}
  Id(const Id&) = delete;
  Id& operator=(const Id&) = delete;
  ~Id() {
    if (id >= 0) close(id);  // a failure path: the operation reports xf_failed already
  }
  bool ok() const { return id >= 0; }
  hid_t release() { return std::exchange(id, H5I_INVALID_HID); }
};

// Closes the identifier; false when HDF5 reports a failure.
bool closed(Id& x) {
  // The holder gives up the id before the close is tried, so a failed close is not repeated by the
  // destructor.
  const hid_t id = x.release();
  return id >= 0 && x.close(id) >= 0;
}

// One value (of `type`) as a one-element dataspace.
Id one_element() {
  const hsize_t one = 1;
  return {H5Screate_simple(1, &one, nullptr), H5Sclose};
}

// A fixed-length, null-terminated string type holding `text`.
Id string_type(std::string_view text) {
  // The size counts the terminator: "Xmdf" has 4 characters and gets a type of 5 bytes. If either
  // setting fails the type is closed, and the caller sees it through ok().
  Id type(H5Tcopy(H5T_C_S1), H5Tclose);
  if (type.ok() && (H5Tset_size(type.id, text.size() + 1) < 0 || H5Tset_strpad(type.id, H5T_STR_NULLTERM) < 0))
    closed(type);
  return type;
}

bool write_string_attribute(hid_t object, const char* name, std::string_view text) {
  Id type = string_type(text);
  Id space = one_element();
  if (!type.ok() || !space.ok()) return false;
  Id attribute(H5Acreate2(object, name, type.id, space.id, H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
  // A string_view need not end in a null character, but the write reads text.size() + 1 bytes; the
  // copy supplies the last one.
  const std::string value(text);
  return attribute.ok() && H5Awrite(attribute.id, type.id, value.c_str()) >= 0 && closed(attribute);
}

bool write_int_attribute(hid_t object, const char* name, int value) {
  Id space = one_element();
  if (!space.ok()) return false;
  // The file holds a 32-bit little-endian integer on any machine; HDF5 converts from the native
  // int during the write.
  Id attribute(H5Acreate2(object, name, H5T_STD_I32LE, space.id, H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
  return attribute.ok() && H5Awrite(attribute.id, H5T_NATIVE_INT, &value) >= 0 && closed(attribute);
}

bool read_int_attribute(hid_t object, const char* name, int& value) {
  Id attribute(H5Aopen(object, name, H5P_DEFAULT), H5Aclose);
  return attribute.ok() && H5Aread(attribute.id, H5T_NATIVE_INT, &value) >= 0 && closed(attribute);
}

// The file's type and version at its root.
bool write_file_identity(hid_t file) {
  Id type = string_type(file_type);
  Id space = one_element();
  if (!type.ok() || !space.ok()) return false;
  Id kind(H5Dcreate2(file, "File Type", type.id, space.id, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), H5Dclose);
  const std::string text(file_type);
  if (!kind.ok() || H5Dwrite(kind.id, type.id, H5S_ALL, H5S_ALL, H5P_DEFAULT, text.c_str()) < 0 || !closed(kind))
    return false;
  Id version(H5Dcreate2(file, "File Version", H5T_IEEE_F32LE, space.id, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT),
             H5Dclose);
  return version.ok() && H5Dwrite(version.id, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, &file_version) >= 0 &&
         closed(version);
}

// Access to a file whose close also closes every object of it still open.
Id strong_close_access() {
  // With the default degree a file would stay open behind H5Fclose while a group handle of it is
  // still held; the strong degree ends those handles with the file.
  Id access(H5Pcreate(H5P_FILE_ACCESS), H5Pclose);
  if (access.ok() && H5Pset_fclose_degree(access.id, H5F_CLOSE_STRONG) < 0) closed(access);
  return access;
}

// An empty dataset of `rank` dimensions, the first extendable without limit, the others
// fixed at row[0..rank-2]; chunks of `chunk_steps` steps; deflated at `compression` > 0.
bool create_extendable(hid_t group, const char* name, hid_t type, int rank, const hsize_t* row, hsize_t chunk_steps,
                       int compression) {
  // The arrays hold 3 dimensions, so rank must be 1 to 3. For rank 2 with row[0] = 500 and
  // chunk_steps = 1, dims becomes {0, 500}, maxdims {unlimited, 500} and chunk {1, 500}. With rank
  // 1 row is never read and may be null.
  std::array<hsize_t, 3> dims{0, 0, 0}, maxdims{H5S_UNLIMITED, 0, 0}, chunk{chunk_steps, 0, 0};
  for (int k = 1; k < rank; ++k) dims[k] = maxdims[k] = chunk[k] = row[k - 1];
  Id space(H5Screate_simple(rank, dims.data(), maxdims.data()), H5Sclose);
  Id create(H5Pcreate(H5P_DATASET_CREATE), H5Pclose);
  // HDF5 allows an unlimited dimension only in a chunked dataset, so the chunk shape is needed
  // even without compression.
  if (!space.ok() || !create.ok() || H5Pset_chunk(create.id, rank, chunk.data()) < 0) return false;
  if (compression > 0 && H5Pset_deflate(create.id, static_cast<unsigned>(compression)) < 0) return false;
  Id set(H5Dcreate2(group, name, type, space.id, H5P_DEFAULT, create.id, H5P_DEFAULT), H5Dclose);
  return set.ok() && closed(set);
}

// The extents of a dataset of `rank` dimensions; false for another rank.
bool extents(hid_t set, int rank, hsize_t* dims) {
  Id space(H5Dget_space(set), H5Sclose);
  // The rank is compared before the extents are fetched, because dims has room for only `rank`
  // numbers and a dataset of higher rank would write past it.
  return space.ok() && H5Sget_simple_extent_ndims(space.id) == rank &&
         H5Sget_simple_extent_dims(space.id, dims, nullptr) == rank && closed(space);
}

// Grows the dataset to step + 1 steps and writes `data` (one step: row[0..rank-2] values of
// `type`) as its last step.
bool append_step(hid_t set, int rank, const hsize_t* row, hsize_t step, hid_t type, const void* data) {
  // Appending step 2 of 500 values uses size {3, 500}, start {2, 0} and count {1, 500}: the
  // dataset grows to 3 steps and only the last is selected. `step` must equal the present number
  // of steps, or the resize would leave a gap or cut steps off.
  std::array<hsize_t, 3> size{step + 1, 0, 0}, start{step, 0, 0}, count{1, 0, 0};
  for (int k = 1; k < rank; ++k) size[k] = count[k] = row[k - 1];
  if (H5Dset_extent(set, size.data()) < 0) return false;
  // The file's dataspace is fetched after the resize; one taken earlier would not contain the new
  // step.
  Id file_space(H5Dget_space(set), H5Sclose);
  Id memory(H5Screate_simple(rank, count.data(), nullptr), H5Sclose);
  return file_space.ok() && memory.ok() &&
         H5Sselect_hyperslab(file_space.id, H5S_SELECT_SET, start.data(), nullptr, count.data(), nullptr) >= 0 &&
         H5Dwrite(set, type, memory.id, file_space.id, H5P_DEFAULT, data) >= 0 && closed(file_space) && closed(memory);
}

// The dataset's null value, when it carries one in its property group.
struct NullValue {
  bool held = false;
  float value = 0.0f;
};

// False means an HDF5 failure only. A dataset without the property group or without the null
// property is a normal case: the result is true with held left false.
bool null_value(hid_t dataset, NullValue& null) {
  null = {};
  const htri_t has_group = H5Lexists(dataset, properties_group, H5P_DEFAULT);
  if (has_group <= 0) return has_group == 0;
  Id group(H5Gopen2(dataset, properties_group, H5P_DEFAULT), H5Gclose);
  if (!group.ok()) return false;
  const htri_t has_value = H5Lexists(group.id, xf_null_property, H5P_DEFAULT);
  if (has_value <= 0) return has_value == 0 && closed(group);
  Id set(H5Dopen2(group.id, xf_null_property, H5P_DEFAULT), H5Dclose);
  hsize_t n = 0;
  // The property must be one-dimensional with at least one value; only its first value is read.
  if (!set.ok() || !extents(set.id, 1, &n) || n < 1) return false;
  Id first = one_element();
  Id file_space(H5Dget_space(set.id), H5Sclose);
  const hsize_t start = 0, count = 1;
  if (!first.ok() || !file_space.ok() ||
      H5Sselect_hyperslab(file_space.id, H5S_SELECT_SET, &start, nullptr, &count, nullptr) < 0 ||
      H5Dread(set.id, H5T_NATIVE_FLOAT, first.id, file_space.id, H5P_DEFAULT, &null.value) < 0)
    return false;
  null.held = true;
  return closed(first) && closed(file_space) && closed(set) && closed(group);
}

// Smallest and largest value of a step (of the magnitudes of a vector's values), without
// the null value and values that are not numbers; the null value (or 0) when none is left.
std::array<float, 2> step_range(std::span<const float> values, int n_components, const NullValue& null) {
  // The null value is matched exactly, as a float. One null or NaN component drops the whole
  // vector, so with a null value of -999 the vectors (3, 4) and (-999, 1) give the range 5 to 5.
  float low = 0.0f, high = 0.0f;
  bool any = false;
  const std::size_t width = static_cast<std::size_t>(std::max(n_components, 1));
  for (std::size_t i = 0; i + width <= values.size(); i += width) {
    // The squares are summed in double: a component of 1e30 squares to 1e60, beyond the range of a
    // float.
    double sum = 0.0;
    bool missing = false;
    for (std::size_t k = 0; k < width; ++k) {
      const float v = values[i + k];
      missing = missing || (null.held && v == null.value) || std::isnan(v);
      sum += static_cast<double>(v) * v;
    }
    if (missing) continue;
    const float v = width == 1 ? values[i] : static_cast<float>(std::sqrt(sum));
    // The first value kept sets both bounds; starting from 0 would put a false minimum into a step
    // of positive values.
    low = any ? std::min(low, v) : v;
    high = any ? std::max(high, v) : v;
    any = true;
  }
  if (!any) low = high = null.held ? null.value : 0.0f;
  return {low, high};
}

int create_dataset(XfHandle parent, const std::string& path, std::string_view grouptype, const std::string& units,
                   const std::string& time_units, int compression, XfHandle& dataset) {
  dataset = H5I_INVALID_HID;
  // The creation fails when the path is already taken or when a parent group in it does not exist,
  // since missing parents are not created.
  Id group(H5Gcreate2(parent, path.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), H5Gclose);
  if (!group.ok()) return xf_failed;
  const bool made = write_string_attribute(group.id, "Grouptype", grouptype) &&
                    write_int_attribute(group.id, "Data Type", 0) &&
                    write_int_attribute(group.id, "DatasetCompression", compression) &&
                    write_string_attribute(group.id, "DatasetUnits", units) &&
                    write_string_attribute(group.id, "TimeUnits", time_units) &&
                    create_extendable(group.id, "Times", H5T_IEEE_F64LE, 1, nullptr, steps_per_chunk, 0) &&
                    create_extendable(group.id, "Mins", H5T_IEEE_F32LE, 1, nullptr, steps_per_chunk, 0) &&
                    create_extendable(group.id, "Maxs", H5T_IEEE_F32LE, 1, nullptr, steps_per_chunk, 0);
  if (!made) return xf_failed;
  // From here the caller owns the group and closes it with xfclosegroup_f.
  dataset = group.release();
  return xf_created;
}

// One time step of n_values (x n_components for a vector; 0 for a scalar) values.
int write_time_step(XfHandle dataset, double time, hsize_t n_values, int n_components, std::span<const float> values) {
  const bool vector = n_components > 0;
  const int rank = vector ? 3 : 2;
  // A scalar leaves row[1] at 0, which is not used, since rank 2 reads only row[0].
  const hsize_t row[2] = {n_values, static_cast<hsize_t>(n_components)};
  // The shape is checked before the file is touched: 500 vectors of 2 components need exactly 1000
  // values. An empty step is refused, as it would also ask for a chunk of size 0.
  if (n_values == 0 || values.size() != n_values * (vector ? row[1] : 1)) return xf_wrong_shape;

  Id times(H5Dopen2(dataset, "Times", H5P_DEFAULT), H5Dclose);
  hsize_t step = 0;
  if (!times.ok() || !extents(times.id, 1, &step)) return xf_failed;
  const htri_t has_values = H5Lexists(dataset, "Values", H5P_DEFAULT);
  if (has_values < 0) return xf_failed;
  if (has_values == 0) {
    int compression = 0;
    // Values may be missing only before the first step; with times already stored, its absence is
    // a failure. A chunk holds one whole step, so an append fills a new chunk and leaves the
    // earlier ones alone.
    if (step != 0 || !read_int_attribute(dataset, "DatasetCompression", compression) ||
        !create_extendable(dataset, "Values", H5T_IEEE_F32LE, rank, row, 1, compression))
      return xf_failed;
  }
  Id set(H5Dopen2(dataset, "Values", H5P_DEFAULT), H5Dclose);
  std::array<hsize_t, 3> dims{};
  if (!set.ok()) return xf_failed;
  // The rank test comes first, so a scalar step offered to a vector dataset is a wrong shape.
  // Values must also hold exactly as many steps as Times.
  if (!extents(set.id, rank, dims.data()) || dims[0] != step || dims[1] != n_values || (vector && dims[2] != row[1]))
    return xf_wrong_shape;
  // The null value is looked up again at each step, so a property written later affects only the
  // ranges of the steps after it.
  NullValue null;
  if (!null_value(dataset, null)) return xf_failed;
  const std::array<float, 2> range = step_range(values, n_components, null);

  Id mins(H5Dopen2(dataset, "Mins", H5P_DEFAULT), H5Dclose);
  Id maxs(H5Dopen2(dataset, "Maxs", H5P_DEFAULT), H5Dclose);
  // Times grows last, so a step counts only once its values and range are written. If a write
  // fails after Values has grown, Values is one step longer than Times and the next call returns
  // xf_wrong_shape.
  const bool written = mins.ok() && maxs.ok() &&
                       append_step(set.id, rank, row, step, H5T_NATIVE_FLOAT, values.data()) &&
                       append_step(mins.id, 1, nullptr, step, H5T_NATIVE_FLOAT, &range[0]) &&
                       append_step(maxs.id, 1, nullptr, step, H5T_NATIVE_FLOAT, &range[1]) &&
                       append_step(times.id, 1, nullptr, step, H5T_NATIVE_DOUBLE, &time);
  return written && closed(set) && closed(mins) && closed(maxs) && closed(times) ? xf_ok : xf_failed;
}

}  // namespace

int xfpinitialize_f() {
  // Clearing the automatic error handler keeps HDF5 from printing its error stack; failures then
  // show only in the returned codes.
  return H5open() >= 0 && H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr) >= 0 ? xf_ok : xf_failed;
}

int xfcreatefile_f(const std::string& name, bool overwrite, XfHandle& file) {
  file = H5I_INVALID_HID;
  Id access = strong_close_access();
  if (!access.ok()) return xf_failed;
  // Without overwrite, an existing file makes the creation fail and is left as it was; with it,
  // the old contents are discarded.
  Id made(H5Fcreate(name.c_str(), overwrite ? H5F_ACC_TRUNC : H5F_ACC_EXCL, H5P_DEFAULT, access.id), H5Fclose);
  if (!made.ok() || !write_file_identity(made.id) || !closed(access)) return xf_failed;
  file = made.release();
  return xf_created;
}

int xfopenfile_f(const std::string& name, bool read_only, XfHandle& file) {
  file = H5I_INVALID_HID;
  Id access = strong_close_access();
  if (!access.ok()) return xf_failed;
  Id opened(H5Fopen(name.c_str(), read_only ? H5F_ACC_RDONLY : H5F_ACC_RDWR, access.id), H5Fclose);
  if (!opened.ok() || !closed(access)) return xf_failed;
  file = opened.release();
  return xf_ok;
}

int xfclosefile_f(XfHandle file) {
  const bool flushed = H5Fflush(file, H5F_SCOPE_LOCAL) >= 0;
  // The close stands first in the condition, so it runs even after a failed flush, and a failure
  // of either is reported.
  return H5Fclose(file) >= 0 && flushed ? xf_ok : xf_failed;
}

int xfopengroup_f(XfHandle parent, const std::string& path, XfHandle& group) {
  group = H5I_INVALID_HID;
  // The link is tested first; a missing group, or a missing parent within the path, gives
  // xf_failed.
  if (path.empty() || H5Lexists(parent, path.c_str(), H5P_DEFAULT) <= 0) return xf_failed;
  group = H5Gopen2(parent, path.c_str(), H5P_DEFAULT);  // fails on a link to anything but a group
  return group >= 0 ? xf_ok : xf_failed;
}

int xfcreatescalardataset_f(XfHandle parent, const std::string& path, const std::string& units,
                            const std::string& time_units, int compression, XfHandle& dataset) {
  // Scalar and vector datasets start out alike except for Grouptype; the number of components is
  // fixed by the first step written.
  return create_dataset(parent, path, "DATASET SCALAR", units, time_units, compression, dataset);
}

int xfcreatevectordataset_f(XfHandle parent, const std::string& path, const std::string& units,
                            const std::string& time_units, int compression, XfHandle& dataset) {
  return create_dataset(parent, path, "DATASET VECTOR", units, time_units, compression, dataset);
}

int xfcreatepropertygroup_f(XfHandle dataset, XfHandle& properties) {
  properties = H5I_INVALID_HID;
  const htri_t has = H5Lexists(dataset, properties_group, H5P_DEFAULT);
  if (has < 0) return xf_failed;
  properties = has > 0 ? H5Gopen2(dataset, properties_group, H5P_DEFAULT)
                       : H5Gcreate2(dataset, properties_group, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  // An existing group that was merely opened also returns xf_created, so the code does not tell
  // the two cases apart.
  return properties >= 0 ? xf_created : xf_failed;
}

// A property is a small dataset of its own: stored without compression whatever the level.
int xfwritepropertyfloat_f(XfHandle properties, const std::string& name, std::span<const float> values,
                           int /*compression*/) {
  if (values.empty()) return xf_failed;
  const htri_t has = H5Lexists(properties, name.c_str(), H5P_DEFAULT);
  // A property of the same name is unlinked and made anew, because the new values may differ in
  // number and the old dataset has a fixed size.
  if (has < 0 || (has > 0 && H5Ldelete(properties, name.c_str(), H5P_DEFAULT) < 0)) return xf_failed;
  const hsize_t n = values.size();
  Id space(H5Screate_simple(1, &n, nullptr), H5Sclose);
  if (!space.ok()) return xf_failed;
  Id set(H5Dcreate2(properties, name.c_str(), H5T_IEEE_F32LE, space.id, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT),
         H5Dclose);
  const bool written =
      set.ok() && H5Dwrite(set.id, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
  return written && closed(set) && closed(space) ? xf_ok : xf_failed;
}

int xfwritescalartimestep_f(XfHandle dataset, double time, std::span<const float> values) {
  // The 0 components mark a scalar, stored with rank 2; a vector of 1 component is stored with
  // rank 3.
  return write_time_step(dataset, time, values.size(), 0, values);
}

int xfwritevectortimestep_f(XfHandle dataset, double time, int n_values, int n_components,
                            std::span<const float> values) {
  // Tested before the cast: a negative count would turn into a huge unsigned one.
  if (n_values < 1 || n_components < 1) return xf_wrong_shape;
  return write_time_step(dataset, time, static_cast<hsize_t>(n_values), n_components, values);
}

// Serves dataset and property handles as well, since these are HDF5 groups too.
int xfclosegroup_f(XfHandle group) { return H5Gclose(group) >= 0 ? xf_ok : xf_failed; }

}  // namespace zan::platform
