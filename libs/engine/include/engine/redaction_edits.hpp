// The redaction edits: applying the marks of a document and removing them
// unapplied. Both rewrite the whole file on the next save, so a signed
// document refuses them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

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

}  // namespace vl::engine
