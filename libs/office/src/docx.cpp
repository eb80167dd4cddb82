// WordprocessingML parts of the word-processing export. Every part starts
// with the XML declaration and a line feed, then one line of markup.
#include "office/docx.hpp"

#include <algorithm>
#include <cmath>

#include "office/blocks.hpp"
#include "office/zip.hpp"
#include "package.hpp"

namespace vl::office {
namespace {

// Builds a Word package in memory. to_docx goes once through the list from blocks, adding markup
// to a single body string and collecting pictures in media. The order of media then numbers the
// relationships and names the image entries, so picture, the relationship part and the archive
// must keep using the same numbers. Points become twentieths of a point for page and table widths,
// half points for text sizes and 12,700 EMU a point for pictures.
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// The leading space lets the result follow an element name directly. The value is not escaped, so
// it must hold no quotes, ampersands or angle brackets.
std::string q(std::string_view name, const std::string& value) {
  return " " + std::string(name) + "=\"" + value + "\"";
}

long long clamped_round(double v, long long lo, long long hi, long long fallback) {
  if (!std::isfinite(v)) return fallback;
  // The inner clamp comes before the cast, since converting a double outside the integer's range
  // is undefined; the outer one applies the caller's limits.
  return std::clamp(static_cast<long long>(std::round(std::clamp(v, -1e15, 1e15))), lo, hi);
}

// 595 points become 11900. The limits are 7.2 and 1584 points, and a side that is not finite
// becomes 12240, that is 8.5 inches.
long long twips(double points) { return clamped_round(points * 20, 144, 31680, 12240); }

// A run; with complex, also the complex-script twins of bold, italic and
// size, which a word processor sets right-to-left text and the digits
// beside it in.
std::string run(std::string_view text, double size, bool bold, bool italic, const Colour& colour, bool complex,
                bool rtl) {
  std::string props;
  if (bold) props += complex ? "<w:b/><w:bCs/>" : "<w:b/>";
  if (italic) props += complex ? "<w:i/><w:iCs/>" : "<w:i/>";
  if (const auto hex = colour_hex(colour)) props += "<w:color" + q("w:val", *hex) + "/>";
  // Word counts text size in half points: 10.5 becomes 21. A size that is not finite becomes 24,
  // or 12 points.
  const std::string half_points = std::to_string(clamped_round(size * 2, 2, 3276, 24));
  props += "<w:sz" + q("w:val", half_points) + "/>";
  if (complex) props += "<w:szCs" + q("w:val", half_points) + "/>";
  if (rtl) props += "<w:rtl/>";
  // Without xml:space="preserve" Word drops spaces at the ends of a run, and words would close up
  // where runs splits a line.
  return "<w:r><w:rPr>" + props + "</w:rPr><w:t xml:space=\"preserve\">" + xml_escape(text) + "</w:t></w:r>";
}

// One run per stretch of one direction, a right-to-left one marked w:rtl.
std::string runs(const std::string& text, double size, bool bold, bool italic, const Colour& colour) {
  const std::vector<DirectedText> pieces = directed_text(text);
  const bool complex = std::any_of(pieces.begin(), pieces.end(), [](const DirectedText& p) { return p.rtl; });
  // Text with no right-to-left piece stays one plain run. A single such piece gives all the line's
  // runs the complex-script twins, the left-to-right ones included.
  if (!complex) return run(text, size, bold, italic, colour, false, false);
  std::string out;
  for (const DirectedText& piece : pieces) out += run(piece.text, size, bold, italic, colour, true, piece.rtl);
  return out;
}

// The grid fits the text width (twips): a table wider than the page is
// cut off at its edge. A column is 20 points at the least, less when the
// columns would not fit at that.
std::string docx_table(const Table& table, long long text_width) {
  const double text_points = static_cast<double>(text_width) / 20;
  const double least =
      std::min(20.0, text_points / static_cast<double>(std::max<std::size_t>(table.columns.size(), 1)));
  std::vector<long long> widths;
  for (const double w : column_widths(table, text_points)) {
    // column_widths works in points; the factor 20 turns its result into twips, with a floor of
    // 60, or 3 points.
    widths.push_back(clamped_round(std::max(w, least) * 20, 60, 31680, 60));
  }
  std::string out = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>";
  for (const char* edge : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
    out += "<w:" + std::string(edge) + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"999999\"/>";
  }
  out += "</w:tblBorders></w:tblPr><w:tblGrid>";
  for (const long long w : widths) out += "<w:gridCol" + q("w:w", std::to_string(w)) + "/>";
  out += "</w:tblGrid>";
  for (const auto& row : table.rows) {
    out += "<w:tr>";
    std::size_t at = 0;
    for (const TableCell& cell : row) {
      long long width = 0;
      // at is the grid column where the cell starts, not its index in the row, so the width of a
      // spanning cell is the sum of the columns it covers.
      for (std::size_t k = at; k < std::min(at + cell.span, widths.size()); ++k) width += widths[k];
      out += "<w:tc><w:tcPr><w:tcW" + q("w:w", std::to_string(width)) + " w:type=\"dxa\"/>";
      if (cell.span > 1) out += "<w:gridSpan" + q("w:val", std::to_string(cell.span)) + "/>";
      // WordprocessingML requires a paragraph in a table cell, even an empty one.
      out += "</w:tcPr><w:p>" + runs(cell.text, cell.size, cell.bold, cell.italic, cell.colour) + "</w:p></w:tc>";
      at += cell.span;
    }
    // build_table drops trailing empty cells from rows with a spanning cell; empty cells fill such
    // a row up to the grid again.
    for (; at < widths.size(); ++at) out += "<w:tc><w:tcPr><w:tcW w:w=\"0\" w:type=\"auto\"/></w:tcPr><w:p/></w:tc>";
    out += "</w:tr>";
  }
  return out + "</w:tbl>";
}

// The image pointer leads into the caller's pages and is read again when the archive is written.
struct Media {
  std::string name;
  const PageImage* image;
};

std::string picture(const PageImage& image, std::size_t n, const std::string& name, long long text_width) {
  // At least one point a side, so the division below has no zero divisor.
  const double w = std::max(image.x1 - image.x0, 1.0), h = std::max(image.y1 - image.y0, 1.0);
  // Only shrinks, and by the width alone: a picture 936 points wide on a text width of 468 gets
  // 0.5, which halves its height too.
  const double scale = std::min(static_cast<double>(text_width) / 20 / w, 1.0);
  const auto emu = [](double v) {
    // Capped below the integer's limit before the cast; the fraction is cut off, and a length that
    // is not finite becomes 0.
    return std::to_string(std::isfinite(v) ? static_cast<long long>(std::min(v, 9e15)) : 0);
  };
  const std::string cx = emu(w * scale * 12700), cy = emu(h * scale * 12700), id = std::to_string(n);
  return "<w:p><w:r><w:drawing><wp:inline><wp:extent" + q("cx", cx) + q("cy", cy) + "/><wp:docPr" + q("id", id) +
         q("name", "Picture " + id) +
         "/><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData "
         "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic "
         "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr><pic:cNvPr" +
         q("id", id) + q("name", name) + "/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip" +
         q("r:embed", "rIdImg" + id) +
         "/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext" +
         q("cx", cx) + q("cy", cy) +
         "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>"
         "</a:graphic></wp:inline></w:drawing></w:r></w:p>";
}

// The ids Heading1 and Heading2 must match the names to_docx builds from a paragraph's level. The
// styles set no text size, as the runs carry their own.
const std::string kStyles =
    std::string(kDeclaration) + "<w:styles xmlns:w=\"" + std::string(kW) +
    "\"><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:pPr><w:spacing "
    "w:after=\"120\"/></w:pPr></w:style><w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading "
    "1\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:pPr><w:keepNext/><w:spacing w:before=\"240\"/>"
    "<w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/></w:rPr></w:style><w:style w:type=\"paragraph\" "
    "w:styleId=\"Heading2\"><w:name w:val=\"heading 2\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/>"
    "<w:pPr><w:keepNext/><w:spacing w:before=\"200\"/><w:outlineLvl w:val=\"1\"/></w:pPr><w:rPr><w:b/></w:rPr>"
    "</w:style></w:styles>";

}  // namespace

base::Result<base::ByteVec, std::string> to_docx(std::span<const Page> pages, std::string_view title) {
  // The first page sets the size for the whole document; with no pages it is US Letter, 12240 by
  // 15840.
  const long long width = pages.empty() ? 12240 : twips(pages[0].width);
  const long long height = pages.empty() ? 15840 : twips(pages[0].height);
  // A margin is an eighth of the side, at most an inch: 12240 / 8 is 1530, so 1440 applies and
  // 9360 is left for text. Text thus keeps at least three quarters of the width.
  const long long h_margin = std::min(width / 8, 1440LL), v_margin = std::min(height / 8, 1440LL);
  const long long text_width = width - 2 * h_margin;

  std::string body;
  std::vector<Media> media;
  bool after_table = false;
  for (const Block& block : blocks(pages)) {
    const bool table = std::holds_alternative<Table>(block);
    if (const auto* p = std::get_if<ParagraphBlock>(&block)) {
      const TextLine& line = *p->line;
      body += "<w:p>";
      if (p->level > 0) body += "<w:pPr><w:pStyle w:val=\"Heading" + std::to_string(p->level) + "\"/></w:pPr>";
      body += runs(line.text, line.size, line.bold, line.italic, line.colour) + "</w:p>";
    } else if (table) {
      // Word joins tables that follow each other directly; the empty paragraph keeps them two.
      if (after_table) body += "<w:p/>";
      body += docx_table(std::get<Table>(block), text_width);
    } else if (const auto* i = std::get_if<ImageBlock>(&block)) {
      // Numbered from 1, so entry n of media, counted from 0, is image n + 1 in the relationships
      // below.
      const std::size_t n = media.size() + 1;
      media.push_back({"image" + std::to_string(n) + "." + i->image->extension, i->image});
      body += picture(*i->image, n, media.back().name, text_width);
    } else {
      body += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    }
    after_table = table;
  }
  // Gives the body a closing paragraph when its last block is a table.
  if (after_table) body += "<w:p/>";

  const std::string document =
      std::string(kDeclaration) + "<w:document xmlns:w=\"" + std::string(kW) + "\" xmlns:r=\"" +
      std::string(detail::kRelationshipsNs) +
      "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\"><w:body>" + body +
      "<w:sectPr><w:pgSz" + q("w:w", std::to_string(width)) + q("w:h", std::to_string(height)) + "/><w:pgMar" +
      q("w:top", std::to_string(v_margin)) + q("w:right", std::to_string(h_margin)) +
      q("w:bottom", std::to_string(v_margin)) + q("w:left", std::to_string(h_margin)) +
      q("w:header", std::to_string(v_margin / 2)) + q("w:footer", std::to_string(v_margin / 2)) +
      " w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
  std::string rels = detail::relationship("rIdStyles", "styles", "styles.xml");
  for (std::size_t n = 0; n < media.size(); ++n) {
    rels += detail::relationship("rIdImg" + std::to_string(n + 1), "image", "media/" + media[n].name);
  }

  zip::ZipWriter writer;
  const auto xml = [&](std::string_view name, const std::string& text) {
    return writer.add(name, base::as_bytes(text), true);
  };
  // Images take their content type from their extension, the XML parts from an override by name. A
  // new kind of part needs one or the other, or Word rejects the package.
  VL_CHECK(xml("[Content_Types].xml",
               std::string(kDeclaration) + detail::content_types_start() +
                   "<Default Extension=\"png\" ContentType=\"image/png\"/><Default Extension=\"jpg\" "
                   "ContentType=\"image/jpeg\"/><Override PartName=\"/word/document.xml\" "
                   "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                   "<Override PartName=\"/word/styles.xml\" "
                   "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                   "<Override PartName=\"/docProps/core.xml\" "
                   "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/></Types>"));
  // Readers start from this part to find the main document. Its targets are relative to the
  // package root, while those in word/_rels are relative to word/.
  VL_CHECK(xml("_rels/.rels",
               std::string(kDeclaration) +
                   detail::relationships_part(
                       detail::relationship("rId1", "officeDocument", "word/document.xml") +
                       "<Relationship Id=\"rId2\" "
                       "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
                       "Target=\"docProps/core.xml\"/>")));
  VL_CHECK(xml("docProps/core.xml",
               std::string(kDeclaration) +
                   "<cp:coreProperties "
                   "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                   "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
                   xml_escape(title) + "</dc:title></cp:coreProperties>"));
  VL_CHECK(xml("word/document.xml", document));
  VL_CHECK(xml("word/styles.xml", kStyles));
  VL_CHECK(xml("word/_rels/document.xml.rels", std::string(kDeclaration) + detail::relationships_part(rels)));
  // Stored without compression. The path must be "word/" plus the relationship's target, and a
  // picture used twice is written twice, once for each block.
  for (const Media& m : media) VL_CHECK(writer.add("word/media/" + m.name, m.image->data, false));
  return std::move(writer).finish();
}

}  // namespace vl::office
