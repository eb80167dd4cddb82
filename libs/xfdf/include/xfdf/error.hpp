// xfdf::Error: the error of an import, shown to users by its display text.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "cos/error.hpp"

namespace vl::xfdf {

class Error {
 public:
  // "this file isn't XFDF, FDF, XML or text form data"
  struct NotFormData {
    bool operator==(const NotFormData&) const = default;
  };
  // "the file can't be read: {message}"
  struct Read {
    std::string message;
    bool operator==(const Read&) const = default;
  };
  // "nothing in the file matches this document"
  struct NothingMatches {
    bool operator==(const NothingMatches&) const = default;
  };
  // "the file has more than 100,000 entries; nothing was imported": more
  // field values or comments than one import takes.
  struct TooManyEntries {
    bool operator==(const TooManyEntries&) const = default;
  };
  // A write into the document failed: the file layer's own text.
  using Variant = std::variant<NotFormData, Read, NothingMatches, TooManyEntries, cos::Error>;

  template <typename V>
  requires std::is_constructible_v<Variant, V&&> &&(!std::same_as<std::remove_cvref_t<V>, Error>)Error(V&& v)
      : value_(std::forward<V>(v)) {}

  static Error read(std::string message) { return Read{std::move(message)}; }

  std::string fmt() const;
  const Variant& value() const { return value_; }
  bool operator==(const Error&) const = default;

 private:
  Variant value_;
};

}  // namespace vl::xfdf
