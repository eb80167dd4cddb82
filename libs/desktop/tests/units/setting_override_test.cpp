/*
 * Feeds key and value pairs to apply_setting_override and checks two things: the refusal message,
 * and the application state that the override leaves behind. Results pass through one helper that
 * turns them into strings, so a table row can state its expected answer, with an empty string for
 * acceptance. Apart from the stored-settings test, which builds an application per row, the tables
 * run against one shared App. Row order therefore matters there: where state is checked, a refused
 * row expects what the rows before it left.
 */
#include <gtest/gtest.h>

#include <set>

#include "desktop/core/app.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/units/units.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "support/saved_record.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

// A refusal is compared as a whole string, so rewording a message in the program means changing
// the rows that quote it.
struct OverrideCase {
  std::string key;
  std::string value;
  std::string refusal;  // empty: accepted
};

// Acceptance and refusal share one return type, which works as long as a refusal carries some
// text: an error with an empty message would read as accepted.
std::string outcome(App& app, const OverrideCase& c) {
  const auto applied = app.apply_setting_override(c.key, c.value);
  return applied.ok() ? std::string() : applied.error();
}

// Every named dialog has its unit in the program; an application built
// without one must refuse it rather than report open a dialog nobody draws.
TEST(SettingOverride, ADialogWithoutItsUnitIsRefused) {
  // The empty callback registers no units. The other tests pass register_units, and with it the
  // same preferences override is accepted.
  App bare{[](Registry&) {}};
  EXPECT_EQ(outcome(bare, {"dialog", "preferences", ""}), "dialog preferences is not available in this build");
}

// No document is open here, which decides many answers. "layout=banana" is refused for the missing
// document, while the same kind of bad value gets its own message once a document is open. The
// layer key checks the form first: "Maps" fails on the missing equals sign, and "Maps=off" gets as
// far as needing a document.
TEST(SettingOverride, EachKeyRefusesWhatItCannotTakeWithItsMessage) {
  // Strictness differs by key, so near misses are listed on purpose. Keys match exactly, trailing
  // space included. Theme refuses "Dark" although language takes "DE"; ui-scale trims " AUTO "
  // although combine-zoom refuses "150 " and yet takes "200%%". Ranges are probed at their edges:
  // page-cache takes 16 and 4096 but not 15, and autosave-minutes takes 99 but neither 0 nor 100.
  const OverrideCase cases[] = {
      {"Zoom", "150", "unknown option Zoom"},
      {"theme ", "dark", "unknown option theme "},
      {"theme", "dark", ""},
      {"theme", "Dark", "theme must be light, dark, or system"},
      {"language", "AUTO", ""},
      {"language", "tlh",
       "language must be one of auto, en, ja, zh-hans, zh-hant, cs, pt-br, de, es, fr, ru, bg, te, hu, uk, it, ar, pl"},
      {"language", "DE", ""},
      {"panel", "layers", ""},
      {"panel", "compare", ""},
      {"panel", "signatures", ""},
      {"panel", "accessibility", ""},
      {"panel", "none", ""},
      {"panel", "Bookmarks", "unknown panel Bookmarks"},
      {"mode", "sign", ""},
      {"mode", "banana", "mode must be all, read, edit, convert or sign"},
      {"default-mode", "Read", "default-mode must be all, read, edit, convert or sign"},
      {"date-format", "", "the date format is empty"},
      {"date-format", "yyyy-mm-dd", ""},
      {"date-language", "auto", ""},
      {"left", "", ""},
      {"dialog", "export-image", ""},
      {"dialog", "preferences", ""},
      {"dialog", "about", ""},
      {"dialog", "page-boxes", "dialog page-boxes is not available"},
      {"dialog", "split", ""},
      {"dialog", "none", ""},
      {"dialog", "Preferencez", ""},
      {"dialog", "pdfa", "Open a document first"},
      {"dialog", "number-pages", "Open a document first"},
      {"page", "3", "`page` needs an open document"},
      {"layout", "banana", "`layout` needs an open document"},
      {"cover", "on", "`cover` needs an open document"},
      {"default-layout", " Two-Page ", ""},
      {"default-layout", "grid", "default-layout must be continuous, single or two-up"},
      {"default-zoom", "fit-PAGE", ""},
      {"default-zoom", "7%", "default-zoom must be fit-width, fit-page or a percentage from 8 to 6400"},
      {"autosave", "true", ""},
      {"autosave", "yes", "autosave must be on or off"},
      {"autosave-minutes", "0", "autosave-minutes must be from 1 to 99"},
      {"autosave-minutes", "100", "autosave-minutes must be from 1 to 99"},
      {"autosave-minutes", "1.5", "autosave-minutes must be an integer from 1 to 99"},
      {"autosave-minutes", "99", ""},
      {"author", "  x  ", ""},
      {"ui-scale", " AUTO ", ""},
      {"ui-scale", "125%", ""},
      {"ui-scale", "40", "ui-scale must be between 50% and 300%"},
      {"ui-scale", " big ", "ui-scale must be auto or a percentage, not big"},
      {"flatten-fill-sign", "on", "flatten-fill-sign must be true or false"},
      {"combine-view", "list", ""},
      {"combine-view", "tiles", "combine-view must be grid or list"},
      {"combine-zoom", "200%%", ""},
      {"combine-zoom", "201", "combine-zoom must be between 60 and 200"},
      {"combine-zoom", "", "cannot parse float from empty string"},
      {"combine-zoom", "150 ", "invalid float literal"},
      {"page-cache", "16", ""},
      {"page-cache", "4096", ""},
      {"page-cache", "15", "page-cache must be a whole number of MiB from 16 to 4096"},
      {"page-cache", "64 ", "page-cache must be a whole number of MiB from 16 to 4096"},
      {"page-cache", "", "page-cache must be a whole number of MiB from 16 to 4096"},
      {"rotate", "45", "`rotate` needs an open document"},
      {"select", "1,", "`select` needs an open document"},
      {"quick", "highlight", ""},
      {"quick", "measure-volume", "unknown tool measure-volume"},
      {"quick", "select", ""},
      {"layer", "Maps", "expected NAME=on|off"},
      {"layer", "Maps=off", "`layer` needs an open document"},
  };
  // Accepted rows stay in force for the rows after them, since one application serves the whole
  // table. That is harmless here because just the message is compared.
  App app{register_units};
  for (const OverrideCase& c : cases) EXPECT_EQ(outcome(app, c), c.refusal) << c.key << "=" << c.value;
}

// An accepted value comes first so that a refusal has something other than the default to
// preserve; otherwise a reset to the default could pass unnoticed.
TEST(SettingOverride, RefusedValuesLeaveTheStateAsItWas) {
  App app{register_units};
  ASSERT_TRUE(app.apply_setting_override("mode", "edit").ok());
  ASSERT_TRUE(app.apply_setting_override("dialog", "split").ok());
  EXPECT_FALSE(app.apply_setting_override("mode", "banana").ok());
  EXPECT_EQ(app.ctx().panels().mode(), Mode::Edit);
  EXPECT_EQ(app.dialog(), Dialog{DialogKind::Split});
  // No document is open, and the refusal must come before the dialog already showing is closed or
  // replaced.
  EXPECT_FALSE(app.apply_setting_override("dialog", "protect").ok());
  EXPECT_EQ(app.dialog(), Dialog{DialogKind::Split});
  ASSERT_TRUE(app.apply_setting_override("ui-scale", "125").ok());
  // Exact float comparison works because 125 / 100 = 1.25 has an exact binary form, as does the
  // 1.5 used for the zoom below.
  EXPECT_EQ(app.settings().ui_scale, 1.25f);
  // 301 lies one past the upper bound of 300%, so this also pins the bound itself.
  EXPECT_FALSE(app.apply_setting_override("ui-scale", "301").ok());
  EXPECT_EQ(app.settings().ui_scale, 1.25f);
  ASSERT_TRUE(app.apply_setting_override("default-zoom", "150 %").ok());
  // A blank before the percent sign is accepted, and a plain percentage turns page fitting off:
  // "150 %" becomes 1.5 with FitMode::None.
  EXPECT_EQ(app.settings().default_zoom, (DefaultZoom{1.5f, FitMode::None}));
  ASSERT_TRUE(app.apply_setting_override("author", "  x  ").ok());
  // The author keeps its outer blanks, unlike values such as " Two-Page " that are trimmed before
  // they are matched.
  EXPECT_EQ(app.settings().author, "  x  ");
  ASSERT_TRUE(app.apply_setting_override("left", "closed").ok());
  EXPECT_FALSE(app.settings().docking.tools_open);
}

// A name the table does not hold opens About; a dialog that reads the
// active document as it opens is opened by its command.
TEST(SettingOverride, DialogNamesOpenTheirDialogOverTheActiveDocument) {
  App app{register_units};
  for (const char* name : {"a.pdf", "b.pdf"}) {
    ASSERT_TRUE(
        test::open_pdf_bytes(app, name, std::nullopt, testkit::pdf(testkit::document("", 2)), std::nullopt).ok());
  }
  // "pdfa" and "number-pages" are refused when no document is open; with two open they must
  // succeed.
  const struct {
    const char* value;
    DialogKind opened;
  } cases[] = {
      {"Properties", DialogKind::About},
      {"", DialogKind::About},
      {"pdfa", DialogKind::PdfA},
      {"about", DialogKind::About},
      {"number-pages", DialogKind::NumberPages},
  };
  for (const auto& c : cases) {
    // Closing the dialog first keeps one row from passing on the result of the previous one:
    // "Properties" and the empty name both expect About, one right after the other.
    ASSERT_TRUE(app.apply_setting_override("dialog", "none").ok());
    EXPECT_EQ(outcome(app, {"dialog", c.value, ""}), "") << c.value;
    const std::optional<Dialog> shown = app.dialog();
    ASSERT_TRUE(shown) << c.value;
    EXPECT_EQ(shown->kind, c.opened) << c.value;
  }
}

// The rows form a sequence. Cover is refused in continuous layout and accepted after the switch to
// two pages. It then survives the change to single layout, where it can still be turned off.
TEST(SettingOverride, LayoutAndCoverOfTheActiveDocument) {
  App app{register_units};
  ASSERT_TRUE(
      test::open_pdf_bytes(app, "a.pdf", std::nullopt, testkit::pdf(testkit::document("", 3)), std::nullopt).ok());
  // Held by reference so that the loop reads the live view after each override; a copy would go on
  // showing the layout from before the first row.
  const canvas::ViewState& view = app.documents()[0].canvas;
  const struct {
    const char* key;
    const char* value;
    std::string refusal;
    canvas::PageLayout layout;  // after the override
    bool cover;
  } cases[] = {
      {"cover", "on", "switch to two-page view first to show the cover page", canvas::PageLayout::Continuous, false},
      {"layout", " Two-Page ", "", canvas::PageLayout::TwoUp, false},
      {"cover", "yes", "cover must be on or off", canvas::PageLayout::TwoUp, false},
      {"cover", "on", "", canvas::PageLayout::TwoUp, true},
      {"layout", "grid", "layout must be continuous, single or two-up", canvas::PageLayout::TwoUp, true},
      {"layout", "SINGLE", "", canvas::PageLayout::Single, true},
      {"cover", "off", "", canvas::PageLayout::Single, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(app, {c.key, c.value, ""}), c.refusal) << c.key << "=" << c.value;
    EXPECT_EQ(view.layout, c.layout) << c.key << "=" << c.value;
    EXPECT_EQ(view.cover, c.cover) << c.key << "=" << c.value;
  }
}

// Start-up applies the overrides of stored settings before it opens files:
// exactly those change the record that is saved.
TEST(SettingOverride, StoredSettingsAreTheOnesTheRecordKeeps) {
  // No expected answer is listed, because the saved record is checked against
  // override_changes_stored_setting in both directions. A new row for a stored setting needs a
  // value that differs from the default, or the record stays equal and the row fails.
  const struct {
    const char* key;
    const char* value;
  } cases[] = {
      {"language", "de"},
      {"theme", "dark"},
      {"default-mode", "sign"},
      {"date-format", "yyyy-mm-dd"},
      {"date-language", "fr"},
      {"left", "closed"},
      {"panel", "layers"},
      {"default-layout", "single"},
      {"default-zoom", "fit-page"},
      {"autosave", "off"},
      {"autosave-minutes", "7"},
      {"author", "Ann"},
      {"ui-scale", "150"},
      {"flatten-fill-sign", "true"},
      {"combine-view", "list"},
      {"combine-zoom", "150"},
      {"page-cache", "32"},
      {"mode", "sign"},
      {"dialog", "split"},
      {"home", ""},
      {"page", "2"},
      {"zoom", "200"},
      {"layout", "single"},
  };
  for (const auto& c : cases) {
    // A fresh application per row keeps an earlier override from already having changed the
    // record.
    App app{register_units};
    ASSERT_TRUE(
        test::open_pdf_bytes(app, "a.pdf", std::nullopt, testkit::pdf(testkit::document("", 3)), std::nullopt).ok());
    // Taken after the document is opened, so whatever opening does to the record is not counted as
    // the override's doing.
    const std::string before = test::saved_record(app);
    // Acceptance is asserted because a refused override would leave the record equal and could
    // pass for a setting that isn't stored.
    ASSERT_TRUE(app.apply_setting_override(c.key, c.value).ok()) << c.key;
    EXPECT_EQ(test::saved_record(app) != before, app.override_changes_stored_setting(c.key)) << c.key;
  }
}

TEST(SettingOverride, PageNumbersOfTheActiveDocument) {
  App app{register_units};
  const auto pdf = testkit::pdf(testkit::document("", 5));
  ASSERT_TRUE(test::open_pdf_bytes(app, "five.pdf", std::nullopt, pdf, std::nullopt).ok());
  // Input counts from 1 and the view from 0, so "3" gives 2. Out-of-range numbers are clamped: "0"
  // lands on the first page like "1", and "99" on index 4, the last of five. A leading plus is
  // accepted, a leading blank is not.
  const struct {
    std::string value;
    std::string refusal;
    std::uint64_t page;  // from 0, after the override
  } cases[] = {
      {"3", "", 2},
      {"0", "", 0},
      {"+4", "", 3},
      {"1", "", 0},
      {"99", "", 4},
      {"-1", "invalid digit found in string", 4},
      {" 2", "invalid digit found in string", 4},
      {"", "cannot parse integer from empty string", 4},
      {"99999999999999999999", "number too large to fit in target type", 4},
  };
  for (const auto& c : cases) {
    // Puts the view on the last page explicitly, so the refused rows that follow have a known page
    // to keep even if the clamping row before them failed.
    if (c.value == "-1") test::go_to_page(app, 4);
    EXPECT_EQ(outcome(app, {"page", c.value, ""}), c.refusal) << c.value;
    EXPECT_EQ(app.documents()[0].canvas.current_page, c.page) << c.value;
  }
}

TEST(SettingOverride, RotationSelectionAndToolOfTheActiveDocument) {
  App app{register_units};
  ASSERT_TRUE(
      test::open_pdf_bytes(app, "five.pdf", std::nullopt, testkit::pdf(testkit::document("", 5)), std::nullopt).ok());
  // Whole turns are taken off, so 450 - 360 = 90. After "-90" the view shows 270 because the
  // previous row set it, not because the angle wrapped; the refusal message tells the two apart.
  // 70000 is more than a std::uint16_t can hold and must be refused rather than cut down.
  const struct {
    const char* value;
    const char* refusal;
    std::uint16_t rotation;  // after the override
  } rotations[] = {
      {"90", "", 90},
      {"450", "", 90},
      {"0", "", 0},
      {"270", "", 270},
      {"45", "rotate: 0, 90, 180 or 270", 270},
      {"-90", "rotate: 0, 90, 180 or 270", 270},
      {"70000", "rotate: 0, 90, 180 or 270", 270},
  };
  for (const auto& c : rotations) {
    EXPECT_EQ(outcome(app, {"rotate", c.value, ""}), c.refusal) << c.value;
    EXPECT_EQ(app.documents()[0].canvas.rotation, c.rotation) << c.value;
  }

  // An accepted list replaces the selection instead of adding to it. Numbers count from 1 with 0
  // taken as the first page, so "1,3,5" gives {0, 2, 4}. Page 9 of five is dropped from "4,9",
  // whereas a trailing comma refuses the whole list and keeps the old selection.
  const struct {
    const char* value;
    const char* refusal;
    std::set<std::uint64_t> selected;  // from 0, after the override
  } selections[] = {
      {"1,3,5", "", {0, 2, 4}},
      {" 2 , 4 ", "", {1, 3}},
      {"0", "", {0}},
      {"1,3,", "select: comma-separated page numbers", {0}},
      {"4,9", "", {3}},  // past the end: dropped
      {"", "select: comma-separated page numbers", {3}},
  };
  for (const auto& c : selections) {
    EXPECT_EQ(outcome(app, {"select", c.value, ""}), c.refusal) << c.value;
    EXPECT_EQ(organise_of(app.documents()[0]).selected_pages, c.selected) << c.value;
  }

  ASSERT_EQ(outcome(app, {"quick", "measure-area", ""}), "");
  // Compares the tag together with the number that picks the tool within it; for comment tools
  // that number is the CommentTool value.
  EXPECT_EQ(app.ctx().tools().current(), (QuickTool{QuickToolTag::Measure, 2}));
  ASSERT_EQ(outcome(app, {"quick", "strikeout", ""}), "");
  EXPECT_EQ(app.ctx().tools().current(),
            (QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(CommentTool::StrikeOut)}));
  EXPECT_EQ(outcome(app, {"quick", "attach", ""}), "unknown tool attach");
  EXPECT_EQ(app.ctx().tools().current(),
            (QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(CommentTool::StrikeOut)}))
      << "a refused tool leaves the one in use";
}

TEST(SettingOverride, LayersAreShownAndHiddenByTheirNames) {
  App app{register_units};
  // Objects 10 and 11 must keep the numbers that the OCGs array refers to. The OFF array names 11,
  // so Notes starts hidden and Maps shown.
  const std::string objects = testkit::document("/OCProperties << /OCGs [10 0 R 11 0 R] /D << /OFF [11 0 R] >> >>") +
                              testkit::obj(10, "<< /Type /OCG /Name (Maps) >>") +
                              testkit::obj(11, "<< /Type /OCG /Name (Notes) >>");
  ASSERT_TRUE(test::open_pdf_bytes(app, "layers.pdf", std::nullopt, testkit::pdf(objects), std::nullopt).ok());
  // Asks the engine again on every call, giving the flags in the order Maps, Notes.
  const auto visible = [&] {
    std::vector<bool> flags;
    for (const auto& layer : app.engine().document(app.documents()[0].id)->view().layers)
      flags.push_back(layer.visible);
    return flags;
  };
  ASSERT_EQ(visible(), (std::vector<bool>{true, false}));
  // The name ends at the first equals sign: "Notes=off=x" names Notes with the value "off=x",
  // which is not "off", so the layer stays shown. Names are case-sensitive, so "notes" finds no
  // layer.
  const struct {
    const char* value;
    const char* refusal;
    std::vector<bool> visible;  // after the override
  } cases[] = {
      {"Notes=on", "", {true, true}},
      {"Maps=off", "", {false, true}},
      {"Maps=no", "", {true, true}},  // anything but off shows it
      {"Notes=off=x", "", {true, true}},
      {"Notes=off", "", {true, false}},
      {"notes=on", "no layer named notes", {true, false}},
      {"Notes", "expected NAME=on|off", {true, false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(app, {"layer", c.value, ""}), c.refusal) << c.value;
    EXPECT_EQ(visible(), c.visible) << c.value;
  }
}

}  // namespace
}  // namespace vl::desktop
