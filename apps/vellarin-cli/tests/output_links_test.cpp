// Every command that writes a file, and the automation tools behind run,
// treat an output path that is a symbolic link alike: the link stays and the
// file it names gets the new content (the tools once told to overwrite it).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_test_support.hpp"
#include "sample_pdf.hpp"
#include "testkit/corpus.hpp"

namespace vl::cli {
namespace {

namespace fs = std::filesystem;
using test::path_in;
using test::run_cli;
using test::write_in;
using testkit::ScratchDir;

using testkit::read_text;

TEST(OutputLinks, EveryWriterReplacesTheLinksTargetAndKeepsTheLink) {
  struct Row {
    const char* what;
    std::string link;               // the output path, relative to the folder
    std::vector<std::string> args;  // "{in}", "{link}", "{dir}" and "{script}" are filled in
    std::string script;             // a steps file for run, the same fields filled in
    std::string starts;             // how the new content begins
  };
  const std::vector<Row> rows = {
      {"edit", "out.pdf", {"edit", "{in}", "--out", "{link}", "--title", "T"}, "", "%PDF"},
      {"extract", "out.pdf", {"extract", "{in}", "--pages", "1", "--out", "{link}"}, "", "%PDF"},
      {"combine", "out.pdf", {"combine", "{in}", "{in}", "--out", "{link}"}, "", "%PDF"},
      {"split", "parts/in-p1.pdf", {"split", "{in}", "--every", "1", "--out-dir", "{dir}/parts"}, "", "%PDF"},
      {"render", "out.png", {"render", "{in}", "--page", "1", "--dpi", "10", "--out", "{link}"}, "", "\x89PNG"},
      {"check report", "report.json", {"check", "{in}", "--json", "{link}"}, "", "["},
      {"run page image",
       "out.png",
       {"run", "--script", "{script}"},
       R"([{"tool": "doc_open", "args": {"path": "{in}"}},
           {"tool": "page_render", "args": {"doc": 1, "page": 1, "dpi": 10}, "out": "{link}"}])",
       "\x89PNG"},
      {"run doc_save to a path",
       "out.pdf",
       {"run", "--script", "{script}"},
       R"([{"tool": "doc_open", "args": {"path": "{in}"}},
           {"tool": "doc_save", "args": {"doc": 1, "path": "{link}", "overwrite": true}}])",
       "%PDF"},
      {"run page_extract",
       "out.pdf",
       {"run", "--script", "{script}"},
       R"([{"tool": "doc_open", "args": {"path": "{in}"}},
           {"tool": "page_extract", "args": {"doc": 1, "pages": [1], "out": "{link}", "overwrite": true}}])",
       "%PDF"},
  };
  const base::ByteVec sample = sample::make_sample_pdf();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const ScratchDir folder;
    const std::string dir = folder.path().string();
    const std::string in = write_in(folder, "in.pdf", sample);
    fs::create_directories(folder / "targets");
    fs::create_directories((folder / row.link).parent_path());
    const fs::path target = folder / "targets/kept";
    std::ofstream(target) << "old";
    const fs::path link = folder / row.link;
    fs::create_symlink(fs::relative(target, link.parent_path()), link);
    const auto fill = [&](std::string text) {
      for (const auto& [field, value] : {std::pair<std::string, std::string>{"{in}", in},
                                         {"{link}", link.string()},
                                         {"{dir}", dir},
                                         {"{script}", path_in(folder, "steps.json")}}) {
        for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size())) {
          text.replace(at, field.size(), value);
        }
      }
      return text;
    };
    if (!row.script.empty()) write_in(folder, "steps.json", fill(row.script));
    std::vector<std::string> args;
    for (const std::string& arg : row.args) args.push_back(fill(arg));
    const testkit::ProcessResult r = run_cli(args);
    ASSERT_TRUE(r.ok()) << r.describe() << "\n" << r.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(read_text(target).starts_with(row.starts)) << read_text(target).substr(0, 16);
    // Nothing left beside the target.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "targets")) ++entries;
    EXPECT_EQ(entries, 1u);
  }
}

// A document opened through a link and saved in place: the save lands in
// the file the link names.
TEST(OutputLinks, SavingADocumentOpenedThroughALinkKeepsTheLink) {
  const ScratchDir folder;
  const std::string target = write_in(folder, "real.pdf", sample::make_sample_pdf());
  const fs::path link = folder / "link.pdf";
  fs::create_symlink("real.pdf", link);
  const std::string script =
      write_in(folder, "steps.json", R"([{"tool": "doc_open", "args": {"path": ")" + link.string() + R"("}},
                                          {"tool": "page_rotate", "args": {"doc": 1, "pages": [1], "degrees": 90}},
                                          {"tool": "doc_save", "args": {"doc": 1}}])");
  const std::size_t before = fs::file_size(target);
  const testkit::ProcessResult r = run_cli({"run", "--script", script});
  ASSERT_TRUE(r.ok()) << r.describe() << "\n" << r.err;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_GT(fs::file_size(target), before);
}

}  // namespace
}  // namespace vl::cli
