// Editing a page's own text: where the pointer hits a paragraph or its
// edges, what a drag makes of it, how a paragraph's font maps to the
// editor's style and colours, what a change of the open paragraph sends to
// the engine; and in the application on a corpus file: a click opens the
// editor (known by its name), typed text applies as one "Edit text" step,
// Escape discards, a refused edit keeps what was typed, opening another
// paragraph applies the first, a drag moves the paragraph, and the Tools
// panel's properties restyle it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "app_window_fixture.hpp"
#include "base/ligatures.hpp"
#include "desktop/canvas/page_input.hpp"
#include "desktop/canvas/page_overlays.hpp"
#include "desktop/models/format_text.hpp"
#include "desktop/models/text_edit_state.hpp"
#include "panels/edit_properties/paragraph_settings.hpp"
#include "support/open_save.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "tools/edit_text/edit_text_tool.hpp"
#include "tools/edit_text/editor_look.hpp"
#include "tools/edit_text/paragraph_hit.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using edit::added::FontFamily;
using edit_text::DragMode;
using edit_text::ParagraphHit;

TEST(ParagraphHit, EdgesReachSixOutsideAndAQuarterInside) {
  const canvas::Rect wide{100, 100, 200, 120}, narrow{100, 100, 116, 120}, forty{100, 100, 140, 120};
  const struct {
    canvas::Rect box;
    std::array<float, 2> point;
    bool edges;
    std::optional<DragMode> hit;
  } rows[] = {
      {wide, {95, 110}, true, DragMode::LeftEdge},     // 5 px outside the left edge
      {wide, {93.9f, 110}, true, std::nullopt},        // past 6 px outside
      {wide, {205, 110}, true, DragMode::RightEdge},   // 5 px outside the right edge
      {wide, {95, 125.5f}, true, DragMode::LeftEdge},  // below the box, within 6 px
      {wide, {95, 127}, true, std::nullopt},           // too far below
      {narrow, {103, 110}, true, DragMode::LeftEdge},  // a 16 px box reaches 4 px inside
      {narrow, {105, 110}, true, DragMode::Move},      // 5 px inside: the box itself
      {forty, {106, 110}, true, DragMode::LeftEdge},   // a 40 px box reaches 6 px inside...
      {forty, {109, 110}, true, DragMode::Move},       // ...not 10
      {wide, {95, 110}, false, std::nullopt},          // a turned page offers no edges
      {narrow, {103, 110}, false, DragMode::Move},
      {{100, 100, 104, 120}, {101, 110}, true, DragMode::LeftEdge},  // both near: the nearer
      {{100, 100, 104, 120}, {103.5f, 110}, true, DragMode::RightEdge},
  };
  for (const auto& row : rows) {
    const std::optional<ParagraphHit> hit = edit_text::paragraph_hit(std::span(&row.box, 1), row.point, row.edges);
    EXPECT_EQ(hit ? std::optional(hit->mode) : std::nullopt, row.hit) << row.point[0] << "," << row.point[1];
  }
  // The later of two overlapping boxes wins, and no box: no hit.
  const canvas::Rect two[] = {{100, 100, 300, 200}, {150, 150, 250, 250}};
  EXPECT_EQ(edit_text::paragraph_hit(two, {200, 175}, true), (ParagraphHit{1, DragMode::Move}));
  EXPECT_EQ(edit_text::paragraph_hit(two, {120, 120}, true), (ParagraphHit{0, DragMode::Move}));
  EXPECT_EQ(edit_text::paragraph_hit(two, {400, 400}, true), std::nullopt);
  EXPECT_EQ(edit_text::edge_hit(wide, {150, 110}), std::nullopt);
}

TEST(ParagraphDrag, PreviewsKeepTwelvePixelsAndEditsFollowThePage) {
  const canvas::Rect box{100, 100, 200, 120};
  EXPECT_EQ(edit_text::drag_preview(box, DragMode::LeftEdge, 500, 9), (canvas::Rect{188, 100, 200, 120}));
  EXPECT_EQ(edit_text::drag_preview(box, DragMode::RightEdge, -500, 0), (canvas::Rect{100, 100, 112, 120}));
  EXPECT_EQ(edit_text::drag_preview(box, DragMode::Move, 10, -4), (canvas::Rect{110, 96, 210, 116}));

  // Page boxes, y up: the left edge moved 30 points right of 80 wide.
  const cos::Rect before{50, 400, 130, 420};
  const std::optional<engine::EditParagraph> rewrap =
      edit_text::drag_edit(2, 5, 78, DragMode::LeftEdge, before, {80, 400, 130, 420});
  ASSERT_TRUE(rewrap);
  EXPECT_EQ(rewrap->page, 2u);
  EXPECT_EQ(rewrap->paragraph, 5u);
  EXPECT_EQ(rewrap->change.width, 48.0);  // the run's own width less the change
  EXPECT_EQ(rewrap->change.offset, (std::pair{30.0, 0.0}));
  EXPECT_FALSE(rewrap->text);  // the paragraph keeps its text
  const std::optional<engine::EditParagraph> wider =
      edit_text::drag_edit(0, 0, 78, DragMode::RightEdge, before, {50, 400, 150, 420});
  ASSERT_TRUE(wider);
  EXPECT_EQ(wider->change.width, 98.0);
  EXPECT_FALSE(wider->change.offset);
  const std::optional<engine::EditParagraph> moved =
      edit_text::drag_edit(0, 1, 78, DragMode::Move, before, {60, 390, 140, 410});
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->change.offset, (std::pair{10.0, -10.0}));
  EXPECT_FALSE(moved->change.width);
  // Back where it began: nothing.
  EXPECT_FALSE(edit_text::drag_edit(0, 1, 78, DragMode::Move, before, before));
}

// A move drag on the screen at 150 %, as the paragraph pass maps it: 30
// pixels are 20 points along the page axis the screen direction shows,
// through the page's own turn and the view's.
TEST(ParagraphDrag, AMoveFollowsTheTurnsAndTheZoom) {
  struct Row {
    std::uint16_t page_turn;
    std::uint16_t view_turn;
    std::array<float, 2> drag;         // screen pixels, y down
    std::pair<double, double> offset;  // points, y up
  };
  const Row rows[] = {
      {0, 0, {30, 0}, {20, 0}},         {0, 0, {0, 30}, {0, -20}},    // upright
      {90, 0, {30, 0}, {0, 20}},        {90, 0, {0, 30}, {20, 0}},    // the page's top to the right
      {180, 0, {30, 0}, {-20, 0}},      {180, 0, {0, 30}, {0, 20}},   // upside down
      {270, 0, {30, 0}, {0, -20}},      {270, 0, {0, 30}, {-20, 0}},  // the page's top to the left
      {90, 90, {30, 0}, {-20, 0}},      {0, 270, {30, 0}, {0, -20}},  // the view turned as well
      {270, 180, {-30, 30}, {20, -20}},
  };
  constexpr float kZoom = 1.5f;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "page " << row.page_turn << ", view " << row.view_turn << ", drag "
                                    << row.drag[0] << " " << row.drag[1]);
    render::inspect::PageGeometry geometry;
    geometry.page_box = {10, 20, 582, 752};
    const bool across = row.page_turn % 180 != 0;
    geometry.width = across ? 732 : 572;
    geometry.height = across ? 572 : 732;
    geometry.rotation = row.page_turn;
    canvas::PagePlacement placement;
    placement.size = {geometry.width, geometry.height};
    placement.rotation = row.view_turn;
    const bool view_across = row.view_turn % 180 != 0;
    placement.rect = {40, 60, 40 + kZoom * (view_across ? geometry.height : geometry.width),
                      60 + kZoom * (view_across ? geometry.width : geometry.height)};
    const canvas::Rect box = canvas::pdf_rect_to_screen(placement, geometry, render::Rect{100, 300, 250, 340});
    const canvas::Rect preview = edit_text::drag_preview(box, DragMode::Move, row.drag[0], row.drag[1]);
    const std::optional<engine::EditParagraph> moved =
        edit_text::drag_edit(0, 0, 150, DragMode::Move, canvas::screen_rect_to_pdf(placement, geometry, box),
                             canvas::screen_rect_to_pdf(placement, geometry, preview));
    ASSERT_TRUE(moved && moved->change.offset);
    EXPECT_NEAR(moved->change.offset->first, row.offset.first, 1e-3);
    EXPECT_NEAR(moved->change.offset->second, row.offset.second, 1e-3);
    EXPECT_FALSE(moved->change.width);
  }
}

TEST(ParagraphStyle, FontNamesMapToTheStandardFamilies) {
  const struct {
    const char* font;
    FontFamily family;
    bool bold, italic;
  } rows[] = {
      {"Courier New Bold", FontFamily::Courier, true, false},
      {"Georgia-Italic", FontFamily::Times, false, true},
      {"Arial", FontFamily::Helvetica, false, false},
      {"Segoe UI Semibold", FontFamily::Helvetica, true, false},
      {"MS Sans Serif", FontFamily::Helvetica, false, false},  // "sans" before "serif"
      {"Lucida Console", FontFamily::Courier, false, false},
      {"Cambria", FontFamily::Times, false, false},
      {"ABCDEF+NimbusRomNo9L-MediItal", FontFamily::Helvetica, false, false},  // no listed word in it
      {"Helvetica-Oblique", FontFamily::Helvetica, false, true},
      {"Arial-BlackItalic", FontFamily::Helvetica, true, true},
  };
  for (const auto& row : rows) {
    const edit_text::TextStyle style = edit_text::style_from_font(row.font, 10, {0, 0, 0}, false, false);
    EXPECT_EQ(style.family, row.family) << row.font;
    EXPECT_EQ(style.bold, row.bold) << row.font;
    EXPECT_EQ(style.italic, row.italic) << row.font;
  }
  // The run's own switches count, sizes round to a tenth, the colour stays.
  const edit_text::TextStyle style = edit_text::style_from_font("Foo", 11.96, {0.2, 0.4, 0.6}, true, true);
  EXPECT_TRUE(style.bold && style.italic);
  EXPECT_DOUBLE_EQ(style.size, 12.0);
  EXPECT_EQ(style.color, (std::array{0.2, 0.4, 0.6}));
  EXPECT_EQ(style.align, TextAlign::Left);
  EXPECT_DOUBLE_EQ(edit_text::style_from_font("Foo", 7.04, {0, 0, 0}, false, false).size, 7.0);
}

TEST(ParagraphEditor, ContrastFontSizesAndWidths) {
  using edit_text::Rgb8;
  EXPECT_EQ(edit_text::contrast_fill({0, 0, 0}), edit_text::kWhite);
  EXPECT_EQ(edit_text::contrast_fill({255, 255, 255}), edit_text::kDarkGrey);
  EXPECT_EQ(edit_text::contrast_fill({255, 255, 0}), edit_text::kDarkGrey);  // yellow reads on grey
  EXPECT_EQ(edit_text::contrast_fill({0, 0, 200}), edit_text::kWhite);
  EXPECT_NEAR(edit_text::contrast_ratio({0, 0, 0}, {255, 255, 255}), 21.0f, 1e-4f);
  EXPECT_NEAR(edit_text::relative_luminance({255, 255, 255}), 1.0f, 1e-6f);
  EXPECT_NEAR(edit_text::srgb_to_linear(10), 10.0f / 255 / 12.92f, 1e-7f);
  EXPECT_EQ(edit_text::style_color({-1, 0.5, 2}), (Rgb8{0, 128, 255}));
  EXPECT_EQ(edit_text::style_color({std::numeric_limits<double>::quiet_NaN(), 1, 0}), (Rgb8{0, 255, 0}));

  // 4 pt at 100 % is drawn at 8 px; 12 pt at 2000 % at 72 px.
  EXPECT_FLOAT_EQ(edit_text::editor_font_size(4, 1), 8);
  EXPECT_FLOAT_EQ(edit_text::editor_font_size(12, 20), 72);
  EXPECT_FLOAT_EQ(edit_text::editor_font_size(12, 1.5f), 18);

  // A one-line paragraph may grow to the right limit; a longer one not.
  const canvas::Rect box{300, 100, 340, 112};
  EXPECT_FLOAT_EQ(edit_text::editor_width(box, 794, false), 494);
  EXPECT_FLOAT_EQ(edit_text::editor_width(box, 794, true), 40);
  EXPECT_FLOAT_EQ(edit_text::editor_width(box, 320, false), 40);
  // A field of 40 px starts at 120 and widens with the text up to the
  // editor width.
  EXPECT_FLOAT_EQ(edit_text::field_width(40, 494, 30), 120);
  EXPECT_FLOAT_EQ(edit_text::field_width(40, 494, 300), 308);
  EXPECT_FLOAT_EQ(edit_text::field_width(40, 494, 900), 494);
  EXPECT_FLOAT_EQ(edit_text::field_width(40, 40, 900), 120);
  EXPECT_FLOAT_EQ(edit_text::field_width(200, 200, 900), 200);
}

edit::text::Paragraph run_of(std::size_t lines) {
  edit::text::Paragraph run;
  run.text = "Some text";
  run.font = "Times-Roman";
  run.box = {72, 700, 300, 712};
  run.size = 11.96;
  run.lines.resize(lines);
  return run;
}

TEST(TextEditChanges, OnlyWhatDiffersIsSent) {
  using edit::text::ParagraphChange;
  edit_text::TextEditState state = edit_text::open_state(run_of(1), 3, 7);
  EXPECT_FALSE(state.multi_line);
  EXPECT_TRUE(state.focus_request);
  EXPECT_EQ(state.page_box, (std::array<float, 4>{72, 700, 300, 712}));
  EXPECT_FALSE(edit_text::is_modified(state));
  EXPECT_EQ(edit_text::change_set(state), ParagraphChange{});
  // The editor's font has no ligatures: they show spelled out, unmodified.
  edit::text::Paragraph typeset = run_of(1);
  typeset.text =
      "\xEF\xAC\x81rst e\xEF\xAC\x83"
      "cient";
  const edit_text::TextEditState spelled = edit_text::open_state(typeset, 0, 0);
  EXPECT_EQ(spelled.text, "first efficient");
  EXPECT_FALSE(edit_text::is_modified(spelled));
  EXPECT_FALSE(edit_text::commit_edit(spelled));

  // Bold alone: the font carries bold, italic and the family, nothing else.
  state.style.bold = true;
  ParagraphChange bold;
  bold.font = edit::text::FontChoice{true, FontFamily::Times, false};
  EXPECT_EQ(edit_text::change_set(state), bold);
  state.style.bold = false;

  // A size changed and changed back: nothing, and not modified.
  state.style.size = 14;
  EXPECT_EQ(edit_text::change_set(state).size, 14.0);
  state.style.size = 12;
  EXPECT_EQ(edit_text::change_set(state), ParagraphChange{});
  EXPECT_FALSE(edit_text::is_modified(state));
  // A size that is not a number always differs.
  state.style.size = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(edit_text::change_set(state).size);
  state.style.size = 12;

  // A line spacing taken from 1.2 to 0 is not sent, yet it is a change.
  state.initial_settings.line_spacing = state.settings.line_spacing = 1.2;
  state.settings.line_spacing = 0;
  EXPECT_FALSE(edit_text::change_set(state).line_spacing);
  EXPECT_TRUE(edit_text::is_modified(state));
  state.settings = {1.5, 2, 90, true};
  state.style.align = TextAlign::Right;
  state.style.color = {1, 0, 0};
  const ParagraphChange all = edit_text::change_set(state);
  EXPECT_EQ(all.line_spacing, 1.5);
  EXPECT_EQ(all.char_spacing, 2.0);
  EXPECT_EQ(all.scale, 90.0);
  EXPECT_EQ(all.underline, true);
  EXPECT_EQ(all.align, edit::text::Align::Right);
  EXPECT_EQ(all.color, (std::array{1.0, 0.0, 0.0}));
  EXPECT_FALSE(all.font || all.size || all.offset || all.width || all.bold);

  // The text is the edit's, not the change set's.
  state.text = "Other text";
  EXPECT_TRUE(edit_text::text_modified(state));
  const engine::EditParagraph edit = edit_text::paragraph_edit(state);
  EXPECT_EQ(edit.text, "Other text");
  EXPECT_EQ(edit.page, 3u);
  EXPECT_EQ(edit.paragraph, 7u);
  EXPECT_EQ(edit.change, all);

  // Applied: nothing differs any more, and the editor takes the keyboard.
  state.focus_request = false;
  edit_text::commit(state);
  EXPECT_EQ(edit_text::change_set(state), ParagraphChange{});
  EXPECT_FALSE(edit_text::is_modified(state));
  EXPECT_TRUE(state.focus_request);
  edit_text::refresh_from_run(state, run_of(2));
  EXPECT_TRUE(state.multi_line);
}

TEST(ParagraphSettings, LabelsOfTheLineSpacing) {
  EXPECT_EQ(edit_text::line_spacing_label("Line spacing", 0), "Line spacing");
  EXPECT_EQ(edit_text::line_spacing_label("Line spacing", 1.15), "1.15\u00d7");
  EXPECT_EQ(edit_text::line_spacing_label("Line spacing", 2), "2.00\u00d7");
  EXPECT_EQ(size_label(12), "12 pt");
  EXPECT_EQ(size_label(11.5), "11.5 pt");
}

// The first page of the corpus paper with the text tool chosen.
class EditTextFlow : public test::AppWindowFixture {
 protected:
  bool open_corpus(const std::string& name) { return open_file(fs::path(VL_CORPUS_DIR) / name); }
  bool open_file(const fs::path& file) { return open_with_tool(file, "edit.edit_text"); }
  DocView& view() { return *app_.active_view(); }
  const engine::Document& document() { return *app_.engine().document(view().id); }
  std::vector<edit::text::Paragraph> runs() { return document().page_paragraphs(0); }
  // The first paragraph of page 1 whose text begins so.
  std::optional<std::size_t> run_starting(std::string_view start) {
    const std::vector<edit::text::Paragraph> all = runs();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].text.rfind(start, 0) == 0) return i;
    }
    return std::nullopt;
  }
  canvas::Rect on_screen(std::size_t run) {
    const edit::text::Paragraph p = runs().at(run);
    const canvas::PagePlacement* placement = placement_of(view(), 0);
    EXPECT_TRUE(placement);
    return canvas::pdf_rect_to_screen(*placement, document().view().pages.at(0),
                                      render::Rect{static_cast<float>(p.box.x0), static_cast<float>(p.box.y0),
                                                   static_cast<float>(p.box.x1), static_cast<float>(p.box.y1)});
  }
  std::array<float, 2> middle(std::size_t run) {
    const canvas::Rect r = on_screen(run);
    return {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2};
  }
  void click(std::array<float, 2> p) {
    send({shell::PointerMoved{p[0], p[1]}});
    send({shell::PointerButtonEvent{p[0], p[1], shell::PointerButton::Primary, true, {}}});
    send({shell::PointerButtonEvent{p[0], p[1], shell::PointerButton::Primary, false, {}}});
  }
  void key(shell::Key k, shell::Modifiers modifiers = {}) {
    send({shell::KeyEvent{k, true, false, modifiers}});
    send({shell::KeyEvent{k, false, false, modifiers}});
  }
  // The caret to the end of the text, then the words typed there.
  void append(const std::string& text) {
    key(shell::Key::End, {.ctrl = true});
    send({shell::TextEvent{text}});
  }
  void ctrl_enter() { key(shell::Key::Enter, {.ctrl = true}); }
};

constexpr std::string_view kAbstract = "Dynamic languages such as JavaScript are more";
constexpr std::string_view kIntroduction = "such as JavaScript, Python";
constexpr std::string_view kCompilers = "Compilers for statically typed languages";

TEST_F(EditTextFlow, TypedTextAppliesAsOneStepAndEscapeDiscards) {
  if (!open_corpus("pdfjs__tracemonkey.pdf")) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::optional<std::size_t> abstract = run_starting(kAbstract);
  ASSERT_TRUE(abstract);
  const std::string before = runs()[*abstract].text;
  click(middle(*abstract));
  ASSERT_TRUE(text_edit_of(view()));
  EXPECT_EQ(text_edit_of(view())->run, *abstract);
  // Automation knows the editor's box by a name, not an empty label.
  EXPECT_TRUE(enabled_widget(app_, "TextInput", "Paragraph text"));
  // The abstract's ligatures show spelled out.
  const std::string shown = base::spell_out_ligatures(before);
  EXPECT_NE(shown, before);
  EXPECT_EQ(text_edit_of(view())->text, shown);
  append(" Escaped");
  EXPECT_EQ(text_edit_of(view())->text, shown + " Escaped");
  key(shell::Key::Escape);
  EXPECT_FALSE(text_edit_of(view()));
  EXPECT_FALSE(document().undo_label());
  EXPECT_EQ(runs()[*abstract].text, before);

  click(middle(*abstract));
  ASSERT_TRUE(text_edit_of(view()));
  // Ctrl+Enter with nothing changed closes without an edit.
  ctrl_enter();
  EXPECT_FALSE(text_edit_of(view()));
  EXPECT_FALSE(document().undo_label());
  click(middle(*abstract));
  append(" Appended");
  ctrl_enter();
  EXPECT_FALSE(text_edit_of(view()));
  EXPECT_EQ(document().undo_label(), "Edit text");
  const std::optional<std::size_t> after = run_starting(kAbstract);
  ASSERT_TRUE(after);
  EXPECT_NE(runs()[*after].text.find("Appended"), std::string::npos) << runs()[*after].text;
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_EQ(runs()[*abstract].text, before);
}

TEST_F(EditTextFlow, ARefusedEditKeepsTheEditorAndWhatWasTyped) {
  if (!open_corpus("pdfjs__tracemonkey.pdf")) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::optional<std::size_t> abstract = run_starting(kAbstract);
  ASSERT_TRUE(abstract);
  click(middle(*abstract));
  ASSERT_TRUE(text_edit_of(view()));
  append(" kept");
  // A size the engine refuses ("must be a number").
  text_edit_of(view())->style.size = std::numeric_limits<double>::quiet_NaN();
  ctrl_enter();
  ASSERT_TRUE(text_edit_of(view()));
  EXPECT_TRUE(text_edit_of(view())->text.ends_with(" kept"));
  EXPECT_FALSE(document().undo_label());
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text.rfind("Edit text failed: ", 0), 0u) << app_.notice()->text;
  // Mended, the same text applies.
  text_edit_of(view())->style.size = text_edit_of(view())->initial_style.size;
  ctrl_enter();
  EXPECT_FALSE(text_edit_of(view()));
  EXPECT_EQ(document().undo_label(), "Edit text");
}

TEST_F(EditTextFlow, OpeningAnotherParagraphAppliesTheFirstAndADragMovesIt) {
  if (!open_corpus("pdfjs__tracemonkey.pdf")) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::optional<std::size_t> abstract = run_starting(kAbstract), intro = run_starting(kIntroduction);
  ASSERT_TRUE(abstract && intro);
  // Without an open editor a drag moves nothing.
  drag(middle(*intro), {middle(*intro)[0] + 40, middle(*intro)[1]});
  EXPECT_FALSE(document().undo_label());

  click(middle(*abstract));
  append(" first");
  click(middle(*intro));
  // The abstract's text was applied before the introduction opened.
  EXPECT_EQ(document().undo_label(), "Edit text");
  ASSERT_TRUE(text_edit_of(view()));
  const std::optional<std::size_t> intro_now = run_starting(kIntroduction);
  ASSERT_TRUE(intro_now);
  EXPECT_EQ(text_edit_of(view())->run, *intro_now);
  EXPECT_TRUE(runs()[*run_starting(kAbstract)].text.ends_with(" first"));

  // The editor lies over its own paragraph, so a drag starts on another
  // one of the page and moves it by the same distance on the page, as one
  // more step; what was typed applies as the press takes the keyboard from
  // the editor, and the editor taking it back does not end the drag.
  append(" second");
  const std::size_t other = *run_starting(kAbstract);
  const double x0 = runs()[other].box.x0;
  const canvas::PagePlacement* placement = placement_of(view(), 0);
  ASSERT_TRUE(placement);
  const float scale = (placement->rect[2] - placement->rect[0]) / 612;
  const std::array<float, 2> from = middle(other);
  drag(from, {from[0] + 30 * scale, from[1]});
  EXPECT_FALSE(*app_.unit<EditTextTool>().drag(view().id));
  const std::optional<std::size_t> moved = run_starting(kAbstract);
  ASSERT_TRUE(moved);
  EXPECT_NEAR(runs()[*moved].box.x0 - x0, 30, 1.5);
  EXPECT_TRUE(runs()[*run_starting(kIntroduction)].text.ends_with(" second")) << runs()[*intro_now].text;
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_NEAR(runs()[*run_starting(kAbstract)].box.x0, x0, 0.01);
}

// An appended word the paragraph's subset font can't show: the paragraph
// is set in a standard face, runs two lines longer over the heading below,
// and once the editor closes a card says both and offers Keep, Undo and
// Edit again; a click on the page beside the card still reaches the page.
TEST_F(EditTextFlow, AnEditThatOverprintsAsksToKeepUndoOrEditAgain) {
  if (!open_corpus("pdfjs__tracemonkey.pdf")) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::optional<std::size_t> abstract = run_starting(kAbstract);
  ASSERT_TRUE(abstract);
  const std::string before = runs()[*abstract].text;
  const std::string added = " Stra\u00dfe";
  const auto told = [&] {
    nlohmann::json state;
    app_.unit<EditTextTool>().state(state, app_.ctx());
    return state.contains("edit_text_told") ? state["edit_text_told"].get<std::string>() : std::string();
  };
  const auto edit_abstract = [&](const std::string& text) {
    click(middle(*run_starting(kAbstract)));
    ASSERT_TRUE(text_edit_of(view()));
    append(text);
    ctrl_enter();
    ASSERT_FALSE(text_edit_of(view()));
    settle();
  };
  const auto press = [&](const std::string& label) {
    const std::optional<a11y::NodeId> found = button(app_, label);
    ASSERT_TRUE(found) << label;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *found}});
    settle();
  };

  edit_abstract(added);
  const std::string said = told();
  EXPECT_NE(said.find("in place of its own font"), std::string::npos) << said;
  EXPECT_NE(said.find("The edited paragraph is now 2 lines longer and overlaps the text below it"), std::string::npos)
      << said;
  EXPECT_TRUE(shows_label(app_, said + "."));
  press("Undo");
  EXPECT_FALSE(document().undo_label());
  EXPECT_EQ(runs()[*abstract].text, before);
  EXPECT_EQ(told(), "");

  edit_abstract(added);
  press("Edit again");
  // Back over the paragraph as it was, with what was typed, and no step.
  ASSERT_TRUE(text_edit_of(view()));
  EXPECT_TRUE(text_edit_of(view())->text.ends_with(added)) << text_edit_of(view())->text;
  EXPECT_FALSE(document().undo_label());
  key(shell::Key::Escape);

  edit_abstract(added);
  press("Keep");
  EXPECT_EQ(document().undo_label(), "Edit text");
  EXPECT_EQ(told(), "");
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();

  // A click on another paragraph while the card shows opens it, keeping
  // the edit without a word more.
  edit_abstract(added);
  ASSERT_NE(told(), "");
  click(middle(*run_starting(kIntroduction)));
  ASSERT_TRUE(text_edit_of(view()));
  EXPECT_EQ(text_edit_of(view())->run, *run_starting(kIntroduction));
  EXPECT_EQ(document().undo_label(), "Edit text");
  EXPECT_EQ(told(), "");
  key(shell::Key::Escape);

  // Letters deleted keep the paragraph's own font and its lines: nothing
  // to tell.
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  click(middle(*run_starting(kAbstract)));
  ASSERT_TRUE(text_edit_of(view()));
  key(shell::Key::End, {.ctrl = true});
  for (int i = 0; i < 6; ++i) key(shell::Key::Backspace);
  ctrl_enter();
  settle();
  EXPECT_EQ(document().undo_label(), "Edit text");
  EXPECT_EQ(told(), "");
  EXPECT_FALSE(button(app_, "Edit again"));
}

TEST_F(EditTextFlow, ADragAndACommitInOneFrameApplyInTheOrderTheyCame) {
  if (!open_corpus("pdfjs__tracemonkey.pdf")) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::optional<std::size_t> abstract = run_starting(kAbstract);
  ASSERT_TRUE(abstract);
  const edit::text::Paragraph before = runs()[*abstract];
  click(middle(*abstract));
  append(" typed");
  // A drag that ended in the frame the editor commits.
  std::vector<engine::Edit>* pending = app_.unit<EditTextTool>().pending(view().id);
  ASSERT_TRUE(pending);
  const cos::Rect& box = before.box;
  pending->emplace_back(*edit_text::drag_edit(0, *abstract, box.x1 - box.x0, DragMode::Move, box,
                                              {box.x0 + 20, box.y0, box.x1 + 20, box.y1}));
  ctrl_enter();
  EXPECT_FALSE(text_edit_of(view()));
  EXPECT_TRUE(pending->empty());
  const edit::text::Paragraph both = runs()[*run_starting(kAbstract)];
  EXPECT_NEAR(both.box.x0 - box.x0, 20, 1.5);
  EXPECT_TRUE(both.text.ends_with(" typed")) << both.text;
  // The text came second: one undo takes it back and leaves the move.
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  const edit::text::Paragraph moved = runs()[*run_starting(kAbstract)];
  EXPECT_EQ(moved.text, before.text);
  EXPECT_NEAR(moved.box.x0 - box.x0, 20, 1.5);
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_NEAR(runs()[*run_starting(kAbstract)].box.x0, box.x0, 0.01);
  EXPECT_FALSE(document().undo_label());
}

TEST_F(EditTextFlow, TheToolsPanelAppliesEachPropertyAsItsOwnStep) {
  if (!open_corpus("pdfjs__tracemonkey.pdf")) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::optional<std::size_t> abstract = run_starting(kAbstract);
  ASSERT_TRUE(abstract);
  const edit::text::Paragraph before = runs()[*abstract];
  click(middle(*abstract));
  ASSERT_TRUE(text_edit_of(view()));
  // A paragraph setting alone is an edit.
  ASSERT_TRUE(button(app_, "Underline"));
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *button(app_, "Underline")}});
  EXPECT_EQ(document().undo_label(), "Edit text");
  ASSERT_TRUE(text_edit_of(view()));
  EXPECT_TRUE(text_edit_of(view())->settings.underline);
  EXPECT_FALSE(edit_text::is_modified(*text_edit_of(view())));
  ASSERT_TRUE(button(app_, "Bold"));
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *button(app_, "Bold")}});
  ASSERT_TRUE(text_edit_of(view()));
  EXPECT_TRUE(text_edit_of(view())->style.bold && text_edit_of(view())->initial_style.bold);
  EXPECT_TRUE(runs()[*abstract].bold);
  // Two steps: the bold one undone, the underlined paragraph is back.
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_EQ(document().undo_label(), "Edit text");
  EXPECT_EQ(runs()[*abstract].bold, before.bold);
}

TEST_F(EditTextFlow, OnATurnedPageAnEdgeDragMovesTheParagraph) {
  const fs::path source = fs::path(VL_CORPUS_DIR) / "pdfjs__tracemonkey.pdf";
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path turned = folder / "turned.pdf";
  ASSERT_TRUE(testkit::run_tool({"qpdf", source.string(), "--rotate=+90:1", "--pages", ".", "1", "--", turned.string()},
                                {.seconds = 60})
                  .ok());
  ASSERT_TRUE(open_file(turned));
  const std::optional<std::size_t> compilers = run_starting(kCompilers);
  ASSERT_TRUE(compilers);
  click(middle(*compilers));
  ASSERT_TRUE(text_edit_of(view()));
  // Just inside the left side of another paragraph on the screen, where an
  // upright page offers the edge: here the press moves the whole paragraph.
  const std::optional<std::size_t> other = run_starting(kAbstract);
  ASSERT_TRUE(other);
  const cos::Rect before = runs()[*other].box;
  const canvas::Rect box = on_screen(*other);
  const std::array<float, 2> from{box[0] + 2, (box[1] + box[3]) / 2};
  drag(from, {from[0] + 30, from[1]});
  EXPECT_EQ(document().undo_label(), "Edit text");
  const cos::Rect after = runs()[*run_starting(kAbstract)].box;
  // The justified lines are rewrapped ragged: no wider, a little narrower.
  EXPECT_LE(after.x1 - after.x0, before.x1 - before.x0 + 0.5);
  EXPECT_GT(after.x1 - after.x0, 0.9 * (before.x1 - before.x0));
  // Moved, not resized: the box goes elsewhere.
  EXPECT_GT(std::abs(after.x0 - before.x0) + std::abs(after.y0 - before.y0), 10);
  // With the pointer: the page's top is on the screen's right, where the
  // first line's top lies, and the left margin is the screen box's top.
  const canvas::Rect moved = on_screen(*run_starting(kAbstract));
  EXPECT_NEAR(moved[2] - box[2], 30, 1.5);
  EXPECT_NEAR(moved[1] - box[1], 0, 1);
  EXPECT_LE(moved[3] - moved[1], box[3] - box[1] + 1.5);
}

}  // namespace
}  // namespace vl::desktop
