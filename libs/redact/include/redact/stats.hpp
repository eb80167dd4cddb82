// redact::RedactionStats: what one application of redaction marks removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "redact/leftovers.hpp"

namespace vl::redact {

// All zero at the start; the content filter adds to the content counters
// during the apply pass. A plain value.
struct RedactionStats {
  std::uint64_t marks_applied = 0;
  std::uint64_t pages_marked = 0;
  std::uint64_t glyphs_removed = 0;
  std::uint64_t images_removed = 0;
  std::uint64_t images_redacted = 0;
  std::uint64_t paths_removed = 0;
  std::uint64_t paths_clipped = 0;
  std::uint64_t forms_rewritten = 0;
  std::uint64_t forms_removed = 0;
  std::uint64_t annotations_removed = 0;
  std::uint64_t fields_removed = 0;
  std::uint64_t structure_elements_updated = 0;
  // Of images_removed: partly covered images that could not be read, so
  // they went whole instead of losing only the covered pixels.
  std::uint64_t images_unreadable = 0;
  // Whether the form's XFA packets went with the removed fields (the form
  // is left with its AcroForm fields alone), and which of those fields, by
  // full name, the packets held too.
  bool xfa_removed = false;
  std::vector<std::string> xfa_fields;
  // Where the words cut from the pages still stand elsewhere, searched
  // once the marks are applied.
  Leftovers leftovers;

  bool operator==(const RedactionStats&) const = default;
};

}  // namespace vl::redact
