// What every redaction mark the window places is made from: the redaction
// properties the user set (fill, overlay text, its look), the code sets the
// overlay codes come from, and the pure steps from pages, areas and search
// search results to the engine's add-comment edits. Shared by the redaction tool and
// the marking dialogs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "annot/kind.hpp"
#include "annot/rgb.hpp"
#include "annot/style.hpp"
#include "engine/edit.hpp"
#include "engine/redaction_search.hpp"
#include "redact/codes.hpp"
#include "redact/patterns.hpp"
#include "render/inspect/page_geometry.hpp"

namespace vl::engine {
class Document;
}

namespace vl::desktop::redact_ui {

// The look of new marks; kept for the run, not stored.
struct RedactionProperties {
  std::optional<annot::Rgb> fill = annot::Rgb{0, 0, 0};  // none: "No colour"
  bool use_overlay = false;
  bool use_codes = false;
  std::string custom_text;
  std::string code_set = "foia";
  std::vector<std::string> selected_codes;  // in the order ticked
  annot::RedactStyle overlay_style;
  bool operator==(const RedactionProperties&) const = default;
};

// The set of that id, else the first one.
const redact::codes::CodeSet& code_set_of(std::string_view id);
// Chooses another set; choosing the current one changes nothing.
void choose_code_set(RedactionProperties& properties, std::string_view id);
// Ticks or clears one code: every copy goes, and a tick puts it last.
void toggle_code(RedactionProperties& properties, std::string_view code, bool ticked);
// Empty without overlay; the custom text; or the ticked codes in their
// set's order joined by ", " (a code the set lacks stands alone).
std::string overlay_text(const RedactionProperties& properties);

// The add-comment edit of one mark over the quadrilaterals of the page;
// a search's mark carries the texts applying checks the page no longer
// reads, and where it lies when a viewer does not show it (its comment).
engine::Edit mark_edit(const RedactionProperties& properties, std::uint64_t page, std::vector<annot::Quad> quads,
                       const std::string& author, std::vector<std::string> terms = {}, std::string note = {});

// One edit alone, several under the label as one undo step; none for none.
std::optional<engine::Edit> grouped(std::vector<engine::Edit> edits, std::string_view label);

// The 0-based pages of a 1-based range held to the document: the first
// page 0 counts as 1, a last page past the end stops at it.
std::vector<std::uint64_t> range_pages(std::uint64_t first, std::uint64_t last, std::uint64_t page_count);
// A mark over each page's whole box; several are "Mark pages for
// redaction".
std::optional<engine::Edit> whole_page_marks(const RedactionProperties& properties,
                                             std::span<const render::inspect::PageGeometry> pages,
                                             std::span<const std::uint64_t> marked, const std::string& author);

// The word list's entries: one per line, trimmed, cut to 256 characters,
// blank and repeated lines dropped, at most 1000.
std::vector<std::string> word_list_entries(std::string_view text);

// What "Mark all" looks for: terms (a phrase, a word list), or a pattern.
struct SearchRequest {
  std::vector<std::string> terms;
  std::optional<redact::PatternKind> pattern;
  bool empty() const { return terms.empty() && !pattern; }
};
// 0 single phrase (trimmed; blank: nothing), 1 word list, 2 pattern.
SearchRequest search_request(std::uint8_t mode, std::string_view phrase, std::string_view words,
                             redact::PatternKind pattern);

// One mark to place: its page and its quadrilaterals in PDF space.
struct Hit {
  std::uint64_t page = 0;
  std::vector<annot::Quad> quads;
};

// What a search's result line adds under the count: the matches left
// unmarked for having no area, the pages it could not read whole, and the
// matches no mark can reach.
std::vector<std::string> search_notes(const engine::RedactionMatches& found);

// The search's progress line from the pages done: the page it reads now,
// counted from 1, and never past the last; empty before the pages are
// counted.
std::string search_progress_text(std::uint64_t done, std::uint64_t total);

// The redaction marks of the document not applied yet.
std::size_t marks_in(const engine::Document& document);

}  // namespace vl::desktop::redact_ui
