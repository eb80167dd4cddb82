/*
 * Checks how new files get their names and bytes without touching what is already in a folder. The
 * numbering rule is tried on plain strings first, then creation under one exact name, then the
 * search that joins the two and returns the name it settled on. Each disk test works in its own
 * scratch folder, and failures are told apart by error code.
 */
#include "platform/unique_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "testkit/corpus.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::platform {
namespace {

namespace fs = std::filesystem;

base::ByteSpan bytes_of(std::string_view text) { return base::as_bytes(text); }

// A number already in the name counts as ordinary text, so "Book - Intro (2).pdf" gains a second
// "(2)" instead of moving on to 3.
TEST(NumberedName, GoesBeforeTheLastExtension) {
  const struct {
    std::string name;
    unsigned n;
    std::string numbered;
  } cases[] = {
      {"report.pdf", 2, "report (2).pdf"},
      {"a.b.pdf", 3, "a.b (3).pdf"},
      {"notes", 2, "notes (2)"},
      {"Book - Intro (2).pdf", 2, "Book - Intro (2) (2).pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(numbered_name(c.name, c.n), c.numbered) << c.name;
}

TEST(CreateFile, WritesANewFileAndRefusesAnyExistingName) {
  testkit::ScratchDir dir;
  ASSERT_TRUE(staging::create_file(dir / "new.pdf", bytes_of("new"), staging::NameForm::Desktop).ok());
  EXPECT_EQ(testkit::read_text(dir / "new.pdf"), "new");
  struct stat info {};
  ASSERT_EQ(::stat((dir / "new.pdf").c_str(), &info), 0);
  EXPECT_NE(info.st_mode & 0777, 0600u);  // the usual mode, not the temporary file's

  ASSERT_TRUE(testkit::write_file(dir / "old.pdf", bytes_of("old")));
  fs::create_directory(dir / "folder.pdf");
  // The link's target doesn't exist, so a check that follows links would call this name free, and
  // a write through it would create "nowhere".
  fs::create_symlink(dir / "nowhere", dir / "link.pdf");
  for (const char* taken : {"old.pdf", "folder.pdf", "link.pdf"}) {
    const auto created = staging::create_file(dir / taken, bytes_of("new"), staging::NameForm::Desktop);
    ASSERT_FALSE(created.ok()) << taken;
    EXPECT_EQ(created.error().code, std::errc::file_exists) << taken;
  }
  EXPECT_EQ(testkit::read_text(dir / "old.pdf"), "old");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
  // The four are new.pdf, old.pdf, folder.pdf and the link itself.
  EXPECT_EQ(entries, 4u);  // no temporary file left behind
}

TEST(WriteUnique, TakesTheFirstFreeNumberedName) {
  testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "part.pdf", bytes_of("first")));
  fs::create_directory(dir / "part (2).pdf");
  // Stands for a name that is taken though nothing on disk has it. With a file at the plain name
  // and a folder at 2, the first free number is 4.
  const NameTaken three_is_taken = [](std::string_view name) { return name == "part (3).pdf"; };
  const auto written =
      write_unique(dir.path(), "part.pdf", bytes_of("second"), staging::NameForm::Desktop, three_is_taken);
  ASSERT_TRUE(written.ok()) << written.error().message;
  EXPECT_EQ(written.value(), "part (4).pdf");
  EXPECT_EQ(testkit::read_text(dir / "part.pdf"), "first");
  EXPECT_EQ(testkit::read_text(dir / "part (4).pdf"), "second");

  const auto fresh = write_unique(dir.path(), "other.pdf", bytes_of("x"), staging::NameForm::Desktop);
  ASSERT_TRUE(fresh.ok());
  EXPECT_EQ(fresh.value(), "other.pdf");

  for (const char* stemless : {"", ".pdf"}) {
    const auto refused = write_unique(dir.path(), stemless, bytes_of("x"), staging::NameForm::Desktop);
    ASSERT_FALSE(refused.ok()) << stemless;
    EXPECT_EQ(refused.error().code, std::errc::invalid_argument);
  }
  // A missing folder is reported as an error, not taken as a reason to try further numbers.
  const auto missing = write_unique(dir / "missing", "part.pdf", bytes_of("x"), staging::NameForm::Desktop);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace vl::platform
