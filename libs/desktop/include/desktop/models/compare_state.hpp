// One comparison of an older document with the active (newer) one, as the
// Compare Files dialog, the Inspector's Compare tab and the side-by-side
// window share it: the engine's changes and changed regions, the kinds
// shown, the page pair in review and its preview textures. Pure logic
// here; drawing lives with the units.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "compare/words.hpp"
#include "engine/comparison.hpp"
#include "render/rect.hpp"
#include "shell/context.hpp"

namespace vl::desktop::compare_ui {

// The kinds the tab lists and the canvas tints, in the order of their
// check boxes.
enum class Shown : std::uint8_t { Replaced = 0, Inserted = 1, Deleted = 2, Visual = 3 };
inline constexpr std::size_t kShownCount = 4;

// The page textures of the side-by-side window, slot 0 the old document's
// and slot 1 the new one's, made for one pair.
struct PreviewCache {
  std::optional<std::uint64_t> pair;
  std::array<shell::TextureId, 2> slots{};
  std::array<std::array<std::uint32_t, 2>, 2> sizes{};  // width, height of each slot
};

// Hands the cache's textures to the frame's retired list and empties it.
void retire(PreviewCache& cache, std::vector<shell::TextureId>& retired);

struct CompareState {
  std::optional<std::size_t> selected;
  PreviewCache preview;
  vl::compare::Comparison result;
  std::vector<engine::VisualDifference> visual;
  engine::DocumentId old_doc = 0;
  engine::DocumentId new_doc = 0;
  std::uint64_t pair = 0;
  std::array<bool, kShownCount> shown{true, true, true, true};
  float zoom = 1.0f;
  bool side_by_side = false;
};

// A tint the canvas paints over a page of the new document, in its PDF
// page space.
struct Highlight {
  std::uint64_t page = 0;
  render::Rect rect;
  std::array<std::uint8_t, 3> colour{};
  bool operator==(const Highlight&) const = default;
};

// What the units share: the older document chosen in the dialog and the
// comparison shown, if any.
struct CompareSession {
  std::optional<engine::DocumentId> chosen_old;
  std::optional<CompareState> state;
  // What the new document's pages are tinted with while it is shown.
  std::vector<Highlight> highlights;
};

inline constexpr std::array<std::uint8_t, 3> kVisualColour{240, 140, 26};

// Tints painted over one page picture in a frame at most: a change that
// runs over many pages carries all its rectangles on its first page, and
// painting tens of thousands would overflow the toolkit's vertex lists.
inline constexpr std::size_t kMaxTintsPerFrame = 1000;

// The kind's comment colour as 8-bit channels: (51, 191, 76) inserted,
// (229, 63, 63) deleted, (51, 114, 242) replaced.
std::array<std::uint8_t, 3> kind_colour(vl::compare::ChangeKind kind);
Shown shown_of(vl::compare::ChangeKind kind);

// Right after a comparison: every change's new-side rectangles in its
// kind's colour, then each visual region that overlaps no highlight
// already on its page (edges touching count as overlapping).
std::vector<Highlight> first_highlights(const CompareState& state);
// After the shown kinds changed: the rectangles of the shown kinds, then
// every visual region when Visual is shown.
std::vector<Highlight> shown_highlights(const CompareState& state);

// The row's text: + "new", − "old" or "old" → "new".
std::string summary(const vl::compare::Change& change);
// The list rows: positions in the change list of the shown kinds, at
// most kMaxRows of them.
inline constexpr std::size_t kMaxRows = 2000;
std::vector<std::size_t> listed_rows(const CompareState& state);

// The notice after a comparison: "The text is the same", "1 difference
// found", "{n} differences found" (translated).
std::string found_notice(std::size_t differences);
// What the comparison found, in the notice's count: every change of the
// text, and every page added or removed.
std::size_t differences(const vl::compare::Comparison& result);
// The pages added to the newer document and removed from the older one,
// one line each, pages from 1 ("Page 5 added", "Pages 2-3 removed from
// the older file"); none when the page counts match.
std::vector<std::string> page_lines(const vl::compare::PageChanges& pages);
// After marking: "Added 1 comment" or "Added {n} comments" (translated).
std::string added_notice(std::uint64_t comments);

// Page pairs of the side-by-side window: the longer document's count.
std::uint64_t pair_count(std::uint64_t old_pages, std::uint64_t new_pages);
// The pair index kept within 0 .. count - 1 (0 when there is none).
std::uint64_t clamp_pair(std::uint64_t pair, std::uint64_t count);
// The preview's render scale for a page of that size in points:
// min(700 / w, 1000 / h, 1); none for a size not finite and above 0.
std::optional<float> preview_scale(double width, double height);
// Whether a rendered preview fits the textures' bounds (1..710 wide,
// 1..1010 high).
bool preview_fits(std::uint32_t width, std::uint32_t height);
// What a side without a picture says: "Page preview unavailable" for a
// page the document has, "No corresponding page" past its last.
std::string_view missing_preview_text(std::uint64_t pair, std::uint64_t page_count);

// ui.state's "compare": the documents, the changes (kind, pages from 1,
// texts), the pages added and removed (from 1), the visual regions (page
// from 1), the kinds shown, the pair and
// whether the side-by-side window is open.
nlohmann::json state_json(const CompareState& state);

}  // namespace vl::desktop::compare_ui
