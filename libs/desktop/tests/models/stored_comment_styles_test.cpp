// The comment tools' looks in their stored form: written and read back,
// and what the reader makes of each entry.
#include "desktop/models/stored_comment_styles.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

namespace vl::desktop::comments {
namespace {

using Json = nlohmann::json;

// The default looks with the stored value read over them.
CommentStyles loaded(const Json& value) {
  CommentStyles styles;
  read_comment_styles(styles, value);
  return styles;
}

// A text box starts with line width 0 (no border), and the stored
// default reads back so; a tool the user sets a line width for reads
// within the control's range.
TEST(StoredCommentStyles, LineWidthsReadBackWithinWhatEachToolTakes) {
  const CommentStyles defaults;
  ASSERT_EQ(defaults.get(CommentTool::FreeText).width, 0);
  EXPECT_EQ(loaded(comment_styles_json(defaults)).get(CommentTool::FreeText).width, 0);
  const struct {
    CommentTool tool;
    const char* id;
    double stored;
    double read;
  } cases[] = {
      {CommentTool::FreeText, "comment.freetext", 0, 0},  {CommentTool::FreeText, "comment.freetext", 1.5, 1.5},
      {CommentTool::FreeText, "comment.freetext", -3, 0}, {CommentTool::FreeText, "comment.freetext", 40, 12},
      {CommentTool::Callout, "comment.callout", 0, 0},    {CommentTool::Ink, "comment.ink", 0, 0.5},
      {CommentTool::Square, "comment.square", 0.2, 0.5},  {CommentTool::Polygon, "comment.polygon", 0, 0.5},
  };
  for (const auto& c : cases) {
    const CommentStyles read = loaded(Json::array({Json{{"tool", c.id}, {"width", c.stored}}}));
    EXPECT_EQ(read.get(c.tool).width, c.read) << c.id << " " << c.stored;
  }
}

TEST(StoredCommentStyles, CommentStylesAreReadEntryByEntry) {
  const CommentStyles defaults;
  const struct {
    Json entries;
    CommentTool tool;
    std::function<void(CommentStyle&)> change;  // from the default look
  } cases[] = {
      {{{{"tool", "comment.note"}, {"opacity", 5}}}, CommentTool::Note, [](auto& s) { s.opacity = 1; }},
      {{{{"tool", "comment.note"}, {"opacity", 0.01}}}, CommentTool::Note, [](auto& s) { s.opacity = 0.1; }},
      {{{{"tool", "comment.ink"}, {"width", 50}}}, CommentTool::Ink, [](auto& s) { s.width = 12; }},
      {{{{"tool", "comment.ink"}, {"width", 0.1}}}, CommentTool::Ink, [](auto& s) { s.width = 0.5; }},
      {{{{"tool", "comment.ink"}, {"width", "3"}, {"opacity", "0.5"}}}, CommentTool::Ink, [](auto&) {}},
      {{{{"tool", "comment.line"}, {"color", {1, 0}}}}, CommentTool::Line, [](auto&) {}},
      {{{{"tool", "comment.line"}, {"color", {2, -1, 0.5}}}},
       CommentTool::Line,
       [](auto& s) {
         s.color = {1, 0, 0.5};
       }},
      {{{{"tool", "comment.square"}, {"fill", {0, 0, 1}}}, {{"tool", "comment.square"}, {"fill", nullptr}}},
       CommentTool::Square,
       [](auto&) {}},
      {{{{"tool", "comment.square"}, {"fill", {0, 0, 1}}}, {{"tool", "comment.square"}, {"fill", "blue"}}},
       CommentTool::Square,
       [](auto& s) {
         s.fill = annot::Rgb{0, 0, 1};
       }},
      {{{{"tool", "comment.square"}, {"fill", {0, 0, 1}}}, {{"tool", "comment.square"}}},
       CommentTool::Square,
       [](auto& s) {
         s.fill = annot::Rgb{0, 0, 1};
       }},
      // Unknown tools and elements that are no entries are skipped, the rest read.
      {{{{"tool", "comment.pen"}, {"width", 9}},
        {{"tool", 3}, {"width", 9}},
        7,
        {{"tool", "Comment.Circle"}, {"width", 9}},
        {{"tool", "comment.circle"}, {"width", 4}}},
       CommentTool::Circle,
       [](auto& s) { s.width = 4; }},
  };
  for (const auto& c : cases) {
    const CommentStyles read = loaded(c.entries);
    CommentStyles expected = defaults;
    comments::CommentStyle style = defaults.get(c.tool);
    c.change(style);
    expected.set_color(c.tool, style.color);
    expected.set_fill(c.tool, style.fill);
    expected.set_opacity(c.tool, style.opacity);
    expected.set_line_width(c.tool, style.width);
    EXPECT_EQ(read, expected) << c.entries;
  }
  // The list keeps its order whatever order the stored entries have.
  const CommentStyles read = loaded(Json::parse(R"([{"tool":"comment.circle","width":3}])"));
  EXPECT_EQ(read.entries().back().first, CommentTool::Circle);
  EXPECT_EQ(read.entries().front().first, CommentTool::Eraser);
}

TEST(StoredCommentStyles, EveryLookSetReadsBackToTheSameText) {
  CommentStyles styles;
  styles.set_color(CommentTool::Square, {0.25, 0.5, 1});
  styles.set_fill(CommentTool::Square, annot::Rgb{0, 0.1, 0.2});
  styles.set_opacity(CommentTool::Highlight, 0.4);
  styles.set_line_width(CommentTool::Ink, 7.5);
  const Json written = comment_styles_json(styles);
  const CommentStyles read = loaded(written);
  EXPECT_EQ(read, styles);
  EXPECT_EQ(comment_styles_json(read), written);
}

}  // namespace
}  // namespace vl::desktop::comments
