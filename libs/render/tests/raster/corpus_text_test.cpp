// Page text of the corpus against pdftotext: every file's pages extracted in
// a child process with time and memory limits, their words compared with
// pdftotext -raw as multisets, searches checked against the extracted text,
// and a two-column paper read column by column as pdftotext reads it.
#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "base/read_only_bytes.hpp"
#include "base/utf8.hpp"
#include "interp/document.hpp"
#include "render/raster/renderer.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/self_child.hpp"

namespace vl::render::text {
namespace {

using nlohmann::json;

constexpr const char* kChildFile = "VL_TEXT_CHILD_FILE";
constexpr const char* kChildPassword = "VL_TEXT_CHILD_PASSWORD";
constexpr unsigned kSecondsPerFile = 120;

// Marks that only steer bidirectional display, which pdftotext adds around
// right-to-left words.
bool is_bidi_control(char32_t c) {
  return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Words as both sides are compared: split at white space, compatibility
// forms folded (ligatures, full-width letters) so that a ligature glyph and
// its letters count alike, bidirectional marks left out.
std::vector<std::string> words_of(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  std::string folded;
  if (U_SUCCESS(status)) {
    icu::UnicodeString normal = nfkc->normalize(icu::UnicodeString::fromUTF8(text), status);
    normal.toUTF8String(folded);
  }
  if (U_FAILURE(status)) folded = text;
  std::vector<std::string> words;
  std::string word;
  std::size_t at = 0;
  while (at < folded.size()) {
    const std::size_t start = at;
    const char32_t c = base::utf8::next_char(folded, at);
    if (u_isUWhiteSpace(static_cast<UChar32>(c))) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else if (!is_bidi_control(c)) {
      word.append(folded, start, at - start);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Words the two lists share, counted as multisets.
std::size_t common_words(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::map<std::string, long> counts;
  for (const std::string& w : a) ++counts[w];
  std::size_t common = 0;
  for (const std::string& w : b) {
    if (counts[w]-- > 0) ++common;
  }
  return common;
}

// Non-overlapping occurrences of needle in haystack.
std::size_t occurrences(const std::string& haystack, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

std::string ascii_lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return s;
}

// The text with every soft hyphen dropped and every line-end hyphen after
// a letter joined to the letter or digit that starts a following line,
// past up to three short lines with digits between (a margin's line
// numbers, "31" or "S32"): the
// most the search can read as whole words (it joins only where the next
// line lies just below).
std::string joined_at_hyphens(const std::string& text) {
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\xC2\xAD") == 0) {
      ++i;
      continue;
    }
    const std::size_t hyphen = text.compare(i, 1, "-") == 0 ? 1 : text.compare(i, 3, "\xE2\x80\x90") == 0 ? 3 : 0;
    if (hyphen > 0 && i > 0 && letter(text[i - 1]) && i + hyphen < text.size() && text[i + hyphen] == '\n') {
      std::size_t next = i + hyphen + 1;
      for (int numbers = 0; numbers < 3; ++numbers) {
        std::size_t end = next;
        bool digits = false;
        while (end < text.size() && end - next < 4 && (digit(text[end]) || letter(text[end])))
          digits |= digit(text[end++]);
        if (!digits || end >= text.size() || text[end] != '\n') break;
        next = end + 1;
      }
      if (next < text.size() && (letter(text[next]) || digit(text[next]))) {
        i = next - 1;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// For the most frequent ASCII words of a page: how many times the search
// finds them, against how many times they stand in the extracted text, as
// it reads and with its hyphen-broken words joined.
json search_checks(const PageText& page) {
  const std::string lower = ascii_lower(page.text());
  const std::string joined = ascii_lower(joined_at_hyphens(page.text()));
  std::map<std::string, int> frequency;
  for (const std::string& w : words_of(lower)) {
    if (w.size() >= 3 && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; })) ++frequency[w];
  }
  std::vector<std::pair<int, std::string>> ranked;
  for (const auto& [w, n] : frequency) ranked.push_back({-n, w});
  std::sort(ranked.begin(), ranked.end());
  json checks = json::array();
  for (std::size_t i = 0; i < ranked.size() && i < 5; ++i) {
    const std::string& w = ranked[i].second;
    checks.push_back({w, page.find_plain(w).size(), occurrences(lower, w), occurrences(joined, w)});
  }
  return checks;
}

// The child side: the text of every page of one file, through the
// renderer's text requests, with search checks. Prints "RESULT " and JSON.
TEST(CorpusTextChild, ExtractOne) {
  const char* file = std::getenv(kChildFile);
  if (!file) GTEST_SKIP() << "only run as a child of the corpus text tests";
  testkit::enter_child_limits();
  const auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file));
  RenderOptions options;
  if (const char* p = std::getenv(kChildPassword)) options.password = std::make_shared<const std::string>(p);
  json out;
  const auto parsed = interp::Document::parse(
      bytes, options.password ? std::optional<std::string_view>(*options.password) : std::nullopt);
  if (!parsed) {
    out["error"] = parsed.error().fmt();
  } else {
    raster::Renderer renderer(bytes, options);
    out["pages"] = json::array();
    out["searches"] = json::array();
    for (std::uint64_t i = 0; i < parsed.value()->page_count(); ++i) {
      const raster::PageImage answer = renderer.render(raster::RenderRequest{i, 0, std::nullopt, 1, true});
      out["pages"].push_back(answer.text ? answer.text->text() : "");
      if (answer.error) out["errors"].push_back(*answer.error);
      if (answer.text) out["searches"].push_back(search_checks(*answer.text));
    }
  }
  std::printf("RESULT %s\n", out.dump(-1, ' ', false, json::error_handler_t::replace).c_str());
  std::fflush(stdout);
}

struct FileText {
  bool finished = false;
  std::string detail;
  json result;
  std::vector<std::string> poppler_pages;  // pdftotext -raw, one entry a page
};

FileText extract_file(const testkit::CorpusFile& file) {
  FileText out;
  std::vector<std::string> environment{std::string(kChildFile) + "=" + file.path.string()};
  std::vector<std::string> argv{"pdftotext", "-raw", "-enc", "UTF-8"};
  if (file.user_password) {
    environment.push_back(std::string(kChildPassword) + "=" + *file.user_password);
    argv.insert(argv.end(), {"-upw", *file.user_password});
  }
  argv.insert(argv.end(), {file.path.string(), "-"});
  const testkit::ProcessResult run =
      testkit::run_test_in_child("CorpusTextChild.ExtractOne", std::move(environment), kSecondsPerFile);
  const std::size_t at = run.out.find("RESULT ");
  if (!run.ok() || at == std::string::npos) {
    out.detail = run.describe() + ": " + run.err.substr(0, 300);
    return out;
  }
  out.finished = true;
  out.result = json::parse(run.out.substr(at + 7, run.out.find('\n', at) - at - 7));
  const testkit::ProcessResult poppler = testkit::run_tool(argv);
  if (poppler.ok()) {
    std::string page;
    for (const char c : poppler.out) {
      if (c == '\f') {
        out.poppler_pages.push_back(std::move(page));
        page.clear();
      } else {
        page += c;
      }
    }
  }
  return out;
}

class CorpusText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testkit::corpus_available() || !testkit::tool_available("pdftotext")) return;
    files_ = testkit::corpus_manifest();
    texts_.resize(files_.size());
    testkit::run_parallel(files_.size(), 4, [&](std::size_t i) { texts_[i] = extract_file(files_[i]); });
  }
  void SetUp() override {
    VL_SKIP_WITHOUT_CORPUS();
    if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "no pdftotext";
  }

  static std::vector<testkit::CorpusFile> files_;
  static std::vector<FileText> texts_;
};

std::vector<testkit::CorpusFile> CorpusText::files_;
std::vector<FileText> CorpusText::texts_;

TEST_F(CorpusText, EveryFileIsExtractedWithinTheLimits) {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    EXPECT_TRUE(texts_[i].finished) << files_[i].name << ": " << texts_[i].detail;
  }
}

TEST_F(CorpusText, WordsAgreeWithPdftotext) {
  struct Score {
    std::string name;
    std::size_t pages = 0;
    std::size_t ours = 0;
    std::size_t theirs = 0;
    std::size_t common = 0;
    double f1() const {
      return ours + theirs == 0 ? 1.0 : 2.0 * static_cast<double>(common) / static_cast<double>(ours + theirs);
    }
  };
  std::vector<Score> scores;
  Score total{"all files"};
  for (std::size_t i = 0; i < files_.size(); ++i) {
    const FileText& text = texts_[i];
    if (!text.finished || !text.result.contains("pages")) continue;
    const json& pages = text.result["pages"];
    Score score{files_[i].name};
    for (std::size_t p = 0; p < pages.size() && p < text.poppler_pages.size(); ++p) {
      const std::vector<std::string> theirs = words_of(text.poppler_pages[p]);
      if (theirs.empty()) continue;  // only pages where poppler finds text
      const std::vector<std::string> ours = words_of(pages[p].get<std::string>());
      ++score.pages;
      score.ours += ours.size();
      score.theirs += theirs.size();
      score.common += common_words(ours, theirs);
    }
    if (score.pages == 0) continue;
    total.pages += score.pages;
    total.ours += score.ours;
    total.theirs += score.theirs;
    total.common += score.common;
    scores.push_back(score);
  }
  std::sort(scores.begin(), scores.end(), [](const Score& a, const Score& b) { return a.f1() < b.f1(); });
  std::ostringstream report;
  report << "word F1 against pdftotext -raw, per file (worst first): file, pages, our words, its words, F1\n";
  for (const Score& s : scores) {
    report << "  " << s.name << "\t" << s.pages << "\t" << s.ours << "\t" << s.theirs << "\t" << s.f1() << "\n";
  }
  report << "  " << total.name << "\t" << total.pages << "\t" << total.ours << "\t" << total.theirs << "\t"
         << total.f1() << "\n";
  std::printf("%s", report.str().c_str());
  EXPECT_GT(scores.size(), 100u);
  EXPECT_GE(total.f1(), 0.97);
}

TEST_F(CorpusText, SearchCountsEqualCountsInTheExtractedText) {
  std::size_t checked = 0;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    const FileText& text = texts_[i];
    if (!text.finished || !text.result.contains("searches")) continue;
    for (const json& page : text.result["searches"]) {
      for (const json& check : page) {
        // Every occurrence is found, and beyond them only words a line-end
        // hyphen broke.
        EXPECT_GE(check[1], check[2]) << files_[i].name << ": \"" << check[0].get<std::string>() << "\"";
        EXPECT_LE(check[1], check[3]) << files_[i].name << ": \"" << check[0].get<std::string>() << "\"";
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 1000u);
}

// Length of the longest common subsequence of two word lists.
std::size_t common_subsequence(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::size_t> row(b.size() + 1, 0);
  for (const std::string& word : a) {
    std::size_t diagonal = 0;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = word == b[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
      diagonal = above;
    }
  }
  return row[b.size()];
}

// A two-column paper: pdftotext's reading order goes down the left column,
// then the right one. Our words must follow its words in order; reading
// across the columns row by row would keep about half of them. The two
// orders differ where pdftotext joins hyphenated words and reorders list
// items, and where a paragraph standing apart at the foot of the left
// column has nothing beside it to be read with.
TEST_F(CorpusText, TwoColumnPagesReadColumnByColumn) {
  const auto it = std::find_if(files_.begin(), files_.end(),
                               [](const testkit::CorpusFile& f) { return f.name == "pdfjs__tracemonkey.pdf"; });
  if (it == files_.end()) GTEST_SKIP() << "the two-column paper is not in the corpus";
  const FileText& text = texts_[static_cast<std::size_t>(it - files_.begin())];
  ASSERT_TRUE(text.finished) << text.detail;
  const json& pages = text.result["pages"];
  ASSERT_EQ(pages.size(), 14u);
  std::size_t words = 0;
  std::size_t in_order_words = 0;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const testkit::ProcessResult poppler = testkit::run_tool({"pdftotext", "-enc", "UTF-8", "-f", std::to_string(p + 1),
                                                              "-l", std::to_string(p + 1), it->path.string(), "-"});
    ASSERT_TRUE(poppler.ok());
    const std::vector<std::string> theirs = words_of(poppler.out);
    const std::vector<std::string> ours = words_of(pages[p].get<std::string>());
    const std::size_t common = common_subsequence(ours, theirs);
    const double in_order = static_cast<double>(common) / static_cast<double>(std::max<std::size_t>(ours.size(), 1));
    std::printf("tracemonkey page %zu: %.3f of %zu words in pdftotext's order\n", p + 1, in_order, ours.size());
    EXPECT_GE(in_order, 0.75) << "page " << p + 1;
    words += ours.size();
    in_order_words += common;
  }
  EXPECT_GE(static_cast<double>(in_order_words) / static_cast<double>(words), 0.9);
}

}  // namespace
}  // namespace vl::render::text
