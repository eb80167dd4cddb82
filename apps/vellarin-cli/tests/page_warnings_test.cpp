// What drawing a file's pages warns about, as each command that draws or
// sums up a file tells it: info lists it, check's report carries it,
// render and the page_render tool say it on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::cli {
namespace {

using Json = nlohmann::json;
using test::path_in;
using test::run_cli;
using test::write_in;
using Texts = std::vector<std::string>;

// The lines of standard error that begin with "warning: ", without it.
Texts warning_lines(const std::string& err) {
  Texts lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("warning: ")) lines.push_back(line.substr(9));
  }
  return lines;
}

Texts strings_of(const Json& list) {
  Texts texts;
  for (const Json& text : list) texts.push_back(text.get<std::string>());
  return texts;
}

// Both pages draw the same unmapped font, which the first page's drawing
// leaves loaded for the second: each page says so. A plain file says nothing.
TEST(PageWarnings, EveryCommandTellsEachPageDrawnWithStandInGlyphs) {
  const testkit::ScratchDir folder;
  // Each file in a folder of its own, which check goes through.
  std::filesystem::create_directories(folder / "stand-in");
  std::filesystem::create_directories(folder / "plain");
  const std::string stand_in = write_in(folder, "stand-in/unmapped.pdf", testkit::unmapped_font_pdf(2));
  const std::string plain = write_in(folder, "plain/plain.pdf", testkit::text_pdf({"one", "two"}));
  // Another reader sees the font as the fixture means it: a CID TrueType
  // font in Identity-H, not embedded, with no text map.
  if (testkit::tool_available("pdffonts")) {
    const testkit::ProcessResult fonts = testkit::run_tool({"pdffonts", stand_in});
    EXPECT_TRUE(std::regex_search(fonts.out, std::regex("\\nUnmapped +CID TrueType +Identity-H +no +no +no ")))
        << fonts.out;
  }
  const auto page = [](int n) {
    return "page " + std::to_string(n) +
           " uses the font Unmapped, which is not embedded and has no usable substitute; its text is drawn with "
           "stand-in glyphs";
  };
  // Each command's warnings about one file, in the order it tells them.
  const struct {
    const char* command;
    std::function<Texts(const std::string& file)> told;
  } commands[] = {
      {"info",
       [](const std::string& file) {
         const testkit::ProcessResult r = run_cli({"info", file});
         EXPECT_TRUE(r.ok()) << r.err;
         return strings_of(Json::parse(r.out)["warnings"]);
       }},
      {"check --json",
       [&](const std::string& file) {
         const std::string report = path_in(folder, "report.json");
         const testkit::ProcessResult r =
             run_cli({"check", std::filesystem::path(file).parent_path().string(), "--json", report});
         EXPECT_TRUE(r.ok()) << r.err;
         const base::ByteVec bytes = testkit::read_file(report);
         const Json results = Json::parse(bytes.begin(), bytes.end());
         EXPECT_EQ(results.size(), 1u);
         EXPECT_EQ(results[0]["status"], "ok");
         return results[0].contains("page_warnings") ? strings_of(results[0]["page_warnings"]) : Texts{};
       }},
      {"render",
       [&](const std::string& file) {
         Texts told;
         for (const char* number : {"1", "2"}) {
           const testkit::ProcessResult r =
               run_cli({"render", file, "--page", number, "--dpi", "36", "--out", path_in(folder, "page.png")});
           EXPECT_TRUE(r.ok()) << r.err;
           for (std::string& line : warning_lines(r.err)) told.push_back(std::move(line));
         }
         return told;
       }},
      {"run page_render",
       [&](const std::string& file) {
         const std::string steps =
             write_in(folder, "steps.json", R"([{"tool": "doc_open", "args": {"path": ")" + file + R"("}},
             {"tool": "page_render", "args": {"doc": 1, "page": 1, "dpi": 36}},
             {"tool": "page_render", "args": {"doc": 1, "page": 2, "dpi": 36}}])");
         const testkit::ProcessResult r = run_cli({"run", "--script", steps, "--root", "/"});
         EXPECT_TRUE(r.ok()) << r.err;
         const Texts told = warning_lines(r.err);
         // The tool's answer carries them after the picture.
         for (const std::string& text : told) EXPECT_NE(r.out.find(Json(text).dump()), std::string::npos) << r.out;
         return told;
       }},
  };
  for (const auto& c : commands) {
    EXPECT_EQ(c.told(stand_in), (Texts{page(1), page(2)})) << c.command;
    EXPECT_EQ(c.told(plain), Texts{}) << c.command;
  }
}

}  // namespace
}  // namespace vl::cli
