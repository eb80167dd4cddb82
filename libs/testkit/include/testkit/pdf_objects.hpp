// Objects written in PDF syntax for tests that build dictionaries by hand.
// A text that does not parse throws, so a typo in a fixture fails its test
// loudly instead of reading as null. Header-only: a test that includes it
// links the file layer itself.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "base/bytes.hpp"
#include "cos/indirect_object.hpp"
#include "cos/object.hpp"

namespace vl::testkit {

inline cos::Object object_of(std::string_view pdf) {
  const std::string text = "1 0 obj\n" + std::string(pdf) + "\nendobj\n";
  auto parsed = cos::parse_indirect_object_copied(base::as_bytes(text), 0,
                                                  [](cos::ObjectId) { return std::optional<std::int64_t>(); });
  if (!parsed.ok()) throw std::runtime_error("bad test object: " + parsed.error().fmt());
  return std::move(parsed.value().object);
}

inline cos::Dictionary dict_of(std::string_view pdf) {
  const cos::Object o = object_of(pdf);
  if (o.as_dict() == nullptr) throw std::runtime_error("not a dictionary: " + std::string(pdf));
  return *o.as_dict();
}

}  // namespace vl::testkit
