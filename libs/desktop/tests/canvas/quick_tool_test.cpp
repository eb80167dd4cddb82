/*
 * Checks the quick tools as tag and payload pairs: which of them select text, which hide comment
 * tips, and how they turn into id strings and back. The first test goes from tool to id, including
 * payloads that fit no tool. The second goes from id to tool, then feeds each tool found through
 * quick_tool_id again, so the two directions can't drift apart.
 */
#include "desktop/core/quick_tool.hpp"
#include "desktop/models/quick_tool_names.hpp"

#include <gtest/gtest.h>

namespace vl::desktop {
namespace {

TEST(QuickTool, WhichToolsSelectTextAndTheirIds) {
  // What the payload means depends on the tag. For a comment it is the CommentTool value, for a
  // measurement the kind, and for a custom stamp the number at the end of its id.
  const auto comment = [](CommentTool tool) {
    return QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(tool)};
  };
  struct Case {
    QuickTool tool;
    bool selects;
    std::optional<std::string> id;
  };
  // A default QuickTool is the select tool. Selecting text depends on the payload as well as the
  // tag: Highlight and Replace work on text, while Note and Ink share their tag and do not. A
  // payload out of range gives no id instead of a wrong one.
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
  // The select tool counts as no active tool, although it has an id and selects text.
  EXPECT_FALSE(QuickTool{}.active());
}

// Fewer names are accepted here than quick_tool_id hands out. "redact" and "sign" are ids in the
// test above but give no tool here, so a caller must be ready for an empty result even for a real
// id. Case matters, and a bare prefix such as "fill-" is no name.
TEST(QuickTool, NamesGiveBackTheToolsOfThePages) {
  const struct {
    const char* id;
    std::optional<QuickTool> tool;
  } cases[] = {
      {"select", QuickTool{}},
      {"hand", QuickTool{QuickToolTag::Hand}},
      {"crop", QuickTool{QuickToolTag::Crop}},
      {"link", QuickTool{QuickToolTag::Link}},
      {"marquee-zoom", QuickTool{QuickToolTag::MarqueeZoom}},
      {"snapshot", QuickTool{QuickToolTag::Snapshot}},
      {"column-select", QuickTool{QuickToolTag::ColumnSelect}},
      {"measure-distance", QuickTool{QuickToolTag::Measure, 0}},
      {"measure-calibrate", QuickTool{QuickToolTag::Measure, 3}},
      {"measure-volume", std::nullopt},
      {"fill-check", QuickTool{QuickToolTag::FillSign, 1}},
      {"fill-initials", QuickTool{QuickToolTag::FillSign, 7}},
      {"fill-", std::nullopt},
      {"highlight", QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(CommentTool::Highlight)}},
      {"eraser", QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(CommentTool::Eraser)}},
      {"Highlight", std::nullopt},
      {"attach", std::nullopt},  // a file is chosen first
      {"redact", std::nullopt},
      {"sign", std::nullopt},
      {"custom-stamp-0", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quick_tool_named(c.id), c.tool) << c.id;
    // Only the names that give a tool can be read back, and the check also keeps the empty
    // optional from being read.
    if (c.tool) {
      EXPECT_EQ(quick_tool_id(*c.tool), c.id) << "the name reads back";
    }
  }
}

}  // namespace
}  // namespace vl::desktop
