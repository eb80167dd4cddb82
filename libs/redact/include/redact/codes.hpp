// Redaction reason codes: the exemption code sets the front ends offer and
// the overlay text made from a choice of codes.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace vl::redact::codes {

struct CodeSet {
  std::string_view id;
  std::string_view name;
  std::span<const std::string_view> codes;
};

// "foia" (U.S. FOIA) and "privacy-act" (U.S. Privacy Act), in that order.
std::span<const CodeSet> code_sets();
const CodeSet* code_set(std::string_view id);

// The chosen codes in the set's order, each once, joined by ", "; the
// first chosen code the set lacks as the error.
base::Result<std::string, std::string> format_codes(const CodeSet& set, std::span<const std::string> selected);

}  // namespace vl::redact::codes
