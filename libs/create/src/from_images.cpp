/*
 * Turns image files into a new document with one page per image, or puts a single image into an
 * existing document without a page. from_images validates its arguments, then visit_images passes
 * each SourceImage to a callback that sizes the page, writes the image object and adds the page.
 * One IccCache spans all files of a call, so a profile shared by several images is stored once.
 * The document's title comes from the first file's name.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cos/names.hpp"
#include "create/images.hpp"
#include "create/limits.hpp"
#include "names.hpp"

namespace vl::create {

namespace n = cos::names;

namespace {

std::string page_content(double width, double height) {
  char text[96];
  // An image fills the unit square, so the matrix stretches it over the page; q and Q confine the
  // matrix to this drawing.
  std::snprintf(text, sizeof text, "q %.3f 0 0 %.3f 0 0 cm /%s Do Q\n", width, height, detail::names::kIm0.data());
  return text;
}

// The name up to its last full stop.
std::string_view title_of(std::string_view name) {
  auto dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

base::Status<Error> add_image_page(cos::Document& doc, SourceImage&& image, std::optional<double> dpi,
                                   IccCache& cache) {
  double dpi_x = dpi.value_or(image.dpi_x);
  double dpi_y = dpi.value_or(image.dpi_y);
  // Pixels to points: 2550 pixels at 300 DPI give 2550 * 72 / 300 = 612.
  double width = image.width * 72.0 / dpi_x;
  double height = image.height * 72.0 / dpi_y;
  // One factor for both sides keeps the proportions, and the cap of 1.0 means pages are only ever
  // shrunk.
  double factor = std::min(kMaxPageSide / std::max(width, height), 1.0);
  width *= factor;
  height *= factor;
  // The page size is worked out above because the image is moved away here.
  VL_TRY(auto id, write_image_xobject(doc, std::move(image), cache));
  cos::Dictionary xobjects;
  xobjects.set(detail::names::kIm0, cos::Object(id));
  cos::Dictionary resources;
  resources.set(n::kXObject, cos::Object(std::move(xobjects)));
  std::string content = page_content(width, height);
  VL_CHECK(add_page(doc, width, height, std::move(resources), base::as_bytes(content)));
  return base::ok_status<Error>();
}

}  // namespace

base::Result<cos::Document, Error> from_images(std::span<const InputFile> files, std::optional<double> dpi) {
  if (dpi && !(std::isfinite(*dpi) && *dpi >= 1 && *dpi <= 1200))
    return base::err(Error::general("image DPI must be finite and between 1 and 1200"));
  if (files.empty()) return base::err(Error::general("no images"));
  cos::Document doc = cos::Document::new_document();
  IccCache cache;
  // One image is decoded and written at a time, so a long list of large
  // scans never sits in memory at once; a failure still returns no document.
  for (const InputFile& file : files) {
    VL_CHECK(visit_images(file.name, file.bytes,
                          [&](SourceImage&& image) { return add_image_page(doc, std::move(image), dpi, cache); }));
  }
  VL_CHECK(set_info(doc, title_of(files.front().name)));
  return doc;
}

base::Result<cos::Document, Error> from_images_native_dpi(std::span<const InputFile> files) {
  return from_images(files, std::nullopt);
}

base::Result<PlacedImage, Error> add_image_object(cos::Document& doc, std::string_view name, base::ByteSpan bytes) {
  std::optional<SourceImage> first;
  VL_CHECK(visit_images(name, bytes, [&](SourceImage&& image) {
    // Later images are still visited but dropped; only the first is kept.
    if (!first) first = std::move(image);
    return base::ok_status<Error>();
  }));
  if (!first) return base::err(Error::of_file(name, "the file has no image"));
  // Sizes are read before the image is moved into write_image_xobject; the id is filled in
  // afterwards.
  PlacedImage placed{
      {}, first->width * 72.0 / first->dpi_x, first->height * 72.0 / first->dpi_y, first->width, first->height};
  IccCache cache;
  VL_TRY(placed.id, write_image_xobject(doc, std::move(*first), cache));
  return placed;
}

}  // namespace vl::create
