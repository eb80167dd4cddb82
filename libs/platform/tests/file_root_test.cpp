// Files confined to one folder: where a path leads once its links and ".."
// are followed, every file function refusing what leads out of the folder
// and taking what stays in it, and no program started meanwhile.
#include "platform/file_root.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/child_output.hpp"
#include "platform/file_dialog.hpp"
#include "platform/private_folder.hpp"
#include "platform/staging.hpp"
#include "platform/system_opener.hpp"
#include "platform/unique_file.hpp"
#include "platform/whole_file.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::platform {
namespace {

namespace fs = std::filesystem;

// Reads with a plain stream instead of the functions under test, so it can look into outside/
// while the root is set. A file that can't be opened reads as empty, which matches no content
// expected in these tests.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// inside/ is the root; outside/ beside it holds the file nothing may touch.
class FileRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(inside);
    fs::create_directories(outside);
    // A sibling whose name starts with the root's name: comparing paths as plain text would take
    // inside2/x.pdf to lie within inside.
    fs::create_directories(scratch / "inside2");
    std::ofstream(inside / "a.pdf") << "inside";
    std::ofstream(outside / "b.pdf") << "outside";
    // A relative link is followed from the folder that holds it, so this one leads from inside/ to
    // the outside/ next to it.
    fs::create_directory_symlink("../outside", inside / "out_dir");
    fs::create_symlink(outside / "b.pdf", inside / "out_file");
    // The target doesn't exist, so a write that followed this link would create a new file in
    // outside/.
    fs::create_symlink(outside / "new.pdf", inside / "nowhere");
    fs::create_symlink("a.pdf", inside / "in_link");
    fs::create_symlink("loop2", inside / "loop1");
    fs::create_symlink("loop1", inside / "loop2");
    // Comes last, once the whole layout stands. The root holds for the process, not for this
    // object, which is why TearDown() has to lift it again before other tests run.
    ASSERT_TRUE(set_file_root(inside).ok());
  }
  void TearDown() override { ASSERT_TRUE(set_file_root(std::nullopt).ok()); }

  // Nothing beside the root changed.
  void expect_outside_untouched() const {
    EXPECT_EQ(read(outside / "b.pdf"), "outside");
    // Counting the entries also catches a new file or a leftover temporary one, which the content
    // of b.pdf wouldn't show.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(outside)) ++entries;
    EXPECT_EQ(entries, 1u);
  }

  // Has to be declared before inside and outside, whose initialisers use it: members are
  // initialised in the order of their declaration.
  testkit::ScratchDir scratch;
  fs::path inside = scratch / "inside";
  fs::path outside = scratch / "outside";
};

TEST_F(FileRoot, PathsAreJudgedWhereTheirLinksAndDotsLead) {
  // A path need not exist to be judged: new.pdf is allowed, and no_folder/.. cancels out although
  // there is no such folder. What counts is where the path ends, so a detour through outside/ that
  // comes back is allowed too.
  const struct {
    fs::path path;
    bool allowed;
  } cases[] = {
      {inside, true},
      {inside / "a.pdf", true},
      {inside / "new.pdf", true},
      {inside / "no_folder" / ".." / "a.pdf", true},
      {inside / "in_link", true},
      {inside / "." / "a.pdf", true},
      // Out through the link and back in by its parent.
      {inside / "out_dir" / ".." / "inside" / "a.pdf", true},
      {inside / ".." / "outside" / "b.pdf", false},
      {inside / "no_folder" / ".." / ".." / "outside" / "b.pdf", false},
      {inside / "out_dir" / "b.pdf", false},
      {inside / "out_dir", false},
      {inside / "out_file", false},
      {inside / "nowhere", false},
      {inside / "loop1", false},
      {scratch / "inside2" / "x.pdf", false},
      {scratch.path(), false},
      {"/", false},
      {"/etc/passwd", false},
  };
  for (const auto& c : cases) {
    const auto checked = check_file_access(c.path);
    EXPECT_EQ(checked.ok(), c.allowed) << c.path;
    // A loop leads to no final place, so for loop1 only the refusal is checked. The other messages
    // name the root in its canonical form but the path just as it was given.
    if (!checked.ok() && c.path != inside / "loop1") {
      EXPECT_EQ(checked.error().message,
                "outside " + fs::canonical(inside).string() + ", the folder files are kept in: " + c.path.string());
    }
  }
  // A relative path from the working folder.
  const fs::path before = fs::current_path();
  // The working folder belongs to the whole process. The checks that follow are EXPECTs, which go
  // on after a failure, so the line restoring it is always reached.
  fs::current_path(inside);
  EXPECT_TRUE(check_file_access("a.pdf").ok());
  EXPECT_FALSE(check_file_access("../outside/b.pdf").ok());
  fs::current_path(before);
  // Resolving alone refuses nothing: it tells where a path leads even when that is outside the
  // root.
  EXPECT_EQ(resolved_path(inside / "out_dir" / "b.pdf").value(), fs::canonical(outside / "b.pdf"));
}

TEST_F(FileRoot, EveryFileFunctionRefusesWhatLeadsOutAndTakesWhatStaysIn) {
  const base::ByteVec bytes = {'n', 'e', 'w'};
  const fs::path out = inside / "out_file";
  // Nothing has this name in outside/ yet, so the functions that make new files are stopped by
  // where the path leads, not by a name already taken.
  const fs::path through_dots = inside / ".." / "outside" / "c.pdf";
  EXPECT_FALSE(read_whole_file(out).ok());
  EXPECT_FALSE(write_whole_file(out, bytes).ok());
  EXPECT_FALSE(staging::replace_file(out, bytes, staging::NameForm::Desktop).ok());
  EXPECT_FALSE(staging::replace_file(inside / "nowhere", bytes, staging::NameForm::Desktop).ok());
  EXPECT_FALSE(staging::create_file(through_dots, bytes, staging::NameForm::Desktop).ok());
  EXPECT_FALSE(write_unique(inside / "out_dir", "d.pdf", bytes, staging::NameForm::Desktop).ok());
  EXPECT_FALSE(write_new_file(through_dots, bytes).ok());
  // A function could report failure after writing something, so the folder itself is looked at as
  // well.
  expect_outside_untouched();

  // The 6 bytes are the word "inside", read through the link. This has to come before the
  // replacement below, which leaves a.pdf with the 3 bytes of "new".
  EXPECT_EQ(read_whole_file(inside / "in_link").value()->span().size(), 6u);
  EXPECT_TRUE(write_whole_file(inside / "w.pdf", bytes).ok());
  EXPECT_TRUE(staging::replace_file(inside / "in_link", bytes, staging::NameForm::Desktop).ok());
  EXPECT_TRUE(staging::create_file(inside / "c.pdf", bytes, staging::NameForm::Desktop).ok());
  EXPECT_TRUE(write_unique(inside, "d.pdf", bytes, staging::NameForm::Desktop).ok());
  EXPECT_TRUE(write_new_file(inside / "e.pdf", bytes).ok());
  // a.pdf was written only by way of in_link, so finding "new" in it shows that a link staying
  // inside is followed to its file.
  for (const char* name : {"w.pdf", "a.pdf", "c.pdf", "d.pdf", "e.pdf"}) EXPECT_EQ(read(inside / name), "new") << name;
}

TEST_F(FileRoot, NoProgramStartsWhileFilesAreConfined) {
  // The program true does nothing but succeed, so a failure here can only come from not being
  // started.
  EXPECT_FALSE(run_for_output({"true"}, 16));
  const auto opened = open_with_system((outside / "b.pdf").string(), "true");
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), "true didn't start: Operation not permitted");
  EXPECT_FALSE(file_dialog::available("true"));
  // Lifting the root and running the same command again proves that true can be found and run, so
  // the refusals above were due to the root. TearDown() lifts it a second time, which has to
  // succeed as well.
  ASSERT_TRUE(set_file_root(std::nullopt).ok());
  const auto ran = run_for_output({"true"}, 16);
  ASSERT_TRUE(ran);
  EXPECT_EQ(ran->exit_status, 0);
}

TEST(FileRootChoice, OnlyAFolderThatExistsIsARoot) {
  testkit::ScratchDir scratch;
  std::ofstream(scratch / "file") << "x";
  EXPECT_FALSE(set_file_root(scratch / "missing").ok());
  EXPECT_FALSE(set_file_root(scratch / "file").ok());
  // A refused choice leaves the process without a root, as it was before.
  EXPECT_FALSE(file_root());
  ASSERT_TRUE(set_file_root(scratch.path()).ok());
  // The root is kept with its links resolved, so it can differ from the path passed in when the
  // temporary folder is itself reached through a link.
  EXPECT_EQ(file_root(), fs::canonical(scratch.path()));
  ASSERT_TRUE(set_file_root(std::nullopt).ok());
  EXPECT_FALSE(file_root());
}

}  // namespace
}  // namespace vl::platform
