/*
 * Checks the conversion between packet bytes and UTF-8 text in both directions. decode_text_strict
 * gives the text with its encoding and whether a mark was present, or nothing for bad data, while
 * decode_text puts replacement characters in and carries on. encode_text takes the three parts of
 * a strict result and has to reproduce the input bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "xfa/packets.hpp"

namespace vl::xfa::packets {
namespace {

base::ByteVec bytes(std::string_view s) { return base::to_vec(s); }

TEST(TextCodec, FindsTheEncodingFromTheFirstBytes) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string in;
    std::optional<DecodedText> out;
  };
  // The s suffix keeps the zero bytes, at which a plain C string would end. Some literals are
  // split because "\x00a" would be read as one longer hex escape. Marks are not part of the
  // decoded text, and 00 E9 becomes the UTF-8 bytes C3 A9.
  const Case cases[] = {
      {"UTF-16BE with a mark", "\xFE\xFF\x00<\x00\xE9"s, DecodedText{"<\xC3\xA9", TextEncoding::Utf16Be, true}},
      {"UTF-16LE with a mark", "\xFF\xFE<\x00"s, DecodedText{"<", TextEncoding::Utf16Le, true}},
      {"UTF-8 with a mark", "\xEF\xBB\xBF<a>"s, DecodedText{"<a>", TextEncoding::Utf8, true}},
      {"UTF-16LE without a mark",
       "<\x00"
       "a\x00"s,
       DecodedText{"<a", TextEncoding::Utf16Le, false}},
      {"UTF-16BE without a mark",
       "\x00<\x00"
       "a"s,
       DecodedText{"<a", TextEncoding::Utf16Be, false}},
      {"plain UTF-8", "<a>\xE2\x82\xAC"s, DecodedText{"<a>\xE2\x82\xAC", TextEncoding::Utf8, false}},
      {"one byte", "<"s, DecodedText{"<", TextEncoding::Utf8, false}},
      {"empty", ""s, DecodedText{"", TextEncoding::Utf8, false}},
      // A mark whose data is bad gives nothing: no other encoding is tried.
      {"odd UTF-16", "\xFF\xFE<\x00<"s, std::nullopt},
      {"unpaired surrogate", "\xFE\xFF\xD8\x00\x00<"s, std::nullopt},
      {"bad UTF-8", "<a>\xFF"s, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_text_strict(bytes(c.in)), c.out) << c.what;
}

TEST(TextCodec, ReadsFaultyTextWithReplacements) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  // EF BF BD is U+FFFD in UTF-8. A lone surrogate or a broken UTF-8 sequence turns into it, but an
  // odd last byte in UTF-16 simply disappears.
  const Case cases[] = {
      {"odd UTF-16LE: last byte ignored",
       "<\x00"
       "a\x00"
       "b"s,
       "<a"},
      {"odd UTF-16BE with a mark", "\xFE\xFF\x00<\x00"s, "<"},
      {"unpaired surrogate", "\xFF\xFE<\x00\x00\xD8"s, "<\xEF\xBF\xBD"},
      {"bad UTF-8", "<a>\xFF"s, "<a>\xEF\xBF\xBD"},
      {"bad UTF-8 after a mark", "\xEF\xBB\xBF<\xC3"s, "<\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_text(bytes(c.in)), c.out) << c.what;
}

TEST(TextCodec, WritesBackTheBytesItRead) {
  using namespace std::string_literals;
  // In the first input D83D DE00 is the pair for U+1F600.
  const std::string inputs[] = {
      "\xFE\xFF\x00<\xD8\x3D\xDE\x00"s,  // a character above U+FFFF as a surrogate pair
      "\xFF\xFE<\x00\xE9\x00"s,
      "<\x00"
      "b\x00"s,
      "\x00<\x00"
      "b"s,
      "\xEF\xBB\xBF<x>\xC3\xA9"s,
      "<x/>"s,
  };
  for (const std::string& in : inputs) {
    const auto decoded = decode_text_strict(bytes(in));
    ASSERT_TRUE(decoded.has_value());
    // The decoded text is UTF-8 without a mark, so the encoding and the mark must be handed back
    // separately to get the same bytes.
    EXPECT_EQ(encode_text(decoded->text, decoded->encoding, decoded->bom), bytes(in));
  }
}

}  // namespace
}  // namespace vl::xfa::packets
