#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "check/child_process.hpp"
#include "check/find_pdf_files.hpp"
#include "check/open_error_status.hpp"
#include "cli_test_support.hpp"
#include "sample_pdf.hpp"
#include "testkit/time_limit.hpp"

namespace vl::cli {
namespace {

namespace fs = std::filesystem;
using test::path_in;
using test::run_cli;
using test::write_in;
using testkit::ScratchDir;

TEST(CheckOne, PrintsOneCompactLineWithItsKeysInOrder) {
  ScratchDir folder;
  const std::string path = write_in(folder, "sample.pdf", sample::make_sample_pdf());
  for (const bool edit : {false, true}) {
    std::vector<std::string> args = {"check-one", path, "--dpi", "72"};
    // The write-and-reread step changes nothing in the line's shape.
    if (edit) args.push_back("--edit");
    const testkit::ProcessResult r = run_cli(args);
    ASSERT_TRUE(r.ok()) << r.err;
    const std::string head = "{\"detail\":\"\",\"failed_pages\":0,\"file\":\"" + path + "\",\"ms\":";
    const std::string tail = ",\"pages\":2,\"status\":\"ok\",\"warnings\":0}\n";
    EXPECT_TRUE(r.out.starts_with(head)) << r.out;
    EXPECT_TRUE(r.out.ends_with(tail)) << r.out;
  }
  // An input that cannot be opened is a status, not a failure.
  const std::string garbage = write_in(folder, "garbage.pdf", "no PDF here");
  const testkit::ProcessResult r = run_cli({"check-one", garbage});
  ASSERT_TRUE(r.ok()) << r.err;
  const auto line = nlohmann::json::parse(r.out);
  EXPECT_EQ(line["status"], "open-error:the-file-is-not");
  EXPECT_TRUE(line["detail"].get<std::string>().starts_with("the file is not a readable PDF")) << line;
  EXPECT_EQ(line["pages"], 0);
  EXPECT_EQ(line["warnings"], 0);
}

// A resolution of zero, below zero or not a number would draw every page at
// its largest: refused before the file is read, as a word is.
TEST(CheckOne, ResolutionMustBeFiniteAndAboveZero) {
  for (const char* dpi : {"0", "-0", "-36", "nan", "inf", "1e-50"}) {
    const testkit::ProcessResult r = run_cli({"check-one", "/nonexistent/a.pdf", "--dpi", dpi});
    EXPECT_TRUE(r.exited_with(1)) << dpi;
    EXPECT_EQ(r.err, "vellarin-cli: bad --dpi\n") << dpi;
    EXPECT_EQ(r.out, "") << dpi;
  }
}

TEST(OpenErrorStatus, FirstFourWordsInLowerCase) {
  const struct {
    const char* error;
    const char* status;
  } cases[] = {
      // The usual shape.
      {"the page tree could not be read: 4 0 R", "the-page-tree-could"},
      // Runs of white space separate words once.
      {"  Two\t words  ", "two-words"},
      // Nothing to take.
      {"", ""},
      // Lower case beyond ASCII.
      {"ÜBER ALLES", "über-alles"},
  };
  for (const auto& c : cases) EXPECT_EQ(check::open_error_status(c.error), c.status) << c.error;
}

TEST(FindPdfFiles, WalksFoldersOnceAndSortsWhatItKeeps) {
  ScratchDir folder;
  const fs::path root = folder.path();
  fs::create_directories(root / "sub" / "deeper");
  fs::create_directories(root / "x.pdf");
  for (const char* name : {"a.pdf", "sub/b.PDF", "sub/deeper/c.pdf", "x.pdf/y.pdf", "c.txt", ".pdf", "a.pdf.bak"}) {
    write_in(folder, name, "%PDF-1.7");
  }
  // A link back up the tree and a second name for a folder.
  fs::create_directory_symlink(root, root / "sub" / "up");
  fs::create_directory_symlink(root / "sub" / "deeper", root / "again");
  const std::vector<std::string> given = {root.string(), (root / "a.pdf").string(), (root / "gone.pdf").string()};
  const std::vector<fs::path> found = check::find_pdf_files(given);
  // Each folder is walked once, whichever name reached it first; files named
  // directly are kept again, and a missing file is kept for its name.
  std::vector<std::string> relative;
  for (const fs::path& p : found) relative.push_back(p.lexically_relative(root).string());
  std::sort(relative.begin(), relative.end());
  const bool deeper_via_again = std::find(relative.begin(), relative.end(), "again/c.pdf") != relative.end();
  std::vector<std::string> expected = {"a.pdf", "a.pdf", "gone.pdf", "sub/b.PDF", "x.pdf/y.pdf"};
  expected.push_back(deeper_via_again ? "again/c.pdf" : "sub/deeper/c.pdf");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(relative, expected);
  // The list comes sorted by path, component by component.
  EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
  EXPECT_TRUE(check::find_pdf_files(std::vector<std::string>{(root / "c.txt").string()}).empty());
}

TEST(ChildProcess, DrainsAChattyChildAndReportsHowChildrenEnd) {
  // Five megabytes would fill the pipe many times over: without draining
  // the child would block until killed.
  const check::ChildRun chatty = check::run_child({"/usr/bin/head", "-c", "5000000", "/dev/zero"}, 60, 1 << 20);
  ASSERT_EQ(chatty.end, check::ChildRun::End::Exited) << chatty.error;
  EXPECT_EQ(check::exit_status_text(chatty.wait_status), "exit code: 0");
  EXPECT_EQ(chatty.output.size(), std::size_t{1} << 20);

  const check::ChildRun killed = check::run_child({"/bin/sh", "-c", "kill -KILL $$"}, 60, 1024);
  ASSERT_EQ(killed.end, check::ChildRun::End::Exited);
  EXPECT_EQ(check::exit_status_text(killed.wait_status), "signal: 9 (SIGKILL)");

  const check::ChildRun failed = check::run_child({"/bin/sh", "-c", "exit 3"}, 60, 1024);
  EXPECT_EQ(check::exit_status_text(failed.wait_status), "exit code: 3");

  const check::ChildRun slow = check::run_child({"/bin/sleep", "30"}, 0, 1024);
  EXPECT_EQ(slow.end, check::ChildRun::End::TimedOut);

  const check::ChildRun missing = check::run_child({"/nonexistent/program"}, 60, 1024);
  EXPECT_EQ(missing.end, check::ChildRun::End::HarnessError);
  EXPECT_EQ(missing.error, "No such file or directory");
}

TEST(Check, EndsEveryKindOfTroubleAsItsStatusAndSummarises) {
  ScratchDir folder;
  const base::ByteVec good = sample::make_sample_pdf();
  write_in(folder, "good.pdf", good);
  write_in(folder, "truncated.pdf", base::ByteSpan(good).first(good.size() / 2));
  write_in(folder, "garbage.pdf", "\x89PNG this is not a PDF at all");
  // A FIFO nobody writes to is no file to read: refused at once, where
  // reading it would wait for ever.
  ASSERT_EQ(mkfifo(path_in(folder, "hang.pdf").c_str(), 0600), 0);
  const std::string missing = path_in(folder, "missing.pdf");
  const std::string report_path = path_in(folder, "report.json");
  // Long enough for the other files' children on a slow or sanitized
  // build.
  const std::string limit = std::to_string(testkit::scaled_seconds(5));
  const testkit::ProcessResult r =
      run_cli({"check", folder.path().string(), missing, "--timeout", limit, "--json", report_path});
  ASSERT_TRUE(r.ok()) << r.describe() << r.err;
  EXPECT_EQ(r.out, "");

  std::ifstream in(report_path);
  const std::string report_text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(report_text.ends_with('\n'));
  const auto report = nlohmann::json::parse(report_text);
  ASSERT_EQ(report.size(), 5u);
  const std::string dir = folder.path().string() + "/";
  // Sorted by path: garbage, good, hang, missing, truncated.
  EXPECT_EQ(report[0]["file"], dir + "garbage.pdf");
  EXPECT_EQ(report[0]["status"], "open-error:the-file-is-not");
  EXPECT_EQ(report[1]["file"], dir + "good.pdf");
  EXPECT_EQ(report[1]["status"], "ok");
  EXPECT_EQ(report[1]["pages"], 2);
  EXPECT_EQ(report[2],
            nlohmann::json({{"detail", "not a regular file"}, {"file", dir + "hang.pdf"}, {"status", "not a file"}}));
  // A path that leads nowhere is missing: no child is started for it.
  EXPECT_EQ(report[3],
            nlohmann::json({{"detail", "No such file or directory"}, {"file", missing}, {"status", "missing"}}));
  // A cut file is repaired or refused, but its child ends normally.
  const std::string truncated_status = report[4]["status"].get<std::string>();
  EXPECT_TRUE(truncated_status == "ok" || truncated_status.starts_with("open-error:")) << report[4];

  std::string expected_err;
  expected_err +=
      "[1/5] open-error:the-file-is-not   " + dir + "garbage.pdf  " + report[0]["detail"].get<std::string>() + "\n";
  expected_err += "[3/5] not a file" + std::string(28 - 10, ' ') + " " + dir + "hang.pdf  not a regular file\n";
  expected_err += "[4/5] missing                      " + missing + "  No such file or directory\n";
  const bool truncated_ok = truncated_status == "ok";
  if (!truncated_ok) {
    expected_err += "[5/5] " + truncated_status + std::string(28 - truncated_status.size(), ' ') + " " + dir +
                    "truncated.pdf  " + report[4]["detail"].get<std::string>().substr(0, 160) + "\n";
  }
  expected_err += "\nchecked 5 files: " +
                  std::string(truncated_ok ? R"({"missing": 1, "not a file": 1, "ok": 2, "open-error": 1})"
                                           : R"({"missing": 1, "not a file": 1, "ok": 1, "open-error": 2})") +
                  "\n";
  EXPECT_EQ(r.err, expected_err);
}

TEST(Check, ResultsOfEveryShapeAreCountedAndReportWriteFailuresEndTheRun) {
  ScratchDir folder;
  const std::string good = write_in(folder, "good.pdf", sample::make_sample_pdf());
  // A bad resolution fails every child the same way: each file is a crash.
  const testkit::ProcessResult bad_dpi = run_cli({"check", good, good, "--dpi", "sharp"});
  ASSERT_TRUE(bad_dpi.ok());
  EXPECT_TRUE(bad_dpi.err.ends_with("\nchecked 2 files: {\"crash\": 2}\n")) << bad_dpi.err;
  // A time limit of 0 kills every child at the first poll.
  const testkit::ProcessResult no_time = run_cli({"check", good, "--timeout", "0"});
  EXPECT_NE(no_time.err.find("timeout                      " + good + "  exceeded 0s\n"), std::string::npos)
      << no_time.err;
  // --edit is a flag: the file after it is checked, with the stress step.
  const std::string edited = path_in(folder, "edited.json");
  const testkit::ProcessResult with_edit = run_cli({"check", "--edit", good, "--json", edited});
  ASSERT_TRUE(with_edit.ok()) << with_edit.err;
  EXPECT_TRUE(with_edit.err.ends_with("\nchecked 1 files: {\"ok\": 1}\n")) << with_edit.err;
  // The report's folder is made before the files are checked; a folder
  // that cannot be made ends the run before any file is checked.
  const std::string report = path_in(folder, "none/deeper/r.json");
  ASSERT_TRUE(run_cli({"check", good, "--json", report}).ok());
  EXPECT_TRUE(fs::is_regular_file(report));
  const testkit::ProcessResult no_report = run_cli({"check", good, "--json", good + "/r.json"});
  EXPECT_TRUE(no_report.exited_with(1));
  EXPECT_EQ(no_report.err, "vellarin-cli: " + good + ": Not a directory\n");
}

// A path that is no file is told from a child that died, and
// --fail-on-error lets the exit status show any file that is not ok; the
// report is written either way.
TEST(Check, PathsThatAreNoFilesAreNamedAndFailOnErrorShowsThem) {
  ScratchDir folder;
  const std::string good = write_in(folder, "good.pdf", sample::make_sample_pdf());
  const std::string missing = path_in(folder, "gone/missing.pdf");
  const std::string socket_path = path_in(folder, "socket.pdf");
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  const std::string report_path = path_in(folder, "report.json");
  const testkit::ProcessResult plain = run_cli({"check", good, missing, socket_path});
  EXPECT_TRUE(plain.ok()) << plain.describe();
  EXPECT_TRUE(plain.err.ends_with("\nchecked 3 files: {\"missing\": 1, \"not a file\": 1, \"ok\": 1}\n")) << plain.err;
  const testkit::ProcessResult failing =
      run_cli({"check", good, missing, socket_path, "--fail-on-error", "--json", report_path});
  ::close(listening);
  EXPECT_TRUE(failing.exited_with(1)) << failing.describe();
  EXPECT_TRUE(failing.err.ends_with("\nvellarin-cli: check: 2 of 3 files not ok\n")) << failing.err;
  std::ifstream in(report_path);
  const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
  ASSERT_EQ(report.size(), 3u) << report;
  // In path order: gone/missing.pdf, good.pdf, socket.pdf.
  EXPECT_EQ(report[0],
            nlohmann::json({{"detail", "No such file or directory"}, {"file", missing}, {"status", "missing"}}));
  EXPECT_EQ(report[1]["status"], "ok");
  EXPECT_EQ(report[2],
            nlohmann::json({{"detail", "not a regular file"}, {"file", socket_path}, {"status", "not a file"}}));
  // Every file ok: the run succeeds with the flag too.
  EXPECT_TRUE(run_cli({"check", good, "--fail-on-error"}).ok());
}

// What is no regular file is named at once, never read (a pipe would hold
// its child until the time limit, /dev/zero never ends); a file the child
// may not read is an open error with the system's reason, not a child
// that died. Run as an unprivileged user where the tests run as root,
// whom no file's mode keeps out.
TEST(Check, DevicesPipesAndUnreadableFilesAreNamedNotRead) {
  ScratchDir folder;
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  const std::string fifo = path_in(folder, "fifo.pdf");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string unreadable = write_in(folder, "unreadable.pdf", sample::make_sample_pdf());
  ASSERT_EQ(::chmod(unreadable.c_str(), 0), 0);
  std::vector<std::string> args = {VL_CLI_PROGRAM, "check", "/dev/null", "/dev/zero", fifo, unreadable};
  if (::geteuid() == 0) {
    if (!testkit::tool_available("setpriv")) GTEST_SKIP() << "setpriv is needed to read as another user";
    args.insert(args.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
  }
  const testkit::ProcessResult r = testkit::run_tool(args, {.seconds = 120});
  ASSERT_TRUE(r.ok()) << r.describe() << r.err;
  const auto line = [](int n, const std::string& status, const std::string& file, const std::string& detail) {
    return "[" + std::to_string(n) + "/4] " + status + std::string(28 - status.size(), ' ') + " " + file + "  " +
           detail + "\n";
  };
  EXPECT_EQ(r.err, line(1, "not a file", "/dev/null", "not a regular file") +
                       line(2, "not a file", "/dev/zero", "not a regular file") +
                       line(3, "not a file", fifo, "not a regular file") +
                       line(4, "open-error:permission-denied", unreadable, "Permission denied") +
                       "\nchecked 4 files: {\"not a file\": 3, \"open-error\": 1}\n");
}

// Each file is checked in a child process: what the libraries log there
// reaches standard error when VELLARIN_LOG asks for it, and only then.
TEST(Check, TheChecksLogLinesShowOnlyWhenAsked) {
  ScratchDir folder;
  // No cross-reference table: the reader logs that it scanned for objects.
  const std::string path = write_in(folder, "no_table.pdf",
                                    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                                    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                                    "3 0 obj<</Type/Page/MediaBox[0 0 100 100]/Parent 2 0 R>>endobj\n"
                                    "trailer<</Root 1 0 R>>\n%%EOF\n");
  const std::string line = "[warn murrelet::reader] reconstructed cross-reference table";
  const testkit::ProcessResult quiet = run_cli({"check", path}, 120, {"VELLARIN_LOG="});
  ASSERT_TRUE(quiet.ok()) << quiet.describe() << quiet.err;
  EXPECT_EQ(quiet.err.find("[warn "), std::string::npos) << quiet.err;
  const testkit::ProcessResult told = run_cli({"check", path}, 120, {"VELLARIN_LOG=warn"});
  ASSERT_TRUE(told.ok()) << told.describe() << told.err;
  EXPECT_NE(told.err.find(line), std::string::npos) << told.err;
  EXPECT_TRUE(told.err.ends_with("\nchecked 1 files: {\"ok\": 1}\n")) << told.err;
}

// The results of a report file with the time each file took left out.
nlohmann::json timeless(const std::string& path) {
  std::ifstream in(path);
  nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
  nlohmann::json& results = report.is_object() ? report["results"] : report;
  for (nlohmann::json& result : results) result.erase("ms");
  return report;
}

// Merging part reports: a complete set equals the one whole run; parts
// given twice, missing, of another split or of another run, and a report
// that is no part's, end the merge with the reason and exit status 1.
TEST(CheckMerge, JoinsOnlyEveryPartOfOneRunOnce) {
  ScratchDir folder;
  const base::ByteVec sample = sample::make_sample_pdf();
  fs::create_directories(folder / "batch");
  fs::create_directories(folder / "other");
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"})
    write_in(folder, std::string("batch/") + name, sample);
  write_in(folder, "other/z.pdf", sample);
  const std::string batch = path_in(folder, "batch");
  const auto report = [&](std::string_view name) { return path_in(folder, name); };
  ASSERT_TRUE(run_cli({"check", batch, "--json", report("whole.json")}).ok());
  for (const char* shard : {"1/3", "2/3", "3/3", "1/2", "2/2"}) {
    std::string name = std::string("part-") + shard[0] + "-of-" + shard[2] + ".json";
    const testkit::ProcessResult r = run_cli({"check", batch, "--shard", shard, "--json", report(name)});
    ASSERT_TRUE(r.ok()) << r.err;
    const nlohmann::json part = timeless(report(name));
    EXPECT_EQ(part["shard"], shard);
    EXPECT_EQ(part["files"], 5);
  }
  ASSERT_TRUE(run_cli({"check", path_in(folder, "other"), "--shard", "3/3", "--json", report("other.json")}).ok());

  const testkit::ProcessResult whole =
      run_cli({"check", "--merge", report("part-1-of-3.json"), report("part-2-of-3.json"), report("part-3-of-3.json"),
               "--json", report("merged.json")});
  ASSERT_TRUE(whole.ok()) << whole.err;
  EXPECT_EQ(timeless(report("merged.json")), timeless(report("whole.json")));

  const struct {
    std::vector<std::string> reports;
    std::string message;
  } refused[] = {
      {{"part-1-of-3.json", "part-2-of-3.json", "part-1-of-3.json", "part-3-of-3.json"},
       report("part-1-of-3.json") + " and " + report("part-1-of-3.json") + " are both part 1/3"},
      {{"part-1-of-3.json", "part-2-of-3.json"}, "missing part 3/3"},
      {{"part-2-of-3.json"}, "missing parts 1/3, 3/3"},
      {{"part-1-of-3.json", "part-2-of-3.json", "part-2-of-2.json"},
       report("part-2-of-2.json") + " (part 2/2 of a run of 5 files) is not of the run and split of " +
           report("part-1-of-3.json") + " (part 1/3 of a run of 5 files)"},
      {{"part-1-of-3.json", "part-2-of-3.json", "other.json"},
       report("other.json") + " (part 3/3 of a run of 1 files) is not of the run and split of " +
           report("part-1-of-3.json") + " (part 1/3 of a run of 5 files)"},
      {{"whole.json"}, report("whole.json") + " is not the report of a part (check --shard or --shards)"},
  };
  for (const auto& c : refused) {
    std::vector<std::string> args = {"check", "--merge"};
    for (const std::string& name : c.reports) args.push_back(report(name));
    args.insert(args.end(), {"--json", report("refused.json")});
    const testkit::ProcessResult r = run_cli(args);
    EXPECT_TRUE(r.exited_with(1)) << c.message;
    EXPECT_EQ(r.err, "vellarin-cli: check: " + c.message + "\n");
    EXPECT_FALSE(fs::exists(report("refused.json"))) << c.message;
  }
}

}  // namespace
}  // namespace vl::cli
