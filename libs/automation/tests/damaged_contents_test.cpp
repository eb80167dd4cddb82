// Page-content edits on a damaged file whose page lists a content stream
// that is not there: the saved file holds streams only, as qpdf sees it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testkit/damaged_pdfs.hpp"
#include "testkit/peer_tool.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;

TEST(DamagedContents, EveryPageContentEditSavesStreamsOnly) {
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const testkit::ScratchDir temp;
  test::write_png(temp / "grey.png", 8, 8);
  // Each row's calls, in order; the last is the edit the row names.
  const struct {
    const char* what;
    std::vector<std::pair<const char*, Json>> calls;
  } cases[] = {
      {"add text", {{"page_add_text", {{"page", 1}, {"text", "Added"}, {"at", {72, 72}}}}}},
      {"watermark", {{"doc_watermark", {{"text", "DRAFT"}}}}},
      {"header and footer", {{"doc_header_footer", {{"footer_center", "Page <<1>>"}}}}},
      {"background", {{"doc_background", {{"color", "#EEEEEE"}}}}},
      {"remove marks", {{"doc_watermark", {{"text", "DRAFT"}}}, {"doc_remove_marks", {{"kind", "watermark"}}}}},
      {"add image", {{"page_add_image", {{"page", 1}, {"path", "grey.png"}, {"rect", {72, 72, 144, 144}}}}}},
      {"delete added content",
       {{"page_add_text", {{"page", 1}, {"text", "Added"}, {"at", {72, 72}}}},
        {"content_delete", {{"page", 1}, {"index", 1}}}}},
      {"edit text", {{"text_edit", {{"page", 1}, {"line", 1}, {"text", "Changed"}}}}},
      {"rotate", {{"page_rotate", {{"pages", {1}}, {"degrees", 90}}}}},
  };
  for (const auto& c : cases) {
    Session session;
    ASSERT_TRUE(session.with_root(temp.path()).ok());
    const Json doc = test::open_pdf(session, testkit::missing_content_pdf());
    for (const auto& [tool, args] : c.calls) {
      Json with_doc = args;
      with_doc["doc"] = doc;
      call(session, tool, with_doc);
    }
    const std::string name = std::string(c.what) + ".pdf";
    call(session, "doc_save", {{"doc", doc}, {"path", name}});
    const testkit::ProcessResult checked = testkit::run_tool({"qpdf", "--check", (temp / name).string()});
    EXPECT_EQ(checked.exit_code, 0) << c.what << ": " << checked.out << checked.err;
  }
}

}  // namespace
}  // namespace vl::automation
