/*
 * Checks the way from a stream's dictionary to its decoded bytes, and back for new_compressed.
 * filter_chain pairs the filter names with parameters that decode_params reads, and the decoding
 * calls run the data through that chain. decoded_content keeps what damaged data still yields,
 * while decode_default reports an error for it. The streams are built in memory and no document is
 * involved, so references in a dictionary stay unresolved.
 */
#include "cos/stream.hpp"

#include <gtest/gtest.h>

#include "cos/names.hpp"
#include "filters/flate.hpp"
#include "test_support.hpp"

namespace vl::cos {
namespace {

using test::name;
using test::serialize;

// Copies data into the stream. Tests that only look at the chain pass an empty string, as nothing
// is decoded there.
Stream stream_with(Dictionary dict, std::string_view data) { return Stream(std::move(dict), base::to_vec(data)); }

TEST(Stream, CryptIsLeftOutOfTheChainWithoutShiftingParameters) {
  // Slots match names by position: FlateDecode keeps slot 1.
  Stream s =
      stream_with(Dictionary::from_iter(
                      {{"Filter", Object(Object::Array{name("Crypt"), name("FlateDecode")})},
                       {"DecodeParms", Object(Object::Array{Object(Dictionary::from_iter({{"Name", name("Identity")}})),
                                                            Object(Dictionary::from_iter({{"Predictor", 12}}))})}}),
                  "");
  const filters::Chain chain = s.filter_chain();
  ASSERT_EQ(chain.size(), 1u);
  EXPECT_EQ(chain[0].first.kind(), filters::Filter::Kind::Flate);
  // Comes from slot 1. Had dropping Crypt moved the slots, Flate would have read slot 0, which has
  // no /Predictor, and got the default 1.
  EXPECT_EQ(chain[0].second.predictor, 12);
}

// Slots are counted over names only: LZWDecode is the third element but the second name, so it
// reads slot 1.
TEST(Stream, FilterChainReadsParametersBySlot) {
  Stream s = stream_with(
      Dictionary::from_iter(
          {{"Filter", Object(Object::Array{name("FlateDecode"), Object(3), name("LZWDecode")})},
           {"DecodeParms", Object(Object::Array{Object(), Object(Dictionary::from_iter(
                                                              {{"Predictor", 12}, {"Columns", Object(5.0)}}))})}}),
      "");
  const filters::Chain chain = s.filter_chain();
  ASSERT_EQ(chain.size(), 2u);  // the number 3 is skipped
  EXPECT_EQ(chain[0].first.kind(), filters::Filter::Kind::Flate);
  // A null slot gives the defaults.
  EXPECT_EQ(chain[0].second, filters::DecodeParams{});
  EXPECT_EQ(chain[1].first.kind(), filters::Filter::Kind::Lzw);
  filters::DecodeParams lzw;
  lzw.predictor = 12;
  // Written as 5.0 in the dictionary; a real with a whole value is accepted as an integer.
  lzw.columns = 5;
  EXPECT_EQ(chain[1].second, lzw);
}

TEST(Stream, FilterChainIgnoresIndirectAndOddValues) {
  // The reference is not looked up, so the stream counts as unfiltered.
  EXPECT_TRUE(stream_with(Dictionary::from_iter({{"Filter", Object(ObjectId{5, 0})}}), "").filter_chain().empty());
  EXPECT_TRUE(stream_with(Dictionary{}, "").filter_chain().empty());
  // A single dictionary is slot 0; a stream as the whole value gives no slot.
  Stream single =
      stream_with(Dictionary::from_iter(
                      {{"Filter", name("LZW")}, {"DecodeParms", Object(Dictionary::from_iter({{"EarlyChange", 0}}))}}),
                  "");
  ASSERT_EQ(single.filter_chain().size(), 1u);
  // The default is 1, so a 0 proves that the dictionary was read.
  EXPECT_EQ(single.filter_chain()[0].second.early_change, 0);
  Stream parm_stream =
      stream_with(Dictionary::from_iter(
                      {{"Filter", name("LZWDecode")},
                       {"DecodeParms", Object(Stream(Dictionary::from_iter({{"EarlyChange", 0}}), base::ByteVec{}))}}),
                  "");
  EXPECT_EQ(parm_stream.filter_chain()[0].second.early_change, 1);
  Stream in_array = stream_with(
      Dictionary::from_iter({{"Filter", Object(Object::Array{name("LZWDecode")})},
                             {"DecodeParms", Object(Object::Array{Object(Stream(
                                                 Dictionary::from_iter({{"EarlyChange", 0}}), base::ByteVec{}))})}}),
      "");
  // Inside an array a stream does count, through its dictionary, unlike the stream given as the
  // whole value above.
  EXPECT_EQ(in_array.filter_chain()[0].second.early_change, 0);
}

TEST(Stream, DecodeParamsDefaults) {
  // A null pointer means no parameters at all and is allowed.
  const filters::DecodeParams d = object::decode_params(nullptr);
  EXPECT_EQ(d.predictor, 1);
  EXPECT_EQ(d.colors, 1);
  EXPECT_EQ(d.bits_per_component, 8);
  EXPECT_EQ(d.columns, 1);
  EXPECT_EQ(d.early_change, 1);
  Dictionary p = Dictionary::from_iter({{"Colors", 3}, {"BitsPerComponent", Object(2.5)}, {"Columns", -4}});
  // Each value is judged alone: the unusable 2.5 falls back to 8 without affecting its neighbours.
  const filters::DecodeParams e = object::decode_params(&p);
  EXPECT_EQ(e.colors, 3);
  EXPECT_EQ(e.bits_per_component, 8);  // not a whole number: default
  EXPECT_EQ(e.columns, -4);            // no range check here
}

TEST(Stream, CompressedStreamDecodesBack) {
  // /Filter and /DecodeParms describe some earlier encoding and would be wrong for the new data.
  // The first must be replaced where it stands, the second removed, and the other keys kept in
  // order.
  Dictionary dict = Dictionary::from_iter(
      {{"Type", name("XObject")}, {"Filter", name("ASCIIHexDecode")}, {"DecodeParms", Object(Dictionary{})}, {"N", 1}});
  const std::string text(5000, 'z');
  Stream s = Stream::new_compressed(dict, base::as_bytes(text));
  EXPECT_EQ(serialize(Object(s.dict)), "<</Type /XObject/Filter /FlateDecode/N 1>>");
  EXPECT_LT(s.data.size(), text.size());
  auto decoded = s.decoded_content();
  ASSERT_TRUE(decoded.ok()) << decoded.error().fmt();
  EXPECT_EQ(test::str(*decoded), text);
  // On sound data the strict decoder has to agree with the tolerant one.
  auto strict = s.decode_default();
  ASSERT_TRUE(strict.ok());
  EXPECT_EQ(*strict, *decoded);
}

TEST(Stream, UnsupportedFilterFailsWithDecodeError) {
  Stream s = stream_with(Dictionary::from_iter({{"Filter", name("DCTDecode")}}), "\xFF\xD8");
  // Even the tolerant call fails here, rather than handing out undecoded bytes as if they were the
  // content.
  auto r = s.decoded_content();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), Error(Error::Decode{"unsupported filter: DCTDecode"}));
  EXPECT_EQ(r.error().fmt(), "stream data could not be decoded: unsupported filter: DCTDecode");
}

// The limit is inclusive and holds without any filter: 10 bytes pass a limit of 10 and fail at 9.
TEST(Stream, RawContentObeysTheLimit) {
  Stream s = stream_with(Dictionary{}, "0123456789");
  EXPECT_TRUE(s.decoded_content_limited(10).ok());
  auto r = s.decoded_content_limited(9);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), Error(Error::Decode{"decoded output exceeds the limit of 9 bytes"}));
  // 4ull << 30 is 4294967296, one more than 32 bits can hold; cut to 32 bits the limit would be 0
  // and the call would fail.
  EXPECT_EQ(*s.raw_content_limited(4ull << 30), base::to_vec("0123456789"));
}

TEST(Stream, TolerantDecodingKeepsWhatCorruptDataGave) {
  // Rows that differ, so that what is kept shows where it came from.
  std::string text;
  for (int row = 0; row < 300; ++row) text += "row " + std::to_string(row) + "\n";
  base::ByteVec z = filters::flate::encode(base::as_bytes(text));
  // Half of the compressed bytes are gone, including the end of the data and its checksum.
  z.resize(z.size() / 2);  // truncated
  Stream s(Dictionary::from_iter({{"Filter", name("FlateDecode")}}), z);
  auto tolerant = s.decoded_content();
  ASSERT_TRUE(tolerant.ok()) << tolerant.error().fmt();
  // The start of the text, as far as the data reached, and nothing else.
  const std::string kept = test::str(*tolerant);
  EXPECT_FALSE(kept.empty());
  EXPECT_LT(kept.size(), text.size());
  // A prefix test: output invented after the break would show up here.
  EXPECT_EQ(kept, text.substr(0, kept.size()));
  EXPECT_FALSE(s.decode_default().ok());
}

}  // namespace
}  // namespace vl::cos
