/*
 * Checks that chosen reason codes are joined in the order of their set, whatever order they were
 * chosen in, and that a code foreign to the set comes back as the error. The sizes and names of
 * the built-in sets are pinned too.
 */
#include "redact/codes.hpp"

#include <gtest/gtest.h>

namespace vl::redact::codes {
namespace {

TEST(ReasonCodes, FollowTheSetsOrder) {
  // The dereference needs a known id, since code_set gives null for others.
  const CodeSet& foia = *code_set("foia");
  struct Case {
    std::vector<std::string> selected;
    std::string text;
  };
  const Case cases[] = {
      {{"(b)(6)", "(b)(1)(A)"}, "(b)(1)(A), (b)(6)"},
      {{"(b)(7)(C)", "(b)(6)"}, "(b)(6), (b)(7)(C)"},
      {{"(b)(6)", "(b)(6)"}, "(b)(6)"},  // chosen twice, written once
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(format_codes(foia, c.selected).value(), c.text);
  const std::vector<std::string> foreign{"(b)(6)", "(k)(1)"};
  EXPECT_EQ(format_codes(foia, foreign).error(), "(k)(1)");
}

TEST(ReasonCodes, TwoSets) {
  ASSERT_EQ(code_sets().size(), 2u);
  EXPECT_EQ(code_sets()[0].name, "U.S. FOIA");
  EXPECT_EQ(code_sets()[0].codes.size(), 16u);
  EXPECT_EQ(code_sets()[1].id, "privacy-act");
  EXPECT_EQ(code_sets()[1].name, "U.S. Privacy Act");
  EXPECT_EQ(code_sets()[1].codes.size(), 10u);
  EXPECT_EQ(code_set("gdpr"), nullptr);
}

}  // namespace
}  // namespace vl::redact::codes
