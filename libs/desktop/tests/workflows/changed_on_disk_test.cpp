// A file another program changed after the window read it: Save asks
// before writing over it and each answer does its part; the tab says so
// when it shows again, and reloads the file when it has no changes of its
// own; Save As onto a file another tab shows lets that tab go, so its next
// Save can't write its older document over what Save As wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "desktop/canvas/canvas_state.hpp"
#include "desktop/core/on_disk.hpp"
#include "engine/engine.hpp"
#include "platform/whole_file.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "support/whole_app.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
  auto bytes = platform::read_whole_file(file);
  return bytes.ok() ? std::string(base::as_chars(*bytes.value())) : std::string();
}

// The file written over in place, its modification time then put back.
void rewrite_keeping_time(const fs::path& file, std::string_view text) {
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  ASSERT_TRUE(testkit::write_file(file, base::as_bytes(text)));
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// What another program does to the file.
const struct Change {
  const char* what;
  std::function<void(const fs::path&)> change;
} kChanges[] = {
    {"rewritten",
     [](const fs::path& file) { ASSERT_TRUE(testkit::write_file(file, *testkit::pdf(testkit::document("", 1)))); }},
    {"one byte changed, its time put back",
     [](const fs::path& file) {
       std::string text = read(file);
       text[text.find("%PDF-1.") + 7] ^= 1;
       rewrite_keeping_time(file, text);
     }},
    {"only touched",
     [](const fs::path& file) {
       const struct timespec times[2] = {{0, UTIME_NOW}, {1'000'000, 0}};
       ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
     }},
};

// The page count and the first page's turn of a file, as a new reader of it
// reads them.
std::pair<std::size_t, std::uint16_t> pages_and_turn(const fs::path& file) {
  auto bytes = platform::read_whole_file(file);
  if (!bytes.ok()) return {0, 0};
  engine::Engine reader;
  const auto opened = reader.open("file.pdf", std::nullopt, bytes.value(), std::nullopt);
  if (!opened.ok()) return {0, 0};
  const auto& pages = reader.document(opened.value())->view().pages;
  return {pages.size(), pages.empty() ? std::uint16_t{0} : pages[0].rotation};
}

struct ChangedOnDisk : test::WholeApp {
  // A file of three pages of its own, opened as the active tab.
  engine::DocumentId open(const std::string& name) {
    const fs::path file = scratch / name;
    EXPECT_TRUE(testkit::write_file(file, *testkit::pdf(testkit::document("", 3))));
    test::open_file(app, file.string());
    pump();
    return app.documents().back().id;
  }
  void rotate(engine::DocumentId id) { ASSERT_TRUE(app.engine().apply(id, engine::RotatePages{{0}, 90}).ok()); }
  std::string notice() const { return app.notice() ? app.notice()->text : std::string(); }
  // The kind and buttons of the notice bar the active tab showed last.
  std::pair<std::string, std::vector<std::string>> bar() const {
    const auto& shown = canvas_state(*app.ctx().tabs().active_view()).notice;
    if (!shown) return {};
    std::vector<std::string> buttons;
    for (const canvas::NoticeButton& button : shown->buttons) buttons.push_back(button.label);
    return {std::string(canvas::notice_kind_name(shown->notice.kind)), buttons};
  }
  testkit::ScratchDir scratch;
};

TEST_F(ChangedOnDisk, SaveAsksFirstAndEachAnswerDoesItsPartButADeletedFileIsSavedAtOnce) {
  int made = 0;
  for (const Change& change : kChanges) {
    for (const std::string answer : {"Cancel", "Save anyway", "Save As\u2026"}) {
      SCOPED_TRACE(std::string(change.what) + ", " + answer);
      const std::string name = "doc" + std::to_string(++made) + ".pdf";
      const fs::path file = scratch / name;
      const engine::DocumentId id = open(name);
      rotate(id);
      change.change(file);
      const std::string theirs = read(file);
      ASSERT_TRUE(app.run_command("file.save").ok());
      pump();
      ASSERT_TRUE(button(app, "Save anyway")) << "Save did not ask";
      EXPECT_TRUE(shows_label(app.tree(), name + " was changed by another program since you opened it."));
      EXPECT_EQ(read(file), theirs);
      click(answer);
      EXPECT_FALSE(button(app, "Save anyway"));
      if (answer == "Save anyway") {
        EXPECT_EQ(notice(), "Saved " + name);
        EXPECT_FALSE(app.engine().document(id)->changed());
        EXPECT_EQ(pages_and_turn(file), (std::pair<std::size_t, std::uint16_t>{3, 90}));
        if (testkit::tool_available("qpdf")) {
          const auto checked = testkit::run_tool({"qpdf", "--check", file.string()});
          EXPECT_TRUE(checked.exited_with(0)) << checked.describe() << checked.out;
        }
        // Written by the window, it is the tab's file again: the next save asks nothing.
        rotate(id);
        ASSERT_TRUE(app.run_command("file.save").ok());
        pump();
        EXPECT_FALSE(button(app, "Save anyway"));
        EXPECT_EQ(pages_and_turn(file), (std::pair<std::size_t, std::uint16_t>{3, 180}));
      } else {
        EXPECT_EQ(read(file), theirs);
        EXPECT_TRUE(app.engine().document(id)->changed());
        // Save As… asks where to write instead.
        EXPECT_EQ(test::save_request(app), answer == "Cancel" ? std::nullopt : std::optional(id));
        if (answer != "Cancel") test::answer_choice<SaveChoice>(app, std::nullopt);
      }
      test::close_document_at(app, *app.active());
    }
  }
  // A file deleted meanwhile leaves nothing to write over: saved at once.
  const engine::DocumentId id = open("gone.pdf");
  rotate(id);
  fs::remove(scratch / "gone.pdf");
  ASSERT_TRUE(app.run_command("file.save").ok());
  pump();
  EXPECT_FALSE(button(app, "Save anyway"));
  EXPECT_EQ(notice(), "Saved gone.pdf");
  EXPECT_EQ(pages_and_turn(scratch / "gone.pdf"), (std::pair<std::size_t, std::uint16_t>{3, 90}));
}

TEST_F(ChangedOnDisk, ATabShownAgainSaysSoAndReloadsWithoutChangesOfItsOwn) {
  const engine::DocumentId clean = open("clean.pdf");
  const engine::DocumentId edited = open("edited.pdf");
  rotate(edited);
  open("third.pdf");
  for (const char* name : {"clean.pdf", "edited.pdf"}) {
    ASSERT_TRUE(testkit::write_file(scratch / name, *testkit::pdf(testkit::document("", 1))));
  }
  EXPECT_EQ(bar(), (std::pair<std::string, std::vector<std::string>>{}));

  // The tab without changes of its own offers to read the file again.
  app.ctx().tabs().activate(0);
  pump();
  EXPECT_EQ(bar(), (std::pair<std::string, std::vector<std::string>>{"changed_on_disk", {"Dismiss", "Reload"}}));
  EXPECT_TRUE(shows_label(app.tree(), "clean.pdf was changed by another program since you opened it."));
  click("Reload");
  ASSERT_EQ(app.documents().size(), 3u);
  EXPECT_EQ(app.active(), 0u);
  const engine::Document* reloaded = app.engine().document(app.documents()[0].id);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_NE(reloaded->id(), clean);
  EXPECT_EQ(reloaded->view().pages.size(), 1u);
  EXPECT_FALSE(reloaded->changed());
  EXPECT_EQ(*reloaded->path(), scratch / "clean.pdf");
  EXPECT_EQ(bar(), (std::pair<std::string, std::vector<std::string>>{}));

  // One with changes keeps them: dismissed, the bar goes, and Save still asks.
  app.ctx().tabs().activate(1);
  pump();
  EXPECT_EQ(bar(), (std::pair<std::string, std::vector<std::string>>{"changed_on_disk", {"Dismiss", "Save As\u2026"}}));
  click("Dismiss");
  EXPECT_EQ(bar(), (std::pair<std::string, std::vector<std::string>>{}));
  EXPECT_EQ(app.documents()[1].id, edited);
  EXPECT_TRUE(app.engine().document(edited)->changed());
  ASSERT_TRUE(app.run_command("file.save").ok());
  pump();
  EXPECT_TRUE(button(app, "Save anyway"));
  click("Cancel");
}

TEST_F(ChangedOnDisk, SaveAsOntoAFileAnotherTabShowsLetsThatTabGo) {
  open("target.pdf");
  const engine::DocumentId kept = open("kept.pdf");
  rotate(kept);
  const engine::DocumentId saved = open("source.pdf");
  rotate(saved);
  const auto save_as = [&](const std::string& onto) {
    ASSERT_TRUE(app.run_command("file.save_as").ok());
    ASSERT_EQ(test::save_request(app), saved);
    test::answer_choice<SaveChoice>(app, scratch / onto);
    pump();
  };
  // Without changes of its own the other tab closes: the file is the saved tab's now.
  save_as("target.pdf");
  ASSERT_EQ(app.documents().size(), 2u);
  EXPECT_EQ(app.documents()[1].id, saved);
  EXPECT_EQ(app.ctx().tabs().views()[*app.active()].id, saved);
  EXPECT_EQ(pages_and_turn(scratch / "target.pdf"), (std::pair<std::size_t, std::uint16_t>{3, 90}));
  // With changes it stays with them, and says its file changed; its Save asks.
  rotate(saved);
  save_as("kept.pdf");
  ASSERT_EQ(app.documents().size(), 2u);
  app.ctx().tabs().activate(0);
  pump();
  EXPECT_EQ(bar(), (std::pair<std::string, std::vector<std::string>>{"changed_on_disk", {"Dismiss", "Save As\u2026"}}));
  ASSERT_TRUE(app.run_command("file.save").ok());
  pump();
  EXPECT_TRUE(button(app, "Save anyway"));
  click("Cancel");
  EXPECT_EQ(pages_and_turn(scratch / "kept.pdf"), (std::pair<std::size_t, std::uint16_t>{3, 180}));
}

}  // namespace
}  // namespace vl::desktop
