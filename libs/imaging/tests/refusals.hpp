// A table of inputs a decoder must refuse, each with the kind of error.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "base/bytes.hpp"
#include "imaging/image_error.hpp"
#include "imaging/limits.hpp"

namespace vl::imaging::fixtures {

struct Refusal {
  const char* what;
  base::ByteVec data;
  Limits limits;
  ImageError::Kind kind;
};

// decode(data, limits) returns a Result with an ImageError.
template <typename Decode>
void expect_refusals(const std::vector<Refusal>& cases, Decode decode) {
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    const auto decoded = decode(c.data, c.limits);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().kind, c.kind) << decoded.error().text();
  }
}

}  // namespace vl::imaging::fixtures
