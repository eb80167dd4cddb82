// Paragraph detection on the shared corpus, with pdftotext as the oracle
// for the words of a page.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "base/read_only_bytes.hpp"
#include "edit/text/paragraphs.hpp"
#include "edit_fixture.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::edit::text {
namespace {

// The letters of a text, lower-cased, with the Latin ligatures spelled
// out as pdftotext does; spaces, punctuation and hyphens left out, since
// where a space goes is a matter of each reader's tolerance.
std::string letters(std::string_view text) {
  static const std::pair<std::string_view, std::string_view> kLigatures[] = {
      {"\xEF\xAC\x80", "ff"},  {"\xEF\xAC\x81", "fi"},  {"\xEF\xAC\x82", "fl"},
      {"\xEF\xAC\x83", "ffi"}, {"\xEF\xAC\x84", "ffl"}, {"\xEF\xAC\x86", "st"}};
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalpha(c)) {
      out += static_cast<char>(std::tolower(c));
      continue;
    }
    for (const auto& [ligature, spelled] : kLigatures) {
      if (text.substr(i).starts_with(ligature)) {
        out += spelled;
        i += ligature.size() - 1;
        break;
      }
    }
  }
  return out;
}

// Words of three letters or more.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ' ' && text[i] != '\n' && text[i] != '-') {
      word += text[i];
      continue;
    }
    if (std::string w = letters(word); w.size() >= 3) out.push_back(std::move(w));
    word.clear();
  }
  return out;
}

std::string listed_text(const std::vector<Paragraph>& paragraphs) {
  std::string all;
  for (const Paragraph& p : paragraphs) all += p.text + "\n";
  return all;
}

double share_found(const std::vector<std::string>& wanted, const std::string& in) {
  std::size_t hits = 0;
  for (const std::string& w : wanted) hits += in.find(w) != std::string::npos;
  return wanted.empty() ? 1 : static_cast<double>(hits) / static_cast<double>(wanted.size());
}

TEST(ParagraphsCorpus, WordsOfPdftotextAreFound) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "needs pdftotext";
  struct Case {
    const char* file;
    std::size_t page;  // from 0
    bool forms;
  };
  // The figures of tracemonkey's pages 2, 6 and 7 and every page of boxes
  // are drawn through forms.
  const std::vector<Case> cases = {
      {"pdfjs__tracemonkey.pdf", 0, false}, {"pdfjs__tracemonkey.pdf", 1, true}, {"pdfjs__tracemonkey.pdf", 5, true},
      {"pdfjs__tracemonkey.pdf", 6, true},  {"qpdf__boxes.pdf", 0, true},        {"qpdf__boxes.pdf", 5, true},
      {"pdfjs__freeculture.pdf", 3, false}, {"opf__504076.pdf", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " page " + std::to_string(c.page + 1));
    const auto path = testkit::corpus_dir() / c.file;
    const cos::Document document = test::load(testkit::read_file(path));
    const std::string p = std::to_string(c.page + 1);
    const std::string oracle = testkit::run_tool({"pdftotext", "-f", p, "-l", p, path.string(), "-"}).out;
    ASSERT_FALSE(oracle.empty());
    auto listed = c.forms ? page_paragraphs_with_forms(document, c.page) : page_paragraphs(document, c.page);
    ASSERT_TRUE(listed.ok());
    const std::string ours = letters(listed_text(*listed));
    EXPECT_GE(share_found(words(oracle), ours), 0.95);
    // And nothing made up: as many letters as pdftotext finds.
    const double ratio = static_cast<double>(ours.size()) / static_cast<double>(letters(oracle).size());
    EXPECT_NEAR(ratio, 1, 0.05);
    if (c.forms) {
      EXPECT_LT(letters(listed_text(*page_paragraphs(document, c.page))).size(), ours.size());
    }
  }
}

// Every corpus file, each in a child under time and memory limits: no
// crash, and every page's listing comes back.
TEST(ParagraphsCorpus, EveryFileListsWithinItsLimits) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::vector<testkit::CorpusFile> files = testkit::corpus_manifest();
  const std::vector<testkit::ProcessResult> results = testkit::run_in_children(
      files.size(),
      [&](std::size_t i) {
        auto loaded = cos::Document::load_with_password(
            std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(files[i].path)), files[i].user_password);
        if (!loaded.ok()) return std::string("unreadable");
        const std::size_t pages = std::min<std::size_t>(model::pages(*loaded).size(), 8);
        std::size_t lines = 0;
        for (std::size_t page = 0; page < pages; ++page) {
          auto own = find_lines(*loaded, page);
          auto all = find_lines_with_forms(*loaded, page);
          if (!own.ok() || !all.ok()) return "page " + std::to_string(page) + " failed";
          lines += all->size();
        }
        return "lines " + std::to_string(lines);
      },
      {.seconds = 60, .address_space = std::uint64_t{2} << 30}, 4);
  std::size_t with_text = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].name);
    ASSERT_TRUE(results[i].ok()) << results[i].describe();
    EXPECT_FALSE(results[i].out.starts_with("page ")) << results[i].out;
    with_text += results[i].out.starts_with("lines ") && results[i].out != "lines 0";
  }
  EXPECT_GT(with_text, files.size() / 2);
}

}  // namespace
}  // namespace vl::edit::text
