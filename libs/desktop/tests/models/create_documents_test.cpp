// The names new documents get, the message of a PDF made from several
// files, and the resolution the Create PDF from images dialog hands on.
#include "desktop/models/create_documents.hpp"

#include <gtest/gtest.h>

namespace vl::desktop::create_ui {
namespace {

namespace fs = std::filesystem;

TEST(CreateDocuments, NamesFollowTheFirstImageOrSayImages) {
  struct Case {
    std::vector<fs::path> files;
    std::string name;
  };
  const Case cases[] = {
      {{"/scans/receipt.jpg"}, "/scans/receipt.pdf"},
      // A name written with another system's separators is one file name.
      {{"C:\\Scans\\receipt.jpg"}, "C:\\Scans\\receipt.pdf"},
      // Only the last "." goes; a dot in a folder's name stays.
      {{"/scans/scan.2024.png"}, "/scans/scan.2024.pdf"},
      {{"/scans.d/receipt"}, "/scans.d/receipt.pdf"},
      {{"receipt.tiff"}, "receipt.pdf"},
      {{"/scans/a.png", "/scans/b.png"}, "Images.pdf"},
      {{}, "Images.pdf"},
  };
  for (const Case& c : cases) EXPECT_EQ(images_document_name(c.files), c.name) << c.name;

  EXPECT_EQ(document_stem("receipt.jpg"), "receipt");
  EXPECT_EQ(document_stem("archive.tar.gz"), "archive.tar");
  EXPECT_EQ(document_stem("README"), "README");
  EXPECT_EQ(document_stem(".png"), "");
}

TEST(CreateDocuments, CombinedMessageNamesWhatWasLeftOutElseTheCount) {
  struct Case {
    std::size_t parts;
    std::vector<std::string> left_out;
    std::size_t given;
    const char* message;
  };
  const Case cases[] = {
      {3, {}, 3, "Created a PDF from 3 files"},
      {2, {"report.docx"}, 3, "Created a PDF from 2 files; left out: report.docx"},
      {1, {"a.docx", "b.zip"}, 3, "Created a PDF from 1 files; left out: a.docx, b.zip"},
      // More than the thousand taken: only the first thousand went in.
      {1000, {}, 1001, "Created a PDF from the first 1000 files"},
      {1000, {}, 1000, "Created a PDF from 1000 files"},
      // What was left out is the news, even past the thousand.
      {999, {"x.bin"}, 1001, "Created a PDF from 999 files; left out: x.bin"},
  };
  for (const Case& c : cases) EXPECT_EQ(combined_message(c.parts, c.left_out, c.given), c.message);
}

TEST(CreateDocuments, ResolutionByPageSizeChoice) {
  struct Case {
    PageSize page_size;
    double custom;
    std::optional<double> dpi;
  };
  const Case cases[] = {
      {PageSize::ImageResolution, 300, std::nullopt},
      {PageSize::OnePointPerPixel, 300, 72.0},
      {PageSize::CustomDpi, 300, 300.0},
      {PageSize::CustomDpi, 150.5, 150.5},
      // A typed value past the range is held to it.
      {PageSize::CustomDpi, 0, 1.0},
      {PageSize::CustomDpi, 5000, 1200.0},
  };
  for (const Case& c : cases) {
    CreateImagesState state;
    state.page_size = c.page_size;
    state.custom_dpi = c.custom;
    EXPECT_EQ(chosen_dpi(state), c.dpi) << static_cast<int>(c.page_size) << " " << c.custom;
  }
}

}  // namespace
}  // namespace vl::desktop::create_ui
