#include "engine/redaction_search.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "engine/session.hpp"
#include "forms/field.hpp"
#include "model/page.hpp"
#include "redact/marks.hpp"
#include "render/raster/renderer.hpp"
#include "render/raster/text_reader.hpp"
#include "render/text/search.hpp"
#include "sign/pdf_verify.hpp"

namespace vl::engine {
namespace {

namespace inspect = render::inspect;

// The bounding box of a mark's quadrilaterals: x0, y0, x1, y1.
std::array<double, 4> bounds(const RedactionMatch& mark) {
  std::array<double, 4> box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const annot::Quad& q : mark.quads) {
    for (std::size_t i = 0; i < 8; i += 2) {
      box = {std::min(box[0], q[i]), std::min(box[1], q[i + 1]), std::max(box[2], q[i]), std::max(box[3], q[i + 1])};
    }
  }
  return box;
}

// The two marks cover at least half of the smaller one's box in common.
bool same_place(const RedactionMatch& a, const RedactionMatch& b) {
  const auto [ax0, ay0, ax1, ay1] = bounds(a);
  const auto [bx0, by0, bx1, by1] = bounds(b);
  const double w = std::min(ax1, bx1) - std::max(ax0, bx0);
  const double h = std::min(ay1, by1) - std::max(ay0, by0);
  if (!(w > 0) || !(h > 0)) return false;
  const double smaller = std::min((ax1 - ax0) * (ay1 - ay0), (bx1 - bx0) * (by1 - by0));
  return w * h >= 0.5 * smaller;
}

// A box to mark: positive width and height, every number one a comment
// can hold (a degenerate matrix or font can give huge or endless ones).
bool has_area(const render::Rect& r) {
  const double numbers[] = {r.x0, r.y0, r.x1, r.y1};
  return annot::all_sane(numbers) && r.x1 - r.x0 > 0 && r.y1 - r.y0 > 0;
}

// Where lines are set closer than their glyphs' boxes are tall, a hit's box
// reaches into the line below or above it, and the cut would take the
// glyphs it grazes there. A mark stops short of another line's glyphs by a
// tenth of their height, where the box the cut judges them by starts (a
// font's ascent is 0.9 em unless it says otherwise, the text's box 0.8 em),
// as long as it keeps most of the hit's height, so the hit still goes whole.
constexpr float kOtherLineMargin = 0.1F;
constexpr float kKeptHeight = 0.6F;

render::Rect clear_of_other_lines(const render::text::PageText& text, const render::text::GlyphRange& hit,
                                  const render::Rect& whole) {
  render::Rect r = whole;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i >= hit.start && i < hit.end) continue;
    const render::Rect& box = text.glyphs()[i].bbox;
    if (std::min(box.x1, whole.x1) <= std::max(box.x0, whole.x0)) continue;
    const float middle = (box.y0 + box.y1) / 2;
    if (middle >= whole.y0 && middle <= whole.y1) continue;
    const float margin = kOtherLineMargin * (box.y1 - box.y0);
    if (middle > whole.y1) {
      r.y1 = std::min(r.y1, box.y0 - margin);
    } else {
      r.y0 = std::max(r.y0, box.y1 + margin);
    }
  }
  return r.y1 - r.y0 >= kKeptHeight * (whole.y1 - whole.y0) ? r : whole;
}

// The texts of pages of bytes; a page that can't be read has an empty text
// and its error.
struct PageRead {
  SharedPageText text;
  std::vector<render::raster::RenderWarning> warnings;
  std::optional<std::string> error;
};

std::vector<PageRead> read_pages(const FileBytes& bytes, const render::RenderOptions& options,
                                 const std::vector<std::size_t>& pages, const base::Progress& progress) {
  render::raster::Renderer renderer(bytes, options);
  const std::vector<std::uint64_t> wanted(pages.begin(), pages.end());
  std::vector<PageRead> out;
  for (render::raster::PageImage& answer : render::raster::TextReader(renderer).read(wanted, progress)) {
    PageRead read;
    read.text = answer.text ? std::move(answer.text) : std::make_shared<const render::text::PageText>();
    for (const render::raster::RenderWarning& warning : answer.warnings) {
      if (render::raster::hides_text(warning)) read.warnings.push_back(warning);
    }
    read.error = std::move(answer.error);
    out.push_back(std::move(read));
  }
  return out;
}

// A field value as a text of one glyph per character, lines at its line
// breaks, so that the page search's rules (folding, white space) apply.
render::text::PageText value_text(std::string_view value) {
  std::vector<render::text::TextGlyph> glyphs;
  std::vector<std::uint32_t> lines;
  std::uint32_t line = 0;
  std::size_t at = 0;
  while (at < value.size()) {
    const char32_t c = base::utf8::next_char(value, at);
    if (c == U'\n' || c == U'\r') {
      if (!glyphs.empty() && lines.back() == line) ++line;
      continue;
    }
    render::text::TextGlyph glyph;
    base::utf8::append(glyph.text, c);
    glyphs.push_back(std::move(glyph));
    lines.push_back(line);
  }
  std::vector<bool> spaces(glyphs.size(), false);
  return render::text::PageText(std::move(glyphs), std::move(lines), std::move(spaces));
}

// The texts a viewer draws for an annotation without a normal appearance:
// a widget's captions (/MK /CA, /RC, /AC) and a free-text comment's
// contents.
std::string undrawn_text(const cos::Document& file, const cos::Dictionary& annotation) {
  namespace cn = cos::names;
  const cos::Resolved<cos::Dictionary> a{annotation};
  if (const cos::Resolved<cos::Dictionary> ap = cos::dictionary(file, a, cn::kAP); ap && ap->get(cn::kN) != nullptr)
    return {};
  const base::ByteVec* subtype = annotation.get_name(cn::kSubtype);
  const std::string_view kind = subtype != nullptr ? base::as_chars(*subtype) : std::string_view();
  std::string text;
  const auto add = [&](const cos::Resolved<cos::Object>& value) {
    if (const cos::PdfString* s = value->as_string()) text += (text.empty() ? "" : "\n") + s->to_text();
  };
  if (kind == cn::kWidget) {
    if (const cos::Resolved<cos::Dictionary> mk = cos::dictionary(file, a, cn::kMK)) {
      for (const std::string_view key : {cn::kCA, cn::kRC, std::string_view("AC")}) add(cos::resolve(file, mk, key));
    }
  } else if (kind == cn::kFreeText) {
    add(cos::resolve(file, a, cn::kContents));
  }
  return text;
}

std::string in_quotes(std::string_view text) { return "'" + std::string(text) + "'"; }

// A signed signature field's widget, whose appearance the signature covers.
struct SignedWidget {
  std::size_t page = 0;
  std::array<double, 4> rect{};
  std::string name;
};

std::vector<SignedWidget> signed_widgets(const Document& document) {
  std::vector<SignedWidget> out;
  if (!document.signatures()) return out;
  for (const sign::pdf::SignatureInfo& s : *document.signatures()) {
    if (!s.is_signed || !s.page || !s.rect) continue;
    out.push_back({static_cast<std::size_t>(*s.page), {s.rect->x0, s.rect->y0, s.rect->x1, s.rect->y1}, s.field_name});
  }
  return out;
}

class Search {
 public:
  Search(const Document& document, const RedactionQuery& query)
      : document_(document), signed_(signed_widgets(document)) {
    for (const std::string& phrase : query.phrases) out_.phrases.emplace_back(phrase, 0);
  }

  // Marks the matches on one page's text. A text read with a hidden layer
  // switched on gives only the matches no mark covers yet, each noted with
  // the layer's name.
  void page(std::size_t page, const render::text::PageText& text, const std::optional<redact::PatternKind>& pattern,
            const std::string* layer) {
    const std::size_t before = out_.marks.size();
    const auto add = [&](const render::text::GlyphRange& hit, std::string term) {
      RedactionMatch mark{page, {}, {term}, {}};
      const inspect::PageGeometry& geometry = document_.view().pages[page];
      for (const render::Rect& run : text.selection_rects(hit.start, hit.end)) {
        const render::Rect r = clear_of_other_lines(text, hit, run);
        if (has_area(r)) mark.quads.push_back(geometry.pixel_rect_to_page(r.x0, r.y0, r.x1, r.y1));
      }
      if (mark.quads.empty()) {
        // Counted once, in the page's own text.
        if (layer == nullptr) out_.without_area += 1;
        return false;
      }
      if (const SignedWidget* widget = in_signed_widget(mark)) {
        if (layer == nullptr) in_signatures_.emplace_back(std::move(term), widget->name);
        return false;
      }
      if (layer != nullptr) {
        const bool covered =
            std::any_of(out_.marks.begin(), out_.marks.begin() + static_cast<std::ptrdiff_t>(before),
                        [&](const RedactionMatch& m) { return m.page == page && same_place(m, mark); });
        if (covered) return false;
        mark.note = "in the hidden layer '" + *layer + "'";
      }
      out_.marks.push_back(std::move(mark));
      return true;
    };
    // The page is checked for a term after applying only where every match
    // of it there was marked.
    const auto add_all = [&](const std::vector<render::text::GlyphRange>& hits, const std::string* phrase) {
      const std::size_t first = out_.marks.size();
      const std::size_t skipped = out_.without_area;
      std::size_t added = 0;
      for (const render::text::GlyphRange& hit : hits) {
        std::string term;
        if (phrase != nullptr) {
          term = *phrase;
        } else {
          for (std::size_t g = hit.start; g < hit.end; ++g) term += text.glyphs()[g].text;
        }
        added += add(hit, std::move(term)) ? 1 : 0;
      }
      if (out_.without_area != skipped) {
        for (std::size_t m = first; m < out_.marks.size(); ++m) out_.marks[m].terms.clear();
        if (phrase != nullptr) unchecked_.emplace_back(page, *phrase);
      }
      return added;
    };
    if (pattern) {
      add_all(render::text::find_in_page(text, matcher(*pattern)), nullptr);
      return;
    }
    for (auto& [phrase, count] : out_.phrases) count += add_all(text.find_plain(phrase), &phrase);
  }

  // Text and choice fields whose value a viewer draws itself (no
  // appearance, or appearances to be made again) are not in the page's
  // text: their values are searched too, and a list box's options, which
  // it draws all of, and a hit marks the widget.
  void unshown_values(const std::vector<std::size_t>& pages, const std::optional<redact::PatternKind>& pattern) {
    for (const forms::Field& field : document_.fields()) {
      const bool text_like = field.kind == forms::FieldKind::Text || field.kind == forms::FieldKind::Combo ||
                             field.kind == forms::FieldKind::List;
      if (!text_like) continue;
      std::string value;
      for (const std::string& v : field.value) value += (value.empty() ? "" : "\n") + v;
      if (field.kind == forms::FieldKind::List) {
        for (const forms::FieldOption& option : field.options) value += (value.empty() ? "" : "\n") + option.display;
      }
      if (value.empty()) continue;
      std::vector<std::size_t> phrase_hits;
      const std::size_t hits = hits_in(value, pattern, phrase_hits);
      if (hits == 0) continue;
      for (const forms::Widget& widget : field.widgets) {
        if (!widget.appearance_missing || !widget.page) continue;
        if (std::find(pages.begin(), pages.end(), *widget.page) == pages.end()) continue;
        mark_box(*widget.page, widget.rect, hits, phrase_hits);
      }
    }
  }

  // Captions and free-text comments that a viewer draws itself are not in
  // the page's text: they are searched too, and a hit marks the
  // annotation, which applying then removes.
  void undrawn_annotations(const std::vector<std::size_t>& pages, const std::optional<redact::PatternKind>& pattern) {
    if (document_.parsed() == nullptr) return;
    const cos::Document& file = document_.parsed()->document;
    const std::vector<model::Page> all = model::pages(file);
    for (const std::size_t page : pages) {
      if (page >= all.size()) continue;
      for (const cos::Object& entry : redact::page_annots(file, all[page].dictionary)) {
        const cos::Resolved<cos::Object> annotation = cos::resolve(file, entry);
        const cos::Dictionary* dict = annotation->as_dict();
        if (dict == nullptr) continue;
        const std::string text = undrawn_text(file, *dict);
        if (text.empty()) continue;
        std::vector<std::size_t> phrase_hits;
        const std::size_t hits = hits_in(text, pattern, phrase_hits);
        const std::optional<cos::Rect> rect = redact::annotation_rect(file, dict->get(cos::names::kRect));
        if (hits == 0 || !rect) continue;
        mark_box(page, {rect->x0, rect->y0, rect->x1, rect->y1}, hits, phrase_hits);
      }
    }
  }

  RedactionMatches finish(const std::vector<std::size_t>& pages, const std::optional<redact::PatternKind>& pattern) {
    // A page's first mark carries every phrase of the search, those that
    // matched nothing there too, so that the apply reads the page for each.
    for (const std::size_t page : pages) {
      const auto first =
          std::find_if(out_.marks.begin(), out_.marks.end(), [&](const RedactionMatch& m) { return m.page == page; });
      if (first == out_.marks.end()) continue;
      for (const auto& [phrase, count] : out_.phrases) {
        const bool unchecked = std::find(unchecked_.begin(), unchecked_.end(),
                                         std::pair<std::size_t, std::string>(page, phrase)) != unchecked_.end();
        if (!unchecked && std::find(first->terms.begin(), first->terms.end(), phrase) == first->terms.end())
          first->terms.push_back(phrase);
      }
    }
    unshown_values(pages, pattern);
    undrawn_annotations(pages, pattern);
    std::vector<std::pair<std::string, std::string>> told;
    for (const auto& signature : in_signatures_) {
      // Plain names: not every compiler lets a lambda capture a structured binding.
      const std::string& term = signature.first;
      const std::string& field = signature.second;
      if (std::find(told.begin(), told.end(), std::pair(term, field)) != told.end()) continue;
      told.emplace_back(term, field);
      const auto phrase =
          std::find_if(out_.phrases.begin(), out_.phrases.end(), [&](const auto& p) { return p.first == term; });
      const bool only = phrase != out_.phrases.end() ? phrase->second == 0 : out_.marks.empty();
      out_.unreachable.push_back(in_quotes(term) + (only ? " was found only" : " was also found") +
                                 " in the appearance of the signature field " + field +
                                 ", which redaction can't change without invalidating the signature");
    }
    placeholder(pattern);
    return std::move(out_);
  }

 private:
  // The hits of the search in a text outside the page's own: in all, and
  // for each phrase.
  std::size_t hits_in(std::string_view value, const std::optional<redact::PatternKind>& pattern,
                      std::vector<std::size_t>& phrase_hits) const {
    const render::text::PageText text = value_text(value);
    phrase_hits.assign(out_.phrases.size(), 0);
    if (pattern) return render::text::find_in_page(text, matcher(*pattern)).size();
    std::size_t hits = 0;
    for (std::size_t p = 0; p < out_.phrases.size(); ++p) {
      phrase_hits[p] = text.find_plain(out_.phrases[p].first).size();
      hits += phrase_hits[p];
    }
    return hits;
  }

  // Marks an annotation's box once for each hit.
  void mark_box(std::size_t page, const std::array<double, 4>& rect, std::size_t hits,
                const std::vector<std::size_t>& phrase_hits) {
    const auto& [x0, y0, x1, y1] = rect;
    if (!(x1 > x0) || !(y1 > y0)) return;
    for (std::size_t n = 0; n < hits; ++n) out_.marks.push_back({page, {{x0, y1, x1, y1, x0, y0, x1, y0}}, {}, {}});
    for (std::size_t p = 0; p < out_.phrases.size(); ++p) out_.phrases[p].second += phrase_hits[p];
  }

  static render::text::Matcher matcher(redact::PatternKind pattern) {
    return [pattern](std::span<const char32_t> chars) {
      return redact::find_pattern_matches(pattern, std::u32string_view(chars.data(), chars.size()));
    };
  }

  const SignedWidget* in_signed_widget(const RedactionMatch& mark) const {
    const auto [x0, y0, x1, y1] = bounds(mark);
    for (const SignedWidget& w : signed_) {
      // A glyph may stand a little past the appearance's box.
      constexpr double kSlack = 1;
      if (w.page == mark.page && x0 >= w.rect[0] - kSlack && y0 >= w.rect[1] - kSlack && x1 <= w.rect[2] + kSlack &&
          y1 <= w.rect[3] + kSlack)
        return &w;
    }
    return nullptr;
  }

  // A form laid out from its XFA template when the file opened: a phrase
  // that matched nothing may stand on the pages the file shows to readers
  // that can't lay the form out, which the document no longer has.
  void placeholder(const std::optional<redact::PatternKind>& pattern) {
    const FileBytes& shown = document_.placeholder_bytes();
    if (!shown) return;
    std::vector<const std::string*> missing;
    for (const auto& entry : out_.phrases) {
      const std::string& phrase = entry.first;
      const bool told =
          std::any_of(in_signatures_.begin(), in_signatures_.end(), [&](const auto& s) { return s.first == phrase; });
      if (entry.second == 0 && !told) missing.push_back(&phrase);
    }
    if (missing.empty() && !(pattern && out_.marks.empty())) return;
    render::RenderOptions options;
    options.password = document_.render_options().password;
    std::vector<std::size_t> pages(placeholder_pages(shown, options));
    std::iota(pages.begin(), pages.end(), std::size_t{0});
    const std::vector<PageRead> read = read_pages(shown, options, pages, {});
    const auto found = [&](const auto& search) {
      return std::any_of(read.begin(), read.end(), [&](const PageRead& r) { return !search(*r.text).empty(); });
    };
    constexpr std::string_view kPlaceholder =
        " was found only on the page the file shows to readers that can't lay "
        "out its form";
    for (const std::string* phrase : missing) {
      if (found([&](const render::text::PageText& t) { return t.find_plain(*phrase); }))
        out_.unreachable.push_back(in_quotes(*phrase) + std::string(kPlaceholder));
    }
    if (pattern && out_.marks.empty() &&
        found([&](const render::text::PageText& t) { return render::text::find_in_page(t, matcher(*pattern)); }))
      out_.unreachable.push_back("a match of the pattern" + std::string(kPlaceholder));
  }

  static std::size_t placeholder_pages(const FileBytes& bytes, const render::RenderOptions& options) {
    render::raster::Renderer renderer(bytes, options);
    return renderer.page_count();
  }

  const Document& document_;
  std::vector<SignedWidget> signed_;
  RedactionMatches out_;
  std::vector<std::pair<std::size_t, std::string>> unchecked_;
  // Matches in a signed signature field's appearance: the term and the field.
  std::vector<std::pair<std::string, std::string>> in_signatures_;
};

}  // namespace

RedactionSource RedactionSource::of(const Document& document) {
  // The file's own bytes (what a viewer draws for widgets and comments
  // without appearances is searched apart), every comment and the layers
  // as the file sets them, whatever the view has switched: the hidden ones
  // are read one by one.
  render::RenderOptions options;
  options.password = document.render_options().password;
  return {document.source_bytes(), std::move(options), document.view().layers};
}

base::Result<RedactionTexts, std::string> read_redaction_texts(const RedactionSource& source,
                                                               const std::vector<std::size_t>& pages,
                                                               const base::Progress& progress) {
  RedactionTexts out;
  std::vector<PageRead> read = read_pages(source.bytes, source.options, pages, progress);
  if (progress.stop_requested()) return base::err(std::string("cancelled"));
  for (std::size_t i = 0; i < read.size(); ++i) {
    out.pages.push_back({pages[i], std::move(read[i].text), std::move(read[i].warnings), std::move(read[i].error)});
  }
  for (const inspect::LayerInfo& layer : source.layers) {
    if (layer.visible) continue;
    if (out.layers.size() == kMaxSearchedLayers) break;
    if (progress.stop_requested()) return base::err(std::string("cancelled"));
    render::RenderOptions options = source.options;
    options.layers =
        std::make_shared<const std::vector<interp::LayerState>>(std::vector<interp::LayerState>{{layer.id, true}});
    RedactionTexts::Layer texts{layer.name, {}};
    for (PageRead& page : read_pages(source.bytes, options, pages, {})) texts.pages.push_back(std::move(page.text));
    out.layers.push_back(std::move(texts));
  }
  return out;
}

RedactionMatches find_redaction_matches(const Document& document, const RedactionTexts& texts,
                                        const RedactionQuery& query) {
  Search search(document, query);
  std::vector<std::size_t> pages;
  std::vector<std::string> warnings;
  for (const RedactionTexts::Page& page : texts.pages) {
    pages.push_back(page.page);
    if (page.error) warnings.push_back("page " + std::to_string(page.page + 1) + ": " + *page.error);
    for (const render::raster::RenderWarning& warning : page.warnings) {
      warnings.push_back(render::raster::warning_text(warning, page.page));
    }
    if (page.page < document.view().pages.size()) search.page(page.page, *page.text, query.pattern, nullptr);
  }
  for (const RedactionTexts::Layer& layer : texts.layers) {
    for (std::size_t i = 0; i < layer.pages.size() && i < texts.pages.size(); ++i) {
      const std::size_t page = texts.pages[i].page;
      if (page < document.view().pages.size()) search.page(page, *layer.pages[i], query.pattern, &layer.name);
    }
  }
  RedactionMatches out = search.finish(pages, query.pattern);
  out.warnings = std::move(warnings);
  return out;
}

std::string without_area_note(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " match had no area on the page and was not marked"
                                     : " matches had no area on the page and were not marked");
}

}  // namespace vl::engine
