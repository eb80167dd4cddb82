// ASCIIHexDecode, ASCII85Decode and RunLengthDecode: byte-level decoders
// without parameters.
#include <gtest/gtest.h>

#include <string>

#include "ascii85.hpp"
#include "asciihex.hpp"
#include "runlength.hpp"
#include "test_support.hpp"

namespace vl::filters {
namespace {

using testing::bytes;
using testing::matches;
using testing::Outcome;

using namespace std::string_literals;

// One MiB, far above what the rows using it produce, so the limit decides nothing there.
constexpr std::uint64_t kNoLimit = 1 << 20;

// One row of a decoder table. The input is a std::string so that it can hold NUL bytes, but a
// literal containing one needs the s suffix: without it, the conversion from a plain literal stops
// at the first NUL.
struct Case {
  const char* what;
  std::string input;
  std::uint64_t limit;
  Outcome want;
};

TEST(AsciiHex, Decodes) {
  // Offsets in the messages count every input byte, white space included: after a space, a tab and
  // 41, the byte 0x0b is at offset 4. A lone last digit 4 is read as 0x40 and counts as a whole
  // byte, so 4142434 needs a limit of 4.
  const Case cases[] = {
      {"digit 4 then end marker", "4>", kNoLimit, Outcome::ok("\x40")},
      {"mixed case pairs", "48656C6c6F>", kNoLimit, Outcome::ok("Hello")},
      {"white space between digits", "4\n8 6\t5\r\f\0"s, kNoLimit, Outcome::ok("He")},
      {"bytes after > ignored", "41>zz", kNoLimit, Outcome::ok("A")},
      {"end of input ends data", "4142", kNoLimit, Outcome::ok("AB")},
      {"lone final digit is the high nibble", "414", kNoLimit, Outcome::ok("A\x40")},
      {"empty input", "", kNoLimit, Outcome::ok("")},
      {"invalid character", "41G2", kNoLimit, Outcome::corrupt("invalid character 0x47 at offset 2", "A")},
      {"0x0B is not white space; offset counts white space", " \t41\x0b", kNoLimit,
       Outcome::corrupt("invalid character 0x0b at offset 4", "A")},
      {"pending digit dropped from partial", "414x", kNoLimit,
       Outcome::corrupt("invalid character 0x78 at offset 3", "A")},
      {"exactly at limit", "414243", 3, Outcome::ok("ABC")},
      {"one over limit", "414243", 2, Outcome::limit_exceeded(2)},
      {"final lone digit over limit", "4142434", 3, Outcome::limit_exceeded(3)},
  };
  for (const auto& c : cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the label tells
    // which row failed.
    EXPECT_TRUE(matches(asciihex::decode(bytes(c.input), c.limit), c.want, "ASCIIHexDecode")) << c.what;
  }
}

TEST(Ascii85, Decodes) {
  // The group s8W-! is exactly 2^32 - 1, so raising its last character by one is the smallest
  // overflow. Positions start after the <~ prefix: z is at 0, the five exclamation marks at 1 to
  // 5, and the bad group ends at 10. Under a limit of 5, z gives four bytes and @:B would add two,
  // so the final group is refused.
  const Case cases[] = {
      {"plain groups", "87cURD]j7BEbo7~>", kNoLimit, Outcome::ok("Hello world")},
      {"prefix after white space", " \n<~9jqo^BlbD-BleB1DJ+*+F(f,q~>", kNoLimit, Outcome::ok("Man is distinguished")},
      {"z between groups", "z!<~>", kNoLimit, Outcome::ok(std::string("\0\0\0\0\x01", 5))},
      {"two z", "zz", kNoLimit, Outcome::ok(std::string(8, '\0'))},
      {"missing ~> accepted", "@:B", kNoLimit, Outcome::ok("ab")},
      {"final group of two yields one byte", "@:", kNoLimit, Outcome::ok("a")},
      {"white space inside a group", "@ :\nB", kNoLimit, Outcome::ok("ab")},
      {"anything after ~ ignored", "@:B~garbage", kNoLimit, Outcome::ok("ab")},
      {"largest group", "s8W-!", kNoLimit, Outcome::ok("\xFF\xFF\xFF\xFF")},
      {"group above 2^32 - 1", "s8W-\"", kNoLimit, Outcome::corrupt("group ending at 4 exceeds 2^32")},
      {"positions count after the prefix", "<~z!!!!!s8W-\"", kNoLimit,
       Outcome::corrupt("group ending at 10 exceeds 2^32", std::string(8, '\0'))},
      {"z inside a group", "!!z", kNoLimit, Outcome::corrupt("'z' inside a group at 2")},
      {"invalid character", "zv", kNoLimit, Outcome::corrupt("invalid character 0x76 at 1", std::string(4, '\0'))},
      {"single final character", "!!!!!!~>", kNoLimit,
       Outcome::corrupt("final group has a single character", std::string(4, '\0'))},
      {"padded final group too large", "uuuu", kNoLimit, Outcome::corrupt("final group exceeds 2^32")},
      {"exactly at limit", "zz", 8, Outcome::ok(std::string(8, '\0'))},
      {"z over limit", "zz", 7, Outcome::limit_exceeded(7)},
      {"final group over limit", "z@:B", 5, Outcome::limit_exceeded(5)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(matches(ascii85::decode(bytes(c.input), c.limit), c.want, "ASCII85Decode")) << c.what;
  }
}

TEST(RunLength, Decodes) {
  // Literals are split after a length byte where the next character is a hexadecimal digit, since
  // \x02abc would be read as one escape. Repeat counts are 257 minus the length: 0xFF gives 2,
  // 0xFE gives 3 and 0x81 gives 128. In the last row two of the four announced bytes are present,
  // and they already pass the limit of 1, so that failure is reported before the truncation.
  const Case cases[] = {
      {"starts with end of data",
       "\x80\x02"
       "abc",
       kNoLimit, Outcome::ok("")},
      {"literal run",
       "\x02"
       "abc",
       kNoLimit, Outcome::ok("abc")},
      {"repeat runs of 2 and 128", "\xFFz\x81y", kNoLimit, Outcome::ok("zz" + std::string(128, 'y'))},
      {"end of input without 128",
       "\x00"
       "a\xFE"
       "b"s,
       kNoLimit, Outcome::ok("abbb")},
      {"rest ignored after 128",
       "\x00"
       "a\x80\x05"s,
       kNoLimit, Outcome::ok("a")},
      {"repeat without its byte",
       "\x00"
       "a\xFF"s,
       kNoLimit, Outcome::corrupt("truncated repeat run", "a")},
      {"literal run cut short keeps its bytes",
       "\x03"
       "ab",
       kNoLimit, Outcome::corrupt("truncated literal run", "ab")},
      {"exactly at limit",
       "\xFE"
       "x",
       3, Outcome::ok("xxx")},
      {"repeat over limit",
       "\xFE"
       "x",
       2, Outcome::limit_exceeded(2)},
      {"short literal checked against limit first",
       "\x03"
       "ab",
       1, Outcome::limit_exceeded(1)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(matches(runlength::decode(bytes(c.input), c.limit), c.want, "RunLengthDecode")) << c.what;
  }
}

}  // namespace
}  // namespace vl::filters
