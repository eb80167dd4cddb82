/*
 * Feeds short hex literals to the strict and the lenient DER reader, then to the value decoders,
 * the Time conversions and the writer. Strict parse and parse_lenient get matching inputs, which
 * pins down what only the lenient reader takes. Input bytes are mostly held in a named variable so
 * that they outlive the element read from them. Failures are compared as complete message texts,
 * so rewording a message in the library means changing the tables here.
 */
#include "sign/der.hpp"

#include <gtest/gtest.h>

#include "sign/der_writer.hpp"
#include "testkit/hex.hpp"

namespace vl::sign::der {
namespace {

using testkit::from_hex;
using testkit::to_hex;

// Folds success and failure into one string for the message table. No row expects "ok", so an
// input that is wrongly accepted shows up as a text mismatch and error() is not called on a
// success.
std::string failure(const Result<Element>& r) { return r.ok() ? "ok" : r.error().fmt(); }

// Writes all openings first and then all end-of-contents pairs, so the elements sit inside one
// another instead of side by side. Depth 2 gives 30 80 30 80 00 00 00 00.
base::ByteVec nested_indefinite(int depth) {
  base::ByteVec v;
  for (int i = 0; i < depth; ++i) v.insert(v.end(), {0x30, 0x80});
  for (int i = 0; i < depth; ++i) v.insert(v.end(), {0x00, 0x00});
  return v;
}

TEST(DerReader, RefusesWithTheExactMessages) {
  struct Case {
    const char* hex;
    bool lenient;
    const char* message;
  };
  // Each row breaks one rule. In "0282 01" the octet 82 announces two length octets and only one
  // follows; in "020401 02" the length says 4 but two bytes remain. The length ffffffff has a
  // supported form, so it must fail on the bounds check and not wrap around. Rows marked lenient
  // go through parse_lenient, because strict parse already refuses the indefinite length itself.
  const Case cases[] = {
      {"", false, "malformed data: truncated DER"},
      {"30", false, "malformed data: truncated DER length"},
      {"1f0100", false, "malformed data: multi-byte DER tags are not supported"},
      {"3080020105 0000", false, "malformed data: indefinite lengths are not allowed in DER"},
      {"0480 0000", true, "malformed data: an indefinite length needs a constructed element"},
      {"0285 0000000001 00", false, "malformed data: unsupported DER length"},  // five length octets
      {"0282 01", false, "malformed data: unsupported DER length"},             // fewer than announced
      {"020401 02", false, "malformed data: DER element runs past the end"},
      {"3000 0500", false, "malformed data: trailing bytes after DER element"},
      {"3080 020105", true, "malformed data: an indefinite length with no end-of-contents"},
      {"0284ffffffff", false, "malformed data: DER element runs past the end"},
  };
  for (const Case& c : cases) {
    std::string hex = c.hex;
    // The spaces in the rows only group octets for the eye. They are dropped from a copy, so a
    // failing row is still reported in its grouped form.
    std::erase(hex, ' ');
    const auto bytes = from_hex(hex);
    EXPECT_EQ(failure(c.lenient ? parse_lenient(bytes) : parse(bytes)), c.message) << c.hex;
  }
}

TEST(DerReader, IndefiniteLengthKeepsBothViews) {
  const auto bytes = from_hex("30800201050000");
  auto e = parse_lenient(bytes);
  ASSERT_TRUE(e.ok());
  // The contents end before the end-of-contents pair, while raw covers the header too: 2 bytes of
  // header, 3 of INTEGER and 2 of terminator make 7.
  EXPECT_EQ(to_hex(e->contents), "020105");
  EXPECT_EQ(e->raw.size(), 7u);
  EXPECT_TRUE(e->is_indefinite());
  // A long form for a short length is accepted as read.
  const auto long_form = from_hex("0281050102030405");
  EXPECT_TRUE(parse(long_form).ok());
}

// Both sides of the limit are checked, so moving it by one in either direction fails. The 49-deep
// input is otherwise well formed, which leaves depth as the only ground for refusing it.
TEST(DerReader, NestsFortyEightIndefiniteLengthsAndNoMore) {
  EXPECT_TRUE(parse_lenient(nested_indefinite(48)).ok());
  EXPECT_EQ(failure(parse_lenient(nested_indefinite(49))), "malformed data: BER elements nested too deeply");
}

TEST(DerReader, ReadNextLeavesTheRest) {
  // An empty SEQUENCE followed by a NULL, the same bytes that parse refuses above as trailing
  // data. read_next hands the second element back instead.
  const auto bytes = from_hex("30000500");
  auto next = read_next(bytes);
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(next->element.tag, 0x30);
  EXPECT_EQ(to_hex(next->rest), "0500");
}

TEST(DerReader, TagErrorNamesTheField) {
  // An empty SET is well-formed DER, so parse accepts it and the refusal comes from expect_tag
  // alone.
  const auto bytes = from_hex("3100");
  auto e = parse(bytes);
  ASSERT_TRUE(e.ok());
  auto r = expect_tag(*e, 0x30, "Certificate");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().fmt(), "malformed data: Certificate: expected tag 0x30, found 0x31");
}

TEST(DerValues, ObjectIdentifiers) {
  struct Case {
    const char* contents;
    const char* result;  // text or message
  };
  // The first number packs two arcs: 2a is 42 = 40 * 1 + 2, giving 1.2. 88 37 is 8 * 128 + 55 =
  // 1079, and less 80 that gives 2.999. In "2a86" the last octet still has its continuation bit
  // set, hence truncated. Empty contents give empty text, not an error.
  const Case cases[] = {
      {"2a864886f70d", "1.2.840.113549"},
      {"8837", "2.999"},
      {"2a86", "malformed data: truncated OID"},
      {"", ""},
      {"8180808080808080808000", "malformed data: OID arc too large"},
  };
  for (const Case& c : cases) {
    const auto bytes = encode_tagged(0x06, from_hex(c.contents));
    auto e = parse(bytes);
    ASSERT_TRUE(e.ok());
    auto text = e->oid_text();
    EXPECT_EQ(text.ok() ? *text : text.error().fmt(), c.result) << c.contents;
  }
  // oid_text checks the tag itself, so calling it on an INTEGER yields an error and not a misread
  // arc.
  const auto integer = from_hex("020100");
  EXPECT_EQ(parse(integer)->oid_text().error().fmt(), "malformed data: expected an OID");
}

TEST(DerValues, SmallUnsignedIntegers) {
  // INTEGER is signed, so 2^64 - 1 needs a leading 00 and takes nine octets. A plain eight-octet
  // limit would refuse the largest value.
  const auto max_bytes = from_hex("020900ffffffffffffffff");
  const auto max = parse(max_bytes);
  EXPECT_EQ(*max->small_uint(), 18446744073709551615ull);
  // In order: 2^64, one above the range; -128; an INTEGER with no contents; and the value 1 spread
  // over ten octets, refused for its width although the number is small. All four parse, so the
  // refusal belongs to small_uint.
  for (const char* hex : {"0209010000000000000000", "020180", "0200", "020a00000000000000000001"}) {
    const auto bytes = from_hex(hex);
    auto e = parse(bytes);
    ASSERT_TRUE(e.ok()) << hex;
    EXPECT_EQ(e->small_uint().error().fmt(), "malformed data: expected a small non-negative INTEGER") << hex;
  }
}

TEST(DerValues, BitStrings) {
  // The first contents octet counts the unused bits at the end. 00 with nothing after it is an
  // empty string; 07 followed by 80 holds a single bit, which bit_string cannot return as whole
  // bytes.
  const auto empty = from_hex("030100");
  EXPECT_TRUE(parse(empty)->bit_string()->empty());
  const auto partial = from_hex("03020780");
  EXPECT_EQ(parse(partial)->bit_string().error().fmt(), "malformed data: expected a whole-byte BIT STRING");
}

TEST(DerValues, SegmentedOctetStrings) {
  // A constructed string with two parts: the segment 01 02, then a nested constructed string
  // holding 03. The inner and the outer string each need their own 0000 terminator.
  const auto full = from_hex(
      "24800402010224800401030000"
      "0000");
  auto e = parse_lenient(full);
  ASSERT_TRUE(e.ok());
  auto o = e->octet_string("content");
  ASSERT_TRUE(o.ok());
  EXPECT_EQ(to_hex(o->bytes()), "010203");
  EXPECT_FALSE(parse(full).ok());
  // Strict parse accepts this definite-length element, and octet_string then refuses its
  // constructed form. The same form is read below when the element comes from parse_lenient, so
  // the choice of reader also governs the later decoding.
  const auto definite = from_hex("2403040101");
  EXPECT_EQ(parse(definite)->octet_string("content").error().fmt(),
            "malformed data: content: expected an OCTET STRING, found tag 0x24");
  // Sixteen segment levels read; seventeen, each a definite-length 0x24
  // inside the last, do not.
  base::ByteVec deep = encode_octet_string(from_hex("01"));
  for (int i = 0; i < 16; ++i) deep = encode_tagged(0x24, deep);
  auto sixteen = parse_lenient(deep);
  ASSERT_TRUE(sixteen.ok());
  ASSERT_TRUE(sixteen->octet_string("content").ok());
  EXPECT_EQ(to_hex(sixteen->octet_string("content")->bytes()), "01");
  deep = encode_tagged(0x24, deep);
  // parse_lenient still takes seventeen levels; the limit on segments is applied by octet_string
  // and is separate from the limit of 48 on indefinite lengths.
  auto deep_e = parse_lenient(deep);
  ASSERT_TRUE(deep_e.ok());
  EXPECT_EQ(deep_e->octet_string("content").error().fmt(),
            "malformed data: content: OCTET STRING segments nested too deeply");
}

TEST(DerValues, Texts) {
  const auto bmp = from_hex("1e060041d8000042");
  // The lone surrogate d800 becomes U+FFFD and the letter after it survives. The literal is split
  // because B is a hex digit and would otherwise be read as part of the \xBD escape.
  EXPECT_EQ(*parse(bmp)->text(),
            "A\xEF\xBF\xBD"
            "B");
  const auto teletex = from_hex("1401e9");
  // The octet e9 is read as Latin-1, U+00E9, and comes back as two octets of UTF-8.
  EXPECT_EQ(*parse(teletex)->text(), "\xC3\xA9");
  const auto integer = from_hex("020101");
  EXPECT_FALSE(parse(integer)->text().has_value());
}

TEST(DerValues, Times) {
  struct Case {
    std::uint8_t tag;
    const char* text;
    const char* result;
  };
  // Two-digit years from 50 up belong to the 1900s and those up to 49 to the 2000s. Missing
  // seconds count as 0 and fractions are dropped. Month 13 is kept as read, so a caller cannot
  // take a parsed time for a checked calendar date.
  const Case cases[] = {
      {0x17, "491231235959Z", "2049.12.31 23:59:59 UTC"},
      {0x17, "500101000000Z", "1950.01.01 00:00:00 UTC"},
      {0x17, "0501011200Z", "2005.01.01 12:00:00 UTC"},
      {0x17, "0501011200+0100", "malformed data: times must be in UTC (Z)"},
      {0x17, "05x101120000Z", "malformed data: time"},
      {0x17, "051301000000Z", "2005.13.01 00:00:00 UTC"},
      {0x18, "20500101000000.123Z", "2050.01.01 00:00:00 UTC"},
      {0x04, "20500101000000Z", "malformed data: expected a time"},
  };
  for (const Case& c : cases) {
    const auto bytes = encode_tagged(c.tag, base::as_bytes(c.text));
    auto t = parse(bytes)->time();
    EXPECT_EQ(t.ok() ? t->fmt() : t.error().fmt(), c.result) << c.text;
  }
}

TEST(DerTime, UnixSecondsBothWays) {
  EXPECT_EQ(Time::from_unix(0).fmt(), "1970.01.01 00:00:00 UTC");
  // One second before the epoch has to round down to the previous day; division that truncates
  // toward zero would land on the wrong date.
  EXPECT_EQ(Time::from_unix(-1).fmt(), "1969.12.31 23:59:59 UTC");
  // 2000-01-01 is day 10957, and 31 + 29 days later is 11017, so this fails if 2000 is not treated
  // as a leap year.
  EXPECT_EQ((Time{2000, 3, 1, 0, 0, 0}.to_unix()), 86400 * 11017);
  EXPECT_EQ((Time{2026, 3, 5, 9, 7, 2}.fmt()), "2026.03.05 09:07:02 UTC");
  // Out-of-range months stay in signed arithmetic: month 0 is December of
  // the year before, month 13 January of the next, not a wrapped date.
  EXPECT_EQ(Time::from_unix(Time{2024, 0, 1, 0, 0, 0}.to_unix()).fmt(), "2023.12.01 00:00:00 UTC");
  EXPECT_EQ(Time::from_unix(Time{2024, 13, 1, 0, 0, 0}.to_unix()).fmt(), "2025.01.01 00:00:00 UTC");
}

TEST(DerTime, PdfDates) {
  struct Case {
    const char* text;
    const char* result;
  };
  // The offset is subtracted to reach UTC: 12:00 at +05'30' is 06:30. The D: prefix may be
  // missing, and absent parts default to the first of January at midnight. Year 0 or stray letters
  // make the whole date none, not a partial one.
  const Case cases[] = {
      {"D:20240101120000+05'30'", "2024.01.01 06:30:00 UTC"},
      {"D:20240101120000-08'00'", "2024.01.01 20:00:00 UTC"},
      {"20240101120000Z", "2024.01.01 12:00:00 UTC"},
      {"D:2024", "2024.01.01 00:00:00 UTC"},
      {"D:0000", "none"},
      {"D:2024AB", "none"},
  };
  for (const Case& c : cases) {
    const auto t = Time::from_pdf_date(c.text);
    EXPECT_EQ(t ? t->fmt() : "none", c.result) << c.text;
  }
}

// The length octets written for contents of n bytes.
base::ByteVec length_octets(std::size_t n) {
  const base::ByteVec whole = encode_tagged(0x04, base::ByteVec(n));
  // Drops the one tag octet in front and the n contents octets behind. For n = 256 the octets 82
  // 01 00 remain.
  return {whole.begin() + 1, whole.end() - static_cast<std::ptrdiff_t>(n)};
}

TEST(DerWriter, Encodings) {
  struct Case {
    base::ByteVec encoded;
    const char* hex;
  };
  // Lengths take the shortest form. Integer bytes are read as unsigned: leading zeros go, and 80
  // gains a 00 so that it does not turn negative. SET OF members are sorted by their encoding, so
  // 0400 moves ahead of 3100. Times switch from tag 17 to tag 18 between 2049 and 2050.
  const Case cases[] = {
      {length_octets(127), "7f"},
      {length_octets(128), "8180"},
      {length_octets(256), "820100"},
      {encode_integer_bytes({}), "020100"},
      {encode_integer_bytes(from_hex("0000")), "020100"},
      {encode_integer_bytes(from_hex("00007f")), "02017f"},
      {encode_integer_bytes(from_hex("80")), "02020080"},
      {encode_set_of({from_hex("3100"), from_hex("0400")}), "310404003100"},
      {*encode_oid_text("2.999"), "06028837"},
      {encode_algorithm_identifier("2.16.840.1.101.3.4.2.1"), "300b0609608648016503040201"},
      {encode_time(Time{2049, 12, 31, 23, 59, 59}), "170d3439313233313233353935395a"},
      {encode_time(Time{2050, 1, 1, 0, 0, 0}), "180f32303530303130313030303030305a"},
      {encode_boolean(true), "0101ff"},
  };
  for (const Case& c : cases) EXPECT_EQ(to_hex(c.encoded), c.hex);
  // A two-digit 49 would be read back as 2049, so years before 1950 need the four-digit form too.
  EXPECT_EQ(encode_time(Time{1949, 1, 1, 0, 0, 0})[0], 0x18);
}

TEST(DerWriter, CheckedObjectIdentifiers) {
  // The first arc goes no higher than 2. Under 0 or 1 the second must stay below 40, since 1.40
  // would pack to 80, the same number as 2.0.
  for (const char* text : {"3.1", "1.40"})
    EXPECT_EQ(encode_oid_text(text).error().fmt(), "malformed data: invalid OID prefix") << text;
  EXPECT_EQ(encode_oid_text("1").error().fmt(), "malformed data: OID needs two arcs");
  // Empty text counts as one empty arc, so it reports an invalid arc and not a missing second one.
  for (const char* text : {"", "1..2", "1.2.x"})
    EXPECT_EQ(encode_oid_text(text).error().fmt(), "malformed data: invalid OID arc") << text;
}

}  // namespace
}  // namespace vl::sign::der
