// Redaction removes exactly what was asked on the small files where our
// reading of a page and another reader's could part (tests/data/redaction,
// its README says what each holds): every word redacted is read by no
// reader of the saved file, ours, pdftotext, mutool, Ghostscript nor the
// bytes of qpdf's uncompressed form, and every other word is read as often
// as before. Where the page can't be read whole or the word isn't there,
// the result says so instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/corpus.hpp"
#include "testkit/peer_text.hpp"
#include "testkit/scratch_dir.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

const std::filesystem::path kData = std::filesystem::path(VL_SOURCE_DIR) / "libs/automation/tests/data/redaction";

constexpr const char* kUnreadNote =
    "page 1 has content that can't be read to its end; what follows that point is neither shown nor searched";

// Each reader's text of the file, ours last ("vellarin", read back through
// a session of its own).
std::vector<testkit::PeerReading> readings(const std::filesystem::path& pdf) {
  std::vector<testkit::PeerReading> out = testkit::read_with_peers(pdf);
  Session session;
  const Json doc = test::open_pdf(session, testkit::read_file(pdf));
  std::string ours;
  for (const std::string& page : test::page_texts(session, doc)) ours += page + "\n";
  out.push_back({"vellarin", ours});
  return out;
}

TEST(RedactionReaders, WhatIsRedactedNoReaderReadsAndTheRestStays) {
  if (!testkit::peer_readers_available()) GTEST_SKIP() << "an outside reader is missing";
  struct Case {
    const char* what;
    const char* file;
    std::vector<std::string> words;     // redacted together
    std::vector<int> marked;            // marks made for each word
    std::vector<std::string> warnings;  // what marking says beside the marks
    std::string apply_refusal;          // empty: applies
    std::vector<std::string> kept;      // words every reader reads as often as before
  };
  const Case cases[] = {
      {"a CID font encoded by a Unicode CMap",
       "cjk-unicode-cmap.pdf",
       {"Heron", "Kestrel"},
       {1, 1},
       {},
       "",
       {"Secret", "plan", "Latin"}},
      {"content that can't be read to its end",
       "unreadable-content.pdf",
       {"First", "milling"},
       {1, 0},
       {kUnreadNote},
       "page 1 has content that can't be read, so it can't be redacted safely",
       {}},
      {"a heading's word next to a word gap drawn as a kern",
       "kerned-heading.pdf",
       {"Trace"},
       {1},
       {},
       "",
       {"Stitching", "6.2", "Body"}},
      {"a word beside another across a word gap drawn as a kern",
       "kerned-word-gap.pdf",
       {"traces"},
       {1},
       {},
       "",
       {"trace", "speculates", "Compiled"}},
      {"a plural beside one in parentheses",
       "plural-in-parentheses.pdf",
       {"compounds"},
       {1},
       {},
       "",
       {"compound", "listed", "volatility"}},
      {"a large title's word over a small line set closely below",
       "title-over-close-line.pdf",
       {"Transparency"},
       {1},
       {},
       "",
       {"Group", "Knockout", "false", "true"}},
      {"a second copy in a layer that is off",
       "hidden-layer-copy.pdf",
       {"Osprey"},
       {2},
       {},
       "",
       {"Visible", "mentions", "once"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::ScratchDir folder;
    Session session;
    ASSERT_TRUE(session.with_root(folder.path()).ok());
    const std::vector<testkit::PeerReading> before = readings(kData / c.file);
    const Json doc = test::open_pdf(session, testkit::read_file(kData / c.file));
    const Json marked = call(session, "redact_mark", {{"doc", doc}, {"words", c.words}});
    for (std::size_t w = 0; w < c.words.size(); ++w) {
      EXPECT_EQ(marked["matched_words"][w]["marked"], c.marked[w]) << c.words[w];
    }
    EXPECT_EQ(marked.value("warnings", Json::array()), Json(c.warnings));
    if (!c.apply_refusal.empty()) {
      EXPECT_EQ(refusal(session, "redact_apply", {{"doc", doc}}), c.apply_refusal);
      continue;
    }
    call(session, "redact_apply", {{"doc", doc}});
    call(session, "doc_save", {{"doc", doc}, {"path", "out.pdf"}});
    const std::vector<testkit::PeerReading> after = readings(folder / "out.pdf");
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t r = 0; r < after.size(); ++r) {
      const std::string& text = after[r].text;
      for (const std::string& word : c.words) {
        EXPECT_EQ(testkit::whole_word_count(text, word), 0u) << after[r].reader << " reads " << word << "\n" << text;
        EXPECT_EQ(testkit::whole_word_count(testkit::letters_joined(text), word), 0u)
            << after[r].reader << " reads " << word << " spaced out\n"
            << text;
      }
      for (const std::string& word : c.kept) {
        EXPECT_EQ(testkit::whole_word_count(text, word), testkit::whole_word_count(before[r].text, word))
            << after[r].reader << " on " << word << "\n"
            << text;
      }
    }
  }
}

// Where a search finds nothing it says so, and names a page it could not
// read whole: a word gap drawn as a kern is no part of a word, and the
// text after content that can't be read is not searched.
TEST(RedactionReaders, NothingMatchedSaysWhy) {
  struct Case {
    const char* file;
    const char* word;
    std::string message;
  };
  const Case cases[] = {
      {"kerned-heading.pdf", "traces", "nothing matched, so nothing was marked"},
      {"plural-in-parentheses.pdf", "compounds present", "nothing matched, so nothing was marked"},
      {"unreadable-content.pdf", "milling", std::string("nothing matched, so nothing was marked; ") + kUnreadNote},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Session session;
    const Json doc = test::open_pdf(session, testkit::read_file(kData / c.file));
    EXPECT_EQ(refusal(session, "redact_mark", {{"doc", doc}, {"find", c.word}}), c.message);
    const Json found = call(session, "text_find", {{"doc", doc}, {"query", c.word}});
    EXPECT_EQ(found["count"], 0);
  }
}

}  // namespace
}  // namespace vl::automation
