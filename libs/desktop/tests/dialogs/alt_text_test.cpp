// Set Alternate Text: its rules in tables (the caption, the size a picture
// is drawn at, the part of the page it is cut from, the one edit saving
// makes), and the dialog over the program's services on tagged documents
// built here: walking the figures keeps what was typed, a figure with no
// place on a page shows "No preview", "Save & Close" applies everything as
// one undo step read back through the engine, and Cancel or an unchanged
// save leaves the history alone, and so does a save after the document
// closed; a tree of 10,000 figures opens and pages
// through them one picture at a time; a very long text and control
// characters are stored as the engine stores them.
#include "dialogs/alt_text/alt_text_rules.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "dialogs/alt_text/alt_text_dialog.hpp"
#include "engine/a11y_edits.hpp"
#include "support/unit_harness.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

using a11y_ui::AltTextDialog;
using ::vl::a11y::alt::Figure;

render::inspect::PageGeometry letter(std::uint16_t rotation = 0) {
  render::inspect::PageGeometry page;
  page.page_box = {0, 0, 612, 792};
  page.rotation = rotation;
  page.width = rotation % 180 == 0 ? 612 : 792;
  page.height = rotation % 180 == 0 ? 792 : 612;
  return page;
}

Figure figure(std::uint32_t number, std::optional<std::string> alt = std::nullopt,
              std::optional<std::size_t> page = std::nullopt, std::optional<cos::Rect> rect = std::nullopt) {
  Figure f;
  f.number = number;
  f.alt = std::move(alt);
  f.page = page;
  f.rect = rect;
  return f;
}

TEST(AltTextRules, CaptionNamesTheFigureAndItsPageWhenItHasOne) {
  AltTextDialog dialog = a11y_ui::opened_record(1, {figure(5, std::nullopt, 4), figure(6), figure(7, "x", 0)});
  EXPECT_EQ(a11y_ui::page_suffix(0), " on page 1");
  EXPECT_EQ(a11y_ui::figure_caption(dialog), "Figure 1 of 3 on page 5");
  dialog.index = 1;
  EXPECT_EQ(a11y_ui::figure_caption(dialog), "Figure 2 of 3");
  dialog.index = 2;
  EXPECT_EQ(a11y_ui::figure_caption(dialog), "Figure 3 of 3 on page 1");
  // Texts start as each figure's own, and none is decorative.
  EXPECT_EQ(dialog.texts, (std::vector<std::string>{"", "", "x"}));
  EXPECT_EQ(dialog.decorative, (std::vector<bool>{false, false, false}));
}

TEST(AltTextRules, APictureFillsTheAreaAtMostTwoPointsAPixel) {
  const struct {
    std::uint32_t width, height;
    std::array<float, 2> drawn;
  } cases[] = {
      {100, 50, {200, 100}},     // enlarged twice, not 3.8 times
      {1000, 1000, {220, 220}},  // the height limits it
      {760, 440, {380, 220}},    // a crisp picture of twice the density
      {190, 110, {380, 220}},    // exactly twice
      {4000, 100, {380, 9.5f}},  // the width limits it
      {1, 1, {2, 2}},           {0, 40, {0, 0}},
  };
  for (const auto& c : cases) {
    const std::array<float, 2> drawn = a11y_ui::drawn_size(c.width, c.height);
    EXPECT_FLOAT_EQ(drawn[0], c.drawn[0]) << c.width << " x " << c.height;
    EXPECT_FLOAT_EQ(drawn[1], c.drawn[1]) << c.width << " x " << c.height;
    EXPECT_LE(drawn[0], a11y_ui::kPictureWidth);
    EXPECT_LE(drawn[1], a11y_ui::kPictureHeight);
  }
}

TEST(AltTextRules, TheCutHoldsTheFiguresBoxAtTheWindowsDensity) {
  const std::vector<render::inspect::PageGeometry> pages = {letter(), letter(90)};
  const struct {
    const char* what;
    Figure figure;
    float pixels_per_point;
    float scale;
    std::optional<render::raster::PixelRect> crop;  // none: not pinned (a scale that is no exact float)
  } cases[] = {
      // 190 x 110 points fill 380 x 220 pixels; the top edge at 792 - 210.
      {"box", figure(1, {}, 0, cos::Rect{100, 100, 290, 210}), 1, 2, {{200, 1164, 380, 220}}},
      {"corners in either order", figure(1, {}, 0, cos::Rect{290, 210, 100, 100}), 1, 2, {{200, 1164, 380, 220}}},
      {"a dense window", figure(1, {}, 0, cos::Rect{100, 100, 290, 210}), 2, 4, {{400, 2328, 760, 440}}},
      {"below one pixel a point counts as one",
       figure(1, {}, 0, cos::Rect{100, 100, 290, 210}),
       0.5f,
       2,
       {{200, 1164, 380, 220}}},
      {"a line is a point high", figure(1, {}, 0, cos::Rect{0, 792, 380, 792}), 1, 1, {{0, 0, 380, 1}}},
      {"a speck is cut at most 32 times",
       figure(1, {}, 0, cos::Rect{10, 782, 10.5, 782.5}),
       1,
       32,
       {{320, 304, 32, 32}}},
      {"a huge box at least 0.05 times", figure(1, {}, 0, cos::Rect{0, 0, 100000, 100000}), 1, 0.05f, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<a11y_ui::FigureCut> cut = a11y_ui::figure_cut(c.figure, pages, c.pixels_per_point);
    ASSERT_TRUE(cut) << c.what;
    EXPECT_EQ(cut->page, 0u) << c.what;
    EXPECT_FLOAT_EQ(cut->scale, c.scale) << c.what;
    if (c.crop) {
      EXPECT_EQ(cut->crop, *c.crop) << c.what << ": " << cut->crop.x << " " << cut->crop.y << " " << cut->crop.width
                                    << " " << cut->crop.height;
    }
  }
  // On a turned page the box stands upright: 110 points wide, 190 high.
  const auto turned = a11y_ui::figure_cut(figure(1, {}, 1, cos::Rect{100, 100, 290, 210}), pages, 1);
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->page, 1u);
  EXPECT_FLOAT_EQ(turned->scale, 220.0f / 190);
  EXPECT_EQ(turned->crop.width, 128u);
  EXPECT_EQ(turned->crop.height, 220u);
  for (const Figure& without : {figure(1, {}, std::nullopt, cos::Rect{0, 0, 10, 10}), figure(1, {}, 0),
                                figure(1, {}, 2, cos::Rect{0, 0, 10, 10})}) {
    EXPECT_FALSE(a11y_ui::figure_cut(without, pages, 1)) << "no page, no box, or a page not in the list";
  }
}

// The edits of the dialog's one step, in order, as text.
std::vector<std::string> edits_of(const AltTextDialog& dialog) {
  const std::optional<engine::Edit> edit = a11y_ui::alt_text_edit(dialog);
  if (!edit) return {};
  const auto& batch = std::get<engine::Batch>(edit->value());
  EXPECT_EQ(batch.label, "Set alternate text");
  std::vector<std::string> out;
  for (const engine::Edit& e : batch.edits) {
    if (const auto* set = std::get_if<engine::SetAltText>(&e.value())) {
      out.push_back("alt " + std::to_string(set->element) + " [" + set->text + "]");
    } else if (const auto* marked = std::get_if<engine::MarkDecorative>(&e.value())) {
      out.push_back("decorative " + std::to_string(marked->element));
    }
  }
  return out;
}

TEST(AltTextRules, SavingMakesOneEditOfWhatChanged) {
  const std::vector<Figure> figures = {figure(10, "A square"), figure(11), figure(12, "Old")};
  const struct {
    const char* what;
    std::vector<std::string> texts;
    std::vector<bool> decorative;
    std::vector<std::string> edits;
  } cases[] = {
      {"nothing touched", {"A square", "", "Old"}, {false, false, false}, {}},
      {"white space around the same text", {"  A square\n", " \t", "Old "}, {false, false, false}, {}},
      {"a new text, as typed", {"A square", " A circle ", "Old"}, {false, false, false}, {"alt 11 [ A circle ]"}},
      {"a text cleared", {"A square", "", ""}, {false, false, false}, {"alt 12 []"}},
      {"decorative wins over a typed text", {"A square", "typed", "Old"}, {false, true, false}, {"decorative 11"}},
      {"decorative with its text unchanged", {"A square", "", "Old"}, {true, false, false}, {"decorative 10"}},
      {"several, in figure order",
       {"A big square", "", "New"},
       {false, true, false},
       {"alt 10 [A big square]", "decorative 11", "alt 12 [New]"}},
  };
  for (const auto& c : cases) {
    AltTextDialog dialog = a11y_ui::opened_record(1, figures);
    dialog.texts = c.texts;
    dialog.decorative = c.decorative;
    EXPECT_EQ(edits_of(dialog), c.edits) << c.what;
  }
}

// A two-page tagged document: figure 100 on page 1 with the alternate
// text " A square ", figure 101 on page 2 without one, figure 102 on no
// page at all; and `extra` more figures on page 1, each its own square.
engine::FileBytes tagged_pdf(int extra = 0) {
  std::string page_one = "/Figure << /MCID 0 >> BDC 0 0 1 rg 100 500 200 100 re f EMC\n";
  std::string kids = "100 0 R 101 0 R 102 0 R ";
  std::string figures;
  for (int i = 0; i < extra; ++i) {
    const int x = 20 + (i % 50) * 11, y = 20 + (i / 50) % 60 * 11;
    page_one += "/Figure << /MCID " + std::to_string(i + 1) + " >> BDC " + std::to_string(x) + " " + std::to_string(y) +
                " 10 10 re f EMC\n";
    kids += std::to_string(200 + i) + " 0 R ";
    figures += testkit::obj(200 + i, "<< /S /Figure /P 11 0 R /Pg 3 0 R /K " + std::to_string(i + 1) + " >>");
  }
  const std::string page_two = "/Figure << /MCID 0 >> BDC 1 0 0 rg 200 200 50 150 re f EMC";
  const auto stream = [](int number, const std::string& content) {
    return testkit::obj(number,
                        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  };
  return testkit::pdf(
      testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R /StructTreeRoot 10 0 R /MarkInfo << /Marked true >> >>") +
      testkit::obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>") +
      testkit::obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R >>") +
      testkit::obj(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 6 0 R >>") + stream(5, page_one) +
      stream(6, page_two) + testkit::obj(10, "<< /Type /StructTreeRoot /K 11 0 R >>") +
      testkit::obj(11, "<< /S /Document /P 10 0 R /K [" + kids + "] >>") +
      testkit::obj(100, "<< /S /Figure /P 11 0 R /Pg 3 0 R /K 0 /Alt ( A square ) >>") +
      testkit::obj(101, "<< /S /Figure /P 11 0 R /Pg 4 0 R /K 0 >>") + testkit::obj(102, "<< /S /Figure /P 11 0 R >>") +
      figures);
}

struct AltTextFlow : ::testing::Test {
  engine::DocumentId open(engine::FileBytes bytes) {
    const auto opened = h.open("figures.pdf", std::move(bytes));
    EXPECT_TRUE(opened);
    return opened.value_or(0);
  }
  void start() {
    ASSERT_TRUE(h.run("a11y.alt_text").ok());
    h.settle();
    ASSERT_EQ(h.dialog(), DialogKind::AltText);
  }
  void act(const std::string& role, const std::string& label,
           shell::WidgetActionKind kind = shell::WidgetActionKind::Click) {
    const std::optional<a11y::NodeId> found = enabled_widget(h.tree(), role, label);
    ASSERT_TRUE(found) << role << " " << label;
    h.send({shell::WidgetAction{kind, *found}});
  }
  bool enabled(const std::string& role, const std::string& label) const {
    return enabled_widget(h.tree(), role, label).has_value();
  }
  const a11y::Node* node(const std::string& role, const std::string& label) const {
    for (const auto& [id, n] : h.tree().nodes) {
      if (n.role == role && n.label == label) return &n;
    }
    return nullptr;
  }
  // Replaces the shown figure's text with what is typed.
  void type(const std::string& text) {
    act("TextInput", "Alternate text", shell::WidgetActionKind::Focus);
    h.send({shell::KeyEvent{shell::Key::A, true, false, {.ctrl = true}}});
    h.send({shell::KeyEvent{shell::Key::A, false, false, {.ctrl = true}}});
    h.send({shell::KeyEvent{shell::Key::Delete, true, false, {}}});
    h.send({shell::KeyEvent{shell::Key::Delete, false, false, {}}});
    if (!text.empty()) h.send({shell::TextEvent{text}});
  }
  std::vector<Figure> figures(engine::DocumentId id) { return h.engine().document(id)->figure_elements(); }
  std::optional<std::string> undo_label(engine::DocumentId id) { return h.engine().document(id)->undo_label(); }

  test::UnitHarness h;
  AltTextDialogUnit* dialog = h.add<AltTextDialogUnit>();
};

TEST_F(AltTextFlow, FiguresAreWalkedOneByOneAndSavedAsOneUndoStep) {
  const engine::DocumentId id = open(tagged_pdf());
  start();
  EXPECT_TRUE(shows_label(h.tree(), "Set Alternate Text"));
  EXPECT_TRUE(shows_label(h.tree(), "Figure 1 of 3 on page 1"));
  EXPECT_FALSE(enabled("Button", "Previous figure"));
  EXPECT_TRUE(enabled("Button", "Next figure"));
  ASSERT_NE(node("TextInput", "Alternate text"), nullptr);
  EXPECT_EQ(node("TextInput", "Alternate text")->value, " A square ");
  // The 200 x 100 point figure is cut at the area's density and drawn
  // filling its width, centred in the card.
  const a11y::Node* picture = node("Image", "Figure 1 of 3 on page 1");
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(dialog->record().preview);
  EXPECT_EQ(dialog->record().preview->width, 380u);
  EXPECT_EQ(dialog->record().preview->height, 190u);
  EXPECT_FLOAT_EQ((*picture->rect)[2] - (*picture->rect)[0], 380);
  EXPECT_FLOAT_EQ((*picture->rect)[3] - (*picture->rect)[1], 190);

  act("Button", "Next figure");
  EXPECT_TRUE(shows_label(h.tree(), "Figure 2 of 3 on page 2"));
  EXPECT_TRUE(enabled("Button", "Previous figure"));
  ASSERT_TRUE(dialog->record().preview);
  EXPECT_EQ(dialog->record().preview->index, 1u);
  type("A red bar");
  act("Button", "Next figure");
  // No page, no picture: it can still be marked decorative.
  EXPECT_TRUE(shows_label(h.tree(), "Figure 3 of 3"));
  EXPECT_TRUE(shows_label(h.tree(), "No preview"));
  EXPECT_FALSE(enabled("Button", "Next figure"));
  act("CheckBox", "Decorative figure");
  act("Button", "Previous figure");
  act("Button", "Previous figure");
  // Only white space added to the first figure's text: no edit for it.
  type("A square   ");
  act("Button", "Next figure");
  EXPECT_EQ(node("TextInput", "Alternate text")->value, "A red bar");
  act("Button", "Save & Close");

  EXPECT_FALSE(h.dialog());
  EXPECT_TRUE(dialog->record().figures.empty());
  EXPECT_FALSE(dialog->record().preview);
  const std::vector<Figure> after = figures(id);
  ASSERT_EQ(after.size(), 2u);  // the decorative one left the tree
  EXPECT_EQ(after[0].number, 100u);
  EXPECT_EQ(after[0].alt, " A square ");
  EXPECT_EQ(after[1].number, 101u);
  EXPECT_EQ(after[1].alt, "A red bar");
  EXPECT_EQ(undo_label(id), "Set alternate text");
  ASSERT_TRUE(h.engine().undo(id).ok());
  EXPECT_EQ(figures(id).size(), 3u);
  EXPECT_FALSE(figures(id)[1].alt);
  EXPECT_FALSE(undo_label(id));
}

TEST_F(AltTextFlow, CancelAndAnUnchangedSaveLeaveTheHistoryAlone) {
  const engine::DocumentId id = open(tagged_pdf());
  start();
  type("Typed, then cancelled");
  act("Button", "Cancel");
  EXPECT_FALSE(h.dialog());
  EXPECT_FALSE(undo_label(id));
  // Opening again starts from the document's figures.
  start();
  EXPECT_EQ(node("TextInput", "Alternate text")->value, " A square ");
  act("Button", "Next figure");
  type("   ");
  act("Button", "Save & Close");
  EXPECT_FALSE(h.dialog());
  EXPECT_FALSE(undo_label(id));
  EXPECT_EQ(figures(id)[0].alt, " A square ");
}

TEST_F(AltTextFlow, MarkingDecorativeGreysTheTextButKeepsIt) {
  const engine::DocumentId id = open(tagged_pdf());
  start();
  act("Button", "Next figure");
  type("Kept");
  act("CheckBox", "Decorative figure");
  EXPECT_EQ(node("TextInput", "Alternate text")->value, "Kept");
  act("CheckBox", "Decorative figure");
  EXPECT_EQ(node("TextInput", "Alternate text")->value, "Kept");
  act("CheckBox", "Decorative figure");
  act("Button", "Save & Close");
  const std::vector<Figure> after = figures(id);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].number, 102u);
}

TEST_F(AltTextFlow, ADocumentClosedMeanwhileGetsNoNewPictureAndNoEdit) {
  open(tagged_pdf());
  start();
  type("For a closed document");
  h.close_tab(0);
  h.settle();
  ASSERT_EQ(h.dialog(), DialogKind::AltText);
  act("Button", "Next figure");
  EXPECT_TRUE(shows_label(h.tree(), "Figure 2 of 3 on page 2"));
  EXPECT_TRUE(shows_label(h.tree(), "No preview"));
  act("Button", "Save & Close");
  EXPECT_FALSE(h.dialog());
  EXPECT_FALSE(h.notice());
}

TEST_F(AltTextFlow, ADocumentWithoutTaggedFiguresOnlySaysSo) {
  const engine::DocumentId id = open(testkit::pdf(testkit::document("", 1)));
  start();
  EXPECT_TRUE(shows_label(h.tree(), "This document has no tagged figures."));
  EXPECT_FALSE(enabled("Button", "Save & Close"));
  act("Button", "Close");
  EXPECT_FALSE(h.dialog());
  EXPECT_FALSE(undo_label(id));
}

TEST_F(AltTextFlow, TenThousandFiguresPageThroughOnePictureAtATime) {
  open(tagged_pdf(9997));
  const auto began = std::chrono::steady_clock::now();
  start();
  EXPECT_TRUE(shows_label(h.tree(), "Figure 1 of 10000 on page 1"));
  for (int i = 0; i < 3; ++i) act("Button", "Next figure");
  EXPECT_TRUE(shows_label(h.tree(), "Figure 4 of 10000 on page 1"));
  // The picture kept is the shown figure's alone.
  ASSERT_TRUE(dialog->record().preview);
  EXPECT_EQ(dialog->record().preview->index, 3u);
  EXPECT_NE(dialog->record().preview->texture, 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
}

TEST_F(AltTextFlow, LongTextsAndControlCharactersAreStoredAsTheEngineStoresThem) {
  const engine::DocumentId id = open(tagged_pdf());
  const std::string long_text(100000, 'x');
  const std::string controls = "\x01Line\tone\nline two\x7f \x1b";
  start();
  act("Button", "Next figure");
  type(long_text);
  EXPECT_EQ(node("TextInput", "Alternate text")->value, long_text);
  act("Button", "Cancel");
  // Control characters can't be typed; the dialog's edit carries them as
  // given, and the engine keeps the text without surrounding white space.
  for (const std::string& text : {long_text, controls, std::string(" \u00e9t\u00e9 \u2003")}) {
    AltTextDialog record = a11y_ui::opened_record(id, figures(id));
    record.texts[1] = text;
    const std::optional<engine::Edit> edit = a11y_ui::alt_text_edit(record);
    ASSERT_TRUE(edit);
    ASSERT_TRUE(h.ctx().edits().apply(id, *edit));
    EXPECT_EQ(figures(id)[1].alt, std::string(base::utf8::trim(text))) << text.size();
  }
}

}  // namespace
}  // namespace vl::desktop
