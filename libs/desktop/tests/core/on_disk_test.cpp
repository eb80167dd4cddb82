// A file's stamp against what other programs do to it afterwards, and
// which paths name one file. The stamp is the one opening takes.
#include "desktop/core/on_disk.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "base/read_only_bytes.hpp"
#include "desktop/open_file.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

bool write(const fs::path& path, std::string_view text) { return testkit::write_file(path, base::as_bytes(text)); }

// The file's modification time set to that of another.
void same_time_as(const fs::path& file, const fs::path& other) {
  // The ASSERT macros return from this helper alone, so after a failure here the calling test is
  // marked failed but runs on.
  struct stat info {};
  ASSERT_EQ(::stat(other.c_str(), &info), 0);
  // utimensat takes the access time first and the modification time second. Both carry
  // nanoseconds, so the two files end up with equal times, not merely the same second.
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// The file written over in place, its modification time then put back.
void rewrite_keeping_time(const fs::path& file, std::string_view text) {
  // The times have to be read before the write, since writing moves the modification time.
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  ASSERT_TRUE(write(file, text));
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

TEST(OnDisk, WhatAnotherProgramDidToTheFileIsSeen) {
  // Over a MiB, so that the content is hashed in more than one piece.
  const std::string original = std::string(1 << 20, 'a') + "the end";
  std::string same_size = original;
  // Byte 10 lies in the first piece and the length stays the same, so with the time put back only
  // the content can tell the two texts apart.
  same_size[10] = 'b';
  const struct {
    const char* what;
    std::function<void(const fs::path& file, const fs::path& scratch)> change;
    DiskState quick;  // with the size and time alone
    DiskState full;
  } cases[] = {
      {"left alone", [](const fs::path&, const fs::path&) {}, DiskState::Unchanged, DiskState::Unchanged},
      {"rewritten longer", [&](const fs::path& file, const fs::path&) { ASSERT_TRUE(write(file, original + "more")); },
       DiskState::Changed, DiskState::Changed},
      {"one byte changed, its time put back",
       [&](const fs::path& file, const fs::path&) { rewrite_keeping_time(file, same_size); }, DiskState::Unchanged,
       DiskState::Changed},
      {"only touched",
       [&](const fs::path& file, const fs::path&) {
         // UTIME_NOW sets the access time to the present; the modification time becomes 1,000,000
         // seconds after the epoch, in January 1970, far from that of a file just written. The
         // bytes are the same, yet the full check too expects Changed: a moved time is enough.
         const struct timespec times[2] = {{0, UTIME_NOW}, {1'000'000, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
       },
       DiskState::Changed, DiskState::Changed},
      {"replaced by a copy with its time",
       [&](const fs::path& file, const fs::path& scratch) {
         ASSERT_TRUE(write(scratch / "copy", original));
         // The time is copied before the rename, which does away with the file it is read from.
         // The copy has another inode, so Unchanged here means that the inode does not count.
         same_time_as(scratch / "copy", file);
         fs::rename(scratch / "copy", file);
       },
       DiskState::Unchanged, DiskState::Unchanged},
      {"deleted", [](const fs::path& file, const fs::path&) { fs::remove(file); }, DiskState::Gone, DiskState::Gone},
      {"a folder in its place",
       [](const fs::path& file, const fs::path&) {
         fs::remove(file);
         fs::create_directory(file);
       },
       DiskState::Changed, DiskState::Changed},
      {"a pipe in its place",
       [](const fs::path& file, const fs::path&) {
         // mkfifo fails on a name already taken, so the file goes first. Opening a pipe to read
         // normally waits for a writer, and there is none here: a check that opened it that way
         // would hang.
         fs::remove(file);
         ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
       },
       DiskState::Changed, DiskState::Changed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder for each case, so that a pipe or folder left by one does not meet the next.
    testkit::ScratchDir scratch;
    const fs::path file = scratch / "doc.pdf";
    ASSERT_TRUE(write(file, original));
    auto read = read_stamped_document_file(file.string());
    ASSERT_TRUE(read.ok()) << read.error();
    const DiskStamp stamp = read.value().stamp;
    // 1,048,576 + 7 = 1,048,583 bytes.
    EXPECT_EQ(stamp.identity.size, static_cast<std::int64_t>(original.size()));
    EXPECT_EQ(stamp.content, content_hash(base::as_bytes(original)));
    c.change(file, scratch.path());
    // With false the content is not compared: the row with one byte changed gives Unchanged here
    // and Changed on the next line.
    EXPECT_EQ(disk_state(file, stamp, false), c.quick);
    EXPECT_EQ(disk_state(file, stamp), c.full);
  }
}

TEST(OnDisk, EachPieceOfTheContentCounts) {
  const std::string text = std::string(3 << 20, 'x');
  const std::uint64_t hash = content_hash(base::as_bytes(text));
  // The first byte, the first one after a whole MiB (1,048,576) and the last (3,145,727), so a
  // hash that skipped a later part or the tail would be caught.
  for (const std::size_t at : {std::size_t{0}, std::size_t{1} << 20, text.size() - 1}) {
    std::string changed = text;
    changed[at] = 'y';
    EXPECT_NE(content_hash(base::as_bytes(changed)), hash) << at;
  }
  // A zero byte added at the end must count as well, as it would not in a hash that pads its last
  // piece with zeros.
  EXPECT_NE(content_hash(base::as_bytes(text + std::string(1, '\0'))), hash);
}

TEST(OnDisk, PathsNameOneFileWhenTheyLeadToOneInode) {
  testkit::ScratchDir scratch;
  const fs::path file = scratch / "doc.pdf";
  ASSERT_TRUE(write(file, "%PDF"));
  ASSERT_TRUE(write(scratch / "twin.pdf", "%PDF"));
  // "sub" has to exist, because the system walks into it before it takes the ".." of
  // "sub/../doc.pdf".
  fs::create_directory(scratch / "sub");
  fs::create_symlink(file, scratch / "link.pdf");
  fs::create_hard_link(file, scratch / "hard.pdf");
  fs::create_directories(scratch / "elsewhere" / "inner");
  // "away" leads to elsewhere/inner, so "away/.." is elsewhere and not the scratch folder.
  fs::create_directory_symlink(scratch / "elsewhere" / "inner", scratch / "away");
  const struct {
    fs::path other;
    bool same;
  } cases[] = {
      {file, true},
      {scratch / "link.pdf", true},
      {scratch / "sub" / ".." / "doc.pdf", true},
      {scratch / "hard.pdf", true},
      {scratch / "twin.pdf", false},  // the same bytes, another file
      {scratch / "missing.pdf", false},
      // Spelt as doc.pdf once normalised, it leads through the link to
      // elsewhere/doc.pdf, which is not there.
      {scratch / "away" / ".." / "doc.pdf", false},
  };
  for (const auto& c : cases) EXPECT_EQ(same_file(file, c.other), c.same) << c.other;
  // Files that are not there are told apart by their spelling.
  EXPECT_TRUE(same_file(scratch / "gone.pdf", scratch / "sub" / ".." / "gone.pdf"));
  // Neither file exists, and two failed lookups must not pass for a match.
  EXPECT_FALSE(same_file(scratch / "gone.pdf", scratch / "other.pdf"));
}

}  // namespace
}  // namespace vl::desktop
