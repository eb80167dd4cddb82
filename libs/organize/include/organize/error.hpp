// organize::Error: what a page organisation operation reports; its display
// text is the message users see.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "base/error_of.hpp"
#include "cos/error.hpp"

namespace vl::organize {

// The kinds of organize::Error, named inside it (Error::LastPage).
namespace error_kinds {

struct NoPageTree {
  bool operator==(const NoPageTree&) const = default;
};
// The index exactly as the caller passed it (0-based); the message names
// the page counted from 1.
struct PageOutOfRange {
  std::uint64_t index = 0;
  bool operator==(const PageOutOfRange&) const = default;
};
struct LastPage {
  bool operator==(const LastPage&) const = default;
};
// Made only by the page box edits.
struct InvalidBox {
  std::string message;
  bool operator==(const InvalidBox&) const = default;
};
// Rotation, page labels and the other argument checks.
struct Invalid {
  std::string message;
  bool operator==(const Invalid&) const = default;
};

// A long job (combining files) asked to stop: "cancelled".
struct Cancelled {
  bool operator==(const Cancelled&) const = default;
};

}  // namespace error_kinds

// The file layer's error is carried unchanged.
class Error : public base::ErrorOf<error_kinds::NoPageTree, error_kinds::PageOutOfRange, error_kinds::LastPage,
                                   error_kinds::InvalidBox, error_kinds::Invalid, error_kinds::Cancelled, cos::Error> {
 public:
  using NoPageTree = error_kinds::NoPageTree;
  using PageOutOfRange = error_kinds::PageOutOfRange;
  using LastPage = error_kinds::LastPage;
  using InvalidBox = error_kinds::InvalidBox;
  using Invalid = error_kinds::Invalid;
  using Cancelled = error_kinds::Cancelled;

  using ErrorOf::ErrorOf;

  static Error page_out_of_range(std::uint64_t index) { return PageOutOfRange{index}; }
  static Error invalid(std::string message) { return Invalid{std::move(message)}; }
  static Error invalid_box(std::string message) { return InvalidBox{std::move(message)}; }

  // "page 8 does not exist" for index 7, "the document has no page tree", ...
  std::string fmt() const;

  bool operator==(const Error&) const = default;
};

}  // namespace vl::organize
