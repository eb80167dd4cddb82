/*
 * Runs whole filter chains through the strict, tolerant and size-hinted decode calls and compares
 * each answer with expected bytes or an exact error text. The strict call fails at the first
 * corruption, while the tolerant one hands the partial output to the next step. Both refuse a
 * chain with an undecodable filter up front, and both fail when a step passes the limit. Inputs
 * are mostly made by encoders or by the hand-written deflate writer, so that damage can be placed
 * exactly.
 */
#include "filters/decode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "deflate_writer.hpp"
#include "filters/flate.hpp"
#include "lzw_encoder.hpp"
#include "sample_data.hpp"
#include "test_support.hpp"

namespace vl::filters {
namespace {

using testing::bytes;
using namespace std::string_literals;

// 64 MiB, more than any step produces in the rows that use it.
constexpr std::uint64_t kNoLimit = 1 << 26;

// Parameters not set here keep their defaults. With a PNG predictor the type byte of each row
// selects its filter, so the default of 12 still allows Sub rows.
DecodeParams png(std::int64_t columns, std::int64_t predictor = 12) {
  DecodeParams p;
  p.predictor = predictor;
  p.columns = columns;
  return p;
}

// Keeps the listed order, which is the decoding order: the first filter reads the raw input.
Chain chain(std::initializer_list<std::pair<const char*, DecodeParams>> filters) {
  Chain out;
  for (const auto& [name, params] : filters) out.emplace_back(Filter::from_name(name), params);
  return out;
}

// What a whole call answers: the bytes, or the error's display text.
struct Answer {
  bool ok;
  base::ByteVec bytes;
  std::string error;
};
Answer ok(base::ByteVec b) { return {true, std::move(b), {}}; }
Answer ok(const std::string& s) { return ok(bytes(s)); }
Answer fails(std::string text) { return {false, {}, std::move(text)}; }

::testing::AssertionResult answers(const base::Result<base::ByteVec, FilterError>& r, const Answer& want) {
  // Success needs the same kind of answer and equal content. Errors are compared by their full
  // text, so a wrong filter name or offset also fails.
  if (r.ok() && want.ok && r.value() == want.bytes) return ::testing::AssertionSuccess();
  if (!r.ok() && !want.ok && r.error().fmt() == want.error) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << (r.ok() ? "ok " + testing::hex(r.value()) : r.error().fmt())
                                       << "\n   want " << (want.ok ? "ok " + testing::hex(want.bytes) : want.error);
}

// A zlib stream of stored blocks cut inside the last: the partial output is
// exactly `arrived`.
base::ByteVec cut_stored(const base::ByteVec& first, const base::ByteVec& second, std::size_t keep) {
  testing::DeflateWriter w;
  w.stored(false, first);
  w.stored(true, second);
  // The zlib header, which the deflate writer does not produce itself.
  base::ByteVec out = {0x78, 0x9C};
  const auto raw = w.finish();
  // Cuts second.size() - keep bytes off the end, so keep must not exceed second.size(). With {2,
  // 1, 1} and keep 2, one byte is lost. No checksum follows the data.
  out.insert(out.end(), raw.begin(), raw.end() - static_cast<std::ptrdiff_t>(second.size() - keep));
  return out;
}

// One input with the answers of both modes. They differ only in rows where some step meets corrupt
// data.
struct Case {
  const char* what;
  Chain chain;
  base::ByteVec input;
  std::uint64_t limit;
  Answer strict;
  Answer tolerant;
};

TEST(DecodeChain, StrictAndTolerantModes) {
  // Start of the limit error's text; each row adds its own number of bytes.
  const std::string limit_text = "decoded output exceeds the limit of ";
  // PNG rows of two columns: Sub [5 5], Up [1 1], then a cut Up row.
  const base::ByteVec rows = {1, 5, 5, 2, 1, 1};
  const auto text = testing::sample_text(5000);
  DecodeParams late;
  late.early_change = 0;
  // 7 is neither of the usual values 0 and 1, and shows that only 0 selects late change.
  DecodeParams early_nonzero;
  early_nonzero.early_change = 7;
  // The Sub row 5 5 decodes to 5 10, and the Up row adds 1 1 to that, giving 6 11. The cut third
  // row still has its type byte and one value, which gives 7, so the tolerant answer is 5 10 6 11
  // 7. In the last row, FE41 decodes to two bytes, exactly the limit; the strict call then reports
  // the x, but the tolerant one goes on, and the repeat of three passes the limit.
  const Case cases[] = {
      {"empty chain copies whatever its length",
       {},
       testing::sample_text(3000),
       10,
       ok(testing::sample_text(3000)),
       ok(testing::sample_text(3000))},
      {"abbreviated names decode", chain({{"AHx", {}}, {"RL", {}}}), bytes("02616263 80>"), kNoLimit, ok("abc"),
       ok("abc")},
      {"corrupt last step", chain({{"AHx", {}}}), bytes("4142x"), kNoLimit,
       fails("ASCIIHexDecode: corrupt data: invalid character 0x78 at offset 4"), ok("AB")},
      {"partial output goes on to the next step", chain({{"AHx", {}}, {"RL", {}}}), bytes("02616263G"), kNoLimit,
       fails("ASCIIHexDecode: corrupt data: invalid character 0x47 at offset 8"), ok("abc")},
      {"empty partial: the rest runs on nothing", chain({{"A85", {}}, {"AHx", {}}}), bytes("!!z"), kNoLimit,
       fails("ASCII85Decode: corrupt data: 'z' inside a group at 2"), ok("")},
      {"truncated Flate: the predictor runs on the partial output", chain({{"FlateDecode", png(2)}}),
       cut_stored(rows, {2, 1, 1}, 2), kNoLimit, fails("FlateDecode: corrupt data: unexpected end of deflate data"),
       ok(base::ByteVec{5, 10, 6, 11, 7})},
      {"codec and predictor both fail: the codec's error, the predictor's empty partial",
       chain({{"FlateDecode", png(2, 3)}}), cut_stored(rows, {2, 1, 1}, 2), kNoLimit,
       fails("FlateDecode: corrupt data: unexpected end of deflate data"), ok("")},
      {"codec fails, PNG row type 5 in its partial: rows before it", chain({{"FlateDecode", png(2)}}),
       cut_stored({1, 5, 5, 5, 1, 1}, {2, 1, 1}, 2), kNoLimit,
       fails("FlateDecode: corrupt data: unexpected end of deflate data"), ok(base::ByteVec{5, 10})},
      {"codec succeeds, predictor parameters invalid",
       chain({{"Fl",
               [] {
                 DecodeParams p = png(2);
                 // Everything else in these parameters is valid, so the error can only come from
                 // Colors.
                 p.colors = 0;
                 return p;
               }()}}),
       flate::encode(rows), kNoLimit, fails("FlateDecode: corrupt data: invalid Colors 0"), ok("")},
      {"LZW with a predictor", chain({{"LZWDecode", png(2, 15)}}), testing::lzw_encode(rows), kNoLimit,
       ok(base::ByteVec{5, 10, 6, 11}), ok(base::ByteVec{5, 10, 6, 11})},
      {"LZW predictor error carries LZWDecode", chain({{"LZW", png(0, 11)}}), testing::lzw_encode(rows), kNoLimit,
       fails("LZWDecode: corrupt data: invalid Columns 0"), ok("")},
      {"EarlyChange 0 means late change", chain({{"LZWDecode", late}}), testing::lzw_encode(text, {false, true, true}),
       kNoLimit, ok(text), ok(text)},
      {"any other EarlyChange means early change", chain({{"LZWDecode", early_nonzero}}),
       testing::lzw_encode(text, {true, true, true}), kNoLimit, ok(text), ok(text)},
      {"output exactly at limit", chain({{"AHx", {}}}), bytes("414243"), 3, ok("ABC"), ok("ABC")},
      {"one byte over limit", chain({{"AHx", {}}}), bytes("414243"), 2, fails(limit_text + "2 bytes"),
       fails(limit_text + "2 bytes")},
      {"intermediate step over limit though the result is smaller", chain({{"AHx", {}}, {"RL", {}}}),
       bytes("80 010203040506070809"), 5, fails(limit_text + "5 bytes"), fails(limit_text + "5 bytes")},
      {"intermediate step at limit", chain({{"AHx", {}}, {"RL", {}}}), bytes("80 010203040506070809"), 10, ok(""),
       ok("")},
      {"limit after a tolerated corruption still ends the call", chain({{"AHx", {}}, {"RL", {}}}), bytes("FE41 x"), 2,
       fails("ASCIIHexDecode: corrupt data: invalid character 0x78 at offset 5"), fails(limit_text + "2 bytes")},
  };
  for (const auto& c : cases) {
    // Both modes get the same chain, input and limit, so a difference between the answers comes
    // from the mode alone.
    EXPECT_TRUE(answers(decode(c.chain, c.input, c.limit), c.strict)) << c.what << " (strict)";
    EXPECT_TRUE(answers(decode_tolerant(c.chain, c.input, c.limit), c.tolerant)) << c.what << " (tolerant)";
  }
}

TEST(DecodeChain, UndecodableFilterRefusedBeforeAnyDecoding) {
  const base::ByteVec garbage = bytes("not deflate data at all");
  // The messages use the full filter name even where the chain gives a short one, as DCT becomes
  // DCTDecode. When two filters are undecodable, the first is named. Names are case-sensitive, so
  // flatedecode is unknown and is shown unchanged.
  const std::pair<Chain, std::string> cases[] = {
      {chain({{"FlateDecode", {}}, {"DCTDecode", {}}}), "unsupported filter: DCTDecode"},
      {chain({{"/Fl", {}}, {"DCT", {}}}), "unsupported filter: DCTDecode"},
      {chain({{"AHx", {}}, {"Crypt", {}}, {"FlateDecode", {}}}), "unsupported filter: Crypt"},
      {chain({{"JPXDecode", {}}, {"JBIG2Decode", {}}}), "unsupported filter: JPXDecode"},
      {chain({{"CCF", {}}}), "unsupported filter: CCITTFaxDecode"},
      {chain({{"flatedecode", {}}}), "unsupported filter: flatedecode"},
  };
  for (const auto& [c, text] : cases) {
    // Decoding the first filter would fail with corrupt data instead.
    EXPECT_TRUE(answers(decode(c, garbage, kNoLimit), fails(text))) << text;
    // Tolerance covers damaged data only; an undecodable filter is an error in this mode too.
    EXPECT_TRUE(answers(decode_tolerant(c, garbage, kNoLimit), fails(text))) << text;
  }
}

// Wraps binary data for a chain whose first step is ASCIIHexDecode, ending it with the > marker.
base::ByteVec ascii_hex(base::ByteSpan data) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  base::ByteVec out;
  for (const std::uint8_t b : data)
    out.insert(out.end(), {std::uint8_t(kDigits[b >> 4]), std::uint8_t(kDigits[b & 15])});
  out.push_back('>');
  return out;
}

// The size a caller expects is only where the output buffer starts: short,
// exact, long or far over the limit, it changes no answer, whole, partial
// (the zlib reading of cut data), under a PNG predictor or over the limit.
TEST(DecodeChain, SizeHintChangesNoAnswer) {
  const base::ByteVec text = testing::sample_text(70000);
  base::ByteVec rows;  // PNG rows of 100 columns, type Up
  // Makes 500 rows of 101 bytes, which decode to 50000 bytes once the type bytes are gone. The
  // cast wraps values above 255.
  for (int r = 0; r < 500; ++r) {
    rows.push_back(2);
    for (int c = 0; c < 100; ++c) rows.push_back(static_cast<std::uint8_t>(r + c));
  }
  // The last two rows decode the same 70000 bytes under a limit below that size and one equal to
  // it.
  const struct {
    const char* what;
    Chain chain;
    base::ByteVec input;
    std::uint64_t limit;
  } cases[] = {
      {"whole", chain({{"FlateDecode", {}}}), flate::encode(text), kNoLimit},
      {"after another filter", chain({{"AHx", {}}, {"FlateDecode", {}}}), ascii_hex(flate::encode(text)), kNoLimit},
      {"under a PNG predictor", chain({{"FlateDecode", png(100)}}), flate::encode(rows), kNoLimit},
      {"cut inside a stored block", chain({{"FlateDecode", {}}}), cut_stored(text, text, 1000), kNoLimit},
      {"over the limit", chain({{"FlateDecode", {}}}), flate::encode(text), 60000},
      {"at the limit", chain({{"FlateDecode", {}}}), flate::encode(text), 70000},
  };
  for (const auto& c : cases) {
    // The call without a hint sets the expected answer, so this test checks agreement between the
    // two calls and not the decoded content itself.
    const auto plain = decode_tolerant(c.chain, c.input, c.limit);
    const Answer want = plain ? ok(plain.value()) : fails(plain.error().fmt());
    // 49999 and 50000 are just below and exactly the size of the PNG result, 70000 and 70001 are
    // exactly and just above that of the text, and 2^40 is beyond every limit in the table.
    for (const std::uint64_t hint : {std::uint64_t{1}, std::uint64_t{49999}, std::uint64_t{50000}, std::uint64_t{70000},
                                     std::uint64_t{70001}, std::uint64_t{1} << 40}) {
      EXPECT_TRUE(answers(decode_tolerant_sized(c.chain, c.input, c.limit, hint), want)) << c.what << ", hint " << hint;
    }
  }
}

TEST(DecodeChain, RepeatedlyCompressedZerosStopAtTheLimit) {
  base::ByteVec data(16 << 20, 0);
  // Each round compresses the previous result, so decoding needs three Flate steps, and the last
  // one restores the 16 MiB.
  for (int round = 0; round < 3; ++round) data = flate::encode(data);
  // Makes sure the input is tiny compared with its output; otherwise the limit would not be tested
  // against strong expansion.
  ASSERT_LT(data.size(), 4096u);
  const Chain three = chain({{"FlateDecode", {}}, {"FlateDecode", {}}, {"FlateDecode", {}}});
  // Both functions have the same type, so one loop can call either through a pointer.
  for (auto* run : {&decode, &decode_tolerant}) {
    EXPECT_TRUE(answers(run(three, data, 8 << 20), fails("decoded output exceeds the limit of 8388608 bytes")));
    // An output of exactly the limit is accepted, which also shows that the failure above came
    // from the limit and not from the data.
    EXPECT_TRUE(answers(run(three, data, 16 << 20), ok(base::ByteVec(16 << 20, 0))));
  }
}

}  // namespace
}  // namespace vl::filters
