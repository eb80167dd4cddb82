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

}  // namespace vl::edit::detail::names
