// Whether an opened document carries a dynamic XFA form still to be laid
// out, and the record a layout leaves in the AcroForm (VLXfaLayout), which
// marks the document as laid out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cos/document.hpp"

namespace vl::xfa {

namespace pdf {

struct LayoutInfo {
  std::vector<std::string> warnings;  // at most 100
  std::uint64_t pages = 0;            // at most 100,000
  std::uint64_t fields = 0;           // at most 1,000,000
  bool operator==(const LayoutInfo&) const = default;
};

// The AcroForm's VLXfaLayout record; none when there is none or it is not
// a dictionary. Never fails.
std::optional<LayoutInfo> stored_layout_info(const cos::Document& document);

}  // namespace pdf

// No layout record, packets that read, and either NeedsRendering or an
// AcroForm without fields.
bool needs_layout(const cos::Document& document);

}  // namespace vl::xfa
