// Applying redaction marks: everything under them removed for good from
// page content, images, forms, comments, fields and the structure tree,
// their boxes and overlay texts drawn, and a second pass that verifies
// nothing readable is left under any mark.
//
// The document is changed step by step and not rolled back on failure:
// the engine runs this on a copy it keeps only on success.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "base/progress.hpp"
#include "base/result.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "redact/error.hpp"
#include "redact/marks.hpp"
#include "redact/stats.hpp"

namespace vl::redact {

// The label of the content stream that carries the overlays.
inline constexpr std::string_view kOverlayLayer = "Redaction";

// A page's /Contents entries as stored and each one's decoded bytes.
struct PageContent {
  std::vector<cos::Object> streams;
  std::vector<base::ByteVec> buffers;
};

// UnreadableContent (page index + 1) for an entry that is neither null nor
// a stream that decodes strictly: a tolerant decoding would leave an
// undecoded tail, and with it whatever it holds, unfiltered.
base::Result<PageContent, RedactError> read_page_content(const cos::Document& document, const cos::Dictionary& page,
                                                         std::uint64_t index);

// The marks (of the listed 0-based pages, else all) applied; ends with a
// full save required. Each marked page is worked on, then checked: a step
// follows each (twice the marked pages in all), and a stop asked before one
// fails with Cancelled.
base::Result<RedactionStats, RedactError> apply_redactions(cos::Document& document,
                                                           std::optional<std::span<const std::uint64_t>> pages,
                                                           const base::Progress& progress = {});

// The boxes and overlay texts of one page's marks as content; empty when
// nothing is to be drawn.
std::string build_overlay(std::span<const RedactionMark> marks);

}  // namespace vl::redact
