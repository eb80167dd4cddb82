/*
 * Checks how a SourceMap joins byte streams into one text, maps text offsets and parsed operations
 * back to stream numbers, and splices edits given in text offsets back into separate streams.
 * Small helpers turn strings into buffers and back so that cases read as plain text. Single tests
 * pin the joined layout and its edge cases, while the SpliceCase rows share one parameterized test
 * that builds a map, applies the edits and compares the streams.
 */
#include "content/source_map.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content.hpp"
#include "test_support.hpp"

namespace vl::content {
namespace {

using test::str;

// The local buffers are gone on return, so the tests rely on the map holding its own joined text.
SourceMap map_of(std::vector<std::string> streams) {
  std::vector<base::ByteVec> buffers;
  for (const std::string& s : streams) buffers.push_back(base::to_vec(s));
  return SourceMap::from_buffers(buffers);
}

std::vector<std::string> splice(const SourceMap& map, std::vector<Replacement> edits) {
  std::vector<std::string> out;
  for (const base::ByteVec& b : map.splice(edits)) out.push_back(str(b));
  return out;
}

// Offsets count in the joined text, line feeds included, and end is excluded. Equal offsets
// insert; empty bytes delete.
Replacement edit(std::size_t start, std::size_t end, std::string_view bytes) {
  return Replacement{start, end, base::to_vec(bytes)};
}

using Streams = std::vector<std::string>;
using Range = std::pair<std::size_t, std::size_t>;

TEST(SourceMap, JoinsStreamsWithLineFeeds) {
  const SourceMap map = map_of({"q", "Q"});
  EXPECT_EQ(str(map.text()), "q\nQ\n");
  // ends() counts the line feed in: stream 0 ends at 2, while its stream_range stops at 1.
  EXPECT_EQ(map.ends(), (std::vector<std::size_t>{2, 4}));
  EXPECT_EQ(map.stream_count(), 2u);
  EXPECT_EQ(map.stream_of(0), 0u);
  EXPECT_EQ(map.stream_of(1), 0u);  // the line feed belongs to the stream before it
  EXPECT_EQ(map.stream_of(2), 1u);
  EXPECT_EQ(map.stream_of(3), 1u);
  EXPECT_EQ(map.stream_of(4), 1u);  // past the text: the last stream
  EXPECT_EQ(map.stream_of(100), 1u);
  EXPECT_EQ(map.stream_range(0), (Range{0, 1}));
  EXPECT_EQ(map.stream_range(1), (Range{2, 3}));
  EXPECT_EQ(map.stream_range(2), (Range{4, 4}));  // past the last stream
  EXPECT_EQ(map.stream_range(7), (Range{4, 4}));
}

TEST(SourceMap, EmptyStreamsTakePart) {
  const SourceMap map = map_of({"", "q", ""});
  EXPECT_EQ(str(map.text()), "\nq\n\n");
  // An empty stream still adds its line feed, so the three take 1, 2 and 1 bytes.
  EXPECT_EQ(map.ends(), (std::vector<std::size_t>{1, 3, 4}));
  EXPECT_EQ(map.stream_range(0), (Range{0, 0}));
  EXPECT_EQ(map.stream_range(2), (Range{3, 3}));
  EXPECT_EQ(splice(map, {}), (Streams{"", "q", ""}));
}

TEST(SourceMap, NoStreams) {
  const SourceMap map;
  EXPECT_TRUE(map.text().empty());
  EXPECT_EQ(map.stream_count(), 0u);
  EXPECT_EQ(map.stream_of(5), 0u);
  EXPECT_EQ(map.stream_range(0), (Range{0, 0}));
  // With no stream to receive it, the inserted byte is dropped.
  EXPECT_TRUE(map.splice(std::vector<Replacement>{edit(0, 0, "q")}).empty());
  EXPECT_EQ(map_of({}).stream_count(), 0u);
}

TEST(SourceMap, StreamSpanOfParsedOperations) {
  // A TJ whose operand starts in the first stream and whose operator is in
  // the second, as split streams in real files do.
  const SourceMap map = map_of({"q [(a)", "] TJ Q"});
  const Content content = parse(map.text());
  ASSERT_EQ(content.operations.size(), 3u);
  // These pairs are first and last stream numbers, both included, not offsets. TJ with its operand
  // covers offsets 2 to 11 and so crosses the end of stream 0 at 7.
  EXPECT_EQ(map.stream_span(content.operations[0]), (Range{0, 0}));
  EXPECT_EQ(map.stream_span(content.operations[1]), (Range{0, 1}));
  EXPECT_EQ(map.stream_span(content.operations[2]), (Range{1, 1}));
  EXPECT_EQ(map.stream_span(Operation("q", {})), (Range{0, 0}));  // span 0..0
}

struct SpliceCase {
  const char* label;
  Streams streams;
  std::vector<Replacement> edits;
  Streams expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the struct's
// bytes.
void PrintTo(const SpliceCase& c, std::ostream* os) { *os << c.label; }

class Splices : public ::testing::TestWithParam<SpliceCase> {};

TEST_P(Splices, IntoTheStreams) {
  const SpliceCase& c = GetParam();
  EXPECT_EQ(splice(map_of(c.streams), c.edits), c.expected);
}

// Replacement bytes go to the stream holding the edit's start, and removing a line feed never
// merges streams. In "across a boundary" the text is "a b\nc d\n": 2 to 6 removes "b", the line
// feed and "c ", X stays in stream 0, and "d" remains in stream 1. A start before the previous
// edit's end moves up to it, and an end before its start becomes the start, so "backwards moved
// up" turns 0 to 1 into an insertion at 4.
INSTANTIATE_TEST_SUITE_P(
    Edits, Splices,
    ::testing::Values(SpliceCase{"nothing", {"q", "Q"}, {}, {"q", "Q"}},
                      SpliceCase{"replace", {"q", "Q"}, {edit(0, 1, "1 g q")}, {"1 g q", "Q"}},
                      SpliceCase{"across a boundary", {"a b", "c d"}, {edit(2, 6, "X")}, {"a X", "d"}},
                      SpliceCase{"delete", {"a b", "c d"}, {edit(0, 2, "")}, {"b", "c d"}},
                      SpliceCase{"delete a whole stream", {"a b", "c d"}, {edit(4, 7, "")}, {"a b", ""}},
                      SpliceCase{"insert at the line feed", {"q", "Q"}, {edit(1, 1, " x")}, {"q x", "Q"}},
                      SpliceCase{"insert at the next stream", {"q", "Q"}, {edit(2, 2, "x ")}, {"q", "x Q"}},
                      SpliceCase{
                          "two edits", {"1 2 m", "3 4 l"}, {edit(0, 1, "9"), edit(8, 9, "8")}, {"9 2 m", "3 8 l"}},
                      SpliceCase{"overlap moved up",
                                 {"abcdef"},
                                 {edit(1, 4, "X"), edit(2, 5, "Y")},
                                 {"aXYf"}},  // the second starts at 4, the first's end
                      SpliceCase{"backwards moved up", {"abcdef"}, {edit(3, 4, "X"), edit(0, 1, "Y")}, {"abcXYef"}},
                      SpliceCase{"end before start", {"abcdef"}, {edit(3, 1, "X")}, {"abcXdef"}},
                      SpliceCase{"clamped past the text", {"ab", "cd"}, {edit(50, 60, "X")}, {"ab", "cdX"}},
                      SpliceCase{"end clamped", {"ab", "cd"}, {edit(1, 60, "X")}, {"aX", ""}},
                      SpliceCase{"three streams crossed", {"ab", "cd", "ef"}, {edit(1, 7, "")}, {"a", "", "f"}}));

TEST(SourceMap, FromBuffersEqualsNew) {
  const std::vector<base::ByteVec> buffers = {base::to_vec("q"), base::to_vec("Q")};
  const std::vector<base::ByteSpan> spans = {buffers[0], buffers[1]};
  const SourceMap a = SourceMap::from_buffers(buffers);
  const SourceMap b(spans);
  EXPECT_EQ(a.text(), b.text());
  EXPECT_EQ(a.ends(), b.ends());
}

}  // namespace
}  // namespace vl::content
