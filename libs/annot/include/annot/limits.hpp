// Bounds of the annotation library: how much content one appearance may
// generate from a small dictionary.
#pragma once

#include <cstddef>

namespace vl::annot {

// Arcs of one edge of a cloudy border: a long edge with a tiny radius
// would otherwise loop without end.
inline constexpr std::size_t kMaxCloudArcsPerEdge = 10'000;

// Zigzag steps of one squiggly quadrilateral, for the same reason.
inline constexpr std::size_t kMaxSquigglySteps = 10'000;

// Cloud arcs or zigzag steps of one whole appearance. Both multiply the
// input: ten thousand long edges or quadrilaterals, a few hundred kilobytes
// of file, would otherwise ask for a hundred million path segments. Real
// comments stay far below (a page of squiggly lines is some 20,000 steps);
// past it the annotation gets no appearance.
inline constexpr std::size_t kMaxGeneratedSegments = 250'000;

// Characters of a measurement label; a longer text draws no label.
inline constexpr std::size_t kMaxMeasureLabelChars = 256;

// Largest font size a default appearance string may set.
inline constexpr double kMaxFontSize = 400;

}  // namespace vl::annot
