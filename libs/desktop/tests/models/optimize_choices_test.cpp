/*
 * Checks the functions behind the optimise choices and the texts that report on a run.
 * choose_compression, hold_resolutions and set_discard change the caller's settings in place, so
 * the tests read the same object back. On the way out, images_optimized and items_discarded reduce
 * reports to two counts, result_details words such counts, and saved_text puts a detail of that
 * form after the sizes. audit_lines separately turns audit entries into table rows that end with a
 * total.
 */
#include "desktop/models/optimize_choices.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vl::desktop::optimize_ui {
namespace {

using optimize::ImageCompression;
using redact::SanitizeCategory;
namespace stage = engine::optimizer::stage;

// The smallest distance wins. On a tie the lower level must stay, so a search from the lowest up
// may switch only to a strictly nearer one; switching on an equal distance would show High for 70.
TEST(OptimizeChoices, TheQualityBoxShowsTheNearestLevelAndTheEarlierOneOnATie) {
  struct Case {
    // An int so that a failing row prints a number; a std::uint8_t would be streamed as a
    // character.
    int quality;
    std::string_view shown;
  };
  const Case cases[] = {
      {70, "Medium"},   // 10 from 60 and from 80: the earlier level
      {35, "Minimum"},  // 10 from 25 and from 45: the earlier level
      {52, "Low"},      // 7 from 45, 8 from 60
      {53, "Medium"},   // 8 from 45, 7 from 60
      {90, "Maximum"},  // 10 from 80, 5 from 95
      {60, "Medium"},  {25, "Minimum"}, {0, "Minimum"}, {100, "Maximum"}, {81, "High"},
  };
  for (const Case& c : cases) EXPECT_EQ(nearest_quality_label(std::uint8_t(c.quality)), c.shown) << c.quality;
  // With no levels to pick from, Medium stands in.
  EXPECT_EQ(nearest_quality_label(12, {}), "Medium");
}

// Quality is set to 60 only when the compression changes to JPEG. The first call relies on a fresh
// record being JPEG already, or the 95 would be lost. Code that assigns compression directly would
// bypass this and bring the old quality back.
TEST(OptimizeChoices, JpegChosenAfterAnotherCompressionStartsAtSixtyAndKeepsItsQualityOtherwise) {
  optimize::ImageSettings settings;
  settings.quality = 95;
  choose_compression(settings, ImageCompression::Jpeg);  // JPEG again: kept
  EXPECT_EQ(settings.quality, 95);
  choose_compression(settings, ImageCompression::Zip);  // the byte stays while ZIP is chosen
  EXPECT_EQ(settings.compression, ImageCompression::Zip);
  EXPECT_EQ(settings.quality, 95);
  choose_compression(settings, ImageCompression::Jpeg);
  EXPECT_EQ(settings.compression, ImageCompression::Jpeg);
  EXPECT_EQ(settings.quality, 60);
  settings.quality = 25;
  choose_compression(settings, ImageCompression::RetainExisting);
  choose_compression(settings, ImageCompression::Jpeg);
  EXPECT_EQ(settings.quality, 60);
}

// Both values are held to 9 to 2400, and the target wins over the threshold: 300 with 225 becomes
// 300 with 300, not 225 with 225. NaN needs its own care, because an ordering comparison with it
// is false and std::clamp would hand it back; here it becomes 9.
TEST(OptimizeChoices, ResolutionsStayWithinNineTo2400AndTheThresholdIsRaisedToTheTarget) {
  struct Case {
    double target, above;
    double held_target, held_above;
  };
  const Case cases[] = {
      {150, 225, 150, 225},      // the defaults
      {300, 225, 300, 300},      // a target above the threshold raises it
      {0, 225, 9, 225},          // typed 0
      {5, 5, 9, 9},              // typed 5
      {10000, 225, 2400, 2400},  // typed 10,000: and the threshold follows
      {150, 10000, 150, 2400},
      {std::nan(""), 225, 9, 225},
  };
  for (const Case& c : cases) {
    optimize::ImageSettings settings;
    settings.target_ppi = c.target;
    settings.threshold_ppi = c.above;
    hold_resolutions(settings);
    EXPECT_EQ(settings.target_ppi, c.held_target) << c.target << " " << c.above;
    EXPECT_EQ(settings.threshold_ppi, c.held_above) << c.target << " " << c.above;
  }
}

// The vector serves as a set that keeps its order. The list may hold duplicates, and removing just
// the first Bookmarks would leave discards answering true after the box was unticked.
TEST(OptimizeChoices, UntickingADiscardRemovesEveryOccurrenceAndTickingAddsItOnce) {
  std::vector<SanitizeCategory> discard = {SanitizeCategory::Bookmarks, SanitizeCategory::Metadata,
                                           SanitizeCategory::Bookmarks};
  set_discard(discard, SanitizeCategory::Bookmarks, false);
  EXPECT_EQ(discard, std::vector<SanitizeCategory>{SanitizeCategory::Metadata});
  set_discard(discard, SanitizeCategory::Comments, true);
  set_discard(discard, SanitizeCategory::Comments, true);
  EXPECT_EQ(discard, (std::vector<SanitizeCategory>{SanitizeCategory::Metadata, SanitizeCategory::Comments}));
  EXPECT_TRUE(discards(discard, SanitizeCategory::Comments));
  EXPECT_FALSE(discards(discard, SanitizeCategory::Bookmarks));
}

// An Image stage carries the images done and the total. The text shows done + 1, held to the total
// and to at least 1, so the last step reads 10 of 10 and not 11.
TEST(OptimizeChoices, TheProgressLineNamesTheStageAndCountsImagesFromOne) {
  struct Case {
    engine::optimizer::Stage stage;
    std::string text;
  };
  const Case cases[] = {
      {stage::RemovingUserData{}, "Optimizing\u2026 removing user data"},
      {stage::Image{0, 0}, "Optimizing\u2026 image 1 of 1"},  // no images at all
      {stage::Image{2, 10}, "Optimizing\u2026 image 3 of 10"},
      {stage::Image{10, 10}, "Optimizing\u2026 image 10 of 10"},  // the pass ended
      {stage::CleaningUp{}, "Optimizing\u2026 cleaning up"},
      {stage::MergingObjects{}, "Optimizing\u2026 merging identical objects"},
      {stage::Writing{}, "Optimizing\u2026 writing the copy"},
  };
  for (const Case& c : cases) EXPECT_EQ(progress_text(c.stage), c.text);
}

// The leading semicolon is part of the result, so it can be appended to a sentence without testing
// whether there is anything to say. A count of 0 is left out, and a comma joins the two when both
// are present.
TEST(OptimizeChoices, ResultDetailsCountImagesAndItemsInTheSingularForOne) {
  struct Case {
    std::uint64_t images, items;
    std::string text;
  };
  const Case cases[] = {
      {0, 0, ""},
      {1, 0, "; 1 image optimized"},
      {2, 0, "; 2 images optimized"},
      {0, 1, "; 1 item discarded"},
      {3, 7, "; 3 images optimized, 7 items discarded"},
      {1, 1, "; 1 image optimized, 1 item discarded"},
  };
  for (const Case& c : cases) EXPECT_EQ(result_details(c.images, c.items), c.text) << c.images << " " << c.items;
  optimize::OptimizeReport report;
  // Downsampled and recompressed images are added, 2 + 3; the 9 examined stay out of the sum.
  report.images_downsampled = 2;
  report.images_recompressed = 3;
  report.images_examined = 9;
  EXPECT_EQ(images_optimized(report), 5u);
  const redact::sanitize::CategoryCount counts[] = {{SanitizeCategory::Comments, 4}, {SanitizeCategory::Metadata, 1}};
  EXPECT_EQ(items_discarded(counts), 5u);
}

// Only what follows the last full stop is cut, so archive.tar survives. The copy ends in a
// lower-case .pdf even when the name had .PDF or no ending.
TEST(OptimizeChoices, TheCopyIsNamedAfterTheDocumentUpToItsLastFullStop) {
  struct Case {
    std::string_view name, word, copy;
  };
  const Case cases[] = {
      {"Report.pdf", "reduced", "Report (reduced).pdf"},
      {"Report.pdf", "optimized", "Report (optimized).pdf"},
      {"v1.2 notes.PDF", "reduced", "v1.2 notes (reduced).pdf"},
      {"README", "reduced", "README (reduced).pdf"},
      {"archive.tar.pdf", "optimized", "archive.tar (optimized).pdf"},
  };
  for (const Case& c : cases) EXPECT_EQ(copy_name(c.name, c.word), c.copy);
  EXPECT_EQ(copy_word(false), "reduced");
  EXPECT_EQ(copy_word(true), "optimized");
}

// Without the flag the copy must be strictly smaller, so equal sizes are refused; with it, a copy
// as large or larger is still offered.
TEST(OptimizeChoices, OnlyTheDialogsRunOffersACopyThatIsNotSmaller) {
  EXPECT_TRUE(offers_copy(false, 1000, 999));
  EXPECT_FALSE(offers_copy(false, 1000, 1000));
  EXPECT_FALSE(offers_copy(false, 1000, 1001));
  EXPECT_TRUE(offers_copy(true, 1000, 1000));
  EXPECT_TRUE(offers_copy(true, 1000, 5000));
}

// The sizes decide the wording, not the rounded share: 1000 to 996 saves 0.4%, shown as 0% but
// still smaller. They have to be compared before subtracting, as 1000 - 1200 would wrap round in
// unsigned numbers. A size below 1024 stays in bytes, while 3000 / 1024 gives 2.9 KB.
TEST(OptimizeChoices, TheSavedNoticeGivesBothSizesAndTheShareSaved) {
  struct Case {
    std::uint64_t before, after;
    std::string detail, text;
  };
  const Case cases[] = {
      {2048, 1024, "", "Saved /t/a.pdf: 2.0 KB \u2192 1.0 KB (50% smaller)"},
      {3000, 1000, "; 1 image optimized", "Saved /t/a.pdf: 2.9 KB \u2192 1000 bytes (67% smaller); 1 image optimized"},
      {1000, 1000, "", "Saved /t/a.pdf: 1000 bytes \u2192 1000 bytes (not smaller)"},
      {1000, 1200, "; 2 items discarded", "Saved /t/a.pdf: 1000 bytes \u2192 1.2 KB (not smaller); 2 items discarded"},
      {1000, 996, "", "Saved /t/a.pdf: 1000 bytes \u2192 996 bytes (0% smaller)"},
      {200, 1, "", "Saved /t/a.pdf: 200 bytes \u2192 1 bytes (100% smaller)"},
      {8, 7, "", "Saved /t/a.pdf: 8 bytes \u2192 7 bytes (12% smaller)"},  // 12.5: the even neighbour
  };
  for (const Case& c : cases) EXPECT_EQ(saved_text("/t/a.pdf", c.before, c.after, c.detail), c.text);
}

TEST(OptimizeChoices, TheAuditTableListsCategoriesWithBytesThenTheTotal) {
  using optimize::audit::AuditEntry;
  using optimize::audit::Category;
  // All zeros: only the total.
  std::vector<AuditEntry> zeros;
  for (std::uint8_t c = 0; c < optimize::audit::kCategoryCount; ++c) zeros.push_back({Category(c), 0, 0});
  const std::vector<AuditLine> empty = audit_lines(zeros);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].description, "Total");
  EXPECT_EQ(empty[0].bytes, "0");
  EXPECT_EQ(empty[0].share, "100.00%");
  EXPECT_TRUE(empty[0].total);

  // Bytes decide whether a row appears: Fonts with 0 is dropped, while 99 bytes stay although
  // their share rounds to 0.00%. The total adds the bytes, 12500 + 1234567 + 99 = 1247166, but its
  // share reads 100.00% even though the shares given here add up to less than 46.
  const std::vector<AuditEntry> entries = {
      {Category::Images, 12500, 12.5},
      {Category::Fonts, 0, 0},
      {Category::Patterns, 1234567, 33.333333},
      {Category::DocumentOverhead, 99, 0.004},
  };
  const std::vector<AuditLine> lines = audit_lines(entries);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].description, "Images");
  EXPECT_EQ(lines[0].bytes, "12500");  // no digit grouping
  EXPECT_EQ(lines[0].share, "12.50%");
  EXPECT_EQ(lines[1].description, "Patterns (graphics objects)");
  EXPECT_EQ(lines[1].bytes, "1234567");
  EXPECT_EQ(lines[1].share, "33.33%");
  EXPECT_EQ(lines[2].description, "Document Overhead");
  EXPECT_EQ(lines[2].share, "0.00%");
  EXPECT_EQ(lines[3].description, "Total");
  EXPECT_EQ(lines[3].bytes, "1247166");
  EXPECT_EQ(lines[3].share, "100.00%");
  EXPECT_FALSE(lines[2].total);
}

}  // namespace
}  // namespace vl::desktop::optimize_ui
