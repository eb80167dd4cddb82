// The Action Wizard and its batch runner in headless frames: a preset run
// over three files writes the two that work into the results folder (a
// name already there gets " (2)") and lists the one that fails; the
// inputs stay as they were; a second run is refused while one goes; a run
// that stops before its report says so and frees the slot; an unreadable
// input stops the run before it asks for a folder; and the wizard's
// template copy, name refusal, deletion, Start and the notice about saved
// actions the settings couldn't read.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/requests/actions.hpp"
#include "dialogs/action_wizard/action_wizard_dialog.hpp"
#include "platform/whole_file.hpp"
#include "support/unit_harness.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"
#include "workflows/actions/actions_workflow.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using engine::actions::Action;

const Action& preset(std::string_view name) {
  for (const Action& action : engine::actions::presets()) {
    if (action.name == name) return action;
  }
  throw std::logic_error("no preset " + std::string(name));
}

void write(const fs::path& path, const base::ByteVec& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string contents(const fs::path& path) {
  auto bytes = platform::read_whole_file(path);
  return bytes.ok() ? std::string(bytes.value()->begin(), bytes.value()->end()) : std::string();
}

// Each page's rotation as pdfinfo reads it.
std::vector<int> rotations(const fs::path& file) {
  const testkit::ProcessResult info = testkit::run_tool({"pdfinfo", "-f", "1", "-l", "999", file.string()});
  std::vector<int> found;
  const std::regex rot(R"(Page +\d+ rot: +(\d+))");
  for (auto it = std::sregex_iterator(info.out.begin(), info.out.end(), rot); it != std::sregex_iterator(); ++it) {
    found.push_back(std::stoi((*it)[1]));
  }
  return found;
}

struct ActionRun : ::testing::Test {
  explicit ActionRun(ActionsWorkflow::RunFile run_file = engine::actions::run_on_file) {
    h.add<ActionsWorkflow>(std::move(run_file));
    fs::create_directory(results);
  }
  std::string notice() const { return h.notice() ? h.notice()->text : std::string(); }
  // The action asked for, the files and the folder chosen, the run over.
  void run(const Action& action, std::vector<fs::path> files, bool wait = true) {
    ASSERT_TRUE(h.ask(RunAction{action}));
    ASSERT_NE(h.ctx().pickers().asking<ActionFilesChoice>(), nullptr);
    h.ctx().pickers().answer<ActionFilesChoice>(h.ctx(), std::move(files));
    h.settle();
    ASSERT_NE(h.ctx().pickers().asking<ActionFolderChoice>(), nullptr) << notice();
    h.ctx().pickers().answer<ActionFolderChoice>(h.ctx(), {results});
    h.settle();
    if (wait) finish();
  }
  void finish() {
    ASSERT_TRUE(h.ctx().jobs().settle(120));
    h.settle();
  }
  std::vector<std::string> written() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(results)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  test::UnitHarness h;
  testkit::ScratchDir dir;
  fs::path results = dir.path() / "results";
};

TEST_F(ActionRun, APresetRotatesEachFileIntoTheFolderAndListsTheOneThatFails) {
  const fs::path a = dir.path() / "a.pdf", b = dir.path() / "b.pdf", c = dir.path() / "c.pdf";
  write(a, testkit::numbered_pdf(2));
  write(b, base::ByteVec{'n', 'o', 't', ' ', 'a', ' ', 'P', 'D', 'F'});
  write(c, testkit::numbered_pdf(3));
  // A file of the first one's name is in the folder already.
  write(results / "a.pdf", base::ByteVec{'k', 'e', 'e', 'p'});
  const std::string a_before = contents(a);

  run(preset("Rotate Scans Clockwise"), {a, b, c});
  const std::string report = notice();
  EXPECT_TRUE(report.starts_with("Rotate Scans Clockwise: 2 files done; failed: b.pdf: ")) << report;
  EXPECT_EQ(written(), (std::vector<std::string>{"a (2).pdf", "a.pdf", "c.pdf"}));
  EXPECT_EQ(contents(results / "a.pdf"), "keep");
  EXPECT_EQ(contents(a), a_before);
  if (testkit::tool_available("pdfinfo")) {
    EXPECT_EQ(rotations(results / "a (2).pdf"), (std::vector<int>{90, 90}));
    EXPECT_EQ(rotations(results / "c.pdf"), (std::vector<int>{90, 90, 90}));
  }
  // The slot is free: the same run again numbers on.
  run(preset("Rotate Scans Clockwise"), {a});
  EXPECT_EQ(notice(), "Rotate Scans Clockwise: 1 file done");
  EXPECT_TRUE(fs::exists(results / "a (3).pdf"));
}

TEST_F(ActionRun, AnUnreadableInputStopsTheRunBeforeTheFolderIsAskedFor) {
  const fs::path a = dir.path() / "a.pdf";
  write(a, testkit::numbered_pdf(1));
  ASSERT_TRUE(h.ask(RunAction{preset("Rotate Scans Clockwise")}));
  h.ctx().pickers().answer<ActionFilesChoice>(h.ctx(), {a, dir.path() / "gone.pdf"});
  h.settle();
  EXPECT_TRUE(notice().starts_with("Couldn't read gone.pdf: ")) << notice();
  EXPECT_EQ(h.ctx().pickers().asking<ActionFolderChoice>(), nullptr);
  EXPECT_TRUE(written().empty());
}

// The first file's run waits until the test lets it go.
struct HeldRun : ActionRun {
  HeldRun()
      : ActionRun([this](const Action& action, std::string name, engine::FileBytes bytes) {
          release.wait();
          return engine::actions::run_on_file(action, std::move(name), std::move(bytes));
        }) {}
  // A failed test lets the worker go, so that its thread ends.
  ~HeldRun() override {
    if (!released) go.set_value();
  }
  void let_go() {
    released = true;
    go.set_value();
  }
  bool released = false;
  std::promise<void> go;
  std::shared_future<void> release = go.get_future().share();
};

TEST_F(HeldRun, ASecondRunIsRefusedWhileOneGoes) {
  const fs::path a = dir.path() / "a.pdf";
  write(a, testkit::numbered_pdf(1));
  run(preset("Rotate Scans Clockwise"), {a}, false);
  EXPECT_EQ(notice(), "Running action\u2026 file 1 of 1");
  ASSERT_TRUE(h.ask(RunAction{preset("Reverse and Number")}));
  EXPECT_EQ(notice(), "An action is already running");
  EXPECT_EQ(h.ctx().pickers().asking<ActionFilesChoice>(), nullptr);
  let_go();
  finish();
  EXPECT_EQ(notice(), "Rotate Scans Clockwise: 1 file done");
}

// The second file's run throws, as a worker that breaks does.
struct BreakingRun : ActionRun {
  BreakingRun()
      : ActionRun([this](const Action& action, std::string name, engine::FileBytes bytes) {
          if (++files == 2) throw std::runtime_error("broken");
          return engine::actions::run_on_file(action, std::move(name), std::move(bytes));
        }) {}
  std::atomic<int> files{0};
};

TEST_F(BreakingRun, ARunThatStopsSaysWhatItWroteAndTheNextRunStarts) {
  const fs::path a = dir.path() / "a.pdf", b = dir.path() / "b.pdf", c = dir.path() / "c.pdf";
  for (const fs::path& file : {a, b, c}) write(file, testkit::numbered_pdf(1));
  run(preset("Rotate Scans Clockwise"), {a, b, c});
  EXPECT_EQ(notice(), "The action stopped unexpectedly (Rotate Scans Clockwise: 1 file done)");
  EXPECT_EQ(written(), (std::vector<std::string>{"a.pdf"}));
  EXPECT_FALSE(h.ctx().jobs().busy("actions"));
  run(preset("Rotate Scans Clockwise"), {c});
  EXPECT_EQ(notice(), "Rotate Scans Clockwise: 1 file done");
}

struct Wizard : ::testing::Test {
  Wizard() {
    wizard = h.add<ActionWizardDialog>();
    h.ctx().requests().answer<RunAction>([this](Ctx&, RunAction asked) { started = asked.action; });
  }
  void click(const std::string& label) {
    const auto widget = enabled_widget(h.tree(), "Button", label);
    ASSERT_TRUE(widget) << label;
    h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *widget}});
  }
  bool shows(const std::string& text) const { return shows_label(h.tree(), text); }
  bool enabled(const std::string& label) const { return enabled_widget(h.tree(), "Button", label).has_value(); }
  const std::vector<Action>& saved() const { return wizard->saved().actions; }

  test::UnitHarness h;
  ActionWizardDialog* wizard = nullptr;
  std::optional<Action> started;
};

TEST_F(Wizard, ATemplateCopyIsSavedUnderItsOwnNameAndATakenNameIsRefused) {
  ASSERT_TRUE(h.run("actions.wizard").ok());
  h.settle();
  ASSERT_EQ(h.dialog(), DialogKind::ActionWizard);
  EXPECT_TRUE(shows("Action Wizard"));
  // A preset can't be edited or deleted.
  click("Draft Review");
  EXPECT_FALSE(enabled("Edit\u2026"));
  EXPECT_FALSE(enabled("Delete"));
  click("Customize selected template");
  EXPECT_TRUE(shows("New Action"));
  EXPECT_FALSE(shows("An action with this name already exists."));
  click("Save");
  ASSERT_EQ(saved().size(), 1u);
  EXPECT_EQ(saved()[0].name, "Draft Review copy");
  EXPECT_EQ(saved()[0].steps, preset("Draft Review").steps);
  // Back in the list with the copy selected, which can be edited.
  EXPECT_TRUE(enabled("Edit\u2026"));
  click("Edit\u2026");
  EXPECT_TRUE(shows("Edit Action"));
  EXPECT_FALSE(shows("An action with this name already exists."));
  EXPECT_TRUE(enabled("Save"));
  click("Cancel");

  // The same template again: its copy's name is taken now.
  click("Draft Review");
  click("Customize selected template");
  EXPECT_TRUE(shows("An action with this name already exists."));
  EXPECT_FALSE(enabled("Save"));
  click("Cancel");
  click("Draft Review copy");
  click("Delete");
  EXPECT_TRUE(saved().empty());
}

TEST_F(Wizard, StartRunsTheSelectedActionAndClosesTheWizard) {
  ASSERT_TRUE(h.run("actions.wizard").ok());
  h.settle();
  click("Rotate Scans Clockwise");
  EXPECT_TRUE(shows("1. Rotate all pages clockwise"));
  click("Start");
  EXPECT_EQ(h.dialog(), std::nullopt);
  ASSERT_TRUE(started);
  EXPECT_EQ(started->name, "Rotate Scans Clockwise");
}

TEST_F(Wizard, SavedActionsTheSettingsCouldNotReadAreNamedOnce) {
  h.setting_table().load(nlohmann::json::parse(R"({"actions":[{"name":"Spin","steps":[["spin",""]]},"x"]})"));
  ASSERT_TRUE(h.run("actions.wizard").ok());
  h.settle();
  ASSERT_TRUE(h.notice());
  EXPECT_EQ(h.notice()->text,
            "Saved actions that couldn't be read: 2. They are kept unchanged (\"Spin\" has a step of an unknown kind "
            "(\"spin\")).");
  h.ctx().notices().show("other");
  click("Close");
  ASSERT_TRUE(h.run("actions.wizard").ok());
  h.settle();
  EXPECT_EQ(h.notice()->text, "other");
  EXPECT_EQ(wizard->saved().unread.size(), 2u);
}

}  // namespace
}  // namespace vl::desktop
