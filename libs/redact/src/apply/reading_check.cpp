#include "apply/reading_check.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "base/utf8.hpp"
#include "interp/cache.hpp"
#include "interp/document.hpp"
#include "interp/settings.hpp"
#include "render/text/extract_page_text.hpp"

namespace vl::redact::detail {

std::u32string reading_key(std::string_view utf8) {
  std::u32string out;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const auto c = static_cast<UChar32>(base::utf8::next_char(utf8, at));
    if (u_isalnum(c)) out.push_back(static_cast<char32_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT)));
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

namespace {

// Shorter words are not looked for: a letter or two, cut from the
// edge of a mark, stand in many words, and text printed glyph by glyph or
// twice over, or read from damaged content, can give them run by run more
// often than the extracted text does.
constexpr std::size_t kMinTerm = 4;

}  // namespace

std::uint64_t excess_readings(const cos::Document& document, std::span<const PageReading> pages) {
  std::shared_ptr<const interp::Document> view;
  interp::Cache cache;
  std::uint64_t excess = 0;
  for (const PageReading& page : pages) {
    std::vector<std::u32string> terms;
    for (const std::string& cut : page.cut) {
      std::u32string term = reading_key(cut);
      if (term.size() >= kMinTerm && std::find(terms.begin(), terms.end(), term) == terms.end())
        terms.push_back(std::move(term));
    }
    std::vector<std::u32string> keys;
    keys.reserve(page.runs.size());
    for (const std::string& run : page.runs) keys.push_back(reading_key(run));
    std::vector<std::pair<const std::u32string*, std::uint64_t>> read;
    for (const std::u32string& term : terms) {
      std::uint64_t n = 0;
      for (const std::u32string& key : keys) n += occurrences(key, term);
      if (n > 0) read.emplace_back(&term, n);
    }
    if (read.empty()) continue;
    if (!view) {
      auto parsed = interp::Document::from_file(document);
      if (!parsed) return excess;
      view = parsed.value();
    }
    const std::optional<render::text::PageText> text =
        render::text::extract_page_text(*view, static_cast<std::size_t>(page.page), interp::Settings{}, cache);
    const std::u32string extracted = text ? reading_key(text->text()) : std::u32string();
    for (const auto& [term, by_runs] : read) {
      const std::uint64_t by_text = occurrences(extracted, *term);
      if (by_runs > by_text) excess += by_runs - by_text;
    }
  }
  return excess;
}

}  // namespace vl::redact::detail
