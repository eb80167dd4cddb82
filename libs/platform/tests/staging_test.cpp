#include "platform/staging.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/whole_file.hpp"
#include "testkit/corpus.hpp"
#include "testkit/ended_process.hpp"

namespace vl::platform::staging {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed afterwards.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "vl-staging-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~Folder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(path_)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  fs::path path_;
};

using testkit::read_text;

void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(TempFileName, StemAndForms) {
  const std::string long_ascii(200, 'a');
  // 127 ASCII bytes, then a two-byte character that would end at byte 129.
  const std::string split = std::string(127, 'b') + "\xC3\xA9" + "tail";
  struct Row {
    std::string target;
    std::string stem;
  };
  const Row rows[] = {
      {"report.pdf", "report.pdf"},                                              // short names stay whole
      {long_ascii, std::string(128, 'a')},                                       // cut at 128 bytes
      {split, std::string(127, 'b')},                                            // never splits a character
      {"", ""},                                                                  // an empty name gives an empty stem
      {std::string(126, 'c') + "\xC3\xA9", std::string(126, 'c') + "\xC3\xA9"},  // exactly 128 bytes fit
  };
  for (const Row& row : rows) EXPECT_EQ(temp_file_stem(row.target), row.stem) << row.target;

  EXPECT_EQ(temp_file_name("report.pdf", NameForm::Desktop, 0x0123456789abcdefULL, 4242),
            ".report.pdf.vellarin-4242-0123456789abcdef.tmp");
  EXPECT_EQ(temp_file_name("report.pdf", NameForm::Automation, 0x0123456789abcdefULL, 4242),
            ".report.pdf.4242-0123456789abcdef.vellarin-tmp");
  // Always 16 digits, zero-padded; this process's id unless told.
  EXPECT_EQ(temp_file_name("", NameForm::Desktop, 0xab),
            "..vellarin-" + std::to_string(::getpid()) + "-00000000000000ab.tmp");
}

// Only a name of one of the two forms gives a writer: anything a user or
// another program could have named otherwise is never taken for one.
TEST(TempFileName, TheWriterIsReadOnlyFromANameOfEitherForm) {
  const struct {
    std::string name;
    std::optional<pid_t> writer;
  } rows[] = {
      {temp_file_name("report.pdf", NameForm::Desktop, 1, 4242), 4242},
      {temp_file_name("report.pdf", NameForm::Automation, ~0ULL, 1), 1},
      {temp_file_name("", NameForm::Automation, 0, 2147483647), 2147483647},
      // A stem that itself looks like a temporary name.
      {temp_file_name(".a.pdf.7-0000000000000001.vellarin-tmp", NameForm::Desktop, 5, 99), 99},
      {"report.pdf", std::nullopt},
      {".report.pdf.vellarin-0123456789abcdef.tmp", std::nullopt},        // no writer
      {".report.pdf.0123456789abcdef.vellarin-tmp", std::nullopt},        // no writer
      {"report.pdf.4242-0123456789abcdef.vellarin-tmp", std::nullopt},    // no leading dot
      {".report.pdf.4242-0123456789ABCDEF.vellarin-tmp", std::nullopt},   // upper case
      {".report.pdf.4242-0123456789abcde.vellarin-tmp", std::nullopt},    // 15 digits
      {".report.pdf.x4242-0123456789abcdef.vellarin-tmp", std::nullopt},  // not after the mark
      {".report.pdf.04242-0123456789abcdef.vellarin-tmp", std::nullopt},  // a leading zero
      {".report.pdf.0-0123456789abcdef.vellarin-tmp", std::nullopt},
      {".r.2147483648-0123456789abcdef.vellarin-tmp", std::nullopt},  // past any id
      {".report.pdf.4242-0123456789abcdef.tmp", std::nullopt},        // the desktop form's end only
      {".report.pdf.vellarin-4242-0123456789abcdef.tmp~", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(temp_file_writer(row.name), row.writer) << row.name;
}

TEST(CreateTempFile, SkipsTakenNamesAndCreatesOwnerOnly) {
  Folder folder;
  const std::uint64_t numbers[] = {1, 2, 3};
  // A file and a folder hold the first two names.
  write_text(folder.path() / temp_file_name("a.pdf", NameForm::Desktop, 1), "someone else's");
  fs::create_directory(folder.path() / temp_file_name("a.pdf", NameForm::Desktop, 2));

  auto file = create_temp_file(folder.path(), "a.pdf", NameForm::Desktop, numbers);
  ASSERT_TRUE(file.ok()) << file.error().message;
  EXPECT_EQ(file->path().filename(), temp_file_name("a.pdf", NameForm::Desktop, 3));
  struct stat info {};
  ASSERT_EQ(::stat(file->path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(read_text(folder.path() / temp_file_name("a.pdf", NameForm::Desktop, 1)), "someone else's");
}

TEST(CreateTempFile, GivesUpAfterSixteenTakenNames) {
  Folder folder;
  std::vector<std::uint64_t> numbers;
  for (std::uint64_t n = 0; n < 20; ++n) {
    numbers.push_back(n);
    // Only the first 16 are ever tried; the later ones stay free.
    if (n < kMaxNames) write_text(folder.path() / temp_file_name("a.pdf", NameForm::Automation, n), "x");
  }
  const auto before = folder.names();
  auto file = create_temp_file(folder.path(), "a.pdf", NameForm::Automation, numbers);
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error().message, "every temporary file name tried is taken");
  EXPECT_EQ(file.error().code, std::errc::file_exists);
  EXPECT_EQ(folder.names(), before);
}

TEST(CreateTempFile, MissingFolderFailsWithTheSystemError) {
  Folder folder;
  const std::uint64_t numbers[] = {7};
  auto file = create_temp_file(folder.path() / "absent", "a.pdf", NameForm::Desktop, numbers);
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error().code, std::errc::no_such_file_or_directory);
}

TEST(ReplaceFile, KeepsTheTargetsModeAndLeavesNothingElse) {
  Folder folder;
  const fs::path target = folder.path() / "report.pdf";
  write_text(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

  ASSERT_TRUE(replace_file(target, base::as_bytes("new content"), NameForm::Desktop).ok());
  EXPECT_EQ(read_text(target), "new content");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"report.pdf"});

  // Parts are written one after the other, an empty one adding nothing.
  const base::ByteSpan parts[] = {base::as_bytes("header\n"), {}, base::as_bytes("body")};
  ASSERT_TRUE(replace_file(target, parts, NameForm::Desktop).ok());
  EXPECT_EQ(read_text(target), "header\nbody");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"report.pdf"});
}

TEST(ReplaceFile, NewFileGetsTheUsualModeNotOwnerOnly) {
  Folder folder;
  const fs::path target = folder.path() / "new.pdf";
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(replace_file(target, base::as_bytes("x"), NameForm::Automation).ok());
  ::umask(mask);
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// Files that hold keys: owner only, new or replacing a readable one.
TEST(ReplaceFile, OwnerOnlyWhateverTheTargetHad) {
  Folder folder;
  const fs::path replaced = folder.path() / "old.p12";
  write_text(replaced, "old");
  ASSERT_EQ(::chmod(replaced.c_str(), 0644), 0);
  const mode_t mask = ::umask(022);
  for (const fs::path& target : {replaced, folder.path() / "new.p12"}) {
    ASSERT_TRUE(replace_file(target, base::as_bytes("key"), NameForm::Automation, Access::OwnerOnly).ok());
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u) << target;
    EXPECT_EQ(read_text(target), "key");
  }
  ::umask(mask);
}

TEST(ReplaceFile, FailedRenameLeavesTargetAndNoTemporaryFile) {
  Folder folder;
  // A non-empty folder under the target's name: the rename fails after the
  // temporary file was written.
  const fs::path target = folder.path() / "report.pdf";
  fs::create_directory(target);
  write_text(target / "inside", "kept");

  auto done = replace_file(target, base::as_bytes("new"), NameForm::Desktop);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(folder.names(), std::vector<std::string>{"report.pdf"});
  EXPECT_EQ(read_text(target / "inside"), "kept");
}

// Each write clears its folder of the temporary files of writers that are
// gone, and of nothing else: not a live writer's, not one held locked, not
// another user's, nor anything that is no regular file or is named
// otherwise.
TEST(ReplaceFile, AWriteRemovesTheTemporaryFilesOfWritersThatAreGone) {
  const pid_t gone = testkit::ended_process_id();
  const struct {
    const char* what;
    std::function<base::Status<FileError>(const fs::path&)> write;
  } writers[] = {
      {"replacing",
       [](const fs::path& target) { return replace_file(target, base::as_bytes("new"), NameForm::Automation); }},
      {"making a new file",
       [](const fs::path& target) { return create_file(target, base::as_bytes("new"), NameForm::Desktop); }},
      {"beneath a root",
       [](const fs::path& target) -> base::Status<FileError> {
         const auto root = FileRoot::open(target.parent_path());
         if (!root.ok()) return base::err(FileError::from_errno(EIO, target));
         return replace_file(target, base::as_bytes("new"), NameForm::Automation, Access::AsTarget,
                             {.root = &root.value()});
       }},
  };
  for (const auto& writer : writers) {
    SCOPED_TRACE(writer.what);
    Folder folder;
    Folder elsewhere;
    const fs::path linked = elsewhere.path() / "linked.pdf";
    write_text(linked, "elsewhere");
    const auto at = [&](NameForm form, std::uint64_t number, pid_t by) {
      return folder.path() / temp_file_name("doc.pdf", form, number, by);
    };
    for (const fs::path& stale : {at(NameForm::Desktop, 1, gone), at(NameForm::Automation, 2, gone)}) {
      write_text(stale, "left by a killed writer");
    }
    std::vector<std::string> kept = {"doc.pdf.vellarin-tmp", "notes.tmp", ".doc.pdf.0123456789abcdef.vellarin-tmp"};
    for (const std::string& name : kept) write_text(folder.path() / name, "named otherwise");
    const fs::path live = at(NameForm::Automation, 3, ::getpid());
    const fs::path running = at(NameForm::Automation, 4, 1);
    const fs::path locked = at(NameForm::Automation, 5, gone);
    const fs::path others = at(NameForm::Automation, 6, gone);
    for (const fs::path& file : {live, running, locked, others}) write_text(file, "not ours to remove");
    const fs::path made_folder = at(NameForm::Automation, 7, gone);
    fs::create_directory(made_folder);
    const fs::path link = at(NameForm::Desktop, 8, gone);
    fs::create_symlink(linked, link);
    const int holder = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // Another user's needs root to make; elsewhere the row is left out.
    if (::chown(others.c_str(), 65534, 65534) != 0) fs::remove(others);
    for (const fs::path& file : {live, running, locked, others, made_folder, link}) {
      if (fs::exists(fs::symlink_status(file))) kept.push_back(file.filename().string());
    }
    kept.push_back("new.pdf");
    std::sort(kept.begin(), kept.end());

    const auto written = writer.write(folder.path() / "new.pdf");
    ::close(holder);
    ASSERT_TRUE(written.ok()) << written.error().message;
    EXPECT_EQ(folder.names(), kept);
    EXPECT_EQ(read_text(linked), "elsewhere");
  }
}

// While it lives, files this process writes may hold at most 4 KiB (a
// write past that fails with EFBIG, its signal ignored): a disk that fills
// up part-way through a write.
class SmallFileLimit {
 public:
  SmallFileLimit() {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~SmallFileLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, old_handler_);
  }
  SmallFileLimit(const SmallFileLimit&) = delete;
  SmallFileLimit& operator=(const SmallFileLimit&) = delete;

 private:
  rlimit before_{};
  void (*old_handler_)(int) = nullptr;
};

// A write that fails part-way names the file that was asked for, not the
// temporary file, which is gone; what was there stays and nothing is left.
TEST(ReplaceFile, AWriteFailingPartWayNamesTheTargetAndLeavesIt) {
  const std::string bytes(64 * 1024, 'x');
  const struct {
    const char* what;
    bool existing;
    std::function<base::Status<FileError>(const fs::path&)> write;
  } cases[] = {
      {"replace", true,
       [&](const fs::path& target) { return replace_file(target, base::as_bytes(bytes), NameForm::Desktop); }},
      {"replace filled", true,
       [&](const fs::path& target) {
         return replace_file_filled(
             target, [&](const PieceWriter& write) { return write(base::as_bytes(bytes)); }, NameForm::Automation);
       }},
      {"create", false,
       [&](const fs::path& target) { return create_file(target, base::as_bytes(bytes), NameForm::Desktop); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    const fs::path target = folder.path() / "report.pdf";
    if (c.existing) write_text(target, "kept");
    base::Status<FileError> done = base::ok_status<FileError>();
    {
      SmallFileLimit limit;
      done = c.write(target);
    }
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().code, std::error_code(EFBIG, std::generic_category()));
    EXPECT_EQ(done.error().path, target);
    EXPECT_NE(done.error().message.find(target.string()), std::string::npos) << done.error().message;
    EXPECT_EQ(folder.names(), c.existing ? std::vector<std::string>{"report.pdf"} : std::vector<std::string>{});
    if (c.existing) {
      EXPECT_EQ(read_text(target), "kept");
    }
  }
}

// A link as the target: the file it leads to is replaced and the link stays
// a link, whatever form the link takes; the temporary file lay beside the
// final target, so the link's folder gets nothing new.
TEST(ReplaceFile, FollowsLinksToTheFileTheyName) {
  struct Row {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name in "links/", what it points to
    std::string final_file;                                  // under "files/"
    bool exists = true;
  };
  const Row rows[] = {
      {"relative link", {{"out.pdf", "../files/a.pdf"}}, "a.pdf"},
      {"absolute link", {{"out.pdf", "@/files/a.pdf"}}, "a.pdf"},
      {"chain of two links", {{"out.pdf", "hop.pdf"}, {"hop.pdf", "../files/a.pdf"}}, "a.pdf"},
      {"link to nowhere: its target is created", {{"out.pdf", "../files/new.pdf"}}, "new.pdf", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Folder folder;
    fs::create_directory(folder.path() / "links");
    fs::create_directory(folder.path() / "files");
    const fs::path final_path = folder.path() / "files" / row.final_file;
    if (row.exists) write_text(final_path, "old");
    for (const auto& [name, to] : row.links) {
      const std::string points = to[0] == '@' ? folder.path().string() + to.substr(1) : to;
      fs::create_symlink(points, folder.path() / "links" / name);
    }
    const fs::path link = folder.path() / "links" / "out.pdf";
    ASSERT_TRUE(replace_file(link, base::as_bytes("new"), NameForm::Automation).ok());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_text(final_path), "new");
    EXPECT_EQ(read_text(link), "new");
    // Nothing left over, beside the links or the target.
    std::vector<std::string> names;
    for (const auto& [name, to] : row.links) names.push_back(name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names_in(folder.path() / "links"), names);
    EXPECT_EQ(names_in(folder.path() / "files"), std::vector<std::string>{row.final_file});
  }
}

TEST(ReplaceFile, LinkLoopFailsAndWritesNothing) {
  Folder folder;
  fs::create_symlink("b.pdf", folder.path() / "a.pdf");
  fs::create_symlink("a.pdf", folder.path() / "b.pdf");
  auto done = replace_file(folder.path() / "a.pdf", base::as_bytes("new"), NameForm::Automation);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().code, std::errc::too_many_symbolic_link_levels);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.pdf", "b.pdf"}));
}

// A pipe has nothing to replace: the bytes go through it, and it stays a pipe
// (as /dev/null and /dev/stdout stay what they are).
TEST(ReplaceFile, WritesThroughAPipeInsteadOfReplacingIt) {
  Folder folder;
  const fs::path pipe = folder.path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink("pipe", folder.path() / "link");
  // Held open for reading and writing, so the writer does not wait for a
  // reader and the bytes stay in the pipe.
  const int fd = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(replace_file(folder.path() / "link", base::as_bytes("through"), NameForm::Automation).ok());
  char got[16] = {};
  EXPECT_EQ(::read(fd, got, sizeof got), 7);
  ::close(fd);
  EXPECT_EQ(std::string(got), "through");
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"link", "pipe"}));
}

// A file made piece by piece: the pieces end to end on success; a fill
// that fails, before or after writing, leaves the target as it was and no
// temporary file, even where no temporary file could have been made.
TEST(ReplaceFileFilled, WritesThePiecesOrLeavesTheTargetAsItWas) {
  const FileError refused{std::make_error_code(std::errc::operation_canceled), {}, "refused"};
  struct Row {
    const char* name;
    int pieces_before_failing;  // -1: never fails
    bool folder_exists;
    const char* content_after;
  };
  for (const Row row :
       {Row{"written", -1, true, "one two three "}, Row{"fails at once", 0, true, "old"},
        Row{"fails after writing", 2, true, "old"}, Row{"fails before the folder matters", 0, false, ""}}) {
    Folder folder;
    const fs::path place = row.folder_exists ? folder.path() : folder.path() / "missing";
    const fs::path target = place / "out.pdf";
    if (row.folder_exists) write_text(target, "old");
    int pieces = 0;
    auto done = replace_file_filled(
        target,
        [&](const PieceWriter& write) -> base::Status<FileError> {
          for (const char* piece : {"one ", "two ", "three "}) {
            if (pieces == row.pieces_before_failing) return base::err(refused);
            VL_CHECK(write(base::as_bytes(piece)));
            ++pieces;
          }
          return base::ok_status<FileError>();
        },
        NameForm::Automation);
    EXPECT_EQ(done.ok(), row.pieces_before_failing < 0) << row.name;
    if (!done.ok()) {
      EXPECT_EQ(done.error(), refused) << row.name;
    }
    if (row.folder_exists) {
      EXPECT_EQ(read_text(target), row.content_after) << row.name;
      EXPECT_EQ(folder.names(), std::vector<std::string>{"out.pdf"}) << row.name;
    } else {
      EXPECT_TRUE(folder.names().empty()) << row.name;
    }
  }
}

// A failing write stops the fill with the system's error; a fill that
// writes nothing makes an empty file.
TEST(ReplaceFileFilled, AFailedWriteStopsTheFillAndAnEmptyFillMakesAnEmptyFile) {
  Folder folder;
  const fs::path missing = folder.path() / "missing" / "out.pdf";
  bool went_on = false;
  auto failed = replace_file_filled(
      missing,
      [&](const PieceWriter& write) -> base::Status<FileError> {
        VL_CHECK(write(base::as_bytes("x")));
        went_on = true;
        return base::ok_status<FileError>();
      },
      NameForm::Automation);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().code, std::errc::no_such_file_or_directory) << failed.error().message;
  EXPECT_FALSE(went_on);

  const fs::path empty = folder.path() / "empty.pdf";
  ASSERT_TRUE(replace_file_filled(
                  empty, [](const PieceWriter&) { return base::ok_status<FileError>(); }, NameForm::Automation)
                  .ok());
  EXPECT_TRUE(fs::exists(empty));
  EXPECT_EQ(fs::file_size(empty), 0u);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"empty.pdf"});
}

// A save over the file it read goes through while that file is the one
// read, and is refused with nothing written once another writer changed,
// replaced or removed it.
TEST(ReplaceFile, ASaveOverTheFileItReadRefusesOneChangedMeanwhile) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> meanwhile;
    const char* left;  // nullptr: saved
  } rows[] = {
      {"left alone", [](const fs::path&) {}, nullptr},
      {"rewritten in place", [](const fs::path& target) { write_text(target, "theirs, longer"); }, "theirs, longer"},
      {"touched, same size",
       [](const fs::path& target) {
         const timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
       },
       "old"},
      {"replaced by another file",
       [](const fs::path& target) {
         write_text(target.parent_path() / "theirs.tmp", "theirs");
         fs::rename(target.parent_path() / "theirs.tmp", target);
       },
       "theirs"},
      {"removed", [](const fs::path& target) { fs::remove(target); }, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Folder folder;
    const fs::path target = folder.path() / "report.pdf";
    write_text(target, "old");
    FileIdentity read{};
    ASSERT_TRUE(read_whole_file(target, {.identity = &read}).ok());
    row.meanwhile(target);
    FileIdentity written{};
    auto done = replace_file(target, base::as_bytes("mine"), NameForm::Automation, Access::AsTarget,
                             {.replaces = &read, .written = &written});
    if (!row.left) {
      ASSERT_TRUE(done.ok()) << done.error().message;
      EXPECT_EQ(read_text(target), "mine");
      struct stat info {};
      ASSERT_EQ(::stat(target.c_str(), &info), 0);
      EXPECT_EQ(written, FileIdentity::of(info));
      continue;
    }
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().message, target.string() + " changed while it was being saved; nothing was written");
    const bool gone = std::string_view(row.left).empty();
    EXPECT_EQ(folder.names(), gone ? std::vector<std::string>{} : std::vector<std::string>{"report.pdf"});
    if (!gone) {
      EXPECT_EQ(read_text(target), row.left);
    }
  }
}

// Two saves of one file: the second waits for the first's lock, then finds
// the file the first one wrote, and refuses.
TEST(ReplaceFile, ASaveWaitsForAnotherSaveOfTheFileThenFindsItChanged) {
  Folder folder;
  const fs::path target = folder.path() / "report.pdf";
  write_text(target, "old");
  FileIdentity read{};
  ASSERT_TRUE(read_whole_file(target, {.identity = &read}).ok());
  // The first save holds the lock as it renames its file into place.
  const int first = ::open(target.c_str(), O_RDONLY);
  ASSERT_GE(first, 0);
  ASSERT_EQ(::flock(first, LOCK_EX), 0);
  std::atomic<bool> returned = false;
  base::Status<FileError> second = base::ok_status<FileError>();
  std::thread saving([&] {
    second =
        replace_file(target, base::as_bytes("second"), NameForm::Automation, Access::AsTarget, {.replaces = &read});
    returned = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(returned);
  write_text(folder.path() / "first.tmp", "first");
  fs::rename(folder.path() / "first.tmp", target);
  ::close(first);
  saving.join();
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(read_text(target), "first");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"report.pdf"});
}

}  // namespace
}  // namespace vl::platform::staging
