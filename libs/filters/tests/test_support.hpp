// Shared helpers of the filters tests: byte literals and checks of a
// decoder's result against an expected outcome.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "step_result.hpp"
#include "testkit/hex.hpp"

namespace vl::filters::testing {

inline base::ByteVec bytes(std::string_view s) { return base::to_vec(s); }

// The first max bytes in hexadecimal, and the length when there are more.
inline std::string hex(base::ByteSpan b, std::size_t max = 64) {
  if (b.size() <= max) return testkit::to_hex(b);
  return testkit::to_hex(b.first(max)) + "...(" + std::to_string(b.size()) + " bytes)";
}

inline std::string describe(const StepResult& r) {
  if (r) return "ok " + hex(r.value());
  return "fail [" + r.error().error.fmt() + "] partial " + hex(r.error().partial);
}

inline ::testing::AssertionResult same_result(const StepResult& a, const StepResult& b) {
  const bool same =
      a.ok() == b.ok() &&
      (a.ok() ? a.value() == b.value() : a.error().error == b.error().error && a.error().partial == b.error().partial);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n  " << describe(a) << "\n  " << describe(b);
}

// What a decoder should answer: its output, a Corrupt failure with a message
// and partial output, or LimitExceeded.
struct Outcome {
  enum class Kind { Ok, Corrupt, Limit };
  Kind kind = Kind::Ok;
  base::ByteVec bytes;  // output, or partial output of Corrupt
  std::string message;
  std::uint64_t limit = 0;

  static Outcome ok(base::ByteVec out) { return {Kind::Ok, std::move(out), {}, 0}; }
  static Outcome ok(std::string_view out) { return ok(base::to_vec(out)); }
  static Outcome corrupt(std::string message, base::ByteVec partial = {}) {
    return {Kind::Corrupt, std::move(partial), std::move(message), 0};
  }
  static Outcome corrupt(std::string message, std::string_view partial) {
    return corrupt(std::move(message), base::to_vec(partial));
  }
  static Outcome limit_exceeded(std::uint64_t limit) { return {Kind::Limit, {}, {}, limit}; }
};

inline ::testing::AssertionResult matches(const StepResult& r, const Outcome& want, std::string_view filter) {
  StepResult expected = base::ByteVec{};
  switch (want.kind) {
    case Outcome::Kind::Ok: expected = want.bytes; break;
    case Outcome::Kind::Corrupt:
      expected = base::err(FilterFailure{FilterError::corrupt(std::string(filter), want.message), want.bytes});
      break;
    case Outcome::Kind::Limit: expected = base::err(FilterFailure{FilterError::limit_exceeded(want.limit), {}}); break;
  }
  const bool same = r.ok() == expected.ok() && (r.ok() ? r.value() == expected.value()
                                                       : r.error().error == expected.error().error &&
                                                             r.error().partial == expected.error().partial);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << describe(r) << "\n   want " << describe(expected);
}

}  // namespace vl::filters::testing
