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
#include "render/text/text_order.hpp"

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

// The parsed form of the document the page texts are read from, made on
// first need.
class PageReader {
 public:
  explicit PageReader(const cos::Document& document) : document_(document) {}

  const vl::interp::Document* view() {
    if (!view_ && !failed_) {
      auto parsed = vl::interp::Document::from_file(document_);
      failed_ = !parsed;
      if (parsed) view_ = parsed.value();
    }
    return view_.get();
  }
  std::optional<render::text::PageText> text(std::uint64_t page, render::text::TextOrder order) {
    const vl::interp::Document* v = view();
    if (v == nullptr) return std::nullopt;
    return render::text::extract_page_text(*v, static_cast<std::size_t>(page), vl::interp::Settings{}, cache_, order);
  }

 private:
  const cos::Document& document_;
  std::shared_ptr<const vl::interp::Document> view_;
  vl::interp::Cache cache_;
  bool failed_ = false;
};

// Where glyph g starts on its baseline, in the page's user space.
std::pair<double, double> glyph_origin(const render::text::TextGlyph& g, const content::Matrix& to_user) {
  const render::text::Point& bottom = g.quad[0];
  const render::text::Point& top = g.quad[3];
  // The quad's start edge runs from 0.2 em below the baseline to 0.8 above.
  const double x = bottom.x + 0.2 * (top.x - bottom.x);
  const double y = bottom.y + 0.2 * (top.y - bottom.y);
  return to_user.apply(x, y);
}

// The first hit of a term in the page's content-order text that is not
// all overlay: some glyph of it stands outside every mark.
std::optional<StillRead> term_read(PageReader& reader, const PageReading& page) {
  const vl::interp::Document* view = reader.view();
  const std::shared_ptr<const vl::interp::Page> frame =
      view ? view->page_for_once(static_cast<std::size_t>(page.page)) : nullptr;
  if (!frame) return std::nullopt;
  const std::optional<content::Matrix> to_user = frame->initial_transform().invert();
  const std::optional<render::text::PageText> text = reader.text(page.page, render::text::TextOrder::Content);
  if (!text || !to_user) return std::nullopt;
  const auto in_marks = [&](const render::text::TextGlyph& g) {
    const auto origin = glyph_origin(g, *to_user);
    return std::any_of(page.areas.begin(), page.areas.end(), [&](const cos::Rect& a) {
      const auto [x, y] = origin;
      return x >= a.x0 - 1 && x <= a.x1 + 1 && y >= a.y0 - 1 && y <= a.y1 + 1;
    });
  };
  for (const std::string& term : page.terms) {
    if (reading_key(term).size() < kMinTerm) continue;
    for (const render::text::GlyphRange& hit : text->find_plain(term)) {
      bool overlay = true;
      for (std::size_t g = hit.start; g < hit.end && overlay; ++g) overlay = in_marks(text->glyphs()[g]);
      if (overlay) continue;
      const auto [x, y] = glyph_origin(text->glyphs()[hit.start], *to_user);
      return StillRead{term, page.page, x, y};
    }
  }
  return std::nullopt;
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

std::optional<StillRead> still_read(const cos::Document& document, std::span<const PageReading> pages) {
  PageReader reader(document);
  for (const PageReading& page : pages) {
    if (std::optional<StillRead> found = term_read(reader, page)) return found;
  }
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
    const std::optional<render::text::PageText> text = reader.text(page.page, render::text::TextOrder::Reading);
    const std::u32string extracted = text ? reading_key(text->text()) : std::u32string();
    for (const Read& r : read) {
      if (r.by_runs > occurrences(extracted, r.term->first)) return found_at(*r.term->second, page, r.first);
    }
  }
  return std::nullopt;
}

}  // namespace vl::redact::detail
