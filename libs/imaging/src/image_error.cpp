/*
 * Builds image errors by kind and turns one into a sentence that starts with the codec's name. The
 * factories move their strings into the error, and text() picks the wording from the kind alone.
 */
#include "imaging/image_error.hpp"

#include <utility>

namespace vl::imaging {

ImageError ImageError::corrupt(std::string codec, std::string detail) {
  return {Kind::Corrupt, std::move(codec), std::move(detail)};
}

ImageError ImageError::unsupported(std::string codec, std::string detail) {
  return {Kind::Unsupported, std::move(codec), std::move(detail)};
}

ImageError ImageError::over_limit(std::string codec, std::string detail) {
  return {Kind::OverLimit, std::move(codec), std::move(detail)};
}

ImageError ImageError::out_of_memory(std::string codec) { return {Kind::OutOfMemory, std::move(codec), {}}; }

std::string ImageError::text() const {
  switch (kind) {
    case Kind::Corrupt: return codec + " image data is corrupt: " + detail;
    case Kind::Unsupported: return codec + " image uses an unsupported feature: " + detail;
    case Kind::OverLimit: return codec + " image exceeds the limits: " + detail;
    // Leaves the switch for the shared last line, which omits detail because out_of_memory()
    // leaves it empty.
    case Kind::OutOfMemory: break;
  }
  return codec + " image: out of memory";
}

}  // namespace vl::imaging
