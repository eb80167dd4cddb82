// Redaction marks: the Redact annotations of a document read back with
// their areas, box colour and overlay look, and removed without applying.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "annot/style.hpp"
#include "base/result.hpp"
#include "content/rgb.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"
#include "cos/rect.hpp"
#include "redact/error.hpp"

namespace vl::redact {

// One mark on one page; a plain value.
struct RedactionMark {
  std::optional<content::Rgb> fill;  // none: neither box nor overlay text
  std::vector<cos::Rect> areas;      // page user space, never empty
  std::string overlay_text;
  // The searched terms the mark was made for (/VLTerms); none for a drawn one.
  std::vector<std::string> terms;
  annot::RedactStyle style;
  std::uint64_t page = 0;  // 0-based
  cos::ObjectId id;
};

// Every mark, by page and then by position in /Annots. Never fails.
std::vector<RedactionMark> collect_marks(const cos::Document& document);

annot::RedactStyle read_overlay_style(const cos::Document& document, const cos::Dictionary& annotation);
std::optional<content::Rgb> read_fill_color(const cos::Document& document, const cos::Dictionary& dict,
                                            std::string_view key);
// A /Rect value (or none) as a normalised area: exactly four finite numbers.
std::optional<cos::Rect> annotation_rect(const cos::Document& document, const cos::Object* value);
// The entries of the page's /Annots as stored; empty without one.
std::vector<cos::Object> page_annots(const cos::Document& document, const cos::Dictionary& page);

// Removes the marks (of the listed 0-based pages, else all) and their
// pop-ups from the pages' /Annots; the number removed, NoMarks when there
// were none.
base::Result<std::uint64_t, RedactError> remove_marks(cos::Document& document,
                                                      std::optional<std::span<const std::uint64_t>> pages);

}  // namespace vl::redact
