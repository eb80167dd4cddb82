// Reading values of font dictionaries beyond the getters of cos/resolve.hpp:
// dictionaries that may be stored as streams, number arrays and character
// codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/resolve.hpp"

namespace vl::fonts::detail {

// A font, descendant or descriptor dictionary: a Dictionary, or the
// dictionary of a Stream, which fonts accept in its place.
cos::Resolved<cos::Dictionary> font_dictionary(const cos::Document& document, const cos::Resolved<cos::Object>& value);
cos::Resolved<cos::Dictionary> font_dictionary(const cos::Document& document,
                                               const cos::Resolved<cos::Dictionary>& dict, std::string_view key);
// The array under key with each element resolved and read as a number, 0
// for an element that is not one; empty when the value is not an array.
std::vector<double> numbers(const cos::Document& document, const cos::Dictionary& dict, std::string_view key);
// The text of a string value, or of a name in its place; empty otherwise.
std::string string_text(const cos::Document& document, const cos::Dictionary& dict, std::string_view key);
// A code or CID from a number: fraction dropped, clamped to 0 .. 2^32 - 1
// (NaN gives 0).
std::uint32_t clamp_u32(double value);

}  // namespace vl::fonts::detail
