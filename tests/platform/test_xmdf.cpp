// The XMDF layer over HDF5, read back through the HDF5 library: the file's identity, the
// refusals of files that cannot be made or opened, dataset groups with their attributes,
// time steps appended to a scalar and a vector dataset (also after the file is reopened),
// the range of each step without the null value, and steps of another shape refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/xmdf.hpp"
#include "tests/support/h5_read.hpp"
#include "tests/support/work_folder.hpp"

namespace {

namespace fs = std::filesystem;
namespace xf = zan::platform;
using testsupport::H5File;

struct XmdfLayerTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = testsupport::private_folder("xmdf_");
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(xf::xfpinitialize_f(), xf::xf_ok);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }

  // A new file holding one dataset group `name` of `kind` (1 scalar, 2 vector) with its null
  // value when `null` is set; the file and the group are left open.
  void make(const std::string& file_name, const std::string& name, int kind, bool null, xf::XfHandle& file,
            xf::XfHandle& dataset) const {
    ASSERT_EQ(xf::xfcreatefile_f(file_name, true, file), xf::xf_created);
    const int made = kind == 1 ? xf::xfcreatescalardataset_f(file, name, "m", "Seconds", 0, dataset)
                               : xf::xfcreatevectordataset_f(file, name, "m/s", "Seconds", 0, dataset);
    ASSERT_EQ(made, xf::xf_created);
    if (!null) return;
    xf::XfHandle properties = -1;
    const std::vector<float> minus_999{-999.0f};
    ASSERT_EQ(xf::xfcreatepropertygroup_f(dataset, properties), xf::xf_created);
    ASSERT_EQ(xf::xfwritepropertyfloat_f(properties, xf::xf_null_property, minus_999, -1), xf::xf_ok);
    ASSERT_EQ(xf::xfclosegroup_f(properties), xf::xf_ok);
  }
};

TEST_F(XmdfLayerTest, FileIdentityAndFilesThatCannotBeMadeOrOpened) {
  xf::XfHandle file = -1;
  ASSERT_EQ(xf::xfcreatefile_f(path("a.h5"), true, file), xf::xf_created);
  EXPECT_EQ(xf::xfclosefile_f(file), xf::xf_ok);
  {
    const H5File read(dir / "a.h5");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.members("/"), (std::vector<std::string>{"File Type", "File Version"}));
    EXPECT_EQ(read.string_value("/File Type"), "Xmdf");
    EXPECT_EQ(read.floats("/File Version"), std::vector<float>{99.99f});
  }

  fs::create_directory(dir / "folder.h5");
  testsupport::write_file(dir / "text.h5", "not an HDF5 file\n");
  const struct {
    const char* what;
    int status;
  } refused[] = {
      {"existing file without overwrite", xf::xfcreatefile_f(path("a.h5"), false, file)},
      {"a folder in the file's place", xf::xfcreatefile_f(path("folder.h5"), true, file)},
      {"a file in a folder that does not exist", xf::xfcreatefile_f(path("none/b.h5"), true, file)},
      {"opening a missing file", xf::xfopenfile_f(path("missing.h5"), false, file)},
      {"opening a text file", xf::xfopenfile_f(path("text.h5"), false, file)},
  };
  for (const auto& r : refused) EXPECT_EQ(r.status, xf::xf_failed) << r.what;
  EXPECT_FALSE(fs::exists(dir / "missing.h5"));

  // overwriting replaces the file and what it held
  xf::XfHandle dataset = -1;
  make(path("a.h5"), "Depth", 1, false, file, dataset);
  EXPECT_EQ(xf::xfclosefile_f(file), xf::xf_ok);
  ASSERT_EQ(xf::xfcreatefile_f(path("a.h5"), true, file), xf::xf_created);
  EXPECT_EQ(xf::xfopengroup_f(file, "Depth", dataset), xf::xf_failed);
  EXPECT_EQ(xf::xfclosefile_f(file), xf::xf_ok);
}

TEST_F(XmdfLayerTest, ScalarDatasetGrowsOneStepPerWrite) {
  xf::XfHandle file = -1, dataset = -1, opened = -1;
  ASSERT_EQ(xf::xfcreatefile_f(path("s.h5"), true, file), xf::xf_created);
  EXPECT_EQ(xf::xfopengroup_f(file, "Depth", opened), xf::xf_failed);
  EXPECT_EQ(xf::xfopengroup_f(file, "File Type", opened), xf::xf_failed);  // a dataset, not a group
  EXPECT_EQ(xf::xfcreatescalardataset_f(file, "File Type", "m", "Seconds", 0, opened), xf::xf_failed);
  ASSERT_EQ(xf::xfclosefile_f(file), xf::xf_ok);

  make(path("s.h5"), "Depth", 1, true, file, dataset);
  EXPECT_EQ(xf::xfwritescalartimestep_f(dataset, 0.5, std::vector<float>{1.0f, -999.0f, 3.0f}), xf::xf_ok);
  EXPECT_EQ(xf::xfwritescalartimestep_f(dataset, 1.5, std::vector<float>{2.0f, 4.0f, -999.0f}), xf::xf_ok);
  EXPECT_EQ(xf::xfclosegroup_f(dataset), xf::xf_ok);
  EXPECT_EQ(xf::xfopengroup_f(file, "Depth", opened), xf::xf_ok);
  EXPECT_EQ(xf::xfclosegroup_f(opened), xf::xf_ok);
  ASSERT_EQ(xf::xfclosefile_f(file), xf::xf_ok);

  const H5File read(dir / "s.h5");
  EXPECT_EQ(read.string_attribute("/Depth", "Grouptype"), "DATASET SCALAR");
  EXPECT_EQ(read.string_attribute("/Depth", "DatasetUnits"), "m");
  EXPECT_EQ(read.string_attribute("/Depth", "TimeUnits"), "Seconds");
  EXPECT_EQ(read.int_attribute("/Depth", "Data Type"), 0);
  EXPECT_EQ(read.int_attribute("/Depth", "DatasetCompression"), 0);
  EXPECT_EQ(read.doubles("/Depth/Times"), (std::vector<double>{0.5, 1.5}));
  EXPECT_EQ(read.dims("/Depth/Values"), (std::vector<hsize_t>{2, 3}));
  EXPECT_EQ(read.floats("/Depth/Values"), (std::vector<float>{1, -999, 3, 2, 4, -999}));
  EXPECT_EQ(read.floats("/Depth/Mins"), (std::vector<float>{1, 2}));  // the null value left out
  EXPECT_EQ(read.floats("/Depth/Maxs"), (std::vector<float>{3, 4}));
  EXPECT_EQ(read.floats("/Depth/PROPERTIES/nullvalue"), std::vector<float>{-999.0f});
  const testsupport::H5Structure s = read.structure();
  for (const char* series : {"/Depth/Times", "/Depth/Mins", "/Depth/Maxs", "/Depth/Values"})
    EXPECT_TRUE(s.at(series).unlimited) << series;
  EXPECT_EQ(s.at("/Depth/Times").type, "H5T_IEEE_F64LE");
  EXPECT_EQ(s.at("/Depth/Values").type, "H5T_IEEE_F32LE");
}

// The range of a step: without a null value every value counts; with it the null value is
// left out, and a step of null values only has the null value as its range.
TEST_F(XmdfLayerTest, RangeOfAStep) {
  const struct {
    bool null;
    std::vector<float> values;
    float min, max;
  } cases[] = {
      {false, {5, -999, 2}, -999, 5},
      {true, {5, -999, 2}, 2, 5},
      {true, {-999, -999, -999}, -999, -999},
  };
  for (const auto& c : cases) {
    xf::XfHandle file = -1, dataset = -1;
    make(path("r.h5"), "WSE", 1, c.null, file, dataset);
    EXPECT_EQ(xf::xfwritescalartimestep_f(dataset, 0.0, c.values), xf::xf_ok);
    EXPECT_EQ(xf::xfclosegroup_f(dataset), xf::xf_ok);
    ASSERT_EQ(xf::xfclosefile_f(file), xf::xf_ok);
    const H5File read(dir / "r.h5");
    EXPECT_EQ(read.floats("/WSE/Mins"), std::vector<float>{c.min}) << c.null << c.values[0];
    EXPECT_EQ(read.floats("/WSE/Maxs"), std::vector<float>{c.max}) << c.null << c.values[0];
  }
}

// Components interleaved per value; the range is that of the magnitudes.
TEST_F(XmdfLayerTest, VectorDatasetKeepsItsComponentsInterleaved) {
  xf::XfHandle file = -1, dataset = -1;
  make(path("v.h5"), "Velocity", 2, true, file, dataset);
  const std::vector<float> step{3, 4, 0, 1, -999, -999};
  EXPECT_EQ(xf::xfwritevectortimestep_f(dataset, 60.0, 3, 2, step), xf::xf_ok);
  EXPECT_EQ(xf::xfclosegroup_f(dataset), xf::xf_ok);
  ASSERT_EQ(xf::xfclosefile_f(file), xf::xf_ok);
  const H5File read(dir / "v.h5");
  EXPECT_EQ(read.string_attribute("/Velocity", "Grouptype"), "DATASET VECTOR");
  EXPECT_EQ(read.dims("/Velocity/Values"), (std::vector<hsize_t>{1, 3, 2}));
  EXPECT_EQ(read.floats("/Velocity/Values"), step);
  EXPECT_EQ(read.floats("/Velocity/Mins"), std::vector<float>{1});
  EXPECT_EQ(read.floats("/Velocity/Maxs"), std::vector<float>{5});
}

// A reopened file takes further steps; a step of another size is refused and leaves the
// dataset as it was.
TEST_F(XmdfLayerTest, StepsAppendedAfterReopeningAndStepsOfAnotherShapeRefused) {
  xf::XfHandle file = -1, scalar = -1, vector = -1;
  make(path("p.h5"), "Depth", 1, true, file, scalar);
  ASSERT_EQ(xf::xfcreatevectordataset_f(file, "Velocity", "none", "Seconds", 0, vector), xf::xf_created);
  EXPECT_EQ(xf::xfwritescalartimestep_f(scalar, 10.0, std::vector<float>{1, 2}), xf::xf_ok);
  EXPECT_EQ(xf::xfwritevectortimestep_f(vector, 10.0, 2, 2, std::vector<float>{1, 2, 3, 4}), xf::xf_ok);
  ASSERT_EQ(xf::xfclosefile_f(file), xf::xf_ok);

  ASSERT_EQ(xf::xfopenfile_f(path("p.h5"), false, file), xf::xf_ok);
  ASSERT_EQ(xf::xfopengroup_f(file, "Depth", scalar), xf::xf_ok);
  ASSERT_EQ(xf::xfopengroup_f(file, "Velocity", vector), xf::xf_ok);
  EXPECT_EQ(xf::xfwritescalartimestep_f(scalar, 20.0, std::vector<float>{3, 4}), xf::xf_ok);
  EXPECT_EQ(xf::xfwritescalartimestep_f(scalar, 30.0, std::vector<float>{5, 6, 7}), xf::xf_wrong_shape);
  EXPECT_EQ(xf::xfwritevectortimestep_f(vector, 20.0, 3, 2, std::vector<float>{1, 2, 3, 4, 5, 6}), xf::xf_wrong_shape);
  EXPECT_EQ(xf::xfwritevectortimestep_f(vector, 20.0, 1, 4, std::vector<float>{1, 2, 3, 4}), xf::xf_wrong_shape);
  EXPECT_EQ(xf::xfwritevectortimestep_f(vector, 20.0, 2, 2, std::vector<float>{1, 2, 3}), xf::xf_wrong_shape);
  ASSERT_EQ(xf::xfclosefile_f(file), xf::xf_ok);  // closes the groups left open with it

  const H5File read(dir / "p.h5");
  EXPECT_EQ(read.doubles("/Depth/Times"), (std::vector<double>{10.0, 20.0}));
  EXPECT_EQ(read.floats("/Depth/Values"), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(read.floats("/Depth/Maxs"), (std::vector<float>{2, 4}));
  EXPECT_EQ(read.dims("/Velocity/Values"), (std::vector<hsize_t>{1, 2, 2}));
  EXPECT_EQ(read.doubles("/Velocity/Times"), std::vector<double>{10.0});
}

}  // namespace
