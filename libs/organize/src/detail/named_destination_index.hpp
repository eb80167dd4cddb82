// The named destinations of a document as one look-up table, read on the
// first look-up: the catalog's /Dests dictionary first, then the /Names
// /Dests name tree in tree order (the first entry of a name wins). Links of
// copied pages look their names up here, so a document with thousands of
// links reads its destinations once, not once per link.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "base/bytes.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"

namespace vl::organize::detail {

// Keeps a reference to the document, which must outlive it. One thread at
// a time: the first look-up fills the table.
class NamedDestinationIndex {
 public:
  explicit NamedDestinationIndex(const cos::Document& document) : document_(document) {}

  // The destination stored for the name, references followed; none
  // when no entry has that name.
  std::optional<cos::Object> find(base::ByteSpan name);

 private:
  void build();

  const cos::Document& document_;
  std::optional<std::unordered_map<std::string, cos::Object>> table_;
};

}  // namespace vl::organize::detail
