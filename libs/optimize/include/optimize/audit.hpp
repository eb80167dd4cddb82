// The space audit: how a document's bytes divide among sixteen kinds of
// content. Each object goes to the first walk that reaches it; its size is
// what it takes in the file (a member of an object stream its share of the
// stream's bytes), estimated from its serialised form only when the file
// does not hold it as it is now; the rest of the file is overhead. Reads
// only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "cos/document.hpp"

namespace vl::optimize::audit {

enum class Category : std::uint8_t {
  Images = 0,
  ContentStreams = 1,
  Fonts = 2,
  XObjectForms = 3,
  StructureInfo = 4,
  Bookmarks = 5,
  Thumbnails = 6,
  Comments = 7,
  Forms = 8,
  NamedDestinations = 9,
  ColorSpaces = 10,
  Shadings = 11,
  Patterns = 12,
  ExtGStates = 13,
  EmbeddedFiles = 14,
  DocumentOverhead = 15,
};
inline constexpr std::size_t kCategoryCount = 16;

// "Images", "Content Streams", ... "Document Overhead"; a value above 15
// reads as "Images".
std::string_view label(Category category);

struct AuditEntry {
  Category category = Category::Images;
  std::uint64_t bytes = 0;
  double percent = 0;
  bool operator==(const AuditEntry&) const = default;
};

// Added to an estimated object's serialised length (its "obj" line and
// cross-reference entry).
inline constexpr std::uint64_t kObjectOverhead = 40;

// Sixteen rows in category order, zero rows included; the bytes add up to
// the larger of file_size and the attributed sum (at least 1): to the file
// size exactly for a document as loaded from a file of that size. Never
// fails.
std::vector<AuditEntry> audit_space(const cos::Document& document, std::uint64_t file_size);

}  // namespace vl::optimize::audit
