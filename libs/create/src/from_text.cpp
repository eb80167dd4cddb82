/*
 * Lays plain text out as pages with 72-point margins, and also makes blank pages. from_text
 * normalises the text, builds the fonts from it, wraps it with those fonts' widths, groups the
 * lines into pages and then writes one content stream per page. The order matters: wrapping needs
 * the fonts, and the pages hold pointers into the wrapped lines. Both public functions refuse page
 * sides outside the same limits.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <variant>

#include "cos/names.hpp"
#include "create/images.hpp"
#include "create/limits.hpp"
#include "create/text.hpp"
#include "fonts/standard_text.hpp"
#include "fonts/text_fonts.hpp"
#include "names.hpp"

namespace vl::create {

namespace n = cos::names;

namespace {

bool usable_side(double side) { return std::isfinite(side) && side >= kMinPageSide && side <= kMaxPageSide; }

// Gives the fewest digits that read back as the same value, so 11.0 becomes "11". The result has
// no terminating zero, hence the end pointer.
std::string shortest(double value) {
  char text[32];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

std::string fixed3(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// CR LF as LF, tabs as four spaces.
std::string prepare(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before LF is dropped; a lone CR is kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\t') {
      out += "    ";
      continue;
    }
    out += text[i];
  }
  return out;
}

// Marks the place of a form feed among the wrapped lines, so that pagination can force a new page
// there.
struct PageBreak {};
using Item = std::variant<std::string, PageBreak>;

std::vector<Item> lines_of(std::string_view text, double size, double width, const fonts::TextFonts& text_fonts) {
  const std::function<double(char32_t)> char_width = [&](char32_t c) { return text_fonts.width(c); };
  std::vector<Item> items;
  std::size_t start = 0;
  while (true) {
    std::size_t feed = text.find('\f', start);
    // Without a further form feed, substr gets npos and takes the rest. Each section is wrapped on
    // its own, so no line runs across a page break.
    std::string_view section = text.substr(start, feed == std::string_view::npos ? feed : feed - start);
    for (std::string& line : fonts::wrap_text(section, size, width, char_width)) items.emplace_back(std::move(line));
    if (feed == std::string_view::npos) break;
    items.emplace_back(PageBreak{});
    start = feed + 1;
  }
  return items;
}

std::size_t lines_per_page(double page_height, double leading) {
  // 144 is the top and bottom margin together. A 792-point page with a leading of 13.75 gives 648
  // / 13.75 = 47.1, so 47 lines.
  double lines = std::floor((page_height - 144) / leading);
  // Written as a negation so that NaN also lands here. A page shorter than its margins still gets
  // one line, otherwise pagination could place nothing.
  if (!(lines > 0)) return 1;
  // Converting a double that doesn't fit in size_t is undefined, so huge values are capped before
  // the cast.
  if (lines >= static_cast<double>(std::numeric_limits<std::size_t>::max()))
    return std::numeric_limits<std::size_t>::max();
  return std::max<std::size_t>(static_cast<std::size_t>(lines), 1);
}

}  // namespace

base::Result<TextDocument, Error> from_text(std::string_view title, std::string_view text, double page_width,
                                            double page_height, double font_size) {
  // Without this check a NaN or negative size would be written as a page of
  // no size.
  if (!usable_side(page_width) || !usable_side(page_height))
    return base::err(Error::general("invalid page size or count"));
  // A size that is not finite or not positive falls back to 11; others are clamped, so 100 becomes
  // 72.
  const double size = std::isfinite(font_size) && font_size > 0 ? std::clamp(font_size, 4.0, 72.0) : 11.0;
  const double leading = 1.25 * size;
  // Takes 72 points off each side, so 612 leaves 468. Narrow pages keep at least 36 points for
  // wrapping.
  const double width = std::max(page_width - 144, 36.0);

  cos::Document doc = cos::Document::new_document();
  const std::string prepared = prepare(text);
  const fonts::TextFonts text_fonts(doc, prepared);
  const std::vector<Item> items = lines_of(prepared, size, width, text_fonts);
  const std::size_t per_page = lines_per_page(page_height, leading);
  // The pointers refer to strings in items, which must stay alive and unchanged until the pages
  // are written. Starting with one page gives even empty text a page.
  std::vector<std::vector<const std::string*>> pages(1);
  for (const Item& item : items) {
    const auto* line = std::get_if<std::string>(&item);
    // A page break opens a page however full the last one is. With 47 lines per page, the 48th
    // line opens the second.
    if (!line || pages.back().size() >= per_page) pages.emplace_back();
    if (line) pages.back().push_back(line);
  }

  cos::Dictionary font;
  font.set(n::kType, cos::Object::name(n::kFont));
  font.set(n::kSubtype, cos::Object::name(n::kType1));
  font.set(n::kBaseFont, cos::Object::name(n::kHelvetica));
  font.set(n::kEncoding, cos::Object::name(n::kWinAnsiEncoding));
  auto font_id = doc.add_object(cos::Object(std::move(font)));
  if (!font_id.ok()) return base::err(Error::general(font_id.error().fmt()));

  // F1 the Helvetica, F2 on the embedded fonts.
  std::vector<std::string> names;
  // Runs one past the embedded fonts: names[0] is the Helvetica, and names[i + 1] belongs to
  // embedded()[i].
  for (std::size_t i = 0; i <= text_fonts.embedded().size(); ++i) names.push_back("F" + std::to_string(i + 1));
  const std::string size_text = shortest(size);
  // The first baseline lies one font size below the top margin: 792 - 72 - 11 = 709. TL sets the
  // distance that each T* moves down.
  const std::string start =
      "BT /F1 " + size_text + " Tf " + fixed3(leading) + " TL 72 " + fixed3(page_height - 72 - size) + " Td\n";
  for (const auto& page : pages) {
    std::string content = start;
    // Starts again at 0 on every page, because each content stream begins by selecting F1.
    std::size_t current = 0;
    for (const std::string* line : page) {
      text_fonts.append_line(content, *line, names, size_text, current);
      content += " T*\n";
    }
    content += "ET\n";
    cos::Dictionary fonts;
    fonts.set(detail::names::kF1, cos::Object(font_id.value()));
    for (std::size_t i = 0; i < text_fonts.embedded().size(); ++i)
      fonts.set(cos::KeyView(names[i + 1]), cos::Object(text_fonts.embedded()[i]));
    cos::Dictionary resources;
    resources.set(n::kFont, cos::Object(std::move(fonts)));
    VL_CHECK(add_page(doc, page_width, page_height, std::move(resources), base::as_bytes(content)));
  }
  VL_CHECK(set_info(doc, title));
  TextDocument made{std::move(doc), {}};
  if (auto warning = text_fonts.warning()) made.warnings.push_back(std::move(*warning));
  return made;
}

base::Result<cos::Document, Error> blank(double width, double height, std::uint32_t count) {
  if (!usable_side(width) || !usable_side(height) || count < 1 || count > kMaxBlankPages)
    return base::err(Error::general("invalid page size or count"));
  cos::Document doc = cos::Document::new_document();
  // Blank pages get empty resources and no content.
  for (std::uint32_t i = 0; i < count; ++i) VL_CHECK(add_page(doc, width, height, {}, std::nullopt));
  return doc;
}

}  // namespace vl::create
