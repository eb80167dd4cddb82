// The names this library writes or compares that the file layer's list does
// not hold, each spelled once. The standard ones come from cos/names.hpp.
#pragma once

#include <string_view>

namespace vl::create::detail::names {

inline constexpr std::string_view kDCTDecode = "DCTDecode";
inline constexpr std::string_view kDCT = "DCT";
inline constexpr std::string_view kJBIG2Decode = "JBIG2Decode";
inline constexpr std::string_view kCCITTFaxDecode = "CCITTFaxDecode";
inline constexpr std::string_view kCCF = "CCF";
inline constexpr std::string_view kIm0 = "Im0";
inline constexpr std::string_view kF1 = "F1";
inline constexpr std::string_view kVellarin = "Vellarin";

}  // namespace vl::create::detail::names
