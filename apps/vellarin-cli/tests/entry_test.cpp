#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_test_support.hpp"
#include "entry.hpp"
#include "process_end.hpp"
#include "testkit/corpus.hpp"
#include "usage.hpp"

extern char** environ;

namespace vl::cli {
namespace {

using test::run_cli;

const std::string kUsageText(kUsage);

// A usage error of info as standard error shows it.
std::string info_usage_error(std::string_view message) {
  return "vellarin-cli: info: " + std::string(message) + "\nusage: " + command_usage("info") + "\n";
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t lf; (lf = text.find('\n', start)) != text.npos; start = lf + 1)
    out.emplace_back(text.substr(start, lf - start));
  out.emplace_back(text.substr(start));
  return out;
}

// The lengths of the runs of two or more spaces inside a line.
std::vector<std::size_t> space_runs(std::string_view line) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t j = i;
    while (j < line.size() && line[j] == ' ') ++j;
    if (j - i >= 2) out.push_back(j - i);
    i = j == i ? i + 1 : j;
  }
  return out;
}

TEST(Usage, TwentyFourLinesWithTheirColumns) {
  const std::vector<std::string> lines = lines_of(kUsageText);
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_FALSE(kUsageText.ends_with('\n'));
  // Runs of spaces per line keep the columns aligned.
  const std::vector<std::vector<std::size_t>> runs = {
      {3, 12}, {3},  {3},  {59},   {3},  {22}, {},   {59},   {59},    {},   {3},    {2},
      {22},    {59}, {59}, {2, 3}, {39}, {4},  {22}, {4, 6}, {4, 14}, {59}, {5, 3}, {},
  };
  const std::string ellipsis = "\xE2\x80\xA6";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(space_runs(lines[i]), runs[i]) << "line " << i + 1;
    // Only lines 7, 12, 16, 18, 20 and 23 leave ASCII, and only for an ellipsis.
    const bool has_ellipsis = i == 6 || i == 11 || i == 15 || i == 17 || i == 19 || i == 22;
    EXPECT_EQ(lines[i].find(ellipsis) != std::string::npos, has_ellipsis) << "line " << i + 1;
    std::string ascii = lines[i];
    for (std::size_t at; (at = ascii.find(ellipsis)) != std::string::npos;) ascii.erase(at, ellipsis.size());
    for (const char c : ascii) EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << "line " << i + 1;
  }
  EXPECT_EQ(lines[0], "vellarin-cli info   <file.pdf> [--password PW]            document summary as JSON");
  EXPECT_EQ(
      lines[19],
      "vellarin-cli run    --script steps.json [--root DIR]      [{\"tool\": \"doc_open\", \"args\": {\xE2\x80\xA6}}, "
      "\xE2\x80\xA6]");
  EXPECT_EQ(lines[22],
            "vellarin-cli ui     --control FILE <method> [key=value \xE2\x80\xA6] [--out shot.png]   drive a running "
            "vellarin");
  EXPECT_EQ(lines[23], "vellarin-cli --version");
  EXPECT_EQ(kUsageText.find("check-one"), std::string::npos);
}

// The usage names exactly the commands the dispatcher lists, each run with
// no further arguments answered by its command, not as an unknown one.
TEST(Usage, NamesExactlyTheListedCommands) {
  std::set<std::string> shown;
  for (const std::string& line : lines_of(kUsageText)) {
    constexpr std::string_view kProgram = "vellarin-cli ";
    if (!line.starts_with(kProgram)) continue;
    const std::string rest = line.substr(kProgram.size());
    shown.insert(rest.substr(0, rest.find(' ')));
  }
  const std::vector<std::string_view> listed = listed_commands();
  EXPECT_EQ(shown, std::set<std::string>(listed.begin(), listed.end()));
  EXPECT_EQ(listed.size(), 13u);
  for (const std::string& word : shown) {
    const testkit::ProcessResult r = run_cli({word});
    EXPECT_EQ(r.err.find("unknown command"), std::string::npos) << word << ": " << r.err;
    EXPECT_TRUE(r.exited_with(0) || r.exited_with(1)) << word << ": " << r.describe();
  }
}

// The command reference shows the usage text as the program prints it.
TEST(Usage, TheCommandReferenceShowsIt) {
  std::ifstream in(std::filesystem::path(VL_SOURCE_DIR) / "docs/cli.md");
  ASSERT_TRUE(in) << "docs/cli.md";
  std::stringstream page;
  page << in.rdbuf();
  EXPECT_NE(page.str().find("```text\n" + kUsageText + "\n```"), std::string::npos)
      << "docs/cli.md shows another usage text than vellarin-cli --help";
}

TEST(Entry, MessagesAndExitStatusesAreExact) {
  const struct {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
  } cases[] = {
      // No arguments: the usage goes to standard error as an error.
      {{}, "", "vellarin-cli: usage:\n" + kUsageText + "\n", 1},
      // The three spellings of help print the usage; extra words are ignored.
      {{"help"}, kUsageText + "\n", "", 0},
      {{"--help", "extra", "words"}, kUsageText + "\n", "", 0},
      {{"-h"}, kUsageText + "\n", "", 0},
      // A help word in second place wins over any first word.
      {{"info", "--help"}, kUsageText + "\n", "", 0},
      {{"render", "-h"}, kUsageText + "\n", "", 0},
      {{"frobnicate", "--help"}, kUsageText + "\n", "", 0},
      // In third place it is an argument like any other.
      {{"info", "a.pdf", "--help"}, "", info_usage_error("unknown option --help"), 2},
      // Command words are compared exactly.
      {{"HELP"}, "", "vellarin-cli: unknown command 'HELP'; see vellarin-cli --help\n", 1},
      {{"Info"}, "", "vellarin-cli: unknown command 'Info'; see vellarin-cli --help\n", 1},
      {{"-help"}, "", "vellarin-cli: unknown command '-help'; see vellarin-cli --help\n", 1},
      // The version banner, also after any first word.
      {{"--version"}, "Vellarin CLI 0.1.0-preview.2\n", "", 0},
      {{"-V"}, "Vellarin CLI 0.1.0-preview.2\n", "", 0},
      {{"render", "--version"}, "Vellarin CLI 0.1.0-preview.2\n", "", 0},
      {{"info", "-V"}, "Vellarin CLI 0.1.0-preview.2\n", "", 0},
      // An unknown option comes before the missing file.
      {{"info", "file.pdf", "--pasword", "x"}, "", info_usage_error("unknown option --pasword"), 2},
      // A bare "--" ends the options: the file is then missing.
      {{"info", "--"}, "", "vellarin-cli: info: missing file\n", 1},
      {{"info"}, "", "vellarin-cli: info: missing file\n", 1},
      // The path is shown as given, then the system's text.
      {{"info", "/nonexistent/a.pdf"}, "", "vellarin-cli: /nonexistent/a.pdf: No such file or directory\n", 1},
      {{"check"}, "", "vellarin-cli: check: no PDF files found\n", 1},
      // A bad time limit stops the run before any child starts.
      {{"check", "x.pdf", "--timeout", "-5"}, "", "vellarin-cli: bad --timeout\n", 1},
      {{"check", "x.pdf", "--timeout", "soon"}, "", "vellarin-cli: bad --timeout\n", 1},
      {{"check-one"}, "", "vellarin-cli: check-one: missing file\n", 1},
      // The argument after the --edit flag is not the file.
      {{"check-one", "--edit", "a.pdf"}, "", "vellarin-cli: check-one: missing file\n", 1},
      {{"check-one", "a.pdf", "--dpi", "fine"}, "", "vellarin-cli: bad --dpi\n", 1},
  };
  for (const auto& c : cases) {
    const testkit::ProcessResult r = run_cli(c.args);
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    EXPECT_EQ(r.out, c.out) << shown;
    EXPECT_EQ(r.err, c.err) << shown;
    EXPECT_TRUE(r.exited_with(c.status)) << shown << r.describe();
  }
}

// An encrypted file opened without its password makes the tolerant reader
// log on the way to the command's error; by default only the command's own
// message reaches standard error, and VELLARIN_LOG still shows the rest.
// What a command leaves to the end of the process stays only when the
// caller ends the process next; a caller that goes on (these tests, the
// sanitizer builds' program) gets it released when cli::main returns.
TEST(Entry, WhatIsLeftToTheProcessEndIsReleasedUnlessTheProcessEnds) {
  auto object = std::make_shared<int>(7);
  const std::weak_ptr<int> watch = object;
  leave_to_process_end(std::move(object));
  ASSERT_EQ(main({"--version"}, Ending::ProcessExit), 0);
  EXPECT_FALSE(watch.expired());
  ASSERT_EQ(main({"--version"}), 0);
  EXPECT_TRUE(watch.expired());
}

TEST(Entry, LibraryLogsStayOutOfStandardErrorUnlessAsked) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::string locked = (testkit::corpus_dir() / "pdfjs__issue19484_1.pdf").string();
  const testkit::ProcessResult quiet = run_cli({"info", locked}, 120, {"VELLARIN_LOG="});
  ASSERT_TRUE(quiet.exited_with(1)) << quiet.describe() << quiet.err;
  EXPECT_TRUE(quiet.err.starts_with("vellarin-cli: ")) << quiet.err;
  EXPECT_EQ(std::count(quiet.err.begin(), quiet.err.end(), '\n'), 1) << quiet.err;

  const testkit::ProcessResult told = run_cli({"info", locked}, 120, {"VELLARIN_LOG=warn"});
  ASSERT_TRUE(told.exited_with(1)) << told.describe() << told.err;
  EXPECT_TRUE(told.err.starts_with("[warn murrelet::")) << told.err;
  EXPECT_TRUE(told.err.ends_with(quiet.err)) << told.err;
}

TEST(Entry, ClosedPipeEndsQuietlyWithStatusZero) {
  int out[2];
  int err[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
  close(out[0]);  // the reader is gone before anything is written
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::string program = VL_CLI_PROGRAM;
  std::string word = "--help";
  char* argv[] = {program.data(), word.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  std::string diagnostics;
  char buffer[4096];
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;)
    diagnostics.append(buffer, static_cast<std::size_t>(n));
  close(err[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(diagnostics, "");
}

}  // namespace
}  // namespace vl::cli
