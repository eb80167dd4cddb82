#include "desktop/canvas/quick_tool.hpp"

#include <gtest/gtest.h>

namespace vl::desktop {
namespace {

TEST(QuickTool, WhichToolsSelectTextAndTheirIds) {
  const auto comment = [](CommentTool tool) {
    return QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(tool)};
  };
  struct Case {
    QuickTool tool;
    bool selects;
    std::optional<std::string> id;
  };
  const Case cases[] = {
      {{}, true, "select"},
      {{QuickToolTag::Hand}, false, "hand"},
      {{QuickToolTag::ColumnSelect}, true, "column-select"},
      {{QuickToolTag::Redact}, true, "redact"},
      {comment(CommentTool::Highlight), true, "highlight"},
      {comment(CommentTool::Replace), true, "replace"},
      {comment(CommentTool::Note), false, "note"},
      {comment(CommentTool::Ink), false, "ink"},
      {comment(CommentTool::FreeText), false, "freetext"},
      {{QuickToolTag::Comment, 19}, false, std::nullopt},  // no such tool
      {{QuickToolTag::Measure, 2}, false, "measure-area"},
      {{QuickToolTag::Measure, 4}, false, std::nullopt},  // no such kind
      {{QuickToolTag::SignatureBox, 1}, false, "certify"},
      {{QuickToolTag::SignatureBox, 0}, false, "sign"},
      {{QuickToolTag::CustomStamp, 2}, false, "custom-stamp-2"},
      {{QuickToolTag::AddText}, false, "add-text"},
      {{QuickToolTag::FillSign, 0}, false, "fill-text"},
      {{QuickToolTag::FillSign, 1}, false, "fill-check"},
      {{QuickToolTag::FillSign, 6}, false, "fill-signature"},
      {{QuickToolTag::FillSign, 8}, false, std::nullopt},  // no such tool
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.tool.selects_text(), c.selects) << static_cast<int>(c.tool.tag) << "/" << c.tool.payload;
    EXPECT_EQ(quick_tool_id(c.tool), c.id) << static_cast<int>(c.tool.tag) << "/" << c.tool.payload;
  }
  EXPECT_TRUE(comment(CommentTool::Eraser).hides_comment_tips());
  EXPECT_TRUE(comment(CommentTool::Ink).hides_comment_tips());
  EXPECT_FALSE(comment(CommentTool::Highlight).hides_comment_tips());
  EXPECT_FALSE(QuickTool{}.active());
}

}  // namespace
}  // namespace vl::desktop
