// The images a page draws, one of them saved as an image file, and the
// pictures of an export.
#include <algorithm>
#include <string>

#include "create/extract.hpp"
#include "edit/images.hpp"
#include "engine/exporting.hpp"
#include "engine/session.hpp"

namespace vl::engine {
namespace {

std::string unreadable() { return "the document can't be read"; }

}  // namespace

// Gives an empty list both when the document isn't parsed and when listing fails, so a caller
// can't tell these from a page without images.
std::vector<edit::images::ImageObject> Document::page_images(std::size_t page) const {
  if (!parsed_) return {};
  auto listed = edit::images::page_images(parsed_->document, page);
  return listed.ok() ? std::move(listed).value() : std::vector<edit::images::ImageObject>();
}

// The index counts within the list page_images gives for the same page, grouped form artwork
// included, so positions match that list.
base::Result<ExportedImage, std::string> Document::export_image(std::size_t page, std::size_t index) const {
  if (!parsed_) return base::err(unreadable());
  const std::vector<edit::images::ImageObject> images = page_images(page);
  // A page whose listing failed has a size of 0, so even index 0 ends here.
  if (index >= images.size()) return base::err(edit::images::no_such_image(page, index).fmt());
  const edit::images::ImageObject& image = images[index];
  if (image.is_form) {
    return base::err(
        std::string("grouped Form artwork is not a bitmap; Save Image As is only available for raster images"));
  }
  // The extractor finds the image by object number and generation, so an entry without an id can't
  // be exported.
  if (!image.id) return base::err(std::string("the image has no object"));
  VL_TRY(create::extract::ImageFile file,
         create::extract::export_image(parsed_->document, image.id->number, image.id->generation));
  return ExportedImage{std::string(file.extension), std::move(file.bytes)};
}

// Images that can't be extracted are reported in skipped beside the good ones; only an unparsed
// document fails the whole call.
base::Result<exporting::ExtractedImages, std::string> exporting::extract_images(const Document& session,
                                                                                std::span<const std::uint64_t> pages,
                                                                                std::uint32_t min_side) {
  const ParsedDocument* parsed = session.parsed();
  if (!parsed) return base::err(unreadable());
  // An index past 32 bits names no page; the extractor passes over it.
  std::vector<std::uint32_t> indices(pages.size());
  std::transform(pages.begin(), pages.end(), indices.begin(), [](std::uint64_t page) {
    // Clamped before the cast, because a bare cast would wrap: 4294967296 would become 0 and
    // export the first page, while here it becomes 4294967295.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(page, UINT32_MAX));
  });
  create::extract::PageImages found = create::extract::export_page_images(parsed->document, indices, min_side);
  ExtractedImages out;
  for (create::extract::PageImage& image : found.images) {
    out.images.push_back({image.page, image.id.number, image.width, image.height,
                          ExportedImage{std::string(image.file.extension), std::move(image.file.bytes)}});
  }
  for (create::extract::PageImageFailure& failure : found.failures)
    out.skipped.push_back({failure.page, failure.id.number, std::move(failure.message)});
  return out;
}

}  // namespace vl::engine
