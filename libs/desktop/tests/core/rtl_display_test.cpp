// Right-to-left texts put into the order they are seen in: a table of
// Hebrew and Arabic mixed with digits, Latin and brackets, Arabic joined
// into its presentation forms, checked against fribidi where it is
// installed; and a right-to-left catalog that hands out its translations in
// that order, placeholders still filled.
#include "desktop/rtl_display.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "desktop/i18n.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::desktop::widgets {
namespace {

// Hebrew alef, bet, gimel; the Hebrew word shalom.
#define ALEF "\u05D0"
#define BET "\u05D1"
#define GIMEL "\u05D2"
#define SHALOM "\u05E9\u05DC\u05D5\u05DD"
#define SHALOM_SEEN "\u05DD\u05D5\u05DC\u05E9"
// Arabic "open" (iftah), and as seen: reversed, each letter in its joined
// form (ha final, ta medial, fa initial, alef alone).
#define IFTAH "\u0627\u0641\u062A\u062D"
#define IFTAH_SEEN "\uFEA2\uFE98\uFED3\uFE8D"

struct Case {
  std::string text;
  std::string seen;
};

const Case kCases[] = {
    {"Open", "Open"},
    {"Page 3 of 5.", "Page 3 of 5."},  // no right-to-left letter: even the full stop stays
    {"", ""},
    {ALEF BET GIMEL, GIMEL BET ALEF},
    {ALEF BET " 123", "123 " BET ALEF},  // numbers keep their digits in order
    {IFTAH " PDF", "PDF " IFTAH_SEEN},
    {"PDF " IFTAH " 2.5", "2.5 " IFTAH_SEEN " PDF"},
    {ALEF BET " (3)", "(3) " BET ALEF},  // brackets mirrored
    {SHALOM " {name}", "{name} " SHALOM_SEEN},
    {"{n} " SHALOM, SHALOM_SEEN " {n}"},
    {SHALOM ": {count}", "{count} :" SHALOM_SEEN},
    {ALEF "\nb.\n" BET " 7", ALEF "\n.b\n7 " BET},   // each line on its own
    {"\u0628\u064E\u062A", "\uFE96\uFE91\u064E"},    // ba, fatha, ta: the mark stays after its letter
    {"\u200F" ALEF BET "\u202C", BET ALEF},          // controls left out
    {"\u0635 \u0661\u0662", "\u0661\u0662 \uFEB9"},  // Arabic-Indic digits
    {"\u0644\u0627", "\uFEFB"},                      // lam and alef make one ligature
    // Muhammad with its vowels: joined through the marks, which stay marks.
    {"\u0645\u064F\u062D\u064E\u0645\u0651\u064E\u062F", "\uFEAA\uFEE4\u0651\u064E\uFEA4\u064E\uFEE3\u064F"},
    {ALEF "\xFF", ALEF "\xFF"},  // not UTF-8: as it was
};

TEST(RtlDisplay, LinesComeOutInTheOrderTheyAreSeen) {
  for (const Case& c : kCases) EXPECT_EQ(rtl_display(c.text), c.seen) << c.text;
  EXPECT_FALSE(has_rtl("Page 3 of 5: \u00e9t\u00e9 \u4e2d"));
  EXPECT_TRUE(has_rtl("x " ALEF));
  EXPECT_TRUE(has_rtl("\u0627"));
}

TEST(RtlDisplay, AgreesWithFribidi) {
  if (!testkit::tool_available("fribidi")) GTEST_SKIP() << "fribidi is not installed";
  testkit::ScratchDir scratch;
  std::size_t compared = 0;
  for (const Case& c : kCases) {
    // fribidi keeps what it does not reorder in other ways: controls,
    // ill-formed bytes and texts with no right-to-left letter.
    if (!has_rtl(c.text) || c.text.find("\u200F") != std::string::npos || c.text.find('\xFF') != std::string::npos) {
      continue;
    }
    { std::ofstream(scratch / "in.txt") << c.text << "\n"; }
    const testkit::ProcessResult run =
        testkit::run_tool({"fribidi", "--rtl", "--nopad", "--nobreak", "--clean", "--reordernsm"},
                          {.seconds = 30, .input_file = (scratch / "in.txt").string()});
    ASSERT_TRUE(run.ok()) << run.describe();
    std::string expected = run.out;
    if (expected.ends_with('\n')) expected.pop_back();
    EXPECT_EQ(rtl_display(c.text), expected) << c.text;
    ++compared;
  }
  EXPECT_GE(compared, 10u);
}

TEST(RtlDisplay, RightToLeftCatalogHandsOutItsTextsInThatOrder) {
  const std::string text = "\tOpen\t" IFTAH
                           "\n"
                           "\tSaved {name}\t" SHALOM
                           " {name}\n"
                           "key\tDelete\t" ALEF BET
                           "\n"
                           "@plural\t{n} page|{n} pages\t" ALEF " {n}|" BET " {n}|" GIMEL " {n}|" ALEF BET
                           " {n}|" BET GIMEL " {n}|" GIMEL ALEF
                           " {n}\n"
                           "\tPrevious page\tPrevious " ALEF "\n";
  const i18n::Catalog rtl("ar", "test", text, i18n::PluralRule::Arabic, true);
  ASSERT_TRUE(rtl.maps().errors.empty()) << rtl.maps().errors.front();
  EXPECT_EQ(rtl.tr("Open"), IFTAH_SEEN);
  EXPECT_EQ(i18n::fill(rtl.tr("Saved {name}"), {{"name", "a.pdf"}}), "a.pdf " SHALOM_SEEN);
  EXPECT_EQ(rtl.tr_ctx("key", "Delete"), BET ALEF);
  EXPECT_EQ(rtl.tr_plural(2, "{n} page", "{n} pages"), "2 " GIMEL);
  EXPECT_EQ(rtl.tr_plural(11, "{n} page", "{n} pages"), "11 " GIMEL BET);
  EXPECT_EQ(rtl.tr("Previous page"), ALEF " Previous");
  EXPECT_EQ(rtl.tr("Not translated"), "Not translated");
  // The same rows in a left-to-right catalog stay as written.
  const i18n::Catalog ltr("xx", "test", text, i18n::PluralRule::Arabic, false);
  EXPECT_EQ(ltr.tr("Open"), IFTAH);
}

}  // namespace
}  // namespace vl::desktop::widgets
