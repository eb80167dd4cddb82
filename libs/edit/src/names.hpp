// The private names the page editor writes into documents, each spelled
// once. The standard PDF names come from cos/names.hpp.
#pragma once

#include <string_view>

namespace vl::edit::detail::names {

inline constexpr std::string_view kVLMark = "VLMark";
inline constexpr std::string_view kVLHelv = "VLHelv";
inline constexpr std::string_view kVLTimes = "VLTimes";
inline constexpr std::string_view kVLCour = "VLCour";
inline constexpr std::string_view kVLGS = "VLGS";
inline constexpr std::string_view kVLPic = "VLPic";
inline constexpr std::string_view kTimesRoman = "Times-Roman";
inline constexpr std::string_view kCourier = "Courier";

// Standard PDF keys only the editor's Type 3 fonts write.
inline constexpr std::string_view kFontFamily = "FontFamily";
inline constexpr std::string_view kLastChar = "LastChar";

// Added items: the label, the record and its keys.
inline constexpr std::string_view kAdded = "Added";
inline constexpr std::string_view kVLAdded = "VLAdded";
inline constexpr std::string_view kKind = "Kind";
inline constexpr std::string_view kSize = "Size";
inline constexpr std::string_view kColor = "Color";
inline constexpr std::string_view kAlign = "Align";
inline constexpr std::string_view kFlipH = "FlipH";
inline constexpr std::string_view kFlipV = "FlipV";
inline constexpr std::string_view kCrop = "Crop";
inline constexpr std::string_view kVLImg = "VLImg";
// The placement a moved item's Rect is measured in.
inline constexpr std::string_view kMoveOrigin = "MoveOrigin";

}  // namespace vl::edit::detail::names
