// The records the optimiser's steps share: the options of a run, the report
// it fills, the progress it sends and its error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "base/error_of.hpp"
#include "cos/error.hpp"

namespace vl::optimize {

enum class ImageCompression : std::uint8_t { Jpeg = 0, Zip = 1, RetainExisting = 2 };

struct ImageSettings {
  double target_ppi = 150.0;
  double threshold_ppi = 225.0;  // drawn strictly above this: downsampled
  ImageCompression compression = ImageCompression::Jpeg;
  std::uint8_t quality = 60;
  bool downsample = true;
  bool operator==(const ImageSettings&) const = default;
};

struct OptimizeOptions {
  ImageSettings color_images;  // three colour components
  ImageSettings gray_images;   // one colour component
  bool discard_thumbnails = true;
  bool discard_alternate_images = true;
  bool discard_tags = false;
  bool discard_print_settings = false;
  bool flate_encode_streams = true;
  bool remove_invalid_links = true;
  bool remove_unused_dests = true;

  // The engine's reduce step, the batch action and the panel start here.
  static OptimizeOptions defaults() { return {}; }
  bool operator==(const OptimizeOptions&) const = default;
};

struct OptimizeReport {
  std::uint64_t images_examined = 0;
  std::uint64_t images_downsampled = 0;
  std::uint64_t images_recompressed = 0;
  std::uint64_t image_bytes_before = 0;
  std::uint64_t image_bytes_after = 0;
  std::uint64_t thumbnails_removed = 0;
  std::uint64_t alternates_removed = 0;
  std::uint64_t print_settings_removed = 0;
  std::uint64_t streams_compressed = 0;
  std::uint64_t invalid_links_removed = 0;
  std::uint64_t invalid_bookmarks_removed = 0;
  std::uint64_t named_dests_removed = 0;
  std::uint64_t xobjects_removed = 0;
  bool tags_removed = false;
  bool operator==(const OptimizeReport&) const = default;
};

namespace progress {
// About to work on image done of total; done == total once the pass ends.
struct Images {
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  bool operator==(const Images&) const = default;
};
struct CleaningUp {
  bool operator==(const CleaningUp&) const = default;
};
}  // namespace progress

using OptimizeProgress = std::variant<progress::Images, progress::CleaningUp>;
// True to go on, false to stop; called on the optimiser's thread.
using ProgressFn = std::function<bool(const OptimizeProgress&)>;

namespace error_kinds {
// "the document has no page tree"
struct NoPageTree {
  bool operator==(const NoPageTree&) const = default;
};
// "the optimization was cancelled"
struct Cancelled {
  bool operator==(const Cancelled&) const = default;
};
// Discarding the tags of a file whose metadata promises them would leave
// the promise false: "the document claims PDF/UA or PDF/A level A, so its
// tags can't be discarded"
struct TagsClaimed {
  bool operator==(const TagsClaimed&) const = default;
};
}  // namespace error_kinds

// A document error of the file layer is carried with its own text.
class OptimizeError
    : public base::ErrorOf<error_kinds::NoPageTree, cos::Error, error_kinds::Cancelled, error_kinds::TagsClaimed> {
 public:
  using NoPageTree = error_kinds::NoPageTree;
  using Cancelled = error_kinds::Cancelled;
  using TagsClaimed = error_kinds::TagsClaimed;
  using ErrorOf::ErrorOf;

  std::string fmt() const;
  bool operator==(const OptimizeError&) const = default;
};

}  // namespace vl::optimize
