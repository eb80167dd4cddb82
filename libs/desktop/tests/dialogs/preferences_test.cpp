// The Preferences dialog in the application: typed numbers held to the
// settings' ranges, the interface language switched in the frame it is
// picked, and the date pattern checked by the engine as it is typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/core/app.hpp"
#include "desktop/i18n.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/preferences/preference_choices.hpp"
#include "dialogs/preferences/preferences_dialog.hpp"
#include "engine/dates.hpp"
#include "shell/test_shell.hpp"
#include "support/whole_app.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

// Each test starts with the dialog already open on a running app and drives it through shell
// events and accessibility nodes, then reads the settings and the engine to see what was stored.
class Preferences : public test::WholeApp {
 protected:
  // The clock is fixed before the dialog opens because labels checked later, such as 2025-12-30 or
  // Tuesday, December 30, 2025, are today's date written out. A failed ASSERT here keeps the test
  // body from running, so no test clicks into a dialog that did not open.
  void SetUp() override {
    // Tuesday 30 December 2025, 12:00 UTC.
    app.engine().set_fixed_clock([] { return std::int64_t{1767096000}; });
    ASSERT_TRUE(app.run_command("app.preferences").ok());
    pump();
    ASSERT_EQ(app.dialog(), Dialog{DialogKind::Preferences});
  }
  // The current catalog outlives a test's app. A test that switched to German or Russian would
  // otherwise leave the next one looking for English labels that are not there.
  void TearDown() override { i18n::set_current(i18n::english()); }
  // Finds the first node whose role and label both match exactly, or gives null. The pointer leads
  // into the app's tree, which a pump may rebuild, so look the node up again after each pump
  // rather than keeping it.
  const a11y::Node* node(const std::string& role, const std::string& label) {
    for (const auto& [id, n] : app.tree().nodes) {
      if (n.role == role && n.label == label) return &n;
    }
    return nullptr;
  }
  // Clicks into the field, replaces its text and presses Enter.
  void type_into(const std::string& role, const std::string& label, const std::string& text) {
    // ASSERT leaves this helper but not the test that called it, so a missing field is reported
    // under its label and the caller's next checks still run.
    const a11y::Node* field = node(role, label);
    ASSERT_TRUE(field && field->rect) << label;
    // The centre of the rectangle, read before the first pump: corners at (10, 20) and (110, 40)
    // give x = 60, y = 30.
    const float x = ((*field->rect)[0] + (*field->rect)[2]) / 2, y = ((*field->rect)[1] + (*field->rect)[3]) / 2;
    shell.send({shell::PointerMoved{x, y}});
    pump();
    shell.send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, true, {}}});
    pump();
    shell.send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, false, {}}});
    pump();
    // Ctrl+A selects the old value so that what follows replaces it. Without it the new text would
    // be inserted into the old, and 150 typed into a field holding 10 would not read 150.
    shell.send({shell::KeyEvent{shell::Key::A, true, false, {.ctrl = true}}});
    shell.send({shell::KeyEvent{shell::Key::A, false, false, {.ctrl = true}}});
    pump();
    // An empty text has nothing to insert, so Backspace deletes the selection instead.
    if (text.empty()) {
      shell.send({shell::KeyEvent{shell::Key::Backspace, true, false, {}}});
      shell.send({shell::KeyEvent{shell::Key::Backspace, false, false, {}}});
    } else {
      shell.send({shell::TextEvent{text}});
    }
    pump();
    shell.send({shell::KeyEvent{shell::Key::Enter, true, false, {}}});
    shell.send({shell::KeyEvent{shell::Key::Enter, false, false, {}}});
    pump();
  }
  // Clicks by node id, without moving the pointer, so the target needs no rectangle. A null
  // target, as node gives for a label that is not in the tree, fails here instead of being
  // dereferenced.
  void act(const a11y::Node* target) {
    ASSERT_TRUE(target);
    shell.send({shell::WidgetAction{shell::WidgetActionKind::Click, target->id}});
    pump();
  }
};

TEST_F(Preferences, TypedNumbersAreHeldToTheSettingsRanges) {
  struct Case {
    std::string field;
    std::string typed;
    std::function<double(const Settings&)> stored;
    double expected;
  };
  // The three settings are read as double so that one table and one comparison serve them.
  const auto minutes = [](const Settings& s) { return static_cast<double>(s.autosave_minutes); };
  const auto recent = [](const Settings& s) { return static_cast<double>(s.recent_limit); };
  // The field takes a percentage and the setting holds a factor: 150 is stored as 1.5. 9000 would
  // be 90 and is held to 64, while 2 would be 0.02 and is raised to 0.08.
  const auto zoom = [](const Settings& s) { return static_cast<double>(s.default_zoom.zoom); };
  const std::vector<Case> cases = {
      {"Save recovery copies every", "150", minutes, 99},
      {"Save recovery copies every", "0", minutes, 1},
      {"Save recovery copies every", "7", minutes, 7},
      {"Recent files to keep", "500", recent, 100},
      {"Recent files to keep", "-4", recent, 0},
      {"Recent files to keep", "25", recent, 25},
      {"Custom zoom", "9000", zoom, 64},
      {"Custom zoom", "2", zoom, 0.08},
      {"Custom zoom", "150", zoom, 1.5},
  };
  // The rows share one dialog and run in order, each replacing the value before it. The checks
  // after the loop rely on the last row, which leaves the custom zoom at 150%.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " <- " + c.typed);
    type_into("NumberInput", c.field, c.typed);
    EXPECT_NEAR(c.stored(app.settings()), c.expected, 1e-6);
  }
  // A custom zoom typed picks Custom; what is stored is what the record keeps.
  EXPECT_EQ(app.settings().default_zoom.fit, FitMode::None);
  EXPECT_EQ(default_zoom_text(app.settings().default_zoom), "150%");
}

TEST_F(Preferences, EachChoiceReachesItsSetting) {
  struct Case {
    std::string role;
    std::string label;
    // Takes a mutable App because one row reaches the dialog through unit(); the rows that only
    // read accept it as const.
    std::function<bool(App&)> holds;
  };
  const std::vector<Case> cases = {
      {"RadioButton", "Dark gray", [](const App& a) { return a.settings().theme == ThemePreference::Dark; }},
      {"RadioButton", "Use system setting", [](const App& a) { return a.settings().theme == ThemePreference::System; }},
      {"RadioButton", "Read", [](const App& a) { return a.settings().default_mode == Mode::Read; }},
      {"RadioButton", "E-Sign", [](const App& a) { return a.settings().default_mode == Mode::Sign; }},
      {"RadioButton", "Two-page view", [](const App& a) { return a.settings().default_layout == "two-up"; }},
      {"RadioButton", "Single page", [](const App& a) { return a.settings().default_layout == "single"; }},
      {"RadioButton", "Zoom to page level",
       [](const App& a) { return a.settings().default_zoom.fit == FitMode::Page; }},
      {"RadioButton", "Custom",
       [](const App& a) {
         // The row before chose a page fit, so this shows that picking Custom clears the fit and
         // gives a factor of 1, which is 100%.
         return a.settings().default_zoom == DefaultZoom{1, FitMode::None};
       }},
      {"CheckBox", "Flatten Fill & Sign when saving",
       [](App& a) { return a.unit<PreferencesDialog>().flatten_fill_sign(); }},
      {"CheckBox", "Show page shadows", [](const App& a) { return !a.settings().page_shadows_enabled; }},
      {"CheckBox", "Update PDF modification date when saving",
       [](const App& a) { return !a.engine().update_mod_date(); }},
      {"CheckBox", "Enable JavaScript", [](const App& a) { return !a.engine().javascript_enabled(); }},
      {"CheckBox", "Reopen the files that were open when Vellarin last closed",
       [](const App& a) { return a.settings().reopen_last_session; }},
  };
  // Clicks add up over the rows. A radio row moves its group away from what an earlier row picked,
  // while a check box is clicked once and so ends opposite to where it started.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    act(node(c.role, c.label));
    EXPECT_TRUE(c.holds(app));
  }
}

TEST_F(Preferences, ListsPickDateFormatsAndLanguages) {
  // Opening the list and picking from it are two steps: the option is looked up after the first
  // act has pumped, when the opened list can be in the tree.
  act(node("ComboBox", "Fill & Sign dates"));
  act(node("Option", "2025-12-30   yyyy-mm-dd"));
  EXPECT_EQ(app.engine().date_format(), "yyyy-mm-dd");
  act(node("ComboBox", "Language"));
  act(node("Option", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"));
  EXPECT_EQ(app.engine().date_language(), std::optional<std::string>("ru"));
  act(node("ComboBox", "Language"));
  act(node("Option", "Same as interface (English)"));
  // Following the interface is stored as no language at all, not as "en", so the dates can change
  // along with the interface. The automatic interface size below is likewise an empty setting
  // rather than 1.0.
  EXPECT_FALSE(app.engine().date_language());
  act(node("ComboBox", "Interface size"));
  act(node("Option", "125%"));
  EXPECT_EQ(app.settings().ui_scale, std::optional<float>(1.25f));
  act(node("ComboBox", "Interface size"));
  act(node("Option", "Auto (100%)"));
  EXPECT_FALSE(app.settings().ui_scale);
}

TEST_F(Preferences, TheNameOnNewCommentsKeepsAtMost200Characters) {
  // 250 characters go in and 200 stay: the 150 a's and the first 50 b's. The two letters show that
  // the end is cut, not the beginning.
  type_into("TextInput", "Name on new comments", std::string(150, 'a') + std::string(100, 'b'));
  EXPECT_EQ(app.settings().author, std::string(150, 'a') + std::string(50, 'b'));
  type_into("TextInput", "Name on new comments", "J\u00f6rg");
  EXPECT_EQ(app.settings().author, "J\u00f6rg");
}

TEST_F(Preferences, ASmallerRecentLimitDropsTheOldestAtOnce) {
  // The list runs from newest at the front to oldest at the back, so file0 counts as the newest of
  // the twelve.
  for (int i = 0; i < 12; ++i) {
    const std::string name = "file" + std::to_string(i) + ".pdf";
    app.settings().recent.push_back(RecentFile{name, "/tmp/" + name, 1, 100});
  }
  type_into("NumberInput", "Recent files to keep", "3");
  ASSERT_EQ(app.settings().recent.size(), 3u);
  EXPECT_EQ(app.settings().recent.front().path, "/tmp/file0.pdf");
  // Raising the limit again brings nothing back: the entries beyond the first three were removed
  // from the settings, not hidden.
  type_into("NumberInput", "Recent files to keep", "12");
  EXPECT_EQ(app.settings().recent.size(), 3u);
}

TEST_F(Preferences, TheMinutesFieldIsDisabledWhileRecoveryCopiesAreOff) {
  act(node("CheckBox", "Automatically save recovery copies"));
  EXPECT_FALSE(app.settings().autosave_enabled);
  // The field stays in the tree while disabled, and switching the copies off leaves the stored
  // interval as it was.
  const a11y::Node* field = node("NumberInput", "Save recovery copies every");
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->disabled);
  EXPECT_EQ(app.settings().autosave_minutes, 1u);
}

TEST_F(Preferences, PickingDeutschSwitchesTheInterfaceInTheSameFrame) {
  act(node("ComboBox", "Interface language"));
  act(node("Option", "Deutsch"));
  EXPECT_EQ(app.settings().language, "de");
  EXPECT_EQ(i18n::current().code(), "de");
  // The window's bars read the German catalog's texts.
  const std::string open(i18n::find_catalog("de")->tr("Open"));
  // Guards the next check. If the catalog had no entry and tr gave back the English text, the
  // button would be found without any switch having happened.
  EXPECT_NE(open, "Open");
  EXPECT_TRUE(node("Button", open));
  // The settings record keeps it for the next start.
  Settings restarted = initial_settings();
  load_settings(restarted, app.engine(), save_settings(app.settings(), app.engine()));
  EXPECT_EQ(restarted.language, "de");
}

TEST_F(Preferences, TheDefaultNameOnNewCommentsReadsInTheInterfaceLanguage) {
  const struct {
    std::string author, language, shown;
  } cases[] = {
      {"Guest", "de", "Gast"},
      {"Gast", "ru", "\u0413\u043e\u0441\u0442\u044c"},
      {"\u0413\u043e\u0441\u0442\u044c", "en", "Guest"},
      {"Ada", "ru", "Ada"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.author + " in " + c.language);
    app.settings().author = c.author;
    ASSERT_TRUE(app.apply_setting_override("language", c.language).ok());
    pump();
    EXPECT_EQ(app.settings().author, c.shown);
  }
}

TEST_F(Preferences, ThePatternIsCheckedAsItIsTyped) {
  struct Case {
    std::string typed;
    std::string engine_pattern;  // after the edit
    std::string preset;          // the Fill & Sign dates box
    std::string under;           // the line under the field
  };
  // The order matters: the empty pattern is refused, so the engine keeps yyyy/d from the row above
  // and the box still reads Custom. A typed pattern that equals a listed one selects that entry
  // instead.
  const std::vector<Case> cases = {
      {"dd.mm.yyyy", "dd.mm.yyyy", "30.12.2025   dd.mm.yyyy", "Today: 30.12.2025"},
      {"yyyy/d", "yyyy/d", "Custom", "Today: 2025/30"},
      {"", "yyyy/d", "Custom", ""},
      {"dddd, mmmm d, yyyy", "dddd, mmmm d, yyyy", "Tuesday, December 30, 2025   dddd, mmmm d, yyyy",
       "Today: Tuesday, December 30, 2025"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    type_into("TextInput", "Pattern", c.typed);
    EXPECT_EQ(app.engine().date_format(), c.engine_pattern);
    const a11y::Node* box = node("ComboBox", "Fill & Sign dates");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->value, c.preset);
    if (c.under.empty()) {
      // The engine's reason for refusing it, in place of a date.
      const auto refused = engine::dates::validate_format("");
      // Makes sure there is a reason to read before error() is called on the result.
      ASSERT_FALSE(refused);
      EXPECT_TRUE(shows_label(app, refused.error()));
    } else {
      EXPECT_TRUE(shows_label(app, c.under));
    }
  }
}

TEST_F(Preferences, MonthNamesTheStandardFontsCannotDrawAreNamedOnce) {
  ASSERT_TRUE(app.engine().set_date_format("d mmmm yyyy").ok());
  struct Case {
    std::string language;
    std::string chars;  // none: no warning
  };
  // The pattern spells out the month, and the clock stands in December. The Russian name needs
  // Cyrillic letters, which the warning lists; the German and English names need none.
  const std::vector<Case> cases = {{"ru", "декабря"}, {"de", ""}, {"en", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ASSERT_TRUE(app.engine().set_date_language(c.language).ok());
    const std::optional<std::string> warning = prefs::unencodable_warning(app.engine(), c.language);
    EXPECT_EQ(warning.has_value(), !c.chars.empty());
    if (warning) {
      // The warning begins with the characters themselves, so the text up to its first space is
      // compared and the wording after it is free to change.
      EXPECT_EQ(warning->substr(0, warning->find(' ')), c.chars);
    }
  }
  // A pattern of digits and dots writes no month name, so no language has anything to warn about.
  ASSERT_TRUE(app.engine().set_date_format("dd.mm.yyyy").ok());
  for (const auto& language : engine::dates::kLanguages) {
    EXPECT_FALSE(prefs::unencodable_warning(app.engine(), language.code)) << language.code;
  }
}

TEST(PreferenceChoices, InterfaceSizeEntries) {
  struct Case {
    std::optional<float> setting;
    std::string text;
    std::optional<std::size_t> entry;
  };
  // Entry 0 is Auto and the fixed sizes follow. A size off the list still gets a text, rounded to
  // whole percent (1.123 reads 112%), but has no entry to highlight.
  const std::vector<Case> cases = {
      {std::nullopt, "Auto (100%)", 0},
      {1.1f, "110%", 5},
      {1.123f, "112%", std::nullopt},
      {0.5f, "50%", 1},
      {2.5f, "250%", 10},
      {3.0f, "300%", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prefs::size_text(c.setting, 1), c.text);
    EXPECT_EQ(prefs::size_entry(c.setting), c.entry) << c.text;
  }
}

}  // namespace
}  // namespace vl::desktop
