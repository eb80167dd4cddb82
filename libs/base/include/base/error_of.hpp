// The common shape of the libraries' error types: a value that is one of a
// fixed list of kinds (small records, or another library's error carried
// unchanged). Each library derives its error from it, names the kinds and
// gives the display texts (fmt).
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace vl::base {

// GCC 12 at -O2 and above takes moving the variant for reading the bytes of
// the kinds it does not hold, and warns once for every error passed on; the
// kinds are records whose members all start initialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <typename... Kinds>
class ErrorOf {
 public:
  using Variant = std::variant<Kinds...>;

  // From any kind (or what converts to exactly one of them).
  template <typename V>
  requires std::is_constructible_v<Variant, V&&> &&(!std::is_base_of_v<ErrorOf, std::remove_cvref_t<V>>)ErrorOf(V&& v)
      : value_(std::forward<V>(v)) {}

  const Variant& value() const { return value_; }
  template <typename T>
  bool is() const {
    return std::holds_alternative<T>(value_);
  }
  template <typename T>
  const T* get_if() const {
    return std::get_if<T>(&value_);
  }

  bool operator==(const ErrorOf&) const = default;

 private:
  Variant value_;
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace vl::base
