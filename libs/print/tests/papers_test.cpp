// The papers by size and name, the paper a job without one takes, and what
// is said when the printer is told another.
#include "print/papers.hpp"

#include <gtest/gtest.h>

namespace vl::print {
namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

TEST(Papers, BySizeAndName) {
  EXPECT_EQ(paper_of_size(595, 842), paper_named("A4"));
  EXPECT_EQ(paper_of_size(842, 595), paper_named("A4")) << "either orientation";
  // Letter is compared with a bare index because it is the first entry of kPapers, the same index
  // 0 that default_paper falls back to below.
  EXPECT_EQ(paper_of_size(612, 792), 0U);
  EXPECT_EQ(paper_of_size(500, 500), std::nullopt);
  EXPECT_EQ(paper_named("A4.Transverse"), std::nullopt);
  EXPECT_EQ(kPapers[*paper_named("Legal")].label, "US Legal");
}

TEST(Papers, TheDefaultPaper) {
  const std::size_t letter = 0, legal = *paper_named("Legal"), a4 = *paper_named("A4"), a5 = *paper_named("A5");
  // The A4 page carries fractions of a point, so the match has to allow for rounding. A page of
  // 500 x 700 fits no paper and passes the choice on to the next source.
  const Paper a4_page{595.28, 841.89}, odd_page{500, 700};
  const struct {
    const char* what;
    Options told;
    std::optional<Paper> first_page;
    std::optional<std::string_view> printer_default;
    std::size_t paper;
  } cases[] = {
      {"nothing known", {}, std::nullopt, std::nullopt, letter},
      {"the document's page", {}, a4_page, "Legal", a4},
      {"a page of no paper: the printer's default", {}, odd_page, "A5", a5},
      {"a printer default of no paper", {}, odd_page, "Env10", letter},
      {"the PageSize told first", {{"InputSlot", "Tray1"}, {"PageSize", "Legal"}}, a4_page, "A5", legal},
      {"a PageSize of no paper is passed over", {{"PageSize", "Env10"}}, a4_page, std::nullopt, a4},
  };
  // Each result is an index into kPapers, taken from the first source that names a known paper:
  // the told PageSize, the first page's size, the printer's default, then index 0. For odd_page
  // with "A5" the first two give nothing, so A5 is chosen.
  for (const auto& c : cases) EXPECT_EQ(default_paper(c.told, c.first_page, c.printer_default), c.paper) << c.what;
}

TEST(Papers, WhatIsSaidWhenThePrinterIsToldAnother) {
  const Paper letter{612, 792};
  EXPECT_EQ(paper_mismatch(Options{}, letter), std::nullopt);
  EXPECT_EQ(paper_mismatch(Options{{"PageSize", "Letter"}}, letter), std::nullopt);
  EXPECT_EQ(paper_mismatch(Options{{"PageSize", "A4"}}, letter),
            "the sheets are laid out on US Letter and the printer is told PageSize A4");
  EXPECT_EQ(paper_mismatch(Options{{"PageSize", "Env10"}}, letter),
            "the sheets are laid out on US Letter and the printer is told PageSize Env10");
  // A layout size that fits no paper is written in points, while the told PageSize is repeated as
  // given even when it is unknown, as with Env10 above.
  EXPECT_EQ(paper_mismatch(Options{{"PageSize", "Letter"}}, Paper{300, 400}),
            "the sheets are laid out on 300 x 400 pt and the printer is told PageSize Letter");
}

}  // namespace
}  // namespace vl::print
