// What the engine's document comparison and blank-page scan hand back, and
// the bounds they keep.
#pragma once

#include <cstddef>
#include <cstdint>

#include "annot/rgb.hpp"
#include "compare/words.hpp"
#include "render/rect.hpp"

namespace vl::engine {

// Words read from one document for a comparison: the exact diff is bounded
// per middle, but the word lists, their keys and the script grow with the
// documents.
inline constexpr std::size_t kMaxCompareWords = 1'000'000;
// Pages one blank-page scan renders.
inline constexpr std::size_t kMaxBlankScanPages = 128;
// Resolutions of the visual comparison, in dots per inch.
inline constexpr float kMinCompareDpi = 18;
inline constexpr float kMaxCompareDpi = 150;
// A channel must differ by more than this for a pixel to count as changed.
inline constexpr std::uint8_t kVisualThreshold = 24;

// A changed area of a page of the newer document, in its page space.
struct VisualDifference {
  std::uint64_t page = 0;
  render::Rect rect;
  bool operator==(const VisualDifference&) const = default;
};

// The colour of the comments that mark a change of that kind.
annot::Rgb change_color(vl::compare::ChangeKind kind);

}  // namespace vl::engine
