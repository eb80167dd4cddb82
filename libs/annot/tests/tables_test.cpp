// The pure tables shared by the appearance code and the annotation model:
// stamp kinds, line endings, number text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "annot/appearance.hpp"
#include "annot/format_number.hpp"
#include "annot/line_ending.hpp"
#include "annot/stamp_kind.hpp"

namespace vl::annot {
namespace {

// These must equal the program's default stamp colours digit for digit, since the table compares
// them exactly. Changing a default means changing it here as well.
constexpr Rgb kGreen{0.13, 0.55, 0.13};
constexpr Rgb kRed{0.8, 0.1, 0.1};
constexpr Rgb kOrange{0.85, 0.35, 0.05};
constexpr Rgb kBlue{0.1, 0.3, 0.7};

// A row's position is its tag, so rows can't be reordered or inserted in the middle without
// changing what a tag means. Labels are not unique: Approved and VLDynApproved both read APPROVED,
// and only the name tells the standard stamp from the dynamic one.
TEST(StampKind, NamesLabelsColoursAndGroupsByTag) {
  const struct {
    const char* name;
    const char* label;
    Rgb color;
    StampCategory category;
  } rows[] = {
      {"Approved", "APPROVED", kGreen, StampCategory::Standard},                         // 0
      {"VLCompleted", "COMPLETED", kGreen, StampCategory::Standard},                     // 1
      {"Confidential", "CONFIDENTIAL", kRed, StampCategory::Standard},                   // 2
      {"Draft", "DRAFT", kBlue, StampCategory::Standard},                                // 3
      {"Final", "FINAL", kGreen, StampCategory::Standard},                               // 4
      {"ForComment", "FOR COMMENT", kBlue, StampCategory::Standard},                     // 5
      {"ForPublicRelease", "FOR PUBLIC RELEASE", kBlue, StampCategory::Standard},        // 6
      {"VLInformationOnly", "INFORMATION ONLY", kBlue, StampCategory::Standard},         // 7
      {"NotApproved", "NOT APPROVED", kRed, StampCategory::Standard},                    // 8
      {"NotForPublicRelease", "NOT FOR PUBLIC RELEASE", kRed, StampCategory::Standard},  // 9
      {"VLPreliminaryResults", "PRELIMINARY RESULTS", kBlue, StampCategory::Standard},   // 10
      {"VLVoid", "VOID", kRed, StampCategory::Standard},                                 // 11
      {"VLAccepted", "ACCEPTED", kGreen, StampCategory::SignHere},                       // 12: signing group
      {"VLInitialHere", "INITIAL HERE", kOrange, StampCategory::SignHere},               // 13
      {"VLRejected", "REJECTED", kRed, StampCategory::SignHere},                         // 14
      {"VLSignHere", "SIGN HERE", kOrange, StampCategory::SignHere},                     // 15
      {"VLWitness", "WITNESS", kOrange, StampCategory::SignHere},                        // 16
      {"VLDynApproved", "APPROVED", kGreen, StampCategory::Dynamic},                     // 17: dynamic stamps
      {"VLDynConfidential", "CONFIDENTIAL", kRed, StampCategory::Dynamic},               // 18
      {"VLDynReceived", "RECEIVED", kGreen, StampCategory::Dynamic},                     // 19
      {"VLDynReviewed", "REVIEWED", kGreen, StampCategory::Dynamic},                     // 20
      {"VLDynRevised", "REVISED", kBlue, StampCategory::Dynamic},                        // 21
  };
  // Stops the build when a kind is added without a row, and keeps the loop below from reading past
  // the table.
  static_assert(std::size(rows) == StampKind::kCount);
  for (std::uint8_t tag = 0; tag < StampKind::kCount; ++tag) {
    SCOPED_TRACE(rows[tag].name);
    const std::optional<StampKind> kind = StampKind::from_tag(tag);
    ASSERT_TRUE(kind.has_value());
    EXPECT_EQ(kind->tag(), tag);
    EXPECT_EQ(kind->name(), rows[tag].name);
    EXPECT_EQ(kind->label(), rows[tag].label);
    EXPECT_EQ(kind->default_color(), rows[tag].color);
    EXPECT_EQ(kind->category(), rows[tag].category);
    // Looking up the name must lead back to the same kind, so two kinds can't share a name.
    EXPECT_EQ(StampKind::from_name(rows[tag].name), kind);
  }
  // The group values are the ones the desktop and the engine store.
  EXPECT_EQ(static_cast<int>(StampCategory::Dynamic), 0);
  EXPECT_EQ(static_cast<int>(StampCategory::SignHere), 1);
  EXPECT_EQ(static_cast<int>(StampCategory::Standard), 2);
}

// A name read from a file has to match byte for byte, so any cleaning is up to the caller.
TEST(StampKind, LookupsAreExact) {
  EXPECT_EQ(StampKind::from_name("approved"), std::nullopt);   // case matters
  EXPECT_EQ(StampKind::from_name("Approved "), std::nullopt);  // no trimming
  EXPECT_EQ(StampKind::from_name("Completed"), std::nullopt);  // the program's names carry VL
  EXPECT_EQ(StampKind::from_name(""), std::nullopt);
  // The tags run from 0 to 21, so 22 is the first one out of range, and 255 is the largest value a
  // tag's byte can hold.
  EXPECT_EQ(StampKind::from_tag(22), std::nullopt);
  EXPECT_EQ(StampKind::from_tag(255), std::nullopt);
}

// The position in this array is the numeric value of the style, so the test pins the order of the
// enumeration as well as the spelling of the names. Each name must also lead back to its own
// style.
TEST(LineEnding, NamesInOrderAndExactLookup) {
  const char* names[] = {"None",        "Square", "Circle",     "Diamond",      "OpenArrow",
                         "ClosedArrow", "Butt",   "ROpenArrow", "RClosedArrow", "Slash"};
  // Ties the array to the enumeration: a new style without a name here fails to compile.
  static_assert(std::size(names) == LineEnding::kCount);
  for (std::size_t i = 0; i < LineEnding::kCount; ++i) {
    const LineEnding ending(static_cast<LineEnding::Style>(i));
    EXPECT_EQ(ending.name(), names[i]);
    EXPECT_EQ(LineEnding::from_name(names[i]), ending);
  }
  EXPECT_EQ(LineEnding::from_name("none"), std::nullopt);         // case matters
  EXPECT_EQ(LineEnding::from_name("OpenArrow\n"), std::nullopt);  // no trimming
  EXPECT_EQ(LineEnding::from_name("Arrow"), std::nullopt);
}

// Numbers are rounded to at most three decimals, and needless zeros and the point are dropped, so
// 2 prints without a fraction. The value -0.0004 rounds to zero and must lose its sign too, or the
// text would read "-0". The expected contents in the appearance tests rely on this rule.
TEST(FormatNumber, IsTheContentNumberText) {
  // The annotation model and the appearance code print with one rule.
  EXPECT_EQ(format_number(1.5), "1.5");
  EXPECT_EQ(format_number(2), "2");
  EXPECT_EQ(format_number(0.12345), "0.123");
  EXPECT_EQ(format_number(-0.0004), "0");
}

}  // namespace
}  // namespace vl::annot
