// Reading HDF5 files back in the tests through the HDF5 C library itself, independent of the
// XMDF layer that wrote them: values, shapes, types and attributes of one object, and the
// structure of a whole file (every group, dataset and attribute with its type and shape) in
// the form that the structure of an `h5dump -H` listing is parsed into, so that a file can
// be compared with the headers of public sample files and with h5dump's view of it.
#pragma once
#include <hdf5.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// One object of a file: "GROUP", "DATASET" or "ATTRIBUTE"; its type as h5dump names it
// (H5T_STRING, H5T_IEEE_F32LE, H5T_IEEE_F64LE, H5T_STD_I32LE, H5T_STD_U8LE ...); its rank and
// whether its first dimension is extendable without limit.
struct H5Entry {
  std::string kind, type;
  int rank = 0;
  bool unlimited = false;
  bool operator==(const H5Entry&) const = default;
};

// Objects by path: "/Depth", "/Depth/Times", attributes as "/Depth@Grouptype".
using H5Structure = std::map<std::string, H5Entry>;

// An open file (read only), closed at the end of the scope.
struct H5File {
  hid_t id;
  explicit H5File(const std::filesystem::path& name) {
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    id = H5Fopen(name.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  }
  H5File(const H5File&) = delete;
  H5File& operator=(const H5File&) = delete;
  ~H5File() {
    if (id >= 0) H5Fclose(id);
  }
  bool ok() const { return id >= 0; }

  bool exists(const std::string& path) const {
    // every link on the way must exist for H5Lexists
    std::string prefix;
    std::istringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');) {
      if (part.empty()) continue;
      prefix += "/" + part;
      if (H5Lexists(id, prefix.c_str(), H5P_DEFAULT) <= 0) return false;
    }
    return true;
  }

  std::vector<hsize_t> dims(const std::string& path) const {
    const hid_t set = H5Dopen2(id, path.c_str(), H5P_DEFAULT);
    const hid_t space = H5Dget_space(set);
    std::vector<hsize_t> d(static_cast<std::size_t>(std::max(H5Sget_simple_extent_ndims(space), 0)));
    H5Sget_simple_extent_dims(space, d.data(), nullptr);
    H5Sclose(space);
    H5Dclose(set);
    return d;
  }

  // Every value of a dataset, read as `native` (H5T_NATIVE_FLOAT, H5T_NATIVE_DOUBLE).
  template <class T>
  std::vector<T> values(const std::string& path, hid_t native) const {
    std::size_t n = 1;
    for (hsize_t d : dims(path)) n *= static_cast<std::size_t>(d);
    std::vector<T> v(n);
    const hid_t set = H5Dopen2(id, path.c_str(), H5P_DEFAULT);
    if (n > 0 && H5Dread(set, native, H5S_ALL, H5S_ALL, H5P_DEFAULT, v.data()) < 0) v.clear();
    H5Dclose(set);
    return v;
  }
  std::vector<float> floats(const std::string& path) const { return values<float>(path, H5T_NATIVE_FLOAT); }
  std::vector<double> doubles(const std::string& path) const { return values<double>(path, H5T_NATIVE_DOUBLE); }

  // Step `step` (from 0) of the Values of dataset group `group`.
  std::vector<float> step(const std::string& group, std::size_t step) const {
    const std::vector<float> all = floats(group + "/Values");
    const std::vector<hsize_t> d = dims(group + "/Values");
    std::size_t per_step = 1;
    for (std::size_t k = 1; k < d.size(); ++k) per_step *= static_cast<std::size_t>(d[k]);
    if (d.empty() || step >= d[0]) return {};
    return {all.begin() + static_cast<long>(step * per_step), all.begin() + static_cast<long>((step + 1) * per_step)};
  }

  std::string string_attribute(const std::string& object, const std::string& name) const {
    const hid_t a = H5Aopen_by_name(id, object.c_str(), name.c_str(), H5P_DEFAULT, H5P_DEFAULT);
    const hid_t type = H5Aget_type(a);
    std::string text(H5Tget_size(type), '\0');
    H5Aread(a, type, text.data());
    H5Tclose(type);
    H5Aclose(a);
    return text.substr(0, text.find('\0'));
  }
  int int_attribute(const std::string& object, const std::string& name) const {
    int v = -12345;
    const hid_t a = H5Aopen_by_name(id, object.c_str(), name.c_str(), H5P_DEFAULT, H5P_DEFAULT);
    H5Aread(a, H5T_NATIVE_INT, &v);
    H5Aclose(a);
    return v;
  }
  // The first string of a string dataset.
  std::string string_value(const std::string& path) const {
    const hid_t set = H5Dopen2(id, path.c_str(), H5P_DEFAULT);
    const hid_t type = H5Dget_type(set);
    std::string text(H5Tget_size(type), '\0');
    H5Dread(set, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, text.data());
    H5Tclose(type);
    H5Dclose(set);
    return text.substr(0, text.find('\0'));
  }

  // Names of the members of a group, in name order.
  std::vector<std::string> members(const std::string& group) const {
    std::vector<std::string> names;
    H5G_info_t info{};
    if (H5Gget_info_by_name(id, group.c_str(), &info, H5P_DEFAULT) < 0) return names;
    for (hsize_t i = 0; i < info.nlinks; ++i) {
      const ssize_t n = H5Lget_name_by_idx(id, group.c_str(), H5_INDEX_NAME, H5_ITER_INC, i, nullptr, 0, H5P_DEFAULT);
      std::string name(static_cast<std::size_t>(n) + 1, '\0');
      H5Lget_name_by_idx(id, group.c_str(), H5_INDEX_NAME, H5_ITER_INC, i, name.data(), name.size(), H5P_DEFAULT);
      name.resize(static_cast<std::size_t>(n));
      names.push_back(name);
    }
    return names;
  }

  H5Structure structure() const {
    H5Structure s;
    walk("/", s);
    return s;
  }

  static std::string type_name(hid_t type) {
    const H5T_class_t cls = H5Tget_class(type);
    const std::size_t bits = 8 * H5Tget_size(type);
    const std::string order = H5Tget_order(type) == H5T_ORDER_BE ? "BE" : "LE";
    if (cls == H5T_STRING) return "H5T_STRING";
    if (cls == H5T_FLOAT) return "H5T_IEEE_F" + std::to_string(bits) + order;
    if (cls == H5T_INTEGER)
      return std::string("H5T_STD_") + (H5Tget_sign(type) == H5T_SGN_NONE ? "U" : "I") + std::to_string(bits) + order;
    return "H5T_OTHER";
  }

 private:
  static H5Entry shape(const char* kind, hid_t type, hid_t space) {
    H5Entry e{kind, type_name(type), std::max(H5Sget_simple_extent_ndims(space), 0), false};
    if (e.rank > 0) {
      std::vector<hsize_t> maxdims(static_cast<std::size_t>(e.rank));
      H5Sget_simple_extent_dims(space, nullptr, maxdims.data());
      e.unlimited = maxdims[0] == H5S_UNLIMITED;
    }
    return e;
  }

  static herr_t collect_name(hid_t, const char* name, const H5A_info_t*, void* names) {
    static_cast<std::vector<std::string>*>(names)->push_back(name);
    return 0;
  }

  static void attributes(hid_t object, const std::string& path, H5Structure& s) {
    std::vector<std::string> names;
    hsize_t at = 0;
    H5Aiterate2(object, H5_INDEX_NAME, H5_ITER_INC, &at, collect_name, &names);
    for (const std::string& name : names) {
      const hid_t a = H5Aopen(object, name.c_str(), H5P_DEFAULT);
      const hid_t type = H5Aget_type(a), space = H5Aget_space(a);
      s[path + "@" + name] = shape("ATTRIBUTE", type, space);
      H5Tclose(type);
      H5Sclose(space);
      H5Aclose(a);
    }
  }

  void walk(const std::string& group, H5Structure& s) const {
    for (const std::string& name : members(group)) {
      const std::string child = (group == "/" ? "" : group) + "/" + name;
      const hid_t object = H5Oopen(id, child.c_str(), H5P_DEFAULT);
      if (H5Iget_type(object) == H5I_GROUP) {
        s[child] = {"GROUP", "", 0, false};
        attributes(object, child, s);
        walk(child, s);
      } else {
        const hid_t type = H5Dget_type(object), space = H5Dget_space(object);
        s[child] = shape("DATASET", type, space);
        attributes(object, child, s);
        H5Tclose(type);
        H5Sclose(space);
      }
      H5Oclose(object);
    }
  }
};

// The structure of an `h5dump -H` (or -H -A) listing, in the form of H5File::structure.
inline H5Structure h5dump_structure(const std::string& listing) {
  H5Structure s;
  struct Frame {
    std::string path;  // empty for a brace that names no object (DATATYPE {, DATA {)
  };
  std::vector<Frame> stack;
  std::istringstream lines(listing);
  const auto parent_path = [&] {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
      if (!it->path.empty()) return it->path;
    return std::string();
  };
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    line = line.substr(first);
    const std::size_t open_quote = line.find('"');
    const bool opens = !line.empty() && line.back() == '{';
    if (line == "}") {
      if (!stack.empty()) stack.pop_back();
      continue;
    }
    for (const char* kind : {"GROUP", "DATASET", "ATTRIBUTE"}) {
      if (line.rfind(std::string(kind) + " \"", 0) != 0 || !opens) continue;
      const std::string name = line.substr(open_quote + 1, line.rfind('"') - open_quote - 1);
      const std::string parent = parent_path();
      std::string path;
      if (std::string(kind) == "ATTRIBUTE") path = parent + "@" + name;
      else path = name == "/" ? std::string("/") : (parent == "/" ? "" : parent) + "/" + name;
      if (path != "/") s[path].kind = kind;
      stack.push_back({path});
      line.clear();
      break;
    }
    if (line.empty()) continue;
    const std::string owner = parent_path();
    if (line.rfind("DATATYPE", 0) == 0 && s.count(owner)) {
      std::istringstream words(line);
      std::string word, type;
      words >> word >> type;
      s[owner].type = type;
    } else if (line.rfind("DATASPACE", 0) == 0 && s.count(owner)) {
      const std::size_t a = line.find('('), b = line.find(')');
      if (a != std::string::npos && b != std::string::npos) {
        const std::string dims = line.substr(a + 1, b - a - 1);
        s[owner].rank = static_cast<int>(std::count(dims.begin(), dims.end(), ',')) + 1;
        const std::size_t c = line.find('(', b);
        s[owner].unlimited = c != std::string::npos && line.compare(c + 2, 13, "H5S_UNLIMITED") == 0;
      }
    }
    if (opens) stack.push_back({""});
  }
  return s;
}

}  // namespace testsupport
