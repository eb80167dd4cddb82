// The images a page draws, and one of them saved as an image file.
#include <string>

#include "create/extract.hpp"
#include "edit/images.hpp"
#include "engine/session.hpp"

namespace vl::engine {

std::vector<edit::images::ImageObject> Document::page_images(std::size_t page) const {
  if (!parsed_) return {};
  auto listed = edit::images::page_images(parsed_->document, page);
  return listed.ok() ? std::move(listed).value() : std::vector<edit::images::ImageObject>();
}

base::Result<ExportedImage, std::string> Document::export_image(std::size_t page, std::size_t index) const {
  if (!parsed_) return base::err(std::string("the document can't be read"));
  const std::vector<edit::images::ImageObject> images = page_images(page);
  if (index >= images.size()) return base::err(edit::images::no_such_image(page, index).fmt());
  const edit::images::ImageObject& image = images[index];
  if (image.is_form) {
    return base::err(
        std::string("grouped Form artwork is not a bitmap; Save Image As is only available for raster images"));
  }
  if (!image.id) return base::err(std::string("the image has no object"));
  VL_TRY(create::extract::ImageFile file,
         create::extract::export_image(parsed_->document, image.id->number, image.id->generation));
  return ExportedImage{std::string(file.extension), std::move(file.bytes)};
}

}  // namespace vl::engine
