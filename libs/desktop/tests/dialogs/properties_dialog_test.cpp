// Document Properties on its own: the texts of its rows, the one undo step
// OK writes (the same engine edits as the command-line tools), the buttons
// that leave it writing what was typed first, long and odd titles kept
// whole, and the saved revisions it offers.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialogs/properties/initial_view_editor.hpp"
#include "dialogs/properties/properties_dialog.hpp"
#include "dialogs/properties/property_texts.hpp"
#include "engine/revisions.hpp"
#include "locked_pdf.hpp"
#include "support/unit_harness.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

using organize::view::InitialView;
using organize::view::Magnification;
using organize::view::PageLayout;
using organize::view::PageMode;

// The count is one less than the number of revisions, capped at 12, and a document with no
// revisions gives 0 rather than wrapping below zero: 12 revisions give 11 buttons, while 13 and 20
// both give 12. The numbers run from 1 upwards, so with 20 revisions the oldest 12 are covered.
TEST(PropertyTexts, RevisionButtonsStopBeforeTheLatestAndAtTwelve) {
  const struct {
    std::size_t revisions;
    std::size_t buttons;
  } rows[] = {{0, 0}, {1, 0}, {2, 1}, {12, 11}, {13, 12}, {20, 12}};
  for (const auto& row : rows) {
    const std::vector<std::uint64_t> buttons = dialogs::revision_buttons(row.revisions);
    ASSERT_EQ(buttons.size(), row.buttons) << row.revisions;
    for (std::size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i], i + 1);
  }
}

// Sizes come in PDF points, 72 to the inch: 612 / 72 is 8.50, and 595.28 / 72 is 8.268, which
// rounds to 8.27. Width stays first, so a landscape page reads 11.00 by 8.50. In the last row 1 /
// 72 is 0.0139 and shows as 0.01, and 14400 / 72 is 200.00.
TEST(PropertyTexts, PageSizesInInchesWithTwoDecimals) {
  const struct {
    double width, height;
    const char* text;
  } rows[] = {{612, 792, "8.50 \u00d7 11.00 in"},
              {595.28, 841.89, "8.27 \u00d7 11.69 in"},
              {792, 612, "11.00 \u00d7 8.50 in"},
              {1, 14400, "0.01 \u00d7 200.00 in"}};
  for (const auto& row : rows) EXPECT_EQ(dialogs::page_size_text(row.width, row.height), row.text);
}

TEST(PropertyTexts, FileSizesSayTheBytesToo) {
  EXPECT_EQ(dialogs::file_size_text(1536), "1.5 KB (1536 bytes)");
  EXPECT_EQ(dialogs::file_size_text(1023), "1023 bytes (1023 bytes)");
}

// A pending security change wins over how the file was opened: both rows with pending set give the
// same text, whatever owner says.
TEST(PropertyTexts, OpenedWithSaysWhenProtectionWaitsForTheSave) {
  const struct {
    bool owner, pending;
    const char* text;
  } rows[] = {{false, false, "User password"},
              {true, false, "Owner password (no restrictions apply)"},
              {true, true, "\u2014 (protection is applied when you save)"},
              {false, true, "\u2014 (protection is applied when you save)"}};
  for (const auto& row : rows) {
    engine::SecurityInfo security;
    security.opened_as_owner = row.owner;
    security.security_changed = row.pending;
    EXPECT_EQ(dialogs::opened_with_text(security), row.text) << row.owner << row.pending;
  }
}

// The parts are the font type, its encoding and how it is embedded, joined by middle dots. An
// absent encoding takes its dot with it, so Arial gives two parts with no empty one between them.
// The last two flags of a row are embedded and subset.
TEST(PropertyTexts, FontsSayTheirEncodingOnlyWhenTheyHaveOne) {
  using render::inspect::FontInfo;
  const struct {
    FontInfo font;
    const char* text;
  } rows[] = {{{"CMR8", "Type1", "Custom", true, true}, "Type1 \u00b7 Custom \u00b7 Embedded subset"},
              {{"Arial", "TrueType", std::nullopt, true, false}, "TrueType \u00b7 Embedded"},
              {{"Helvetica", "Type1", std::nullopt, false, false}, "Type1 \u00b7 Not embedded (substituted)"}};
  for (const auto& row : rows) EXPECT_EQ(dialogs::font_text(row.font), row.text) << row.font.name;
}

// A percentage keeps its fraction, as 66.5 does, while the 100 beside FitPage plays no part in its
// text. A typed language loses the blanks around it, and one made of blanks alone counts as none.
TEST(InitialViewTexts, ClosedCombosNameTheStoredValue) {
  EXPECT_EQ(dialogs::navigation_closed_text(PageMode::UseOutlines), "Bookmarks");
  EXPECT_EQ(dialogs::navigation_closed_text(PageMode::UseThumbs), "Pages Panel and Page");
  EXPECT_EQ(dialogs::navigation_closed_text(PageMode::UseNone), "Page Only");
  EXPECT_EQ(dialogs::layout_text(PageLayout::TwoPageLeft), "Two-Up (Facing)");
  EXPECT_EQ(dialogs::layout_text(PageLayout::TwoColumnRight), "Two-Up Continuous (Cover Page)");
  EXPECT_EQ(dialogs::magnification_closed_text({Magnification::Kind::Percent, 66.5}), "66.5%");
  EXPECT_EQ(dialogs::magnification_closed_text({Magnification::Kind::FitPage, 100}), "Fit Page");
  EXPECT_EQ(dialogs::typed_language(" en-GB "), "en-GB");
  EXPECT_EQ(dialogs::typed_language("   "), std::nullopt);
}

// The helpers look widgets up by role and label in the accessibility tree and send events to them.
// Tests can then read the outcome from the engine's document rather than from the dialog's own
// state.
struct PropertiesFlow : ::testing::Test {
  engine::DocumentId open(engine::FileBytes bytes = testkit::pdf(testkit::document("", 3))) {
    const auto id = h.open("report.pdf", std::move(bytes));
    EXPECT_TRUE(id);
    return *id;
  }
  const engine::Document& document(engine::DocumentId id) { return *h.engine().document(id); }
  // The command also decides which rows come up: the tests type into Title right after
  // file.properties, and find the security rows after protect.properties and the revisions after
  // a11y.reading_options.
  void show(const std::string& command = "file.properties") {
    ASSERT_TRUE(h.run(command).ok()) << command;
    h.settle();
    ASSERT_EQ(h.dialog(), DialogKind::Properties);
  }
  void act(const std::string& role, const std::string& label,
           shell::WidgetActionKind kind = shell::WidgetActionKind::Click) {
    const std::optional<a11y::NodeId> id = enabled_widget(h.tree(), role, label);
    ASSERT_TRUE(id) << role << " " << label;
    h.send({shell::WidgetAction{kind, *id}});
  }
  // End moves the caret behind the text already in the field, so the new text is appended and does
  // not replace it. The test with the long title relies on that.
  void type_into(const std::string& field, const std::string& text) {
    act("TextInput", field, shell::WidgetActionKind::Focus);
    h.press(shell::Key::End);
    h.send({shell::TextEvent{text}});
  }
  bool has(const std::string& role, const std::string& label) {
    return enabled_widget(h.tree(), role, label).has_value();
  }
  // The document saved and opened again: its bytes as a file holds them.
  engine::DocumentId reopened(engine::DocumentId id) {
    // An incremental save appends the changes to the original bytes, which adds one revision; the
    // revisions test builds its twenty this way. The result opens as a document with an id of its
    // own, so callers must go on with the id returned.
    auto saved = h.engine().save_incremental_bytes(id);
    EXPECT_TRUE(saved.ok());
    return open(saved.value());
  }

  // The Title pdfinfo reads in the document as saved; none without pdfinfo.
  std::optional<std::string> saved_title(engine::DocumentId id) {
    if (!testkit::tool_available("pdfinfo")) return std::nullopt;
    auto saved = h.engine().save_incremental_bytes(id);
    EXPECT_TRUE(saved.ok());
    const std::filesystem::path file = scratch / "saved.pdf";
    EXPECT_TRUE(testkit::write_file(file, saved.value()->span()));
    const testkit::ProcessResult info = testkit::run_tool({"pdfinfo", "-enc", "UTF-8", file.string()});
    EXPECT_TRUE(info.ok()) << info.describe();
    const std::string key = "Title:";
    const std::size_t at = info.out.find(key);
    if (at == std::string::npos) return std::nullopt;
    // pdfinfo pads the label with blanks. For the line "Title:   Ann", at is 0, the search starts
    // at 6 and finds the value at 9, and the text up to the line end is Ann. The searches go by
    // length and not by a terminator, so a NUL inside the title is an ordinary byte.
    const std::size_t start = info.out.find_first_not_of(' ', at + key.size());
    return info.out.substr(start, info.out.find('\n', start) - start);
  }

  testkit::ScratchDir scratch;
  test::UnitHarness h;
  PropertiesDialog* dialog = h.add<PropertiesDialog>();
};

TEST_F(PropertiesFlow, OkWritesTypedEntriesAndTheViewAsOneUndoStep) {
  const engine::DocumentId id = open();
  show();
  EXPECT_TRUE(has("Button", "Close"));
  EXPECT_FALSE(has("Button", "OK"));
  type_into("Title", "R\u00e9sum\u00e9 \u5e74\u5ea6\u5831\u544a");
  EXPECT_TRUE(has("Button", "OK"));
  type_into("Keywords", "na\u00efve, \u6771\u4eac");
  // A visit to another tab keeps what was typed.
  act("Tab", "Fonts");
  act("Tab", "Initial View");
  ASSERT_TRUE(dialog->buffers());
  ASSERT_TRUE(dialog->buffers()->view);
  act("Tab", "Description");
  EXPECT_TRUE(has("Button", "OK"));
  act("Button", "OK");
  EXPECT_EQ(h.dialog(), std::nullopt);
  EXPECT_EQ(document(id).info_entry("Title"), "R\u00e9sum\u00e9 \u5e74\u5ea6\u5831\u544a");
  EXPECT_EQ(document(id).info_entry("Keywords"), "na\u00efve, \u6771\u4eac");
  // Author was not typed into, so it must stay absent and not become an empty entry.
  EXPECT_EQ(document(id).info_entry("Author"), std::nullopt);
  EXPECT_EQ(document(id).undo_label(), "Change document properties");
  // A single undo takes back both entries, and the missing undo label afterwards shows that no
  // second step was left behind.
  ASSERT_TRUE(h.engine().undo(id).ok());
  EXPECT_EQ(document(id).info_entry("Title"), std::nullopt);
  EXPECT_EQ(document(id).info_entry("Keywords"), std::nullopt);
  EXPECT_FALSE(document(id).undo_label());
}

// One buffer entry and two view settings change, and the result is two edits: a SetInfo for the
// entry and one SetInitialView that carries the whole view. Entries left alone give no edit at
// all.
TEST_F(PropertiesFlow, TheEditEqualsTheToolsEdits) {
  const engine::DocumentId id = open();
  dialogs::PropertyBuffers buffers = dialogs::property_buffers(document(id));
  buffers.info[1] = "Ann \u00c5berg";
  buffers.view->page_layout = PageLayout::TwoPageLeft;
  buffers.view->magnification = {Magnification::Kind::FitPage, 100};
  const std::vector<engine::Edit> edits = dialogs::property_edits(document(id), buffers);
  InitialView wanted = *document(id).initial_view();
  wanted.page_layout = PageLayout::TwoPageLeft;
  wanted.magnification = {Magnification::Kind::FitPage, 100};
  EXPECT_EQ(edits,
            (std::vector<engine::Edit>{engine::SetInfo{"Author", "Ann \u00c5berg"}, engine::SetInitialView{wanted}}));
  // Buffers fresh from the document differ from it in nothing, so there is no edit to apply.
  EXPECT_FALSE(dialogs::properties_edit(document(id), dialogs::property_buffers(document(id))));
}

TEST_F(PropertiesFlow, ChangeSettingsWritesTheTypedTitleBeforeItLeaves) {
  const engine::DocumentId id = open();
  engine::ProtectionSettings settings;
  settings.open_password = "user";
  settings.permissions_password = "owner";
  ASSERT_TRUE(h.engine().apply(id, engine::ProtectWithPassword{settings}).ok());
  show("protect.properties");
  EXPECT_TRUE(shows_label(h.tree(), "\u2014 (protection is applied when you save)"));
  act("Tab", "Description");
  type_into("Title", "Quarterly figures");
  act("Tab", "Security");
  act("Button", "Change settings\u2026");
  h.settle();
  EXPECT_EQ(h.dialog(), std::nullopt);
  // Leaving by this button writes what was typed on the other tab, as OK would. The label on top
  // of the undo stack belongs to that edit and no longer to the protection applied earlier.
  EXPECT_EQ(document(id).info_entry("Title"), "Quarterly figures");
  EXPECT_EQ(document(id).undo_label(), "Change document properties");
  // The protection command ran next (here nothing answers it: it says so).
  ASSERT_TRUE(h.notice());
  EXPECT_EQ(h.notice()->text, "protect.password is disabled right now");
}

TEST_F(PropertiesFlow, RemoveSecurityWritesTheTypedTitleThenRemovesIt) {
  engine::Engine maker;
  const engine::DocumentId made =
      maker.open("plain.pdf", std::nullopt, testkit::pdf(testkit::document("", 1)), std::nullopt).value();
  engine::ProtectionSettings settings;
  settings.open_password = "user";
  settings.permissions_password = "owner";
  ASSERT_TRUE(maker.apply(made, engine::ProtectWithPassword{settings}).ok());
  auto protected_bytes = maker.save_full_bytes(made);
  ASSERT_TRUE(protected_bytes.ok());
  const auto opened = h.engine().open("secret.pdf", std::nullopt, protected_bytes.value(), std::string("owner"));
  ASSERT_TRUE(opened.ok());
  const engine::DocumentId id = opened.value();
  DocView view;
  view.id = id;
  // The engine was called directly because a password has to go with the bytes. The tab is then
  // added by hand, so that the command has this document to work on.
  h.ctx().tabs().add(std::move(view));
  show("protect.properties");
  EXPECT_TRUE(shows_label(h.tree(), "AES, 256-bit"));
  EXPECT_TRUE(shows_label(h.tree(), "Owner password (no restrictions apply)"));
  act("Tab", "Description");
  type_into("Subject", "Open copy");
  act("Tab", "Security");
  act("Button", "Remove security");
  h.settle();
  EXPECT_EQ(h.dialog(), std::nullopt);
  EXPECT_EQ(document(id).info_entry("Subject"), "Open copy");
  // Two undo steps are left, with the typed entry written first and the removal on top. The undo
  // below takes the removal back and brings the label of the earlier step into view.
  EXPECT_EQ(document(id).undo_label(), "Remove security");
  ASSERT_TRUE(h.notice());
  EXPECT_EQ(h.notice()->text, "Security will be removed when you save");
  ASSERT_TRUE(h.engine().undo(id).ok());
  EXPECT_EQ(document(id).undo_label(), "Change document properties");
}

TEST_F(PropertiesFlow, CancelAndEscapeWriteNothing) {
  const engine::DocumentId id = open();
  // Both ways out run on the same document, so anything the first one wrote would still be seen in
  // the second round.
  for (const bool escape : {false, true}) {
    show();
    type_into("Author", "Nobody");
    if (escape) {
      h.press(shell::Key::Escape);
    } else {
      act("Button", "Cancel");
    }
    EXPECT_EQ(h.dialog(), std::nullopt);
    EXPECT_EQ(document(id).info_entry("Author"), std::nullopt);
    EXPECT_FALSE(document(id).undo_label());
  }
}

TEST_F(PropertiesFlow, LongAndNulHoldingTitlesStayWhole) {
  const std::string long_title(100000, 'x');
  // The string is put together from pieces because a plain literal would end at the NUL when
  // converted; this one has 6 + 1 + 5 = 12 bytes.
  const std::string nul_title = std::string("Before") + '\0' + "After";
  for (const std::string& title : {long_title, nul_title}) {
    const engine::DocumentId made = open();
    ASSERT_TRUE(h.engine().apply(made, engine::SetInfo{"Title", title}).ok());
    const engine::DocumentId id = reopened(made);
    const std::optional<std::string> stored = document(id).info_entry("Title");
    ASSERT_TRUE(stored);
    show();
    type_into("Author", "Kim");
    act("Button", "OK");
    // Only the entry typed into was written; the title reads as it was.
    EXPECT_EQ(document(id).info_entry("Title"), stored);
    EXPECT_EQ(document(id).info_entry("Author"), "Kim");
    if (const std::optional<std::string> read = saved_title(id)) {
      EXPECT_EQ(*read, title);
    }
  }
  // Typing onto the end of the long one keeps every character before it.
  const engine::DocumentId made = open();
  ASSERT_TRUE(h.engine().apply(made, engine::SetInfo{"Title", long_title}).ok());
  const engine::DocumentId id = reopened(made);
  show();
  type_into("Title", "!");
  act("Button", "OK");
  // The field has to hold the whole title before the new character is added, so the result is
  // 100001 characters with nothing cut on the way in or out.
  EXPECT_EQ(document(id).info_entry("Title"), long_title + "!");
  if (const std::optional<std::string> read = saved_title(id)) {
    EXPECT_EQ(read->size(), long_title.size() + 1);
  }
}

TEST_F(PropertiesFlow, RevisionsAreOfferedUpToTwelveAndOpenAsTheyWereSaved) {
  engine::DocumentId id = open();
  show("a11y.reading_options");
  EXPECT_FALSE(shows_label(h.tree(), "Revisions"));
  EXPECT_FALSE(has("Button", "View revision 1"));
  h.press(shell::Key::Escape);
  // Each round sets the Subject and saves incrementally, which adds one revision. The count starts
  // at 2 because the opened file is revision 1, so from there on revision n holds the Subject
  // "step n".
  for (int n = 2; n <= 20; ++n) {
    ASSERT_TRUE(h.engine().apply(id, engine::SetInfo{"Subject", "step " + std::to_string(n)}).ok());
    id = reopened(id);
  }
  ASSERT_EQ(engine::revision_ends(document(id)).size(), 20u);
  show("a11y.reading_options");
  EXPECT_TRUE(shows_label(h.tree(), "Revisions"));
  EXPECT_TRUE(shows_label(h.tree(), "20"));
  for (int n = 1; n <= 12; ++n) EXPECT_TRUE(has("Button", "View revision " + std::to_string(n))) << n;
  EXPECT_FALSE(has("Button", "View revision 13"));
  const std::size_t before = h.engine().documents().size();
  act("Button", "View revision 3");
  EXPECT_EQ(h.dialog(), std::nullopt);
  ASSERT_EQ(h.engine().documents().size(), before + 1);
  const engine::Document* revision = h.engine().documents().back();
  EXPECT_EQ(revision->name(), "report (revision 3).pdf");
  // Revision 3 ends at the third of the 20 ends, so it counts three revisions itself and still has
  // the Subject it was saved with.
  EXPECT_EQ(engine::revision_ends(*revision).size(), 3u);
  EXPECT_EQ(revision->info_entry("Subject"), "step 3");
}

TEST_F(PropertiesFlow, ALockedDocumentShowsItsEntriesAndViewReadOnly) {
  const auto id = h.open("locked.pdf", test::locked_pdf_with({engine::SetInfo{"Title", "Fixed"}}));
  ASSERT_TRUE(id);
  show();
  // The title can't be edited, yet its text is still shown, so the row is read-only and not left
  // out.
  EXPECT_FALSE(enabled_widget(h.tree(), "TextInput", "Title"));
  EXPECT_TRUE(shows_label(h.tree(), "Fixed"));
  show("protect.properties");
  EXPECT_TRUE(shows_label(h.tree(), "User password"));
  EXPECT_FALSE(has("Button", "Change settings\u2026"));
  EXPECT_TRUE(shows_label(h.tree(), "Not allowed"));
  act("Tab", "Initial View");
  EXPECT_FALSE(has("CheckBox", "Hide menu bar"));
}

}  // namespace
}  // namespace vl::desktop
