/*
 * Builds small streams in memory, decodes them through Stream and compares the bytes, the error or
 * the logged warnings with what is expected. Encoders written here, or zlib itself, make the input
 * for Flate, LZW, ASCII85, hex and run-length data, while Brotli and some special cases use fixed
 * bytes. Helpers put the filter and its parameters into a dictionary, so decoding starts from the
 * same entries a PDF stream would carry. The predictor tests mostly call the detail functions
 * directly, without a Stream. Tests that count warnings hold a LogCapture that must be alive
 * before decoding starts.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "decoders/predictor.hpp"
#include "murrelet/object.hpp"
#include "reader_test_support.hpp"

namespace vl::murrelet {
namespace {

using test::vec;

base::ByteVec zlib_compress(std::string_view text) {
  // size goes in as the buffer's capacity, here zlib's worst case, and compress overwrites it with
  // the length really written. The resize must therefore come after the call, or the result would
  // end in unused bytes.
  uLongf size = compressBound(text.size());
  base::ByteVec out(size);
  compress(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
  out.resize(size);
  return out;
}

// A null filter leaves the Filter key out altogether, which differs from storing a null object
// under it. Absent params likewise leave out DecodeParms.
Stream stream_with(Object filter, base::ByteVec content, std::optional<Dictionary> params = std::nullopt) {
  Dictionary d;
  if (!filter.is(Object::Kind::Null)) d.set("Filter", std::move(filter));
  if (params) d.set("DecodeParms", Object::dictionary(*params));
  return Stream(d, std::move(content));
}

// The order given is the order of decoding: the first name is the outermost layer of the encoded
// data.
Object names(std::initializer_list<const char*> list) {
  Object::Array items;
  for (const char* n : list) items.push_back(Object::name(n));
  return Object::array(std::move(items));
}

// LZW encoder for tests: 9- to 12-bit codes, MSB first, clear at start.
base::ByteVec lzw_encode(std::string_view text, bool early) {
  // Codes 0 to 255 stand for single bytes. 256 (clear) and 257 (end) are reserved, so new strings
  // are numbered from 258.
  std::map<std::string, unsigned> table;
  for (unsigned i = 0; i < 256; ++i) table[std::string(1, static_cast<char>(i))] = i;
  unsigned next = 258, width = 9;
  base::ByteVec out;
  std::uint32_t acc = 0;
  unsigned bits = 0;
  // Appends one code at the current width and flushes whole bytes from the top. Fewer than 8 bits
  // stay pending, so at most 7 + 12 = 19 bits matter at once and the 32-bit accumulator suffices;
  // older bits shift out and the byte cast ignores them. The first code, 256 in 9 bits, gives the
  // byte 0x80 and leaves one zero bit.
  auto put = [&](unsigned code) {
    acc = (acc << width) | code;
    bits += width;
    while (bits >= 8) {
      out.push_back(static_cast<std::uint8_t>(acc >> (bits - 8)));
      bits -= 8;
    }
  };
  put(256);
  std::string w;
  for (char c : text) {
    std::string wc = w + c;
    if (table.count(wc)) {
      w = wc;
      continue;
    }
    // w is the longest string already in the table; its code goes out at the old width, before the
    // new entry below can widen the codes.
    put(table[w]);
    // Once 4096 entries exist the table freezes: no second clear code is sent, and the remaining
    // text is coded at 12 bits with the strings known so far.
    if (next < 4096) {
      // With early change the width goes from 9 to 10 once next is 512, just after entry 511 is
      // added; without it, once next is 513, after entry 512.
      table[wc] = next++;
      // The decoder's table is one entry behind the encoder's.
      if (width < 12 && next + (early ? 1 : 0) > (1u << width)) ++width;
    }
    w = std::string(1, c);
  }
  // Empty text leaves w empty. Looking it up would insert it with code 0 and emit a stray zero
  // byte's code.
  if (!w.empty()) put(table[w]);
  put(257);
  // The last bits are moved to the top of their byte and padded with zeros below.
  if (bits > 0) out.push_back(static_cast<std::uint8_t>(acc << (8 - bits)));
  return out;
}

// A missing Filter and an empty filter array both mean the content is returned as stored. The
// limit still applies and is inclusive: 5 bytes pass a limit of 5 and fail a limit of 4.
TEST(StreamDecoding, PlainContentAndLimit) {
  for (Object filter : {Object::null(), Object::array({})}) {
    Stream s = stream_with(filter, vec("hello"));
    EXPECT_EQ(s.decompressed_content().value(), vec("hello"));
    EXPECT_EQ(s.decompressed_content(5).value(), vec("hello"));
    auto limited = s.decompressed_content(4);
    ASSERT_FALSE(limited.ok());
    EXPECT_EQ(limited.error().decompress_error()->kind, DecompressError::Kind::MemoryLimitExceeded);
    EXPECT_EQ(limited.error().decompress_error()->limit, 4u);
  }
}

// Image filters get the same answer as an invented name: an error, not the undecoded bytes.
TEST(StreamDecoding, UnknownFiltersAreUnimplemented) {
  for (const char* name : {"Foo", "DCTDecode", "JPXDecode", "CCITTFaxDecode", "JBIG2Decode"}) {
    auto r = stream_with(Object::name(name), vec("x")).decompressed_content();
    ASSERT_FALSE(r.ok()) << name;
    EXPECT_EQ(r.error().kind(), Error::Kind::Unimplemented);
    EXPECT_TRUE(r.error().message().starts_with("missing feature of murrelet: decompression algorithms"));
  }
}

// Decryption applied /Crypt when the object was read: decoding passes it.
TEST(StreamDecoding, CryptIsAlreadyApplied) {
  Dictionary d;
  d.set("Filter", Object::array({Object::name("Crypt"), Object::name("ASCIIHexDecode")}));
  EXPECT_EQ(Stream(d, vec("68656c6c6f>")).decompressed_content().value(), vec("hello"));
}

TEST(StreamDecoding, TextFilters) {
  struct Case {
    const char* filter;
    std::string input;
    std::string output;
  };
  // In the expected results, z and !!!!! each stand for four zero bytes, and a lone hex digit is
  // completed with 0, so 4 becomes 0x40, '@'. In run-length data 0x02 copies 2 + 1 = 3 bytes, 0xFE
  // repeats the next byte 257 - 254 = 3 times and 0x80 ends. The last case announces six literal
  // bytes but holds two, which are kept.
  const Case cases[] = {
      {"ASCII85Decode", "87cURD]j7BEbo7~>", "Hello world"},
      {"ASCII85Decode", "87cURD]j7BEbo7", "Hello world"},  // missing EOD: warning only
      {"ASCII85Decode", "z!!!!!~>", std::string(8, '\0')},
      {"ASCII85Decode", "87cUR\nD]j7B Ebo7~>", "Hello world"},
      {"ASCII85Decode", "87cURxD]", "Hell"},  // x ends the data
      {"ASCIIHexDecode", "48656C6C6F>", "Hello"},
      {"ASCIIHexDecode", "4>", "@"},
      {"ASCIIHexDecode", "48 65\n6c>ff", "Hel"},
      {"RunLengthDecode",
       std::string("\x02"
                   "abc"
                   "\xFE"
                   "x"
                   "\x80",
                   7),
       "abcxxx"},
      {"RunLengthDecode",
       std::string("\x05"
                   "ab",
                   3),
       "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " " + c.input);
    auto r = stream_with(Object::name(c.filter), vec(c.input)).decompressed_content();
    ASSERT_TRUE(r.ok()) << r.error().debug();
    EXPECT_EQ(test::str(r.value()), c.output);
  }
}

TEST(StreamDecoding, TextFilterErrors) {
  struct Case {
    const char* filter;
    const char* input;
    DecompressError::Kind kind;
    const char* text;
  };
  // In the second case u is the digit 84, so five of them make 85^5 - 1 = 4437053124, more than 32
  // bits can hold.
  const Case cases[] = {
      {"ASCII85Decode", "87z~>", DecompressError::Kind::Ascii85, "z character is not allowed in the middle of a group"},
      {"ASCII85Decode", "uuuuu~>", DecompressError::Kind::Ascii85, "group value out of range"},
      {"ASCIIHexDecode", "4G>", DecompressError::Kind::AsciiHex, "invalid hexadecimal character"},
  };
  for (const Case& c : cases) {
    auto r = stream_with(Object::name(c.filter), vec(c.input)).decompressed_content();
    ASSERT_FALSE(r.ok()) << c.input;
    EXPECT_EQ(r.error().decompress_error()->kind, c.kind);
    EXPECT_EQ(r.error().decompress_error()->text, c.text);
  }
}

// Missing the marker is no error: decoding succeeds, and exactly one warning tells of it.
TEST(StreamDecoding, Ascii85MissingEodWarns) {
  test::LogCapture log;
  ASSERT_TRUE(stream_with(Object::name("ASCII85Decode"), vec("87cURD]j7BEbo7")).decompressed_content().ok());
  EXPECT_EQ(log.count_containing("ASCII85 stream is missing its EOD marker"), 1u);
}

TEST(StreamDecoding, FlateChainAndFallbacks) {
  const std::string text(1000, 'q');
  base::ByteVec z = zlib_compress(text);
  EXPECT_EQ(test::str(stream_with(Object::name("FlateDecode"), z).decompressed_content().value()), text);

  // Hex layer first, then Flate.
  std::string hex;
  for (auto b : z) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", b);
    hex += buf;
  }
  hex += ">";
  EXPECT_EQ(test::str(stream_with(names({"ASCIIHexDecode", "FlateDecode"}), vec(hex)).decompressed_content().value()),
            text);

  {  // A damaged zlib header decodes through raw deflate, with one warning.
    // The block ends the capture before the next one starts. Each capture installs itself as the
    // log sink and its destructor clears the sink, so overlapping captures would cut each other
    // off.
    test::LogCapture log;
    base::ByteVec broken = z;
    // Only the two zlib header bytes are spoiled; the deflate data behind them is intact, so the
    // whole text is still expected.
    broken[0] = 0x00;
    broken[1] = 0x00;
    EXPECT_EQ(test::str(stream_with(Object::name("FlateDecode"), broken).decompressed_content().value()), text);
    EXPECT_EQ(log.records().size(), 1u);
  }
  {  // A truncated stream yields its prefix and a warning.
    test::LogCapture log;
    const std::string long_text = [] {
      std::string t;
      // 10007 is prime, so the 5000 numbers all differ and the text doesn't shrink to almost
      // nothing. Cutting the compressed data in half then removes real content, not just the
      // trailer.
      for (int i = 0; i < 5000; ++i) t += std::to_string(i * 7919 % 10007) + " ";
      return t;
    }();
    base::ByteVec zl = zlib_compress(long_text);
    zl.resize(zl.size() / 2);
    auto r = stream_with(Object::name("FlateDecode"), zl).decompressed_content();
    ASSERT_TRUE(r.ok());
    EXPECT_GT(r.value().size(), 0u);
    // How much survives depends on where the cut falls, so only a non-empty, correct prefix is
    // required.
    EXPECT_TRUE(long_text.starts_with(test::str(r.value())));
    EXPECT_GE(log.records().size(), 1u);
  }
}

// Highly repetitive input makes both decoders expand long matches or strings, so a check made only
// between codes could overshoot the limit. 4096 must pass and 4095 must fail.
TEST(StreamDecoding, DecodeLimitIsExactForEveryDecoder) {
  const std::string text(4096, 'a');
  struct Case {
    const char* filter;
    base::ByteVec content;
  };
  const Case cases[] = {
      {"FlateDecode", zlib_compress(text)},
      {"LZWDecode", lzw_encode(text, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    Stream s = stream_with(Object::name(c.filter), c.content);
    EXPECT_EQ(s.decompressed_content(text.size()).value().size(), text.size());
    auto over = s.decompressed_content(text.size() - 1);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error().decompress_error()->kind, DecompressError::Kind::MemoryLimitExceeded);
  }
}

// Encoders for the text filters: ASCII85 (with its end marker), ASCIIHex,
// RunLength (literal runs and repeats alternating).
base::ByteVec ascii85_encode(std::string_view text) {
  // The z shorthand is not used, so four zero bytes come out as !!!!!. A short last group is
  // padded with zero bytes and written as n + 1 characters: "x" gives 0x78000000, whose first two
  // base-85 digits are 38 and 48, hence "GQ".
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const std::size_t n = std::min<std::size_t>(4, text.size() - i);
    std::uint32_t v = 0;
    // The cast keeps bytes from 0x80 up from being sign-extended, which would set the bits of the
    // bytes before them.
    for (std::size_t k = 0; k < 4; ++k) v = v << 8 | (k < n ? static_cast<std::uint8_t>(text[i + k]) : 0);
    char group[5];
    // Digits come off least significant first, so the group is filled from the back.
    for (int k = 4; k >= 0; --k, v /= 85) group[k] = static_cast<char>('!' + v % 85);
    out.append(group, n + 1);
  }
  return vec(out + "~>");
}

base::ByteVec hex_encode(std::string_view text) {
  std::string out;
  for (const char c : text) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(c));
    out += buf;
  }
  return vec(out + ">");
}

base::ByteVec run_length_encode(std::string_view text) {
  base::ByteVec out;
  // The loop header has no step; i advances by same at the bottom, which is at least 1.
  for (std::size_t i = 0; i < text.size();) {
    std::size_t same = 1;
    while (i + same < text.size() && same < 128 && text[i + same] == text[i]) ++same;
    if (same >= 2) {
      // Runs of 2 to 128 map to 255 down to 129, so 128 never appears as a length and can serve as
      // the end marker. 300 equal bytes become runs of 128, 128 and 44, with length bytes 129, 129
      // and 213.
      out.push_back(static_cast<std::uint8_t>(257 - same));
      out.push_back(static_cast<std::uint8_t>(text[i]));
    } else {
      // A literal run takes up to 100 bytes without looking for repeats inside it; a repeat is
      // noticed only where a new run starts.
      const std::size_t n = std::min<std::size_t>(text.size() - i, 100);
      out.push_back(static_cast<std::uint8_t>(n - 1));
      out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(i),
                 text.begin() + static_cast<std::ptrdiff_t>(i + n));
      same = n;
    }
    i += same;
  }
  out.push_back(128);
  return out;
}

// Output of exactly the limit decodes, one byte more fails with the limit
// error, for every decoder, every limit around the output's length and
// texts whose codes stand for strings of many lengths (LZW strings that
// cross the limit grow with the repeats).
TEST(StreamDecoding, LimitIsExactForEveryDecoderAndLength) {
  // For 300 equal letters the LZW codes stand for strings of 1, 2, 3 up to 24 letters, which add
  // up to exactly 300, so the limits below fall inside long strings.
  std::vector<std::string> texts = {"x", "hello", std::string(37, 'a'), std::string(300, 'a')};
  std::string mixed;
  for (int i = 0; i < 700; ++i) mixed += static_cast<char>('a' + (i * i / 3 + i / 5) % 7);
  texts.push_back(mixed);
  for (const std::string& text : texts) {
    struct Coded {
      const char* filter;
      base::ByteVec data;
    };
    const Coded coded[] = {
        {"FlateDecode", zlib_compress(text)},         {"LZWDecode", lzw_encode(text, true)},
        {"ASCII85Decode", ascii85_encode(text)},      {"ASCIIHexDecode", hex_encode(text)},
        {"RunLengthDecode", run_length_encode(text)},
    };
    for (const Coded& c : coded) {
      const Stream s = stream_with(Object::name(c.filter), c.data);
      ASSERT_EQ(test::str(s.decompressed_content().value()), text) << c.filter;
      // The lower bound is clamped because the subtraction is unsigned: 300 bytes are tried with
      // limits 260 to 301, 37 bytes with 0 to 38. A limit of 0 means no output allowed, not
      // unlimited.
      for (std::size_t limit = text.size() > 40 ? text.size() - 40 : 0; limit <= text.size() + 1; ++limit) {
        SCOPED_TRACE(std::string(c.filter) + " of " + std::to_string(text.size()) + " bytes, limit " +
                     std::to_string(limit));
        const auto r = s.decompressed_content(limit);
        if (limit >= text.size()) {
          ASSERT_TRUE(r.ok()) << r.error().debug();
          EXPECT_EQ(test::str(r.value()), text);
        } else {
          ASSERT_FALSE(r.ok());
          ASSERT_NE(r.error().decompress_error(), nullptr) << r.error().debug();
          EXPECT_EQ(r.error().decompress_error()->kind, DecompressError::Kind::MemoryLimitExceeded);
          EXPECT_EQ(r.error().decompress_error()->limit, limit);
        }
      }
    }
  }
  // Brotli, on its one sample.
  const std::string text = "brotli brotli brotli brotli brotli";
  const Stream s = stream_with(Object::name("BrotliDecode"),
                               base::ByteVec{0x1B, 0x21, 0x00, 0x00, 0x04, 0x1C, 0x87, 0xD7, 0xBB, 0xFB,
                                             0xEE, 0x8B, 0x88, 0x14, 0xF4, 0x44, 0xB2, 0x5A, 0x1F, 0x03});
  for (std::size_t limit = 0; limit <= text.size() + 1; ++limit) {
    const auto r = s.decompressed_content(limit);
    EXPECT_EQ(r.ok(), limit >= text.size()) << limit;
  }
}

TEST(StreamDecoding, Brotli) {
  const std::string text = "brotli brotli brotli brotli brotli";
  // The text compressed by the Brotli encoder at quality 5.
  const base::ByteVec encoded = {0x1B, 0x21, 0x00, 0x00, 0x04, 0x1C, 0x87, 0xD7, 0xBB, 0xFB,
                                 0xEE, 0x8B, 0x88, 0x14, 0xF4, 0x44, 0xB2, 0x5A, 0x1F, 0x03};
  Stream s = stream_with(Object::name("BrotliDecode"), encoded);
  EXPECT_EQ(test::str(s.decompressed_content().value()), text);
  EXPECT_EQ(s.decompressed_content(text.size() - 1).error().decompress_error()->kind,
            DecompressError::Kind::MemoryLimitExceeded);
  // Unlike damaged Flate or LZW data, which yields a prefix and a warning, bad Brotli data is
  // expected to fail.
  auto bad = stream_with(Object::name("BrotliDecode"), vec("\xFF\xFF\xFF garbage")).decompressed_content();
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().kind(), Error::Kind::InvalidStream);
  EXPECT_TRUE(bad.error().text()->starts_with("Brotli decompression failed: "));
}

TEST(StreamDecoding, LzwWithAndWithoutEarlyChange) {
  // The product i * i is computed in int and stays in range up to i = 46340, so the loop count
  // can't grow much beyond 40000.
  std::string text;
  // Long enough to fill the 4096-entry table at 12 bits.
  for (int i = 0; i < 40000; ++i) text += static_cast<char>('a' + (i * i + i / 7) % 26);
  // Encoder and decoder must agree on the flag: otherwise they would change from 9 to 10 bits at
  // different codes and everything after that would be misread.
  for (bool early : {true, false}) {
    SCOPED_TRACE(early);
    Dictionary params;
    params.set("EarlyChange", early ? 1 : 0);
    auto r = stream_with(Object::name("LZWDecode"), lzw_encode(text, early), params).decompressed_content();
    EXPECT_EQ(test::str(r.value()), text);
  }
  // The classic example from the PDF reference, with early change.
  const base::ByteVec sample = {0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01};
  EXPECT_EQ(test::str(stream_with(Object::name("LZWDecode"), sample).decompressed_content().value()), "-----A---B");
}

TEST(StreamDecoding, DamagedLzwKeepsPrefixWithWarning) {
  test::LogCapture log;
  base::ByteVec data = lzw_encode("abcabcabcabc", true);
  // The nine codes are 256, 97, 98, 99, 258, 260, 259, 261 and 257, 81 bits in 11 bytes. This byte
  // holds the low eight bits of 261, so the code becomes 383, which has no entry; the codes before
  // it already spell "abcabcabc".
  data[data.size() - 3] |= 0x7F;  // a code past the table's end, before the end code
  auto r = stream_with(Object::name("LZWDecode"), data).decompressed_content();
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(std::string("abcabcabcabc").starts_with(test::str(r.value())));
  EXPECT_EQ(log.records().size(), 1u);
}

TEST(StreamDecoding, Predictors) {
  {  // TIFF, 8-bit, three colours, two columns.
    // The arguments after the data are columns, colours and bits per component. Each sample adds
    // the one of the same colour to its left: 10 + 1, 20 + 2, 30 + 3.
    auto r = detail::tiff_predictor({10, 20, 30, 1, 2, 3}, 2, 3, 8);
    EXPECT_EQ(r.value(), (base::ByteVec{10, 20, 30, 11, 22, 33}));
  }
  {  // TIFF, 16-bit samples add modulo 65536.
    auto r = detail::tiff_predictor({0xFF, 0xFF, 0x00, 0x02}, 2, 1, 16);
    EXPECT_EQ(r.value(), (base::ByteVec{0xFF, 0xFF, 0x00, 0x01}));
  }
  {  // TIFF, 4-bit: running sums per component, padding bits kept.
    // The samples 1, 2, 3 become 1, 3, 6; the final F fills up the row's last byte and is no
    // sample.
    auto r = detail::tiff_predictor({0x12, 0x3F}, 3, 1, 4);
    EXPECT_EQ(r.value(), (base::ByteVec{0x13, 0x6F}));
  }
  {  // TIFF, 1-bit: two rows of 3 samples, each starting from 0.
    // One-bit sums wrap modulo 2: 1, 0, 1 becomes 1, 1, 0, and 0, 1, 0 becomes 0, 1, 1.
    auto r = detail::tiff_predictor({0b10100000, 0b01000000}, 3, 1, 1);
    EXPECT_EQ(r.value(), (base::ByteVec{0b11000000, 0b01100000}));
  }
  EXPECT_EQ(detail::tiff_predictor({1}, 1, 1, 3).error().decompress_error()->text,
            "TIFF Predictor 2 supports only 1-, 2-, 4-, 8- or 16-bit components");

  Dictionary png;
  png.set("Predictor", 12);
  png.set("Columns", 2);
  // Each row is a filter byte and two data bytes. Filter 2 adds the byte above, taken as 0 for the
  // first row: 1, 2 stays, then 1 + 1 and 1 + 2 give 2, 3.
  EXPECT_EQ(detail::apply_predictor({2, 1, 2, 2, 1, 1}, &png).value(), (base::ByteVec{1, 2, 2, 3}));
  auto bad = detail::apply_predictor({9, 1, 2}, &png);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().kind(), Error::Kind::IO);
  EXPECT_EQ(*bad.error().text(), "invalid PNG filter type (9)");
  // Without parameters the data passes through unchanged, filter bytes included.
  EXPECT_EQ(detail::apply_predictor({2, 1, 2}, nullptr).value(), (base::ByteVec{2, 1, 2}));
}

TEST(StreamDecoding, DecodeParmsArrayMeansNoPredictor) {
  base::ByteVec rows = {2, 1, 2, 2, 1, 1};
  Dictionary d;
  d.set("Filter", Object::name("FlateDecode"));
  Dictionary params;
  params.set("Predictor", 12);
  params.set("Columns", 2);
  // Wrapped in an array the parameters have no effect, so the inflated rows keep their filter
  // bytes. The same dictionary set directly, further down, does apply the predictor.
  d.set("DecodeParms", Object::array({Object::dictionary(params)}));
  std::string raw(rows.begin(), rows.end());
  Stream s(d, zlib_compress(raw));
  EXPECT_EQ(s.decompressed_content().value(), rows);
  d.set("DecodeParms", Object::dictionary(params));
  Stream p(d, zlib_compress(raw));
  EXPECT_EQ(p.decompressed_content().value(), (base::ByteVec{1, 2, 2, 3}));
}

TEST(StreamDecoding, DecompressReplacesContentOrLeavesStreamAlone) {
  Dictionary params;
  // Predictor 1 means no prediction, so the output is unaffected and the entry is there only to
  // show that decompress removes DecodeParms too.
  params.set("Predictor", 1);
  Stream s = stream_with(Object::name("ASCIIHexDecode"), vec("4142>"), params);
  ASSERT_TRUE(s.decompress().ok());
  EXPECT_EQ(test::str(s.content), "AB");
  EXPECT_FALSE(s.dict.has("Filter"));
  EXPECT_FALSE(s.dict.has("DecodeParms"));
  EXPECT_EQ(s.dict.get("Length").value()->as_i64().value(), 2);

  Stream bad = stream_with(Object::name("ASCIIHexDecode"), vec("zz>"));
  // The copy must be taken before the failing call; comparing whole streams then shows that
  // neither the dictionary nor the content was touched.
  Stream before = bad;
  EXPECT_FALSE(bad.decompress().ok());
  EXPECT_EQ(bad, before);
}

}  // namespace
}  // namespace vl::murrelet
