/*
 * Recognises an image format by its leading bytes and passes the file to the matching reader,
 * ignoring the name's extension. Readers that return a single image are adapted to the visitor by
 * visit_one, while the TIFF reader calls the visitor itself because a file may hold several
 * images. read_images is the same path with a visitor that collects into a vector.
 */
#include <cstring>

#include "create/jpeg.hpp"
#include "create/limits.hpp"
#include "readers.hpp"

namespace vl::create {

namespace {

bool starts_with(base::ByteSpan bytes, std::initializer_list<std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

bool starts_with(base::ByteSpan bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

base::Status<Error> visit_one(base::Result<SourceImage, Error> image, const ImageVisitor& visit) {
  // A failed read returns its error without calling the visitor.
  if (!image.ok()) return base::err(std::move(image).error());
  return visit(std::move(image).value());
}

}  // namespace

base::Status<Error> detail::check_pixels(std::string_view name, std::uint64_t width, std::uint64_t height) {
  // Dividing the budget avoids overflow in width × height. With a budget of 100 and width 30 the
  // quotient is 3, so height 3 passes (90 pixels) and 4 fails (120). Zero width skips the division
  // and passes.
  if (width != 0 && height > kMaxImagePixels / width) return base::err(Error::of_file(name, "image too large"));
  return base::ok_status<Error>();
}

base::Status<Error> visit_images(std::string_view name, base::ByteSpan bytes, const ImageVisitor& visit) {
  if (starts_with(bytes, {0xFF, 0xD8})) return visit_one(read_jpeg(name, bytes), visit);
  if (starts_with(bytes, {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}))
    return visit_one(detail::read_png(name, bytes), visit);
  if (starts_with(bytes, {0x49, 0x49, 0x2A, 0x00}) || starts_with(bytes, {0x4D, 0x4D, 0x00, 0x2A}))
    return detail::read_tiff(name, bytes, visit);
  if (starts_with(bytes, "BM")) return visit_one(detail::read_raster(name, bytes, detail::RasterFormat::Bmp), visit);
  if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a"))
    return visit_one(detail::read_raster(name, bytes, detail::RasterFormat::Gif), visit);
  if (starts_with(bytes, {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A}) ||
      starts_with(bytes, {0xFF, 0x4F, 0xFF, 0x51}))
    return visit_one(read_jpeg2000(name, bytes), visit);
  return base::err(Error::of_file(name, "use a PNG, JPEG, JPEG 2000, TIFF, GIF or BMP image"));
}

base::Result<std::vector<SourceImage>, Error> read_images(std::string_view name, base::ByteSpan bytes) {
  std::vector<SourceImage> images;
  // An error after some images discards those already collected.
  VL_CHECK(visit_images(name, bytes, [&](SourceImage&& image) {
    images.push_back(std::move(image));
    return base::ok_status<Error>();
  }));
  return images;
}

base::Result<SourceImage, Error> detail::read_raster(std::string_view name, base::ByteSpan bytes, RasterFormat format) {
  auto decoded = format == RasterFormat::Gif ? decode_gif(bytes) : decode_bmp(bytes);
  if (!decoded.ok()) return base::err(Error::of_file(name, decoded.error()));
  const Rgba& rgba = decoded.value();
  return image_from_rgba(rgba.pixels, rgba.width, rgba.height, 72, 72);
}

}  // namespace vl::create
