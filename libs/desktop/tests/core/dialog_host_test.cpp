// The dialog host's one modal: a dialog opened while another shows takes
// its place, and the one it replaced is cancelled, so that nothing of it
// stays behind; opening the shown dialog again keeps it as it is. A prompt
// that waits shows alone while the dialog steps aside, and Escape closes a
// drop-down open over the dialog before the dialog itself.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "desktop/core/unit.hpp"
#include "desktop/widgets.hpp"
#include "support/toolkit_windows.hpp"
#include "support/unit_harness.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

using test::centred;
using test::on_screen;
using test::UnitHarness;

// A dialog that shows its text and counts how it ended.
class ProbeDialog final : public DialogUnit {
 public:
  ProbeDialog(std::string id, DialogKind kind, std::string text, const char* popup)
      : id_(std::move(id)), kind_(kind), text_(std::move(text)), popup_(popup) {}
  std::string_view id() const override { return id_; }
  DialogKind kind() const override { return kind_; }
  bool ready(const Ctx&) const override { return ready_; }
  DialogFrame frame() const override { return {.popup_id = popup_}; }
  Answer body(Ctx& ctx) override {
    ctx.widgets().label(text_);
    if (with_choice_) {
      const std::vector<std::string> items = {"First", "Second"};
      ctx.widgets().combo("##choice", items, choice_, 120, {}, "Choice");
    }
    return Answer::Open;
  }
  void confirmed(Ctx&) override { ++confirmed_; }
  void cancelled(Ctx&) override { ++cancelled_; }

  bool ready_ = true;
  bool with_choice_ = false;
  std::size_t choice_ = 0;
  int confirmed_ = 0;
  int cancelled_ = 0;

 private:
  std::string id_;
  DialogKind kind_;
  std::string text_;
  const char* popup_;
};

struct Opening {
  const char* name;
  std::vector<DialogKind> opened;  // in this order, then one frame
  DialogKind shown;
  int about_cancelled;
  int shortcuts_cancelled;
};

TEST(DialogHost, ADialogOpenedOverAnotherReplacesItAndCancelsIt) {
  const Opening cases[] = {
      {"one", {DialogKind::About}, DialogKind::About, 0, 0},
      {"a second over the first", {DialogKind::About, DialogKind::Shortcuts}, DialogKind::Shortcuts, 1, 0},
      {"the shown one again", {DialogKind::About, DialogKind::About}, DialogKind::About, 0, 0},
      {"back to the first before a frame",
       {DialogKind::About, DialogKind::Shortcuts, DialogKind::About},
       DialogKind::About,
       0,
       1},
  };
  for (const Opening& c : cases) {
    SCOPED_TRACE(c.name);
    UnitHarness h;
    ProbeDialog* about = h.add<ProbeDialog>("dialog.about", DialogKind::About, "About body", "about_dialog");
    ProbeDialog* shortcuts =
        h.add<ProbeDialog>("dialog.shortcuts", DialogKind::Shortcuts, "Shortcuts body", "shortcuts_dialog");
    ASSERT_TRUE(about && shortcuts);
    // The first is on screen before the others are asked for.
    h.ctx().dialogs().open(Dialog{c.opened.front()});
    h.frame();
    for (std::size_t i = 1; i < c.opened.size(); ++i) h.ctx().dialogs().open(Dialog{c.opened[i]});
    h.frame();
    h.frame();
    EXPECT_EQ(h.dialog(), c.shown);
    EXPECT_EQ(shows_label(h.tree(), "About body"), c.shown == DialogKind::About);
    EXPECT_EQ(shows_label(h.tree(), "Shortcuts body"), c.shown == DialogKind::Shortcuts);
    EXPECT_EQ(about->cancelled_, c.about_cancelled);
    EXPECT_EQ(shortcuts->cancelled_, c.shortcuts_cancelled);
    EXPECT_EQ(about->confirmed_ + shortcuts->confirmed_, 0);
    // Escape ends the one that shows, and only it.
    h.press(shell::Key::Escape);
    EXPECT_FALSE(h.dialog());
    EXPECT_EQ(about->cancelled_ + shortcuts->cancelled_, c.about_cancelled + c.shortcuts_cancelled + 1);
  }
}

// What is open and what shows: only a dialog a unit draws now counts, and
// a value nothing would draw does not outlive the frame.
struct Showing {
  const char* name;
  DialogKind opened;
  bool about_ready;
  bool reported;  // before a frame and after it
  bool kept;      // still the open value after a frame
};

TEST(DialogHost, OnlyTheDialogAUnitDrawsIsReportedOnScreen) {
  const Showing cases[] = {
      {"a unit draws it", DialogKind::About, true, true, true},
      {"its unit has nothing to show", DialogKind::About, false, false, false},
      {"no unit draws its kind", DialogKind::Preferences, true, false, false},
  };
  for (const Showing& c : cases) {
    SCOPED_TRACE(c.name);
    UnitHarness h;
    ProbeDialog* about = h.add<ProbeDialog>("dialog.about", DialogKind::About, "About body", "about_dialog");
    ASSERT_TRUE(about);
    about->ready_ = c.about_ready;
    h.ctx().dialogs().open(Dialog{c.opened});
    EXPECT_EQ(h.ctx().dialogs().on_screen(h.ctx()).has_value(), c.reported);
    h.frame();
    EXPECT_EQ(h.ctx().dialogs().on_screen(h.ctx()).has_value(), c.reported);
    EXPECT_EQ(h.ctx().dialogs().current().has_value(), c.kept);
    EXPECT_EQ(shows_label(h.tree(), "About body"), c.reported);
  }
}

// A question in a modal window of its own while it waits.
class ProbePrompt final : public PromptUnit {
 public:
  explicit ProbePrompt(PromptPlace place) : place_(place) {}
  std::string_view id() const override { return "prompt.probe"; }
  bool waiting(const Ctx&) const override { return waiting_; }
  PromptPlace place() const override { return place_; }
  void draw(Ctx& ctx) override {
    ImGui::OpenPopup("probe_prompt");
    if (!ImGui::BeginPopupModal("probe_prompt", nullptr,
                                ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
      return;
    }
    ctx.widgets().label("The question");
    ImGui::EndPopup();
  }

  bool waiting_ = false;

 private:
  PromptPlace place_;
};

TEST(DialogHost, AWaitingPromptShowsAloneAndTheDialogComesBackAsItWas) {
  for (const PromptPlace place : {PromptPlace::BeforeDialog, PromptPlace::AfterDialog}) {
    SCOPED_TRACE(static_cast<int>(place));
    UnitHarness h;
    ProbeDialog* about = h.add<ProbeDialog>("dialog.about", DialogKind::About, "About body", "about_dialog");
    ProbePrompt* prompt = h.add<ProbePrompt>(place);
    ASSERT_TRUE(about && prompt);
    about->with_choice_ = true;
    about->choice_ = 1;
    h.ctx().dialogs().open(Dialog{DialogKind::About});
    h.frame();
    h.frame();
    ASSERT_TRUE(on_screen("about_dialog"));
    prompt->waiting_ = true;
    for (int frame = 0; frame < 4; ++frame) h.frame();
    EXPECT_TRUE(on_screen("probe_prompt"));
    EXPECT_TRUE(centred("probe_prompt"));
    EXPECT_FALSE(on_screen("about_dialog"));
    EXPECT_FALSE(shows_label(h.tree(), "About body"));
    // Still open, only out of the way.
    EXPECT_EQ(h.dialog(), DialogKind::About);
    prompt->waiting_ = false;
    h.frame();
    h.frame();
    EXPECT_FALSE(on_screen("probe_prompt"));
    EXPECT_TRUE(on_screen("about_dialog"));
    EXPECT_TRUE(shows_label(h.tree(), "About body"));
    EXPECT_EQ(about->choice_, 1u);
    EXPECT_EQ(about->cancelled_ + about->confirmed_, 0);
  }
}

bool choices_listed(const UnitHarness& h) {
  for (const auto& [id, node] : h.tree().nodes) {
    if (node.role == "Option") return true;
  }
  return false;
}

TEST(DialogHost, EscapeClosesADropDownOverTheDialogBeforeTheDialog) {
  UnitHarness h;
  ProbeDialog* about = h.add<ProbeDialog>("dialog.about", DialogKind::About, "About body", "about_dialog");
  ASSERT_TRUE(about);
  about->with_choice_ = true;
  h.ctx().dialogs().open(Dialog{DialogKind::About});
  h.frame();
  const std::optional<a11y::NodeId> choice = enabled_widget(h.tree(), "ComboBox", "Choice");
  ASSERT_TRUE(choice);
  h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *choice}});
  ASSERT_TRUE(choices_listed(h));
  h.press(shell::Key::Escape);
  EXPECT_FALSE(choices_listed(h));
  EXPECT_EQ(h.dialog(), DialogKind::About);
  EXPECT_EQ(about->cancelled_, 0);
  h.press(shell::Key::Escape);
  EXPECT_FALSE(h.dialog());
  EXPECT_EQ(about->cancelled_, 1);
}

}  // namespace
}  // namespace vl::desktop
