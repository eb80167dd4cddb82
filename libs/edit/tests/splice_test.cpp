/*
 * Checks the two steps of rewriting page content: building new bytes for each stream from a
 * decision per operation, then storing the streams whose bytes differ. Splicing copies the source
 * bytes around a changed operation as they are, so spacing and comments survive. Storing returns a
 * value for the page's Contents that mixes old references with new ones.
 */
#include "edit/text/splice.hpp"

#include <gtest/gtest.h>

#include "content/content.hpp"
#include "cos/resolve.hpp"
#include "text_fixture.hpp"

namespace vl::edit::text {
namespace {

// The streams are joined into one text for parsing, so operation indices run on across stream
// borders, while the result has one buffer for each input stream again.
std::vector<std::string> spliced(const std::vector<std::string>& streams, const SpliceDecision& decision) {
  std::vector<base::ByteVec> buffers;
  for (const std::string& s : streams) buffers.push_back(base::to_vec(s));
  const content::SourceMap map = content::SourceMap::from_buffers(buffers);
  const content::Content parsed = content::parse(map.text());
  std::vector<std::string> out;
  for (const base::ByteVec& b : build_splice(map, parsed.operations, decision)) {
    out.emplace_back(base::as_chars(b));
  }
  return out;
}

// The inserted operations come before the one decided on; with keep false they take its place, or
// delete it if there are none.
SpliceStep step(std::vector<content::Operation> insert, bool keep) { return {std::move(insert), keep}; }

content::Operation op(const char* keyword) { return content::Operation(keyword, {}); }

// Only the operation's own bytes go, so deleting "0 g" from "q 0 g Q" leaves both spaces. Inserted
// text ends with a line feed, and gets one in front where it would otherwise touch the operator
// before it, as "Tj" and "n" would read as "Tjn".
TEST(BuildSplice, ReplacesInsertsAndDeletesByByteRanges) {
  struct Case {
    const char* what;
    std::vector<std::string> streams;
    // Index of the operation that gets the step. The first case has three operations, so its 9
    // matches none.
    std::size_t at;
    SpliceStep step;
    std::vector<std::string> out;
  };
  const std::vector<Case> cases = {
      {"nothing asked keeps every byte",
       {"q  1 0 0 1 5 5 cm % note\nQ"},
       9,
       step({}, true),
       {"q  1 0 0 1 5 5 cm % note\nQ"}},
      {"delete", {"q 0 g Q"}, 1, step({}, false), {"q  Q"}},
      {"replace", {"q 0 g Q"}, 1, step({op("n")}, false), {"q n\n Q"}},
      {"replace right after an operator", {"(a)Tj(b)Tj"}, 1, step({op("n")}, false), {"(a)Tj\nn\n"}},
      // After a space no line feed is needed.
      {"insert after white space", {"q 0 g Q"}, 1, step({op("n")}, true), {"q n\n0 g Q"}},
      {"insert at the start", {"0 g"}, 0, step({op("q")}, true), {"q\n0 g"}},
      {"insert after a delimiter", {"[(a)]TJ(b)Tj"}, 1, step({op("n")}, true), {"[(a)]TJ\nn\n(b)Tj"}},
      {"the second stream alone changes", {"q", "0 g", "Q"}, 1, step({op("n")}, false), {"q", "n\n", "Q"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A default step keeps its operation and inserts nothing.
    EXPECT_EQ(spliced(c.streams, [&](std::size_t i) { return i == c.at ? c.step : SpliceStep{}; }), c.out);
  }
}

TEST(WriteContents, StoresChangedStreamsOnly) {
  cos::Document document = test::text_page(std::vector<std::string>{"q", "0 g"});
  auto streams = objects::group_content_streams(document, 0);
  ASSERT_TRUE(streams.ok());
  const std::vector<base::ByteVec> same = {base::to_vec("q"), base::to_vec("0 g")};
  auto unchanged = write_contents(document, *streams, same);
  ASSERT_TRUE(unchanged.ok());
  EXPECT_EQ(*unchanged,
            cos::Object(cos::Object::Array{cos::Object(cos::ObjectId{20, 0}), cos::Object(cos::ObjectId{21, 0})}));

  const std::vector<base::ByteVec> changed = {base::to_vec("q"), base::to_vec("1 g")};
  // Only the returned value names the new stream. The page still lists the old one afterwards, so
  // the caller has to put the value into Contents.
  auto written = write_contents(document, *streams, changed);
  ASSERT_TRUE(written.ok());
  const cos::Object::Array& entries = *written->as_array();
  EXPECT_EQ(entries[0], cos::Object(cos::ObjectId{20, 0}));
  const std::optional<cos::ObjectId> id = entries[1].as_reference();
  ASSERT_TRUE(id);
  // A new object is used because other pages may refer to the old stream.
  EXPECT_NE(*id, (cos::ObjectId{21, 0}));
  const cos::Resolved<cos::Stream> stream = cos::stream(document, cos::Resolved<cos::Object>(entries[1]));
  ASSERT_TRUE(stream);
  EXPECT_TRUE(stream->dict.get("Filter")->is_name("FlateDecode"));
  EXPECT_EQ(stream->dict.get("Length"), nullptr);
  EXPECT_EQ(*stream->decoded_content(), base::to_vec("1 g"));
  // The old stream is still there, unchanged.
  EXPECT_EQ(test::content_text(document, 0, 1), "0 g");
}

// A single stream comes back as a plain reference, not as an array of one.
TEST(WriteContents, OneStreamIsWrittenAsTheEntryItself) {
  cos::Document document = test::text_page("0 g");
  auto streams = objects::group_content_streams(document, 0);
  const std::vector<base::ByteVec> changed = {base::to_vec("1 g")};
  auto written = write_contents(document, *streams, changed);
  ASSERT_TRUE(written.ok());
  EXPECT_TRUE(written->as_reference());
}

}  // namespace
}  // namespace vl::edit::text
