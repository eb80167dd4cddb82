// Saves over a file when the file system fails under them: a small tmpfs
// that fills up part-way through the new bytes, one mounted read-only, a
// folder that is gone and a target that is a folder. The program must say
// which file it could not write, and leave what was there byte for byte,
// with no temporary file beside it; a save killed part-way leaves the old
// file or the new one. The small file systems are mounted in
// a mount namespace of the test's own (root may do that; elsewhere the
// test is skipped with a message).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::cli {
namespace {

namespace fs = std::filesystem;
using test::names_in;
using testkit::ScratchDir;

// Mounts a tmpfs of $1 (options) at $2, puts the original $3 in it as
// doc.pdf (the mount made read-only when READ_ONLY is set), runs
// vellarin-cli ($4) edit with the remaining arguments, and copies out to
// $5 what the run said and what the folder then held.
constexpr const char* kInSmallFileSystem = R"(set -e
options=$1 mount=$2 original=$3 cli=$4 out=$5
shift 5
mount -t tmpfs -o "$options" vellarin-test "$mount"
cp "$original" "$mount/doc.pdf"
if [ -n "$READ_ONLY" ]; then mount -o remount,ro "$mount"; fi
set +e
"$cli" edit "$@" > "$out/stdout" 2> "$out/stderr"
echo $? > "$out/status"
cp "$mount/doc.pdf" "$out/after.pdf"
ls -A "$mount" > "$out/listing"
)";

// Whether this process may mount a tmpfs in a namespace of its own.
bool can_mount() {
  const ScratchDir probe;
  return testkit::run_tool(
             {"unshare", "-m", "sh", "-c", "mount -t tmpfs -o size=64k probe \"$1\"", "sh", probe.path().string()})
      .ok();
}

std::string text_of(const fs::path& path) {
  const base::ByteVec bytes = testkit::read_file(path);
  return std::string(bytes.begin(), bytes.end());
}

// A document a little over 100 KB, so that a file system of a few pages
// more than it fills up while the new copy is being written.
base::ByteVec original_document() { return testkit::numbered_pdf(400); }

struct Outcome {
  int status = -1;
  std::string stderr_text;
  base::ByteVec after;
  std::string listing;
};

Outcome save_in_small_fs(const ScratchDir& folder, const std::string& options, bool read_only,
                         std::vector<std::string> edit) {
  const fs::path mount = folder / "mount";
  const fs::path out = folder / "out";
  fs::create_directories(mount);
  fs::create_directories(out);
  testkit::write_file(folder / "original.pdf", original_document());
  std::vector<std::string> argv = {"unshare",
                                   "-m",
                                   "sh",
                                   "-c",
                                   kInSmallFileSystem,
                                   "sh",
                                   options,
                                   mount.string(),
                                   (folder / "original.pdf").string(),
                                   VL_CLI_PROGRAM,
                                   out.string()};
  for (std::string& arg : edit) argv.push_back(arg == "DOC" ? (mount / "doc.pdf").string() : std::move(arg));
  const auto ran = testkit::run_tool(argv, {.environment = {read_only ? "READ_ONLY=1" : "READ_ONLY="}});
  EXPECT_TRUE(ran.ok()) << ran.describe() << ran.err;
  return {std::stoi(text_of(out / "status")), text_of(out / "stderr"), testkit::read_file(out / "after.pdf"),
          text_of(out / "listing")};
}

TEST(SaveFailures, AFileSystemThatFillsUpOrIsReadOnlyLeavesTheOriginal) {
  if (!testkit::tool_available("unshare") || !can_mount()) {
    GTEST_SKIP() << "tmpfs cannot be mounted here (needs root and mount namespaces)";
  }
  const std::size_t size = original_document().size();
  // Room for the original and 16 KB more: the new copy beside it stops
  // part-way.
  const std::string filling = "size=" + std::to_string((size + 16 * 1024 + 4095) / 4096 * 4096);
  const struct {
    const char* what;
    std::string options;
    bool read_only;
    std::vector<std::string> edit;
    const char* reason;
  } cases[] = {
      {"full save, file system fills up",
       filling,
       false,
       {"--full", "DOC", "--rotate", "1:90", "--out", "DOC"},
       "No space left on device"},
      {"incremental save, file system fills up",
       filling,
       false,
       {"DOC", "--rotate", "1:90", "--out", "DOC"},
       "No space left on device"},
      {"incremental save, read-only file system",
       "size=1m",
       true,
       {"DOC", "--rotate", "1:90", "--out", "DOC"},
       "Read-only file system"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchDir folder;
    const Outcome outcome = save_in_small_fs(folder, c.options, c.read_only, c.edit);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.stderr_text.find("doc.pdf"), std::string::npos) << outcome.stderr_text;
    EXPECT_NE(outcome.stderr_text.find(c.reason), std::string::npos) << outcome.stderr_text;
    EXPECT_EQ(outcome.after, original_document());
    EXPECT_EQ(outcome.listing, "doc.pdf\n");
    if (testkit::tool_available("qpdf")) {
      testkit::write_file(folder / "after.pdf", outcome.after);
      EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", (folder / "after.pdf").string()}).ok());
    }
  }
}

// A folder that is not there and a target that is a folder: the error
// names the path, and nothing is made.
TEST(SaveFailures, AMissingFolderOrAFolderAsTargetIsAClearError) {
  const ScratchDir folder;
  const std::string in = test::write_in(folder, "in.pdf", original_document());
  fs::create_directories(folder / "taken.pdf");
  const struct {
    const char* what;
    std::string out;
  } cases[] = {
      {"folder gone", (folder / "gone" / "out.pdf").string()},
      {"target is a folder", (folder / "taken.pdf").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = test::run_cli({"edit", in, "--rotate", "1:90", "--out", c.out});
    EXPECT_TRUE(r.exited_with(1)) << r.describe();
    EXPECT_NE(r.err.find(c.out), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(folder / "gone"));
  EXPECT_TRUE(fs::is_directory(folder / "taken.pdf"));
  EXPECT_TRUE(fs::is_empty(folder / "taken.pdf"));
  EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{"in.pdf", "taken.pdf"}));
  EXPECT_EQ(testkit::read_file(in), original_document());
}

// A save killed at each of its steps (strace sends SIGKILL as the step's
// system call starts): before the rename the file is the old one, after it
// the new one whole; never a mixture. A killed process cannot remove its
// temporary file, so one may be left beside the old file.
TEST(SaveFailures, ASaveKilledAtAnyStepLeavesTheOldFileOrTheNewOne) {
  if (!testkit::tool_available("strace") || !testkit::tool_available("qpdf") || !testkit::tool_available("pdfinfo")) {
    GTEST_SKIP() << "strace, qpdf or pdfinfo is not installed";
  }
  const struct {
    const char* step;
    const char* inject;
    bool replaced;
  } cases[] = {
      {"writing the new bytes", "write:signal=KILL:when=1", false},
      {"syncing them", "fsync:signal=KILL:when=1", false},
      {"renaming over the file", "rename,renameat,renameat2:signal=KILL:when=1", false},
      {"syncing the folder", "fsync:signal=KILL:when=2", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    const ScratchDir folder;
    const std::string doc = test::write_in(folder, "doc.pdf", original_document());
    const auto r = testkit::run_tool({"strace", "-f", "-o", "/dev/null", "-e", std::string("inject=") + c.inject,
                                      VL_CLI_PROGRAM, "edit", "--full", doc, "--rotate", "1:90", "--out", doc});
    EXPECT_EQ(r.end, testkit::ProcessResult::End::Signalled) << r.describe();
    const std::vector<std::string> names = names_in(folder.path());
    if (!c.replaced) {
      EXPECT_EQ(testkit::read_file(doc), original_document());
      EXPECT_LE(names.size(), 2u);
      for (const std::string& name : names) EXPECT_TRUE(name == "doc.pdf" || name.ends_with(".vellarin-tmp")) << name;
      continue;
    }
    EXPECT_EQ(names, std::vector<std::string>{"doc.pdf"});
    EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", doc}).ok());
    const std::string info = testkit::run_tool({"pdfinfo", "-f", "1", "-l", "1", doc}).out;
    EXPECT_NE(info.find("Page    1 rot:   90"), std::string::npos) << info;
  }
}

}  // namespace
}  // namespace vl::cli
