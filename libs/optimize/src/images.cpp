/*
 * Recompresses the images that the given pages draw. It first collects each image's lowest drawn
 * resolution, sets aside those that serve as soft masks, then runs recompress_image on the rest
 * and writes each replacement back under the same object number, so references to it stay valid.
 * The progress callback runs before each image and once at the end; when it returns false the
 * function stops with Cancelled, and images already replaced stay replaced.
 */
#include "optimize/images.hpp"

#include <set>
#include <utility>
#include <vector>

#include "image_recompress.hpp"
#include "image_uses.hpp"

namespace vl::optimize::images {

base::Status<OptimizeError> recompress_images(cos::Document& document, std::span<const cos::ObjectId> pages,
                                              const OptimizeOptions& options, OptimizeReport& report,
                                              const ProgressFn& progress) {
  const detail::ImageUseMap uses = detail::collect_image_uses(document, pages);
  // Soft masks are resized with the image that uses them, never on their own.
  std::set<std::uint32_t> soft_masks;
  for (const auto& [id, resolution] : uses) {
    const auto object = document.object(id.number);
    if (const cos::Stream* stream = object->as_stream()) {
      if (const auto mask = stream->dict.get_reference("SMask")) soft_masks.insert(mask->number);
    }
  }
  std::vector<std::pair<cos::ObjectId, double>> order;  // the map's order: by object number
  for (const auto& use : uses) {
    if (!soft_masks.contains(use.first.number)) order.push_back(use);
  }
  const std::uint64_t total = order.size();
  for (std::uint64_t i = 0; i < total; ++i) {
    if (!progress(progress::Images{i, total})) return base::err(OptimizeError(OptimizeError::Cancelled{}));
    const auto [id, resolution] = order[i];
    const auto object = document.object(id.number);
    const cos::Stream* image = object->as_stream();
    if (image == nullptr) continue;
    ++report.images_examined;
    // Images whose colour space isn't grey or RGB are counted as examined but left alone.
    auto components = detail::image_components(document, image->dict.get("ColorSpace"));
    if (!components) continue;
    // Grey JPEG data under an RGB space is drawn grey: it stays one
    // component, and the copy says so.
    const bool grey_data = *components == 3 && detail::filter_kind(image->dict) == detail::FilterKind::Dct &&
                           detail::jpeg_holds_grey(*image);
    // This has to precede the choice of settings, so that such an image follows the grey options
    // and is decoded to one sample per pixel.
    if (grey_data) components = 1;
    const ImageSettings& settings = *components == 1 ? options.gray_images : options.color_images;
    auto replacement = detail::recompress_image(document, *image, resolution, settings, *components);
    if (!replacement) continue;
    if (grey_data) replacement->image.dict.set("ColorSpace", cos::Object::name("DeviceGray"));
    // Compared against the old dictionary, so an image that was both resized and re-encoded counts
    // once, as downsampled.
    const bool resized = replacement->image.dict.get_i64("Width") != image->dict.get_i64("Width") ||
                         replacement->image.dict.get_i64("Height") != image->dict.get_i64("Height");
    ++(resized ? report.images_downsampled : report.images_recompressed);
    // The sizes are read before the replacement is moved into the document. They cover the image
    // data alone, not a resized soft mask.
    report.image_bytes_before += image->data.size();
    report.image_bytes_after += replacement->image.data.size();
    document.set_object(id.number, id.generation, cos::Object(std::move(replacement->image)));
    if (replacement->soft_mask) {
      const cos::ObjectId mask = replacement->soft_mask->id;
      document.set_object(mask.number, mask.generation, cos::Object(std::move(replacement->soft_mask->stream)));
    }
  }
  if (!progress(progress::Images{total, total})) return base::err(OptimizeError(OptimizeError::Cancelled{}));
  return base::ok_status<OptimizeError>();
}

}  // namespace vl::optimize::images
