// Real files: one word of a page marked and applied; afterwards no peer
// reads that word on the page, no word box lies under the mark, the page
// draws as before outside the mark and the file still passes qpdf's check.
#include <gtest/gtest.h>

#include <map>

#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "model/page.hpp"
#include "redact/apply.hpp"
#include "redaction_fixture.hpp"
#include "testkit/corpus.hpp"

namespace vl::redact {
namespace {

using testing::add_mark;
using testing::draw;
using testing::Word;
using testing::words;

// The longest plain word that stands once on the page.
std::optional<Word> pick(const std::vector<Word>& all) {
  std::optional<Word> best;
  for (const Word& w : all) {
    if (w.text.size() < 5 || !std::all_of(w.text.begin(), w.text.end(), [](char c) { return std::isalpha(c); })) {
      continue;
    }
    const auto same = std::count_if(all.begin(), all.end(), [&](const Word& o) {
      return o.text.find(w.text) != std::string::npos || w.text.find(o.text) != std::string::npos;
    });
    if (same == 1 && (!best || w.text.size() > best->text.size())) best = w;
  }
  return best;
}

struct Sample {
  const char* file;
  int page;             // 1-based
  bool tagged = false;  // the structure tree's text is read too
};

TEST(CorpusRedaction, MarkedWordIsGoneFromThePage) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testing::peers_available()) GTEST_SKIP() << "qpdf or pdftotext missing";
  const Sample samples[] = {
      {"pypdf__google-doc-document.pdf", 1}, {"pdfjs__freeculture.pdf", 8},
      {"pdfjs__prefilled_f1040.pdf", 1},     {"vera-UA1__7.18.5-t01-pass-a.pdf", 1, true},
      {"pdfjs__issue9972-3.pdf", 1, true},
  };
  for (const Sample& s : samples) {
    const std::filesystem::path path = testkit::corpus_dir() / s.file;
    const std::optional<Word> word = pick(words(path, s.page));
    ASSERT_TRUE(word) << s.file;
    cos::Document document =
        testkit::load_or_fail<cos::Document>(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path)));
    const std::vector<model::Page> pages = model::pages(document);
    const model::Page& page = pages.at(static_cast<std::size_t>(s.page - 1));
    // pdftotext places words from the top left of the media box.
    const cos::Rect media =
        cos::rect(document, cos::Resolved<cos::Dictionary>(page.dictionary), cos::names::kMediaBox).value();
    const cos::Rect area{media.x0 + word->box.x0 - 1, media.y1 - word->box.y1 - 1, media.x0 + word->box.x1 + 1,
                         media.y1 - word->box.y0 + 1};
    add_mark(document, page, area);
    const auto applied = apply_redactions(document, std::nullopt);
    ASSERT_TRUE(applied.ok()) << s.file << ": " << applied.error().fmt();
    EXPECT_GT(applied.value().glyphs_removed, 0u) << s.file;

    testkit::ScratchDir dir;
    const testing::Saved saved = testing::save_and_read(document, dir, "out.pdf");
    EXPECT_TRUE(saved.check) << s.file << ": " << saved.check_output;
    const std::vector<Word> after = words(saved.path, s.page);
    EXPECT_FALSE(after.empty()) << s.file << ": the rest of the page's text is gone";
    if (testkit::tool_available("mutool")) {
      const std::string text = testkit::run_tool({"mutool", "draw", "-q", "-F", "txt", "-o", "-", saved.path.string(),
                                                  std::to_string(s.page)})
                                   .out;
      EXPECT_FALSE(text.empty()) << s.file;
      EXPECT_EQ(text.find(word->text), std::string::npos) << s.file << ": mutool still reads " << word->text;
    }
    if (s.tagged) {
      const testkit::ProcessResult read = testkit::run_tool({"pdfinfo", "-struct-text", path.string()});
      ASSERT_NE(read.out.find(word->text), std::string::npos) << s.file << ": the tree never read it";
      const testkit::ProcessResult tree = testkit::run_tool({"pdfinfo", "-struct-text", saved.path.string()});
      EXPECT_EQ(tree.out.find(word->text), std::string::npos) << s.file << ": the structure tree still reads it";
    }
    // Outside the mark (and a pixel around it) the page is drawn as before.
    const auto before = draw(path, s.page, dir / "before");
    const auto later = draw(saved.path, s.page, dir / "after");
    ASSERT_TRUE(before && later && before->width == later->width && before->height == later->height) << s.file;
    std::size_t changed = 0;
    for (std::size_t y = 0; y < before->height; ++y) {
      for (std::size_t x = 0; x < before->width; ++x) {
        const double px = static_cast<double>(x) + media.x0;
        const double py = media.y1 - static_cast<double>(y);
        if (px >= area.x0 - 2 && px <= area.x1 + 2 && py >= area.y0 - 2 && py <= area.y1 + 2) continue;
        const std::size_t at = (y * before->width + x) * 3;
        changed += before->rgb.compare(at, 3, later->rgb, at, 3) != 0;
      }
    }
    EXPECT_EQ(changed, 0u) << s.file << ": pixels changed outside the mark";
    for (const Word& w : after) {
      EXPECT_NE(w.text, word->text) << s.file;
      // Word boxes are inexact; a box well inside the mark would be a glyph left.
      const cos::Rect inner{w.box.x0 + 1, w.box.y0 + 1, w.box.x1 - 1, w.box.y1 - 1};
      EXPECT_FALSE(word->box.contains(inner, 0)) << s.file << ": \"" << w.text << "\" is under the mark";
    }
  }
}

// What mutool extracts from the file (pictures and fonts), by file name.
std::map<std::string, std::string> extracted(const std::filesystem::path& pdf, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  testkit::run_tool({"sh", "-c", "cd \"$1\" && mutool extract \"$2\"", "extract", folder.string(), pdf.string()});
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const base::ByteVec bytes = testkit::read_file(entry.path());
    contents.emplace(entry.path().filename().string(), std::string(bytes.begin(), bytes.end()));
  }
  return contents;
}

// A mark over the left half of a Flate picture with a soft mask: the
// picture mutool extracts afterwards is none of those it extracted before.
TEST(CorpusRedaction, PartlyCoveredPictureIsNoLongerInTheFile) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testing::peers_available() || !testkit::tool_available("mutool")) GTEST_SKIP() << "peer tools missing";
  const std::filesystem::path path = testkit::corpus_dir() / "pypdf__google-doc-document.pdf";
  cos::Document document =
      testkit::load_or_fail<cos::Document>(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path)));
  const std::vector<model::Page> pages = model::pages(document);
  // The picture is drawn at (427.5, 595.5) to (523.5, 691.5).
  add_mark(document, pages.at(0), {427, 595, 475, 692});
  const auto applied = apply_redactions(document, std::nullopt);
  ASSERT_TRUE(applied.ok()) << applied.error().fmt();
  testkit::ScratchDir dir;
  const testing::Saved saved = testing::save_and_read(document, dir, "out.pdf");
  EXPECT_TRUE(saved.check) << saved.check_output;
  // Objects 11 and 12 are the picture and its mask.
  const std::map<std::string, std::string> before = extracted(path, dir / "before");
  ASSERT_TRUE(before.count("image-0011.png") && before.count("image-0012.png"));
  const std::map<std::string, std::string> after = extracted(saved.path, dir / "after");
  std::size_t pictures = 0;
  for (const auto& [name, content] : after) {
    pictures += name.starts_with("image-");
    EXPECT_NE(content, before.at("image-0011.png")) << name << " is the covered picture, unchanged";
  }
  // The covered picture gives way to its edited copy; nothing else goes.
  const auto pictures_before =
      std::count_if(before.begin(), before.end(), [](const auto& entry) { return entry.first.starts_with("image-"); });
  EXPECT_EQ(pictures, static_cast<std::size_t>(pictures_before));
}

}  // namespace
}  // namespace vl::redact
