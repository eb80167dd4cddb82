/*
 * Feeds hand-written object streams to ObjectStream::create and checks the objects, warnings and
 * errors that come back. The content starts with pairs of object number and offset, and the
 * offsets count from First, where the members begin. Damage to single pairs or members costs only
 * those members, while a bad dictionary or header fails the whole stream. The last test compresses
 * its content to see the memory limit take effect.
 */
#include "object_stream.hpp"

#include <zlib.h>

#include <gtest/gtest.h>

#include "reader_test_support.hpp"

namespace vl::murrelet {
namespace {

using test::vec;

// Neither n nor first is checked against the content, so a test can make the dictionary contradict
// the header. There is no /Filter, so the content is read as it stands.
Stream object_stream(std::int64_t n, std::int64_t first, std::string content) {
  Dictionary d;
  d.set("Type", Object::name("ObjStm"));
  d.set("N", n);
  d.set("First", first);
  return Stream(d, vec(content));
}

TEST(ObjectStream, ReadsMembers) {
  test::LogCapture log;
  //                 header (11 bytes)  member 1 at 0   member 2 at 5
  auto r = ObjectStream::create(object_stream(2, 11, "1 0 2 5    (one)<< /A 2 >>"), std::nullopt);
  ASSERT_TRUE(r.ok()) << r.error().debug();
  EXPECT_EQ(r.value().objects.size(), 2u);
  // Members of object streams have generation 0. Object 2 has offset 5, so it starts at byte 11 +
  // 5 = 16, right after the five bytes of (one).
  EXPECT_EQ(r.value().objects.at({1, 0}), Object::string("one"));
  EXPECT_TRUE(r.value().objects.at({2, 0}).is(Object::Kind::Dictionary));
  EXPECT_TRUE(log.messages().empty());
}

TEST(ObjectStream, ToleratesDamage) {
  struct Case {
    const char* label;
    std::int64_t n;
    std::int64_t first;
    std::string content;
    std::vector<std::uint32_t> numbers;
    std::string warning;  // empty: none
  };
  // In most rows First is 8, the length of "1 0 2 5 ". The offset 5 then means byte 13, which is
  // the very end of the content with (one) alone, and a blank after (on). A pair or member that
  // can't be parsed is dropped without a warning.
  const Case cases[] = {
      {"wrong count",
       3,
       8,
       "1 0 2 5 (one)(two)",
       {1, 2},
       "object stream: the object stream dictionary specifies a wrong number of objects"},
      {"duplicate offset", 2, 8, "1 0 2 0 (one)", {1}, "duplicate offset in object stream"},
      {"offset at content end", 2, 8, "1 0 2 5 (one)", {1}, "out-of-bounds offset in object stream"},
      {"only blanks", 2, 8, "1 0 2 5 (on)   \n", {1}, "only whitespace after offset in object stream"},
      {"damaged member", 2, 8, "1 0 2 5 (one)<<]]", {1}, ""},
      {"unreadable number", 2, 8, "1 0 x 5 (one)(two", {1}, ""},
      {"later pair of the same number wins", 2, 8, "1 0 1 5 (one)(two)", {1}, ""},
      {"comment before a member", 1, 4, "1 0 % note\n(one)", {1}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::LogCapture log;
    auto r = ObjectStream::create(object_stream(c.n, c.first, c.content), std::nullopt);
    ASSERT_TRUE(r.ok()) << r.error().debug();
    std::vector<std::uint32_t> numbers;
    for (const auto& [id, o] : r.value().objects) numbers.push_back(id.number);
    EXPECT_EQ(numbers, c.numbers);
    if (c.warning.empty()) {
      EXPECT_TRUE(log.messages().empty());
    } else {
      // Exactly one, so a warning repeated for the same problem fails too.
      EXPECT_EQ(log.count_containing(c.warning), 1u);
    }
  }
  // The table compares only numbers, and both pairs carry number 1. The value shows which one was
  // kept: offset 5 leads to (two).
  auto later = ObjectStream::create(object_stream(2, 8, "1 0 1 5 (one)(two)"), std::nullopt);
  EXPECT_EQ(later.value().objects.at({1, 0}), Object::string("two"));
}

TEST(ObjectStream, FatalProblems) {
  struct Case {
    const char* label;
    Stream stream;
    Error::Kind kind;
  };
  // object_stream always sets both keys, so they are removed or replaced afterwards.
  Stream no_first = object_stream(1, 0, "1 0 (a)");
  no_first.dict.remove("First");
  Stream no_n = object_stream(1, 4, "1 0 (a)");
  no_n.dict.remove("N");
  Stream real_first = object_stream(1, 4, "1 0 (a)");
  // A real is refused even when its value is whole.
  real_first.dict.set("First", Object::real(4));
  // In the last row First is 5, so the byte 0xFF at position 3 lies inside the header. The same
  // byte in a member would not test the header's text check.
  const Case cases[] = {
      {"missing First", no_first, Error::Kind::DictKey},
      {"missing N", no_n, Error::Kind::DictKey},
      {"First not an integer", real_first, Error::Kind::ObjectType},
      {"negative First", object_stream(1, -1, "1 0 (a)"), Error::Kind::NumericCast},
      {"First beyond content", object_stream(1, 99, "1 0 (a)"), Error::Kind::InvalidOffset},
      {"header not UTF-8", object_stream(1, 5, "1 0\xFF (a)"), Error::Kind::InvalidObjectStream},
  };
  for (const Case& c : cases) {
    auto r = ObjectStream::create(c.stream, std::nullopt);
    ASSERT_FALSE(r.ok()) << c.label;
    EXPECT_EQ(r.error().kind(), c.kind) << c.label;
  }
  // No members at all is valid: N 0 with empty content gives an empty set, not an error.
  EXPECT_TRUE(ObjectStream::create(object_stream(0, 0, ""), std::nullopt).value().objects.empty());
}

TEST(ObjectStream, MemoryLimitStopsBeforeMembers) {
  std::string content = "1 0 ";
  // The blanks unpack to a total of 300007 bytes around a member of only 3 bytes, so it is the
  // unpacked size that meets the limit.
  content += std::string(300000, ' ') + "(x)";
  uLongf size = compressBound(content.size());
  base::ByteVec z(size);
  compress(z.data(), &size, reinterpret_cast<const Bytef*>(content.data()), content.size());
  // compress has replaced the upper bound in size with the number of bytes written; the unused
  // tail must go before the buffer becomes stream content.
  z.resize(size);
  Dictionary d;
  d.set("Type", Object::name("ObjStm"));
  d.set("N", 1);
  d.set("First", 4);
  d.set("Filter", Object::name("FlateDecode"));
  Stream s(d, z);
  auto limited = ObjectStream::create(s, 1000);
  ASSERT_FALSE(limited.ok());
  EXPECT_EQ(limited.error().decompress_error()->kind, DecompressError::Kind::MemoryLimitExceeded);
  // The same stream loads once the limit, 1048576 bytes, is above the unpacked size.
  EXPECT_EQ(ObjectStream::create(s, 1u << 20).value().objects.size(), 1u);
}

}  // namespace
}  // namespace vl::murrelet
