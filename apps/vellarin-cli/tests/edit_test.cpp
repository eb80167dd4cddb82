#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_test_support.hpp"
#include "pictures.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::cli {
namespace {

namespace fs = std::filesystem;
using test::names_in;
using test::run_cli;
using test::write_in;
using testkit::ScratchDir;

// The text of one page as pdftotext reads it, white space trimmed.
std::string page_text(const std::string& path, int page) {
  const auto r = testkit::run_tool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), path, "-"});
  std::string text = r.out;
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

bool qpdf_clean(const std::string& path) { return testkit::run_tool({"qpdf", "--check", path}).exit_code == 0; }

TEST(EditCommand, RefusesBadArgumentsWithExactTextsAndWritesNothing) {
  const ScratchDir folder;
  const std::string in = write_in(folder, "in.pdf", testkit::numbered_pdf(2));
  const std::string out = test::path_in(folder, "out.pdf");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      // The rotate value needs its colon; the page list is checked before
      // the degrees.
      {{"edit", in, "--out", out, "--rotate", "1"}, "--rotate PAGES:DEGREES"},
      {{"edit", in, "--out", out, "--rotate", "0:90"}, "bad page number \"0\""},
      {{"edit", in, "--out", out, "--rotate", "1:ninety"}, "bad degrees"},
      // A bad target is found before a bad page list.
      {{"edit", in, "--out", out, "--move", "x:y"}, "bad target"},
      {{"edit", in, "--out", out, "--move", "2:0"}, "--move target must be at least 1"},
      {{"edit", in, "--out", out, "--move", "2"}, "--move PAGES:TO"},
      {{"edit", in, "--out", out, "--insert-blank", "0"}, "--insert-blank must be at least 1"},
      {{"edit", in, "--out", out, "--insert-blank", "one"}, "bad position"},
      // Missing file and --out come after the whole list was read.
      {{"edit", "--title", "T"}, "edit: missing file"},
      {{"edit", in, "--rotate", "1:90"}, "edit: missing --out"},
      // Argument errors come before the input is read.
      {{"edit", test::path_in(folder, "none.pdf"), "--out", out, "--move", "1:0"}, "--move target must be at least 1"},
      {{"edit", test::path_in(folder, "none.pdf"), "--out", out},
       test::path_in(folder, "none.pdf") + ": No such file or directory"},
      // Engine refusals show the engine's text.
      {{"edit", in, "--out", out, "--delete", "1,2"}, "a document must keep at least one page"},
      {{"edit", in, "--out", out, "--rotate", "1:45"}, "rotation must be a multiple of 90 degrees"},
      // A place past the end is a missing page, not the end.
      {{"edit", in, "--out", out, "--move", "1:4"}, "page 4 does not exist"},
      {{"edit", in, "--out", out, "--insert-blank", "4"}, "page 4 does not exist"},
      {{"edit", in, "--out", out, "--insert-blank", "18446744073709551615"},
       "page 18446744073709551615 does not exist"},
  };
  for (const auto& c : cases) {
    const auto r = run_cli(c.args);
    EXPECT_TRUE(r.exited_with(1)) << c.message;
    EXPECT_EQ(r.err, "vellarin-cli: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(out)) << c.message;
  }
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"in.pdf"});
}

TEST(EditCommand, NoChangeKeepsTheBytesAndFullRewritesThem) {
  const ScratchDir folder;
  const base::ByteVec input = testkit::numbered_pdf(2);
  const std::string in = write_in(folder, "in.pdf", input);
  const std::string same = test::path_in(folder, "same.pdf");
  const std::string full = test::path_in(folder, "full.pdf");
  ASSERT_TRUE(run_cli({"edit", in, "--out", same}).ok());
  EXPECT_EQ(testkit::read_file(same), input);
  const auto r = run_cli({"edit", "--full", in, "--out", full});
  ASSERT_TRUE(r.ok()) << r.err;
  EXPECT_EQ(r.out, "");
  const base::ByteVec rewritten = testkit::read_file(full);
  EXPECT_NE(rewritten, input);
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdftotext")) GTEST_SKIP() << "no qpdf or pdftotext";
  EXPECT_TRUE(qpdf_clean(same));
  EXPECT_TRUE(qpdf_clean(full));
  EXPECT_EQ(page_text(full, 2), "Page 2");
}

TEST(EditCommand, EditsApplyInOrderAsAnIncrementalUpdateEvenInPlace) {
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdftotext") ||
      !testkit::tool_available("pdfinfo")) {
    GTEST_SKIP() << "no qpdf, pdftotext or pdfinfo";
  }
  const ScratchDir folder;
  const base::ByteVec input = testkit::numbered_pdf(4);
  const std::string in = write_in(folder, "in.pdf", input);
  // Page 1 turns, then page 4 moves to the front and a blank page follows
  // it; the title is stored trimmed and the empty author removed.
  const auto r = run_cli({"edit", in, "--rotate", "1:90", "--move", "4:1", "--insert-blank", "2", "--title", " Report ",
                          "--author", "", "--out", in});
  ASSERT_TRUE(r.ok()) << r.err;
  EXPECT_EQ(r.out, "");
  // Written in place through a temporary file that is gone now.
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"in.pdf"});
  const base::ByteVec edited = testkit::read_file(in);
  ASSERT_GT(edited.size(), input.size());
  EXPECT_TRUE(std::equal(input.begin(), input.end(), edited.begin()));
  EXPECT_TRUE(qpdf_clean(in));
  const std::vector<std::string> expected = {"Page 4", "", "Page 1", "Page 2", "Page 3"};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(page_text(in, static_cast<int>(i + 1)), expected[i]);
  const std::string info = testkit::run_tool({"pdfinfo", "-f", "1", "-l", "5", in}).out;
  EXPECT_NE(info.find("Title:           Report\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    3 rot:   90"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  612 x 792"), std::string::npos) << info;

  // Later edits see the pages as earlier ones left them: after page 1 goes,
  // page 1 is the old page 2.
  const std::string turned = test::path_in(folder, "turned.pdf");
  ASSERT_TRUE(run_cli({"edit", in, "--delete", "1", "--rotate", "1:-90", "--out", turned}).ok());
  EXPECT_TRUE(qpdf_clean(turned));
  EXPECT_EQ(page_text(turned, 1), "");
  const std::string turned_info = testkit::run_tool({"pdfinfo", "-f", "1", "-l", "4", turned}).out;
  EXPECT_NE(turned_info.find("Page    1 rot:   270"), std::string::npos) << turned_info;
  EXPECT_NE(turned_info.find("Page    2 rot:   90"), std::string::npos) << turned_info;

  // A failing edit leaves the file as it was.
  const auto refused = run_cli({"edit", in, "--title", "Lost", "--delete", "9", "--out", in});
  EXPECT_TRUE(refused.exited_with(1));
  EXPECT_EQ(testkit::read_file(in), edited);
}

// A page tree whose only kid is written with generation 2^64: both kinds
// of save keep its page, and what was written opens again with it.
TEST(EditCommand, KidWithAnOutOfRangeGenerationKeepsItsPage) {
  const ScratchDir folder;
  const std::string in = write_in(folder, "in.pdf",
                                  "1 0 obj<</Type/Catalog/Pages 2 0 R>>2 0 obj<</Kids[3 0 R]>>"
                                  "3 18446744073709551616 obj<<>>");
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "full" : "incremental");
    const std::string out = test::path_in(folder, full ? "full.pdf" : "update.pdf");
    std::vector<std::string> args = {"edit", in, "--out", out, "--title", "T"};
    if (full) args.push_back("--full");
    const auto edited = run_cli(args);
    ASSERT_TRUE(edited.ok()) << edited.err;
    const auto info = run_cli({"info", out});
    ASSERT_TRUE(info.ok()) << info.err;
    EXPECT_NE(info.out.find("\"pages\": 1,"), std::string::npos) << info.out;
    // qpdf finds no error; it still warns of the untyped branch and page
    // the input had.
    if (!testkit::tool_available("qpdf")) continue;
    const auto checked = testkit::run_tool({"qpdf", "--check", out});
    EXPECT_TRUE(checked.exited_with(0) || checked.exited_with(3)) << checked.out << checked.err;
    EXPECT_EQ(checked.err.find("ERROR"), std::string::npos) << checked.err;
  }
}

TEST(EditCommand, SignedFileIsUpdatedButNeverRewrittenWhole) {
  const fs::path signed_file = testkit::corpus_dir() / "pdfjs__bug854315.pdf";
  if (!fs::exists(signed_file)) GTEST_SKIP() << "no corpus at " << testkit::corpus_dir();
  const ScratchDir folder;
  const std::string out = test::path_in(folder, "out.pdf");
  const auto refused = run_cli({"edit", signed_file.string(), "--full", "--out", out});
  EXPECT_TRUE(refused.exited_with(1));
  EXPECT_EQ(refused.err,
            "vellarin-cli: this document is signed: rewriting it would invalidate its signatures (save it "
            "incrementally instead)\n");
  EXPECT_FALSE(fs::exists(out));
  // An incremental update keeps the signed bytes as they were.
  ASSERT_TRUE(run_cli({"edit", signed_file.string(), "--title", "Signed", "--out", out}).ok());
  const base::ByteVec original = testkit::read_file(signed_file);
  const base::ByteVec updated = testkit::read_file(out);
  ASSERT_GT(updated.size(), original.size());
  EXPECT_TRUE(std::equal(original.begin(), original.end(), updated.begin()));
}

}  // namespace
}  // namespace vl::cli
