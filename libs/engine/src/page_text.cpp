// The page text a session lists for text editing.
#include <limits>

#include "engine/session.hpp"

namespace vl::engine {
namespace {

// Saturates instead of truncating. Where std::size_t has 32 bits, a plain cast would turn page
// 4294967296 into page 0 and list the wrong page.
std::size_t page_word(std::uint64_t page) {
  return page > std::numeric_limits<std::size_t>::max() ? std::numeric_limits<std::size_t>::max()
                                                        : static_cast<std::size_t>(page);
}

}  // namespace

std::vector<edit::text::TextLine> Document::page_text_runs(std::uint64_t page) const {
  // An unparsed document and a failed search both give an empty list, so callers can't tell them
  // from a page without text.
  if (!parsed_) return {};
  auto lines = edit::text::find_lines(parsed_->document, page_word(page));
  return lines.ok() ? std::move(lines).value() : std::vector<edit::text::TextLine>{};
}

std::vector<edit::text::Paragraph> Document::page_paragraphs(std::uint64_t page) const {
  if (!parsed_) return {};
  auto paragraphs = edit::text::page_paragraphs(parsed_->document, page_word(page));
  return paragraphs.ok() ? std::move(paragraphs).value() : std::vector<edit::text::Paragraph>{};
}

}  // namespace vl::engine
