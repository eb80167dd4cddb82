/*
 * Checks the text of a log line and how a LogSink fills its file. The format test passes fixed
 * times, so no clock takes part. The sink tests attach a sink to a scratch folder with
 * attach_log_file, write lines and read the files back whole. Two of them read vellarin.log while
 * its sink still exists, so the lines must reach the file without the sink being closed.
 */
#include "desktop/start/logging.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include "testkit/scratch_dir.hpp"

#include <fstream>
#include <sstream>

namespace vl::desktop {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

system_clock::time_point at(std::int64_t unix_millis) { return system_clock::time_point(milliseconds(unix_millis)); }

// A file that can't be opened reads as an empty string, so a missing log shows up as a text
// mismatch.
std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using Folder = testkit::ScratchDir;

TEST(LogLines, FormatTable) {
  struct Row {
    std::int64_t millis;
    base::log::Level level;
    const char* thread;
    const char* message;
    const char* line;
  };
  // The rows hold the edge cases: levels padded to five characters, an empty thread name shown as
  // ?, and a time before 1970 held at the epoch. A message that already ends in a line feed gets
  // no further one.
  const Row rows[] = {
      {1772600767089, base::log::Level::Info, "main", "Vellarin 0.1.0-preview.2, log file /d/logs/vellarin.log",
       "2026-03-04T05:06:07.089Z INFO  [main] vellarin: Vellarin 0.1.0-preview.2, log file /d/logs/vellarin.log\n"},
      {0, base::log::Level::Warn, "", "x", "1970-01-01T00:00:00.000Z WARN  [?] vellarin: x\n"},
      {-5000, base::log::Level::Error, "t", "x", "1970-01-01T00:00:00.000Z ERROR [t] vellarin: x\n"},
      {951782400999, base::log::Level::Debug, "t", "two\n\n", "2000-02-29T00:00:00.999Z DEBUG [t] vellarin: two\n\n"},
      {4102444799000, base::log::Level::Trace, "t", "x", "2099-12-31T23:59:59.000Z TRACE [t] vellarin: x\n"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(format_log_line(at(row.millis), row.level, row.thread, "vellarin", row.message), row.line);
  }
}

TEST(LogSink, LinesBeforeTheFileWaitThenTheDroppedNote) {
  Folder folder;
  LogSink sink;
  // The first 512 lines wait, 0 to 511, and the 600 - 512 = 88 newer ones are dropped.
  for (int i = 0; i < 600; ++i) sink.write("line " + std::to_string(i) + "\n");
  ASSERT_TRUE(attach_log_file(sink, folder.path()).ok());
  sink.write("after\n");
  const std::string text = read(folder.path() / "vellarin.log");
  EXPECT_EQ(text.rfind("line 0\nline 1\n", 0), 0u);
  EXPECT_NE(text.find("line 511\n88 earlier log lines were dropped before the log file was opened\nafter\n"),
            std::string::npos);
  EXPECT_EQ(text.find("line 512\n"), std::string::npos);
}

TEST(LogSink, FileStopsAtSixteenMebibytes) {
  Folder folder;
  LogSink sink;
  ASSERT_TRUE(attach_log_file(sink, folder.path()).ok());
  // One byte short of 1 MiB leaves room for the line feed, so sixteen writes make exactly 16 *
  // 1048576 = 16777216 bytes.
  const std::string line(1024 * 1024 - 1, 'x');
  for (int i = 0; i < 16; ++i) sink.write(line + "\n");  // exactly 16 MiB: kept
  sink.write("over\n");
  sink.write("more\n");
  const std::string text = read(folder.path() / "vellarin.log");
  // The closing note comes on top of the limit. The exact size shows that it is written once and
  // that neither short line got in.
  EXPECT_EQ(text.size(), kMaxLogFileBytes + std::string_view("log file reached 16777216 bytes; later records go to "
                                                             "standard error only\n")
                                                .size());
  EXPECT_TRUE(text.ends_with("log file reached 16777216 bytes; later records go to standard error only\n"));
}

TEST(LogSink, EachStartRotatesTheTwoPreviousLogs) {
  Folder folder;
  for (int run = 1; run <= 4; ++run) {
    // The sink ends with each round, so every round is a start of its own.
    LogSink sink;
    ASSERT_TRUE(attach_log_file(sink, folder.path()).ok());
    sink.write("run " + std::to_string(run) + "\n");
  }
  EXPECT_EQ(read(folder.path() / "vellarin.log"), "run 4\n");
  EXPECT_EQ(read(folder.path() / "vellarin.1.log"), "run 3\n");
  EXPECT_EQ(read(folder.path() / "vellarin.2.log"), "run 2\n");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "vellarin.3.log"));
}

TEST(LogSink, OnlyItsOwnerReadsTheLogWhateverTheUmaskOrAnOlderLogsMode) {
  Folder folder;
  const auto owner_only = [&folder](const char* name) {
    struct stat status {};
    EXPECT_EQ(::stat((folder.path() / name).c_str(), &status), 0) << name;
    EXPECT_EQ(status.st_mode & 0777, 0600u) << name;
  };
  // An earlier version's log, readable by all.
  std::ofstream(folder.path() / "vellarin.log") << "old run\n";
  ::chmod((folder.path() / "vellarin.log").c_str(), 0644);
  // With no umask to take bits away, the file's mode is exactly what the code asks for. The umask
  // belongs to the whole process, so it is put back before the assertion that may leave the test.
  const mode_t umask_before = ::umask(0);
  LogSink sink;
  const auto attached = attach_log_file(sink, folder.path());
  ::umask(umask_before);
  ASSERT_TRUE(attached.ok());
  owner_only("vellarin.log");
  // This is the old 0644 log after rotation; a rename alone would have kept its mode.
  owner_only("vellarin.1.log");
}

}  // namespace
}  // namespace vl::desktop
