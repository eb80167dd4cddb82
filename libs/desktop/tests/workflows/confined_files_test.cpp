// The whole application with its files confined to one folder: opening,
// saving (to the document's own file or as another), exporting into a
// folder and listing one are refused with the reason for a path leading
// out of the folder through "..", a link or as it stands, and work inside
// it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "desktop/core/app.hpp"
#include "desktop/models/folder_listing.hpp"
#include "desktop/requests/closing.hpp"
#include "desktop/requests/export.hpp"
#include "desktop/units/units.hpp"
#include "platform/file_root.hpp"
#include "shell/test_shell.hpp"
#include "support/open_save.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "workflows/export/export_workflow.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a lost file shows up as a mismatch
// against the bytes kept earlier. The extra parentheses around the first iterator keep the line
// from being parsed as a function declaration.
std::string bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Looks at one level only and throws if the folder is missing. The set makes comparisons
// independent of the order the directory is read in.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// inside/ holds the files the app may use and links leading out of it;
// outside/ beside it holds a document that must stay as it is.
class ConfinedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(inside);
    fs::create_directories(outside);
    ASSERT_TRUE(testkit::write_file(inside / "doc.pdf", *testkit::pdf(testkit::document("", 3))));
    ASSERT_TRUE(testkit::write_file(outside / "other.pdf", *testkit::pdf(testkit::document("", 2))));
    // Kept before any test body runs, as the reference for expect_outside_untouched().
    original = bytes_of(outside / "other.pdf");
    // A relative link target is resolved from the folder holding the link, so this one leads from
    // inside/ to its sibling outside/.
    fs::create_directory_symlink("../outside", inside / "out_dir");
    fs::create_symlink(outside / "other.pdf", inside / "out_link.pdf");
    fs::create_symlink("doc.pdf", inside / "in_link.pdf");
    // Set last, so the files and links above are made while no root is in force.
    ASSERT_TRUE(platform::set_file_root(inside).ok());
  }
  // The root is set through a free function and outlives the fixture; left in place it would
  // confine later tests in the same process. GoogleTest runs this even when an assertion in SetUp
  // failed.
  void TearDown() override { ASSERT_TRUE(platform::set_file_root(std::nullopt).ok()); }

  std::string notice() const { return app.notice() ? app.notice()->text : std::string(); }
  // The reason a path is refused, as the platform gives it.
  std::string refusal(const fs::path& path) const {
    // The root is shown resolved, but the refused path exactly as the caller spelled it, with its
    // ".." or link name still in it.
    return "outside " + fs::canonical(inside).string() + ", the folder files are kept in: " + path.string();
  }
  void expect_outside_untouched() const {
    // The names catch a file added or removed, the bytes below catch one written over in place.
    EXPECT_EQ(names_in(outside), std::set<std::string>{"other.pdf"});
    EXPECT_EQ(bytes_of(outside / "other.pdf"), original);
  }
  void frames() {
    shell.request_repaint();
    shell.pump_until_idle(app, 20);
  }

  // Members are built in this order and destroyed in reverse: both paths need scratch first, and
  // app goes before the shell and the folder it worked in.
  testkit::ScratchDir scratch;
  fs::path inside = scratch / "inside";
  fs::path outside = scratch / "outside";
  std::string original;
  shell::TestShell shell;
  App app{register_units};
};

// Paths that lead out of the folder, each a way there.
std::vector<fs::path> ways_out(const fs::path& inside, const fs::path& outside, const std::string& name) {
  // The named file need not exist: the Save As test passes "saved.pdf", which none of these places
  // holds.
  return {outside / name, inside / ".." / "outside" / name, inside / "out_dir" / name};
}

TEST_F(ConfinedFiles, OpeningOutsideIsRefusedAndInsideWorks) {
  std::vector<fs::path> refused = ways_out(inside, outside, "other.pdf");
  refused.push_back(inside / "out_link.pdf");
  for (const fs::path& path : refused) {
    test::open_file(app, path.string());
    EXPECT_TRUE(app.documents().empty()) << path;
    // The name shown is that of the path asked for, so the file link reports out_link.pdf and not
    // other.pdf. As each message ends in its own path, one left from the previous round can't
    // pass.
    EXPECT_EQ(notice(), "Couldn't read " + path.filename().string() + ": " + refusal(path));
  }
  for (const fs::path& path : {inside / "doc.pdf", inside / "in_link.pdf"}) {
    test::open_file(app, path.string());
    EXPECT_EQ(app.documents().size(), 1u) << path;
    // Closed so that the count of 1 in the next round comes from in_link.pdf and not from a tab
    // still showing doc.pdf.
    app.ctx().requests().ask(app.ctx(), CloseTabAsking{0});
  }
}

TEST_F(ConfinedFiles, SavingAsOutsideIsRefusedAndInsideWorks) {
  test::open_file(app, (inside / "doc.pdf").string());
  ASSERT_EQ(app.documents().size(), 1u);
  const engine::DocumentId id = app.documents()[0].id;
  // Leaves 2 of the 3 pages, which marks the document changed and lets the page count at the end
  // tell the edited version from the one on disk.
  ASSERT_TRUE(app.engine().apply(id, engine::DeletePages{{0}}).ok());
  for (const fs::path& path : ways_out(inside, outside, "saved.pdf")) {
    ASSERT_TRUE(app.run_command("file.save_as").ok());
    test::answer_choice<SaveChoice>(app, path);
    EXPECT_EQ(notice(), "Couldn't write saved.pdf: " + refusal(path));
    // A refused write must not mark the edits as saved.
    EXPECT_TRUE(app.engine().document(id)->changed());
  }
  expect_outside_untouched();
  ASSERT_TRUE(app.run_command("file.save_as").ok());
  test::answer_choice<SaveChoice>(app, inside / "saved.pdf");
  EXPECT_EQ(notice(), "Saved saved.pdf; the file was written anew, with no earlier revisions");
  EXPECT_FALSE(app.engine().document(id)->changed());
  if (testkit::tool_available("qpdf")) {
    EXPECT_EQ(testkit::run_tool({"qpdf", "--show-npages", (inside / "saved.pdf").string()}).out, "2\n");
  }
}

// A document opened before the folder was set: its own file lies outside,
// and Save is refused where the file is written.
TEST_F(ConfinedFiles, SavingADocumentWhoseFileLiesOutsideIsRefused) {
  // Lifted just long enough to open the file, since opening it under the root would be refused;
  // restored before the save.
  ASSERT_TRUE(platform::set_file_root(std::nullopt).ok());
  test::open_file(app, (outside / "other.pdf").string());
  ASSERT_TRUE(platform::set_file_root(inside).ok());
  ASSERT_EQ(app.documents().size(), 1u);
  const engine::DocumentId id = app.documents()[0].id;
  ASSERT_TRUE(app.engine().apply(id, engine::RotatePages{{0}, 90}).ok());
  ASSERT_TRUE(app.run_command("file.save").ok());
  EXPECT_EQ(notice(), "Couldn't save other.pdf: " + refusal(outside / "other.pdf"));
  EXPECT_TRUE(app.engine().document(id)->changed());
  expect_outside_untouched();
}

TEST_F(ConfinedFiles, ExportingIntoAFolderOutsideIsRefusedAndInsideWorks) {
  test::open_file(app, (inside / "doc.pdf").string());
  ASSERT_EQ(app.documents().size(), 1u);
  for (const fs::path& folder : {outside, inside / ".." / "outside", inside / "out_dir"}) {
    app.ctx().requests().ask(app.ctx(), StartExport{ExportKind::Text, {}});
    app.ctx().pickers().answer<ExportFolderChoice>(app.ctx(), {folder});
    // The jobs have to finish before frames() runs, and the notice is read only after both.
    ASSERT_TRUE(app.ctx().jobs().settle(120));
    frames();
    EXPECT_EQ(notice(), "Couldn't write " + folder.filename().string() + ": " + refusal(folder));
  }
  expect_outside_untouched();
  const fs::path out = inside / "out";
  fs::create_directory(out);
  app.ctx().requests().ask(app.ctx(), StartExport{ExportKind::Text, {}});
  app.ctx().pickers().answer<ExportFolderChoice>(app.ctx(), {out});
  ASSERT_TRUE(app.ctx().jobs().settle(120));
  frames();
  // Three pages of text end up in one file named after the document; the check of the folder's
  // names also rules out leftovers beside it.
  EXPECT_EQ(notice(), "Exported the text of 3 pages to " + out.string());
  EXPECT_EQ(names_in(out), std::set<std::string>{"doc.txt"});
}

TEST_F(ConfinedFiles, OnlyFoldersInsideAreListed) {
  for (const fs::path& folder : {outside, inside / ".." / "outside", inside / "out_dir"}) {
    const folders_ui::FolderListing listing = folders_ui::scan_folder(folder.string());
    // Checked along with the empty list, because an empty folder would have no files either;
    // outside/ does hold one.
    EXPECT_TRUE(listing.unavailable) << folder;
    EXPECT_TRUE(listing.files.empty()) << folder;
  }
  const folders_ui::FolderListing listing = folders_ui::scan_folder(inside.string());
  EXPECT_FALSE(listing.unavailable);
  // The folder has four entries, doc.pdf and three links, yet the total is 1.
  EXPECT_EQ(listing.total, 1u);
}

}  // namespace
}  // namespace vl::desktop
