// The image step: images drawn above a threshold resolution are downsampled
// to a target, images are re-encoded as JPEG or Flate as the settings ask,
// and a replacement is kept only when it (with its resized soft mask) is
// smaller. Object ids do not change.
#pragma once

#include <span>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "optimize/options.hpp"

namespace vl::optimize::images {

// Progress is asked before each image (Images{i, total}) and once at the
// end (Images{total, total}); false stops with Cancelled, and images
// replaced before stay replaced. Every other problem leaves that one image
// unchanged.
base::Status<OptimizeError> recompress_images(cos::Document& document, std::span<const cos::ObjectId> pages,
                                              const OptimizeOptions& options, OptimizeReport& report,
                                              const ProgressFn& progress);

}  // namespace vl::optimize::images
