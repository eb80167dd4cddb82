// The redaction edits: applying the marks of a document, removing them
// unapplied, and removing hidden information. All rewrite the whole file on
// the next save, so a signed document refuses them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "redact/sanitize.hpp"

namespace vl::engine {

// "Apply redactions": the marks of the listed 0-based pages, else all.
struct ApplyRedactions {
  std::optional<std::vector<std::uint64_t>> pages;
  bool operator==(const ApplyRedactions&) const = default;
};

// "Remove redaction marks": every mark of the document, unapplied.
struct RemoveRedactionMarks {
  bool operator==(const RemoveRedactionMarks&) const = default;
};

// "Remove hidden information": the categories in the order given.
struct RemoveHiddenInformation {
  std::vector<redact::SanitizeCategory> categories;
  bool operator==(const RemoveHiddenInformation&) const = default;
};

// "Sanitize document": every category.
struct SanitizeDocument {
  bool operator==(const SanitizeDocument&) const = default;
};

}  // namespace vl::engine
