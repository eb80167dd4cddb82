// Failure capture: a fault inside a library while working on a hostile file
// (an exception of the standard library, a bad allocation) ends the step
// with its message instead of ending the program. Every captured step works
// on a copy or before anything is stored, so nothing half-done remains.
#pragma once

#include <exception>
#include <string>
#include <type_traits>

#include "base/result.hpp"

namespace vl::engine::detail {

// The failure's own text, or "unknown error".
inline std::string failure_message(const std::exception& e) {
  const char* what = e.what();
  return what && *what ? std::string(what) : std::string("unknown error");
}

template <typename F>
auto capture_failure(F&& work) -> base::Result<std::invoke_result_t<F>, std::string> {
  try {
    return work();
  } catch (const std::exception& e) {
    return base::err(failure_message(e));
  } catch (...) {
    return base::err(std::string("unknown error"));
  }
}

}  // namespace vl::engine::detail
