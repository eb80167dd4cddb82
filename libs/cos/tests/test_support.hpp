// Helpers shared by the cos tests.
#pragma once

#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "cos/object.hpp"
#include "cos/writer.hpp"

namespace vl::cos::test {

inline std::string serialize(const Object& o) {
  base::ByteVec out;
  writer::write_object(o, out);
  return std::string(base::as_chars(out));
}

// Copies every byte, zeros included, so the result can be compared with literals and stays valid
// after the buffer behind b is gone.
inline std::string str(base::ByteSpan b) { return std::string(base::as_chars(b)); }

inline Object name(std::string_view n) { return Object::name(n); }

}  // namespace vl::cos::test
