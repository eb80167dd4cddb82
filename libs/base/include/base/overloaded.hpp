// Visiting a variant with one lambda per alternative.
#pragma once

namespace vl::base {

template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace vl::base
