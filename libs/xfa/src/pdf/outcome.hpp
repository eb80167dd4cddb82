// The record a layout written into a document gives its caller, whether
// the form was laid out on opening or again when its scripts asked.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "xfa/form.hpp"
#include "xfa/render.hpp"

namespace vl::xfa::pdf {

// The warnings so far followed by the write's, runs of equal texts cut to
// one, and the write's page and field counts.
inline RenderOutcome layout_outcome(std::vector<std::string> warnings, const LayoutInfo& written,
                                    std::uint64_t packet_bytes) {
  RenderOutcome outcome;
  outcome.warnings = std::move(warnings);
  outcome.warnings.insert(outcome.warnings.end(), written.warnings.begin(), written.warnings.end());
  outcome.warnings.erase(std::unique(outcome.warnings.begin(), outcome.warnings.end()), outcome.warnings.end());
  outcome.pages = written.pages;
  outcome.fields = written.fields;
  outcome.packet_bytes = packet_bytes;
  return outcome;
}

}  // namespace vl::xfa::pdf
