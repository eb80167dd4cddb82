// A folder dropped on the combine view: which of its files are taken, and
// the notices when it holds none or too many.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include "desktop/models/combine_checks.hpp"

#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "views/combine/combine_unit.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// Creates the folders above the file, so a test can name a nested path directly. A failed ASSERT
// returns from this helper only; the calling test carries on and is still marked as failed.
void write_pdf(const fs::path& file, int pages = 1) {
  fs::create_directories(file.parent_path());
  ASSERT_TRUE(testkit::write_file(file, *testkit::pdf(testkit::document("", pages))));
}

using combine_ui::FolderScan;
using combine_ui::kMaxScanDepth;
using combine_ui::kMaxScannedFiles;
using combine_ui::scan_folder;

// Keeps the order of the scan, so comparing the result checks the sorting too. The paths are made
// relative by their text alone, without resolving links.
std::vector<std::string> relative(const FolderScan& found, const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::path& file : found.paths) names.push_back(file.lexically_relative(folder).string());
  return names;
}

TEST(FolderPdfs, PdfsOfTheFolderAndItsVisibleSubfoldersSortedByName) {
  testkit::ScratchDir scratch;
  const fs::path folder = scratch / "scans";
  for (const char* name : {"b.pdf", "A.PDF", "sub/c.pdf", ".hidden/d.pdf", "sub/.x/e.pdf"}) write_pdf(folder / name);
  ASSERT_TRUE(testkit::write_file(folder / "notes.txt", base::as_bytes(std::string_view("text"))));
  // A folder whose name ends in .pdf must not be listed as a file.
  fs::create_directories(folder / "folder.pdf");
  // Points back at the folder being scanned; following it blindly would list the same files again
  // at each level.
  fs::create_directory_symlink(folder, folder / "sub" / "loop");
  std::string deep = "d";
  // "d" is level 1 and the loop adds levels 2 to 17, so deep has 17 parts and its parent path 16,
  // the last depth still searched.
  for (int level = 2; level <= kMaxScanDepth + 1; ++level) deep += "/d";
  // The deepest folder searched is 16 levels below; the one below it is not.
  write_pdf(folder / fs::path(deep).parent_path() / "last.pdf");
  write_pdf(folder / deep / "too deep.pdf");

  const std::string last = fs::path(deep).parent_path().string() + "/last.pdf";
  EXPECT_EQ(relative(scan_folder(folder, true), folder),
            (std::vector<std::string>{"A.PDF", "b.pdf", "sub/c.pdf", last}));
  const FolderScan top = scan_folder(folder, false);
  EXPECT_EQ(relative(top, folder), (std::vector<std::string>{"A.PDF", "b.pdf"}));
  EXPECT_FALSE(top.truncated);
  // A folder that doesn't exist gives an empty result, not an exception.
  EXPECT_TRUE(scan_folder(scratch / "gone", true).paths.empty());
}

TEST(FolderPdfs, LinkedFoldersAreReadOnceEachWhateverLinksToThem) {
  testkit::ScratchDir scratch;
  const fs::path folder = scratch / "top";
  write_pdf(folder / "a.pdf");
  write_pdf(scratch / "elsewhere" / "x.pdf");
  fs::create_directories(folder / "one" / "two");
  // Two ways down to the same real folder, and links back up at two depths.
  fs::create_directory_symlink(scratch / "elsewhere", folder / "one" / "link");
  fs::create_directory_symlink(scratch / "elsewhere", folder / "one" / "two" / "again");
  // Leads back to the starting folder, which therefore has to count as already read, or a.pdf
  // would be listed twice.
  fs::create_directory_symlink(folder, folder / "one" / "up");
  fs::create_directory_symlink(folder / "one", folder / "one" / "two" / "back");
  const FolderScan found = scan_folder(folder, true);
  std::vector<std::string> names;
  // File names only, as x.pdf can be reached through either link and the test leaves open which
  // one is used.
  for (const fs::path& file : found.paths) names.push_back(file.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"a.pdf", "x.pdf"}));
  EXPECT_FALSE(found.truncated);
}

TEST(FolderPdfs, DroppedOnTheCombineViewTheFolderAddsItsPdfs) {
  testkit::ScratchDir scratch;
  write_pdf(scratch / "set" / "one.pdf", 2);
  // Sorted by path, inner/two.pdf would come before one.pdf; the expected order below tells the
  // two ways of sorting apart.
  write_pdf(scratch / "set" / "inner" / "two.pdf", 3);
  fs::create_directories(scratch / "empty");
  shell::TestShell shell;
  App app{register_units};
  CombineFilesView& view = app.unit<CombineFilesView>();
  // The view has to be showing before the drop: the PDFs then go to its list, and no document is
  // opened.
  view.open(app.ctx());
  shell.send({shell::FilesDropped{{(scratch / "set").string()}}});
  shell.pump_until_idle(app);
  ASSERT_EQ(view.list().items.size(), 2u) << (app.notice() ? app.notice()->text : "");
  EXPECT_EQ(view.list().items[0].name, "one.pdf") << "by name, not by folder";
  EXPECT_EQ(view.list().items[1].name, "two.pdf");
  EXPECT_TRUE(app.documents().empty());

  shell.send({shell::FilesDropped{{(scratch / "empty").string()}}});
  shell.pump_until_idle(app);
  EXPECT_EQ(view.list().items.size(), 2u);
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "No PDFs found in empty");
  EXPECT_TRUE(view.showing(app.ctx()));
}

// The files run from 0000 to 1000, which is 1001, one more than the limit. Exactly at the limit
// nothing would be left out.
TEST(FolderPdfs, AFolderOfMoreThanAThousandAddsTheFirstThousand) {
  testkit::ScratchDir scratch;
  const fs::path folder = scratch / "many";
  write_pdf(folder / "0000.pdf");
  for (std::size_t i = 1; i <= kMaxScannedFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof(name), "%04zu.pdf", i);
    // All the copies have the same content and differ only in name, so the full count below also
    // shows that equal files are not merged.
    fs::copy_file(folder / "0000.pdf", folder / name);
  }
  const FolderScan found = scan_folder(folder, false);
  EXPECT_EQ(found.paths.size(), kMaxScannedFiles);
  EXPECT_TRUE(found.truncated);
  App app{register_units};
  CombineFilesView& view = app.unit<CombineFilesView>();
  // Called directly, without a shell or frames: the items and the notice are there when it
  // returns.
  view.add_folder(app.ctx(), folder, false);
  EXPECT_EQ(view.list().items.size(), kMaxScannedFiles);
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "Added the first 1000 PDFs in many");
}

}  // namespace
}  // namespace vl::desktop
