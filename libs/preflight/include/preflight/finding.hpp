// The records of a PDF/A check: one finding, what a document declares, and
// the device colour it uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl::preflight {

struct Finding {
  std::optional<std::size_t> page;  // index from 0, absent for the whole document
  std::string message;
  std::string_view clause;  // ISO 19005 clause, a constant text
  bool fixable = false;     // whether preflight_fix removes the cause

  bool operator==(const Finding&) const = default;
};

struct PdfaId {
  std::uint8_t part = 0;
  std::string conformance;  // upper-cased, empty when not declared

  // "PDF/A-2b": the part and the conformance letter lower-cased.
  std::string label() const;
  bool operator==(const PdfaId&) const = default;
};

struct Conformance {
  std::vector<std::string> output_conditions;  // every output intent's identifier, in array order
  std::optional<PdfaId> pdfa;
  std::optional<std::uint8_t> pdfua_part;
};

struct ColourUse {
  bool gray = false;
  bool rgb = false;
  bool cmyk = false;
  bool default_rgb = false;   // a colour-space resource dictionary defines /DefaultRGB
  bool default_cmyk = false;  // ... or /DefaultCMYK
};

// Action types and annotation subtypes a PDF/A file may not hold.
inline constexpr std::string_view FORBIDDEN_ACTIONS[] = {"JavaScript", "Launch",     "Sound",     "Movie",
                                                         "ResetForm",  "ImportData", "Hide",      "SetOCGState",
                                                         "Rendition",  "Trans",      "GoTo3DView"};
inline constexpr std::string_view FORBIDDEN_ANNOTATIONS[] = {"Sound", "Movie", "Screen", "3D", "RichMedia"};

}  // namespace vl::preflight
