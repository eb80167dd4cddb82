#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cli_test_support.hpp"
#include "engine/engine.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::cli {
namespace {

namespace fs = std::filesystem;
using test::run_cli;
using test::write_in;
using testkit::ScratchDir;

bool have_peers() {
  return testkit::tool_available("qpdf") && testkit::tool_available("pdftoppm") && testkit::tool_available("pdfinfo");
}

int page_count(const std::string& path) {
  const std::string info = testkit::run_tool({"pdfinfo", path}).out;
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// Both files drawn by pdftoppm at 30 dpi: the same number of pages, each
// with the same pixels.
void expect_same_pictures(const std::string& ours, const std::string& theirs, const ScratchDir& folder) {
  ASSERT_TRUE(testkit::run_tool({"pdftoppm", "-r", "30", ours, (folder / "ours").string()}).ok());
  ASSERT_TRUE(testkit::run_tool({"pdftoppm", "-r", "30", theirs, (folder / "theirs").string()}).ok());
  std::vector<std::string> pictures;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("ours-")) pictures.push_back(name.substr(5));
  }
  ASSERT_FALSE(pictures.empty());
  for (const std::string& page : pictures) {
    EXPECT_EQ(testkit::read_file(folder / ("ours-" + page)), testkit::read_file(folder / ("theirs-" + page))) << page;
    fs::remove(folder / ("ours-" + page));
    fs::remove(folder / ("theirs-" + page));
  }
}

TEST(NewFileCommands, RefuseBadArgumentsInTheirOrderWithExactTexts) {
  const ScratchDir folder;
  const std::string in = write_in(folder, "in.pdf", testkit::numbered_pdf(2));
  const std::string missing = test::path_in(folder, "missing.pdf");
  const std::string out = test::path_in(folder, "out.pdf");
  const std::string bad = write_in(folder, "bad.pdf", "not a pdf");
  const std::string nowhere = test::path_in(folder, "nowhere/out.pdf");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      // --out before the input count, both before any file is read.
      {{"combine", missing, missing}, "combine: missing --out"},
      {{"combine", in, "--out", out}, "combine: give at least two input files"},
      {{"combine", in, missing, "--out", out}, missing + ": No such file or directory"},
      // The files are read together; the first that cannot be, in order, fails.
      {{"combine", in, folder.path().string(), missing, "--out", out}, folder.path().string() + ": not a regular file"},
      {{"combine", in, missing, folder.path().string(), "--out", out}, missing + ": No such file or directory"},
      // A bad input is found before the output is written, wherever it goes.
      {{"combine", in, bad, "--out", nowhere}, "couldn't use bad: not a PDF file (no %PDF- header)"},
      {{"combine", in, in, "--out", nowhere}, nowhere + ": No such file or directory"},
      {{"extract"}, "extract: missing file"},
      {{"extract", missing, "--pages", "1"}, "extract: missing --out"},
      {{"extract", missing, "--out", out}, "extract: missing --pages"},
      // No ranges and no page 0, found before the input is read.
      {{"extract", missing, "--out", out, "--pages", "2-4"}, "bad page number \"2-4\""},
      {{"extract", missing, "--out", out, "--pages", "0"}, "bad page number \"0\""},
      {{"split", "--every", "2"}, "split: missing file"},
      {{"split", missing}, "split: give either --every N or --before PAGES"},
      {{"split", missing, "--every", "2", "--before", "2"}, "split: give either --every N or --before PAGES"},
      {{"split", missing, "--every", "two"}, "bad --every"},
      {{"split", missing, "--before", "1,x"}, "bad page number \"x\""},
      {{"split", missing, "--every", "1"}, missing + ": No such file or directory"},
      // The folder is made only after the split: a file in its way.
      {{"split", in, "--every", "1", "--out-dir", in}, "split: --out-dir " + in + ": Not a directory"},
  };
  for (const auto& c : cases) {
    const auto r = run_cli(c.args);
    EXPECT_TRUE(r.exited_with(1)) << c.message;
    EXPECT_EQ(r.err, "vellarin-cli: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(fs::exists(out));
}

TEST(NewFileCommands, CombineAndExtractAgreeWithQpdfPageForPage) {
  if (!have_peers()) GTEST_SKIP() << "no qpdf, pdftoppm or pdfinfo";
  const ScratchDir folder;
  const std::string report = write_in(folder, "report.pdf", testkit::text_pdf({"Cover", "Body", "End"}));
  const std::string notes = write_in(folder, "notes.pdf", testkit::text_pdf({"Note"}));
  const std::string ours = test::path_in(folder, "ours.pdf");
  const std::string theirs = test::path_in(folder, "theirs.pdf");

  // The same file twice is joined twice.
  auto r = run_cli({"combine", report, notes, report, "--out", ours});
  ASSERT_TRUE(r.ok()) << r.err;
  EXPECT_EQ(r.out, "");
  ASSERT_TRUE(testkit::run_tool({"qpdf", "--empty", "--pages", report, notes, report, "--", theirs}).ok());
  EXPECT_EQ(page_count(ours), 7);
  expect_same_pictures(ours, theirs, folder);
  EXPECT_EQ(testkit::run_tool({"qpdf", "--check", ours}).exit_code, 0);
  // One top-level bookmark per input, titled by its file stem.
  const auto info = nlohmann::json::parse(run_cli({"info", ours}).out);
  EXPECT_EQ(info["bookmarks"], 3);

  r = run_cli({"extract", report, "--pages", "3,1,3", "--out", ours});
  ASSERT_TRUE(r.ok()) << r.err;
  ASSERT_TRUE(testkit::run_tool({"qpdf", "--empty", "--pages", report, "3,1,3", "--", theirs}).ok());
  EXPECT_EQ(page_count(ours), 3);
  expect_same_pictures(ours, theirs, folder);

  // An output naming an input replaces it whole, through a temporary file.
  r = run_cli({"combine", notes, report, "--out", notes});
  ASSERT_TRUE(r.ok()) << r.err;
  EXPECT_EQ(page_count(notes), 4);
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
  }
}

// Three numbered pages protected by the engine: pages may be taken out,
// nothing else (printing refused); "owner" is the permissions password.
base::ByteVec protected_pdf(std::optional<std::string> open_password) {
  engine::Engine engine;
  const auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::numbered_pdf(3));
  const engine::DocumentId id = engine.open_bytes("in.pdf", bytes).value();
  engine::ProtectionSettings settings;
  settings.open_password = std::move(open_password);
  settings.permissions_password = "owner";
  settings.changes = 1;
  EXPECT_TRUE(engine.apply(id, engine::ProtectWithPassword{settings}).ok());
  return engine.save_full_bytes(id).value()->to_vec();
}

// extract and split of a protected file read without owner rights write
// files protected the same way; with the owner password, plain ones.
// combine writes a new document without a password.
TEST(NewFileCommands, NewFilesKeepTheSecurityOfTheirSource) {
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  for (const std::optional<std::string>& open_password :
       {std::optional<std::string>(), std::optional<std::string>("user")}) {
    SCOPED_TRACE(open_password.value_or("no open password"));
    const ScratchDir folder;
    const std::string in = write_in(folder, "in.pdf", protected_pdf(open_password));
    const std::string plain = write_in(folder, "plain.pdf", testkit::numbered_pdf(1));
    const std::string expected = testkit::qpdf_security(in, open_password);
    ASSERT_NE(expected.find("print low resolution: not allowed"), std::string::npos) << expected;
    std::vector<std::string> password_args;
    if (open_password) password_args = {"--password", *open_password};

    std::vector<std::string> made = {test::path_in(folder, "extract.pdf")};
    std::vector<std::string> args = {"extract", in, "--pages", "2,1", "--out", made[0]};
    args.insert(args.end(), password_args.begin(), password_args.end());
    auto r = run_cli(args);
    ASSERT_TRUE(r.ok()) << r.err;
    args = {"split", in, "--every", "2", "--out-dir", test::path_in(folder, "parts")};
    args.insert(args.end(), password_args.begin(), password_args.end());
    r = run_cli(args);
    ASSERT_TRUE(r.ok()) << r.err;
    made.push_back(test::path_in(folder, "parts/in-p1-2.pdf"));
    made.push_back(test::path_in(folder, "parts/in-p3.pdf"));
    // combine takes no password: only a file without an open password
    // joins, and the combined file is a new one without a password.
    if (!open_password) {
      const std::string joined = test::path_in(folder, "joined.pdf");
      r = run_cli({"combine", plain, in, "--out", joined});
      ASSERT_TRUE(r.ok()) << r.err;
      EXPECT_EQ(testkit::qpdf_security(joined, std::nullopt), "File is not encrypted\n");
      EXPECT_NE(r.err.find("1 protected file was unlocked; the combined file has no password"), std::string::npos)
          << r.err;
    }
    for (const std::string& path : made) {
      SCOPED_TRACE(path);
      EXPECT_EQ(testkit::qpdf_security(path, open_password), expected);
      if (open_password) {
        EXPECT_EQ(testkit::qpdf_security(path, std::nullopt), "refused");
      }
    }

    const std::string owned = test::path_in(folder, "owned.pdf");
    r = run_cli({"extract", in, "--pages", "1", "--out", owned, "--password", "owner"});
    ASSERT_TRUE(r.ok()) << r.err;
    EXPECT_EQ(testkit::qpdf_security(owned, std::nullopt), "File is not encrypted\n");
  }
}

TEST(NewFileCommands, SplitWritesNamedPartsLikeQpdfAndReportsPartsItCannotWrite) {
  if (!have_peers()) GTEST_SKIP() << "no qpdf, pdftoppm or pdfinfo";
  const ScratchDir folder;
  const std::string in = write_in(folder, "in.pdf", testkit::numbered_pdf(5));
  const std::string parts = test::path_in(folder, "a/b");
  // The folder and its parents are made; every path is printed.
  auto r = run_cli({"split", in, "--every", "2", "--out-dir", parts});
  ASSERT_TRUE(r.ok()) << r.err;
  EXPECT_EQ(r.out, parts + "/in-p1-2.pdf\n" + parts + "/in-p3-4.pdf\n" + parts + "/in-p5.pdf\n");
  const std::string theirs = test::path_in(folder, "theirs.pdf");
  ASSERT_TRUE(testkit::run_tool({"qpdf", "--empty", "--pages", in, "3-4", "--", theirs}).ok());
  expect_same_pictures(parts + "/in-p3-4.pdf", theirs, folder);

  const struct {
    std::vector<std::string> plan;
    std::vector<std::string> files;
  } plans[] = {
      {{"--before", "3"}, {"in-p1-2.pdf", "in-p3-5.pdf"}},
      // Every 0 pages is one page per part.
      {{"--every", "0"}, {"in-p1.pdf", "in-p2.pdf", "in-p3.pdf", "in-p4.pdf", "in-p5.pdf"}},
  };
  for (const auto& plan : plans) {
    const ScratchDir out;
    std::vector<std::string> args = {"split", in, "--out-dir", out.path().string()};
    args.insert(args.end(), plan.plan.begin(), plan.plan.end());
    r = run_cli(args);
    ASSERT_TRUE(r.ok()) << r.err;
    std::string printed;
    int pages = 0;
    for (const std::string& file : plan.files) {
      printed += (out / file).string() + "\n";
      pages += page_count((out / file).string());
    }
    EXPECT_EQ(r.out, printed);
    EXPECT_EQ(pages, 5);
  }

  // A folder in the way of the middle part: the others are written and
  // printed, and the command fails naming the one it could not write.
  const ScratchDir blocked;
  fs::create_directory(blocked / "in-p3-4.pdf");
  r = run_cli({"split", in, "--every", "2", "--out-dir", blocked.path().string()});
  EXPECT_TRUE(r.exited_with(1));
  EXPECT_EQ(r.out, (blocked / "in-p1-2.pdf").string() + "\n" + (blocked / "in-p5.pdf").string() + "\n");
  EXPECT_EQ(r.err, "vellarin-cli: split: 1 of 3 parts not written: " + (blocked / "in-p3-4.pdf").string() +
                       ": Is a directory\n");
}

TEST(NewFileCommands, CombineTellsEachFileAsAJsonLine) {
  const testkit::ScratchDir folder;
  std::vector<std::string> args = {"combine"};
  for (int i = 1; i <= 20; ++i) {
    args.push_back(test::write_in(folder, "f" + std::to_string(i) + ".pdf", testkit::numbered_pdf(2)));
  }
  const std::string out = test::path_in(folder, "all.pdf");
  args.insert(args.end(), {"--out", out, "--progress=json"});
  const auto ran = test::run_cli(args);
  ASSERT_TRUE(ran.ok()) << ran.err;
  std::size_t lines = 0;
  for (std::size_t at = 0; at < ran.err.size(); ++lines) {
    const std::size_t end = ran.err.find('\n', at);
    const nlohmann::json line = nlohmann::json::parse(ran.err.substr(at, end - at));
    // Each file read is a step, the writing the last one.
    EXPECT_EQ(line["done"], lines) << line;
    EXPECT_EQ(line["total"], 21) << line;
    at = end + 1;
  }
  EXPECT_EQ(lines, 22u);
  EXPECT_EQ(testkit::run_tool({"qpdf", "--show-npages", out}).out, "40\n");
  // Not a terminal, nothing asked: silence.
  args.pop_back();
  EXPECT_EQ(test::run_cli(args).err, "");
}

}  // namespace
}  // namespace vl::cli
