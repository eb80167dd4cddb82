// print::Error: what the printing library reports; its display text is the
// message users see.
#pragma once

#include <string>
#include <utility>

#include "base/error_of.hpp"

namespace vl::print {

namespace error_kinds {

// Nothing was left to print once the pages were chosen.
struct NoPages {
  bool operator==(const NoPages&) const = default;
};
// A page range or setting that can't be used; the text says why.
struct Invalid {
  std::string message;
  bool operator==(const Invalid&) const = default;
};

}  // namespace error_kinds

class Error : public base::ErrorOf<error_kinds::NoPages, error_kinds::Invalid> {
 public:
  using NoPages = error_kinds::NoPages;
  using Invalid = error_kinds::Invalid;

  using ErrorOf::ErrorOf;

  static Error invalid(std::string message) { return Invalid{std::move(message)}; }

  // "there are no pages to print", or the invalid item's own text.
  std::string fmt() const;

  bool operator==(const Error&) const = default;
};

}  // namespace vl::print
