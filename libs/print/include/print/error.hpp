// print::Error: what the printing library reports; its display text is the
// message users see.
#pragma once

#include <string>
#include <utility>

#include "base/error_of.hpp"
#include "cos/error.hpp"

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
// The job could not be handed to the print spooler; the text says why.
struct Spool {
  std::string message;
  bool operator==(const Spool&) const = default;
};

}  // namespace error_kinds

class Error : public base::ErrorOf<cos::Error, error_kinds::NoPages, error_kinds::Invalid, error_kinds::Spool> {
 public:
  using Pdf = cos::Error;
  using NoPages = error_kinds::NoPages;
  using Invalid = error_kinds::Invalid;
  using Spool = error_kinds::Spool;

  using ErrorOf::ErrorOf;

  static Error invalid(std::string message) { return Invalid{std::move(message)}; }
  static Error spool(std::string message) { return Spool{std::move(message)}; }

  // The file layer's own message, "there are no pages to print", or the
  // invalid setting's or the spooler's text.
  std::string fmt() const;

  bool operator==(const Error&) const = default;
};

}  // namespace vl::print
