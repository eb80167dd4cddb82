// Result<T, E>: the value of a fallible call. Errors are values; no
// exception crosses a library boundary.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace vl::base {

// Wraps an error so that Result<T, E> can be built from it even when T and
// E are the same or convertible types.
template <typename E>
struct Err {
  E error;
};

template <typename E>
Err<std::decay_t<E>> err(E&& e) {
  return Err<std::decay_t<E>>{std::forward<E>(e)};
}

struct Unit {
  bool operator==(const Unit&) const = default;
};

template <typename T, typename E>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  using error_type = E;

  Result(const T& v) : v_(std::in_place_index<0>, v) {}
  Result(T&& v) : v_(std::in_place_index<0>, std::move(v)) {}
  template <typename U,
            typename = std::enable_if_t<std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, Result> &&
                                        !std::is_same_v<std::decay_t<U>, T>>>
  Result(U&& v) : v_(std::in_place_index<0>, std::forward<U>(v)) {}
  template <typename F>
  Result(Err<F> e) : v_(std::in_place_index<1>, std::move(e.error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  E& error() & { return std::get<1>(v_); }
  const E& error() const& { return std::get<1>(v_); }
  E&& error() && { return std::get<1>(std::move(v_)); }

  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  template <typename U>
  T value_or(U&& fallback) const& {
    return ok() ? value() : static_cast<T>(std::forward<U>(fallback));
  }

 private:
  std::variant<T, E> v_;
};

// Result of a call that yields nothing on success.
template <typename E>
using Status = Result<Unit, E>;

template <typename E>
inline Status<E> ok_status() {
  return Unit{};
}

}  // namespace vl::base

#define VL_CONCAT_INNER(a, b) a##b
#define VL_CONCAT(a, b) VL_CONCAT_INNER(a, b)

// VL_TRY(auto x, expr): evaluates expr (a Result); on error returns the error
// from the enclosing function, otherwise binds the value to x.
#define VL_TRY(decl, expr) VL_TRY_IMPL(VL_CONCAT(vl_try_, __LINE__), decl, expr)
#define VL_TRY_IMPL(tmp, decl, expr)                             \
  auto tmp = (expr);                                             \
  if (!tmp.ok()) return ::vl::base::err(std::move(tmp).error()); \
  decl = std::move(tmp).value()

// VL_CHECK(expr): propagates the error of a Result whose value is not needed.
#define VL_CHECK(expr) VL_CHECK_IMPL(VL_CONCAT(vl_chk_, __LINE__), expr)
#define VL_CHECK_IMPL(tmp, expr)                                   \
  do {                                                             \
    auto tmp = (expr);                                             \
    if (!tmp.ok()) return ::vl::base::err(std::move(tmp).error()); \
  } while (0)
