// Redaction over the real files of the corpus. For each file with text,
// words are picked from what pdftotext -raw reads: three rare ones to
// redact and two common ones to keep. text_find must find each as often as
// pdftotext reads it; after redact_mark, redact_apply and doc_save, no
// reader (ours, pdftotext, mutool, Ghostscript, the bytes of qpdf's
// uncompressed form) reads a redacted word, and the readers read the kept
// words as often as before. Each file is worked on in a child process
// under the test limits, several at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

#include "testkit/corpus.hpp"
#include "testkit/peer_text.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/self_child.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;

constexpr const char* kChildFile = "VL_REDACT_CHILD_FILE";
// {"find": [...], "redact": [...]}
constexpr const char* kChildWords = "VL_REDACT_CHILD_WORDS";
constexpr const char* kChildOut = "VL_REDACT_CHILD_OUT";
constexpr const char* kChildPages = "VL_REDACT_CHILD_PAGES";
constexpr unsigned kSecondsPerFile = 120;
constexpr std::size_t kRedacted = 3;
constexpr std::size_t kKept = 2;
// The pages of a file worked on: the first ones, up to this many.
constexpr unsigned kPages = 12;

// A file where a check rightly reads otherwise: what it concerns (a word,
// or a reader; empty for all) and why.
struct Exception {
  const char* file;
  const char* what;
  const char* why;
};

template <std::size_t N>
bool listed(const Exception (&exceptions)[N], const std::string& file, const std::string& what) {
  return std::any_of(std::begin(exceptions), std::end(exceptions),
                     [&](const Exception& e) { return file == e.file && (*e.what == '\0' || what == e.what); });
}

// Where text_find and pdftotext -raw rightly count a word differently.
constexpr const char* kViewerDrawn =
    "a field's value that a viewer draws itself: text_find searches what the page's content draws, redact_mark the "
    "values too";
constexpr const char* kXfaForm =
    "a form held in XFA: text_find searches the form laid out, pdftotext the page the file shows to readers that "
    "can't lay it out";
// An empty word: every word of the file.
const Exception kCountExceptions[] = {
    {"pypdf__libreoffice-form.pdf", "alice", kViewerDrawn},
    {"qpdf__field-types.pdf", "", kViewerDrawn},
    {"opf__504076.pdf", "were",
     "content with syntax errors, read on differently: we read \"wererer\" where pdftotext reads none"},
    {"pdfium__barcode_test.pdf", "", kXfaForm},
    {"pdfium__email_recommended.pdf", "", kXfaForm},
    {"pdfium__resolve_nodes_0.pdf", "", kXfaForm},
    {"pdfjs__xfa_issue14315.pdf", "", kXfaForm},
    {"vera-A2b__veraPDF test suite 6-4-2-t01-fail-a.pdf", "", kXfaForm},
};

// Where a kept word is read fewer times afterwards, by a reader.
constexpr const char* kJoinedAfterGap =
    "Ghostscript reads \"and that\" as \"andthat\" once the word before them is a gap in their TJ array "
    "((commercial) -4487 (and) -229 (that)); the gap between the two is as it was, and the other readers keep it";
const Exception kKeptExceptions[] = {
    {"pdfjs__issue14438.pdf", "gs", kJoinedAfterGap},
    {"pdfjs__issue15012.pdf", "gs", kJoinedAfterGap},
};

// What a refusal may rightly say: the words stand only where redaction
// can't reach them, and it names the place.
constexpr const char* kNamedPlaces[] = {
    "which redaction can't change without invalidating the signature",
    "found only on the page the file shows to readers that can't lay out its form",
    "isn't possible in a signed document",
};

bool names_the_place(const std::string& refusal) {
  return std::any_of(std::begin(kNamedPlaces), std::end(kNamedPlaces),
                     [&](const char* place) { return refusal.find(place) != std::string::npos; });
}

// The strings that text operators of qpdf's normalised content draw (a
// line each): a word there is drawn text, where elsewhere it may be a
// name, a field's name or a metadata packet.
std::string drawn_strings(const std::string& qdf) {
  std::string out;
  std::istringstream lines(qdf);
  for (std::string line; std::getline(lines, line);) {
    for (const char* op : {" Tj", " TJ", " '", " \""}) {
      if (line.ends_with(op)) {
        out += line + "\n";
        break;
      }
    }
  }
  return out;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return text;
}

// pdftotext's text as our search reads it: a ligature glyph's letters
// spelt out, and a word a line-end hyphen breaks joined (the search finds
// it whole).
std::string as_searched(const std::string& text) {
  static const std::pair<std::string, std::string> kLigatures[] = {
      {"\xEF\xAC\x80", "ff"},  {"\xEF\xAC\x81", "fi"},  {"\xEF\xAC\x82", "fl"},
      {"\xEF\xAC\x83", "ffi"}, {"\xEF\xAC\x84", "ffl"}, {"\xEF\xAC\x86", "st"},
  };
  std::string out = text;
  for (const auto& [from, to] : kLigatures) {
    for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size())) {
      out.replace(at, from.size(), to);
    }
  }
  for (std::size_t at = out.find("-\n"); at != std::string::npos; at = out.find("-\n", at)) out.erase(at, 2);
  return out;
}

std::size_t substring_count(const std::string& text, const std::string& word) {
  const std::string hay = lower(text);
  const std::string needle = lower(word);
  std::size_t n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// Words of letters alone, four or more, that stand nowhere inside a longer
// word (text_find matches within words, pdftotext counts are of whole
// words), rarest first; the rarest redacted, the most common kept.
struct Picked {
  std::vector<std::string> redacted;
  std::vector<std::string> kept;
};

// redactable: whether a word, read n times in the sample, may be redacted.
Picked pick_words(const std::string& raw, const std::function<bool(const std::string&, std::size_t)>& redactable) {
  const std::string searched = as_searched(raw);
  // Runs of ASCII letters with no digit or other letter beside them.
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const auto joins = [&](char c) {
    return letter(c) || (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80;
  };
  std::map<std::string, std::size_t> counts;
  for (std::size_t at = 0; at < raw.size();) {
    if (!letter(raw[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < raw.size() && letter(raw[end])) ++end;
    const bool apart = (at == 0 || !joins(raw[at - 1])) && (end == raw.size() || !joins(raw[end]));
    const std::string key = lower(raw.substr(at, end - at));
    at = end;
    if (!apart || key.size() < 4 || counts.count(key)) continue;
    const std::size_t whole = testkit::whole_word_count(raw, key);
    const bool alone = whole > 0 && substring_count(raw, key) == whole && substring_count(searched, key) == whole;
    counts[key] = alone ? whole : 0;
  }
  std::vector<std::pair<std::size_t, std::string>> ranked;
  for (const auto& [w, n] : counts) {
    if (n > 0) ranked.push_back({n, w});
  }
  std::sort(ranked.begin(), ranked.end());
  Picked picked;
  if (ranked.size() < kRedacted + kKept) return picked;
  for (std::size_t i = 0; i < kKept; ++i) picked.kept.push_back(ranked[ranked.size() - 1 - i].second);
  for (std::size_t i = 0; i + kKept < ranked.size() && picked.redacted.size() < kRedacted; ++i) {
    if (redactable(ranked[i].second, ranked[i].first)) picked.redacted.push_back(ranked[i].second);
  }
  if (picked.redacted.size() < kRedacted) picked = {};
  return picked;
}

// Our reading of the first pages of the open document, as one text.
std::string our_text(Session& session, const Json& doc, std::size_t pages) {
  std::string text;
  const std::vector<std::string> texts = test::page_texts(session, doc);
  for (std::size_t p = 0; p < texts.size() && p < pages; ++p) text += texts[p] + "\n";
  return text;
}

// The child side: finds, marks, applies and saves; prints "RESULT " and
// JSON with what the tools said and what our reader reads before and after.
TEST(RedactionCorpusChild, MarkApplyAndSaveOne) {
  const char* file = std::getenv(kChildFile);
  const char* words_env = std::getenv(kChildWords);
  const char* out_env = std::getenv(kChildOut);
  const char* pages_env = std::getenv(kChildPages);
  if (!file || !words_env || !out_env || !pages_env) GTEST_SKIP() << "only run as a child of the corpus redaction test";
  testkit::enter_child_limits();
  const Json words = Json::parse(words_env);
  const Json& finds = words["find"];
  const unsigned pages = static_cast<unsigned>(std::stoul(pages_env));
  Json page_list = Json::array();
  for (unsigned p = 1; p <= pages; ++p) page_list.push_back(p);
  const std::filesystem::path out_path(out_env);
  Json out;
  Session session;
  ASSERT_TRUE(session.with_root(out_path.parent_path()).ok());
  auto opened =
      session.engine().open_bytes("in.pdf", std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file)));
  if (!opened.ok()) {
    out["open_error"] = opened.error().message();
  } else {
    const Json doc = opened.value();
    out["ours_before"] = our_text(session, doc, pages);
    for (const Json& w : finds) {
      const auto found = dispatch(session, "text_find", {{"doc", doc}, {"query", w}, {"limit", 100000}});
      if (!found.ok()) {
        out["found"].push_back(-1);
        continue;
      }
      const Json matches = std::get<Json>(found.value()[0])["matches"];
      out["found"].push_back(std::count_if(matches.begin(), matches.end(),
                                           [&](const Json& m) { return m["page"].get<unsigned>() <= pages; }));
    }
    const auto marked =
        dispatch(session, "redact_mark", {{"doc", doc}, {"words", words["redact"]}, {"pages", page_list}});
    if (!marked.ok()) {
      out["mark_error"] = marked.error().message();
    } else {
      out["marked"] = std::get<Json>(marked.value()[0]);
      const auto applied = dispatch(session, "redact_apply", {{"doc", doc}, {"pages", page_list}});
      if (!applied.ok()) {
        out["apply_error"] = applied.error().message();
      } else {
        out["applied"] = std::get<Json>(applied.value()[0]);
        const auto saved = dispatch(session, "doc_save", {{"doc", doc}, {"path", out_path.filename().string()}});
        if (!saved.ok()) {
          out["save_error"] = saved.error().message();
        } else {
          Session reread;
          const auto again = reread.engine().open_bytes(
              "out.pdf", std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(out_path)));
          out["ours_after"] = again.ok() ? our_text(reread, again.value(), pages) : "";
        }
      }
    }
  }
  std::printf("RESULT %s\n", out.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
  std::fflush(stdout);
}

struct FileRun {
  std::string name;
  Picked words;
  bool ran = false;     // the child printed its result
  std::string problem;  // what went wrong outside the checks below
  Json result;
  std::vector<testkit::PeerReading> before;
  std::vector<testkit::PeerReading> after;
  std::string raw;  // pdftotext -raw of the file
};

FileRun run_file(const testkit::CorpusFile& file) {
  FileRun run;
  run.name = file.name;
  const unsigned pages = static_cast<unsigned>(std::min<std::size_t>(file.pages.value_or(kPages), kPages));
  testkit::PeerOptions sample;
  sample.seconds = 30;
  if (file.pages.value_or(kPages + 1) > kPages) {
    sample.page = 1;
    sample.last_page = pages;
  }
  // pdftotext first, alone: a file it can't read in a moment is not worked on.
  testkit::ToolOptions quick;
  quick.seconds = 20;
  const auto raw_text = [&](bool all) {
    std::vector<std::string> argv{"pdftotext", "-q", "-raw"};
    if (!all && sample.page) argv.insert(argv.end(), {"-f", "1", "-l", std::to_string(pages)});
    argv.insert(argv.end(), {file.path.string(), "-"});
    const testkit::ProcessResult read = testkit::run_tool(argv, quick);
    return read.ok() ? read.out : std::string();
  };
  run.raw = raw_text(false);
  if (pick_words(run.raw, [](const std::string&, std::size_t) { return true; }).redacted.empty()) return run;
  run.before = testkit::read_with_peers(file.path, sample);
  const std::string whole_file = sample.page ? raw_text(true) : run.raw;
  for (testkit::PeerReading& r : run.before) {
    if (r.reader == "qpdf --qdf") r.text = drawn_strings(r.text);
  }
  const std::string& bytes = run.before.back().text;
  // A redacted word stands on no page past the sample, so that no drawn
  // string may hold it afterwards.
  run.words = pick_words(run.raw, [&](const std::string& word, std::size_t n) {
    return substring_count(whole_file, word) == n && substring_count(bytes, word) <= n;
  });
  Json words{{"redact", run.words.redacted}, {"find", run.words.redacted}};
  for (const std::string& w : run.words.kept) words["find"].push_back(w);
  testkit::ScratchDir dir;
  const std::filesystem::path saved = dir / "out.pdf";
  const testkit::ProcessResult child = testkit::run_test_in_child(
      "RedactionCorpusChild.MarkApplyAndSaveOne",
      {std::string(kChildFile) + "=" + file.path.string(), std::string(kChildWords) + "=" + words.dump(),
       std::string(kChildOut) + "=" + saved.string(), std::string(kChildPages) + "=" + std::to_string(pages)},
      kSecondsPerFile);
  const std::size_t at = child.out.find("RESULT ");
  if (!child.ok() || at == std::string::npos) {
    run.problem = child.describe() + ": " + child.err.substr(0, 300);
    return run;
  }
  run.ran = true;
  run.result = Json::parse(child.out.substr(at + 7, child.out.find('\n', at) - at - 7));
  if (run.result.contains("ours_after")) {
    run.after = testkit::read_with_peers(saved, sample);
    for (testkit::PeerReading& r : run.after) {
      if (r.reader == "qpdf --qdf") r.text = drawn_strings(r.text);
    }
    run.before.push_back({"vellarin", run.result.value("ours_before", "")});
    run.after.push_back({"vellarin", run.result.value("ours_after", "")});
  }
  return run;
}

TEST(RedactionCorpus, WordsFoundAsOthersReadThemAndRedactedFromEveryReader) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::peer_readers_available()) GTEST_SKIP() << "an outside reader is missing";
  std::vector<testkit::CorpusFile> files;
  for (const testkit::CorpusFile& f : testkit::corpus_manifest()) {
    if (!f.has_kind("encrypted")) files.push_back(f);
  }
  std::vector<FileRun> runs(files.size());
  testkit::run_parallel(files.size(), 6, [&](std::size_t i) { runs[i] = run_file(files[i]); });
  std::size_t redacted_files = 0;
  std::size_t refused_unread = 0;
  std::size_t named_places = 0;
  for (const FileRun& run : runs) {
    if (run.words.redacted.empty()) continue;
    std::string words;
    for (const std::string& w : run.words.redacted) words += " " + w;
    SCOPED_TRACE(run.name + ", redacting" + words);
    ASSERT_TRUE(run.ran) << run.problem;
    const Json& r = run.result;
    if (r.contains("open_error")) {
      ADD_FAILURE() << "pdftotext reads it, we don't open it: " << r["open_error"];
      continue;
    }
    std::vector<std::string> all = run.words.redacted;
    all.insert(all.end(), run.words.kept.begin(), run.words.kept.end());
    for (std::size_t w = 0; w < all.size(); ++w) {
      if (listed(kCountExceptions, run.name, all[w])) continue;
      EXPECT_EQ(r["found"][w], testkit::whole_word_count(run.raw, all[w])) << "text_find \"" << all[w] << "\"";
    }
    const std::string refusal = r.value("mark_error", r.value("apply_error", ""));
    if (!refusal.empty()) {
      // A page that can't be read whole is named when marking and refused;
      // words only where redaction can't reach are named.
      const bool unread = r.contains("apply_error") && !r["marked"].value("warnings", Json::array()).empty() &&
                          refusal.find("can't be read") != std::string::npos;
      // Marks beside a copy in a signed appearance, which the marking
      // named: the apply's check finds that copy and changes nothing.
      const bool signed_copy = r.contains("apply_error") && refusal.find("is still readable") != std::string::npos &&
                               names_the_place(r["marked"].dump());
      EXPECT_TRUE(unread || signed_copy || names_the_place(refusal)) << refusal;
      refused_unread += unread;
      named_places += !unread;
      continue;
    }
    for (std::size_t w = 0; w < run.words.redacted.size(); ++w) {
      EXPECT_GT(r["marked"]["matched_words"][w]["marked"], 0) << "redact_mark \"" << run.words.redacted[w] << "\"";
    }
    ASSERT_FALSE(r.contains("save_error")) << r["save_error"];
    ++redacted_files;
    ASSERT_EQ(run.before.size(), run.after.size());
    for (std::size_t k = 0; k < run.after.size(); ++k) {
      const std::string& reader = run.after[k].reader;
      const std::string& text = run.after[k].text;
      const bool bytes = reader == "qpdf --qdf";
      for (const std::string& word : run.words.redacted) {
        EXPECT_EQ(testkit::whole_word_count(text, word), 0u) << reader << " reads redacted \"" << word << "\"";
        if (!bytes) {
          EXPECT_EQ(testkit::whole_word_count(testkit::letters_joined(text), word), 0u)
              << reader << " reads redacted \"" << word << "\" spaced out";
        }
      }
      // A rewritten content stream may break a kept word's bytes apart.
      if (bytes || listed(kKeptExceptions, run.name, reader)) continue;
      for (const std::string& word : run.words.kept) {
        EXPECT_EQ(testkit::whole_word_count(text, word), testkit::whole_word_count(run.before[k].text, word))
            << reader << " on kept \"" << word << "\"";
      }
    }
  }
  std::printf(
      "redacted %zu corpus files; %zu refused for a page that can't be read whole, %zu naming where "
      "redaction can't reach\n",
      redacted_files, refused_unread, named_places);
  EXPECT_GE(redacted_files, 40u);
}

}  // namespace
}  // namespace vl::automation
