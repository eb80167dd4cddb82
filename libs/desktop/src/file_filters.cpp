/*
 * Builds the filter list for a file dialog from fixed extension lists, chosen by the purpose of
 * the file choice. Each case puts its lists through filter_of, which can merge several into one
 * filter. Purposes without a case of their own get PDF alone.
 */
#include "file_filters.hpp"

#include <array>
#include <initializer_list>
#include <span>
#include <string_view>

#include "desktop/i18n.hpp"

namespace vl::desktop {
namespace {

// Extensions are stored without dot or star, which filter_of adds: "pdf" becomes "*.pdf".
constexpr std::array<std::string_view, 1> kPdf = {"pdf"};
// What is converted to PDF on the way in.
constexpr std::array<std::string_view, 12> kConvertible = {"png", "jpg", "jpeg", "tif", "tiff", "gif",
                                                           "bmp", "jp2", "j2k",  "jpx", "txt",  "text"};
constexpr std::array<std::string_view, 1> kText = {"txt"};
// The pictures a signature can be made of.
constexpr std::array<std::string_view, 3> kSignaturePictures = {"png", "jpg", "jpeg"};

// Patterns keep the order of the lists. The spans only borrow the arrays, which is fine for these
// constants; the filter gets its own strings.
platform::file_dialog::Filter filter_of(std::string_view name,
                                        std::initializer_list<std::span<const std::string_view>> lists) {
  platform::file_dialog::Filter filter{std::string(name), {}};
  for (const std::span<const std::string_view> extensions : lists) {
    for (const std::string_view extension : extensions) filter.patterns.push_back("*." + std::string(extension));
  }
  return filter;
}

}  // namespace

std::vector<platform::file_dialog::Filter> file_filters(FilePurpose purpose) {
  switch (purpose) {
    case FilePurpose::Open:
      return {filter_of("PDF", {kPdf}), filter_of(i18n::tr("Images and text (converted to PDF)"), {kConvertible})};
    case FilePurpose::Insert:
    case FilePurpose::CreatePdf:
      // The combined filter comes first so that PDFs and convertible files are offered together at
      // the start, while Open starts with PDF only.
      return {filter_of(i18n::tr("PDF, images and text"), {kPdf, kConvertible}), filter_of("PDF", {kPdf})};
    case FilePurpose::WordList: return {filter_of(i18n::tr("Text"), {kText})};
    case FilePurpose::SignatureImage: return {filter_of(i18n::tr("Image"), {kSignaturePictures})};
    // Named rather than covered by a default, so a compiler can warn when a new purpose is not
    // handled.
    case FilePurpose::AddToCombine:
    case FilePurpose::ReplacePages:
    case FilePurpose::RecognizeText: break;
  }
  return {filter_of("PDF", {kPdf})};
}

}  // namespace vl::desktop
