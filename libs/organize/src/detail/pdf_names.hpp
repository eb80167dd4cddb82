// PDF names that only page organisation reads or writes, each spelled once
// here; every other name comes from cos/names.hpp.
#pragma once

#include <string_view>

namespace vl::organize::detail::pdf_names {

// Page entries a copied page leaves behind.
inline constexpr std::string_view kB = "B";
inline constexpr std::string_view kPieceInfo = "PieceInfo";
inline constexpr std::string_view kStructParents = "StructParents";
inline constexpr std::string_view kThumb = "Thumb";

// Annotations, optional content and button icons.
inline constexpr std::string_view kIX = "IX";
inline constexpr std::string_view kOCG = "OCG";
inline constexpr std::string_view kRI = "RI";

// Resource objects deduplication recognises by /Type.
inline constexpr std::string_view kCMap = "CMap";
inline constexpr std::string_view kHalftone = "Halftone";

// The PDF/X identity.
inline constexpr std::string_view kDestOutputProfile = "DestOutputProfile";
inline constexpr std::string_view kGTS_PDFXConformance = "GTS_PDFXConformance";
inline constexpr std::string_view kGTS_PDFXVersion = "GTS_PDFXVersion";
inline constexpr std::string_view kOutputConditionIdentifier = "OutputConditionIdentifier";
inline constexpr std::string_view kOutputIntents = "OutputIntents";
inline constexpr std::string_view kTrapped = "Trapped";
inline constexpr std::string_view kXML = "XML";

}  // namespace vl::organize::detail::pdf_names
