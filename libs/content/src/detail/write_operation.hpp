// How an operation is written, shared by an operation value and a view of
// a parsed one.
#pragma once

#include <string_view>

#include "base/bytes.hpp"
#include "content/inline_image.hpp"
#include "cos/writer.hpp"

namespace vl::content::detail {

// BI, the entries, " ID ", the data and "\nEI\n".
void write_inline_image(const InlineImage& image, base::ByteVec& out);

// The operands, each followed by a space, then the keyword and a line feed;
// an inline image instead when there is one. object_of gives an operand's
// object.
template <typename Operands, typename ObjectOf>
void write_operation(std::string_view keyword, const Operands& operands, const InlineImage* image, base::ByteVec& out,
                     ObjectOf object_of) {
  if (image != nullptr) {
    write_inline_image(*image, out);
    return;
  }
  for (const auto& operand : operands) {
    cos::writer::write_object(object_of(operand), out);
    out.push_back(' ');
  }
  out.insert(out.end(), keyword.begin(), keyword.end());
  out.push_back('\n');
}

}  // namespace vl::content::detail
