/*
 * Feeds short PDF texts to the object parser and compares the outcome with hand-built objects. The
 * Parser tests call direct_object, or Grammar for white space, on a bare value, while the
 * IndirectObject tests call indirect_object on a numbered object at a byte offset. That second
 * path takes a StreamContext, which decides how a stream's length is found: from the dictionary,
 * from a resolver, or by recovery at an object boundary. Both paths report failure in the return
 * value, so the tests check it before reading the object.
 */
#include "parser.hpp"

#include <gtest/gtest.h>

#include "murrelet/limits.hpp"
#include "reader_test_support.hpp"

namespace vl::murrelet::parser {
namespace {

using test::bytes;
using test::vec;

// Builds the text by plain repetition, so depth counts the pairs around inner exactly; a depth of
// 0 gives inner alone.
std::string nested(const std::string& open, const std::string& inner, const std::string& close, int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

TEST(Parser, DirectObjects) {
  struct Case {
    const char* text;
    Object expected;
  };
  // Several rows pin a boundary between two readings. "12 0 R" is one reference, but "[12 0]" must
  // fall back to two integers. An octal escape takes at most three digits, so \0053 is byte 5
  // followed by the character 3, and \777 (511) keeps its low eight bits, 0xFF. An odd hexadecimal
  // digit count is filled with a zero: <ABC> is AB C0. A backslash before a line end joins the
  // lines, while a bare line end stays in the string.
  const Case cases[] = {
      {"null", Object::null()},
      {"true", Object::boolean(true)},
      {"false", Object::boolean(false)},
      {"12 0 R", Object::reference({12, 0})},
      {"12 0R", Object::reference({12, 0})},
      {"[12 0]", Object::array({Object::integer(12), Object::integer(0)})},
      {"-.5", Object::real(-0.5f)},
      {"5.", Object::real(5.0f)},
      {"+3.25", Object::real(3.25f)},
      {"-17", Object::integer(-17)},
      {"+17", Object::integer(17)},
      {"-9223372036854775808", Object::integer(std::numeric_limits<std::int64_t>::min())},
      {"/A#20B", Object::name("A B")},
      {"/A#2", Object::name("A")},
      {"/", Object::name("")},
      {"/a#2f#2F", Object::name("a//")},
      {"(a\\nb)", Object::string("a\nb")},
      {"(a\\\nb)", Object::string("ab")},
      {"(a\\\r\nb)", Object::string("ab")},
      {"(x\\101)", Object::string("xA")},
      {"(\\777)", Object::string("\xFF")},
      {"(\\0053)", Object::string("\x05"
                                  "3")},
      {"(a(b)c)", Object::string("a(b)c")},
      {"(a\\)b)", Object::string("a)b")},
      {"(a\\qb)", Object::string("aqb")},
      {"(a\r\nb)", Object::string("a\r\nb")},
      {"<41 4>", Object::string(vec("\x41\x40"), StringFormat::Hexadecimal)},
      {"<ABC>", Object::string(vec("\xAB\xC0"), StringFormat::Hexadecimal)},
      {"<>", Object::string(vec(""), StringFormat::Hexadecimal)},
      {"[1 % comment\n 2]", Object::array({Object::integer(1), Object::integer(2)})},
      {"[/a/b(c)<64>]", Object::array({Object::name("a"), Object::name("b"), Object::string("c"),
                                       Object::string(vec("d"), StringFormat::Hexadecimal)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = direct_object(bytes(c.text));
    // A fatal check, because the next line dereferences the result.
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, c.expected);
  }
}

TEST(Parser, RejectedObjects) {
  // A container fails as a whole when one part of it does: in "[1e5]" the 1 could stand alone, but
  // the rest is neither a value nor the closing bracket.
  const char* cases[] = {
      "[1e5]",                 // no exponent form: "e5" ends nothing
      "<4G>",                  // not hexadecimal
      "(unbalanced",           // no closing parenthesis
      "[1 2",                  // no closing bracket
      "<< /A >>",              // key without value
      "<< /A 1",               // no closing brackets
      "99999999999999999999",  // beyond 64 bits
      "",                      // nothing
      ")",
  };
  for (const char* text : cases) EXPECT_FALSE(direct_object(bytes(text))) << text;
}

TEST(Parser, RealsAreNearestFloats) {
  // Compared for exact equality, so a result one float step away fails. Near 123456 neighbouring
  // floats are 1/128 apart, which makes a sloppy conversion of the fraction visible.
  EXPECT_EQ(*direct_object(bytes("0.1"))->get_if<float>(), 0.1f);
  EXPECT_EQ(*direct_object(bytes("-123456.789"))->get_if<float>(), -123456.789f);
  EXPECT_EQ(*direct_object(bytes("0000000000000000000001.5"))->get_if<float>(), 1.5f);
}

TEST(Parser, HexadecimalFormIsKept) {
  // Both forms can hold the same bytes, here "a", so the format field is the one thing that tells
  // them apart.
  EXPECT_EQ(direct_object(bytes("<61>"))->get_if<Object::String>()->format, StringFormat::Hexadecimal);
  EXPECT_EQ(direct_object(bytes("(a)"))->get_if<Object::String>()->format, StringFormat::Literal);
}

TEST(Parser, NestingLimits) {
  // The innermost array is empty and is the 99th level; one more array is refused even though it
  // holds nothing.
  EXPECT_TRUE(direct_object(bytes(nested("[", "", "]", 99))));
  EXPECT_FALSE(direct_object(bytes(nested("[", "", "]", 100))));
  EXPECT_TRUE(direct_object(bytes(nested("[", "5", "]", 99))));
  // The failure is not a mismatch: the enclosing object fails with it.
  EXPECT_FALSE(direct_object(bytes("[" + nested("[", "", "]", 100) + "]")));
  // A dictionary at the last level parses only when empty.
  EXPECT_TRUE(direct_object(bytes(nested("[", "<<>>", "]", 99))));
  // The dictionary is the hundredth container here. Its value 1 would have to be parsed one level
  // deeper than the limit allows, unlike the empty dictionary above.
  EXPECT_FALSE(direct_object(bytes(nested("[", "<</A 1>>", "]", 99))));
  // Parentheses nested inside one literal string: 100 levels.
  EXPECT_TRUE(direct_object(bytes("(" + nested("(", "x", ")", 100) + ")")));
  // The outer pair written here comes on top of the nested ones, so 101 inner pairs is the first
  // depth refused.
  EXPECT_FALSE(direct_object(bytes("(" + nested("(", "x", ")", 101) + ")")));
}

TEST(Parser, DictionaryRepeatedKeyKeepsFirstPositionAndLastValue) {
  auto parsed = direct_object(bytes("<< /A 1 /B 2 /A 3 >>"));
  ASSERT_TRUE(parsed);
  const Dictionary& d = *parsed->as_dict().value();
  // The second /A overwrites the value in place instead of adding an entry, so /A still comes
  // before /B and the size stays 2.
  EXPECT_EQ(d.size(), 2u);
  EXPECT_EQ(d.begin()->key, "A");
  EXPECT_EQ(d.get("A").value()->as_i64().value(), 3);
}

TEST(Parser, SpaceSkipsCommentsButNotAnUnterminatedOne) {
  Grammar g(bytes(" %c1\r\n%c2\n  %tail"));
  g.space();
  // Offsets: the blank is 0, "%c1" with its CR LF is 1 to 5, "%c2" with its LF is 6 to 9, and two
  // blanks are 10 and 11. The last comment has no line end, so the position stays on its percent
  // sign at 12.
  EXPECT_EQ(g.pos(), 12u);
}

// No length resolver, an optional known end for the object, and recovery allowed. Tests that need
// something else change a copy.
StreamContext plain_context(std::optional<std::size_t> end = std::nullopt) { return StreamContext{nullptr, end, true}; }

TEST(IndirectObject, ReadsObjectsAndStreams) {
  const std::string file = "xx3 1 obj\n<< /Length 5 >>\nstream\r\nhello\nendstream\nendobj\n";
  // The offset 2 steps over "xx", and the expected id must agree with the header found there.
  auto r = indirect_object(bytes(file), 2, ObjectId{3, 1}, plain_context());
  ASSERT_TRUE(r.ok()) << r.error().debug();
  EXPECT_EQ(r.value().first, (ObjectId{3, 1}));
  const Stream* s = r.value().second.get_if<Stream>();
  ASSERT_TRUE(s);
  EXPECT_EQ(test::str(s->content), "hello");
  // A start position is set when the length could not be resolved; with a direct /Length the
  // content is already filled.
  EXPECT_FALSE(s->start_position);
}

TEST(IndirectObject, MissingEndobjIsAccepted) {
  const std::string file = "1 0 obj\n(a)\n2 0 obj\n(b)\nendobj\n";
  // Twelve bytes are "1 0 obj", its line end, "(a)" and another line end, so the input stops just
  // before the second object.
  auto r = indirect_object(bytes(file).first(12), 0, std::nullopt, plain_context());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().second, Object::string("a"));
}

TEST(IndirectObject, NothingBeforeEndobjIsTheNullObject) {
  for (const char* file : {"3 0 obj endobj", "3 0 obj\r\nendobj\r\n", "3 0 obj % a comment\r\nendobj\r\n"}) {
    SCOPED_TRACE(file);
    auto r = indirect_object(bytes(file), 0, std::nullopt, plain_context());
    ASSERT_TRUE(r.ok()) << r.error().debug();
    EXPECT_EQ(r.value().first, (ObjectId{3, 0}));
    EXPECT_EQ(r.value().second, Object::null());
  }
}

TEST(IndirectObject, ErrorsNameTheOffsetOrTheMismatch) {
  // The unclosed string runs over endobj to the end of the input, so no object can be made and the
  // error carries the offset of the header.
  const std::string file = "7 0 obj\n(a\nendobj\n";
  auto unbalanced = indirect_object(bytes(file), 0, std::nullopt, plain_context());
  ASSERT_FALSE(unbalanced.ok());
  EXPECT_EQ(unbalanced.error(), Error::indirect_object(0));
  // The object itself is well formed; the requested generation 1 against the 0 in the file is what
  // fails, and it has its own error kind.
  auto other = indirect_object(bytes("7 0 obj 1 endobj"), 0, ObjectId{7, 1}, plain_context());
  EXPECT_EQ(other.error().kind(), Error::Kind::ObjectIdMismatch);
  EXPECT_EQ(indirect_object(bytes("garbage"), 0, std::nullopt, plain_context()).error(), Error::indirect_object(0));
}

TEST(IndirectObject, BodyAllowsOneMoreLevel) {
  // One hundred arrays are refused by direct_object but accepted as an object body; the extra pair
  // below makes 101.
  const std::string arrays = nested("[", "", "]", 100);
  EXPECT_TRUE(indirect_object(bytes("1 0 obj " + arrays + " endobj"), 0, std::nullopt, plain_context()).ok());
  EXPECT_FALSE(indirect_object(bytes("1 0 obj [" + arrays + "] endobj"), 0, std::nullopt, plain_context()).ok());
}

TEST(IndirectObject, StreamLengthRecovery) {
  test::LogCapture log;
  const std::string body = "0123456789ABCDEFGHIJ";
  const std::string file = "4 0 obj\n<< /Length 10 >>\nstream\n" + body + "\nendstream\nendobj\n5 0 obj\n";
  // The last eight bytes are "5 0 obj" and its line end, so this is the offset where the next
  // object starts.
  const std::size_t next_object = file.size() - 8;
  auto r = indirect_object(bytes(file), 0, std::nullopt, plain_context(next_object));
  ASSERT_TRUE(r.ok()) << r.error().debug();
  const Stream* s = r.value().second.get_if<Stream>();
  EXPECT_EQ(test::str(s->content), body);
  // The dictionary is corrected along with the content, so the two agree: 20 bytes, not the 10 in
  // the file.
  EXPECT_EQ(s->dict.get("Length").value()->as_i64().value(), 20);
  EXPECT_EQ(log.messages(),
            std::vector<std::string>{"Stream Length is 10, but the unambiguous object boundary gives 20 "
                                     "bytes; using the recovered length."});

  // Two candidate boundaries: no recovery.
  const std::string twice = "4 0 obj\n<< /Length 3 >>\nstream\nabcdef\nendstream\nendobj\nxyz\nendstream\nendobj\n";
  // The data could end after "abcdef" or after "xyz", and choosing either would be a guess.
  EXPECT_FALSE(indirect_object(bytes(twice), 0, std::nullopt, plain_context()).ok());
  // The caller may forbid recovery.
  StreamContext strict = plain_context();
  strict.allow_recovery = false;
  EXPECT_FALSE(indirect_object(bytes(file), 0, std::nullopt, strict).ok());
  // A negative length fails outright.
  EXPECT_FALSE(
      indirect_object(bytes("1 0 obj << /Length -1 >> stream\nx\nendstream endobj"), 0, std::nullopt, plain_context())
          .ok());
}

// A damaged endstream (object 26 of qpdf__xref-compressed-in-compressed.pdf
// in small): the data ends where the object does, every byte before endobj
// kept, as qpdf and the file layer read it, instead of the object being
// lost.
TEST(IndirectObject, DamagedEndstreamEndsTheDataAtEndobj) {
  // The declared 3 bytes cover "BT" and its line end, but no endstream follows them. The next
  // object has an intact endstream, which must not be taken as the end of this one.
  const std::string file =
      "26 0 obj\n<< /Length 3 >>\nstream\nBT\nendstre\xa7m\nendobj\n27 0 obj\n<< /Length 1 >>\nstream\nx\nendstream\n"
      "endobj\n";
  auto r = indirect_object(bytes(file), 0, std::nullopt, plain_context());
  ASSERT_TRUE(r.ok()) << r.error().debug();
  const Stream* s = r.value().second.get_if<Stream>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(test::str(s->content), "BT\nendstre\xa7m\n");
}

TEST(IndirectObject, UnresolvedLengthKeepsStartPosition) {
  const std::string file = "%PDF\n9 0 obj\n<< /Length 8 0 R >>\nstream\nDATA\nendstream\nendobj\n";
  // The offset 5 steps over the "%PDF" line. With no resolver in the context, 8 0 R stays unknown
  // and parsing still succeeds.
  auto r = indirect_object(bytes(file), 5, std::nullopt, plain_context());
  ASSERT_TRUE(r.ok());
  const Stream* s = r.value().second.get_if<Stream>();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->content.empty());
  ASSERT_TRUE(s->start_position);
  // The position counts from the start of the whole buffer, not from the object, so a caller can
  // cut the data out later.
  EXPECT_EQ(file.substr(*s->start_position, 4), "DATA");
}

// An indirect /Length is asked of the caller's resolver, once, by its id.
TEST(IndirectObject, IndirectLengthComesFromTheResolver) {
  // Generation 2 makes sure the resolver is asked with the full id and not just the number.
  const std::string file = "%PDF\n9 0 obj\n<< /Length 8 2 R >>\nstream\nDATA\nendstream\nendobj\n";
  std::vector<ObjectId> asked;
  StreamContext context = plain_context();
  context.length = [&](ObjectId id) -> std::optional<std::int64_t> {
    asked.push_back(id);
    return 4;
  };
  auto r = indirect_object(bytes(file), 5, std::nullopt, context);
  ASSERT_TRUE(r.ok()) << r.error().debug();
  const Stream* s = r.value().second.get_if<Stream>();
  ASSERT_TRUE(s);
  EXPECT_EQ(test::str(s->content), "DATA");
  EXPECT_FALSE(s->start_position);
  // One entry shows that the resolver ran a single time for this stream.
  EXPECT_EQ(asked, std::vector<ObjectId>{(ObjectId{8, 2})});
}

TEST(IndirectObject, DictionaryFollowedByNoStreamIsTheObject) {
  auto r = indirect_object(bytes("1 0 obj << /A [1] >> endobj"), 0, std::nullopt, plain_context());
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.value().second.is(Object::Kind::Dictionary));
}

}  // namespace
}  // namespace vl::murrelet::parser
