/*
 * Pins down the behaviour of the object model: typed access to objects, dictionary order, stream
 * lengths and error texts. Objects hold dictionaries and streams by value, and dictionaries keep
 * an order that callers can see, so several tests compare the key sequence as well as the values.
 * Failed accessors return an Error whose kind and details are checked here, since other code can
 * branch on them. The last two tests fix the exact wording of messages and debug dumps.
 */
#include "murrelet/object.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "parser.hpp"
#include "reader_test_support.hpp"

namespace vl::murrelet {
namespace {

using test::bytes;
using test::vec;

// Lists the keys in iteration order, which is what the order tests compare.
std::vector<std::string> keys(const Dictionary& d) {
  std::vector<std::string> out;
  for (const auto& e : d) out.push_back(e.key);
  return out;
}

// The rows must stand in the order of the Kind enumerators, as each row's position is compared
// with the numeric value of its kind. A kind inserted in the middle needs its row at the same
// place.
TEST(Object, KindNamesFollowKindOrder) {
  const std::vector<std::pair<Object, std::string_view>> cases = {
      {Object::null(), "Null"},
      {Object::boolean(true), "Boolean"},
      {Object::integer(1), "Integer"},
      {Object::real(1.5f), "Real"},
      {Object::name("A"), "Name"},
      {Object::string("s"), "String"},
      {Object::array({}), "Array"},
      {Object::dictionary({}), "Dictionary"},
      {Object::stream(Stream()), "Stream"},
      {Object::reference({1, 0}), "Reference"},
  };
  int index = 0;
  for (const auto& [object, name] : cases) {
    EXPECT_EQ(object.kind_name(), name);
    EXPECT_EQ(static_cast<int>(object.kind()), index++);
  }
}

// Accessors return results with different value types. This reduces them to an optional error, so
// that one probe signature serves them all.
template <typename R>
std::optional<Error> error_of(const R& r) {
  // The second arm is spelled out as an optional because nullopt and a plain Error have no common
  // type.
  return r.ok() ? std::nullopt : std::optional<Error>(r.error());
}

TEST(Object, AccessorsReportExpectedAndFoundTypes) {
  struct Case {
    const char* label;
    Object object;
    std::function<std::optional<Error>(const Object&)> probe;
    const char* expected;  // nullptr: the accessor succeeds
  };
  // as_float takes Integer and Real, while as_f32 takes Real only, so the same Integer passes one
  // and fails the other. Where two kinds are accepted, the expected text names both.
  const Case cases[] = {
      {"as_float on Integer", Object::integer(3), [](const Object& o) { return error_of(o.as_float()); }, nullptr},
      {"as_float on Real", Object::real(2.5f), [](const Object& o) { return error_of(o.as_float()); }, nullptr},
      {"as_f32 on Integer", Object::integer(3), [](const Object& o) { return error_of(o.as_f32()); }, "Real"},
      {"as_float on Name", Object::name("x"), [](const Object& o) { return error_of(o.as_float()); },
       "Integer or Real"},
      {"as_dict on Stream", Object::stream(Stream()), [](const Object& o) { return error_of(o.as_dict()); },
       "Dictionary"},
      {"as_stream on Dictionary", Object::dictionary({}), [](const Object& o) { return error_of(o.as_stream()); },
       "Stream"},
      {"as_i64 on Real", Object::real(1), [](const Object& o) { return error_of(o.as_i64()); }, "Integer"},
      {"as_name on String", Object::string("n"), [](const Object& o) { return error_of(o.as_name()); }, "Name"},
      {"as_str on Name", Object::name("n"), [](const Object& o) { return error_of(o.as_str()); }, "String"},
      {"as_reference on Integer", Object::integer(1), [](const Object& o) { return error_of(o.as_reference()); },
       "Reference"},
      {"as_bool on Null", Object::null(), [](const Object& o) { return error_of(o.as_bool()); }, "Boolean"},
      {"as_array on Dictionary", Object::dictionary({}), [](const Object& o) { return error_of(o.as_array()); },
       "Array"},
      {"type_name on Array", Object::array({}), [](const Object& o) { return error_of(o.type_name()); },
       "Dictionary or Stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::optional<Error> e = c.probe(c.object);
    // The rows that succeed have no error to inspect, so the checks below must be skipped.
    if (!c.expected) {
      EXPECT_FALSE(e);
      continue;
    }
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), Error::Kind::ObjectType);
    EXPECT_EQ(e->type_mismatch()->expected, c.expected);
    EXPECT_EQ(e->type_mismatch()->found, c.object.kind_name());
  }
  // The probes drop the value, so the conversion from 3 to 3.0 is checked separately.
  EXPECT_EQ(Object::integer(3).as_float().value(), 3.0f);
}

TEST(Object, TypeNameReadsStreamDictionary) {
  Dictionary d;
  d.set("Type", Object::name("XRef"));
  EXPECT_EQ(test::str(Object::stream(Stream(d, {})).type_name().value()), "XRef");
  EXPECT_EQ(test::str(Object::dictionary(d).type_name().value()), "XRef");
  auto missing = Object::dictionary({}).type_name();
  ASSERT_FALSE(missing.ok());
  // Having no /Type is a missing key, not a wrong object type: the dictionary itself was
  // acceptable.
  EXPECT_EQ(missing.error().kind(), Error::Kind::DictKey);
}

TEST(Object, CopyIsDeepAndKeepsFormatAndPosition) {
  Dictionary d;
  d.set("S", Object::string(vec("ab"), StringFormat::Hexadecimal));
  // with_position leaves the dictionary as given, so the copy has both a start position and a
  // nested string to preserve.
  Object original = Object::stream(Stream::with_position(d, 77));
  Object copy = original;
  copy.get_if<Stream>()->dict.set("S", Object::integer(1));
  // Had the two shared a dictionary, the Integer written through the copy would have replaced this
  // string.
  EXPECT_EQ(original.get_if<Stream>()->dict.find("S")->get_if<Object::String>()->format, StringFormat::Hexadecimal);
  EXPECT_EQ(copy.get_if<Stream>()->start_position, 77u);
  EXPECT_NE(original, copy);
}

// Removal fills the gap with the last entry instead of shifting the rest: taking A out of A, B, C
// leaves C, B. Code that removes keys while walking a dictionary has to allow for this.
TEST(Dictionary, SetKeepsPlaceAndRemoveSwapsLastIn) {
  Dictionary d;
  d.set("A", 1);
  d.set("B", 2);
  d.set("C", 3);
  // Replacing a value, even with another kind, keeps the key at its place.
  d.set("B", Object::name("x"));
  EXPECT_EQ(keys(d), (std::vector<std::string>{"A", "B", "C"}));
  auto removed = d.remove("A");
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->as_i64().value(), 1);
  EXPECT_EQ(keys(d), (std::vector<std::string>{"C", "B"}));
  // Removing an absent key gives an empty result and is no error.
  EXPECT_FALSE(d.remove("Z"));
}

TEST(Dictionary, LaterDuplicateKeyWins) {
  auto parsed = parser::direct_object(bytes("<< /K 1 /L 2 /K 3 >>"));
  ASSERT_TRUE(parsed);
  // Refers to the dictionary inside parsed, which has to outlive it.
  const Dictionary& d = *parsed->as_dict().value();
  // K keeps the place of its first appearance but takes the value of its last, just as repeated
  // calls of set would give.
  EXPECT_EQ(keys(d), (std::vector<std::string>{"K", "L"}));
  EXPECT_EQ(d.get("K").value()->as_i64().value(), 3);
}

// With many keys, lookups and the entry order must still agree after an overwrite, a removal and a
// copy. Removal is the delicate step, because it changes the position of a second key.
TEST(Dictionary, LargeDictionaryKeepsOrderThroughItsIndex) {
  Dictionary d;
  for (int i = 0; i < 100; ++i) d.set("K" + std::to_string(i), i);
  d.set("K5", -5);
  d.remove("K0");  // K99 moves to the front
  EXPECT_EQ(d.size(), 99u);
  EXPECT_EQ(d.begin()->key, "K99");
  EXPECT_EQ(d.get("K5").value()->as_i64().value(), -5);
  // K99 was added at position 99 and now sits at 0. A lookup that still used the old position
  // would miss it or run past the 99 entries left.
  EXPECT_EQ(d.get("K99").value()->as_i64().value(), 99);
  EXPECT_FALSE(d.has("K0"));
  // The copy needs lookup data of its own: removing K99 from it must not disturb the original, and
  // K50 must still be found in the copy.
  Dictionary copy = d;
  copy.remove("K99");
  EXPECT_TRUE(d.has("K99"));
  EXPECT_FALSE(copy.has("K99"));
  EXPECT_EQ(copy.get("K50").value()->as_i64().value(), 50);
}

TEST(Dictionary, MissingKeyNamesItWithReplacementCharacters) {
  Dictionary d;
  // The literal is split because B is a hex digit and would otherwise become part of the escape.
  auto r =
      d.get(std::string_view("A\xFF"
                             "B"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), Error::Kind::DictKey);
  // The byte 0xFF can't occur in UTF-8, so it appears as U+FFFD, the three bytes EF BF BD, and the
  // message stays valid text.
  EXPECT_EQ(r.error().message(),
            "missing required dictionary key \"A\xEF\xBF\xBD"
            "B\"");
}

TEST(Dictionary, HasTypeComparesNameBytes) {
  Dictionary d;
  EXPECT_FALSE(d.has_type("Page"));
  // A string with the same bytes does not count as a type; the value has to be a name.
  d.set("Type", Object::string("Page"));
  EXPECT_FALSE(d.has_type("Page"));
  d.set("Type", Object::name("Page"));
  EXPECT_TRUE(d.has_type("Page"));
  // The whole name is compared, so a common beginning is not enough.
  EXPECT_FALSE(d.has_type("Pages"));
}

TEST(Stream, NewAndSetContentRewriteLength) {
  Dictionary d;
  // A wrong length on purpose: the constructor must overwrite it with 3, the size of the content.
  d.set("Length", 999);
  Stream s(d, vec("abc"));
  EXPECT_EQ(s.dict.get("Length").value()->as_i64().value(), 3);
  EXPECT_FALSE(s.start_position);
  s.set_content(vec("abcdef"));
  EXPECT_EQ(s.dict.get("Length").value()->as_i64().value(), 6);
  // Here the declared 999 survives, although the content is empty. Rewriting it would lose the
  // length the dictionary stated.
  Stream p = Stream::with_position(d, 12);
  EXPECT_EQ(p.dict.get("Length").value()->as_i64().value(), 999);
  EXPECT_TRUE(p.content.empty());
  EXPECT_EQ(p.start_position, 12u);
}

TEST(Stream, FilterListForms) {
  Dictionary d;
  Stream s(d, {});
  EXPECT_FALSE(s.is_compressed());
  // A missing /Filter is reported as an error, not as an empty list; is_compressed answers the
  // question without one.
  EXPECT_EQ(s.filters().error().kind(), Error::Kind::DictKey);
  s.dict.set("Filter", Object::name("FlateDecode"));
  EXPECT_TRUE(s.is_compressed());
  // A single name gives a list of one, so callers can treat both forms alike.
  EXPECT_EQ(s.filters().value(), std::vector<base::ByteVec>{vec("FlateDecode")});
  // One element that is not a name fails the whole list; A is not returned on its own.
  s.dict.set("Filter", Object::array({Object::name("A"), Object::integer(1)}));
  EXPECT_EQ(s.filters().error().type_mismatch()->expected, "Name");
  s.dict.set("Filter", Object::integer(1));
  // The expected text tells the two failures apart: Name for a bad element, Name or Array for a
  // bad /Filter value.
  EXPECT_EQ(s.filters().error().type_mismatch()->expected, "Name or Array");
}

TEST(Error, DisplayTexts) {
  // Wrapping errors such as decompress, parse and xref show only the outer text; the inner cause
  // is left to debug().
  const std::vector<std::pair<Error, std::string>> cases = {
      {Error::object_not_found({12, 0}), "object ID 12 0 not found"},
      {Error::reference_cycle({3, 1}), "reference cycle with object ID 3 1"},
      {Error::object_type("Real", "Integer"), "object has wrong type; expected type Real but found type Integer"},
      {Error::dict_type("Page", "Pages"), "dictionary has wrong type: "},
      {Error::decompress({DecompressError::Kind::MemoryLimitExceeded, {}, 5}), "couldn't decompress stream"},
      {Error::parse(ParseError::InvalidFileHeader), "couldn't parse input"},
      {Error::decryption({CryptError::Kind::IncorrectPassword, {}}), "decryption error"},
      {Error::xref(XrefError::Start), "failed parsing cross reference table"},
      {Error::indirect_object(42), "invalid indirect object at byte offset 42"},
      {Error::invalid_offset(42), "invalid byte offset"},
      {Error::with_text(Error::Kind::InvalidStream, "x"), "invalid stream: x"},
      {Error::with_text(Error::Kind::NumericCast, "y"), "numberic type cast failed: y"},
      {Error::plain(Error::Kind::ReferenceLimit), "dereferencing object reached limit, may indicate a reference cycle"},
      {Error::plain(Error::Kind::RecursionLimit),
       "object graph traversal reached the nesting-depth limit, may indicate a reference cycle"},
      {Error::plain(Error::Kind::InvalidPassword), "invalid password for encrypted PDF"},
      {Error::unsupported_security_handler(vec("Adobe.PubSec")), "unsupported security handler"},
      {Error::invalid_encoding_difference_code(300), "invalid encoding difference code: 300"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.message(), text);
  // Only the beginning is fixed, so the text may go on after the feature name.
  EXPECT_TRUE(Error::with_text(Error::Kind::Unimplemented, "decompression algorithms")
                  .message()
                  .starts_with("missing feature of murrelet: decompression algorithms"));
}

// The dump includes what message() leaves out, such as the limit 5 of a failed decompression.
// Other tests print it when a result is unexpectedly an error.
TEST(Error, DebugDumpNamesVariantsAndFields) {
  EXPECT_EQ(Error::object_type("Real", "Integer").debug(), "ObjectType { expected: \"Real\", found: \"Integer\" }");
  EXPECT_EQ(Error::decompress({DecompressError::Kind::MemoryLimitExceeded, {}, 5}).debug(),
            "Decompress(MemoryLimitExceeded { limit: 5 })");
  EXPECT_EQ(Error::indirect_object(7).debug(), "IndirectObject { offset: 7 }");
  EXPECT_EQ(Error::parse(ParseError::InvalidXref).debug(), "Parse(InvalidXref)");
  EXPECT_EQ(Error::object_not_found({1, 2}).debug(), "ObjectNotFound(1, 2)");
}

}  // namespace
}  // namespace vl::murrelet
