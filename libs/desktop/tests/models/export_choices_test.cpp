// The Export dialog's rules and the export's texts: resolutions shown in
// their shortest form, the JPEG quality starting over at 85 whenever JPEG
// is picked after another format, the file names per format, when a page
// counts as drawn smaller than asked, and the progress and outcome texts.
#include "desktop/models/export_choices.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/exporting.hpp"

namespace vl::desktop::export_ui {
namespace {

using imaging::ImageFormat;

// A whole number shows no decimal point, while 212.5 keeps its fraction. The last two checks fix
// what a fresh dialog starts with.
TEST(ExportChoices, ResolutionsReadInTheirShortestDecimalForm) {
  const struct {
    double dpi;
    const char* text;
  } rows[] = {{72, "72 pixels/inch"}, {150, "150 pixels/inch"}, {600, "600 pixels/inch"}, {212.5, "212.5 pixels/inch"}};
  for (const auto& row : rows) EXPECT_EQ(resolution_text(row.dpi), row.text) << row.dpi;
  EXPECT_EQ(ExportOptions{}.resolution, 150);
  EXPECT_EQ(ExportOptions{}.format, ImageFormat::Png);
}

// The reset hangs on the change of format, not on the choice of JPEG: picking JPEG while it is
// already chosen must not undo the slider. Leaving JPEG does lose the 40, as 85 is shown for PNG
// and is the quality again on return.
TEST(ExportChoices, JpegPickedAfterAnotherFormatStartsAtTheDefaultQuality) {
  ExportOptions options;
  EXPECT_EQ(shown_quality(options), 85);
  choose_format(options, ImageFormat::Jpeg);
  EXPECT_EQ(options.format, ImageFormat::Jpeg);
  EXPECT_EQ(options.quality, 85);
  options.quality = 40;                       // the slider moved
  choose_format(options, ImageFormat::Jpeg);  // JPEG picked again from the list keeps it
  EXPECT_EQ(options.quality, 40);
  choose_format(options, ImageFormat::Png);
  EXPECT_EQ(shown_quality(options), 85);
  choose_format(options, ImageFormat::Jpeg);
  EXPECT_EQ(options.quality, 85);
  choose_format(options, ImageFormat::Tiff);
  EXPECT_EQ(options.format, ImageFormat::Tiff);
}

// Pages are passed counting from 0 and named counting from 1, so 6 becomes "page_7". The engine's
// `base_name` first strips the extension, repeatedly if need be: "a.pdf.pdf" becomes "a". In
// "a.pdf.PDF" the lower-case pass finds nothing at the end, and the ".pdf" bared by the second
// pass stays.
TEST(ExportChoices, FilesAreNamedAfterTheDocumentAndTheUnpaddedPage) {
  const struct {
    const char* display;
    std::uint64_t page;
    ImageFormat format;
    const char* name;
  } rows[] = {
      {"report.pdf", 6, ImageFormat::Png, "report_page_7.png"},
      {"report.pdf", 6, ImageFormat::Jpeg, "report_page_7.jpg"},
      {"report.pdf", 6, ImageFormat::Tiff, "report_page_7.tif"},
      {"Scan.PDF", 11, ImageFormat::Png, "Scan_page_12.png"},
      {"a.pdf.pdf", 0, ImageFormat::Png, "a_page_1.png"},
      {"a.pdf.PDF", 0, ImageFormat::Png, "a.pdf_page_1.png"},  // ".pdf"s go first, then ".PDF"s
      {"notes", 99, ImageFormat::Png, "notes_page_100.png"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(page_file_name(engine::exporting::base_name(row.display), row.page, row.format), row.name) << row.display;
  }
  EXPECT_EQ(text_file_name(engine::exporting::base_name("report.pdf")), "report.txt");
}

// The resolution asked for is first held to 18 to 1200, then compared with half a dpi of slack.
// Asking 1200 puts the border at 1199.5, so 1199.6 passes and 1199.4 counts as reduced. Asking 10
// means 18, so a page drawn at 17 is reduced although 17 is more than 10.
TEST(ExportChoices, APageCountsAsReducedOnlyMoreThanHalfADpiBelowTheClampedAsk) {
  const struct {
    double drawn, asked;
    bool reduced;
  } rows[] = {
      {1199.6, 1200, false}, {1199.4, 1200, true}, {1200, 5000, false},                  // 5000 asks 1200
      {1199.4, 5000, true},  {212.7, 600, true},   {150, 150, false},   {17, 10, true},  // 10 asks 18
  };
  for (const auto& row : rows) {
    EXPECT_EQ(engine::exporting::lowered(row.drawn, row.asked), row.reduced) << row.drawn << " of " << row.asked;
  }
}

// Zero is the choice that filters nothing, so it gets words instead of "0 pixels".
TEST(ExportChoices, SmallestImageChoicesAreLabelledInPixels) {
  EXPECT_EQ(min_size_label(0), "No limit");
  EXPECT_EQ(min_size_label(16), "16 pixels");
  EXPECT_EQ(min_size_label(256), "256 pixels");
}

// Messages are put together from parts: a count text, then a suffix for reduced or skipped images,
// or the folder added by `to_folder`. The missing-folder text already names its folder and is used
// without it. Only a count of 1 takes the singular, so 0 reads "0 images". The reduced resolution
// is cut, not rounded: 212.7 shows as 212, never more than was drawn.
TEST(ExportChoices, TextsOfARunningAndAFinishedExport) {
  const struct {
    std::string text, expected;
  } rows[] = {
      {progress_text(0, 0), ""},
      {progress_text(0, 1), ""},  // one page shows no progress
      {progress_text(2, 3), "Exporting\u2026 2 of 3"},
      {images_text(1), "Exported 1 image"},
      {images_text(0), "Exported 0 images"},
      {images_text(2) + reduced_suffix(1, 212.7),
       "Exported 2 images (1 at 212 dpi, the largest size they can be drawn at)"},
      {text_pages_text(1), "Exported the text of 1 page"},
      {text_pages_text(3), "Exported the text of 3 pages"},
      {images_text(4) + skipped_suffix(2, "unsupported filter"),
       "Exported 4 images (2 not exported: unsupported filter)"},
      {to_folder(stopped_text("x_page_3.png: Not a directory"), "/out"),
       "Export stopped: x_page_3.png: Not a directory to /out"},
      {missing_folder_text("/out/nosuchdir"), "Export stopped: the folder /out/nosuchdir does not exist"},
      {to_folder(cancelled_text(1), "/out"), "Export cancelled after 1 file to /out"},
      {unexpected_text(0), "Export stopped unexpectedly after 0 files"},
      {unexpected_text(1), "Export stopped unexpectedly after 1 file"},
      {unexpected_text(2), "Export stopped unexpectedly after 2 files"},
  };
  // Needs no extra message, since a failure prints both strings and the expected one identifies
  // the row.
  for (const auto& row : rows) EXPECT_EQ(row.text, row.expected);
}

}  // namespace
}  // namespace vl::desktop::export_ui
