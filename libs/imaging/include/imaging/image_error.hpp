// Why an image could not be decoded or resampled. A decode that produced
// anything at all succeeds with warnings instead; these are the cases where
// nothing usable came out.
#pragma once

#include <string>

namespace vl::imaging {

struct ImageError {
  enum class Kind {
    Corrupt,      // the data is not a readable image of its kind
    Unsupported,  // readable, but uses a feature these decoders leave out
    OverLimit,    // the image or its working memory exceeds the limits
    OutOfMemory,  // an allocation within the limits failed
  };

  Kind kind = Kind::Corrupt;
  std::string codec;   // "DCT", "JPX", "JBIG2", "CCITT fax" or "resample"
  std::string detail;  // what was wrong, in the codec's words

  static ImageError corrupt(std::string codec, std::string detail);
  static ImageError unsupported(std::string codec, std::string detail);
  static ImageError over_limit(std::string codec, std::string detail);
  static ImageError out_of_memory(std::string codec);

  // "{codec} image data is corrupt: {detail}", "{codec} image uses an
  // unsupported feature: {detail}", "{codec} image exceeds the limits:
  // {detail}" or "{codec} image: out of memory".
  std::string text() const;

  bool operator==(const ImageError&) const = default;
};

}  // namespace vl::imaging
