// The output intents and optional content configurations of a catalog.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reading.hpp"

namespace vl::preflight::detail {

struct OutputIntent {
  bool present = false;           // a GTS_PDFA1 intent with a /DestOutputProfile
  std::optional<int> components;  // of its profile, when known
};

// The first output intent that qualifies as the PDF/A one.
OutputIntent pdfa_output_intent(const cos::Document& document, const cos::Dictionary& catalog);

// Every intent's /OutputConditionIdentifier as text, empty when missing.
std::vector<std::string> output_conditions(const cos::Document& document, const cos::Dictionary& catalog);

// The default optional content configuration and the alternate ones.
std::vector<Dict> optional_content_configs(const cos::Document& document, const cos::Dictionary& catalog);

// The document information entry under key as text; an empty text counts.
std::optional<std::string> info_text(const cos::Document& document, std::string_view key);

}  // namespace vl::preflight::detail
