/*
 * Derives what a comparison of two documents shows from its CompareState: highlights on the newer
 * pages, the rows of changes, notices, preview sizes and a JSON description. The functions read
 * the state and return new values, except retire, which empties a preview cache. The flags in
 * state.shown are indexed by Shown, and shown_of maps each kind of change to its flag. Pages count
 * from zero in the state and from one in the JSON.
 */
#include "desktop/models/compare_state.hpp"

#include <algorithm>
#include <cmath>

#include "desktop/i18n.hpp"
#include "desktop/models/combine_edits.hpp"

namespace vl::desktop::compare_ui {
namespace {

using vl::compare::Change;
using vl::compare::ChangeKind;

render::Rect to_rect(const vl::compare::Box& box) {
  return {static_cast<float>(box[0]), static_cast<float>(box[1]), static_cast<float>(box[2]),
          static_cast<float>(box[3])};
}

// Closed intervals on both axes: rectangles that only touch overlap.
bool overlaps(const render::Rect& a, const render::Rect& b) {
  // Expects x0 <= x1 and y0 <= y1 in both rectangles.
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Draws only the boxes of the new side, for deletions too; a change without boxes there adds no
// highlight.
void add_changes(const CompareState& state, bool filtered, std::vector<Highlight>& out) {
  for (const Change& change : state.result.changes) {
    if (filtered && !state.shown[static_cast<std::size_t>(shown_of(change.kind))]) continue;
    const vl::compare::ChangeSide& side = change.new_side;
    for (std::size_t i = 0; i < side.boxes.size(); ++i) {
      // The page is asked for box by box, as one change may run over several pages.
      out.push_back({side.box_page(i), to_rect(side.boxes[i]), kind_colour(change.kind)});
    }
  }
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

nlohmann::json side_json(const vl::compare::ChangeSide& side) { return {{"page", side.page + 1}, {"text", side.text}}; }

}  // namespace

// Passes the texture ids on to the retired list, skipping empty slots. The reset comes last,
// because it wipes the ids.
void retire(PreviewCache& cache, std::vector<shell::TextureId>& retired) {
  for (const shell::TextureId texture : cache.slots) {
    if (texture) retired.push_back(texture);
  }
  cache = PreviewCache{};
}

std::array<std::uint8_t, 3> kind_colour(ChangeKind kind) {
  // Channels cut to whole steps: (51, 191, 76) for 0.2, 0.75, 0.3.
  const auto byte = [](double value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0, 1.0) * 255.0); };
  const annot::Rgb rgb = engine::change_color(kind);
  // The clamp in byte comes before the cast, since converting a double outside the range of the
  // target type is undefined.
  return {byte(rgb.red), byte(rgb.green), byte(rgb.blue)};
}

Shown shown_of(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::Inserted: return Shown::Inserted;
    case ChangeKind::Deleted: return Shown::Deleted;
    case ChangeKind::Replaced: break;
  }
  // Replaced is returned after the switch, so the function has a result for any value.
  return Shown::Replaced;
}

// Ignores the filter flags. Text changes go in first, and a visual region is added only if it
// overlaps nothing listed so far on its page, earlier visual regions included.
std::vector<Highlight> first_highlights(const CompareState& state) {
  std::vector<Highlight> out;
  add_changes(state, false, out);
  for (const engine::VisualDifference& region : state.visual) {
    const bool covered = std::any_of(out.begin(), out.end(), [&](const Highlight& shown) {
      return shown.page == region.page && overlaps(shown.rect, region.rect);
    });
    if (!covered) out.push_back({region.page, region.rect, kVisualColour});
  }
  return out;
}

// Follows the flags, and unlike first_highlights adds each visual region even where a text change
// covers it.
std::vector<Highlight> shown_highlights(const CompareState& state) {
  std::vector<Highlight> out;
  add_changes(state, true, out);
  if (state.shown[static_cast<std::size_t>(Shown::Visual)]) {
    for (const engine::VisualDifference& region : state.visual)
      out.push_back({region.page, region.rect, kVisualColour});
  }
  return out;
}

std::string summary(const Change& change) {
  switch (change.kind) {
    case ChangeKind::Inserted: return "+ " + quoted(change.new_side.text);
    case ChangeKind::Deleted: return "\u2212 " + quoted(change.old_side.text);
    case ChangeKind::Replaced: break;
  }
  return quoted(change.old_side.text) + " \u2192 " + quoted(change.new_side.text);
}

// Gives indexes into the full list of changes, so a row still leads to its change while some kinds
// are hidden. Hidden changes do not count towards kMaxRows.
std::vector<std::size_t> listed_rows(const CompareState& state) {
  std::vector<std::size_t> rows;
  const std::vector<Change>& changes = state.result.changes;
  for (std::size_t i = 0; i < changes.size() && rows.size() < kMaxRows; ++i) {
    if (state.shown[static_cast<std::size_t>(shown_of(changes[i].kind))]) rows.push_back(i);
  }
  return rows;
}

std::string found_notice(std::size_t differences) {
  // Zero has a sentence of its own instead of a plural form.
  if (differences == 0) return std::string(i18n::tr("The text is the same"));
  return i18n::current().tr_plural(differences, "{n} difference found", "{n} differences found");
}

// Added and removed pages count one each; visual differences are not included.
std::size_t differences(const vl::compare::Comparison& result) {
  return result.changes.size() + result.pages.added.size() + result.pages.removed.size();
}

std::vector<std::string> page_lines(const vl::compare::PageChanges& pages) {
  std::vector<std::string> lines;
  const auto line = [&](const std::vector<std::uint64_t>& list, std::string_view one, std::string_view many) {
    if (list.empty()) return;
    // A list with a single page takes the singular wording.
    lines.push_back(
        i18n::fill(i18n::tr(list.size() == 1 ? one : many), {{"pages", combine_ui::page_list_text(list, 0)}}));
  };
  line(pages.added, "Page {pages} added", "Pages {pages} added");
  line(pages.removed, "Page {pages} removed from the older file", "Pages {pages} removed from the older file");
  return lines;
}

std::string added_notice(std::uint64_t comments) {
  return i18n::current().tr_plural(comments, "Added {n} comment", "Added {n} comments");
}

// The longer document decides: 3 and 5 pages make 5 pairs, the last two without an old page.
std::uint64_t pair_count(std::uint64_t old_pages, std::uint64_t new_pages) { return std::max(old_pages, new_pages); }

// Without the test for zero, count - 1 would wrap to the largest number and let any pair through.
std::uint64_t clamp_pair(std::uint64_t pair, std::uint64_t count) { return count == 0 ? 0 : std::min(pair, count - 1); }

std::optional<float> preview_scale(double width, double height) {
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) return std::nullopt;
  // Fits the page into 700 by 1000 without ever enlarging it: 1400 by 1000 gives the smallest of
  // 0.5, 1 and 1, so 0.5.
  return static_cast<float>(std::min({700.0 / width, 1000.0 / height, 1.0}));
}

bool preview_fits(std::uint32_t width, std::uint32_t height) {
  // Ten pixels more each way than preview_scale aims for, so a size rounded up still passes; an
  // empty picture does not.
  return width >= 1 && width <= 710 && height >= 1 && height <= 1010;
}

std::string_view missing_preview_text(std::uint64_t pair, std::uint64_t page_count) {
  // Pairs count from zero, so in a document of 3 pages pair 2 has a page and pair 3 has none.
  return pair < page_count ? "Page preview unavailable" : "No corresponding page";
}

namespace {

nlohmann::json page_numbers(const std::vector<std::uint64_t>& pages) {
  // Made an array from the start, so an empty list is written as [] and not as null.
  nlohmann::json out = nlohmann::json::array();
  for (const std::uint64_t page : pages) out.push_back(page + 1);
  return out;
}

}  // namespace

nlohmann::json state_json(const CompareState& state) {
  nlohmann::json changes = nlohmann::json::array();
  for (const Change& change : state.result.changes) {
    std::string kind(vl::compare::kind_name(change.kind));
    // Lowers the first letter by its distance from 'A', as in "Inserted" to "inserted"; this needs
    // a name that begins with an ASCII capital.
    kind[0] = static_cast<char>(kind[0] - 'A' + 'a');
    changes.push_back(
        {{"kind", std::move(kind)}, {"old", side_json(change.old_side)}, {"new", side_json(change.new_side)}});
  }
  nlohmann::json visual = nlohmann::json::array();
  for (const engine::VisualDifference& region : state.visual) {
    visual.push_back(
        {{"page", region.page + 1}, {"rect", {region.rect.x0, region.rect.y0, region.rect.x1, region.rect.y1}}});
  }
  nlohmann::json shown = nlohmann::json::array();
  // In the order of Shown, since the index into state.shown also picks the name.
  static constexpr std::array<const char*, kShownCount> kNames{"replaced", "inserted", "deleted", "visual"};
  for (std::size_t i = 0; i < kShownCount; ++i) {
    if (state.shown[i]) shown.push_back(kNames[i]);
  }
  // A missing selection is written as null, so the key is present either way.
  return {{"old_doc", state.old_doc},
          {"new_doc", state.new_doc},
          {"changes", std::move(changes)},
          {"pages_added", page_numbers(state.result.pages.added)},
          {"pages_removed", page_numbers(state.result.pages.removed)},
          {"visual", std::move(visual)},
          {"shown", std::move(shown)},
          {"selected", state.selected ? nlohmann::json(*state.selected) : nlohmann::json(nullptr)},
          {"pair", state.pair},
          {"side_by_side", state.side_by_side}};
}

}  // namespace vl::desktop::compare_ui
