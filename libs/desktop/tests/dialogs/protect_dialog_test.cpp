// Protect Using Password on its own: the strength line's ratings, the
// checks that keep Apply disabled and their order, the scope the RC4
// levels force, and the one engine edit Apply leaves, which encrypts the
// saved file with the typed password in the slot Viewing or Editing chose;
// Escape over an open drop-down keeps what was typed.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/protect/password_rules.hpp"
#include "dialogs/protect/protect_dialog.hpp"
#include "locked_pdf.hpp"
#include "support/unit_harness.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

// Length is counted in characters and variety in classes: lower case, upper case, digits and
// symbols. In these rows 12 characters of three classes or more are Strong, 8 or more of two
// classes reach Medium, and anything shorter than 8 or of a single class is Weak. The row with
// Ab1! shows why bytes won't do: its 9 bytes would pass the limit of 8, but it has 7 characters.
TEST(PasswordStrength, RatesByCharactersAndClasses) {
  const struct {
    const char* password;
    std::string_view word;
  } rows[] = {
      {"Tr0ub4dor&3x", "Strong"},                                // 12 of four classes
      {"abcdef123456", "Medium"},                                // 12 of two
      {"abcdefghijkl", "Weak"},                                  // 12 of one
      {"abcd1234", "Medium"},                                    // 8 of two
      {"abcdefgh", "Weak"},                                      // 8 of one
      {"aB3$xyz", "Weak"},                                       // 7 of four: never above Weak
      {"Ab1!\u00e9\u00e9x", "Weak"},                             // 7 characters in 9 bytes
      {"\u00e9\u00e9\u00e9\u00e91234", "Medium"},                // 8 characters in 12 bytes
      {"\u041f\u0430\u0440\u043e\u043b\u044c123456", "Strong"},  // Cyrillic upper, lower, digits
      {"abcdefghijk ", "Medium"},                                // a space is a symbol
      {"\u0663\u0663\u0663\u0663abcd", "Weak"},                  // Arabic-Indic digits: neither digits nor symbols
      {"", "Weak"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.password);
    EXPECT_EQ(protect_ui::password_strength(row.password).word, row.word);
  }
  EXPECT_EQ(protect_ui::password_strength("Tr0ub4dor&3x").colour, (theme::Colour{45, 157, 91, 255}));
  EXPECT_EQ(protect_ui::password_strength("abcd1234").colour, (theme::Colour{232, 138, 26, 255}));
  EXPECT_EQ(protect_ui::password_strength("abc").colour, (theme::Colour{211, 47, 47, 255}));
}

// Letters outside ASCII can still have a case, but the Arabic-Indic digit belongs to no class, so
// four of them add length and no variety. Plain ASCII runs from the blank to the tilde; the tab
// and 0x7f lie outside it and are refused.
TEST(PasswordStrength, CharacterClasses) {
  EXPECT_TRUE(protect_ui::is_lower(U'\u00e9'));
  EXPECT_TRUE(protect_ui::is_upper(U'\u00c9'));
  EXPECT_FALSE(protect_ui::is_digit(U'\u0663'));
  EXPECT_FALSE(protect_ui::is_symbol(U'\u0663'));
  EXPECT_FALSE(protect_ui::is_symbol(U'\u6771'));  // a letter, neither case
  EXPECT_TRUE(protect_ui::is_symbol(U'&'));
  EXPECT_TRUE(protect_ui::is_plain_ascii_char(U' '));
  EXPECT_TRUE(protect_ui::is_plain_ascii_char(U'~'));
  EXPECT_FALSE(protect_ui::is_plain_ascii_char(U'\t'));
  EXPECT_FALSE(protect_ui::is_plain_ascii_char(U'\x7f'));
}

// The rules are tried in a fixed order: an empty password, then a confirmation that differs, then
// characters the level can't take. Levels 0 to 2 want plain ASCII and level 3 does not, so a
// matching pair with an accented letter fails at 0, 1 and 2 and passes at 3.
TEST(ProtectValidation, FirstBrokenRuleWinsAndOnlyTheOlderCiphersWantAscii) {
  constexpr std::string_view kEmpty = "Type a password.";
  constexpr std::string_view kDiffer = "The passwords don't match.";
  constexpr std::string_view kAscii = "This compatibility level supports only plain ASCII passwords.";
  const struct {
    const char* password;
    const char* confirmation;
    std::uint8_t level;
    std::optional<std::string_view> problem;
    bool shown;  // whether the dialog shows it
  } rows[] = {
      {"", "", 3, kEmpty, false},
      {"", "typed", 3, kEmpty, true},
      {"secret", "secreT", 3, kDiffer, true},
      {"secret", "", 3, kDiffer, true},
      {"secret", "secret", 3, std::nullopt, true},
      {"caf\u00e9", "caf\u00e9", 3, std::nullopt, true},
      {"caf\u00e9", "caf\u00e9", 2, kAscii, true},
      {"caf\u00e9", "caf\u00e9", 1, kAscii, true},
      {"caf\u00e9", "caf\u00e9", 0, kAscii, true},
      {"caf\u00e9", "cafe", 0, kDiffer, true},  // the match is checked before the characters
      {"tab\there", "tab\there", 2, kAscii, true},
      {"tab\there", "tab\there", 3, std::nullopt, true},
      {"a space ~", "a space ~", 0, std::nullopt, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.password) + " / " + row.confirmation + " at " + std::to_string(row.level));
    ProtectPasswordDialog state;
    state.password = row.password;
    state.confirmation = row.confirmation;
    state.settings.compatibility = row.level;
    EXPECT_EQ(state.validate(), row.problem);
    // A problem and its message are separate: with both fields empty the problem still holds Apply
    // back, but there is nothing to show yet.
    EXPECT_EQ(protect_ui::any_filled(state.password, state.confirmation), row.shown);
    // What the dialog lets through, the engine takes.
    if (!row.problem) {
      EXPECT_TRUE(std::get<engine::ProtectWithPassword>(state.to_edit().value()).settings.validate().ok());
    }
  }
}

// Each round starts with encrypt_metadata off, so a true afterwards can come from the call alone.
// Levels 0 and 1 turn it on; levels 2 and 3 keep the choice.
TEST(ProtectValidation, TheRc4LevelsPutTheScopeBackToAllContents) {
  for (const int level : {0, 1, 2, 3}) {
    SCOPED_TRACE(level);
    ProtectPasswordDialog state;
    state.settings.encrypt_metadata = false;
    state.settings.compatibility = static_cast<std::uint8_t>(level);
    state.hold_scope_to_level();
    EXPECT_EQ(state.settings.encrypt_metadata, level <= 1);
  }
}

// The same name means two things: in the dialog's state open_password is the choice, true for
// Viewing, and in the settings it is the password itself. The slot not chosen stays empty. The
// printing setting goes through with Viewing as well.
TEST(ProtectValidation, ThePasswordGoesIntoTheSlotTheChoiceNames) {
  ProtectPasswordDialog state;
  state.password = state.confirmation = "Tr0ub4dor&3x";
  state.settings.printing = 1;
  const auto viewing = std::get<engine::ProtectWithPassword>(state.to_edit().value()).settings;
  EXPECT_EQ(viewing.open_password, "Tr0ub4dor&3x");
  EXPECT_EQ(viewing.permissions_password, std::nullopt);
  EXPECT_EQ(viewing.printing, 1);
  state.open_password = false;
  const auto editing = std::get<engine::ProtectWithPassword>(state.to_edit().value()).settings;
  EXPECT_EQ(editing.open_password, std::nullopt);
  EXPECT_EQ(editing.permissions_password, "Tr0ub4dor&3x");
}

struct ProtectFlow : ::testing::Test {
  void SetUp() override {
    dialog = h.add<ProtectDialog>();
    const auto opened = h.open("report.pdf", testkit::pdf(testkit::document("", 2)));
    ASSERT_TRUE(opened);
    id = *opened;
  }
  void show() {
    ASSERT_TRUE(h.run("protect.password").ok());
    h.settle();
    ASSERT_EQ(h.dialog(), DialogKind::Protect);
  }
  // Unlike the lookup in act, this one finds disabled widgets too, which is how a test can see
  // that Apply is there but disabled. It gives null when nothing matches. The pointer leads into
  // the tree, so tests look a widget up again after a change instead of keeping it.
  const a11y::Node* node(const std::string& role, const std::string& label) {
    for (const auto& [key, n] : h.tree().nodes) {
      if (n.role == role && n.label == label) return &n;
    }
    return nullptr;
  }
  void act(const std::string& role, const std::string& label) {
    const std::optional<a11y::NodeId> widget = enabled_widget(h.tree(), role, label);
    ASSERT_TRUE(widget) << role << " " << label;
    h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *widget}});
  }
  // The text goes straight into the dialog's state and replaces what was there, without passing
  // through the fields. The settle afterwards brings the tree up to date, so the message and the
  // Apply button match the new text.
  void type(const std::string& password, const std::string& confirmation) {
    dialog->state().password = password;
    dialog->state().confirmation = confirmation;
    h.settle();
  }
  // The document as the next save writes it, opened with that password.
  bool opens_with(std::optional<std::string> password) {
    auto saved = h.engine().save_full_bytes(id);
    EXPECT_TRUE(saved.ok());
    // A fresh engine knows nothing of the open document, so the answer rests on the saved bytes
    // and the password alone; nullopt stands for opening without one.
    engine::Engine reader;
    return reader.open("saved.pdf", std::nullopt, saved.value(), std::move(password)).ok();
  }

  test::UnitHarness h;
  ProtectDialog* dialog = nullptr;
  engine::DocumentId id{};
};

TEST_F(ProtectFlow, AFreshDialogOffersViewingAndKeepsApplyDisabledWithoutAMessage) {
  // Something left in the state beforehand shows that opening the dialog clears it.
  dialog->state().password = "left from before";
  show();
  EXPECT_EQ(dialog->state().password, "");
  const a11y::Node* viewing = node("RadioButton", "Viewing");
  ASSERT_TRUE(viewing);
  EXPECT_EQ(viewing->selected, true);
  EXPECT_EQ(node("RadioButton", "Editing")->selected, false);
  ASSERT_TRUE(node("Button", "Apply"));
  EXPECT_TRUE(node("Button", "Apply")->disabled);
  EXPECT_FALSE(shows_label(h.tree(), "Type a password."));
  type("", "x");
  EXPECT_TRUE(shows_label(h.tree(), "Type a password."));
  type("abcd1234", "abcd1234");
  EXPECT_TRUE(shows_label(h.tree(), "Strength: Medium"));
  EXPECT_FALSE(node("Button", "Apply")->disabled);
}

TEST_F(ProtectFlow, TheAdvancedGridShowsThePermissionsOnlyForEditing) {
  show();
  act("Button", "Advanced Options");
  EXPECT_TRUE(dialog->state().advanced_open);
  EXPECT_TRUE(node("ComboBox", "Compatibility"));
  EXPECT_FALSE(node("ComboBox", "Printing allowed"));
  act("RadioButton", "Editing");
  EXPECT_FALSE(dialog->state().open_password);
  EXPECT_TRUE(node("ComboBox", "Printing allowed"));
  EXPECT_TRUE(node("ComboBox", "Changes allowed"));
  const a11y::Node* readers =
      node("CheckBox", "Enable text access for screen reader devices for the visually impaired");
  ASSERT_TRUE(readers);
  // At an RC4 level the metadata cannot stay in the clear.
  dialog->state().settings.encrypt_metadata = false;
  // The level is set directly in the state, so it is the settle that has to apply the rule and
  // switch the metadata back on.
  dialog->state().settings.compatibility = 1;
  h.settle();
  EXPECT_TRUE(dialog->state().settings.encrypt_metadata);
  EXPECT_TRUE(node("RadioButton", "All document contents except metadata")->disabled);
  // The two entries match, so the next rule in line is the one that fails: the accented letter
  // isn't plain ASCII, and level 1 needs that.
  type("caf\u00e9", "caf\u00e9");
  EXPECT_TRUE(shows_label(h.tree(), "This compatibility level supports only plain ASCII passwords."));
  EXPECT_TRUE(node("Button", "Apply")->disabled);
}

TEST_F(ProtectFlow, ApplyWithViewingEncryptsTheSavedFileAndForgetsThePassword) {
  show();
  type("Tr0ub4dor&3x", "Tr0ub4dor&3x");
  act("Button", "Apply");
  EXPECT_EQ(h.dialog(), std::nullopt);
  ASSERT_TRUE(h.notice());
  EXPECT_EQ(h.notice()->text, "Password protection will be applied when you save");
  EXPECT_EQ(h.engine().document(id)->undo_label(), "Protect with password");
  // Both fields are wiped once the edit has been applied, so the password doesn't stay in the
  // dialog's state.
  EXPECT_EQ(dialog->state().password, "");
  EXPECT_EQ(dialog->state().confirmation, "");
  EXPECT_FALSE(opens_with(std::nullopt));
  EXPECT_TRUE(opens_with("Tr0ub4dor&3x"));
}

TEST_F(ProtectFlow, ApplyWithEditingLeavesTheFileOpenableWithoutAPassword) {
  show();
  act("RadioButton", "Editing");
  type("owner-only", "owner-only");
  act("Button", "Apply");
  // The file opens without a password below, so this check is what shows that protection was
  // applied at all.
  ASSERT_TRUE(h.engine().document(id)->security());
  EXPECT_TRUE(opens_with(std::nullopt));
}

TEST_F(ProtectFlow, EscapeWithTheCompatibilityListOpenClosesOnlyTheList) {
  show();
  type("Tr0ub4dor&3x", "Tr0ub4dor&3x");
  act("Button", "Advanced Options");
  act("ComboBox", "Compatibility");
  ASSERT_TRUE(node("Option", "PDF 2.0 and later (256-bit AES)"));
  // The first Escape goes to the open list and the second to the dialog; the typed passwords
  // survive the first one.
  h.press(shell::Key::Escape);
  EXPECT_FALSE(node("Option", "PDF 2.0 and later (256-bit AES)"));
  EXPECT_EQ(h.dialog(), DialogKind::Protect);
  EXPECT_EQ(dialog->state().password, "Tr0ub4dor&3x");
  EXPECT_EQ(dialog->state().confirmation, "Tr0ub4dor&3x");
  h.press(shell::Key::Escape);
  EXPECT_EQ(h.dialog(), std::nullopt);
  EXPECT_EQ(h.engine().document(id)->undo_label(), std::nullopt);
}

// The form is valid when Cancel is pressed, so the absent undo step is down to Cancel and not to a
// disabled Apply.
TEST_F(ProtectFlow, CancelAppliesNothing) {
  show();
  type("Tr0ub4dor&3x", "Tr0ub4dor&3x");
  act("Button", "Cancel");
  EXPECT_EQ(h.dialog(), std::nullopt);
  EXPECT_EQ(h.engine().document(id)->undo_label(), std::nullopt);
}

// The fixture isn't used because it opens a document of its own. The command refuses before a
// dialog is shown, and its error text tells the user which password is needed.
TEST(ProtectCommand, OnlyTheOwnerMayChangeSecurity) {
  test::UnitHarness h;
  h.add<ProtectDialog>();
  ASSERT_TRUE(h.open("locked.pdf", test::locked_pdf()));
  const auto refused = h.run("protect.password");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            "Only the document's owner can change its security (open it with the permissions password)");
  EXPECT_EQ(h.dialog(), std::nullopt);
}

}  // namespace
}  // namespace vl::desktop
