// Comparing two open documents of an engine (changes, the report document,
// comments marking the changes, changed areas of the rendered pages) and
// finding blank pages: what they hand back and the bounds they keep. The
// older document comes first in every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "annot/rgb.hpp"
#include "base/result.hpp"
#include "compare/words.hpp"
#include "engine/error.hpp"
#include "engine/file_bytes.hpp"
#include "render/rect.hpp"

namespace vl::engine {

class Engine;
using DocumentId = std::uint64_t;

// Words read from one document for a comparison: the exact diff is bounded
// per middle, but the word lists, their keys and the script grow with the
// documents.
inline constexpr std::size_t kMaxCompareWords = 1'000'000;
// Pages one blank-page scan renders.
inline constexpr std::size_t kMaxBlankScanPages = 128;
// Resolutions of the visual comparison, in dots per inch.
inline constexpr float kMinCompareDpi = 18;
inline constexpr float kMaxCompareDpi = 150;
// A channel must differ by more than this for a pixel to count as changed.
inline constexpr std::uint8_t kVisualThreshold = 24;

// A changed area of a page of the newer document, in its page space.
struct VisualDifference {
  std::uint64_t page = 0;
  render::Rect rect;
  bool operator==(const VisualDifference&) const = default;
};

// The colour of the comments that mark a change of that kind.
annot::Rgb change_color(vl::compare::ChangeKind kind);

// The words of every page of both, compared; "the documents are too large
// to compare" past kMaxCompareWords words in either.
base::Result<vl::compare::Comparison, EngineError> compare_documents(const Engine& engine, DocumentId old_id,
                                                                     DocumentId new_id);
// The pages the text comparison pairs (compare_pages: an inserted page
// moves the rest along) rendered at dpi (kept within 18..150) and
// compared; changed areas in the newer document's page space, in page
// order. Pages one side lacks and pages that fail to render are skipped;
// "the documents are too large to compare" as compare_documents.
base::Result<std::vector<VisualDifference>, EngineError> compare_visual(const Engine& engine, DocumentId old_id,
                                                                        DocumentId new_id, float dpi);
// The report text as a document "Compare Report" (US Letter, 11-point
// text): its bytes, or a new session of them.
base::Result<FileBytes, EngineError> compare_report_bytes(const Engine& engine, DocumentId old_id, DocumentId new_id);
base::Result<DocumentId, EngineError> compare_report(Engine& engine, DocumentId old_id, DocumentId new_id);
// One comment per change in the newer document (one per page a change's
// words stand on), as one undo step "Mark differences"; the number added
// (0, and no step, when nothing differs).
base::Result<std::uint64_t, EngineError> mark_differences(Engine& engine, DocumentId old_id, DocumentId new_id);
// The pages among those given (at most kMaxBlankScanPages) that hold no
// text, comment or field and render all opaque white; ascending, once each.
base::Result<std::vector<std::uint64_t>, EngineError> find_blank_pages(const Engine& engine, DocumentId id,
                                                                       std::span<const std::uint64_t> pages);

}  // namespace vl::engine
