// The program's units as register_units lists them: each id once, each
// dialog kind with one unit, every command they run listed in the command
// table, every request the program asks answered, their stored members
// under names of their own; and each unit opening headless on a two-page
// document with no two widgets under one id, closing with Escape and
// keeping nothing once the tab closed.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "command_table/commands.hpp"
#include "core/settings_record.hpp"
#include "desktop/core/app.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/models/redaction_marks.hpp"
#include "desktop/requests/certificates.hpp"
#include "desktop/requests/closing.hpp"
#include "desktop/requests/combine_unlock.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/requests/prompts.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/units/units.hpp"
#include "forms/author/create.hpp"
#include "sign/self_signed.hpp"
#include "support/unit_harness.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

using test::UnitHarness;

// The dialogs the program still draws itself. A kind here has no unit yet;
// when one moves into a unit, it leaves this list.
const std::vector<DialogKind> kStillDrawnByApp = {};

// Two text fields, "a" and "b", on the active document's first page.
void add_fields(UnitHarness& h) {
  for (const auto& [name, y] : {std::pair{"a", 100.0}, std::pair{"b", 140.0}}) {
    ASSERT_TRUE(
        h.engine()
            .apply(*h.active(), engine::AddField{name, forms::author::new_kinds::Text{}, 0, {50, y, 250, y + 20}})
            .ok());
  }
}

// Dialogs that no command of theirs opens on an unchanged document: the
// request (or the step before the command) that does.
const std::map<std::string_view, std::function<void(UnitHarness&)>> kOpenedByRequest = {
    {"dialog.revert",
     [](UnitHarness& h) {
       // Revert needs something to undo.
       ASSERT_TRUE(h.engine().apply(*h.active(), engine::RotatePages{{0}, 90}).ok());
       ASSERT_TRUE(h.run("file.revert").ok());
     }},
    {"dialog.redact_apply",
     [](UnitHarness& h) {
       // Apply redactions needs a mark to apply.
       ASSERT_TRUE(
           h.engine()
               .apply(*h.active(), redact_ui::mark_edit({}, 0, {{72, 144, 144, 144, 72, 72, 144, 72}}, "Tester"))
               .ok());
       ASSERT_TRUE(h.run("redact.apply").ok());
     }},
    {"dialog.link_props",
     [](UnitHarness& h) {
       h.ask(OpenLinkDialog{0, cos::Rect{72, 72, 144, 96}, std::nullopt});
     }},
    {"dialog.signature",
     [](UnitHarness& h) {
       h.ask(OpenSignatureDialog{false, false});
     }},
    {"dialog.duplicate_field", [](UnitHarness& h) { h.ask(OpenDuplicateField{"a"}); }},
    {"dialog.create_images", [](UnitHarness& h) { h.ask(OpenCreateImages{{"/scans/receipt.png"}}); }},
    {"dialog.certificate_viewer",
     [](UnitHarness& h) {
       auto key = sign::keys::generate_p256();
       ASSERT_TRUE(key.ok());
       auto certificate =
           sign::x509::create_self_signed(sign::x509::Name::build("Ann Lee", "", "", "", ""), key.value(),
                                          sign::der::Time::from_unix(1'700'000'000), 5, base::ByteVec{0x01});
       ASSERT_TRUE(certificate.ok());
       h.ask(ShowCertificates{*h.active(), {std::move(certificate).value()}});
     }},
    {"dialog.space_audit",
     [](UnitHarness& h) {
       // The PDF Optimizer's button replaces it with the Space Audit.
       ASSERT_TRUE(h.run("optimize.advanced").ok());
       h.frame();
       const auto audit = enabled_widget(h.tree(), "Button", "Audit space usage\u2026");
       ASSERT_TRUE(audit);
       h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *audit}});
     }},
    {"dialog.create_stamp",
     [](UnitHarness& h) {
       h.ask(StartCustomStamp{"a.png", std::make_shared<const base::ReadOnlyBytes>(base::ByteVec{1, 2, 3})});
     }},
    {"dialog.comment_props",
     [](UnitHarness& h) {
       using K = annot::AnnotKind;
       ASSERT_TRUE(h.engine()
                       .apply(*h.active(), engine::AddComment{annot::NewAnnotation{
                                               K(K::Note{}).default_style(), "Note", "Ann",
                                               K::Note{annot::NoteIcon::Comment, {100, 100}}, 0}})
                       .ok());
       h.ask(OpenCommentProperties{0, 0});
     }},
    {"dialog.summarize_comments",
     [](UnitHarness& h) {
       // A summary needs a comment to summarize.
       using K = annot::AnnotKind;
       ASSERT_TRUE(h.engine()
                       .apply(*h.active(), engine::AddComment{annot::NewAnnotation{
                                               K(K::Note{}).default_style(), "Note", "Ann",
                                               K::Note{annot::NoteIcon::Comment, {100, 100}}, 0}})
                       .ok());
       ASSERT_TRUE(h.run("comment.summarize").ok());
     }},
    {"dialog.replace_pages",
     [](UnitHarness& h) {
       h.ask(OpenReplacePages{PreparedFile{"other.pdf", testkit::pdf(testkit::document("", 2))}});
     }},
    {"dialog.field_props",
     [](UnitHarness& h) {
       add_fields(h);
       h.ask(OpenFieldProperties{"a", 0});
     }},
    {"dialog.recovery",
     [](UnitHarness& h) {
       // A copy that a run which ended left in a folder of its own.
       static const testkit::ScratchDir scratch;
       const std::filesystem::path folder = scratch / "Recovery";
       {
         constexpr pid_t kEnded = 424242;
         RecoveryFolder ended(folder, kEnded);
         RecoveryMeta meta;
         meta.key = new_recovery_key(unix_now(), kEnded, 1);
         meta.name = "left.pdf";
         ASSERT_TRUE(ended.write_copy(meta, testkit::pdf(testkit::document("", 1))->span()).ok());
       }
       h.ask(StartRecovery{std::make_shared<RecoveryFolder>(folder, ::getpid())});
     }},
    {"dialog.bulk_fields",
     [](UnitHarness& h) {
       add_fields(h);
       h.ask(OpenSharedFieldProperties{{"a", "b"}});
     }},
};

// Prompts: the request that makes each one ask.
const std::map<std::string_view, std::function<void(UnitHarness&)>> kPromptAskedBy = {
    {"prompt.password",
     [](UnitHarness& h) {
       h.ask(AskPassword{"two.pdf", std::nullopt, nullptr});
     }},
    {"prompt.save_changes",
     [](UnitHarness& h) {
       ASSERT_TRUE(h.engine().apply(*h.active(), engine::RotatePages{{0}, 90}).ok());
       h.ask(RequestQuit{});
     }},
    {"prompt.link_confirm",
     [](UnitHarness& h) {
       h.ask(ConfirmAddress{"https://example.org/", LinkSource::Link});
     }},
    {"prompt.signed_edit",
     [](UnitHarness& h) {
       h.ask(ConfirmSignedEdit{
           *h.active(), 0, engine::DeletePages{{0}}, {{"Ann Lee", false, {"pages added or removed"}}}});
     }},
    {"prompt.overwrite",
     [](UnitHarness& h) {
       h.ask(ConfirmOverwrite{*h.active(), "two.pdf", nullptr, nullptr});
     }},
    {"prompt.combine_unlock",
     [](UnitHarness& h) {
       h.ask(OpenCombineUnlock{
           "Unlock two.pdf", "Enter the password that opens it", false, {10, 10}, nullptr, nullptr, nullptr});
     }},
};

const std::set<std::string_view> kUnitKinds = {"dialog", "prompt", "panel", "view", "tool", "workflow"};

TEST(Registry, EachUnitOnceUnderAnIdOfItsKind) {
  App app{register_units};
  EXPECT_EQ(app.registry().refused(), std::vector<std::string>());
  ASSERT_FALSE(app.registry().units().empty());
  std::set<std::string_view> ids;
  for (const auto& unit : app.registry().units()) {
    const std::string_view id = unit->id();
    EXPECT_TRUE(ids.insert(id).second) << id;
    const std::size_t dot = id.find('.');
    EXPECT_TRUE(dot != std::string_view::npos && dot + 1 < id.size() && kUnitKinds.contains(id.substr(0, dot))) << id;
    EXPECT_EQ(app.registry().find(id), unit.get()) << id;
  }
}

TEST(Registry, EveryDialogKindHasOneUnitOrIsStillDrawnByTheProgram) {
  App app{register_units};
  std::map<DialogKind, std::vector<std::string_view>> units_of;
  for (const auto& unit : app.registry().units()) {
    if (const auto* dialog = dynamic_cast<const DialogUnit*>(unit.get())) {
      units_of[dialog->kind()].push_back(dialog->id());
    }
  }
  for (const auto& [kind, ids] : units_of) EXPECT_EQ(ids.size(), 1u) << Dialog{kind}.name();
  for (const DialogKind kind : kStillDrawnByApp) {
    EXPECT_FALSE(units_of.contains(kind)) << Dialog{kind}.name() << " has a unit now: take it off the list";
  }
}

TEST(Registry, EveryCommandIsListedEveryRequestAnsweredAndNothingRefused) {
  App app{register_units};
  const CommandTable& commands = app.ctx().commands();
  ASSERT_FALSE(commands.handled().empty());
  for (const std::string_view id : commands.handled()) EXPECT_NE(command_table::find(id), nullptr) << id;
  EXPECT_EQ(commands.refused(), std::vector<std::string>());
  EXPECT_EQ(app.ctx().requests().unanswered(), std::vector<std::string>());
  EXPECT_EQ(app.ctx().requests().refused(), std::vector<std::string>());
  EXPECT_EQ(app.setting_table().refused(), std::vector<std::string>());
}

// A command in the menus and the palette that no unit carries out would
// show there greyed out for good.
TEST(Registry, EveryCommandOfTheTableHasAUnitThatRunsIt) {
  App app{register_units};
  const std::vector<std::string_view> handled = app.ctx().commands().handled();
  std::vector<std::string> missing;
  for (const command_table::Command& command : command_table::all()) {
    if (std::find(handled.begin(), handled.end(), command.id) == handled.end()) missing.emplace_back(command.id);
  }
  EXPECT_EQ(missing, std::vector<std::string>());
}

TEST(Registry, TheUnitsStoredMembersHaveNamesTheProgramDoesNotWrite) {
  App app{register_units};
  const nlohmann::json core = save_core_settings(app.settings(), app.engine());
  ASSERT_FALSE(app.setting_table().keys().empty());
  for (const std::string_view key : app.setting_table().keys()) EXPECT_FALSE(core.contains(key)) << key;
}

// Through its request, else through whichever of the units' commands opens
// it (another dialog one opens is closed again); whether it is open.
bool open_dialog(UnitHarness& h, const DialogUnit& dialog) {
  if (const auto by = kOpenedByRequest.find(dialog.id()); by != kOpenedByRequest.end()) {
    by->second(h);
    return h.dialog() == dialog.kind();
  }
  for (const std::string_view command : h.commands().handled()) {
    if (!h.commands().enabled(h.ctx(), command)) continue;
    (void)h.run(command);
    h.frame();
    if (h.dialog() == dialog.kind()) return true;
    if (h.dialog()) h.press(shell::Key::Escape);
    // A command that leaves the tab (the combine view) gives it back for the next.
    if (!h.active_view() && !h.ctx().tabs().views().empty()) h.ctx().tabs().activate(0);
  }
  return false;
}

// The open dialog's name, "none" without one.
std::string shown(const UnitHarness& h) { return h.dialog() ? Dialog{*h.dialog()}.name() : "none"; }

bool internal_error(const std::optional<Notice>& notice) {
  return notice && notice->text.find("an internal error stopped it") != std::string::npos;
}

// The widgets a user acts on that the last frame drew more than once under
// one id, by role and label: one takes the clicks and the state meant for
// the other. (Texts alike share ids harmlessly.)
std::vector<std::string> sharing_an_id(const a11y::Tree& tree) {
  std::set<a11y::NodeId> seen;
  std::vector<std::string> shared;
  for (const a11y::NodeId id : tree.nodes.at(*tree.root).children) {
    const a11y::Node& node = tree.nodes.at(id);
    if ((node.clickable || node.focusable) && !seen.insert(id).second) {
      shared.push_back(node.role + " " + node.label.value_or(""));
    }
  }
  return shared;
}

// The widgets a user acts on that the last frame drew without a name, by
// role: a screen reader or a script cannot tell them apart.
std::vector<std::string> unnamed(const a11y::Tree& tree) {
  std::vector<std::string> found;
  for (const a11y::NodeId id : tree.nodes.at(*tree.root).children) {
    const a11y::Node& node = tree.nodes.at(id);
    if ((node.clickable || node.focusable) && node.label.value_or("").empty()) found.push_back(node.role);
  }
  return found;
}

// What lies wrong at the open dialog's right edge: a widget a user acts on
// that runs past its inner edge, or, when asked, a closing row (the lowest
// buttons) that stops short of it, as a row laid out for a narrower dialog
// does.
std::vector<std::string> off_the_right_edge(const a11y::Tree& tree, const std::set<a11y::NodeId>& behind,
                                            bool closing_row = true) {
  const ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
  if (!modal) return {"no dialog window"};
  const float inner = modal->Pos.x + modal->Size.x - modal->WindowPadding.x;
  const float top = modal->Pos.y, bottom = modal->Pos.y + modal->Size.y;
  std::vector<std::string> found;
  float lowest = 0, row_right = 0;
  for (const a11y::NodeId id : tree.nodes.at(*tree.root).children) {
    const a11y::Node& node = tree.nodes.at(id);
    if (behind.contains(id) || !node.rect || !node.clickable || (*node.rect)[1] < top || (*node.rect)[3] > bottom) {
      continue;
    }
    const std::array<float, 4>& r = *node.rect;
    if (r[2] > inner + 1) found.push_back("past the edge: " + node.role + " " + node.label.value_or(""));
    if (node.role != "Button") continue;
    if (r[3] > lowest + 2) {
      lowest = r[3];
      row_right = r[2];
    } else if (r[3] > lowest - 2) {
      row_right = std::max(row_right, r[2]);
    }
  }
  if (closing_row && lowest > 0 && row_right < inner - 1) {
    found.push_back("closing row short of the edge by " + std::to_string(inner - row_right));
  }
  return found;
}

// Whether the open dialog lies out of the window or is taller than what it
// shows, so that its closing row at the foot is reached only by scrolling
// the whole dialog: its height against what it shows, "" when it fits.
std::string closing_row_out_of_sight() {
  const ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
  if (!modal) return "no dialog window";
  const float whole = modal->ContentSize.y + 2 * modal->WindowPadding.y;
  const float bottom = modal->Pos.y + modal->Size.y;
  if (whole <= modal->Size.y + 1 && bottom <= ImGui::GetIO().DisplaySize.y + 1) return "";
  return std::to_string(whole) + " high in " + std::to_string(modal->Size.y) + " ending at " + std::to_string(bottom);
}

TEST(Registry, EachUnitOpensHeadlessAndKeepsNothingOnceItsTabClosed) {
  std::vector<std::string> ids;
  {
    UnitHarness listing;
    register_units(listing.registry());
    for (const auto& unit : listing.registry().units()) ids.emplace_back(unit->id());
  }
  ASSERT_FALSE(ids.empty());
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    UnitHarness h;
    register_units(h.registry());
    Unit* unit = h.registry().find(id);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(h.open("two.pdf", testkit::pdf(testkit::document("", 2))));
    h.frame();
    if (const auto* dialog = dynamic_cast<const DialogUnit*>(unit)) {
      std::set<a11y::NodeId> behind;
      for (const auto& [node_id, node] : h.tree().nodes) behind.insert(node_id);
      ASSERT_TRUE(open_dialog(h, *dialog)) << "nothing opens it: add the request it answers to kOpenedByRequest";
      h.frame();
      h.frame();
      EXPECT_EQ(shown(h), Dialog{dialog->kind()}.name());
      EXPECT_EQ(sharing_an_id(h.tree()), std::vector<std::string>{});
      EXPECT_EQ(unnamed(h.tree()), std::vector<std::string>{});
      EXPECT_EQ(off_the_right_edge(h.tree(), behind), std::vector<std::string>{});
      {
        // Twice the size in the same window: a dialog wider or taller than
        // the window is cut to it (and scrolls), and nothing a user acts on
        // may go out of sight at its side.
        std::optional<float> applied;
        ui_scale::apply(2, applied);
        for (int i = 0; i < 4; ++i) h.frame();
        EXPECT_EQ(off_the_right_edge(h.tree(), behind, false), std::vector<std::string>{}) << "at 200 %";
        EXPECT_EQ(closing_row_out_of_sight(), "") << "at 200 %";
      }
      h.press(shell::Key::Escape);
      EXPECT_EQ(shown(h), "none") << "Escape left it open";
    } else if (const auto* prompt = dynamic_cast<const PromptUnit*>(unit)) {
      const auto by = kPromptAskedBy.find(prompt->id());
      ASSERT_NE(by, kPromptAskedBy.end()) << "nothing asks it: add the request it answers to kPromptAskedBy";
      by->second(h);
      h.frame();
      h.frame();
      EXPECT_TRUE(prompt->waiting(h.ctx())) << "its request left it quiet";
      EXPECT_EQ(sharing_an_id(h.tree()), std::vector<std::string>{});
      EXPECT_EQ(unnamed(h.tree()), std::vector<std::string>{});
    } else {
      h.frame();
      h.frame();
      EXPECT_EQ(unnamed(h.tree()), std::vector<std::string>{});
    }
    EXPECT_FALSE(internal_error(h.notice())) << h.notice()->text;
    h.close_tab(0);
    h.frame();
    EXPECT_FALSE(internal_error(h.notice())) << h.notice()->text;
    for (const auto& each : h.registry().units()) EXPECT_EQ(each->documents_kept(), 0u) << each->id();
  }
}

// What the tabs are when the centre is drawn, and the view it shows.
struct CentreCase {
  const char* name;
  std::function<void(UnitHarness&)> set_up;
  std::string_view shown;
};

TEST(Registry, TheCentreShowsTheViewThatServesTheTabs) {
  const auto tab = [](UnitHarness& h) { ASSERT_TRUE(h.open("two.pdf", testkit::pdf(testkit::document("", 2)))); };
  const auto combine = [](UnitHarness& h) { ASSERT_TRUE(h.run("page.combine").ok()); };
  const CentreCase cases[] = {
      {"no tab", [](UnitHarness&) {}, "home"},
      {"a tab", tab, "document"},
      {"a tab showing its pages as the grid",
       [&](UnitHarness& h) {
         tab(h);
         organise_of(*h.active_view()).shown = true;
       },
       "organise"},
      {"the combine view opened", combine, "combine"},
      {"the combine view opened over a tab",
       [&](UnitHarness& h) {
         tab(h);
         combine(h);
       },
       "combine"},
      {"a tab again after the combine view",
       [&](UnitHarness& h) {
         tab(h);
         combine(h);
         h.ctx().tabs().activate(0);
       },
       "document"},
      {"the last tab closed",
       [&](UnitHarness& h) {
         tab(h);
         h.frame();
         h.close_tab(0);
       },
       "home"},
  };
  for (const CentreCase& c : cases) {
    SCOPED_TRACE(c.name);
    UnitHarness h;
    register_units(h.registry());
    h.show_centre();
    c.set_up(h);
    h.frame();
    h.frame();
    ASSERT_NE(h.centre_drawn(), nullptr);
    EXPECT_EQ(h.centre_drawn()->key(), c.shown);
    EXPECT_FALSE(internal_error(h.notice())) << h.notice()->text;
  }
}

}  // namespace
}  // namespace vl::desktop
