/*
 * Builds the lists of file types offered for each kind of file choice and tests a path against
 * such a list. The extension tables are shared between filters, so a type added to one table
 * reaches each filter built from it. Extensions are kept in lower case and without the dot, the
 * form listed_by compares with.
 */
#include "file_filters.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <string_view>

#include "desktop/i18n.hpp"

namespace vl::desktop {
namespace {

constexpr std::array<std::string_view, 1> kPdf = {"pdf"};
// The pictures a page can show.
constexpr std::array<std::string_view, 10> kImages = {"png", "jpg", "jpeg", "tif", "tiff",
                                                      "gif", "bmp", "jp2",  "j2k", "jpx"};
// Text files, converted to PDF on the way in like the pictures.
constexpr std::array<std::string_view, 2> kTexts = {"txt", "text"};
// Narrower than kTexts: a word list offers "txt" but not "text".
constexpr std::array<std::string_view, 1> kText = {"txt"};
// The pictures a signature can be made of.
constexpr std::array<std::string_view, 3> kSignaturePictures = {"png", "jpg", "jpeg"};

// Joins the lists into one filter in the order given, copying the text, so the result does not
// depend on the tables or on name.
FileFilter filter_of(std::string_view name, std::initializer_list<std::span<const std::string_view>> lists) {
  FileFilter filter{std::string(name), {}};
  for (const std::span<const std::string_view> extensions : lists) {
    for (const std::string_view extension : extensions) filter.extensions.emplace_back(extension);
  }
  return filter;
}

}  // namespace

FileFilter pdf_filter() { return filter_of("PDF", {kPdf}); }

FileFilter csv_filter() { return {"CSV", {"csv"}}; }

FileFilter images_filter() { return filter_of(i18n::tr("Images"), {kImages}); }

std::vector<FileFilter> file_filters(FilePurpose purpose) {
  switch (purpose) {
    case FilePurpose::Open:
      return {pdf_filter(), filter_of(i18n::tr("Images and text (converted to PDF)"), {kImages, kTexts})};
    case FilePurpose::Insert:
    case FilePurpose::CreatePdf:
      return {filter_of(i18n::tr("PDF, images and text"), {kPdf, kImages, kTexts}), pdf_filter()};
    case FilePurpose::WordList: return {filter_of(i18n::tr("Text"), {kText})};
    case FilePurpose::SignatureImage: return {filter_of(i18n::tr("Image"), {kSignaturePictures})};
    case FilePurpose::MarkSource: return {filter_of(i18n::tr("PDF or image"), {kPdf, kImages})};
    case FilePurpose::AddToCombine:
    case FilePurpose::ReplacePages:
    // These purposes take PDF files only and share the return after the switch.
    case FilePurpose::RecognizeText: break;
  }
  return {pdf_filter()};
}

bool listed_by(const std::vector<FileFilter>& filters, const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  if (extension.empty()) return false;
  // extension() keeps its dot, so "Scan.PDF" gives ".PDF", then "PDF", then "pdf" after lowering.
  // A name ending in a bare dot is left with empty text, which none of the tables here holds.
  extension.erase(0, 1);
  // Taken as unsigned char because tolower is undefined for negative values, which bytes beyond
  // ASCII can be where char is signed.
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::ranges::any_of(filters, [&](const FileFilter& filter) {
    return std::ranges::find(filter.extensions, extension) != filter.extensions.end();
  });
}

}  // namespace vl::desktop
