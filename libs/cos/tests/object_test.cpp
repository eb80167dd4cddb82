/*
 * Checks the in-memory value model: Object and its accessors, ObjectId, Dictionary, PdfString and
 * StreamData. An Object holds one of ten kinds; containers nest further Objects, and a stream
 * pairs a dictionary with data in a shared buffer. Accessors answer with null or nullopt on a kind
 * they don't serve, so the tests assert a non-null result where a wrong kind would otherwise be
 * dereferenced. Dictionary order is checked through serialized text, because entries keep their
 * stored position.
 */
#include "cos/object.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "test_support.hpp"

namespace vl::cos {
namespace {

using test::name;
using test::serialize;

// Only finite whole reals convert. 3.5 is refused rather than rounded, 1e300 clamps to the largest
// integer, and NaN and infinity give nullopt instead of clamping.
TEST(Object, AsI64SaturatesWholeRealsAndRefusesFractions) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(Object(3.0).as_i64(), std::optional<std::int64_t>(3));
  EXPECT_EQ(Object(-3.0).as_i64(), std::optional<std::int64_t>(-3));
  EXPECT_EQ(Object(3.5).as_i64(), std::nullopt);
  EXPECT_EQ(Object(1e300).as_i64(), std::optional<std::int64_t>(kMax));
  EXPECT_EQ(Object(-1e300).as_i64(), std::optional<std::int64_t>(kMin));
  // This is 2^63, one more than kMax. A double can't hold kMax itself, which rounds up to this
  // value, so a bounds check done in doubles has to treat equality as overflow. The negative twin
  // below is exactly kMin and fits.
  EXPECT_EQ(Object(9223372036854775808.0).as_i64(), std::optional<std::int64_t>(kMax));
  EXPECT_EQ(Object(-9223372036854775808.0).as_i64(), std::optional<std::int64_t>(kMin));
  EXPECT_EQ(Object(std::nan("")).as_i64(), std::nullopt);
  EXPECT_EQ(Object(std::numeric_limits<double>::infinity()).as_i64(), std::nullopt);
  EXPECT_EQ(Object(7).as_i64(), std::optional<std::int64_t>(7));
  EXPECT_EQ(Object(true).as_i64(), std::nullopt);
  EXPECT_EQ(Object(7).as_f64(), std::optional<double>(7.0));
  EXPECT_EQ(Object(2.5).as_f64(), std::optional<double>(2.5));
  EXPECT_EQ(name("7").as_f64(), std::nullopt);
}

TEST(Object, AccessorsAnswerOnlyForTheirKind) {
  Stream s(Dictionary::from_iter({{"Type", name("XObject")}}), base::ByteVec{1, 2, 3});
  Object stream(s);
  ASSERT_NE(stream.as_dict(), nullptr);
  EXPECT_TRUE(stream.as_dict()->get("Type")->is_name("XObject"));
  // The write goes through as_dict_mut and is read back through as_stream, which shows that a
  // stream hands out its own dictionary and not a copy.
  stream.as_dict_mut()->set("N", 1);
  EXPECT_EQ(stream.as_stream()->dict.get_i64("N"), std::optional<std::int64_t>(1));

  Object dict(Dictionary{});
  EXPECT_EQ(dict.as_array(), nullptr);
  EXPECT_EQ(dict.as_stream(), nullptr);
  EXPECT_EQ(Object().as_dict(), nullptr);
  EXPECT_TRUE(Object().is_null());
  EXPECT_EQ(Object(ObjectId{4, 1}).as_reference(), (std::optional<ObjectId>(ObjectId{4, 1})));
  EXPECT_EQ(Object(4).as_reference(), std::nullopt);
  EXPECT_EQ(name("A").as_string(), nullptr);
  EXPECT_EQ(Object(PdfString::literal("A")).as_name(), nullptr);
  EXPECT_EQ(Object(false).as_bool(), std::optional<bool>(false));
  EXPECT_EQ(Object::integer_from_i32(-5).as_i64(), std::optional<std::int64_t>(-5));
  EXPECT_EQ(Object::integer(INT64_MIN).kind(), Object::Kind::Integer);
  // The kind follows the constructor used, not the number: a whole real stays Real even though
  // as_i64 would accept it.
  EXPECT_EQ(Object::real(1).kind(), Object::Kind::Real);
}

// Kind values double as variant indexes, so the enum and the variant's alternatives must be
// reordered together. The list holds one object per kind, in that order, and its position i is the
// expected number for both.
TEST(Object, KindsFollowTheVariantOrder) {
  const std::vector<Object> objects = {Object(),
                                       Object(true),
                                       Object(1),
                                       Object(1.5),
                                       Object(PdfString::literal("s")),
                                       name("n"),
                                       Object(Object::Array{}),
                                       Object(Dictionary{}),
                                       Object(Stream{}),
                                       Object(ObjectId{1, 0})};
  for (std::size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(objects[i].kind()), i);
    EXPECT_EQ(objects[i].value().index(), i);
  }
}

TEST(Object, CopyIsDeepButStreamDataIsShared) {
  Object original(Dictionary::from_iter({{"Kids", Object(Object::Array{Object(ObjectId{2, 0})})},
                                         {"S", Object(Stream(Dictionary{}, base::ByteVec{9, 9}))}}));
  Object copy = original.clone();
  EXPECT_EQ(copy, original);
  // The change is made two levels down, in the array inside the copied dictionary. If nested
  // containers were shared, the original's array would grow to 2 as well.
  copy.as_dict_mut()->get_mut("Kids")->as_array_mut()->push_back(Object(3));
  EXPECT_EQ(original.as_dict()->get_array("Kids")->size(), 1u);
  EXPECT_NE(copy, original);
  const Stream* a = original.as_dict()->get("S")->as_stream();
  const Stream* b = copy.as_dict()->get("S")->as_stream();
  // Compares the buffers themselves, not their bytes: cloning an object must not duplicate stream
  // data.
  EXPECT_EQ(a->data.buffer(), b->data.buffer());
}

// Ids are numbered in the order expected: both array items under A, then the one nested under B,
// then the one in the dictionary of the stream under D.
TEST(Object, ForEachReferenceWalksDepthFirstInStoredOrder) {
  Object o(Dictionary::from_iter(
      {{"A", Object(Object::Array{Object(ObjectId{1, 0}), Object(ObjectId{2, 0})})},
       {"B", Object(Dictionary::from_iter({{"C", Object(ObjectId{3, 0})}}))},
       {"D", Object(Stream(Dictionary::from_iter({{"Length", Object(ObjectId{4, 0})}}), base::ByteVec{}))}}));
  std::vector<ObjectId> seen;
  o.for_each_reference([&](ObjectId id) { seen.push_back(id); });
  EXPECT_EQ(seen, (std::vector<ObjectId>{{1, 0}, {2, 0}, {3, 0}, {4, 0}}));
}

// Nesting deeper than the walk keeps in its own frame: references before
// and after each nested value still come in stored order.
TEST(Object, ForEachReferenceKeepsOrderThroughDeepNesting) {
  constexpr std::uint32_t kLevels = 40;
  // Built from the inside out: each pass puts the previous value between references level and 1000
  // + level. Level 40 ends up outermost, so the walk gives 40 down to 1, then 999, then 1001 up to
  // 1040. Even levels add a dictionary around the array, so both container kinds are crossed.
  Object value(ObjectId{999, 0});
  for (std::uint32_t level = 1; level <= kLevels; ++level) {
    Object::Array array;
    array.push_back(Object(ObjectId{level, 0}));
    array.push_back(std::move(value));
    array.push_back(Object(ObjectId{1000 + level, 0}));
    value = level % 2 ? Object(std::move(array)) : Object(Dictionary::from_iter({{"A", Object(std::move(array))}}));
  }
  std::vector<ObjectId> expected;
  for (std::uint32_t level = kLevels; level >= 1; --level) expected.push_back({level, 0});
  expected.push_back({999, 0});
  for (std::uint32_t level = 1; level <= kLevels; ++level) expected.push_back({1000 + level, 0});
  std::vector<ObjectId> seen;
  value.for_each_reference([&](ObjectId id) { seen.push_back(id); });
  EXPECT_EQ(seen, expected);
}

// Values built in memory have no parser depth limit: 100,000 levels of
// arrays, dictionaries and stream dictionaries must be destroyed, compared
// and walked without running out of stack.
Object deep_value(std::size_t levels, ObjectId innermost) {
  // Three levels give [1 value], then a dictionary holding that under K, then a stream whose
  // dictionary holds that under S. The value is moved at each step; since copies are deep, copying
  // would redo all the levels below each time. The innermost id is the only reference in the
  // result.
  Object value(innermost);
  for (std::size_t i = 0; i < levels; ++i) {
    switch (i % 3) {
      case 0: {
        Object::Array array;
        array.push_back(Object(1));
        array.push_back(std::move(value));
        value = Object(std::move(array));
        break;
      }
      case 1: {
        Dictionary dict;
        dict.set("K", std::move(value));
        value = Object(std::move(dict));
        break;
      }
      default: {
        Dictionary dict;
        dict.set("S", std::move(value));
        value = Object(Stream(std::move(dict), base::ByteVec{1}));
        break;
      }
    }
  }
  return value;
}

TEST(Object, DeepValuesBuiltInMemoryAreDestroyedComparedAndWalked) {
  constexpr std::size_t kLevels = 100000;
  {
    const Object a = deep_value(kLevels, ObjectId{7, 0});
    const Object b = deep_value(kLevels, ObjectId{7, 0});
    const Object c = deep_value(kLevels, ObjectId{8, 0});
    // One level less also changes the outermost kind: the last step of a is i = 99999, an array,
    // while here it is i = 99998, a stream.
    const Object shallower = deep_value(kLevels - 1, ObjectId{7, 0});
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);  // differs only at the bottom
    EXPECT_FALSE(a == shallower);
    std::vector<ObjectId> seen;
    a.for_each_reference([&](ObjectId id) { seen.push_back(id); });
    EXPECT_EQ(seen, (std::vector<ObjectId>{ObjectId{7, 0}}));
  }  // destroyed here
  Dictionary holder;
  holder.set("Deep", deep_value(kLevels, ObjectId{1, 0}));
  holder.set("Deep", Object(2));  // the replaced value is destroyed
  EXPECT_EQ(holder.get_i64("Deep"), std::optional<std::int64_t>(2));
}

// The text form is number, generation, then R, shown up to 4294967295 and 65535. Swapping the two
// parts makes a different id, and the repeated {1, 0} collapses in the set while {1, 1} stays
// apart.
TEST(ObjectId, TextFormEqualityAndHash) {
  EXPECT_EQ((ObjectId{12, 0}).fmt(), "12 0 R");
  EXPECT_EQ((ObjectId{4294967295u, 65535}).fmt(), "4294967295 65535 R");
  EXPECT_NE((ObjectId{1, 2}), (ObjectId{2, 1}));
  std::unordered_set<ObjectId> set{{1, 0}, {1, 0}, {1, 1}};
  EXPECT_EQ(set.size(), 2u);
}

TEST(Dictionary, SetReplacesInPlaceAndAppendsNewKeys) {
  Dictionary d;
  d.set("A", 1);
  d.set("B", 2);
  d.set("A", 3);
  EXPECT_EQ(serialize(Object(d)), "<</A 3/B 2>>");
  EXPECT_EQ(d.len(), 2u);
}

// The remaining entries close up in order; filling the gap with the last entry would give C before
// B. A second removal finds nothing and returns nullopt.
TEST(Dictionary, RemoveKeepsTheOrderOfTheRest) {
  Dictionary d = Dictionary::from_iter({{"A", 1}, {"B", 2}, {"C", 3}});
  auto removed = d.remove("A");
  ASSERT_TRUE(removed.has_value());
  EXPECT_EQ(removed->as_i64(), std::optional<std::int64_t>(1));
  EXPECT_EQ(serialize(Object(d)), "<</B 2/C 3>>");
  EXPECT_EQ(d.remove("A"), std::nullopt);
}

// Building from pairs behaves like calling set for each in turn: A takes the value 3 but keeps its
// place ahead of B.
TEST(Dictionary, LaterDuplicateKeyWinsAtFirstPosition) {
  Dictionary d = Dictionary::from_iter({{"A", 1}, {"B", 2}, {"A", 3}});
  EXPECT_EQ(serialize(Object(d)), "<</A 3/B 2>>");
  std::vector<std::pair<std::string, Object>> pairs = {{"X", Object(1)}, {"X", Object(2)}};
  EXPECT_EQ(serialize(Object(Dictionary::from_iter(pairs))), "<</X 2>>");
}

TEST(Dictionary, KeysAreCaseSensitiveBytes) {
  Dictionary d = Dictionary::from_iter({{"Type", name("Page")}});
  EXPECT_FALSE(d.contains_key("type"));
  EXPECT_TRUE(d.contains_key(base::to_vec("Type")));
  EXPECT_TRUE(d.get_name("Type") != nullptr);
  EXPECT_EQ(d.get_name("Count"), nullptr);
  d.set("N", Object());
  EXPECT_TRUE(d.contains_key("N"));  // a Null value is present
  // A typed getter gives nullopt for a Null value just as for an absent key, so contains_key is
  // what tells the two apart here.
  EXPECT_EQ(d.get_i64("N"), std::nullopt);
  EXPECT_FALSE(d.is_empty());
  EXPECT_TRUE(Dictionary().is_empty());
}

TEST(Dictionary, ForEachMutReachesEveryValue) {
  Dictionary d = Dictionary::from_iter({{"A", 1}, {"B", 2}});
  d.for_each_mut([](const base::ByteVec&, Object& v) { v = Object(*v.as_i64() * 10); });
  EXPECT_EQ(serialize(Object(d)), "<</A 10/B 20>>");
}

// Printable ASCII plus tab, carriage return and line feed is stored byte for byte. Anything else,
// even a control byte such as 0x07, turns the whole string into big-endian UTF-16 after the mark
// FE FF. U+1F600 needs a surrogate pair: less 0x10000 it is 0xF600, whose upper ten bits give D83D
// and lower ten DE00.
TEST(PdfString, FromTextChoosesAsciiOrUtf16) {
  struct Row {
    std::string text;
    base::ByteVec bytes;
  };
  const Row rows[] = {
      {"Hello", {0x48, 0x65, 0x6C, 0x6C, 0x6F}},
      {"Stra\xC3\x9F"
       "e",
       {0xFE, 0xFF, 0x00, 0x53, 0x00, 0x74, 0x00, 0x72, 0x00, 0x61, 0x00, 0xDF, 0x00, 0x65}},
      {"\xF0\x9F\x98\x80", {0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}},
      {"a\tb\r\n", {'a', '\t', 'b', '\r', '\n'}},
      {"\x07", {0xFE, 0xFF, 0x00, 0x07}},
      {"", {}},
      {"\xFF", {0xFE, 0xFF, 0xFF, 0xFD}},  // invalid UTF-8 reads as U+FFFD
  };
  for (const Row& row : rows) {
    const PdfString s = PdfString::from_text(row.text);
    EXPECT_EQ(s.bytes, row.bytes) << row.text;
    EXPECT_FALSE(s.hex);
  }
}

// A leading mark picks UTF-16 or UTF-8. Without one, C3 A9 reads as UTF-8, while E9 alone is not
// valid UTF-8 and falls back to PDFDocEncoding. 0x18 also takes that encoding, giving U+02D8,
// although it would be valid UTF-8. Undecodable input becomes U+FFFD instead of failing.
TEST(PdfString, ToTextDecodesEveryForm) {
  struct Row {
    base::ByteVec bytes;
    std::string text;
  };
  // Some literals are split because a hex escape would swallow a following letter such as A. The
  // last row gives its length, since the string would otherwise end at the zero byte.
  const Row rows[] = {
      {{0xFE, 0xFF}, ""},
      {{0xFE, 0xFF, 0x00, 0x41, 0x00}, "A"},       // odd byte ignored
      {{0xFE, 0xFF, 0xD8, 0x00}, "\xEF\xBF\xBD"},  // lone surrogate
      {{0xFE, 0xFF, 0xDC, 0x00, 0x00, 0x41},
       "\xEF\xBF\xBD"
       "A"},
      {{0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}, "\xF0\x9F\x98\x80"},
      {{0xEF, 0xBB, 0xBF, 0x41}, "A"},
      {{0xEF, 0xBB, 0xBF, 0x41, 0xFF}, "A\xEF\xBF\xBD"},
      {{0xC3, 0xA9}, "\xC3\xA9"},  // UTF-8 without a mark
      {{0xE9}, "\xC3\xA9"},        // PDFDocEncoding
      {{0x18, 0x41},
       "\xCB\x98"
       "A"},
      {{0x80}, "\xE2\x80\xA2"},
      {{0x9F}, "\xEF\xBF\xBD"},
      {{0xFE, 0xFF, 0xFE, 0xFF, 0x00, 0x41}, "A"},              // doubled mark
      {{0xFE, 0xFF, 0x00, 0x41, 0xFE, 0xFF}, "A\xEF\xBB\xBF"},  // inner mark stays
      {{0x41, 0x00, 0x42}, std::string("A\0B", 3)},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(PdfString::to_text(row.bytes), row.text);
  }
}

TEST(PdfString, TextRoundTrips) {
  for (std::string text : {"", "plain", "caf\xC3\xA9", "\xE2\x82\xAC 5", "\xF0\x9F\x98\x80!", "tab\there"}) {
    EXPECT_EQ(PdfString::from_text(text).to_text(), text);
  }
}

TEST(StreamData, ViewsShareTheBufferAndCheckTheirRange) {
  auto buffer = std::make_shared<const base::ReadOnlyBytes>(base::to_vec("0123456789"));
  // The end is exclusive: 2 to 5 covers three bytes. An empty range at the very end, 10 to 10, is
  // accepted, but a reversed range, an end past the size or a null buffer is refused.
  auto view = StreamData::view(buffer, 2, 5);
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(test::str(view->bytes()), "234");
  EXPECT_EQ(view->buffer(), buffer);
  EXPECT_EQ(StreamData::view(buffer, 5, 2), std::nullopt);
  EXPECT_EQ(StreamData::view(buffer, 0, 11), std::nullopt);
  EXPECT_TRUE(StreamData::view(buffer, 10, 10).has_value());
  EXPECT_EQ(StreamData::view(nullptr, 0, 0), std::nullopt);
  // Equal bytes in different buffers compare equal.
  EXPECT_EQ(*view, StreamData::from_vec(base::to_vec("234")));
  EXPECT_NE(*view, StreamData::from_vec(base::to_vec("235")));
  EXPECT_TRUE(StreamData().bytes().empty());
}

}  // namespace
}  // namespace vl::cos
