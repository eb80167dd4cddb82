// Bounds of the annotation library: how much content one appearance may
// generate from a small dictionary, which numbers callers may pass, and how
// much work one edit may ask for.
#pragma once

#include <cstddef>
#include <cstdint>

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

// Numbers taken from callers (coordinates, colours, offsets, eraser paths)
// must stay strictly below this magnitude: far beyond any page (the largest
// PDF page is 14,400 units) and still exact when written as a real.
inline constexpr double kMaxSaneMagnitude = 10'000'000;

// Points one eraser segment is resampled into: a stroke segment far longer
// than the eraser's reach would otherwise ask for millions of samples.
inline constexpr std::size_t kMaxEraserSegmentSamples = 2'000;

// Points one eraser call may resample in all (every stroke of the drawing
// together): a drawing of a million segments at 2,000 samples each would
// otherwise ask for two billion points. Past it the call is refused.
inline constexpr std::size_t kMaxEraserSamples = 1'000'000;

// Distance tests one eraser call may make: every resampled point is tested
// against every segment of the eraser's path, so a long path over a large
// drawing multiplies the two. A pointer stroke over a hand drawing stays
// far below (thousands of points against hundreds of segments).
inline constexpr std::uint64_t kMaxEraserTests = 200'000'000;

}  // namespace vl::annot
