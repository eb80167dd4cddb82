// redact_mark, redact_apply and redact_clear: marks made as comment edits
// (one compound "Mark for redaction" step for several), applied and cleared
// as one engine edit each.
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <set>

#include "annot/geometry.hpp"
#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "automation/limits.hpp"
#include "base/utf8.hpp"
#include "colour_text.hpp"
#include "conventions.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "forms/field.hpp"
#include "handlers.hpp"
#include "hidden_layer_text.hpp"
#include "model/page.hpp"
#include "redact/codes.hpp"
#include "redact/marks.hpp"
#include "redact/patterns.hpp"
#include "render/text/search.hpp"

namespace vl::automation {
namespace {

namespace inspect = render::inspect;

// One mark under construction: its page and its quadrilaterals in page
// space, upper-left, upper-right, lower-left, lower-right.
struct MarkSpec {
  std::size_t page = 0;
  std::vector<annot::Quad> quads;
  // The searched texts it was made for: applying checks the page no longer
  // reads them.
  std::vector<std::string> terms;
  // Where the match lies when a viewer does not show it; the mark's comment.
  std::string note;
};

// The bounding box of a mark's quadrilaterals: x0, y0, x1, y1.
std::array<double, 4> bounds(const MarkSpec& mark) {
  std::array<double, 4> box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const annot::Quad& q : mark.quads) {
    for (std::size_t i = 0; i < 8; i += 2) {
      box = {std::min(box[0], q[i]), std::min(box[1], q[i + 1]), std::max(box[2], q[i]), std::max(box[3], q[i + 1])};
    }
  }
  return box;
}

// The two marks cover at least half of the smaller one's box in common.
bool same_place(const MarkSpec& a, const MarkSpec& b) {
  const auto [ax0, ay0, ax1, ay1] = bounds(a);
  const auto [bx0, by0, bx1, by1] = bounds(b);
  const double w = std::min(ax1, bx1) - std::max(ax0, bx0);
  const double h = std::min(ay1, by1) - std::max(ay0, by0);
  if (!(w > 0) || !(h > 0)) return false;
  const double smaller = std::min((ax1 - ax0) * (ay1 - ay0), (bx1 - bx0) * (by1 - by0));
  return w * h >= 0.5 * smaller;
}

std::size_t marks_pending(const engine::Document& document) {
  const auto& annotations = document.view().annotations;
  return static_cast<std::size_t>(std::count_if(
      annotations.begin(), annotations.end(), [](const inspect::AnnotationInfo& a) { return a.subtype == "Redact"; }));
}

std::string joined(std::span<const std::string_view> items) {
  std::string out;
  for (const std::string_view item : items) {
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

ToolRead<std::string> overlay_text(const Json& args) {
  VL_TRY(const auto overlay, args::opt_str(args, "overlay"));
  VL_TRY(const auto code_set, args::opt_str(args, "code_set"));
  if (overlay && code_set)
    return base::err(ToolError::invalid_argument("pass overlay or code_set with codes, not both"));
  if (overlay) return std::string(*overlay);
  if (!code_set) {
    if (args::get(args, "codes") != nullptr) return base::err(ToolError::invalid_argument("codes needs code_set"));
    return std::string();
  }
  const redact::codes::CodeSet* set = redact::codes::code_set(*code_set);
  if (set == nullptr) {
    std::vector<std::string_view> ids;
    for (const redact::codes::CodeSet& s : redact::codes::code_sets()) ids.push_back(s.id);
    return base::err(
        ToolError::invalid_argument("unknown code_set " + automation::quoted(*code_set) + "; allowed: " + joined(ids)));
  }
  VL_TRY(const std::vector<std::string> codes, args::req_str_list(args, "codes"));
  const base::Result<std::string, std::string> text = redact::codes::format_codes(*set, codes);
  const std::string allowed = std::string(set->id) + ": " + joined(set->codes);
  if (!text)
    return base::err(
        ToolError::invalid_argument("unknown code " + automation::quoted(text.error()) + "; allowed in " + allowed));
  if (text.value().empty()) return base::err(ToolError::invalid_argument("codes is empty; allowed in " + allowed));
  return text.value();
}

std::u32string to_u32(std::string_view utf8) {
  std::u32string out;
  std::size_t at = 0;
  while (at < utf8.size()) out.push_back(base::utf8::next_char(utf8, at));
  return out;
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) base::utf8::append(out, c);
  return out;
}

// The marks of the text modes, each phrase's count, and the matches left
// unmarked because their glyphs have no area (text drawn at size 0, a
// degenerate text matrix).
struct TextMarks {
  std::vector<MarkSpec> marks;
  std::vector<std::pair<std::string, std::size_t>> phrases;
  std::size_t without_area = 0;
  // The phrases not checked after applying on a page: some match there had
  // no area.
  std::vector<std::pair<std::size_t, std::string>> unchecked;
};

// A box to mark: positive width and height, every number one a comment
// can hold (a degenerate matrix or font can give huge or endless ones).
bool has_area(const render::Rect& r) {
  const double numbers[] = {r.x0, r.y0, r.x1, r.y1};
  return annot::all_sane(numbers) && r.x1 - r.x0 > 0 && r.y1 - r.y0 > 0;
}

std::string without_area_note(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " match had no area on the page and was not marked"
                                     : " matches had no area on the page and were not marked");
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

// The hits of the search in a text outside the page's own: in all, and for
// each phrase.
std::size_t hits_in(std::string_view value, const std::optional<redact::PatternKind>& pattern, const TextMarks& out,
                    std::vector<std::size_t>& phrase_hits) {
  const render::text::PageText text = value_text(value);
  phrase_hits.assign(out.phrases.size(), 0);
  if (pattern) {
    const auto matcher = [&](std::span<const char32_t> chars) {
      return redact::find_pattern_matches(*pattern, std::u32string_view(chars.data(), chars.size()));
    };
    return render::text::find_in_page(text, matcher).size();
  }
  std::size_t hits = 0;
  for (std::size_t p = 0; p < out.phrases.size(); ++p) {
    phrase_hits[p] = text.find_plain(out.phrases[p].first).size();
    hits += phrase_hits[p];
  }
  return hits;
}

// Marks an annotation's box once for each hit.
void mark_box(std::size_t page, const std::array<double, 4>& rect, std::size_t hits,
              const std::vector<std::size_t>& phrase_hits, TextMarks& out) {
  const auto& [x0, y0, x1, y1] = rect;
  if (!(x1 > x0) || !(y1 > y0)) return;
  for (std::size_t n = 0; n < hits; ++n) out.marks.push_back({page, {{x0, y1, x1, y1, x0, y0, x1, y0}}, {}, {}});
  for (std::size_t p = 0; p < out.phrases.size(); ++p) out.phrases[p].second += phrase_hits[p];
}

// Text and choice fields whose value a viewer draws itself (no appearance,
// or appearances to be made again) are not in the page's text: their values
// are searched too, and a hit marks the widget.
void mark_unshown_values(const engine::Document& document, const std::vector<std::size_t>& pages,
                         const std::optional<redact::PatternKind>& pattern, TextMarks& out) {
  for (const forms::Field& field : document.fields()) {
    const bool text_like = field.kind == forms::FieldKind::Text || field.kind == forms::FieldKind::Combo ||
                           field.kind == forms::FieldKind::List;
    if (!text_like || field.value.empty()) continue;
    std::string value;
    for (const std::string& v : field.value) value += (value.empty() ? "" : "\n") + v;
    std::vector<std::size_t> phrase_hits;
    const std::size_t hits = hits_in(value, pattern, out, phrase_hits);
    if (hits == 0) continue;
    for (const forms::Widget& widget : field.widgets) {
      if (!widget.appearance_missing || !widget.page) continue;
      if (std::find(pages.begin(), pages.end(), *widget.page) == pages.end()) continue;
      mark_box(*widget.page, widget.rect, hits, phrase_hits, out);
    }
  }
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

// Captions and free-text comments that a viewer draws itself are not in
// the page's text: they are searched too, and a hit marks the annotation,
// which applying then removes.
void mark_undrawn_annotations(const engine::Document& document, const std::vector<std::size_t>& pages,
                              const std::optional<redact::PatternKind>& pattern, TextMarks& out) {
  if (document.parsed() == nullptr) return;
  const cos::Document& file = document.parsed()->document;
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
      const std::size_t hits = hits_in(text, pattern, out, phrase_hits);
      const std::optional<cos::Rect> rect = redact::annotation_rect(file, dict->get(cos::names::kRect));
      if (hits == 0 || !rect) continue;
      mark_box(page, {rect->x0, rect->y0, rect->x1, rect->y1}, hits, phrase_hits, out);
    }
  }
}

// Marks the matches on one page's text. A text read with a hidden layer
// switched on gives only the matches no mark covers yet, each noted with
// the layer's name.
void search_page(const engine::Document& document, std::size_t page, const render::text::PageText& text,
                 const std::optional<redact::PatternKind>& pattern, const std::string* layer, TextMarks& out) {
  const inspect::PageGeometry& geometry = document.view().pages[page];
  const std::size_t before = out.marks.size();
  const auto add = [&](const render::text::GlyphRange& hit, std::string term) {
    MarkSpec mark{page, {}, {std::move(term)}, {}};
    for (const render::Rect& r : text.selection_rects(hit.start, hit.end)) {
      if (has_area(r)) mark.quads.push_back(conventions::to_pdf_quad(geometry, {r.x0, r.y0, r.x1, r.y1}));
    }
    if (mark.quads.empty()) {
      // Counted once, in the page's own text.
      if (layer == nullptr) out.without_area += 1;
      return false;
    }
    if (layer != nullptr) {
      const bool covered = std::any_of(out.marks.begin(), out.marks.begin() + static_cast<std::ptrdiff_t>(before),
                                       [&](const MarkSpec& m) { return m.page == page && same_place(m, mark); });
      if (covered) return false;
      mark.note = "in the hidden layer '" + *layer + "'";
    }
    out.marks.push_back(std::move(mark));
    return true;
  };
  // The page is checked for a term after applying only where every match
  // of it there was marked.
  const auto add_all = [&](const std::vector<render::text::GlyphRange>& hits, const std::string* phrase) {
    const std::size_t first = out.marks.size();
    const std::size_t skipped = out.without_area;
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
    if (out.without_area != skipped) {
      for (std::size_t m = first; m < out.marks.size(); ++m) out.marks[m].terms.clear();
      if (phrase != nullptr) out.unchecked.emplace_back(page, *phrase);
    }
    return added;
  };
  if (pattern) {
    const auto matcher = [&](std::span<const char32_t> chars) {
      return redact::find_pattern_matches(*pattern, std::u32string_view(chars.data(), chars.size()));
    };
    add_all(render::text::find_in_page(text, matcher), nullptr);
    return;
  }
  for (auto& [phrase, count] : out.phrases) count += add_all(text.find_plain(phrase), &phrase);
}

ToolRead<TextMarks> text_marks(Session& session, const engine::Document& document, const Json& args,
                               const std::vector<std::size_t>& pages) {
  TextMarks out;
  std::optional<redact::PatternKind> pattern;
  if (const auto name = args::opt_str(args, "pattern"); name.ok() && name.value()) {
    pattern = redact::pattern_from_id(*name.value());
    if (!pattern) return base::err(ToolError::invalid_argument("unknown pattern " + automation::quoted(*name.value())));
  } else if (!name.ok()) {
    return base::err(name.error());
  }
  if (!pattern) {
    VL_TRY(const auto find, args::opt_str(args, "find"));
    if (find) {
      out.phrases.emplace_back(std::string(*find), 0);
    } else {
      VL_TRY(const std::vector<std::string> words, args::req_str_list(args, "words"));
      if (words.size() > redact::patterns::kMaxTerms) {
        return base::err(ToolError::invalid_argument("words has " + std::to_string(words.size()) +
                                                     " entries; at most 1000 are allowed"));
      }
      std::string text;
      for (const std::string& w : words) text += w + "\n";
      for (const std::u32string& term : redact::patterns::parse_word_list(to_u32(text))) {
        out.phrases.emplace_back(to_utf8(term), 0);
      }
      if (out.phrases.empty()) {
        return base::err(ToolError::invalid_argument("words must hold at least one non-empty word or phrase"));
      }
    }
  }
  VL_TRY(const std::vector<SharedPageText> texts, session.find_text(document.id(), pages));
  for (std::size_t i = 0; i < pages.size(); ++i) search_page(document, pages[i], *texts[i], pattern, nullptr, out);
  VL_TRY(const std::vector<HiddenLayerText> layers, hidden_layer_texts(document, pages));
  for (const HiddenLayerText& layer : layers) {
    for (std::size_t i = 0; i < pages.size(); ++i)
      search_page(document, pages[i], *layer.pages[i], pattern, &layer.name, out);
  }
  // A page's first mark carries every phrase of the call, those that
  // matched nothing there too, so that the apply reads the page for each.
  for (const std::size_t page : pages) {
    const auto first =
        std::find_if(out.marks.begin(), out.marks.end(), [&](const MarkSpec& m) { return m.page == page; });
    if (first == out.marks.end()) continue;
    for (const auto& [phrase, count] : out.phrases) {
      const bool unchecked = std::find(out.unchecked.begin(), out.unchecked.end(),
                                       std::pair<std::size_t, std::string>(page, phrase)) != out.unchecked.end();
      if (!unchecked && std::find(first->terms.begin(), first->terms.end(), phrase) == first->terms.end())
        first->terms.push_back(phrase);
    }
  }
  mark_unshown_values(document, pages, pattern, out);
  mark_undrawn_annotations(document, pages, pattern, out);
  return out;
}

}  // namespace

JsonResult redact_mark(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  std::vector<std::size_t> pages;
  if (args::get(args, "pages") != nullptr) {
    VL_TRY(pages, session.doc_pages(args, "pages"));
  } else {
    pages.resize(document->view().pages.size());
    std::iota(pages.begin(), pages.end(), std::size_t{0});
  }
  VL_TRY(const std::string overlay, overlay_text(args));
  VL_TRY(const auto author, args::opt_str(args, "author"));
  annot::AnnotStyle look;
  look.color = {0.89, 0.13, 0.13};
  look.fill = annot::Rgb{0, 0, 0};
  VL_TRY(const auto fill, args::opt_str(args, "fill"));
  if (fill) {
    VL_TRY(const auto rgb, conventions::parse_color(*fill));
    look.fill = annot::Rgb{rgb[0], rgb[1], rgb[2]};
  }
  VL_TRY(const auto whole_pages, args::opt_bool(args, "whole_pages"));
  const int modes = (args::get(args, "rect") != nullptr) + (args::get(args, "find") != nullptr) +
                    (args::get(args, "words") != nullptr) + (args::get(args, "pattern") != nullptr) +
                    (whole_pages.value_or(false) ? 1 : 0);
  if (modes != 1) {
    return base::err(
        ToolError::invalid_argument("pass exactly one of rect (with page), find, words, pattern or whole_pages: true"));
  }
  std::vector<MarkSpec> marks;
  std::optional<TextMarks> found;
  // Pages whose text the search could not read whole are named however it
  // went.
  std::vector<std::string> unsearched;
  if (const Json* rect = args::get(args, "rect")) {
    VL_TRY(const auto page, session.doc_page(args));
    std::vector<double> numbers;
    if (rect->is_array()) {
      for (const Json& item : *rect) {
        if (item.is_number()) numbers.push_back(item.get<double>());
      }
    }
    if (!rect->is_array() || numbers.size() != 4)
      return base::err(ToolError::invalid_argument("rect must be 4 numbers"));
    const inspect::PageGeometry& geometry = document->view().pages[page.second];
    marks.push_back(
        {page.second, {conventions::to_pdf_quad(geometry, {numbers[0], numbers[1], numbers[2], numbers[3]})}, {}, {}});
  } else if (whole_pages.value_or(false)) {
    for (const std::size_t page : pages) {
      const inspect::PageGeometry& geometry = document->view().pages[page];
      marks.push_back({page, {conventions::to_pdf_quad(geometry, {0, 0, geometry.width, geometry.height})}, {}, {}});
    }
  } else {
    VL_TRY(TextMarks text, text_marks(session, *document, args, pages));
    marks = std::move(text.marks);
    found = std::move(text);
    unsearched = session.text_warnings(document->id(), pages);
  }
  const std::size_t without_area = found ? found->without_area : 0;
  const auto refusal = [&](std::string text) {
    for (const std::string& warning : unsearched) text += "; " + warning;
    return base::err(ToolError::msg(std::move(text)));
  };
  if (marks.empty() && without_area > 0) return refusal(without_area_note(without_area));
  if (marks.empty()) return refusal("nothing matched, so nothing was marked");
  // Each tool call is one undo step, however many marks it makes.
  if (marks.size() > kMaxMarksPerCall) {
    return base::err(ToolError::msg("the search found more than 10,000 matches; narrow it with pages"));
  }
  std::vector<engine::Edit> edits;
  std::set<std::size_t> marked_pages;
  for (const MarkSpec& mark : marks) {
    annot::NewAnnotation comment{look, mark.note, author ? std::string(*author) : "Vellarin",
                                 annot::AnnotKind::Redact{annot::RedactStyle{}, mark.quads, overlay, mark.terms},
                                 mark.page};
    edits.emplace_back(engine::AddComment{std::move(comment)});
    marked_pages.insert(mark.page + 1);
  }
  engine::Edit edit = edits.size() == 1 ? std::move(edits.front())
                                        : engine::Edit(engine::Batch{"Mark for redaction", std::move(edits)});
  VL_TRY(Json summary, session.apply_edit(args, std::move(edit)));
  VL_TRY(const engine::Document* after, session.doc_arg(args));
  summary["marked"] = marks.size();
  summary["pages_marked"] = marked_pages;
  summary["marks_pending"] = marks_pending(*after);
  if (without_area > 0) {
    summary["unmarked"] = without_area;
    summary["warnings"].push_back(without_area_note(without_area));
  }
  for (const std::string& warning : unsearched) summary["warnings"].push_back(warning);
  for (const MarkSpec& mark : marks) {
    if (!mark.note.empty())
      summary["notes"].push_back("page " + std::to_string(mark.page + 1) + ": a match " + mark.note + " was marked");
  }
  if (found && args::get(args, "words") != nullptr) {
    Json matched = Json::array();
    for (const auto& [phrase, count] : found->phrases) matched.push_back(Json{{"word", phrase}, {"marked", count}});
    summary["matched_words"] = std::move(matched);
  }
  return summary;
}

JsonResult redact_apply(Session& session, const Json& args) {
  std::optional<std::vector<std::uint64_t>> pages;
  if (args::get(args, "pages") != nullptr) {
    VL_TRY(const std::vector<std::size_t> listed, session.doc_pages(args, "pages"));
    pages.emplace(listed.begin(), listed.end());
  }
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  const std::size_t before = marks_pending(*document);
  if (before == 0) return base::err(ToolError::msg("there are no redaction marks to apply (see redact_mark)"));
  VL_TRY(Json summary, session.apply_edit(args, engine::ApplyRedactions{std::move(pages)}));
  VL_TRY(const engine::Document* after, session.doc_arg(args));
  const std::size_t pending = marks_pending(*after);
  summary["applied"] = before - std::min(before, pending);
  summary["marks_pending"] = pending;
  if (!after->edit_notes().empty()) summary["notes"] = after->edit_notes();
  return summary;
}

JsonResult redact_clear(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  if (marks_pending(*document) == 0) return base::err(ToolError::msg("there are no redaction marks"));
  return session.apply_edit(args, engine::RemoveRedactionMarks{});
}

}  // namespace vl::automation
