// Added text with Arabic: every distinct shaped glyph of the item drawn
// once into Type 3 fonts built for the item (240 glyphs a font, codes 1 to
// 240, outlines of the Arabic face, a ToUnicode map for search and copy),
// the other runs of its lines in the item's standard font.
#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

#include "base/utf8.hpp"
#include "content/number_text.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit/added.hpp"
#include "edit/limits.hpp"
#include "fonts/standard_text.hpp"
#include "names.hpp"
#include "type3_font.hpp"

namespace vl::edit::added {
namespace {

namespace cn = cos::names;
namespace en = detail::names;
using fonts::arabic::ShapedCluster;
using fonts::script::GlyphOutline;

// Works in two stages. write_arabic_text first lays out the item's lines, collects their distinct
// glyph clusters in one table and loads the outlines, and only then adds fonts to the document and
// appends the text operators. A cluster's position in that table ties the stages together, since
// it decides both the font and the code byte that draw it. The fonts' resource names carry a fixed
// prefix, by which arabic_font_names finds them again in an item's stored content, and
// remove_fonts takes given names out of a resource dictionary.
constexpr std::size_t kGlyphsPerFont = 240;
constexpr std::size_t kCmapBlock = 100;
// Glyph procedures, boxes and widths are written in these units, and /FontMatrix scales them back
// by 1/1000. Both sides use this constant, so they change together.
constexpr double kUnitsPerEm = 1000;
// added_drawing.cpp holds the same line step and first baseline. The values must agree, or an
// item's lines would shift when its text gains or loses Arabic.
constexpr double kLineStep = 1.2;
constexpr double kFirstBaseline = 0.95;
// arabic_font_names recognises the fonts by this prefix alone. With another prefix, fonts already
// written to a document would no longer be found.
constexpr std::string_view kArabicPrefix = "VLAr";

using Outlines = std::map<std::uint32_t, GlyphOutline>;

// Two clusters are one glyph when their parts, text and advance are the
// same, offsets and advance bit for bit.
std::string glyph_key(const ShapedCluster& glyph) {
  // The zero byte ends the text, and every field after it takes eight bytes, so the fields need no
  // separators of their own.
  std::string key = glyph.text;
  key += '\0';
  const auto add = [&](std::uint64_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
  add(std::bit_cast<std::uint64_t>(glyph.advance));
  for (const fonts::arabic::PlacedGlyph& part : glyph.glyphs) {
    add(part.glyph_id);
    add(std::bit_cast<std::uint64_t>(part.x));
    add(std::bit_cast<std::uint64_t>(part.y));
  }
  return key;
}

std::string number(double v) { return content::format_number(v); }

cos::Object::Array reals(std::initializer_list<double> values) {
  cos::Object::Array out;
  for (const double v : values) out.push_back(cos::Object::real(v));
  return out;
}

// Builds one font from at most kGlyphsPerFont clusters, since a code is a single byte. The cluster
// at position i gets code i + 1, and the caller computes the same code when it shows the glyph.
// Each part's glyph id must already be in outlines, as at() throws for an absent one.
cos::ObjectId build_arabic_type3_font(cos::Document& document, const std::vector<const ShapedCluster*>& group,
                                      const Outlines& outlines) {
  cos::Dictionary procedures;
  // A /Differences array opens with the code of its first name; the names that follow take 2, 3
  // and so on, in group order.
  cos::Object::Array differences{cos::Object::integer(1)};
  cos::Object::Array widths;
  std::array<double, 4> font_box{0, 0, 0, 0};
  std::vector<std::pair<std::uint8_t, std::string>> unicode;
  for (std::size_t i = 0; i < group.size(); ++i) {
    const ShapedCluster& glyph = *group[i];
    const auto code = static_cast<std::uint8_t>(i + 1);
    std::string path;
    std::array<double, 4> box{0, 0, 0, 0};
    bool first = true;
    for (const fonts::arabic::PlacedGlyph& part : glyph.glyphs) {
      const GlyphOutline& outline = outlines.at(part.glyph_id);
      for (const fonts::script::Contour& contour : outline.contours) {
        for (std::size_t k = 0; k < contour.size(); ++k) {
          // Part offsets are in em like the outline points, so they are added before scaling. A
          // point at 0.25 in a part shifted by 0.1 is written as 350.
          path += number((contour[k].x + part.x) * kUnitsPerEm) + " " + number((contour[k].y + part.y) * kUnitsPerEm) +
                  (k == 0 ? " m\n" : " l\n");
        }
        path += "h\n";
      }
      const std::array<double, 4> moved{outline.min.x + part.x, outline.min.y + part.y, outline.max.x + part.x,
                                        outline.max.y + part.y};
      // The first part replaces the zero box instead of joining it. Otherwise the box of a glyph
      // whose ink lies away from the origin would stretch back to the origin.
      box = first ? moved
                  : std::array{std::min(box[0], moved[0]), std::min(box[1], moved[1]), std::max(box[2], moved[2]),
                               std::max(box[3], moved[3])};
      first = false;
    }
    // Rounded outwards so that the box never cuts into the ink: a left edge of -12.3 units becomes
    // -13, and a right edge of 500.4 becomes 501.
    const std::array<double, 4> units{std::floor(kUnitsPerEm * box[0]), std::floor(kUnitsPerEm * box[1]),
                                      std::ceil(kUnitsPerEm * box[2]), std::ceil(kUnitsPerEm * box[3])};
    font_box = {std::min(font_box[0], units[0]), std::min(font_box[1], units[1]), std::max(font_box[2], units[2]),
                std::max(font_box[3], units[3])};
    std::string procedure = number(glyph.advance * kUnitsPerEm) + " 0";
    for (const double v : units) procedure += " " + number(v);
    // d1 declares a glyph that sets no colour of its own, so it is painted in the fill colour that
    // write_arabic_text sets with rg.
    procedure += " d1\n";
    // A cluster without contours, such as a space, keeps a procedure of d1 alone: it has an
    // advance but paints nothing.
    if (!path.empty()) procedure += path + "f\n";
    const std::string name = detail::glyph_name(code);
    // Adding an object cannot fail here: the document holds far fewer
    // objects than the file layer allows.
    const cos::ObjectId id =
        *document.add_object(cos::Stream::new_compressed(cos::Dictionary(), base::as_bytes(procedure)));
    procedures.set(cos::KeyView(name), cos::Object(id));
    differences.push_back(cos::Object::name(name));
    // Rounded to whole units, unlike the advance given to d1. The drawn text does not depend on
    // it, because write_arabic_text positions each glyph itself.
    widths.push_back(cos::Object::real(std::round(glyph.advance * kUnitsPerEm)));
    // A cluster that carries no text gets no ToUnicode entry, so copying or searching yields
    // nothing for it.
    if (!glyph.text.empty()) unicode.emplace_back(code, detail::utf16_hex(glyph.text));
  }
  const std::string cmap = detail::to_unicode_cmap(unicode, kCmapBlock);
  const cos::ObjectId to_unicode =
      *document.add_object(cos::Stream::new_compressed(cos::Dictionary(), base::as_bytes(cmap)));

  const fonts::Face* face = fonts::builtin_face();
  const std::string family = face ? face->family() : "Arabic";
  std::string font_name;
  for (const char c : family) {
    // The font name is the family without its spaces, while /FontFamily keeps the family as it is.
    if (c != ' ') font_name += c;
  }
  cos::Dictionary descriptor;
  descriptor.set(cn::kType, cos::Object::name(cn::kFontDescriptor));
  descriptor.set(cn::kFontName, cos::Object::name(font_name));
  descriptor.set(en::kFontFamily, cos::Object(cos::PdfString::literal(family)));
  descriptor.set(cn::kFlags, cos::Object::integer(4));
  descriptor.set(cn::kItalicAngle, cos::Object::integer(0));
  const cos::ObjectId descriptor_id = *document.add_object(std::move(descriptor));

  cos::Dictionary encoding;
  encoding.set(cn::kType, cos::Object::name(cn::kEncoding));
  encoding.set(cn::kDifferences, std::move(differences));
  const double em = 1 / kUnitsPerEm;
  cos::Dictionary font;
  font.set(cn::kType, cos::Object::name(cn::kFont));
  font.set(cn::kSubtype, cos::Object::name(cn::kType3));
  font.set(cn::kFontDescriptor, cos::Object(descriptor_id));
  font.set(cn::kFontBBox, reals({font_box[0], font_box[1], font_box[2], font_box[3]}));
  font.set(cn::kFontMatrix,
           cos::Object::Array{cos::Object::real(em), cos::Object::integer(0), cos::Object::integer(0),
                              cos::Object::real(em), cos::Object::integer(0), cos::Object::integer(0)});
  font.set(cn::kFirstChar, cos::Object::integer(1));
  // Codes run from 1 to the group's size without gaps, so /Widths holds exactly one entry for each
  // code from /FirstChar to /LastChar.
  font.set(en::kLastChar, cos::Object::integer(static_cast<std::int64_t>(group.size())));
  font.set(cn::kWidths, std::move(widths));
  font.set(cn::kEncoding, std::move(encoding));
  font.set(cn::kCharProcs, std::move(procedures));
  font.set(cn::kToUnicode, cos::Object(to_unicode));
  return *document.add_object(std::move(font));
}

void append_text(std::string& content, std::string_view text) {
  const base::ByteVec literal = fonts::pdf_string_literal(fonts::encode_winansi(text));
  content.append(literal.begin(), literal.end());
}

double spaces_in(std::string_view text) { return static_cast<double>(std::count(text.begin(), text.end(), ' ')); }

}  // namespace

// Layout, the glyph limit and the outlines are all checked before the document, item_fonts or
// content is touched, so a refused item leaves all three as they were. A new check that can fail
// belongs before the fonts are built.
base::Status<Error> write_arabic_text(cos::Document& document, const TextItem& item, std::string_view base_font,
                                      const cos::Dictionary& page_fonts, cos::Dictionary& item_fonts,
                                      std::string& content) {
  const Rect box = text_box(item);
  const double x1 = box[0];
  const double x2 = box[2];
  const double top = box[3];
  const std::vector<Line> lines = wrap_lines(item);
  std::vector<LaidOutLine> laid_out;
  for (const Line& line : lines) {
    VL_TRY(LaidOutLine out, layout_line(item, line.text, line.rtl));
    laid_out.push_back(std::move(out));
  }

  std::map<std::string, std::size_t> index_of;
  // Points into the clusters held by laid_out, which therefore must not change once this table is
  // being filled.
  std::vector<const ShapedCluster*> table;
  for (const LaidOutLine& line : laid_out) {
    for (const Run& run : line.runs) {
      if (const Glyphs* glyphs = std::get_if<Glyphs>(&run)) {
        for (const ShapedCluster& glyph : *glyphs) {
          // emplace succeeds only for a key not seen before, and the size stored with it is the
          // position the cluster is about to take. Repeated clusters keep the index of their first
          // appearance.
          if (index_of.emplace(glyph_key(glyph), table.size()).second) table.push_back(&glyph);
        }
      }
    }
  }
  if (table.size() > kMaxArabicGlyphs) {
    return base::err(Error::message("the text uses too many different Arabic glyphs; split it into several boxes"));
  }
  Outlines outlines;
  for (const ShapedCluster* glyph : table) {
    for (const fonts::arabic::PlacedGlyph& part : glyph->glyphs) {
      // Different clusters can share a glyph id, for instance at other offsets; its outline is
      // loaded once.
      if (outlines.contains(part.glyph_id)) continue;
      auto outline = fonts::arabic::glyph_outline(part.glyph_id);
      if (!outline.ok()) return base::err(arabic_font_error(outline.error(), glyph->text));
      outlines.emplace(part.glyph_id, std::move(*outline));
    }
  }

  // Every check has passed: from here on nothing fails.
  std::vector<std::string> font_names;
  // 500 distinct clusters give three fonts of 240, 240 and 20. font_names follows the same order,
  // so the index divided by 240 picks the font.
  for (std::size_t start = 0; start < table.size(); start += kGlyphsPerFont) {
    const std::vector<const ShapedCluster*> group(
        table.begin() + static_cast<std::ptrdiff_t>(start),
        table.begin() + static_cast<std::ptrdiff_t>(std::min(table.size(), start + kGlyphsPerFont)));
    const cos::ObjectId id = build_arabic_type3_font(document, group, outlines);
    const std::string plain = std::string(kArabicPrefix) + std::to_string(id.number);
    std::string name = plain;
    // The object number alone may clash with a name already in use. VLAr57 then becomes VLAr57_1,
    // VLAr57_2 and so on, until neither the page nor the item has it.
    for (int k = 1; page_fonts.contains_key(cos::KeyView(name)) || item_fonts.contains_key(cos::KeyView(name)); ++k) {
      name = plain + "_" + std::to_string(k);
    }
    item_fonts.set(cos::KeyView(name), cos::Object(id));
    font_names.push_back(std::move(name));
  }

  content += "BT ";
  // NaN is tested first because clamp would pass it through. The colour is set once and holds for
  // every run of the item.
  for (const double c : item.color) content += number(std::isnan(c) ? 0 : std::clamp(c, 0.0, 1.0)) + " ";
  content += "rg\n";
  const std::string size = number(item.size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double w = laid_out[i].width;
    const double s = spaces_in(lines[i].text);
    const bool stretched = item.align == Align::Justify && i + 1 < lines.size() && s > 0;
    // A justified line shares its free width among its spaces, except for the last line: 170
    // points of text with 3 spaces in a box of 200 gives 10 points a space. A line wider than the
    // box gets 0, not a negative spacing.
    const double ws = stretched ? std::max(x2 - x1 - w, 0.0) / s : 0;
    double x = x1;
    switch (item.align) {
      case Align::Center: x = x1 + (x2 - x1 - w) / 2; break;
      case Align::Right: x = x2 - w; break;
      // A stretched right-to-left line that fits starts at x1, as its spaces fill the box. On the
      // last line ws is 0, so the line ends at the right edge instead.
      case Align::Justify: x = lines[i].rtl ? x2 - w - ws * s : x1; break;
      case Align::Left: break;
    }
    const std::string y = number(top - (static_cast<double>(i) * kLineStep + kFirstBaseline) * item.size);
    // The Type 3 font now selected, compared by address, which works because font_names no longer
    // changes. A standard run selects another font and so resets it to null.
    const std::string* current = nullptr;
    for (const Run& run : laid_out[i].runs) {
      if (const std::string* text = std::get_if<std::string>(&run)) {
        content += "/" + std::string(base_font) + " " + size + " Tf " + number(ws) + " Tw 1 0 0 1 " + number(x) + " " +
                   y + " Tm ";
        append_text(content, *text);
        content += " Tj\n";
        current = nullptr;
        // Adds what the viewer adds through Tw, so that the next run starts where this one ends.
        x += standard_width(item.family, *text, item.size, item.bold) + ws * spaces_in(*text);
        continue;
      }
      for (const ShapedCluster& glyph : std::get<Glyphs>(run)) {
        const std::size_t index = index_of.at(glyph_key(glyph));
        const std::string& font = font_names[index / kGlyphsPerFont];
        if (current != &font) {
          content += "/" + font + " " + size + " Tf ";
          current = &font;
        }
        // Each glyph gets its own position. Neither the rounded /Widths nor a Tw left by a
        // standard run, which would act on code 32 whatever glyph that code draws here, can shift
        // the glyph after it.
        content += "1 0 0 1 " + number(x) + " " + y + " Tm ";
        // Index 245 is the sixth glyph of the second font, so its code is 6.
        const std::uint8_t code = static_cast<std::uint8_t>(index % kGlyphsPerFont + 1);
        const base::ByteVec literal = fonts::pdf_string_literal(base::ByteSpan(&code, 1));
        content.append(literal.begin(), literal.end());
        content += " Tj\n";
        // Tw is not relied on in these runs, so justification widens a space cluster here, by
        // moving the next glyph.
        x += glyph.advance * item.size + (glyph.text == " " ? ws : 0);
      }
    }
  }
  content += "ET\n";
  return base::ok_status<Error>();
}

// Splits the item's decoded content at white space and returns the names that start with the
// prefix, without their slash. A name is listed as often as the content selects it. An object that
// is no stream, or one that cannot be decoded, gives an empty list.
std::vector<std::string> arabic_font_names(const cos::Document& document, cos::ObjectId id) {
  std::vector<std::string> names;
  const std::shared_ptr<const cos::Object> object = document.object(id.number);
  const cos::Stream* stream = object ? object->as_stream() : nullptr;
  if (stream == nullptr) return names;
  const auto decoded = stream->decoded_content();
  if (!decoded.ok()) return names;
  const std::string_view text = base::as_chars(*decoded);
  const auto white = [](char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; };
  for (std::size_t at = 0; at < text.size();) {
    while (at < text.size() && white(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && !white(text[end])) ++end;
    const std::string_view piece = text.substr(at, end - at);
    if (piece.starts_with("/") && piece.substr(1).starts_with(kArabicPrefix)) names.emplace_back(piece.substr(1));
    at = end;
  }
  return names;
}

// Edits a copy and stores it directly in resources, so a /Font dictionary reached through a
// reference stays unchanged for its other users. Only the names go; the font objects remain in the
// document.
void remove_fonts(const cos::Document& document, cos::Dictionary& resources, const std::vector<std::string>& names) {
  if (names.empty()) return;
  const cos::Resolved<cos::Dictionary> fonts =
      cos::dictionary(document, cos::Resolved<cos::Dictionary>(resources), cos::KeyView(cn::kFont));
  if (!fonts) return;
  cos::Dictionary copy = *fonts;
  for (const std::string& name : names) copy.remove(cos::KeyView(name));
  resources.set(cn::kFont, std::move(copy));
}

}  // namespace vl::edit::added
