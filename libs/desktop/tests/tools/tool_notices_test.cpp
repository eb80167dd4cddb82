// Picking an on-page tool by its command says how to use it.
#include <gtest/gtest.h>

#include "app_window_fixture.hpp"
#include "testkit/corpus.hpp"

namespace vl::desktop {
namespace {

class ToolNotices : public test::AppWindowFixture {};

TEST_F(ToolNotices, ATextOrSignatureToolSaysWhatToDoOnThePage) {
  const struct {
    const char* command;
    const char* notice;
  } rows[] = {
      {"edit.edit_text", "Click text or an image to edit it"},
      {"sign.digital", "Drag to draw the area where the signature should appear."},
      {"sign.certify", "Drag to draw the area where the signature should appear."},
  };
  // The rows share one application, so a file is opened again for each command, and the trace
  // names the command whose row failed. A false from open_with_tool skips the whole test, later
  // rows included. The notice must exist before its text is read.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    if (!open_with_tool(testkit::corpus_dir() / "pdfjs__tracemonkey.pdf", row.command)) GTEST_SKIP() << "no corpus";
    ASSERT_TRUE(app_.notice());
    EXPECT_EQ(app_.notice()->text, row.notice);
  }
}

}  // namespace
}  // namespace vl::desktop
