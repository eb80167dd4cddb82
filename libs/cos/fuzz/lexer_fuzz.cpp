// Drives the lexer primitives the content and cross-reference readers use,
// checking that the position only moves forward and stays in range.
#include <cstdint>
#include <cstdlib>

#include "cos/lexer.hpp"

namespace vl::cos {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  cos::Lexer lx(base::ByteSpan(data + 1, size - 1), mode % 4);
  for (int steps = 0; steps < 256 && !lx.at_end(); ++steps) {
    const std::size_t before = lx.pos();
    switch ((mode >> 2) % 4 == 0 ? steps % 4 : (mode >> 2) % 4) {
      case 0:
        lx.skip_space_and_comments();
        (void)lx.read_token();
        break;
      case 1:
        (void)lx.eat_keyword("endstream");
        break;
      case 2:
        (void)lx.parse_object();
        break;
      default:
        (void)lx.parse_object_at_depth(static_cast<std::uint32_t>(mode % 140));
        break;
    }
    if (lx.pos() < before || lx.pos() > size - 1) std::abort();
    if (lx.pos() == before) lx.set_pos(before + 1);
  }
  return 0;
}

}  // namespace vl::cos
