// The piecewise encoders: whatever the pieces, the output is one stream
// that our decoders read back whole.
#include "filters/stream_encoders.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ascii85.hpp"
#include "filters/flate.hpp"

namespace vl::filters {
namespace {

TEST(StreamEncoders, Ascii85InAnyPiecesReadsBack) {
  struct Case {
    const char* what;
    std::string input;
    std::size_t piece;  // bytes handed over at a time
    std::string want;   // the text, when checked
  };
  // An empty want skips the comparison of the text and leaves the line length and the round trip
  // to check. With pieces of 3, "Man is" splits the group "Man " after its third byte, so the
  // writer has to carry bytes from one call to the next; the two bytes left over become three
  // characters at the end.
  const Case cases[] = {
      {"nothing", "", 1, "~>"},
      {"four zero bytes are z", std::string(4, '\0'), 1, "z~>"},
      {"a partial group of zeros is not z", std::string(3, '\0'), 2, "!!!!~>"},
      {"one byte gives two characters", "A", 1, "5l~>"},
      // Texts as Python's base64.a85encode writes them.
      {"a group split across pieces", "Man is", 3, "9jqo^Bla~>"},
      {"many groups, pieces of 7", std::string(400, 'x'), 7, ""},
      {"bytes of every value",
       [] {
         std::string s;
         for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
         return s;
       }(),
       5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ascii85Writer writer;
    base::ByteVec out;
    const base::ByteSpan all = base::as_bytes(c.input);
    // Empty input makes no write call at all, so "~>" must come from finish alone.
    for (std::size_t at = 0; at < all.size(); at += c.piece)
      writer.write(all.subspan(at, std::min(c.piece, all.size() - at)), out);
    // Comes after the last piece: it writes the group still incomplete and the end marker.
    writer.finish(out);
    const std::string text(out.begin(), out.end());
    if (!c.want.empty()) {
      EXPECT_EQ(text, c.want);
    }
    // Lines of at most 75 characters.
    std::size_t line = 0, longest = 0;
    for (const char ch : text) {
      line = ch == '\n' ? 0 : line + 1;
      // Updated at each character, so a last line without a newline counts too, end marker
      // included.
      longest = std::max(longest, line);
    }
    EXPECT_LE(longest, 75u);
    const auto decoded = ascii85::decode(out, 1 << 20);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), c.input);
  }
}

TEST(StreamEncoders, FlateInPiecesIsOneStream) {
  std::string input;
  // 251 values in a fixed cycle: the data repeats every 251 bytes and compresses well, which the
  // size check below relies on. The largest product, 199,999 x 7919, still fits in a 32-bit int.
  for (int i = 0; i < 200000; ++i) input += static_cast<char>((i * 7919) % 251);
  // 200 small writes, then four with a last one of 3,392 bytes, then the whole input at once.
  for (const std::size_t piece : {std::size_t{1000}, std::size_t{65536}, input.size()}) {
    SCOPED_TRACE(piece);
    FlateWriter writer;
    base::ByteVec out;
    const base::ByteSpan all = base::as_bytes(input);
    for (std::size_t at = 0; at < all.size(); at += piece)
      writer.write(all.subspan(at, std::min(piece, all.size() - at)), out);
    writer.finish(out);
    EXPECT_LT(out.size(), input.size());
    // The limit of 1,048,576 bytes leaves ample room for the 200,000 expected.
    const auto decoded = flate::decode(out, 1 << 20);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), input);
  }
}

}  // namespace
}  // namespace vl::filters
