/*
 * Checks, with tables of inputs and expected results, the functions between the text recognition
 * choices and the engine, and the sentences that report progress and results. The settings record
 * counts pages from 1, while the page lists made from it count from 0. hold_settings repairs a
 * record in place for the dialog, but options_of and chosen_pages also get records that were never
 * held, so they have to cope with raw values themselves.
 */
#include "desktop/models/ocr_choices.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vl::desktop::ocr_ui {
namespace {

using Pages = std::optional<std::vector<std::uint64_t>>;

// The range starts as 1 to 1, which exists in the shortest document. options_of turns the
// whole-number dpi into a float.
TEST(OcrChoices, AFreshRecordReadsAllPagesInEnglishAt300Dpi) {
  const OcrSettings settings;
  EXPECT_EQ(settings.language, "en");
  EXPECT_EQ(settings.dpi, 300u);
  EXPECT_EQ(settings.scope, PageScope::AllPages);
  EXPECT_EQ(settings.first_page, 1u);
  EXPECT_EQ(settings.last_page, 1u);
  const engine::ocr::OcrOptions options = options_of(settings);
  EXPECT_EQ(options.language, "en");
  EXPECT_EQ(options.dpi, 300.0f);
  EXPECT_TRUE(options.skip_pages_with_text);
}

// Both ends are brought within 1 and the page count, and a first page beyond the last comes down
// to it: 4-2 of 5 becomes 2-2, not 2-4. With 0 pages the upper bound still counts as 1, so 3-8
// becomes 1-1.
TEST(OcrChoices, TheDialogHoldsTheRangeToTheDocumentAndTheResolutionToTheEngines) {
  struct Case {
    std::uint64_t first, last, pages;
    std::uint32_t dpi;
    std::uint64_t shown_first, shown_last;
    std::uint32_t shown_dpi;
  };
  const Case cases[] = {
      {7, 9, 5, 300, 5, 5, 300},   // past the end: the last page
      {4, 2, 5, 300, 2, 2, 300},   // backwards: never runs so
      {0, 0, 5, 150, 1, 1, 150},   // page 0: the first page
      {2, 4, 5, 600, 2, 4, 600},   // inside: as it is
      {3, 8, 0, 72, 1, 1, 72},     // no document: 1 to 1
      {1, 5, 5, 0, 1, 5, 72},      // 0 dpi: the least the engine reads at
      {1, 5, 5, 5000, 1, 5, 600},  // 5000 dpi: the most
  };
  for (const Case& c : cases) {
    OcrSettings settings;
    settings.first_page = c.first;
    settings.last_page = c.last;
    settings.dpi = c.dpi;
    hold_settings(settings, c.pages);
    EXPECT_EQ(settings.first_page, c.shown_first) << c.first << "-" << c.last << " of " << c.pages;
    EXPECT_EQ(settings.last_page, c.shown_last) << c.first << "-" << c.last << " of " << c.pages;
    EXPECT_EQ(settings.dpi, c.shown_dpi) << c.dpi;
  }
}

// The result has three meanings: no value when the choice names no existing page, an empty list
// for all pages, otherwise the pages counted from 0. Mixing up the first two would turn a mistaken
// range into a run over the whole document.
TEST(OcrChoices, AChoiceNamesThePagesTheDocumentHasOrNone) {
  struct Case {
    PageScope scope;
    std::uint64_t first, last, current, pages;
    Pages expected;
  };
  // Unlike hold_settings, chosen_pages does not repair a bad range: 5-2 gives no value. It cuts
  // off what lies past the end, so 4-9 of 5 leaves pages 4 and 5, listed as 3 and 4. Current page
  // 5 of 5 is one past the last index, 4.
  const Case cases[] = {
      {PageScope::AllPages, 1, 1, 0, 5, std::vector<std::uint64_t>{}},  // the engine's every page
      {PageScope::CurrentPage, 1, 1, 2, 5, std::vector<std::uint64_t>{2}},
      {PageScope::CurrentPage, 1, 1, 5, 5, std::nullopt},  // a page the document no longer has
      {PageScope::PageRange, 2, 4, 0, 5, std::vector<std::uint64_t>{1, 2, 3}},
      {PageScope::PageRange, 4, 9, 0, 5, std::vector<std::uint64_t>{3, 4}},  // the pages that exist
      {PageScope::PageRange, 0, 0, 0, 5, std::nullopt},                      // "0"
      {PageScope::PageRange, 5, 2, 0, 5, std::nullopt},                      // "5-2"
      {PageScope::PageRange, 7, 9, 0, 5, std::nullopt},                      // past the end
  };
  for (const Case& c : cases) {
    OcrSettings settings;
    settings.scope = c.scope;
    settings.first_page = c.first;
    settings.last_page = c.last;
    EXPECT_EQ(chosen_pages(settings, c.current, c.pages), c.expected)
        << static_cast<int>(c.scope) << " " << c.first << "-" << c.last << " current " << c.current;
  }
}

// The limits are applied here again, since no hold_settings call comes first. Whole numbers this
// small are exact in a float, so plain equality will do.
TEST(OcrChoices, TheEngineGetsTheResolutionWithinItsLimits) {
  const std::pair<std::uint32_t, float> cases[] = {{0, 72}, {71, 72}, {72, 72}, {150, 150}, {600, 600}, {5000, 600}};
  for (const auto& [dpi, read_at] : cases) {
    OcrSettings settings;
    settings.dpi = dpi;
    EXPECT_EQ(options_of(settings).dpi, read_at) << dpi;
  }
}

TEST(OcrChoices, ClosedBoxesShowTheLanguageNameAndTheResolutionAsTyped) {
  const std::pair<std::string_view, std::string_view> names[] = {
      {"en", "English"},
      {"fr", "Fran\u00e7ais"},
      {"de", "Deutsch"},
      {"pl", "Polski"},
      // A code the recogniser does not know reads as English.
      {"xx", "English"},
      {"", "English"},
  };
  for (const auto& [code, name] : names) EXPECT_EQ(language_name(code), name) << code;
  EXPECT_EQ(dpi_text(300), "300 dpi");
  EXPECT_EQ(dpi_text(72), "72 dpi");
  // Compared in order, largest first. All four lie within 72 to 600, so holding the settings
  // leaves a resolution picked from the list as it is.
  EXPECT_EQ(std::vector<std::uint32_t>(kDpiChoices.begin(), kDpiChoices.end()),
            (std::vector<std::uint32_t>{600, 300, 150, 72}));
}

// done counts finished steps, and the text names the one under way, done + 1, held to the total: 2
// of 5 reads 3, while 5 of 5 stays 5. A total of 0 is shown as 1.
TEST(OcrChoices, ProgressCountsFromOneAndNeverPastTheTotal) {
  struct Case {
    std::uint64_t done, total;
    std::string page, file;
  };
  const Case cases[] = {
      {0, 0, "Recognizing text\u2026 page 1 of 1", "Recognizing text\u2026 file 1 of 1"},  // before the first step
      {2, 5, "Recognizing text\u2026 page 3 of 5", "Recognizing text\u2026 file 3 of 5"},
      {5, 5, "Recognizing text\u2026 page 5 of 5", "Recognizing text\u2026 file 5 of 5"},  // the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page_progress_text(c.done, c.total), c.page);
    EXPECT_EQ(file_progress_text(c.done, c.total), c.file);
  }
}

// Each count picks its own singular, and 0 takes the plural. The clause about pages that had text
// is left out when skipped is 0.
TEST(OcrChoices, TheDocumentSummaryCountsWordsPagesAndPagesLeftAlone) {
  struct Case {
    std::uint64_t words, pages, skipped;
    std::string text;
  };
  const Case cases[] = {
      {1, 1, 0, "Recognized 1 word on 1 page"},
      {12, 3, 0, "Recognized 12 words on 3 pages"},
      {40, 2, 1, "Recognized 40 words on 2 pages; 1 page already had text"},
      {0, 0, 4, "Recognized 0 words on 0 pages; 4 pages already had text"},
  };
  for (const Case& c : cases) EXPECT_EQ(document_summary(c.words, c.pages, c.skipped), c.text);

  std::vector<engine::ocr::PageResult> read(3);
  read[0].words.resize(2);
  read[1].error = "the page already contains text";
  // A page read without a word counts with those left alone.
  const PageCounts counts = page_counts(read);
  EXPECT_EQ(counts.with_words, 1u);
  EXPECT_EQ(counts.without, 2u);
}

// Failed files stay out of the file count. Their lines are joined by semicolons after a single
// "failed:", and the clause is dropped when there are none.
TEST(OcrChoices, TheFilesSummaryCountsFinishedFilesAndListsTheFailed) {
  const std::string missing =
      "the text recognition models are not installed (reinstall Vellarin, or set VELLARIN_MODELS to the folder that "
      "holds them)";
  struct Case {
    FilesTally tally;
    std::string text;
  };
  const Case cases[] = {
      {{0, 0, {}}, "Recognized 0 words in 0 files"},
      {{7, 1, {}}, "Recognized 7 words in 1 file"},
      {{30, 2, {"b.pdf: the document could not be read"}},
       "Recognized 30 words in 2 files; failed: b.pdf: the document could not be read"},
      // One finished file says "in 1 file" even when others failed.
      {{5, 1, {"a.pdf: x", "c.pdf: y"}}, "Recognized 5 words in 1 file; failed: a.pdf: x; c.pdf: y"},
      {{0, 0, {"a.pdf: the document could not be read"}},
       "Recognized 0 words in 0 files; failed: a.pdf: the document could not be read"},
      // The engine could not load: no file of five was read.
      {{0, 0, {missing}}, "Recognized 0 words in 0 files; failed: " + missing},
  };
  for (const Case& c : cases) EXPECT_EQ(files_summary(c.tally), c.text);
}

}  // namespace
}  // namespace vl::desktop::ocr_ui
