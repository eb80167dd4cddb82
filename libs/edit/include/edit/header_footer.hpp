// Headers and footers: up to six text boxes above and below the page
// content, with tokens in double angle brackets for page numbers, the page
// count, the date and Bates numbers, written as a page decoration.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cos/document.hpp"
#include "edit/program_content.hpp"

namespace vl::edit {

struct HeaderFooterOptions {
  // Header left, centre, right, then footer left, centre, right.
  std::array<std::string, 6> texts;
  // Points, above 0 and at most 200.
  double font_size = 8;
  std::array<double, 3> color{0, 0, 0};
  // Top, bottom, left, right, in points.
  std::array<double, 4> margins{36, 36, 72, 72};
  // The number the first selected page shows.
  std::uint32_t start_number = 1;
  bool underline = false;
  bool operator==(const HeaderFooterOptions&) const = default;
};

// The date the date tokens show; month 1 to 12 for a real date.
struct Date {
  std::int64_t year = 1970;
  std::uint32_t month = 1;
  std::uint32_t day = 1;
  bool operator==(const Date&) const = default;
};

// Every check comes before any page changes: the page indices, "type the
// header or footer text first", the undrawable-character message,
// "invalid font size or margins", page numbers beyond 32 bits and Bates
// numbers beyond 64 bits. With replace the pages' headers and footers go
// first. A failing page keeps the pages done before it.
Status add_header_footer(cos::Document& document, std::span<const std::uint64_t> pages,
                         const HeaderFooterOptions& options, bool replace, const Date& date);

// The text with its tokens filled in; unknown and unclosed tokens stay as
// written, and an expansion is never scanned again.
std::string expand_tokens(std::string_view text, std::uint32_t page, std::uint64_t page_count, std::uint64_t bates,
                          const Date& date);

// The start field of the text's first Bates token (1 when it has none or
// it is not a number); none without a Bates token.
std::optional<std::uint64_t> bates_start(std::string_view text);

}  // namespace vl::edit
