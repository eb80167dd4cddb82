// The drawing scale as the measuring panel reads it out: to the scale's
// decimals, with more where those would keep too little of a small factor,
// never a bare 0, and never the long decimal the file stores.
#include <gtest/gtest.h>

#include "desktop/models/scale_inputs.hpp"

namespace vl::desktop::measure_ui {
namespace {

TEST(ScaleText, TheFactorToTheScalesDecimals) {
  const struct {
    double per_point;
    const char* unit;
    std::uint8_t precision;
    std::string shown;
  } cases[] = {
      {1.0 / 72, "in", 2, "1 pt = 0.014 in"},  // two decimals would read 0.01
      {1.0 / 72, "in", 4, "1 pt = 0.0139 in"},
      {1.0 / 72, "in", 6, "1 pt = 0.013889 in"},
      {25.4 / 72, "mm", 2, "1 pt = 0.35 mm"},
      {25.4 / 72, "mm", 0, "1 pt = 0.35 mm"},
      {1, "pt", 2, "1 pt = 1 pt"},
      {2.5, "ft", 0, "1 pt = 2.5 ft"},
      {1234.5678, "m", 1, "1 pt = 1234.6 m"},
      {1e-9, "km", 2, "1 pt = 0.000000001 km"},  // six decimals still read 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    auto scale = measure::Scale::per_point(c.per_point, c.unit, c.precision);
    ASSERT_TRUE(scale.ok());
    EXPECT_EQ(scale_text(scale.value()), c.shown);
  }
}

}  // namespace
}  // namespace vl::desktop::measure_ui
