// The Comment Properties dialog's pure parts in tables: the edits OK makes
// from the difference between the properties as read and as edited (their
// order, one group for several, nothing for no change), opacity typed in
// percent, the line endings' names; the tool a comment's look is made the
// default of; and the name an attached file is stored under.
#include "dialogs/comment_props/comment_props.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

#include "desktop/comment_styles.hpp"
#include "tools/comments/attach_file.hpp"

namespace vl::desktop {
namespace {

using annot::CommentProperties;
using annot::LineEnding;
using comment_props::CommentPropsState;

// Runs the dialog's helper functions on plain values, without opening a window or a document. The
// edit tests start from two equal copies of one comment's properties, the read and the edited one.
// Each case then changes one or both copies, so an edit that comes back can only stem from that
// change. Edits are told apart by their index in the variant, or unpacked where their contents
// matter. The later tables feed single inputs to the opacity, naming, tool and attachment
// functions and compare what they return.
CommentProperties square() {
  CommentProperties props;
  props.subtype = "Square";
  props.colour = annot::Rgb{1, 0, 0};
  props.width = 1;
  props.interior = std::nullopt;
  props.author = "Ann";
  props.subject = "Rectangle";
  props.opacity = 1;
  props.can_restyle = true;
  props.fillable = true;
  return props;
}

// The kinds of the edits in order; a group is unpacked.
std::vector<std::size_t> kinds(const std::optional<engine::Edit>& edit, std::string* label = nullptr) {
  // No edit gives an empty list, which is what the rows that change nothing expect.
  if (!edit) return {};
  if (const auto* batch = std::get_if<engine::Batch>(&edit->value())) {
    if (label) *label = batch->label;
    std::vector<std::size_t> out;
    // Only one level is unpacked: a batch inside this batch would show up as the index of a batch,
    // not as its contents.
    for (const engine::Edit& e : batch->edits) out.push_back(e.value().index());
    return out;
  }
  // A lone edit leaves the label as the caller set it, because only a batch has one to copy.
  return {edit->value().index()};
}

// Gets the variant index by wrapping a default-made T, so the expected lists don't depend on the
// order in which the variant names its alternatives. T has to be default-constructible.
template <class T>
std::size_t kind_of() {
  return engine::Edit(T{}).value().index();
}

TEST(CommentPropsChanges, OnlyWhatDiffersInItsOrderAsOneStep) {
  const std::size_t style = kind_of<engine::StyleComment>(), fill = kind_of<engine::FillComment>(),
                    info = kind_of<engine::SetCommentInfo>(), lock = kind_of<engine::LockComment>();
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; a row can only work
    // on the state it is handed.
    void (*change)(CommentPropsState&);
    std::vector<std::size_t> expected;
  };
  // The expected order is part of each row. The opacity row differs from the read value by 1e-10
  // and still expects no edit, so the comparison has to allow for rounding and not test for exact
  // equality.
  const Case cases[] = {
      {"nothing", [](CommentPropsState&) {}, {}},
      {"the colour",
       [](CommentPropsState& s) {
         s.edited.colour = annot::Rgb{0, 0, 1};
       },
       {style}},
      {"colour and author",
       [](CommentPropsState& s) {
         s.edited.colour = annot::Rgb{0, 0, 1};
         s.edited.author = "Bo";
       },
       {style, info}},
      {"opacity moved away and back", [](CommentPropsState& s) { s.edited.opacity = 1.0000000001; }, {}},
      {"a fill",
       [](CommentPropsState& s) {
         s.edited.interior = annot::Rgb{1, 1, 0};
       },
       {fill}},
      {"unlock and subject",
       [](CommentPropsState& s) {
         // Both copies start unlocked, so the read one must be locked first for the unlocking to
         // count as a difference. The lock edit is then expected ahead of the subject's.
         s.read.locked = true;
         s.edited.locked = false;
         s.edited.subject = "Box";
       },
       {lock, info}},
      {"lock and width",
       [](CommentPropsState& s) {
         // Here the lock edit comes after the look, the reverse of its leading place when a
         // comment is unlocked. The order the fields are set in has no influence on this.
         s.edited.locked = true;
         s.edited.width = 3;
       },
       {style, lock}},
      {"not restylable: the look stays, the author changes",
       [](CommentPropsState& s) {
         // Set in both copies, so that the flag itself is no difference. The new colour and fill
         // below must then be dropped while the author still gives an edit.
         s.read.can_restyle = s.edited.can_restyle = false;
         s.edited.colour = annot::Rgb{0, 1, 0};
         s.edited.interior = annot::Rgb{0, 1, 0};
         s.edited.author = "Cy";
       },
       {info}},
  };
  for (const Case& c : cases) {
    // A fresh state for each row, so that no row sees the changes of the one before.
    CommentPropsState state{1, square(), square(), 0, 2, 0};
    c.change(state);
    std::string label;
    const std::optional<engine::Edit> edit = comment_props::change_edit(state);
    EXPECT_EQ(kinds(edit, &label), c.expected) << c.what;
    // The label is filled in only for a group, so rows with one edit or none have nothing to
    // compare here.
    if (c.expected.size() > 1) {
      EXPECT_EQ(label, "Change comment properties") << c.what;
    }
  }
}

TEST(CommentPropsChanges, TheLookEditCarriesOnlyTheChangedValuesForThatComment) {
  // The 3 and the 7 differ so that a swap would show; they come back as the last member of the
  // expected edit.
  CommentPropsState state{1, square(), square(), 3, 7, 0};
  state.edited.width = 4;
  state.edited.opacity = 0.5;
  const std::vector<engine::Edit> edits = comment_props::changes(state);
  ASSERT_EQ(edits.size(), 1u);
  const auto& style = std::get<engine::StyleComment>(edits[0].value());
  // The two empty values are the ones that weren't edited: a style edit names only what changed,
  // here opacity 0.5 and width 4.
  EXPECT_EQ(style, (engine::StyleComment{std::nullopt, 0.5, 4.0, std::nullopt, {3, 7}}));

  CommentProperties line = square();
  line.subtype = "Line";
  line.fillable = false;
  line.line_endings = std::vector<LineEnding>{LineEnding::None, LineEnding::None};
  state = {1, line, line, 0, 0, 0};
  (*state.edited.line_endings)[1] = LineEnding::OpenArrow;
  state.edited.interior = annot::Rgb{0, 0, 0};  // a line takes no fill
  const std::vector<engine::Edit> ends = comment_props::changes(state);
  // One edit, although the fill differs too: fillable is false, so that difference gives no edit
  // of its own.
  ASSERT_EQ(ends.size(), 1u);
  // The endings travel as a whole list, so the untouched first one is carried along with the
  // changed second.
  EXPECT_EQ(std::get<engine::StyleComment>(ends[0].value()).line_endings,
            (std::vector<LineEnding>{LineEnding::None, LineEnding::OpenArrow}));
}

TEST(CommentPropsOpacity, TypedPercentIsHeldToTheRange) {
  struct Case {
    double typed;
    double opacity;
  };
  // Finite values are clamped and divided by 100, so 150 gives 1, -1 gives 0 and 42 gives 0.42.
  // NaN and infinity are ignored instead: infinity doesn't become 1 but leaves the old opacity.
  const Case cases[] = {{150, 1},
                        {-1, 0},
                        {100, 1},
                        {0, 0},
                        {42, 0.42},
                        {std::nan(""), 0.7},
                        {std::numeric_limits<double>::infinity(), 0.7}};
  for (const Case& c : cases) {
    CommentProperties props;
    // No finite row ends at 0.7, so finding it afterwards means that the value was left alone.
    props.opacity = 0.7;
    comment_props::set_opacity_percent(props, c.typed);
    EXPECT_DOUBLE_EQ(props.opacity, c.opacity) << c.typed;
  }
}

TEST(CommentPropsNames, LineEndingsByValue) {
  const std::pair<LineEnding::Style, std::string_view> cases[] = {{LineEnding::None, "None"},
                                                                  {LineEnding::Diamond, "Diamond"},
                                                                  {LineEnding::OpenArrow, "Open arrow"},
                                                                  {LineEnding::ClosedArrow, "Closed arrow"},
                                                                  {LineEnding::ROpenArrow, "Reverse open arrow"},
                                                                  {LineEnding::Slash, "Slash"}};
  for (const auto& [style, name] : cases) EXPECT_EQ(comment_props::line_ending_name(style), name);
}

TEST(CommentDefaults, TheToolThatMakesAComment) {
  // The subtype alone doesn't settle the tool. The intent separates a callout from plain free
  // text, and the ending separates an arrow from a line: an open arrow gives Arrow, a circle gives
  // Line. A subtype that none of these tools makes gives no tool.
  struct Case {
    std::string_view subtype;
    std::string_view intent;
    std::optional<LineEnding> end;
    std::optional<CommentTool> tool;
  };
  const Case cases[] = {
      {"Square", "", std::nullopt, CommentTool::Square},
      {"Text", "", std::nullopt, CommentTool::Note},
      {"FreeText", "FreeTextCallout", std::nullopt, CommentTool::Callout},
      {"FreeText", "", std::nullopt, CommentTool::FreeText},
      {"Polygon", "PolygonCloud", std::nullopt, CommentTool::Cloud},
      {"Line", "", LineEnding::OpenArrow, CommentTool::Arrow},
      {"Line", "", LineEnding::Circle, CommentTool::Line},
      {"PolyLine", "", std::nullopt, CommentTool::Polyline},
      {"FileAttachment", "", std::nullopt, CommentTool::Attach},
      {"Stamp", "", std::nullopt, std::nullopt},
      {"Link", "", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(comments::tool_of_comment(c.subtype, c.intent, c.end), c.tool) << c.subtype;
}

TEST(AttachedFile, StoredUnderItsNameWithoutItsFolders) {
  // Only the part after the last slash is kept, so the folders on the user's disk don't end up in
  // the document. Spaces in folders and letters outside ASCII in the name must come through
  // unharmed.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/home/ann/private/clients/report.txt", "report.txt"},
      {"/tmp/a b/données.csv", "données.csv"},
      {"/notes", "notes"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(comments::attachment_name(path), name) << path;
  const comments::CommentStyles styles;
  // The bytes are empty because only the name, place, author and style are checked.
  const engine::Edit edit = comments::attachment_edit(2, {50, 60}, "/home/ann/private/report.txt",
                                                      std::make_shared<base::ReadOnlyBytes>(), styles, "Ann");
  const auto& added = std::get<engine::AddComment>(edit.value()).comment;
  EXPECT_EQ(added.page, 2u);
  EXPECT_EQ(added.author, "Ann");
  EXPECT_EQ(added.style, styles.get(CommentTool::Attach));
  // std::get throws if the comment is of another kind, which fails the test before the file's
  // fields are read.
  const auto& file = std::get<annot::AnnotKind::FileAttachment>(added.kind.value());
  EXPECT_EQ(file.file_name, "report.txt");
  EXPECT_EQ(file.position, (annot::Point{50, 60}));
}

}  // namespace
}  // namespace vl::desktop
