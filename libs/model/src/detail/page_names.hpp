// PDF names the page model looks up, spelled once.
#pragma once

#include <array>
#include <string_view>

namespace model::detail::names {

inline constexpr std::string_view kCropBox = "CropBox";
inline constexpr std::string_view kKids = "Kids";
inline constexpr std::string_view kMediaBox = "MediaBox";
inline constexpr std::string_view kPage = "Page";
inline constexpr std::string_view kPages = "Pages";
inline constexpr std::string_view kResources = "Resources";
inline constexpr std::string_view kRotate = "Rotate";
inline constexpr std::string_view kType = "Type";
inline constexpr std::string_view kUserUnit = "UserUnit";

// The attributes a page inherits from its ancestors, in the order they are
// handled (and appended).
inline constexpr std::array<std::string_view, 4> kInheritable = {kResources, kMediaBox, kCropBox,
                                                                 kRotate};

}  // namespace model::detail::names
