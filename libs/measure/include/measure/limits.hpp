// The bounds that keep measuring work finite on untrusted files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::measure {

// Keeps the simple-polygon test near two million edge pairs.
inline constexpr std::size_t kMaxVertices = 2048;
// Lengths and areas stay finite for every accepted input.
inline constexpr double kMaxCoordinate = 1e9;
inline constexpr double kMinFactor = 1e-12;
inline constexpr double kMaxFactor = 1e12;
inline constexpr std::uint8_t kMaxPrecision = 6;
inline constexpr std::size_t kMaxUnitChars = 24;
inline constexpr std::size_t kMaxRatioBytes = 256;
// Neighbouring vertices and calibration points closer than this coincide.
inline constexpr double kMinVertexDistance = 1e-6;
inline constexpr std::size_t kMaxLabelBytes = 512;
inline constexpr std::size_t kMaxViewportNameBytes = 256;
inline constexpr std::size_t kMaxViewports = 1024;
// Annots entries visited by one listing.
inline constexpr std::uint64_t kMaxListedAnnotations = 100000;

}  // namespace vl::measure
