#include "pdf/dss_growth.hpp"

#include <gtest/gtest.h>

#include <string>

#include "cos/names.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::sign::pdf::detail {
namespace {

// 1,000 VRI entries that all share two arrays of 9,999 direct values: a
// comparison of every pair of elements would take 10^11 steps.
TEST(GrownDssObjects, SharedLargeArraysAreComparedOnceAndByHash) {
  using testkit::obj;
  std::string numbers;
  for (int i = 0; i < 9'999; ++i) numbers += std::to_string(i) + " ";
  std::string vri = "<<";
  std::string entries;
  for (int i = 0; i < 1'000; ++i) {
    vri += " /K" + std::to_string(i) + " " + std::to_string(100 + i) + " 0 R";
    entries += obj(100 + i, "<< /Cert 9 0 R /CRL 10 0 R >>");
  }
  vri += " >>";
  const auto bytes = testkit::pdf(testkit::document("/DSS 7 0 R") + obj(7, "<< /VRI 8 0 R >>") + obj(8, vri) +
                                  obj(9, "[" + numbers + "]") + obj(10, "[" + numbers + "]") + entries);
  const cos::Document signed_version = cos::Document::load(bytes).value();
  cos::Document current = signed_version.clone();
  // Every entry rewritten as a new object over new copies of the arrays,
  // each one value longer: all of it only grew.
  cos::Object::Array longer = *signed_version.object(9)->as_array();
  longer.emplace_back(std::int64_t{9'999});
  current.set_object(11, 0, cos::Object(longer));
  current.set_object(12, 0, cos::Object(longer));
  cos::Dictionary new_vri;
  for (int i = 0; i < 1'000; ++i) {
    cos::Dictionary entry;
    entry.set("Cert", cos::Object(cos::ObjectId{11, 0}));
    entry.set("CRL", cos::Object(cos::ObjectId{12, 0}));
    current.set_object(2000 + i, 0, cos::Object(std::move(entry)));
    new_vri.set("K" + std::to_string(i), cos::Object(cos::ObjectId{static_cast<std::uint32_t>(2000 + i), 0}));
  }
  current.set_object(8, 0, cos::Object(new_vri));
  DssWork work;
  const std::set<std::uint32_t> grown = grown_dss_objects(current, signed_version, &work);
  EXPECT_TRUE(grown.count(8));
  EXPECT_LT(work.comparisons, 100'000u);

  // An array that lost a value did not only grow.
  (void)current.update_dictionary(8, 0, [](cos::Dictionary& d) { d.remove("K5"); });
  EXPECT_FALSE(grown_dss_objects(current, signed_version).count(8));
}

}  // namespace
}  // namespace vl::sign::pdf::detail
