// Texts holding right-to-left script put into the order they are seen in:
// tables of Hebrew and Arabic mixed with digits, Latin and brackets, laid
// out on a right-to-left base (translations) and on a left-to-right one
// (file names and authors), Arabic joined into its presentation forms,
// checked against fribidi where it is installed; the colon, placeholder
// and shortcut rules of translated lines; and a right-to-left catalog that
// hands out its translations in that order, placeholders still filled.
#include "desktop/rtl_display.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <span>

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

// On a left-to-right base: what a file name or an author reads as.
const Case kLeftToRight[] = {
    {"report.pdf", "report.pdf"},
    {ALEF BET GIMEL ".pdf", GIMEL BET ALEF ".pdf"},
    {"Scan " SHALOM " 2024.pdf", "Scan 2024 " SHALOM_SEEN ".pdf"},  // the number goes with the Hebrew word
    {IFTAH " 12 " SHALOM, SHALOM_SEEN " 12 " IFTAH_SEEN},           // the digits between two words keep their place
    {"a (" ALEF BET ") b", "a (" BET ALEF ") b"},
    {"\u202B" ALEF BET "\u202C x", BET ALEF " x"},  // controls left out
    {"x " ALEF "\n" BET " y", "x " ALEF "\n" BET " y"},
};

TEST(RtlDisplay, LinesComeOutInTheOrderTheyAreSeen) {
  for (const Case& c : kCases) EXPECT_EQ(visual_text(c.text), c.seen) << c.text;
  for (const Case& c : kLeftToRight) EXPECT_EQ(display_order(c.text).view(), c.seen) << c.text;
  // Nothing to reorder: the very same bytes come back, no copy made.
  const std::string latin = "Page 3 of 5: été 中";
  EXPECT_EQ(display_order(latin).view().data(), latin.data());
  EXPECT_FALSE(has_rtl("Page 3 of 5: \u00e9t\u00e9 \u4e2d"));
  EXPECT_TRUE(has_rtl("x " ALEF));
  EXPECT_TRUE(has_rtl("\u0627"));
}

TEST(RtlDisplay, AgreesWithFribidi) {
  if (!testkit::tool_available("fribidi")) GTEST_SKIP() << "fribidi is not installed";
  testkit::ScratchDir scratch;
  std::size_t compared = 0;
  const auto compare = [&](std::span<const Case> cases, const char* base, auto convert) {
    for (const Case& c : cases) {
      // fribidi keeps what it does not reorder in other ways: controls,
      // ill-formed bytes, texts with no right-to-left letter, and a
      // translated line's closing colon and {placeholders}, kept apart here.
      if (!has_rtl(c.text) || c.text.find_first_of("\xE2\xFF{:") != std::string::npos) continue;
      { std::ofstream(scratch / "in.txt") << c.text << "\n"; }
      const testkit::ProcessResult run =
          testkit::run_tool({"fribidi", base, "--nopad", "--nobreak", "--clean", "--reordernsm"},
                            {.seconds = 30, .input_file = (scratch / "in.txt").string()});
      ASSERT_TRUE(run.ok()) << run.describe();
      std::string expected = run.out;
      if (expected.ends_with('\n')) expected.pop_back();
      EXPECT_EQ(convert(c.text), expected) << base << " " << c.text;
      ++compared;
    }
  };
  compare(kCases, "--rtl", [](const std::string& text) { return visual_text(text); });
  compare(kLeftToRight, "--ltr", [](const std::string& text) { return std::string(display_order(text)); });
  EXPECT_GE(compared, 12u);
}

TEST(RtlDisplay, TranslatedLinesKeepColonsPlaceholdersAndShortcuts) {
  std::string many_spans = SHALOM;
  for (int i = 0; i < 65; ++i) many_spans += " {" ALEF BET "}";
  std::string many_seen = "{" BET ALEF "}";  // the 65th span, not protected, is reordered
  for (int i = 0; i < 64; ++i) many_seen += " {" ALEF BET "}";
  many_seen += " " SHALOM_SEEN;
  const Case rows[] = {
      {ALEF BET ":", BET ALEF ":"},                              // one word: the colon stays at the end
      {"  " ALEF BET ":  ", "  " BET ALEF ":  "},                // white space where it was
      {ALEF " " BET " " GIMEL ":", GIMEL " " BET " " ALEF ":"},  // three words
      {ALEF " " BET " " GIMEL " " SHALOM ":", ":" SHALOM_SEEN " " GIMEL " " BET " " ALEF},  // four: reordered
      {SHALOM " {" ALEF BET "}", "{" ALEF BET "} " SHALOM_SEEN},                            // a brace span as written
      {SHALOM " ⇧⌘Z", "⇧⌘Z " SHALOM_SEEN},                            // a shortcut label in one piece
      {SHALOM "  {" ALEF BET "}", "{" BET ALEF "}  " SHALOM_SEEN},  // no protection at all
      {many_spans, many_seen},
  };
  for (const Case& row : rows) EXPECT_EQ(visual_line(row.text), row.seen) << row.text;
  for (const Case& row : rows) EXPECT_EQ(visual_text(row.text + "\n" + row.text), row.seen + "\n" + row.seen);
}

TEST(RtlDisplay, SpansRunsAndCharacterClasses) {
  // A right-to-left run: the bracketed digit reversed and mirrored reads
  // "(3)", then the space, then the word as it is seen.
  EXPECT_EQ(reverse_rtl_run(U"\u05E9\u05DC\u05D5\u05DD (3)"), U"(3) \u05DD\u05D5\u05DC\u05E9");
  EXPECT_EQ(reverse_rtl_run(U"\u200F\u05D0[x]\u202C"), U"[x]\u05D0");
  const struct {
    std::string text;
    std::optional<std::pair<std::size_t, std::size_t>> span;
  } spans[] = {
      {"no span", std::nullopt},
      {"open { only", std::nullopt},
      {"a {b} c", std::pair<std::size_t, std::size_t>{2, 5}},
      {"press Ctrl\u21E7K now", std::pair<std::size_t, std::size_t>{6, 14}},
      {"(\u2318K)", std::pair<std::size_t, std::size_t>{1, 5}},
      {"x\u2325{y}", std::pair<std::size_t, std::size_t>{0, 4}},  // the label starts first and ends at the brace
      {"{a} \u2318", std::pair<std::size_t, std::size_t>{0, 3}},  // the brace first
  };
  for (const auto& row : spans) EXPECT_EQ(find_protected_span(row.text), row.span) << row.text;
  const auto [text, texts] = protect_spans("a {b} \u2318K {c");
  EXPECT_EQ(text, "a \uE000 \uE001 {c");
  EXPECT_EQ(texts, (std::vector<std::string>{"{b}", "\u2318K"}));
  for (const char32_t c :
       {U'\u0590', U'\u08FF', U'\uFB1D', U'\uFDFF', U'\uFE70', U'\uFEFC', U'\U00010800', U'\U0001EFFF'}) {
    EXPECT_TRUE(is_rtl_char(c)) << static_cast<unsigned>(c);
  }
  for (const char32_t c : {U'\u058F', U'\u0900', U'\uFEFD', U'\uFEFF', U'\U0001F000', U'a'}) {
    EXPECT_FALSE(is_rtl_char(c)) << static_cast<unsigned>(c);
  }
  EXPECT_TRUE(is_bidi_control(U'\u061C') && is_bidi_control(U'\u2069') && !is_bidi_control(U'\u2065'));
  EXPECT_EQ(mirror_bracket(U'\u00AB'), U'\u00BB');
  EXPECT_EQ(mirror_bracket(U'<'), U'>');
  EXPECT_EQ(mirror_bracket(U'\u2039'), U'\u2039');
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
  ASSERT_TRUE(rtl.errors().empty()) << rtl.errors().front();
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
