// File and dataset access of the two XMDF writers: the file made at the first output of a
// cold start, opened and closed at every output time; a dataset opened or made with its
// null value; one time step appended. Every status of the XMDF layer is checked: a failure
// stops the run naming the file (and the dataset), and nothing more is written to it.
#include <array>
#include <string>

#include "common/console.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/results/output_variables.hpp"
#include "solver/results/output_xmdf.hpp"

namespace sol {

namespace xf = zan::platform;

namespace {

constexpr const char* dataset_units = "none";
constexpr int no_compression = 0;
constexpr int property_compression = -1;

// " *** ERROR: <what> dataset <name> of output file named <file>"
[[noreturn]] void dataset_stop(const XmdfFile& file, const std::string& dataset, const std::string& what) {
  plain_stop("\n *** ERROR: " + what + " dataset " + dataset + " of output file named " + file.name, zan::To::both);
}

}  // namespace

XmdfFile::~XmdfFile() {
  if (handle >= 0) xf::xfclosefile_f(handle);  // a stop on the way; its own message stands
}

void xmdf_open_file(XmdfFile& file, const std::string& name, bool& started) {
  file.name = name;
  if (!started) {
    if (xf::xfpinitialize_f() < 0) zan::say("!!! Error in XF_INITIALIZE() in putput_XMDF", zan::To::screen);
    if (run.IREST == 0) {
      xf::XfHandle made = -1;
      if (xf::xfcreatefile_f(name, true, made) < 0)
        plain_stop("\n *** ERROR: unable to create output file named " + name, zan::To::both);
      if (xf::xfclosefile_f(made) < 0) zan::write_failure(name, 0);
    }
    started = true;
  }
  if (xf::xfopenfile_f(name, false, file.handle) < 0) {
    file.handle = -1;
    plain_stop("\n *** ERROR: unable to OPEN output file named " + name, zan::To::both);
  }
}

void xmdf_close_file(XmdfFile& file) {
  const int status = xf::xfclosefile_f(file.handle);
  file.handle = -1;
  if (status < 0) zan::write_failure(file.name, 0);
}

xf::XfHandle xmdf_open_dataset(const XmdfFile& file, const std::string& name, int kind,
                               const std::string& time_units) {
  xf::XfHandle dataset = -1;
  if (xf::xfopengroup_f(file.handle, name, dataset) >= 0) return dataset;
  const int made = kind == xmdf_vector ? xf::xfcreatevectordataset_f(file.handle, name, dataset_units, time_units,
                                                                     no_compression, dataset)
                                       : xf::xfcreatescalardataset_f(file.handle, name, dataset_units, time_units,
                                                                     no_compression, dataset);
  if (made <= 0)
    plain_stop("\n ERROR: COULD NOT CREATE DATASET - " + name + " in output file named " + file.name, zan::To::both);
  xf::XfHandle properties = -1;
  const std::array<float, 1> null{static_cast<float>(null_value)};
  if (xf::xfcreatepropertygroup_f(dataset, properties) <= 0 ||
      xf::xfwritepropertyfloat_f(properties, xf::xf_null_property, null, property_compression) < 0 ||
      xf::xfclosegroup_f(properties) < 0)
    dataset_stop(file, name, "unable to write the null value of");
  return dataset;
}

void xmdf_write_step(const XmdfFile& file, const XmdfDataset& dataset, std::span<const float> values) {
  const xf::XfHandle handle = xmdf_open_dataset(file, dataset.name, dataset.kind, "Seconds");
  const int status = dataset.kind == xmdf_vector
                         ? xf::xfwritevectortimestep_f(handle, run.TIME, static_cast<int>(values.size() / 2), 2, values)
                         : xf::xfwritescalartimestep_f(handle, run.TIME, values);
  if (status == xf::xf_wrong_shape)
    dataset_stop(file, dataset.name, "another number of values per time step (another mesh?) than in");
  if (status < 0 || xf::xfclosegroup_f(handle) < 0) dataset_stop(file, dataset.name, "unable to write a time step to");
}

}  // namespace sol
