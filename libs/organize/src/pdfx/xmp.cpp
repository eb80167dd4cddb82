/*
 * Reads single properties out of XMP text and builds a new packet for a PDF/X identity. There is
 * no XML parser behind it: xmp_property searches for the literal property name with its prefix,
 * and so finds only the spellings it looks for. build_xmp writes its properties as plain elements,
 * a form that xmp_property can read back, with xml_escape and xml_unescape as the two directions
 * for text.
 */
#include "pdfx/xmp.hpp"

#include <array>

#include "base/utf8.hpp"

namespace vl::organize::pdfx {

namespace {

// The packet header ISO 16684-1 fixes, and the namespaces of the RDF
// syntax, Dublin Core, the PDF schema and PDF/X identification.
constexpr std::string_view kHeader =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
    "<rdf:Description rdf:about=\"\"\n"
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
    "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n"
    "xmlns:pdfxid=\"http://www.npes.org/pdfx/ns/id/\">\n";
constexpr std::string_view kTrailer = "  </rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";

bool xml_can_hold(char32_t c) {
  if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
  if (c >= 0x7F && c <= 0x9F) return false;
  return c != 0xFFFE && c != 0xFFFF;
}

// Goes on searching behind each match and never looks at inserted text again, so it ends even if
// to contains from. An empty from would never advance.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  for (std::size_t found = text.find(from); found != std::string::npos; found = text.find(from, at)) {
    out.append(text, at, found - at);
    out.append(to);
    at = found + from.size();
  }
  out.append(text, at, std::string::npos);
  return out;
}

}  // namespace

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = base::utf8::next_char(text, at);
    // next_char has already moved at forward, so skipping a character can't stall the loop.
    if (!xml_can_hold(c)) continue;
    switch (c) {
      case U'&': out += "&amp;"; break;
      case U'<': out += "&lt;"; break;
      case U'>': out += "&gt;"; break;
      case U'"': out += "&quot;"; break;
      default: base::utf8::append(out, c);
    }
  }
  return out;
}

std::string xml_unescape(std::string_view text) {
  // The ampersand must come last. "&amp;lt;" then becomes "&lt;", as meant; decoded first, it
  // would go on to become "<".
  constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kEntities{
      {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}};
  std::string out(text);
  for (const auto& [entity, character] : kEntities) out = replace_all(std::move(out), entity, character);
  return out;
}

std::optional<std::string> xmp_property(std::string_view text, std::string_view name) {
  const auto non_empty = [](std::string value) -> std::optional<std::string> {
    if (value.empty()) return std::nullopt;
    return value;
  };
  // The attribute form is tried before the element form, with either quote. Once an opening is
  // found the search is settled: a missing closing quote or an empty value gives none, and the
  // element is not tried.
  for (const char quote : {'"', '\''}) {
    const std::string opening = std::string(name) + "=" + quote;
    const std::size_t found = text.find(opening);
    if (found == std::string_view::npos) continue;
    const std::size_t start = found + opening.size();
    const std::size_t end = text.find(quote, start);
    if (end == std::string_view::npos) return std::nullopt;
    return non_empty(xml_unescape(text.substr(start, end - start)));
  }
  // Matches only a tag without attributes. Unlike an attribute value, the element's text is
  // trimmed, as line breaks and indentation may surround it.
  const std::string open_tag = "<" + std::string(name) + ">";
  const std::size_t open = text.find(open_tag);
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t start = open + open_tag.size();
  const std::size_t close = text.find("</" + std::string(name) + ">", start);
  if (close == std::string_view::npos) return std::nullopt;
  return non_empty(xml_unescape(base::utf8::trim(text.substr(start, close - start))));
}

std::string build_xmp(const std::optional<std::string>& title, const PdfxIdentity& identity) {
  std::string packet(kHeader);
  // A blank title is left out altogether; any other is written untrimmed.
  if (title && !base::utf8::trim(*title).empty()) {
    packet += "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xml_escape(*title) +
              "</rdf:li></rdf:Alt></dc:title>\n";
  }
  // Needs no escaping as long as the value comes from read_identity, which yields only True, False
  // or Unknown.
  if (identity.trapped) packet += "   <pdf:Trapped>" + *identity.trapped + "</pdf:Trapped>\n";
  // Written even without a version, as an empty element, which xmp_property reads back as none.
  packet += "   <pdfxid:GTS_PDFXVersion>" + xml_escape(identity.version.value_or("")) + "</pdfxid:GTS_PDFXVersion>\n";
  if (identity.conformance) {
    packet += "   <pdfxid:GTS_PDFXConformance>" + xml_escape(*identity.conformance) + "</pdfxid:GTS_PDFXConformance>\n";
  }
  packet += kTrailer;
  return packet;
}

}  // namespace vl::organize::pdfx
