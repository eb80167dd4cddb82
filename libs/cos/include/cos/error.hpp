// The single error type of the PDF file layer, with its display texts.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "cos/object_id.hpp"
#include "filters/filter_error.hpp"

namespace vl::cos {

class Error {
 public:
  struct NotPdf {
    bool operator==(const NotPdf&) const = default;
  };
  struct Syntax {
    std::string message;
    std::uint64_t offset = 0;
    bool operator==(const Syntax&) const = default;
  };
  struct MissingObject {
    std::uint32_t number = 0;
    bool operator==(const MissingObject&) const = default;
  };
  struct NotADictionary {
    ObjectId id;
    bool operator==(const NotADictionary&) const = default;
  };
  struct Decode {
    std::string message;
    bool operator==(const Decode&) const = default;
  };
  struct PasswordRequired {
    bool operator==(const PasswordRequired&) const = default;
  };
  struct WrongPassword {
    bool operator==(const WrongPassword&) const = default;
  };
  struct UnsupportedSecurity {
    std::string message;
    bool operator==(const UnsupportedSecurity&) const = default;
  };
  struct LockPoisoned {
    bool operator==(const LockPoisoned&) const = default;
  };
  struct ReadOnly {
    bool operator==(const ReadOnly&) const = default;
  };

  using Variant = std::variant<NotPdf, Syntax, MissingObject, NotADictionary, Decode,
                               PasswordRequired, WrongPassword, UnsupportedSecurity,
                               LockPoisoned, ReadOnly>;

  template <typename V>
    requires std::is_constructible_v<Variant, V&&> &&
             (!std::same_as<std::remove_cvref_t<V>, Error>)
  Error(V&& v) : value_(std::forward<V>(v)) {}

  static Error syntax(std::string message, std::uint64_t offset) {
    return Syntax{std::move(message), offset};
  }
  // Decode holding the filter error's own display text.
  static Error from_filter_error(const filters::FilterError& e) { return Decode{e.fmt()}; }

  // The text users see, e.g. "syntax error at byte 12: unterminated string".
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

}  // namespace vl::cos
