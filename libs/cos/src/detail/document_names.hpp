// PDF names the document layer looks up, spelled once. (They extend the list
// of cos/names.def, whose owner is asked to merge them there.)
#pragma once

#include <string_view>

#include "cos/names.hpp"

namespace vl::cos::detail::names {

using cos::names::kDecodeParms;
using cos::names::kFilter;
using cos::names::kLength;

inline constexpr std::string_view kCatalog = "Catalog";
inline constexpr std::string_view kCount = "Count";
inline constexpr std::string_view kEncrypt = "Encrypt";
inline constexpr std::string_view kFirst = "First";
inline constexpr std::string_view kId = "ID";
inline constexpr std::string_view kIndex = "Index";
inline constexpr std::string_view kInfo = "Info";
inline constexpr std::string_view kKids = "Kids";
inline constexpr std::string_view kN = "N";
inline constexpr std::string_view kObjStm = "ObjStm";
inline constexpr std::string_view kPages = "Pages";
inline constexpr std::string_view kPrev = "Prev";
inline constexpr std::string_view kRoot = "Root";
inline constexpr std::string_view kSize = "Size";
inline constexpr std::string_view kType = "Type";
inline constexpr std::string_view kW = "W";
inline constexpr std::string_view kXRef = "XRef";
inline constexpr std::string_view kXRefStm = "XRefStm";

}  // namespace vl::cos::detail::names
