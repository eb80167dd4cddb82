/*
 * Builds the edits that mark areas for redaction, along with the search requests and messages used
 * to find them. A mark is added as a Redact annotation by mark_edit, which takes its fill and
 * overlay from RedactionProperties; whole_page_marks makes one for each valid page, and grouped
 * joins them into a single edit. Nothing here applies a mark or removes page content.
 */
#include "desktop/models/redaction_marks.hpp"

#include <algorithm>
#include <utility>

#include "base/progress.hpp"
#include "base/utf8.hpp"
#include "desktop/i18n.hpp"
#include "engine/comment_edits.hpp"
#include "engine/session.hpp"

namespace vl::desktop::redact_ui {
namespace {

// The outline a mark shows until it is applied.
constexpr annot::Rgb kMarkOutline{227.0 / 255, 34.0 / 255, 34.0 / 255};

std::string utf8_of(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) base::utf8::append(out, c);
  return out;
}

}  // namespace

// An unknown id falls back to the first set, so callers always get a usable reference; this relies
// on the list of sets not being empty.
const redact::codes::CodeSet& code_set_of(std::string_view id) {
  const redact::codes::CodeSet* set = redact::codes::code_set(id);
  return set ? *set : redact::codes::code_sets().front();
}

// Ticked codes belong to the set they were chosen from, so a change of set clears them, while
// choosing the same set again keeps them.
void choose_code_set(RedactionProperties& properties, std::string_view id) {
  if (properties.code_set == id) return;
  properties.code_set = std::string(id);
  properties.selected_codes.clear();
}

void toggle_code(RedactionProperties& properties, std::string_view code, bool ticked) {
  // Erasing first means a code ticked twice is still listed once. It moves to the end, so the list
  // follows the order of the latest ticks.
  std::erase(properties.selected_codes, code);
  if (ticked) properties.selected_codes.emplace_back(code);
}

// Codes take precedence over the custom text. If they cannot be formatted, the error message is
// returned as the overlay text, and mark_edit would store it in the mark.
std::string overlay_text(const RedactionProperties& properties) {
  if (!properties.use_overlay) return {};
  if (!properties.use_codes) return properties.custom_text;
  const base::Result<std::string, std::string> text =
      redact::codes::format_codes(code_set_of(properties.code_set), properties.selected_codes);
  return text.ok() ? text.value() : text.error();
}

engine::Edit mark_edit(const RedactionProperties& properties, std::uint64_t page, std::vector<annot::Quad> quads,
                       const std::string& author, std::vector<std::string> terms, std::string note) {
  annot::AnnotStyle look;
  look.color = kMarkOutline;
  look.fill = properties.fill;
  return engine::AddComment{
      annot::NewAnnotation{.style = look,
                           .contents = std::move(note),
                           .author = author,
                           .kind = annot::AnnotKind::Redact{properties.overlay_style, std::move(quads),
                                                            overlay_text(properties), std::move(terms)},
                           .page = page}};
}

// The label is used only for two or more edits; a single edit is returned as it is, without a
// batch around it.
std::optional<engine::Edit> grouped(std::vector<engine::Edit> edits, std::string_view label) {
  if (edits.empty()) return std::nullopt;
  if (edits.size() == 1) return std::move(edits.front());
  return engine::Edit(engine::Batch{std::string(label), std::move(edits)});
}

// Turns a range counted from 1, both ends included, into zero-based pages: 2 to 4 in a three-page
// document gives {1, 2}. A first page of 0 is read as 1, before the subtraction could wrap, and a
// reversed range gives an empty list.
std::vector<std::uint64_t> range_pages(std::uint64_t first, std::uint64_t last, std::uint64_t page_count) {
  std::vector<std::uint64_t> pages;
  for (std::uint64_t page = std::max<std::uint64_t>(first, 1) - 1; page < std::min(last, page_count); ++page) {
    pages.push_back(page);
  }
  return pages;
}

std::optional<engine::Edit> whole_page_marks(const RedactionProperties& properties,
                                             std::span<const render::inspect::PageGeometry> pages,
                                             std::span<const std::uint64_t> marked, const std::string& author) {
  std::vector<engine::Edit> edits;
  for (const std::uint64_t page : marked) {
    if (page >= pages.size()) continue;
    const render::Rect& box = pages[page].page_box;
    // The corners go row by row, not round the outline: both at y1, then both at y0, each from x0
    // to x1.
    const annot::Quad quad{box.x0, box.y1, box.x1, box.y1, box.x0, box.y0, box.x1, box.y0};
    edits.push_back(mark_edit(properties, page, {quad}, author));
  }
  return grouped(std::move(edits), "Mark pages for redaction");
}

std::vector<std::string> word_list_entries(std::string_view text) {
  std::vector<std::string> entries;
  for (const std::u32string& term : redact::patterns::parse_word_list(base::utf8::decode(text))) {
    entries.push_back(utf8_of(term));
  }
  return entries;
}

// Mode 2 searches by pattern, mode 1 by word list, and other values by phrase. Only the field of
// the chosen mode is filled, and a blank phrase leaves the terms empty.
SearchRequest search_request(std::uint8_t mode, std::string_view phrase, std::string_view words,
                             redact::PatternKind pattern) {
  SearchRequest request;
  if (mode == 2) {
    request.pattern = pattern;
  } else if (mode == 1) {
    request.terms = word_list_entries(words);
  } else if (!base::utf8::trim(phrase).empty()) {
    request.terms.emplace_back(base::utf8::trim(phrase));
  }
  return request;
}

// The note on matches without an area comes first, then the warnings, then what could not be
// reached.
std::vector<std::string> search_notes(const engine::RedactionMatches& found) {
  std::vector<std::string> notes;
  if (found.without_area > 0) notes.push_back(engine::without_area_note(found.without_area));
  notes.insert(notes.end(), found.warnings.begin(), found.warnings.end());
  notes.insert(notes.end(), found.unreachable.begin(), found.unreachable.end());
  return notes;
}

std::string search_progress_text(std::uint64_t done, std::uint64_t total) {
  // The worker has not counted the pages yet: nothing worth a line.
  if (total == 0) return {};
  return i18n::fill(i18n::tr("Searching page {n} of {total}\u2026"),
                    {{"n", std::to_string(base::working_on(done, total))}, {"total", std::to_string(total)}});
}

// Counts the annotations of subtype Redact in the document's current view, whether or not they
// were made by mark_edit.
std::size_t marks_in(const engine::Document& document) {
  const auto& annotations = document.view().annotations;
  return static_cast<std::size_t>(
      std::count_if(annotations.begin(), annotations.end(), [](const auto& a) { return a.subtype == "Redact"; }));
}

}  // namespace vl::desktop::redact_ui
