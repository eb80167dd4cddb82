// The /Encoding of a simple font as the font dictionary gives it: the base
// encoding's name and the /Differences array, both resolved. Shared by the
// text side (Unicode of codes) and the drawing side (glyph names of codes).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/resolve.hpp"

namespace vl::fonts::detail {

struct EncodingValue {
  cos::Resolved<cos::Object> encoding;            // /Encoding resolved; Null when absent
  cos::Resolved<base::ByteVec> base;              // /BaseEncoding of a dictionary
  cos::Resolved<cos::Object::Array> differences;  // /Differences of a dictionary

  // The name of /Encoding, or the /BaseEncoding name of an encoding
  // dictionary; nullptr for neither.
  const base::ByteVec* base_name() const;
  const cos::Object::Array* differences_array() const;
};

EncodingValue read_encoding_value(const cos::Document& document, const cos::Dictionary& font);

// Walks /Differences: an integer moves the current code (0 below 0, the
// largest code above it), a name is the glyph name of the current code,
// which then moves on by one; other elements are skipped.
void for_each_difference(const cos::Object::Array& differences,
                         const std::function<void(std::uint32_t code, std::string_view name)>& f);

}  // namespace vl::fonts::detail
