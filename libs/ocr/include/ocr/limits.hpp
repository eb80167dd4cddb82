// Bounds on one recognition.
#pragma once

#include <chrono>
#include <cstdint>

namespace vl::ocr {

// Pixels of one page image: the renderer's own cap, so a page it could draw
// can always be read.
inline constexpr std::uint64_t kMaxImagePixels = 64'000'000;
// One page's recognition: a page of dense small print at 600 dpi takes well
// under a minute; past this the page is given up.
inline constexpr std::chrono::seconds kPageDeadline{120};
// The header a model file must hold at least: its entry count and the
// offset table Tesseract reads first.
inline constexpr int kMaxModelEntries = 64;
// Pages one engine reads at once, each with a recogniser of its own: every
// recogniser holds the models and a page's working images (some hundred MB
// at 300 dpi), and past four pages at once they gain little more.
inline constexpr unsigned kMaxWorkers = 4;

}  // namespace vl::ocr
