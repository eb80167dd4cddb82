/*
 * Checks the text the writer produces, first against fixed tables and then by round trips through
 * ObjectParser. A round trip writes an object, parses the text and writes the result again. It
 * compares the two texts rather than the objects, since one value can have several forms: 3.0 is
 * written as 3. The generated inputs come from fixed seeds, so a failure can be repeated. One
 * further test nests arrays far deeper than recursion could follow.
 */
#include "cos/writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "cos/object_parser.hpp"
#include "test_support.hpp"

namespace vl::cos {
namespace {

using test::name;
using test::serialize;

// Calls write_real directly, without an Object around the number.
std::string real_text(double v) {
  base::ByteVec out;
  writer::write_real(v, out);
  return test::str(out);
}

TEST(Writer, ScalarsAndReferences) {
  EXPECT_EQ(serialize(Object()), "null");
  EXPECT_EQ(serialize(Object(true)), "true");
  EXPECT_EQ(serialize(Object(false)), "false");
  EXPECT_EQ(serialize(Object(0)), "0");
  EXPECT_EQ(serialize(Object(-17)), "-17");
  // The magnitude of this value does not fit a signed 64-bit integer, so negating it before
  // writing the digits would overflow.
  EXPECT_EQ(serialize(Object::integer(INT64_MIN)), "-9223372036854775808");
  EXPECT_EQ(serialize(Object(ObjectId{12, 0})), "12 0 R");
}

TEST(Writer, Reals) {
  // PDF numbers have no exponent form, so 1e21 and 1e-7 are written out in full. NaN and the
  // infinities have no PDF form and become 0, and negative zero loses its sign. One third gets
  // just the digits needed to read back the same double.
  const std::pair<double, std::string> rows[] = {
      {3.0, "3"},
      {-0.0, "0"},
      {2.5, "2.5"},
      {0.1, "0.1"},
      {-0.25, "-0.25"},
      {1e15, "1000000000000000"},
      {999999999999999.0, "999999999999999"},
      {1.0 / 3.0, "0.3333333333333333"},
      {1e-7, "0.0000001"},
      {1e21, "1000000000000000000000"},
      {123456.789, "123456.789"},
      {std::nan(""), "0"},
      {std::numeric_limits<double>::infinity(), "0"},
      {-std::numeric_limits<double>::infinity(), "0"},
  };
  for (const auto& [value, text] : rows) EXPECT_EQ(real_text(value), text) << value;
}

TEST(Writer, StringsChooseLiteralOrHex) {
  struct Row {
    PdfString s;
    std::string text;
  };
  // Octal escapes take four characters and hex takes two per byte, so the share of odd bytes
  // decides. Two of eight, or one of four, stay literal; three of eight turn to hex. Parentheses
  // and backslashes do not tip the choice, as a lone backslash stays literal. The hex flag forces
  // hex even for plain letters.
  const Row rows[] = {
      {PdfString::literal(base::ByteVec{0, 1, 2, 3}), "<00010203>"},
      {PdfString::literal("ab\ncd\tef"), "(ab\\ncd\\tef)"},
      {PdfString::literal(base::ByteVec{'a', 1, 'b', 'c', 'd', 2, 'e', 'f'}), "(a\\001bcd\\002ef)"},
      {PdfString::literal(base::ByteVec{'a', 1, 'b', 3, 'd', 2, 'e', 'f'}), "<6101620364026566>"},
      {PdfString{base::to_vec("ABC"), true}, "<414243>"},
      {PdfString::literal("a(b)c"), "(a\\(b\\)c)"},
      {PdfString::literal("\\"), "(\\\\)"},
      {PdfString::literal(""), "()"},
      {PdfString{{}, true}, "<>"},
      {PdfString::literal(base::ByteVec{0x07}), "<07>"},
      {PdfString::literal(base::ByteVec{'a', 'b', 'c', 0x80}), "(abc\\200)"},
      {PdfString::literal(base::ByteVec{'a', 'b', 'c', 0xFF, 0x08, 0x0C, 0x0D, 'd', 'e', 'f', 'g', 'h'}),
       "(abc\\377\\b\\f\\rdefgh)"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(serialize(Object(row.s)), row.text);
  }
}

TEST(Writer, NamesEscapeDelimitersAndOddBytes) {
  EXPECT_EQ(serialize(name("A B/C")), "/A#20B#2FC");
  EXPECT_EQ(serialize(name("Type")), "/Type");
  EXPECT_EQ(serialize(name("")), "/");
  EXPECT_EQ(serialize(name("#%()<>[]{}")), "/#23#25#28#29#3C#3E#5B#5D#7B#7D");
  // The characters ! and ~ are the first and last that stay plain; 0x7F, just past ~, is already
  // escaped.
  EXPECT_EQ(serialize(Object::name(base::ByteVec{0xE9, 0x7F, 0x00, '~', '!'})), "/#E9#7F#00~!");
}

TEST(Writer, ContainersAndStreams) {
  EXPECT_EQ(serialize(Object(Dictionary::from_iter({{"Type", name("Page")}, {"Count", 3}}))),
            "<</Type /Page/Count 3>>");
  EXPECT_EQ(serialize(Object(Dictionary{})), "<<>>");
  EXPECT_EQ(serialize(Object(Object::Array{Object(1), name("N"), Object(PdfString::literal(""))})), "[1 /N ()]");
  EXPECT_EQ(serialize(Object(Object::Array{})), "[]");

  const std::string data(42, 'x');
  // The /Length is wrong on purpose. The writer puts the true size, 42, in the same place instead
  // of trusting it.
  const Stream s(Dictionary::from_iter({{"Length", 999}, {"Filter", name("FlateDecode")}}), base::to_vec(data));
  EXPECT_EQ(serialize(Object(s)), "<</Length 42/Filter /FlateDecode>>\nstream\n" + data + "\nendstream");
  EXPECT_EQ(s.dict.get_i64("Length"), std::optional<std::int64_t>(999));  // input untouched
  const Stream no_length(Dictionary::from_iter({{"A", 1}}), base::to_vec("\r\n"));
  // A missing /Length is added at the end. The data is itself a line break and is written as is,
  // with the separating newline still following it.
  EXPECT_EQ(serialize(Object(no_length)), "<</A 1/Length 2>>\nstream\n\r\n\nendstream");
}

// Objects built in memory are not bounded by the parser's nesting limit:
// writing them must not recurse once per level. Alternate rows put a
// dictionary and a stream between the arrays.
TEST(Writer, HundredThousandLevelsBuiltInMemoryAreWritten) {
  constexpr std::size_t kDepth = 100000;
  struct Case {
    bool with_dictionaries;
    std::string open;   // written before the next level
    std::string close;  // written after it
  };
  const Case cases[] = {
      {false, "[", "]"},                                             // arrays only
      {true, "[<</A <</Length 0>>\nstream\n\nendstream/B ", ">>]"},  // array, dict, stream
  };
  for (const Case& c : cases) {
    // The innermost array counts as the first level, so the loop adds 99999 more.
    Object nested{Object::Array{}};
    std::string expected = "[]";
    for (std::size_t level = 1; level < kDepth; ++level) {
      // Moved, not copied: copying the whole nest at each level would take quadratic time and
      // recurse.
      Object inner = std::move(nested);
      if (c.with_dictionaries) {
        Dictionary dict;
        // Comes before /B, so the writer has to finish a stream and return to the dictionary
        // before going deeper.
        dict.set("A", Object(Stream(Dictionary(), base::ByteVec())));
        dict.set("B", std::move(inner));
        inner = Object(std::move(dict));
      }
      Object::Array items;
      items.push_back(std::move(inner));
      nested = Object(std::move(items));
    }
    base::ByteVec out;
    writer::write_object(nested, out);
    std::string want;
    // Counts one level more than is added, which leaves room for the inner "[]".
    want.reserve((c.open.size() + c.close.size()) * kDepth);
    for (std::size_t level = 1; level < kDepth; ++level) want += c.open;
    want += "[]";
    for (std::size_t level = 1; level < kDepth; ++level) want += c.close;
    EXPECT_EQ(out.size(), want.size());
    // Compared as a boolean so that a failure does not print both huge strings; the size check
    // above gives the first hint.
    EXPECT_TRUE(test::str(out) == want);
    // Taken apart one level at a time: destroying it whole would recurse as
    // deep as it nests.
    while (true) {
      Object::Array* items = nested.as_array_mut();
      if (!items || items->empty()) break;
      // The child is moved out before nested is overwritten, because nested owns the array the
      // child lives in.
      Object inner = std::move(items->front());
      if (Dictionary* dict = inner.as_dict_mut(); dict && c.with_dictionaries) {
        // Needs its own variable for the same reason: inner owns the dictionary that holds /B.
        Object below = std::move(*dict->get_mut("B"));
        inner = std::move(below);
      }
      nested = std::move(inner);
    }
  }
}

TEST(Writer, IndirectObjects) {
  // Starts with some text to show that the writer appends and does not clear the buffer.
  base::ByteVec out = base::to_vec("%x\n");
  writer::write_indirect(12, 3, Object(5), out);
  EXPECT_EQ(test::str(out), "%x\n12 3 obj\n5\nendobj\n");
  out.clear();
  writer::write_indirect(1, 0, Object(Stream(Dictionary{}, base::to_vec("q"))), out);
  EXPECT_EQ(test::str(out), "1 0 obj\n<</Length 1>>\nstream\nq\nendstream\nendobj\n");
}

// Parsing, writing and parsing again must land on the same object, and
// writing that object again on the same bytes.
void expect_fixed_point(const std::string& text) {
  ObjectParser first(base::as_bytes(text));
  auto a = first.parse_object();
  // An ASSERT leaves only this helper, so the caller's loop goes on with the next form.
  ASSERT_TRUE(a.ok()) << text << ": " << a.error().fmt();
  const std::string written = serialize(*a);
  ObjectParser second(base::as_bytes(written));
  auto b = second.parse_object();
  ASSERT_TRUE(b.ok()) << written << ": " << b.error().fmt();
  // Bytes left over would mean that the written text reads as more than one object.
  EXPECT_TRUE(second.at_end()) << written;
  EXPECT_EQ(serialize(*b), written) << text;
  if (a->kind() != Object::Kind::Real || !std::isnan(*a->as_f64())) {
    // Reals come back as written (non-finite become 0, so compare the text).
    EXPECT_EQ(serialize(*b), serialize(*a));
  }
}

TEST(Writer, ParseWriteParseIsAFixedPointForEveryForm) {
  // The forms need not come back as typed: /a#2fb is written as /a#2Fb. Only the second writing
  // has to match the first. The list includes both ends of the 64-bit integers, the value just
  // past them, and the largest object and generation numbers.
  const char* forms[] = {
      "null",
      "true",
      "false",
      "0",
      "-17",
      "+5",
      "9223372036854775807",
      "-9223372036854775808",
      "9223372036854775808",
      "1.5",
      "-.5",
      "5.",
      "1e300",
      "1e-300",
      "+inf",
      "-inf",
      "-NaN",
      "3.-4",
      "(a(b)c)",
      "(\\001\\002\\003)",
      "(\\\\)",
      "<00ff10>",
      "<>",
      "()",
      "(\r\n)",
      "(\\r)",
      "/Name",
      "/A#20B",
      "/",
      "/#00",
      "/a#2fb",
      "[1 2 [3 [4]] /x (y) <7A>]",
      "[]",
      "<</Type/Page/Kids[1 0 R 2 0 R]/Count 2/MediaBox[0 0 612 792.5]>>",
      "<</A<</B<</C null>>>>>>",
      "<<>>",
      "12 0 R",
      "4294967295 65535 R",
  };
  for (const char* form : forms) expect_fixed_point(form);
}

// Random objects of every kind, with hostile bytes in strings and names.
class ObjectGenerator {
 public:
  explicit ObjectGenerator(std::uint32_t seed) : rng_(seed) {}

  Object make(int depth) {
    // Cases 7 and 8 are the containers. Beyond depth 4 they cannot be picked, so the recursion
    // ends at depth 5 at the latest.
    const int kinds = depth > 4 ? 7 : 9;
    switch (pick(kinds)) {
      case 0: return Object();
      case 1: return Object(pick(2) == 1);
      // The difference of two 32-bit values gives both signs and goes beyond the 32-bit range.
      case 2: return Object(static_cast<std::int64_t>(rng_()) - static_cast<std::int64_t>(rng_()));
      case 3: return Object(real());
      case 4: return Object(PdfString{bytes(pick(12)), pick(2) == 1});
      case 5: return Object::name(bytes(pick(8)));
      case 6: return Object(ObjectId{static_cast<std::uint32_t>(rng_()), static_cast<std::uint16_t>(rng_())});
      case 7: {
        Object::Array a;
        // The count is drawn once, before the loop, and gives up to four elements; zero makes an
        // empty array.
        for (int i = pick(5); i > 0; --i) a.push_back(make(depth + 1));
        return Object(std::move(a));
      }
      default: {
        Dictionary d;
        for (int i = pick(5); i > 0; --i) d.set(bytes(pick(6)), make(depth + 1));
        return Object(std::move(d));
      }
    }
  }

 private:
  // Gives 0 to n - 1; n must be positive.
  int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  double real() {
    switch (pick(4)) {
      // Eighths from -125 to 124.875, which a double holds exactly.
      case 0: return static_cast<double>(pick(2000) - 1000) / 8.0;
      case 1: return std::ldexp(static_cast<double>(rng_()), pick(200) - 100) * (pick(2) ? 1 : -1);
      // Thousandths, which mostly have no exact binary form and so test the choice of digits.
      case 2: return static_cast<double>(rng_()) / 1000.0;
      default: {
        std::uint64_t bits = (static_cast<std::uint64_t>(rng_()) << 32) | rng_();
        double d;
        // Copying the bytes is the defined way to read them as a double; a pointer cast would
        // break the aliasing rules.
        std::memcpy(&d, &bits, sizeof d);
        // NaN and infinity are written as 0 and would add nothing here, so they are replaced.
        return std::isfinite(d) ? d : 1.0;
      }
    }
  }
  base::ByteVec bytes(int n) {
    static constexpr std::string_view kInteresting =
        "()\\/#%<>[]{} \r\n\t\x00\xff"
        "aZ09";
    base::ByteVec out;
    for (int i = 0; i < n; ++i) {
      out.push_back(pick(2) ? static_cast<std::uint8_t>(
                                  kInteresting[static_cast<std::size_t>(pick(static_cast<int>(kInteresting.size())))])
                            : static_cast<std::uint8_t>(rng_()));
    }
    return out;
  }
  // Each draw advances this state, so an extra pick anywhere changes all objects generated after
  // it.
  std::mt19937 rng_;
};

TEST(Writer, GeneratedObjectsSurviveWriteAndParse) {
  ObjectGenerator gen(20240601);
  for (int i = 0; i < 3000; ++i) {
    const Object original = gen.make(0);
    const std::string written = serialize(original);
    ObjectParser parser(base::as_bytes(written));
    auto parsed = parser.parse_object();
    ASSERT_TRUE(parsed.ok()) << written << ": " << parsed.error().fmt();
    EXPECT_TRUE(parser.at_end()) << written;
    // Reals may be written as integers and strings may change form, so
    // the written bytes are what must stay fixed.
    EXPECT_EQ(serialize(*parsed), written);
    // These two kinds have a single written form, so here the objects themselves can be compared.
    if (original.kind() == Object::Kind::Name || original.kind() == Object::Kind::Reference) {
      EXPECT_EQ(*parsed, original);
    }
  }
}

TEST(Writer, GeneratedRealsReadBackExactly) {
  std::mt19937_64 rng(99);
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns reach all magnitudes, including the very small and very large. About one
    // in 2048 is not finite and is skipped.
    std::uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isfinite(d)) continue;
    const std::string text = real_text(d);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    ObjectParser parser(base::as_bytes(text));
    auto r = parser.parse_object();
    ASSERT_TRUE(r.ok()) << text;
    // A double without a fraction is written without a point, so as_f64 also has to answer for
    // text that looks like an integer. Negative zero is expected back as plain zero.
    EXPECT_EQ(*r->as_f64(), d == 0 ? 0.0 : d) << text;
  }
}

}  // namespace
}  // namespace vl::cos
