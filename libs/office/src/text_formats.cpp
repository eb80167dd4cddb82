// RTF and HTML writers over the block list.
#include "office/text_formats.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "base/base64.hpp"
#include "base/utf8.hpp"
#include "office/blocks.hpp"

namespace vl::office {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

// The RTF colour table: first-seen order, black never listed.
struct ColourTable {
  // Entry k here is number k + 1 in the RTF file, so nothing may be reordered or removed once
  // ref() has been used.
  std::vector<Rgb> colours;

  // Has to run for a colour before ref() can find it; repeats are dropped, so each colour keeps
  // one number.
  void add(const Colour& colour) {
    const Rgb rgb = colour_rgb(colour);
    if (rgb != Rgb{} && std::find(colours.begin(), colours.end(), rgb) == colours.end()) colours.push_back(rgb);
  }
  // The 1-based entry, 0 for black.
  std::size_t ref(const Colour& colour) const {
    // Black, and a colour that was never added, is not found and becomes 0, which rtf_properties
    // writes as no colour at all.
    const auto it = std::find(colours.begin(), colours.end(), colour_rgb(colour));
    return it == colours.end() ? 0 : static_cast<std::size_t>(it - colours.begin()) + 1;
  }
};

// RTF font sizes count half points: 10.5 becomes "21". The result is always a plain integer, since
// a NaN, an infinity or an exponent would break the control word.
std::string half_points(double size) {
  const double v = std::round(2 * size);
  if (!std::isfinite(v)) return "0";
  // Casting a double outside the 64-bit range is undefined, so the ends are clamped first; 9.2e18
  // lies just under 2^63.
  if (v >= 9.2e18) return std::to_string(std::numeric_limits<std::int64_t>::max());
  if (v <= -9.2e18) return std::to_string(std::numeric_limits<std::int64_t>::min());
  return std::to_string(static_cast<std::int64_t>(v));
}

// Gives for example "\fs22\b\cf1". The caller must add a space before the text, or its first
// letters or digits would be read as part of the last control word.
std::string rtf_properties(double size, bool bold, bool italic, const Colour& colour, const ColourTable& table) {
  std::string out = "\\fs" + half_points(size);
  if (bold) out += "\\b";
  if (italic) out += "\\i";
  if (const std::size_t ref = table.ref(colour)) out += "\\cf" + std::to_string(ref);
  return out;
}

// Each row states the right edges of its cells first and then their contents, in the same order,
// as RTF expects. With left 72 and widths 128, 130 and 120 the edges are 200, 330 and 450.
std::string rtf_table(const Table& table, const ColourTable& colours) {
  std::vector<double> edges;
  double right = table.left;
  for (const double w : column_widths(table)) edges.push_back(right += w);
  std::string out;
  for (const std::vector<TableCell>& row : table.rows) {
    out += "\\trowd\\trgaph108";
    std::size_t total = 0;
    for (const TableCell& cell : row) {
      // Counts the columns covered so far, a span of 0 as one. A first cell of span 2 ends at the
      // second edge, 330 in the example above.
      total += std::max<std::size_t>(cell.span, 1);
      // Spans that add up to more than the table's columns end at the last edge instead of reading
      // past it.
      const double edge = edges[std::min(total, edges.size()) - 1];
      // Points to twips, 20 to the point: 330 becomes \cellx6600.
      out += "\\cellx" + std::to_string(static_cast<std::int64_t>(std::round(edge * 20)));
    }
    for (const TableCell& cell : row) {
      // The braces keep a cell's bold, italic and colour from running on into the next cell.
      out += "{\\intbl" + rtf_properties(cell.size, cell.bold, cell.italic, cell.colour, colours) + " " +
             rtf_escape(cell.text) + "}\\cell";
    }
    out += "\\row\n";
  }
  return out;
}

// Empty when colour_hex gives no value, so the element then keeps the page's default colour.
std::string colour_attribute(const Colour& colour) {
  const std::optional<std::string> hex = colour_hex(colour);
  return hex ? " style=\"color:#" + *hex + "\"" : "";
}

// Escaped, each right-to-left stretch in a span that says so.
std::string html_text(const std::string& text, bool bold, bool italic) {
  // The text is split by direction before escaping, so the split works on the real characters and
  // not on entities.
  std::string out;
  for (const DirectedText& piece : directed_text(text)) {
    out += piece.rtl ? "<span dir=\"rtl\">" + xml_escape(piece.text) + "</span>" : xml_escape(piece.text);
  }
  if (italic) out = "<em>" + out + "</em>";
  if (bold) out = "<strong>" + out + "</strong>";
  return out;
}

constexpr std::string_view kStyle =
    "body{max-width:46em;margin:2em auto;font-family:sans-serif;line-height:1.45}img{max-width:100%}hr{border:0;"
    "border-top:1px solid #ccc;margin:2em 0}table{border-collapse:collapse;margin:1em 0}td,th{border:1px solid "
    "#999;padding:2px 6px;vertical-align:top}";

}  // namespace

// The output is pure ASCII whatever the input, so it doesn't depend on the code page a reader
// assumes.
std::string rtf_escape(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = base::utf8::next_char(text, at);
    // next_char has already moved the position on, so skipping a character here cannot stall the
    // loop.
    if (!is_xml_char(c)) continue;
    if (c == U'\\' || c == U'{' || c == U'}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      const auto unit = [&](std::uint32_t u) { out += "\\u" + std::to_string(static_cast<std::int16_t>(u)) + "?"; };
      if (c >= 0x10000) {
        unit(0xD800 + ((c - 0x10000) >> 10));
        unit(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        unit(c);
      }
    }
  }
  return out;
}

// Goes over the blocks twice: the colour table stands in the header, so every colour must be
// collected before the first paragraph or cell refers to one.
std::string to_rtf(std::span<const Page> pages) {
  const std::vector<Block> list = blocks(pages);
  ColourTable colours;
  for (const Block& block : list) {
    if (const auto* p = std::get_if<ParagraphBlock>(&block)) colours.add(p->line->colour);
    if (const auto* t = std::get_if<Table>(&block)) {
      for (const auto& row : t->rows) {
        for (const TableCell& cell : row) colours.add(cell.colour);
      }
    }
  }
  std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\n";
  if (!colours.colours.empty()) {
    // The lone ";" is entry 0, the reader's default colour, which is why ref() counts from 1.
    out += "{\\colortbl;";
    for (const Rgb& c : colours.colours) {
      out += "\\red" + std::to_string(c[0]) + "\\green" + std::to_string(c[1]) + "\\blue" + std::to_string(c[2]) + ";";
    }
    out += "}\n";
  }
  for (const Block& block : list) {
    if (const auto* p = std::get_if<ParagraphBlock>(&block)) {
      const TextLine& line = *p->line;
      out += "{\\pard" + rtf_properties(line.size, line.bold, line.italic, line.colour, colours) + " " +
             rtf_escape(line.text) + "\\par}\n";
    } else if (const auto* t = std::get_if<Table>(&block)) {
      out += rtf_table(*t, colours);
    } else if (std::holds_alternative<PageBreak>(block)) {
      out += "\\page\n";
    }
  }
  return out + "}";
}

// The result is self-contained: the style sheet is inline and images are embedded as data URLs.
std::string to_html(std::span<const Page> pages, std::string_view title) {
  std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + xml_escape(title) +
                    "</title>\n<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
  for (const Block& block : blocks(pages)) {
    if (const auto* p = std::get_if<ParagraphBlock>(&block)) {
      const TextLine& line = *p->line;
      // Headings are bold in browsers already, so only a level 0 paragraph gets <strong>.
      const std::string text = html_text(line.text, line.bold && p->level == 0, line.italic);
      const std::string tag = p->level > 0 ? "h" + std::to_string(p->level) : "p";
      out += "<" + tag + colour_attribute(line.colour) + ">" + text + "</" + tag + ">\n";
    } else if (const auto* t = std::get_if<Table>(&block)) {
      out += "<table>\n";
      for (const auto& row : t->rows) {
        out += "<tr>";
        for (const TableCell& cell : row) {
          out += "<td";
          if (cell.span > 1) out += " colspan=\"" + std::to_string(cell.span) + "\"";
          out += colour_attribute(cell.colour) + ">" + html_text(cell.text, cell.bold, cell.italic) + "</td>";
        }
        out += "</tr>\n";
      }
      out += "</table>\n";
    } else if (const auto* i = std::get_if<ImageBlock>(&block)) {
      // Any extension other than exactly "jpg" is labelled as PNG.
      const std::string type = i->image->extension == "jpg" ? "image/jpeg" : "image/png";
      out += "<p><img alt=\"\" src=\"data:" + type + ";base64," + base::base64_encode(i->image->data) + "\"></p>\n";
    } else {
      // Page breaks end up here and become a rule between pages.
      out += "<hr>\n";
    }
  }
  return out + "</body>\n</html>\n";
}

}  // namespace vl::office
