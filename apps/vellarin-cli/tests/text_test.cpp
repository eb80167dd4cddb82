#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_test_support.hpp"
#include "sample_pdf.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::cli {
namespace {

using test::run_cli;
using test::write_in;
using testkit::ScratchDir;

// A document of pages each showing one line in Helvetica; an empty line
// makes a page without text.
std::string pages_showing(const std::vector<std::string>& lines) {
  using testkit::obj;
  std::string kids;
  std::string out;
  int number = 4;
  for (const std::string& line : lines) {
    kids += std::to_string(number) + " 0 R ";
    const std::string content =
        line.empty() ? "0 0 1 rg 10 10 50 50 re f" : "BT /F1 18 Tf 40 700 Td (" + line + ") Tj ET";
    out += obj(number, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(number + 1) +
                           " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    out += obj(number + 1, "<< /Length {{len}} >>\nstream\n" + content + "\nendstream");
    number += 2;
  }
  return obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
         obj(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(lines.size()) + " >>") +
         obj(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") + out;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

TEST(Text, PagesAreSeparatedByFormFeedLines) {
  ScratchDir folder;
  const std::string pdf = write_in(folder, "three.pdf", *testkit::pdf(pages_showing({"Alpha one", "", "Gamma three"})));
  const struct {
    std::vector<std::string> extra;
    const char* out;
  } cases[] = {
      // Every page; the middle one has no text and prints an empty line.
      {{}, "Alpha one\n\f\n\n\f\nGamma three\n"},
      // One page, no separator.
      {{"--page", "3"}, "Gamma three\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"text", pdf};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const testkit::ProcessResult r = run_cli(args);
    ASSERT_TRUE(r.ok()) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

// A page that draws its second line first: read top to bottom, or with
// --raw as drawn; --raw takes no value, so the file may follow it.
TEST(Text, RawKeepsTheContentOrder) {
  ScratchDir folder;
  const std::string body = "BT /F1 18 Tf 40 600 Td (Second line) Tj ET BT /F1 18 Tf 40 700 Td (First line) Tj ET";
  const std::string pdf =
      write_in(folder, "drawn.pdf",
               *testkit::pdf(testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                             testkit::obj(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>") +
                             testkit::obj(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") +
                             testkit::obj(4,
                                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R "
                                          "/Resources << /Font << /F1 3 0 R >> >> >>") +
                             testkit::obj(5, "<< /Length {{len}} >>\nstream\n" + body + "\nendstream")));
  const struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"text", pdf}, "First line\nSecond line\n"},
      {{"text", pdf, "--raw"}, "Second line\nFirst line\n"},
      {{"text", "--raw", pdf, "--page", "1"}, "Second line\nFirst line\n"},
  };
  for (const auto& c : cases) {
    const testkit::ProcessResult r = run_cli(c.args);
    ASSERT_TRUE(r.ok()) << r.err;
    EXPECT_EQ(r.out, c.out) << c.args.back();
  }
}

TEST(Text, FailuresAreNamedAndTheRestIsPrinted) {
  ScratchDir folder;
  const std::string pdf = write_in(folder, "three.pdf", *testkit::pdf(pages_showing({"Alpha", "Beta", "Gamma"})));
  // A page past the end is a failed page, reported after the loop.
  const testkit::ProcessResult past = run_cli({"text", pdf, "--page", "5"});
  EXPECT_TRUE(past.exited_with(1));
  EXPECT_EQ(past.out, "");
  EXPECT_EQ(past.err, "page 5: page 5 does not exist\nvellarin-cli: text: page(s) 5 could not be read\n");
  // Bad page values fail before the file is read.
  for (const char* bad : {"0", "two", "-1"}) {
    const testkit::ProcessResult r = run_cli({"text", "/nonexistent.pdf", "--page", bad});
    EXPECT_EQ(r.err, "vellarin-cli: bad --page: expected a positive page number\n") << bad;
  }
  EXPECT_EQ(run_cli({"text"}).err, "vellarin-cli: text: missing file\n");
  // A file nothing can read: the inspection says why.
  const std::string garbage = write_in(folder, "garbage.pdf", "not a PDF");
  const testkit::ProcessResult unreadable = run_cli({"text", garbage});
  EXPECT_TRUE(unreadable.exited_with(1));
  EXPECT_TRUE(unreadable.err.starts_with("vellarin-cli: text: " + garbage + ": the file is not a readable PDF"))
      << unreadable.err;
}

// The words come out as pdftotext reads them, page by page.
TEST(Text, WordsAgreeWithPdftotext) {
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "no pdftotext";
  ScratchDir folder;
  const std::string sample = write_in(folder, "sample.pdf", sample::make_sample_pdf());
  const std::string lines = write_in(folder, "lines.pdf", *testkit::pdf(pages_showing({"Alpha one", "Beta (two)"})));
  for (const std::string& pdf : {sample, lines}) {
    const testkit::ProcessResult ours = run_cli({"text", pdf});
    ASSERT_TRUE(ours.ok()) << ours.err;
    const testkit::ProcessResult peer = testkit::run_tool({"pdftotext", pdf, "-"});
    ASSERT_TRUE(peer.ok()) << peer.err;
    EXPECT_EQ(words(ours.out), words(peer.out)) << pdf;
    // pdftotext ends every page with a form feed; we put one between pages.
    EXPECT_EQ(std::count(ours.out.begin(), ours.out.end(), '\f') + 1,
              std::count(peer.out.begin(), peer.out.end(), '\f'))
        << pdf;
  }
}

}  // namespace
}  // namespace vl::cli
