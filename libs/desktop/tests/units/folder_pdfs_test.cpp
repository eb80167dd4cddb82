// A folder dropped on the combine view: which of its files are taken, and
// the notices when it holds none or too many.
#include "views/combine/folder_pdfs.hpp"

#include <gtest/gtest.h>

#include "desktop/app.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "views/combine/combine_unit.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// Parent folders are created first, so a nested name such as "sub/c.pdf" needs no setup. A failed
// ASSERT here returns from this helper only; the calling test carries on.
void write_pdf(const fs::path& file, int pages = 1) {
  fs::create_directories(file.parent_path());
  ASSERT_TRUE(testkit::write_file(file, *testkit::pdf(testkit::document("", pages))));
}

// Keeps the order of `found.files`, so comparing the result checks the sorting as well as the
// selection. The paths are cut as text, without following links on disk.
std::vector<std::string> relative(const FolderPdfs& found, const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::path& file : found.files) names.push_back(file.lexically_relative(folder).string());
  return names;
}

TEST(FolderPdfs, PdfsOfTheFolderAndItsVisibleSubfoldersSortedByPath) {
  testkit::ScratchDir scratch;
  const fs::path folder = scratch / "scans";
  for (const char* name : {"b.pdf", "A.PDF", "sub/c.pdf", ".hidden/d.pdf", "sub/.x/e.pdf"}) write_pdf(folder / name);
  ASSERT_TRUE(testkit::write_file(folder / "notes.txt", base::as_bytes(std::string_view("text"))));
  // A directory with a PDF's name must not be listed as a file.
  fs::create_directories(folder / "folder.pdf");
  // This link leads back to the top folder; following it would list the same PDFs again under
  // "sub/loop".
  fs::create_directory_symlink(folder, folder / "sub" / "loop");
  std::string deep = "d";
  // `deep` starts one level down and the loop adds `kMaxFolderDepth` more: with a limit of 16 it
  // ends at 17 levels, and its parent is the 16th.
  for (int level = 2; level <= kMaxFolderDepth + 1; ++level) deep += "/d";
  // The deepest folder searched is 16 levels below; the one below it is not.
  write_pdf(folder / fs::path(deep).parent_path() / "last.pdf");
  write_pdf(folder / deep / "too deep.pdf");

  const std::string last = fs::path(deep).parent_path().string() + "/last.pdf";
  // Capitals sort before small letters, so "A.PDF" leads, and the chain of "d" folders falls
  // between "b.pdf" and "sub".
  EXPECT_EQ(relative(list_folder_pdfs(folder, true), folder),
            (std::vector<std::string>{"A.PDF", "b.pdf", last, "sub/c.pdf"}));
  const FolderPdfs top = list_folder_pdfs(folder, false);
  EXPECT_EQ(relative(top, folder), (std::vector<std::string>{"A.PDF", "b.pdf"}));
  EXPECT_FALSE(top.cut);
  // A folder that does not exist gives an empty list, not an exception.
  EXPECT_TRUE(list_folder_pdfs(scratch / "gone", true).files.empty());
}

TEST(FolderPdfs, DroppedOnTheCombineViewTheFolderAddsItsPdfs) {
  testkit::ScratchDir scratch;
  write_pdf(scratch / "set" / "one.pdf", 2);
  write_pdf(scratch / "set" / "inner" / "two.pdf", 3);
  fs::create_directories(scratch / "empty");
  shell::TestShell shell;
  App app{register_units};
  CombineFilesView& view = app.unit<CombineFilesView>();
  view.open(app.ctx());
  shell.send({shell::FilesDropped{{(scratch / "set").string()}}});
  shell.pump_until_idle(app);
  ASSERT_EQ(view.list().items.size(), 2u) << (app.notice() ? app.notice()->text : "");
  EXPECT_EQ(view.list().items[0].name, "two.pdf") << "inner/two.pdf sorts first";
  EXPECT_EQ(view.list().items[1].name, "one.pdf");
  // The drop fills the combine list without opening the PDFs as documents.
  EXPECT_TRUE(app.documents().empty());

  shell.send({shell::FilesDropped{{(scratch / "empty").string()}}});
  shell.pump_until_idle(app);
  EXPECT_EQ(view.list().items.size(), 2u);
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "No PDFs found in empty");
  EXPECT_TRUE(view.showing(app.ctx()));
}

TEST(FolderPdfs, AFolderOfMoreThanAThousandAddsTheFirstThousand) {
  testkit::ScratchDir scratch;
  const fs::path folder = scratch / "many";
  write_pdf(folder / "0000.pdf");
  // Counting from 1 through the limit, on top of "0000.pdf", makes 1001 files for a limit of 1000:
  // just one too many, enough to set `cut`.
  for (std::size_t i = 1; i <= kMaxFolderPdfs; ++i) {
    char name[16];
    std::snprintf(name, sizeof(name), "%04zu.pdf", i);
    fs::copy_file(folder / "0000.pdf", folder / name);
  }
  const FolderPdfs found = list_folder_pdfs(folder, false);
  EXPECT_EQ(found.files.size(), kMaxFolderPdfs);
  EXPECT_TRUE(found.cut);
  App app{register_units};
  CombineFilesView& view = app.unit<CombineFilesView>();
  // Called directly, without a shell, so the list and the notice must be ready when it returns.
  view.add_folder(app.ctx(), folder, false);
  EXPECT_EQ(view.list().items.size(), kMaxFolderPdfs);
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "Added the first 1000 PDFs in many");
}

}  // namespace
}  // namespace vl::desktop
