// annot::Error: the error of every annotation operation, shown to users by
// its display text.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "cos/error.hpp"

namespace vl::annot {

class Error {
 public:
  // "the document has no page tree"
  struct NoPageTree {
    bool operator==(const NoPageTree&) const = default;
  };
  // "page {page + 1} does not exist": the 0-based index as passed, shown
  // counted from 1
  struct PageOutOfRange {
    std::uint64_t page = 0;
    bool operator==(const PageOutOfRange&) const = default;
  };
  // "there is no comment {index} on page {page + 1}": the index first, the
  // page shown counted from 1
  struct NoComment {
    std::uint64_t page = 0;
    std::uint64_t index = 0;
    bool operator==(const NoComment&) const = default;
  };
  // A message of its own.
  struct Invalid {
    std::string message;
    bool operator==(const Invalid&) const = default;
  };
  // "{subtype} comments can't be restyled yet (their appearance can't be
  // regenerated)"
  struct CannotRestyle {
    std::string subtype;
    bool operator==(const CannotRestyle&) const = default;
  };

  // The last alternative is a file-layer error, shown with its own text.
  using Variant = std::variant<NoPageTree, PageOutOfRange, NoComment, Invalid, CannotRestyle, cos::Error>;

  template <typename V>
  requires std::is_constructible_v<Variant, V&&> &&(!std::same_as<std::remove_cvref_t<V>, Error>)Error(V&& v)
      : value_(std::forward<V>(v)) {}

  static Error invalid(std::string message) { return Invalid{std::move(message)}; }

  std::string fmt() const;

  const Variant& value() const { return value_; }

  bool operator==(const Error&) const = default;

 private:
  Variant value_;
};

// Invalid with the message "invalid {what}".
Error invalid(std::string_view what);

}  // namespace vl::annot
