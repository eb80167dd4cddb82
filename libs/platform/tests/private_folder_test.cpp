/*
 * Checks that folders and files meant for one user are open to their owner alone, and that a link
 * or a file already under the wanted name is refused. ensure_private_folder() accepts a folder
 * that exists and tightens it, make_private_folder() makes a new one at each call, and
 * write_new_file() fails on a taken name. Permissions are read back with mode_of() from the entry
 * itself.
 */
#include "platform/private_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "testkit/corpus.hpp"
#include "testkit/scoped_variable.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::platform {
namespace {

namespace fs = std::filesystem;

// Uses lstat, so a link is not followed to its target. A missing entry gives 0, which equals none
// of the modes expected here, so it can't pass by accident.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

TEST(EnsurePrivateFolder, MakesTheFolderAndItsParentsOwnerOnly) {
  testkit::ScratchDir dir;
  const fs::path folder = dir / "a" / "b" / "vellarin";
  ASSERT_TRUE(ensure_private_folder(folder).ok());
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(mode_of(folder), 0700u);
  // Made again, it is still fine.
  EXPECT_TRUE(ensure_private_folder(folder).ok());
}

TEST(EnsurePrivateFolder, TightensAnExistingFolderOfOurs) {
  testkit::ScratchDir dir;
  const fs::path folder = dir / "open";
  fs::create_directory(folder);
  // Set explicitly, because the mode of a newly created folder depends on the umask of whoever
  // runs the tests.
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  ASSERT_TRUE(ensure_private_folder(folder).ok());
  EXPECT_EQ(mode_of(folder), 0700u);
}

TEST(EnsurePrivateFolder, RefusesALinkAndWhatIsNoFolder) {
  testkit::ScratchDir dir;
  fs::create_directory(dir / "elsewhere");
  // A known starting mode: had the folder been tightened through the link, the last check would
  // find 0700 instead of 0755.
  ASSERT_EQ(::chmod((dir / "elsewhere").c_str(), 0755), 0);
  fs::create_directory_symlink(dir / "elsewhere", dir / "link");
  ASSERT_TRUE(testkit::write_file(dir / "file", base::as_bytes(std::string_view("x"))));
  const struct {
    const char* name;
    std::string reason;
  } cases[] = {{"link", "a symbolic link"}, {"file", "not a folder"}};
  for (const auto& c : cases) {
    const auto made = ensure_private_folder(dir / c.name);
    ASSERT_FALSE(made.ok()) << c.name;
    EXPECT_EQ(made.error(), (dir / c.name).string() + ": " + c.reason);
  }
  // The link's target is left as it was.
  EXPECT_EQ(mode_of(dir / "elsewhere"), 0755u);
}

TEST(MakePrivateFolder, MakesANewOwnerOnlyFolderInTheTemporaryFolder) {
  testkit::ScratchDir dir;
  // Places the new folders inside the scratch folder, where their parent can be checked and they
  // are removed along with it.
  const testkit::ScopedVariable tmp("TMPDIR", dir.path().string());
  EXPECT_EQ(temporary_folder(), dir.path());
  // The same prefix twice has to give two different folders, so the rest of the name is made anew
  // each time.
  const auto first = make_private_folder("vellarin-test-");
  const auto second = make_private_folder("vellarin-test-");
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(first.value(), second.value());
  for (const fs::path& folder : {first.value(), second.value()}) {
    EXPECT_EQ(folder.parent_path(), dir.path());
    EXPECT_TRUE(folder.filename().string().starts_with("vellarin-test-"));
    EXPECT_EQ(mode_of(folder), 0700u);
  }
}

TEST(WriteNewFile, WritesAnOwnerOnlyFileAndNeverReplacesOrFollows) {
  testkit::ScratchDir dir;
  ASSERT_TRUE(write_new_file(dir / "new.pdf", base::as_bytes(std::string_view("new"))).ok());
  EXPECT_EQ(testkit::read_text(dir / "new.pdf"), "new");
  EXPECT_EQ(mode_of(dir / "new.pdf"), 0600u);

  const auto again = write_new_file(dir / "new.pdf", base::as_bytes(std::string_view("other")));
  ASSERT_FALSE(again.ok());
  // The kind of failure tells a taken name apart from other errors, so a caller can react to it,
  // for instance by trying another name.
  EXPECT_EQ(again.error().kind, WriteFailure::Exists);
  EXPECT_EQ(testkit::read_text(dir / "new.pdf"), "new");

  // A link planted under the name, even one to nowhere, is neither
  // followed nor replaced.
  fs::create_symlink(dir / "target", dir / "planted.pdf");
  // The link's target doesn't exist, so a check that follows links would report the name as free,
  // and a plain creating open would then make the target file through the link.
  const auto planted = write_new_file(dir / "planted.pdf", base::as_bytes(std::string_view("secret")));
  EXPECT_FALSE(planted.ok());
  EXPECT_FALSE(fs::exists(dir / "target"));
  EXPECT_TRUE(fs::is_symlink(dir / "planted.pdf"));
}

}  // namespace
}  // namespace vl::platform
