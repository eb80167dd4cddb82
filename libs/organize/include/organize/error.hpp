// organize::Error: what a page organisation operation reports; its display
// text is the message users see.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "cos/error.hpp"

namespace vl::organize {

class Error {
 public:
  struct NoPageTree {
    bool operator==(const NoPageTree&) const = default;
  };
  // The index exactly as the caller passed it (0-based).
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

  // The file layer's error is carried unchanged.
  using Variant = std::variant<NoPageTree, PageOutOfRange, LastPage, InvalidBox, Invalid, cos::Error>;

  template <typename V>
    requires std::is_constructible_v<Variant, V&&> && (!std::same_as<std::remove_cvref_t<V>, Error>)
  Error(V&& v) : value_(std::forward<V>(v)) {}

  static Error page_out_of_range(std::uint64_t index) { return PageOutOfRange{index}; }
  static Error invalid(std::string message) { return Invalid{std::move(message)}; }
  static Error invalid_box(std::string message) { return InvalidBox{std::move(message)}; }

  // "page 7 does not exist", "the document has no page tree", ...
  std::string fmt() const;

  const Variant& value() const { return value_; }
  template <typename T>
  bool is() const {
    return std::holds_alternative<T>(value_);
  }
  template <typename T>
  const T* get_if() const {
    return std::get_if<T>(&value_);
  }

  bool operator==(const Error&) const = default;

 private:
  Variant value_;
};

}  // namespace vl::organize
