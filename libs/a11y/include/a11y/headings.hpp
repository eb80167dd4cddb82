// The headings of a document's tag tree (H, H1 to H6, and custom types the
// role map turns into them), in reading order, each with its level, page
// and a title from the tags or from the text its marked content shows.
// Only reads the document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cos/document.hpp"
#include "cos/object_id.hpp"

namespace vl::a11y::headings {

struct Heading {
  // Never blank; white space collapsed to single spaces; at most 256
  // characters.
  std::string title;
  // 0-based index in the page list.
  std::uint64_t page = 0;
  // The element's object, when it is one of its own (not written inline).
  std::optional<cos::ObjectId> element;
  // 1 to 6 for H1 to H6; for H, the enclosing Part, Sect and Art elements
  // (at least 1).
  std::uint8_t level = 1;
  bool operator==(const Heading&) const = default;
};

// Never fails: a document without tags gives none; broken values are
// skipped, headings without a page or a title are left out, and the walk
// ends quietly at its limits.
std::vector<Heading> collect_headings(const cos::Document& document);

}  // namespace vl::a11y::headings
