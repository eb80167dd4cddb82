#include "apply/reading_check.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/utf8.hpp"
#include "interp/cache.hpp"
#include "interp/document.hpp"
#include "interp/settings.hpp"
#include "render/text/extract_page_text.hpp"

namespace vl::redact::detail {

namespace {

// Shorter words are not looked for: a letter or two, cut from the
// edge of a mark, stand in many words, and text printed glyph by glyph or
// twice over, or read from damaged content, can give them run by run more
// often than the extracted text does.
constexpr std::size_t kMinTerm = 4;

std::optional<StillRead> found_at(std::string word, const PageReading& page, std::size_t run) {
  const interp::ReadRun& at = page.runs[run];
  return StillRead{std::move(word), page.page, at.x, at.y};
}

// The text NFKC-folded with case folding: ligatures give their letters,
// full-width and other compatibility forms the plain ones.
std::u32string folded(std::string_view utf8) {
  std::u32string out;
  const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    for (const char c : utf8) out.push_back(static_cast<char32_t>(u_tolower(static_cast<unsigned char>(c))));
    return out;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
  const icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  icu::UnicodeString normal;
  if (U_SUCCESS(status)) normal = fold->normalize(text, status);
  const icu::UnicodeString& read = U_SUCCESS(status) ? normal : text;
  for (int32_t i = 0; i < read.length(); i = read.moveIndex32(i, 1))
    out.push_back(static_cast<char32_t>(read.char32At(i)));
  return out;
}

bool is_hyphen(char32_t c) { return c == U'-' || c == 0xAD || c == 0x2010 || c == 0x2011; }

// The words of a text: its letters and digits, split at white space, other
// marks dropped; a word spaced out letter by letter reads as one.
std::vector<std::u32string> words_of(std::u32string_view text) {
  std::vector<std::u32string> words(1);
  for (const char32_t c : text) {
    if (u_isUWhiteSpace(static_cast<UChar32>(c))) {
      if (!words.back().empty()) words.emplace_back();
    } else if (u_isalnum(static_cast<UChar32>(c))) {
      words.back().push_back(c);
    }
  }
  if (words.back().empty()) words.pop_back();
  std::vector<std::u32string> joined;
  bool spaced = false;  // the last word was one letter
  for (std::u32string& word : words) {
    const bool single = word.size() == 1;
    if (single && spaced) {
      joined.back() += word;
      continue;
    }
    spaced = single;
    joined.push_back(std::move(word));
  }
  return joined;
}

// The runs as one text of words with one space between them. Runs join
// into a word where the next starts on the same line within a third of the
// font's size of where the last ended, or where the last ended in a
// hyphen (a word broken at the end of a line); white space is a break
// wherever it stands.
struct PageWords {
  std::u32string text;
  // Where each run's words begin in text.
  std::vector<std::size_t> starts;
};

PageWords page_words(std::span<const interp::ReadRun> runs) {
  PageWords out;
  out.starts.reserve(runs.size());
  const interp::ReadRun* last = nullptr;
  bool last_hyphen = false;
  bool last_space = true;
  for (const interp::ReadRun& run : runs) {
    const std::u32string text = folded(run.text);
    const bool starts_space = !text.empty() && u_isUWhiteSpace(static_cast<UChar32>(text.front()));
    bool joins = false;
    if (last != nullptr && !last_space && !starts_space) {
      const double near = 0.33 * std::max(run.size, last->size);
      joins = last_hyphen || (std::fabs(run.x - last->end_x) <= near && std::fabs(run.y - last->end_y) <= near);
    }
    if (!out.text.empty() && !joins && out.text.back() != U' ') out.text.push_back(U' ');
    out.starts.push_back(out.text.size());
    const std::vector<std::u32string> words = words_of(text);
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (i > 0) out.text.push_back(U' ');
      out.text += words[i];
    }
    if (text.empty()) continue;
    std::size_t end = text.size();
    while (end > 0 && !u_isalnum(static_cast<UChar32>(text[end - 1])) &&
           !u_isUWhiteSpace(static_cast<UChar32>(text[end - 1])) && !is_hyphen(text[end - 1]))
      --end;
    last = &run;
    last_hyphen = end > 0 && is_hyphen(text[end - 1]);
    last_space = u_isUWhiteSpace(static_cast<UChar32>(text.back()));
  }
  return out;
}

// A term as the words of page_words.
std::u32string term_words(std::string_view term) {
  std::u32string out;
  for (const std::u32string& word : words_of(folded(term))) {
    if (!out.empty()) out.push_back(U' ');
    out += word;
  }
  return out;
}

}  // namespace

std::u32string reading_key(std::string_view utf8) {
  std::u32string out;
  for (const char32_t c : folded(utf8)) {
    if (u_isalnum(static_cast<UChar32>(c))) out.push_back(c);
  }
  return out;
}

std::uint64_t occurrences(std::u32string_view text, std::u32string_view term) {
  if (term.empty()) return 0;
  std::uint64_t n = 0;
  for (std::size_t at = text.find(term); at != std::u32string_view::npos; at = text.find(term, at + term.size())) {
    ++n;
  }
  return n;
}

std::optional<StillRead> marked_term_read(const PageReading& page) {
  if (page.terms.empty()) return std::nullopt;
  const PageWords words = page_words(page.runs);
  for (const std::string& term : page.terms) {
    const std::u32string key = term_words(term);
    if (key.size() < kMinTerm) continue;
    const std::size_t at = words.text.find(key);
    if (at == std::u32string::npos) continue;
    const auto run =
        static_cast<std::size_t>(std::upper_bound(words.starts.begin(), words.starts.end(), at) - words.starts.begin());
    return found_at(term, page, run == 0 ? 0 : run - 1);
  }
  return std::nullopt;
}

std::optional<StillRead> excess_reading(const cos::Document& document, std::span<const PageReading> pages) {
  std::shared_ptr<const vl::interp::Document> view;
  vl::interp::Cache cache;
  for (const PageReading& page : pages) {
    std::vector<std::pair<std::u32string, const std::string*>> terms;
    for (const std::string& cut : page.cut) {
      std::u32string term = reading_key(cut);
      const bool known = std::any_of(terms.begin(), terms.end(), [&](const auto& t) { return t.first == term; });
      if (term.size() >= kMinTerm && !known) terms.emplace_back(std::move(term), &cut);
    }
    std::vector<std::u32string> keys;
    keys.reserve(page.runs.size());
    for (const interp::ReadRun& run : page.runs) keys.push_back(reading_key(run.text));
    // Each term read by the runs: how often, and the run that reads it first.
    struct Read {
      const std::pair<std::u32string, const std::string*>* term;
      std::uint64_t by_runs;
      std::size_t first;
    };
    std::vector<Read> read;
    for (const auto& term : terms) {
      Read r{&term, 0, 0};
      for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::uint64_t n = occurrences(keys[i], term.first);
        if (n > 0 && r.by_runs == 0) r.first = i;
        r.by_runs += n;
      }
      if (r.by_runs > 0) read.push_back(r);
    }
    if (read.empty()) continue;
    if (!view) {
      auto parsed = vl::interp::Document::from_file(document);
      if (!parsed) return std::nullopt;
      view = parsed.value();
    }
    const std::optional<render::text::PageText> text =
        render::text::extract_page_text(*view, static_cast<std::size_t>(page.page), vl::interp::Settings{}, cache);
    const std::u32string extracted = text ? reading_key(text->text()) : std::u32string();
    for (const Read& r : read) {
      if (r.by_runs > occurrences(extracted, r.term->first)) return found_at(*r.term->second, page, r.first);
    }
  }
  return std::nullopt;
}

}  // namespace vl::redact::detail
