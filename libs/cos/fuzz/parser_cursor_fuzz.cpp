// Drives the cursor primitives of the object parser that the content and
// cross-reference readers use, checking that the position only moves
// forward and stays in range.
#include <cstdint>
#include <cstdlib>

#include "cos/object_parser.hpp"

namespace vl::cos {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  cos::ObjectParser parser(base::ByteSpan(data + 1, size - 1), mode % 4);
  for (int steps = 0; steps < 256 && !parser.at_end(); ++steps) {
    const std::size_t before = parser.pos();
    switch ((mode >> 2) % 4 == 0 ? steps % 4 : (mode >> 2) % 4) {
      case 0:
        parser.skip_space_and_comments();
        (void)parser.read_token();
        break;
      case 1: (void)parser.eat_keyword("endstream"); break;
      case 2: (void)parser.parse_object(); break;
      default: (void)parser.parse_object_at_depth(static_cast<std::uint32_t>(mode % 140)); break;
    }
    if (parser.pos() < before || parser.pos() > size - 1) std::abort();
    if (parser.pos() == before) parser.set_pos(before + 1);
  }
  return 0;
}

}  // namespace vl::cos
