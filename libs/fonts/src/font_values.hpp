// Reading values of font dictionaries: every value is resolved first, and
// "number" means an Integer or a Real.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "cos/document.hpp"
#include "cos/object.hpp"

namespace vl::fonts::detail {

// The value under key, resolved; nullptr when absent.
cos::Document::ObjectPtr resolved(const cos::Document& document, const cos::Dictionary& dict,
                                  std::string_view key);
// The value under key resolved and read as a number.
std::optional<double> number(const cos::Document& document, const cos::Dictionary& dict,
                             std::string_view key);
// The value resolved and read as a number.
std::optional<double> number(const cos::Document& document, const cos::Object& value);
// The array under key with each element resolved and read as a number, 0
// for an element that is not one; empty when the value is not an array.
std::vector<double> numbers(const cos::Document& document, const cos::Dictionary& dict,
                            std::string_view key);
// The name under key (resolved) as bytes, or nullptr; the returned name
// lives as long as holder, which keeps the resolved object.
const base::ByteVec* name(const cos::Document& document, const cos::Dictionary& dict,
                          std::string_view key, cos::Document::ObjectPtr& holder);
// A code or CID from a number: fraction dropped, clamped to 0 .. 2^32 - 1
// (NaN gives 0).
std::uint32_t clamp_u32(double value);

}  // namespace vl::fonts::detail
