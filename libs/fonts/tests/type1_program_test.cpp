#include "type1_program.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vl::fonts::detail {
namespace {

// A PFB segment header: marker, type, little-endian length.
std::string header(int type, std::uint32_t length) {
  std::string h = {'\x80', static_cast<char>(type)};
  for (int i = 0; i < 4; ++i) h.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  return h;
}

TEST(Type1Program, SegmentsAreJoinedAndJunkDropped) {
  struct Case {
    const char* label;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"pfb segments", header(1, 4) + "%!PS" + header(2, 3) + "bin" + header(1, 2) + "00" + "\x80\x03", "%!PSbin00"},
      // A length past the end takes what is left.
      {"pfb cut short", header(1, 4) + "%!PS" + header(2, 100) + "bin", "%!PSbin"},
      // A header of an unknown type ends the walk.
      {"pfb unknown type", header(1, 4) + "%!PS" + header(7, 1) + "x", "%!PS"},
      {"pfa as it is", "%!PS-AdobeFont-1.0 x", "%!PS-AdobeFont-1.0 x"},
      {"junk before the start", "\r\n  junk%!PS-AdobeFont-1.0", "%!PS-AdobeFont-1.0"},
      {"no start at all", "just bytes", "just bytes"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    const base::ByteVec out = type1_program(base::as_bytes(c.input));
    EXPECT_EQ(std::string(base::as_chars(out)), c.expected) << c.label;
  }
}

}  // namespace
}  // namespace vl::fonts::detail
