/*
 * Pins down how a filter name becomes a Filter, which filters can be decoded, and how FilterError
 * words its messages. Names go in through Filter::from_name, and the result is read back through
 * kind, name and is_decodable. The expected values are exact strings, so a change in name handling
 * or wording shows up here.
 */
#include "filters/filter.hpp"

#include <gtest/gtest.h>

#include <string>

#include "filters/filter_error.hpp"

namespace vl::filters {
namespace {

using Kind = Filter::Kind;

// The name field is what the filter answers afterwards. It differs from input when an abbreviation
// is expanded, a slash dropped or a bad byte replaced.
struct NameCase {
  std::string input;
  Kind kind;
  std::string name;
};

TEST(Filter, FromNameMatchesFullNamesAndAbbreviationsExactly) {
  // The slash goes first, then the rest must match exactly: "//FlateDecode" becomes
  // "/FlateDecode", which is no known name. A cut but so far valid sequence such as E2 82 gives
  // one U+FFFD, while C0 AF gives two because C0 can never lead a sequence. The literals are split
  // before "b" because a hex escape takes in every hex digit that follows it.
  const NameCase cases[] = {
      {"FlateDecode", Kind::Flate, "FlateDecode"},
      {"Fl", Kind::Flate, "FlateDecode"},            // abbreviation answers the full name
      {"/FlateDecode", Kind::Flate, "FlateDecode"},  // one leading slash removed
      {"/Fl", Kind::Flate, "FlateDecode"},
      {"LZWDecode", Kind::Lzw, "LZWDecode"},
      {"LZW", Kind::Lzw, "LZWDecode"},
      {"ASCIIHexDecode", Kind::AsciiHex, "ASCIIHexDecode"},
      {"AHx", Kind::AsciiHex, "ASCIIHexDecode"},
      {"ASCII85Decode", Kind::Ascii85, "ASCII85Decode"},
      {"A85", Kind::Ascii85, "ASCII85Decode"},
      {"RunLengthDecode", Kind::RunLength, "RunLengthDecode"},
      {"RL", Kind::RunLength, "RunLengthDecode"},
      {"DCTDecode", Kind::Dct, "DCTDecode"},
      {"DCT", Kind::Dct, "DCTDecode"},
      {"JPXDecode", Kind::Jpx, "JPXDecode"},
      {"JBIG2Decode", Kind::Jbig2, "JBIG2Decode"},
      {"CCITTFaxDecode", Kind::CcittFax, "CCITTFaxDecode"},
      {"CCF", Kind::CcittFax, "CCITTFaxDecode"},
      {"Crypt", Kind::Crypt, "Crypt"},
      {"flatedecode", Kind::Other, "flatedecode"},     // case-sensitive
      {"JPX", Kind::Other, "JPX"},                     // JPXDecode has no abbreviation
      {"//FlateDecode", Kind::Other, "/FlateDecode"},  // only one slash removed
      {"FlateDecode ", Kind::Other, "FlateDecode "},
      {"", Kind::Other, ""},
      {"/", Kind::Other, ""},
      {"Caf\xC3\xA9", Kind::Other, "Caf\xC3\xA9"},  // valid UTF-8 kept
      {"a\xFF"
       "b",
       Kind::Other,
       "a\xEF\xBF\xBD"
       "b"},                                                                  // invalid byte replaced
      {"\xE2\x82", Kind::Other, "\xEF\xBF\xBD"},                              // cut sequence: one replacement
      {"\xC0\xAF", Kind::Other, "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong lead, lone continuation
      {"\xED\xA0\x80", Kind::Other, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF0\x9F\x98\x80x", Kind::Other, "\xF0\x9F\x98\x80x"},                // four-byte sequence kept
  };
  for (const auto& c : cases) {
    const Filter f = Filter::from_name(c.input);
    EXPECT_EQ(f.kind(), c.kind) << c.input;
    EXPECT_EQ(f.name(), c.name) << c.input;
  }
}

TEST(Filter, OnlyTheFiveCodecsAreDecodable) {
  for (const char* name : {"FlateDecode", "LZWDecode", "ASCIIHexDecode", "ASCII85Decode", "RunLengthDecode"}) {
    EXPECT_TRUE(Filter::from_name(name).is_decodable()) << name;
  }
  // A recognised kind is not enough: all of these but Foo have a Kind of their own and are still
  // refused.
  for (const char* name : {"DCTDecode", "JPXDecode", "JBIG2Decode", "CCITTFaxDecode", "Crypt", "Foo"}) {
    EXPECT_FALSE(Filter::from_name(name).is_decodable()) << name;
  }
}

TEST(FilterError, DisplayTexts) {
  EXPECT_EQ(FilterError::corrupt("FlateDecode", "unexpected end of deflate data").fmt(),
            "FlateDecode: corrupt data: unexpected end of deflate data");
  // The limit is printed as a plain byte count, and this text names no filter, unlike the other
  // two.
  EXPECT_EQ(FilterError::limit_exceeded(1073741824).fmt(), "decoded output exceeds the limit of 1073741824 bytes");
  EXPECT_EQ(FilterError::unsupported("DCTDecode").fmt(), "unsupported filter: DCTDecode");
}

}  // namespace
}  // namespace vl::filters
