// The GNU argument conventions every command keeps: "--name=value", "--"
// ending the options, "-" for standard input and output, and a call the
// grammar refuses answered with the command's usage and exit status 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "cli_test_support.hpp"
#include "testkit/small_pdfs.hpp"
#include "usage.hpp"

namespace vl::cli {
namespace {

namespace fs = std::filesystem;
using test::path_in;
using test::run_cli;
using test::write_in;
using testkit::ScratchDir;

// The usage error as standard error shows it.
std::string usage_error(std::string_view command, std::string_view message) {
  return "vellarin-cli: " + std::string(command) + ": " + std::string(message) + "\nusage: " + command_usage(command) +
         "\n";
}

std::string pdftotext(const std::string& path) { return testkit::run_tool({"pdftotext", "-layout", path, "-"}).out; }

TEST(Conventions, CallsTheGrammarRefusesShowTheUsageAndExitWithTwo) {
  const ScratchDir folder;
  const std::string in = write_in(folder, "in.pdf", testkit::numbered_pdf(2));
  const std::string out = path_in(folder, "out.png");
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      // A repeated option is never settled silently by its first or last value.
      {{"render", in, "--page", "1", "--page=2", "--out", out}, usage_error("render", "--page given more than once")},
      {{"text", in, "--page", "1", "--page", "2"}, usage_error("text", "--page given more than once")},
      {{"text", in, "--raw", "--raw"}, usage_error("text", "--raw given more than once")},
      {{"edit", in, "--out", out, "--title", "A", "--title=B"}, usage_error("edit", "--title given more than once")},
      // A flag is given no value.
      {{"text", in, "--raw=yes"}, usage_error("text", "--raw takes no value")},
      // An argument too many is not ignored.
      {{"info", in, "b.pdf"}, usage_error("info", "unexpected argument \"b.pdf\"")},
      {{"render", in, "b.pdf", "--out", out}, usage_error("render", "unexpected argument \"b.pdf\"")},
      {{"text", in, "--", "b.pdf"}, usage_error("text", "unexpected argument \"b.pdf\"")},
      {{"extract", in, "b.pdf", "--pages", "1", "--out", out}, usage_error("extract", "unexpected argument \"b.pdf\"")},
      {{"split", in, "b.pdf", "--every", "1", "--out-dir", folder.path().string()},
       usage_error("split", "unexpected argument \"b.pdf\"")},
      {{"mcp", "stray"}, usage_error("mcp", "unexpected argument \"stray\"")},
      {{"edit", in, "second.pdf", "--out", out},
       usage_error("edit", "unexpected argument \"second.pdf\" (one input file, then options)")},
      // An option in the last place is not given without its value.
      {{"render", in, "--out", out, "--dpi"}, usage_error("render", "--dpi needs a value")},
      {{"info", in, "--password"}, usage_error("info", "--password needs a value")},
      {{"text", "/nonexistent.pdf", "--page"}, usage_error("text", "--page needs a value")},
      {{"split", in, "--out-dir", folder.path().string(), "--every"}, usage_error("split", "--every needs a value")},
      {{"edit", in, "--out", out, "--title"}, usage_error("edit", "--title needs a value")},
      // An option the command does not know.
      {{"info", in, "--pasword", "x"}, usage_error("info", "unknown option --pasword")},
      {{"render", in, "--out", out, "--dpi=72", "--zoom", "2"}, usage_error("render", "unknown option --zoom")},
      {{"run", "doc_list", "--verbose"}, usage_error("run", "unknown option --verbose")},
      {{"mcp", "--compactt"}, usage_error("mcp", "unknown option --compactt")},
      // It comes first, before the other arguments are weighed.
      {{"combine", in, in, "--output", out}, usage_error("combine", "unknown option --output")},
      {{"edit", in, "--out", out, "--color", "red"},
       usage_error("edit",
                   "unknown option \"--color\" (expected one of: --out, --password, --full, --rotate, --delete, "
                   "--move, --insert-blank, --title, --author)")},
      // tools takes nothing.
      {{"tools", "extra"}, usage_error("tools", "unexpected argument \"extra\"")},
      {{"tools", "--json"}, usage_error("tools", "unknown option --json")},
  };
  for (const auto& c : cases) {
    const testkit::ProcessResult r = run_cli(c.args);
    EXPECT_TRUE(r.exited_with(2)) << c.args[0] << " " << c.err << r.describe();
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(out)) << c.err;
  }
  // Nothing was written: not the output, not a part of the split.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(Conventions, JoinedValuesAndTheEndOfOptionsReadAsTheLongForms) {
  const ScratchDir folder;
  const std::string in = write_in(folder, "in.pdf", testkit::numbered_pdf(2));
  const testkit::ProcessResult joined = run_cli({"text", in, "--page=2"});
  ASSERT_TRUE(joined.ok()) << joined.err;
  EXPECT_EQ(joined.out, run_cli({"text", in, "--page", "2"}).out);
  EXPECT_NE(joined.out.find("Page 2"), std::string::npos) << joined.out;
  EXPECT_EQ(joined.out.find("Page 1"), std::string::npos) << joined.out;

  // After "--" a name that looks like an option is the file.
  const testkit::ProcessResult dashed = run_cli({"info", "--", "--in.pdf"});
  EXPECT_TRUE(dashed.exited_with(1)) << dashed.describe();
  EXPECT_EQ(dashed.err, "vellarin-cli: --in.pdf: No such file or directory\n");
  const testkit::ProcessResult ended = run_cli({"info", "--", in});
  ASSERT_TRUE(ended.ok()) << ended.err;
  EXPECT_NE(ended.out.find("\"pages\": 2"), std::string::npos) << ended.out;

  // Every form of a value-taking option: --out=PATH writes the file.
  const std::string extracted = path_in(folder, "page2.pdf");
  const testkit::ProcessResult r = run_cli({"extract", "--pages=2", "--out=" + extracted, "--", in});
  ASSERT_TRUE(r.ok()) << r.err;
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "no pdftotext";
  const std::string text = pdftotext(extracted);
  EXPECT_NE(text.find("Page 2"), std::string::npos) << text;
  EXPECT_EQ(text.find("Page 1"), std::string::npos) << text;
}

TEST(Conventions, DashIsStandardInputAndOutput) {
  const ScratchDir folder;
  const std::string in = write_in(folder, "in.pdf", testkit::numbered_pdf(2));

  // Read from standard input, the text is the file's.
  const testkit::ProcessResult piped = test::run_cli_reading({"text", "-"}, in);
  ASSERT_TRUE(piped.ok()) << piped.err;
  EXPECT_EQ(piped.out, run_cli({"text", in}).out);

  // A page drawn to standard output is a PNG there, and no file is made.
  const testkit::ProcessResult drawn = run_cli({"render", in, "--page", "2", "--out", "-"});
  ASSERT_TRUE(drawn.ok()) << drawn.err;
  EXPECT_TRUE(drawn.out.starts_with("\x89PNG\r\n\x1a\n")) << drawn.out.substr(0, 16);
  EXPECT_FALSE(fs::exists("-"));

  // A saved PDF written to standard output reads back in other readers.
  const testkit::ProcessResult saved = test::run_cli_reading({"edit", "-", "--out", "-", "--delete", "1"}, in);
  ASSERT_TRUE(saved.ok()) << saved.err;
  const std::string written = write_in(folder, "saved.pdf", saved.out);
  const testkit::ProcessResult extracted = run_cli({"extract", in, "--pages", "1", "--out", "-"});
  ASSERT_TRUE(extracted.ok()) << extracted.err;
  const std::string first = write_in(folder, "first.pdf", extracted.out);
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdftotext")) GTEST_SKIP() << "no qpdf or pdftotext";
  for (const std::string& file : {written, first}) {
    EXPECT_EQ(testkit::run_tool({"qpdf", "--check", file}).exit_code, 0) << file;
  }
  EXPECT_EQ(pdftotext(written).find("Page 1"), std::string::npos);
  EXPECT_NE(pdftotext(written).find("Page 2"), std::string::npos);
  EXPECT_NE(pdftotext(first).find("Page 1"), std::string::npos);
}

}  // namespace
}  // namespace vl::cli
