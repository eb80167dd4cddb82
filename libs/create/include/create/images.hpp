// New documents from image files, one page per image, and single images as
// image XObjects of an existing document. Works on bytes in memory: reads
// and writes no files, keeps no state. Safe on any thread for distinct
// documents.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "create/error.hpp"
#include "create/source_image.hpp"

namespace vl::create {

// One page per image, in file order (every image of a TIFF file), each the
// size of its image at the given DPI (1..1200) or at its own, the longer
// side at most 14400 points. Files are decoded and written one image at a
// time; the first failure ends the call and no document is returned.
base::Result<cos::Document, Error> from_images(std::span<const InputFile> files, std::optional<double> dpi);
base::Result<cos::Document, Error> from_images_native_dpi(std::span<const InputFile> files);

// The images of one file: one for every format but TIFF, which gives each of
// its images. The first bytes choose the reader.
base::Result<std::vector<SourceImage>, Error> read_images(std::string_view name, base::ByteSpan bytes);

// The same, handing each image over as soon as it is read; a failure of the
// visitor ends the reading with that failure.
using ImageVisitor = std::function<base::Status<Error>(SourceImage&&)>;
base::Status<Error> visit_images(std::string_view name, base::ByteSpan bytes, const ImageVisitor& visit);

struct PlacedImage {
  cos::ObjectId id;
  double width = 0;  // points, at the image's own resolution
  double height = 0;
  std::uint32_t pixel_width = 0;
  std::uint32_t pixel_height = 0;
};

// The first image of the file as a new image XObject of doc (no page is
// touched, no size cap). A file that fails leaves doc unchanged.
base::Result<PlacedImage, Error> add_image_object(cos::Document& doc, std::string_view name, base::ByteSpan bytes);

// Writes the profile (unless the cache has it), the soft mask and the image,
// in that order, and returns the image's id.
base::Result<cos::ObjectId, Error> write_image_xobject(cos::Document& doc, SourceImage image, IccCache& cache);

// A profile is kept when it is at least 128 bytes, has "acsp" at 36 and the
// colour signature of the component count (1, 3 or 4) at 16.
bool check_icc_profile(base::ByteSpan profile, std::uint32_t components);

// width × height RGBA pixels as gray or RGB samples, with a soft mask when
// any pixel is not opaque.
SourceImage image_from_rgba(base::ByteSpan rgba, std::uint32_t width, std::uint32_t height, double dpi_x, double dpi_y);

// A page at the end of a new document's page tree; content is
// Flate-compressed into a stream of its own.
base::Result<cos::ObjectId, Error> add_page(cos::Document& doc, double width, double height, cos::Dictionary resources,
                                            std::optional<base::ByteSpan> content);
// The document information: Title and Producer only.
base::Status<Error> set_info(cos::Document& doc, std::string_view title);

}  // namespace vl::create
