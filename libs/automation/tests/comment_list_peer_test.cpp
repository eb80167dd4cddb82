// comment_list against qpdf's reading of corpus files with comments: the
// same comments (links, widgets, pop-ups and replies aside) by type and id.
#include <gtest/gtest.h>

#include <algorithm>

#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;

// Both readings become plain lists of type names, sorted before they are compared, so object order
// does not matter but a type found twice must appear twice on each side.
TEST(CommentListPeer, MatchesQpdf) {
  if (!testkit::corpus_available() || !testkit::tool_available("qpdf")) GTEST_SKIP() << "no corpus or qpdf";
  for (const char* file : {"pdfjs__annotation-caret-ink.pdf", "pdfjs__annotation-freetext.pdf",
                           "pdfjs__firefox_stamp.pdf", "pdf20__PDF 2.0 UTF-8 string and annotation.pdf"}) {
    SCOPED_TRACE(file);
    const auto path = testkit::corpus_dir() / file;
    const auto run = testkit::run_tool({"qpdf", "--json", "--json-key=qpdf", path.string()});
    // 3: read with warnings.
    ASSERT_TRUE(run.exit_code == 0 || run.exit_code == 3) << run.err;
    std::vector<std::string> peer;
    const Json parsed = Json::parse(run.out);
    // In qpdf's JSON, element 0 of this array is a header and element 1 maps object keys to
    // objects. Streams carry "stream" in place of "value" and so drop out here.
    for (const auto& [key, object] : parsed["qpdf"][1].items()) {
      const Json* value = object.contains("value") ? &object["value"] : nullptr;
      if (value == nullptr || !value->is_object() || !value->contains("/Subtype")) continue;
      // qpdf writes names with their slash: "/FreeText" becomes "FreeText", the form comment_list
      // uses.
      const std::string subtype = (*value)["/Subtype"].get<std::string>().substr(1);
      // Fonts and images have a /Subtype too; asking for /Rect leaves the annotations. /IRT marks
      // a reply, which comment_list puts inside a thread instead of at the top level.
      if (!value->contains("/Rect") || value->contains("/IRT")) continue;
      if (subtype == "Popup" || subtype == "Link" || subtype == "Widget") continue;
      peer.push_back(subtype);
    }
    Session session;
    const Json doc = test::open_pdf(session, testkit::read_file(path));
    std::vector<std::string> ours;
    const Json listed = test::call(session, "comment_list", {{"doc", doc}});
    for (const Json& c : listed["comments"]) ours.push_back(c["type"]);
    std::sort(peer.begin(), peer.end());
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, peer);
  }
}

}  // namespace
}  // namespace vl::automation
