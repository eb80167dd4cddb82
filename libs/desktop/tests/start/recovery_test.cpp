/*
 * Tests the recovery copies of open documents, each a pdf with a JSON description beside it under
 * the same key. The first tests cover the description's text, the key and the choice of folder;
 * the others work on real files through RecoveryFolder. Its write_copy makes the pair, scan lists
 * the copies on offer and clears leftovers, and read_copy and remove_copy act on one key. A lock
 * file named after the pid given to the constructor marks the owner as running, which decides
 * whether scan may touch that owner's copies.
 */
#include "desktop/recovery.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "desktop/start/portable.hpp"
#include "platform/staging.hpp"
#include "testkit/ended_process.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

bool write(const fs::path& path, std::string_view text) { return testkit::write_file(path, base::as_bytes(text)); }

// The key also serves for the name, and there is no path, so tests set just the key and the time
// that scan sorts by.
RecoveryMeta meta(std::string key, std::uint64_t saved_at) {
  return RecoveryMeta{key, key + ".pdf", std::nullopt, saved_at, false};
}

// Sorted because a directory iterator gives names in no set order; a test can then compare the
// whole folder at once.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> keys(const std::vector<RecoveryMeta>& found) {
  std::vector<std::string> out;
  for (const RecoveryMeta& m : found) out.push_back(m.key);
  return out;
}

// Gives 0 when stat fails, so a missing file can't pass for one with mode 0600 or 0700.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(Recovery, DescriptionIsPrettyJsonInFieldOrderAndReadsBack) {
  // The key joins the time, the pid and a counter with dashes; recovery_key_pid reads the middle
  // part back.
  const RecoveryMeta record{new_recovery_key(1700000000, 4321, 7), "report.pdf", "/home/a/report.pdf", 1700000100,
                            true};
  EXPECT_EQ(record.key, "1700000000-4321-7");
  EXPECT_EQ(recovery_key_pid(record.key), 4321);
  // The exact text fixes the member order, the two-space indent and the lack of a final line feed.
  // A record without a stamp has no "file" member at all, while a missing path is written as null.
  EXPECT_EQ(recovery_meta_json(record),
            "{\n  \"key\": \"1700000000-4321-7\",\n  \"name\": \"report.pdf\",\n  \"path\": \"/home/a/report.pdf\",\n"
            "  \"saved_at\": 1700000100,\n  \"encrypted\": true\n}");
  EXPECT_EQ(parse_recovery_meta(recovery_meta_json(record)), record);
  RecoveryMeta pathless = record;
  pathless.path.reset();
  EXPECT_NE(recovery_meta_json(pathless).find("\"path\": null"), std::string::npos);
  EXPECT_EQ(parse_recovery_meta(recovery_meta_json(pathless)), pathless);
  // The file as the document knew it comes back whole, the largest numbers too.
  RecoveryMeta stamped = record;
  // These values don't fit a double: UINT64_MAX - 1 would round up to 2^64. Equality after the
  // round trip shows that they are kept as integers. The seconds may be negative, for a time
  // before 1970.
  stamped.file = DiskStamp{{UINT64_MAX, 77, 1234, -5, 999'999'999}, UINT64_MAX - 1};
  EXPECT_NE(recovery_meta_json(stamped).find("\"file\": {"), std::string::npos);
  EXPECT_EQ(parse_recovery_meta(recovery_meta_json(stamped)), stamped);
  // A stamp that is incomplete or has a negative device makes the whole description invalid; it
  // isn't just left out.
  for (const char* bad : {"", "[]", R"({"key":"k","name":"n","path":null,"saved_at":-1,"encrypted":false})",
                          R"({"key":"k","name":"n","path":3,"saved_at":1,"encrypted":false})",
                          R"({"key":"k","name":"n","path":null,"saved_at":1})",
                          R"({"key":"k","name":"n","saved_at":1,"encrypted":false,"file":{"device":1}})",
                          R"({"key":"k","name":"n","saved_at":1,"encrypted":false,"file":{"device":-1,"inode":1,)"
                          R"("size":1,"modified_seconds":1,"modified_nanoseconds":1,"content":1}})"}) {
    EXPECT_FALSE(parse_recovery_meta(bad)) << bad;
  }
  // Members in any order, unknown ones skipped, a missing path read as none.
  EXPECT_EQ(parse_recovery_meta(R"({"encrypted":false,"extra":[1],"saved_at":1,"name":"n","key":"k"})"),
            (RecoveryMeta{"k", "n", std::nullopt, 1, false}));
  // The pid must be a positive number between two dashes: "d" and "12" have no middle part, "x" is
  // no number and 0 is refused.
  for (const char* other : {"d", "1-x-2", "1-0-2", "12"}) EXPECT_FALSE(recovery_key_pid(other)) << other;
}

TEST(Recovery, FolderFollowsTheEnvironment) {
  // The returned function keeps its own copy of the map, so it outlives the argument. It tells an
  // unset name (nullopt) from an empty value.
  const auto env = [](std::map<std::string, std::string> values) -> Environment {
    return [values](const char* name) -> std::optional<std::string> {
      const auto found = values.find(name);
      return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
  };
  // LOCALAPPDATA comes before XDG_STATE_HOME, and HOME is last. An empty value counts as unset and
  // a relative XDG_STATE_HOME is passed over; with nothing left there is no folder.
  EXPECT_EQ(recovery_dir(env({{"LOCALAPPDATA", "/l"}, {"XDG_STATE_HOME", "/s"}})), fs::path("/l/Vellarin/Recovery"));
  EXPECT_EQ(recovery_dir(env({{"LOCALAPPDATA", ""}, {"XDG_STATE_HOME", "/s"}})), fs::path("/s/Vellarin/Recovery"));
  EXPECT_EQ(recovery_dir(env({{"XDG_STATE_HOME", "rel"}, {"HOME", "/h"}})),
            fs::path("/h/.local/state/Vellarin/Recovery"));
  EXPECT_EQ(recovery_dir(env({})), std::nullopt);
}

TEST(Recovery, ScanKeepsOnlyWholeCopiesAndDeletesLeftovers) {
  testkit::ScratchDir scratch;
  const fs::path folder = scratch / "Recovery";
  RecoveryFolder recovery(folder, 999999);
  EXPECT_TRUE(recovery.scan().empty());  // not made yet
  // The key "d" holds no pid, so the copy counts as no running process's own and even the folder
  // object that wrote it can offer it.
  ASSERT_TRUE(recovery.write_copy(meta("d", 5), base::as_bytes("%PDF-1.4 d")).ok());
  ASSERT_TRUE(write(folder / "a.json", "{not json"));
  ASSERT_TRUE(write(folder / "b.json", recovery_meta_json(meta("b", 1))));
  ASSERT_TRUE(write(folder / "c.pdf", "%PDF-1.4 c"));
  ASSERT_TRUE(write(folder / "e.json", recovery_meta_json(meta("other", 1))));  // names another key
  ASSERT_TRUE(write(folder / "e.pdf", "%PDF-1.4 e"));
  ASSERT_TRUE(write(folder / "notes.txt", "left alone"));
  ASSERT_TRUE(write(folder / "f.pdf", "%PDF-1.4 f"));
  // Trailing spaces leave the JSON valid, so the length alone, just over the limit, rules this
  // description out.
  ASSERT_TRUE(write(folder / "f.json", recovery_meta_json(meta("f", 2)) + std::string(kMaxRecoveryMetaBytes, ' ')));
  // A copy whose writer was killed while writing it, and one being written.
  using platform::staging::NameForm;
  // The pid in a temporary name decides its fate: this one belongs to an ended process and is
  // deleted, while the next stays through both scans.
  const std::string killed =
      platform::staging::temp_file_name("g.pdf", NameForm::Desktop, 1, testkit::ended_process_id());
  const std::string writing = platform::staging::temp_file_name("h.pdf", NameForm::Desktop, 2);
  ASSERT_TRUE(write(folder / killed, "%PDF-1.4 g"));
  ASSERT_TRUE(write(folder / writing, "%PDF-1.4 h"));
  const std::vector<RecoveryMeta> found = recovery.scan();
  // Just d is whole: a isn't JSON, b has no pdf, c has no description, e names another key and f's
  // description is too long.
  EXPECT_EQ(keys(found), std::vector<std::string>{"d"});
  // The e and f pdfs lost their descriptions in this scan; the next one
  // takes them.
  recovery.scan();
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{writing, "999999.lock", "d.json", "d.pdf", "notes.txt"}));
}

TEST(Recovery, CopiesAreOwnerOnlyNewestFirstAndRemovedQuietly) {
  testkit::ScratchDir scratch;
  const fs::path folder = scratch / "state" / "Recovery";
  {
    RecoveryFolder writer(folder, 999998);
    // Saved in the order 100, 300, 200, so newest first can't come from the order of writing.
    for (const auto& [key, at] :
         std::vector<std::pair<std::string, int>>{{"k100", 100}, {"k300", 300}, {"k200", 200}}) {
      ASSERT_TRUE(writer.write_copy(meta(key, at), base::as_bytes("%PDF-1.4")).ok());
    }
    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(mode_of(folder / "k100.pdf"), 0600u);
    EXPECT_EQ(mode_of(folder / "k100.json"), 0600u);
    EXPECT_EQ(mode_of(folder / "999998.lock"), 0600u);
    EXPECT_EQ(keys(writer.scan()), (std::vector<std::string>{"k300", "k200", "k100"}));
    auto bytes = writer.read_copy("k200");
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(base::as_chars(*bytes.value()), "%PDF-1.4");
    writer.remove_copy("k200");
    writer.remove_copy("k200");  // gone already: nothing happens
    EXPECT_FALSE(writer.read_copy("k200").ok());
    // A copy that is no regular file is refused without waiting on it.
    ASSERT_EQ(::mkfifo((folder / "pipe.pdf").c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
    // plain open would hang the test.
    const auto piped = writer.read_copy("pipe");
    ASSERT_FALSE(piped.ok());
    EXPECT_EQ(piped.error(), "not a regular file");
  }
  // Its lock went with the process.
  EXPECT_FALSE(fs::exists(folder / "999998.lock"));
}

TEST(Recovery, ScanNeverTouchesTheCopiesOfAProcessThatStillRuns) {
  testkit::ScratchDir scratch;
  const fs::path folder = scratch / "Recovery";
  // Held by pointer so that the test can end it midway, which stands for the process going away.
  // The keys below carry the same pid, 111111, which ties their files to its lock.
  auto first = std::make_unique<RecoveryFolder>(folder, 111111);
  const std::string live_key = new_recovery_key(10, 111111, 1);
  ASSERT_TRUE(first->write_copy(meta(live_key, 10), base::as_bytes("%PDF-1.4 live")).ok());
  // Half-written copies of the running process: a pdf before its
  // description, a description whose pdf is being replaced.
  const std::string half_key = new_recovery_key(11, 111111, 2);
  ASSERT_TRUE(write(folder / (half_key + ".pdf"), "%PDF-1.4 half"));
  const std::string torn_key = new_recovery_key(12, 111111, 3);
  ASSERT_TRUE(write(folder / (torn_key + ".json"), recovery_meta_json(meta(torn_key, 12))));

  RecoveryFolder second(folder, 222222);
  // The live copy is complete, yet it isn't offered while its owner's lock is held.
  EXPECT_TRUE(second.scan().empty());
  EXPECT_TRUE(fs::exists(folder / (live_key + ".pdf")));
  EXPECT_TRUE(fs::exists(folder / (half_key + ".pdf")));
  EXPECT_TRUE(fs::exists(folder / (torn_key + ".json")));
  EXPECT_TRUE(fs::exists(folder / "111111.lock"));
  // A process sees none of its own copies either.
  EXPECT_TRUE(first->scan().empty());

  // Once the first process is gone its copies are offered, its leftovers
  // cleaned, and a lock file of an ended process is deleted.
  first.reset();
  // The file exists but nobody holds a lock on it, so its presence alone doesn't mark a process as
  // running.
  ASSERT_TRUE(write(folder / "333333.lock", ""));
  EXPECT_EQ(keys(second.scan()), std::vector<std::string>{live_key});
  EXPECT_FALSE(fs::exists(folder / (half_key + ".pdf")));
  EXPECT_FALSE(fs::exists(folder / (torn_key + ".json")));
  EXPECT_FALSE(fs::exists(folder / "333333.lock"));
}

TEST(Recovery, ExistingOpenFolderIsTightened) {
  testkit::ScratchDir scratch;
  const fs::path folder = scratch / "Recovery";
  fs::create_directories(folder);
  // This is mode 0755; write_copy is to narrow it to 0700 and go on, not to fail.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  RecoveryFolder recovery(folder, 999997);
  ASSERT_TRUE(recovery.write_copy(meta("k", 1), base::as_bytes("%PDF")).ok());
  EXPECT_EQ(mode_of(folder), 0700u);
  // A folder that is a symbolic link is refused.
  fs::create_directory_symlink(folder, scratch / "link");
  // The link's target has just been accepted with mode 0700, so the link itself is the reason for
  // the refusal.
  RecoveryFolder linked(scratch / "link", 999996);
  EXPECT_FALSE(linked.write_copy(meta("k", 1), base::as_bytes("%PDF")).ok());
}

}  // namespace
}  // namespace vl::desktop
