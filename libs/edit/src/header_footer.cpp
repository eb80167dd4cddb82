/*
 * Draws header and footer text, with optional underline bars, as one decoration on each chosen
 * page. add_header_footer first checks pages, texts, size, margins and number ranges, because a
 * refusal in the middle of the page loop would leave earlier pages already changed. Only then does
 * it remove old decorations, if asked, and go page by page: page_content lays out the boxes in the
 * page's display size, and the result is wrapped and appended to the page.
 */
#include "edit/header_footer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "content/number_text.hpp"
#include "edit/decorations.hpp"
#include "fonts/standard_text.hpp"
#include "model/page.hpp"
#include "model/page_geometry.hpp"
#include "text_lines.hpp"

namespace vl::edit {
namespace {

constexpr double kMaxFontSize = 200;
constexpr double kLineStep = 1.2;
// The first header line's baseline sits this share of the size below the
// top margin.
constexpr double kAscent = 0.8;
// These two are shares of the font size, while the minimum is an absolute thickness. At size 10
// the bar starts 1.5 below the baseline and is 0.6 thick; at size 5 the share gives 0.3, so 0.4 is
// used.
constexpr double kUnderlineDrop = 0.15;
constexpr double kUnderlineShare = 0.06;
constexpr double kMinUnderline = 0.4;
// Page numbers are narrowed to 32 bits when a page is drawn, so larger ones must be refused
// beforehand.
constexpr std::uint64_t kLastPageNumber = std::numeric_limits<std::uint32_t>::max();

Error error(std::string text) { return Error::message(std::move(text)); }

bool valid_size_and_margins(const HeaderFooterOptions& o) {
  const bool size_ok = std::isfinite(o.font_size) && o.font_size > 0 && o.font_size <= kMaxFontSize;
  return size_ok &&
         std::all_of(o.margins.begin(), o.margins.end(), [](double m) { return std::isfinite(m) && m >= 0; });
}

// The Bates start of the first box that declares one, else 1.
std::uint64_t first_bates_start(const HeaderFooterOptions& o) {
  for (const std::string& text : o.texts) {
    if (const auto start = bates_start(text)) return *start;
  }
  return 1;
}

// The count is that of the whole document, not of the chosen pages.
struct PageNumbers {
  std::uint32_t page = 0;
  std::uint64_t count = 0;
  std::uint64_t bates = 0;
};

std::string page_content(const HeaderFooterOptions& o, const PageNumbers& numbers, const Date& date, double w,
                         double h) {
  const double s = o.font_size;
  const auto [top, bottom, left, right] = o.margins;
  const std::string fill = fill_color_op(o.color[0], o.color[1], o.color[2]);
  std::string text = "BT\n/VLHelv " + content::format_number(s) + " Tf\n" + fill + "\n";
  // Bars are collected apart from the text because path operators are not allowed between BT and
  // ET.
  std::string bars;
  for (std::size_t b = 0; b < o.texts.size(); ++b) {
    // A blank box is skipped, but the others keep their index, which decides where they are drawn.
    if (detail::trimmed(o.texts[b]).empty()) continue;
    const std::string expanded = expand_tokens(o.texts[b], numbers.page, numbers.count, numbers.bates, date);
    const std::vector<std::string_view> lines = detail::split_lines(expanded);
    const double n = static_cast<double>(lines.size());
    for (std::size_t j = 0; j < lines.size(); ++j) {
      const double tw = fonts::standard_text_width(lines[j], s);
      const std::size_t column = b % 3;
      const double x = column == 0 ? left : column == 1 ? (w - tw) / 2 : w - right - tw;
      const double row = static_cast<double>(j);
      // Boxes 0 to 2 run down from the top; later ones are stacked so that their last line rests
      // on the bottom margin. With height 800, margins of 36 and size 10, two header lines sit at
      // 756 and 744, two footer lines at 48 and 36.
      const double y = b < 3 ? h - top - kAscent * s - row * kLineStep * s : bottom + (n - 1 - row) * kLineStep * s;
      text += text_line_op(x, y, lines[j]);
      if (o.underline) {
        for (const double v : {x, y - kUnderlineDrop * s, tw, std::max(kUnderlineShare * s, kMinUnderline)}) {
          content::append_number(bars, v);
          bars += ' ';
        }
        bars += "re f\n";
      }
    }
  }
  text += "ET\n";
  if (!bars.empty()) text += fill + "\n" + bars;
  return text;
}

}  // namespace

Status add_header_footer(cos::Document& document, std::span<const std::uint64_t> pages,
                         const HeaderFooterOptions& options, bool replace, const Date& date) {
  const std::vector<model::Page> all = model::pages(document);
  VL_CHECK(check_pages(pages, all.size()));
  if (std::all_of(options.texts.begin(), options.texts.end(),
                  [](const std::string& t) { return detail::trimmed(t).empty(); })) {
    return base::err(error("type the header or footer text first"));
  }
  for (const std::string& text : options.texts) VL_CHECK(check_drawable(text));
  if (!valid_size_and_margins(options)) return base::err(error("invalid font size or margins"));
  const std::uint64_t k = pages.size();
  const std::uint64_t steps = k == 0 ? 0 : k - 1;
  // Comparing by subtraction avoids the overflow it tests for, and makes the sum in the next check
  // valid.
  if (steps > std::numeric_limits<std::uint64_t>::max() - options.start_number) {
    return base::err(error("the header page numbers are too large"));
  }
  // Starting at 4294967295, one page is accepted and two are refused.
  if (options.start_number + steps > kLastPageNumber) {
    return base::err(error("the header start number " + std::to_string(options.start_number) + " leaves no room for " +
                           std::to_string(k) + " pages (page numbers stop at " + std::to_string(kLastPageNumber) +
                           ")"));
  }
  const std::uint64_t bates = first_bates_start(options);
  // Refused before any page changes: the last page's Bates number would
  // wrap around past the 64-bit range.
  if (steps > std::numeric_limits<std::uint64_t>::max() - bates) {
    return base::err(error("the Bates start number " + std::to_string(bates) + " leaves no room for " +
                           std::to_string(k) + " pages"));
  }
  if (replace) VL_CHECK(remove_decorations(document, pages, DecorationKind::HeaderFooter));
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // The page list was read before any change, so the page is read afresh here, and again after
    // its resources are updated.
    const model::Page page = refreshed_page(document, all[pages[i]]);
    const auto [w, h] = model::display_size(page.dictionary, document);
    // Numbers follow the order of the given pages, not their position in the document.
    const PageNumbers numbers{static_cast<std::uint32_t>(options.start_number + i), all.size(), bates + i};
    const std::string content =
        begin_decoration(DecorationKind::HeaderFooter, "Header", model::page_matrix(page.dictionary, document)) +
        page_content(options, numbers, date, w, h) + "EMC\nQ\n";
    VL_CHECK(add_text_resources(document, page, false, 0, std::nullopt));
    VL_CHECK(append_decoration(document, refreshed_page(document, page), DecorationKind::HeaderFooter,
                               base::as_bytes(content), false));
  }
  return base::ok_status<Error>();
}

}  // namespace vl::edit
