/*
 * Checks how one indirect object is read from bytes at a given offset: its header, its value and,
 * for a stream, where the data ends. Tables of cases feed the parameterised tests, which go
 * through parse_copied and compare either the id and the serialized object or the exact error.
 * Stream cases turn on one order of decisions: a declared /Length counts only if it reaches
 * endstream, otherwise a search finds the end. The last tests compare the form that shares the
 * caller's buffer with the one that copies, and try an offset past the end.
 */
#include "cos/indirect_object.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "test_support.hpp"

namespace vl::cos {
namespace {

using test::serialize;

// Answers nullopt for every id, so an indirect /Length stays unknown and the parser has to search
// for the end of the data.
const LengthResolver kNoResolver = [](ObjectId) { return std::nullopt; };

base::Result<IndirectObject, Error> parse_copied(const std::string& text, std::size_t offset = 0,
                                                 const LengthResolver& r = kNoResolver) {
  // The copying form matters here: callers pass temporaries such as stream_object(...) and read
  // the result in later statements, when the text is gone. Stream data that viewed the text would
  // dangle.
  return parse_indirect_object_copied(base::as_bytes(text), offset, r);
}

struct IndirectCase {
  std::string input;
  std::string id;         // ObjectId::fmt
  std::string canonical;  // the object as written
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type. Failures then show the input instead of a raw byte dump.
void PrintTo(const IndirectCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class ParsesIndirect : public ::testing::TestWithParam<IndirectCase> {};

TEST_P(ParsesIndirect, IdAndObject) {
  const IndirectCase& c = GetParam();
  auto r = parse_copied(c.input);
  ASSERT_TRUE(r.ok()) << r.error().fmt();
  EXPECT_EQ(r->id.fmt(), c.id);
  EXPECT_EQ(serialize(r->object), c.canonical);
}

// Numbers that fit 64 bits are clamped, not rejected: 4294967299 becomes 4294967295 and generation
// 70000 becomes 65535. A plus sign, leading white space and comments are accepted before the
// numbers. After an array the stream keyword is ignored, since only a dictionary can start a
// stream.
INSTANTIATE_TEST_SUITE_P(Objects, ParsesIndirect,
                         ::testing::Values(IndirectCase{"7 0 obj 42 endobj", "7 0 R", "42"},
                                           IndirectCase{"7 0 obj 42", "7 0 R", "42"},  // endobj not required
                                           IndirectCase{"7 0 obj xyz endobj", "7 0 R",
                                                        "null"},  // unreadable but closed
                                           IndirectCase{"4294967299 70000 obj 1", "4294967295 65535 R", "1"},
                                           // A generation too long for 64 bits counts as 0.
                                           IndirectCase{"7 +18446744073709551616 obj 1", "7 0 R", "1"},
                                           IndirectCase{" %c\n+7 +1 obj\n<</A 1>>\nendobj", "7 1 R", "<</A 1>>"},
                                           IndirectCase{"7 0 obj [1 2] stream\nabc\nendstream", "7 0 R", "[1 2]"},
                                           IndirectCase{"7 0 obj 1 0 R endobj", "7 0 R", "1 0 R"}));

struct IndirectFail {
  std::string input;
  std::size_t offset_arg;
  std::string message;
  // Counts from the start of the input, not from offset_arg: the case that starts at 3 also
  // reports 3.
  std::uint64_t offset;
};

void PrintTo(const IndirectFail& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class FailsIndirect : public ::testing::TestWithParam<IndirectFail> {};

TEST_P(FailsIndirect, MessageAndOffset) {
  const IndirectFail& c = GetParam();
  auto r = parse_copied(c.input, c.offset_arg);
  ASSERT_FALSE(r.ok());
  // Compares the whole error, so changing a message's wording or its position breaks these cases.
  EXPECT_EQ(r.error(), Error(Error::Syntax{c.message, c.offset}));
}

// The position depends on the failure. A bad header reports where the header starts, a missing obj
// where the keyword was expected, an unterminated string the end of input (12 in a 12-byte text),
// and a stream without endstream the first data byte (30, just after CR LF). An object number too
// long for 64 bits is an error, unlike such a generation, which counts as 0.
INSTANTIATE_TEST_SUITE_P(Errors, FailsIndirect,
                         ::testing::Values(IndirectFail{"7 0 obj endobj", 0, "unexpected keyword endobj", 8},
                                           IndirectFail{"7 0 objx", 0, "expected 'obj'", 4},
                                           IndirectFail{"xx x 0 obj", 3, "expected object header", 3},
                                           IndirectFail{"7 -1 obj 1", 0, "expected object header", 0},
                                           IndirectFail{"7 ++1 obj 1", 0, "expected object header", 0},
                                           IndirectFail{"99999999999999999999 0 obj 1", 0, "expected object header", 0},
                                           IndirectFail{"7 0", 0, "expected 'obj'", 3},
                                           IndirectFail{"7 0 obj (abc", 0, "unterminated string", 12},
                                           IndirectFail{"7 0 obj <</Length 3>> stream\r\nabc", 0,
                                                        "stream without endstream", 30}));

std::string stream_object(const std::string& length, const std::string& body) {
  // Nothing is put between stream and body or between body and endstream, so each case supplies
  // its own line breaks and can leave them out.
  return "7 0 obj\n<</Length " + length + ">>\nstream" + body + "endstream\nendobj\n";
}

struct StreamCase {
  std::string length;
  std::string body;  // from just after "stream" to just before "endstream"
  std::string data;  // expected stream data
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << "/Length " << c.length; }

class ReadsStreamData : public ::testing::TestWithParam<StreamCase> {};

TEST_P(ReadsStreamData, DataAndLength) {
  const StreamCase& c = GetParam();
  auto r = parse_copied(stream_object(c.length, c.body));
  ASSERT_TRUE(r.ok()) << r.error().fmt();
  const Stream* s = r->object.as_stream();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(test::str(s->data.bytes()), c.data);
  // The parsed dictionary holds the real size as a direct integer, even when the file gave a wrong
  // number, a Real or a name. With /Length 3 and the data hello it reads 5.
  EXPECT_EQ(s->dict.get(names::kLength)->kind(), Object::Kind::Integer);
  EXPECT_EQ(s->dict.get_i64(names::kLength), static_cast<std::int64_t>(c.data.size()));
}

// Length 7 over hello CR LF lands exactly on endstream, so both line-end bytes are data. Length 3
// lands on "lo", so the search runs and drops the one line end before endstream, leaving 5 bytes.
INSTANTIATE_TEST_SUITE_P(Streams, ReadsStreamData,
                         ::testing::Values(StreamCase{"5", "\r\nhello\r\n", "hello"},    // declared length fits
                                           StreamCase{"3", "\r\nhello\r\n", "hello"},    // wrong length: search
                                           StreamCase{"999", "\r\nhello\r\n", "hello"},  // past the end: search
                                           StreamCase{"-1", "\nhello\n", "hello"},
                                           StreamCase{"5.0", "\nhello\n", "hello"},  // a Real is no length
                                           StreamCase{"/X", "\nhello\n", "hello"},
                                           StreamCase{"7", "\r\nhello\r\n",
                                                      "hello\r\n"},  // declared length keeps CR LF
                                           StreamCase{"0", "\n\n", ""},
                                           StreamCase{"99", "\nab\n\rcd\n\r", "ab\n\rcd\n"},  // LF CR: only the CR goes
                                           StreamCase{"99", "\nhi", "hi"},        // nothing before endstream
                                           StreamCase{"99", " \nhi\n", " \nhi"},  // data starts at the space
                                           StreamCase{"99", "\rhi\r", "hi"}));

TEST(IndirectObject, StreamLengthFromResolver) {
  const std::string text = stream_object("9 0 R", "\r\nhello\r\n");
  int calls = 0;
  auto r = parse_copied(text, 0, [&](ObjectId id) -> std::optional<std::int64_t> {
    ++calls;
    EXPECT_EQ(id, (ObjectId{9, 0}));
    return 5;
  });
  ASSERT_TRUE(r.ok());
  // The resolver is asked once per stream, and only for the id that /Length names.
  EXPECT_EQ(calls, 1);
  const Stream* s = r->object.as_stream();
  EXPECT_EQ(test::str(s->data.bytes()), "hello");
  EXPECT_EQ(serialize(*s->dict.get(names::kLength)), "5");  // indirect became direct
}

TEST(IndirectObject, UnresolvedLengthFallsBackToSearch) {
  auto r = parse_copied(stream_object("9 0 R", "\nhello\n"));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(test::str(r->object.as_stream()->data.bytes()), "hello");
}

TEST(IndirectObject, KeywordRuleAppliesToDeclaredLengthOnly) {
  // /Length 2 lands on "endstreamX", which is not the keyword; the search
  // then accepts the first "endstream" bytes whatever follows them.
  const std::string text = "1 0 obj<</Length 2>>stream\nabendstreamX";
  auto r = parse_copied(text);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(test::str(r->object.as_stream()->data.bytes()), "ab");
  // White space and comments may stand between the declared end and the keyword. A negative length
  // fails, and INT64_MAX must fail without overflowing when added to the start.
  EXPECT_TRUE(length_reaches_endstream(base::as_bytes("ab endstream"), 0, 2));
  EXPECT_TRUE(length_reaches_endstream(base::as_bytes("ab%x\nendstream"), 0, 2));
  EXPECT_FALSE(length_reaches_endstream(base::as_bytes("ab endstreamX"), 0, 2));
  EXPECT_FALSE(length_reaches_endstream(base::as_bytes("ab endstream"), 0, -1));
  EXPECT_FALSE(length_reaches_endstream(base::as_bytes("ab"), 0, INT64_MAX));
  EXPECT_EQ(find_stream_end(base::as_bytes("xx\r\nendstream"), 0), std::optional<std::size_t>(2));
  // The line feed lies before the start of the data, so it is not trimmed: the end never falls
  // below the start.
  EXPECT_EQ(find_stream_end(base::as_bytes("\nendstream"), 1), std::optional<std::size_t>(1));
  EXPECT_EQ(find_stream_end(base::as_bytes("endstrea"), 0), std::nullopt);
}

// A stream whose endstream is damaged ends where its object does, with
// every byte before endobj kept (what qpdf reads); it never runs on into
// the next object's data.
TEST(IndirectObject, DamagedEndstreamEndsTheDataAtEndobj) {
  struct Case {
    std::string_view data;
    std::optional<std::size_t> end;
  };
  // At endobj the line end stays in the data: in the first row the end is 13, the offset of endobj
  // itself. At endstream it is trimmed, so the fourth row gives 2, not 3.
  const Case cases[] = {
      {"ab\nendstre\xa7m\nendobj\n2 0 obj<<>>stream\nx\nendstream", 13},  // endobj before the next endstream
      {"ab\nendobj", 3},                                                  // no endstream at all
      {"ab endobjx\nendstream", 10},                                      // endobjx is no keyword
      {"ab\nendstream\nendobj", 2},                                       // endstream first: as before
      {"ab", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.data));
    EXPECT_EQ(find_stream_end(base::as_bytes(c.data), 0), c.end);
  }
  // Object 26 of qpdf__xref-compressed-in-compressed.pdf in small: the
  // data keeps the damaged keyword and the line end before endobj.
  auto r = parse_copied(
      "26 0 obj\n<< /Length 3 >>\nstream\nBT\nendstre\xa7m\nendobj\n27 0 obj\n<< >>\nendobj\n"
      "28 0 obj\n<< /Length 1 >>\nstream\nx\nendstream\nendobj\n");
  ASSERT_TRUE(r.ok()) << r.error().fmt();
  // /Length 3 stops right at the damaged keyword, which fails the check, so the search decides.
  // Going on to the next endstream would swallow object 27 and the head of object 28.
  EXPECT_EQ(test::str(r->object.as_stream()->data.bytes()), "BT\nendstre\xa7m\n");
}

TEST(IndirectObject, SharedFormViewsTheFileBuffer) {
  auto buffer = std::make_shared<const base::ReadOnlyBytes>(
      base::to_vec("%PDF-1.7\n3 0 obj\n<</Length 4/Filter/X>>\nstream\nDATA\nendstream\nendobj\n"));
  // Offset 9 is the first byte after the 9-byte header line.
  auto r = parse_indirect_object_shared(buffer, 9, kNoResolver);
  ASSERT_TRUE(r.ok()) << r.error().fmt();
  EXPECT_EQ(r->id, (ObjectId{3, 0}));
  const Stream* s = r->object.as_stream();
  ASSERT_NE(s, nullptr);
  // Compares pointers, not contents: the stream holds the same shared buffer, which keeps the
  // bytes alive for as long as the object needs them.
  EXPECT_EQ(s->data.buffer(), buffer);  // no copy
  EXPECT_EQ(test::str(s->data.bytes()), "DATA");
  EXPECT_EQ(serialize(r->object), "<</Length 4/Filter /X>>\nstream\nDATA\nendstream");

  auto copied = parse_indirect_object_copied(*buffer, 9, kNoResolver);
  ASSERT_TRUE(copied.ok());
  EXPECT_NE(copied->object.as_stream()->data.buffer(), buffer);
  EXPECT_EQ(copied->object, r->object);  // equal bytes
}

TEST(IndirectObject, OffsetPastEndIsAHeaderError) {
  auto r = parse_copied("1 0 obj 1", 500);
  ASSERT_FALSE(r.ok());
  // The text has 9 bytes, so nothing may be read at 500. The error carries the offset as given,
  // not cut back to the end.
  EXPECT_EQ(r.error(), Error(Error::Syntax{"expected object header", 500}));
}

}  // namespace
}  // namespace vl::cos
