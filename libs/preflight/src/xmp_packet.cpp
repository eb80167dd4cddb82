/*
 * Builds XMP text from a document's information dictionary. packet() walks the table of mirrored
 * entries, fetches each one through info_string, and turns it into either an XMP date or escaped
 * text before wrapping it in a property element. escape and unescape are a pair whose replacement
 * orders mirror each other, while read_back predicts what a value looks like once it has been
 * written and parsed again. The functions share no state and hand back new strings, so they can be
 * called in any order.
 */
#include "preflight/xmp.hpp"

#include <array>

#include "base/utf8.hpp"
#include "info_mirrors.hpp"
#include "output_intent.hpp"

namespace vl::preflight::xmp {
namespace {

// Copies text in one pass and goes on after each hit, so inserted text is not searched again. from
// must not be empty: at would then never advance.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0;;) {
    const std::size_t hit = text.find(from, at);
    if (hit == std::string::npos) {
      out.append(text, at, std::string::npos);
      break;
    }
    out.append(text, at, hit - at).append(to);
    at = hit + from.size();
  }
  text = std::move(out);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Two digits of run from at, or fallback when both are not there.
std::string field(std::string_view run, std::size_t at, std::string_view fallback) {
  return run.size() >= at + 2 ? std::string(run.substr(at, 2)) : std::string(fallback);
}

}  // namespace

// The ampersand goes first. Replaced last, it would also hit the entities just made, and "<" would
// end as "&amp;lt;".
std::string escape(std::string_view text) {
  std::string out(text);
  replace_all(out, "&", "&amp;");
  replace_all(out, "<", "&lt;");
  replace_all(out, ">", "&gt;");
  replace_all(out, "\"", "&quot;");
  std::string clean;
  clean.reserve(out.size());
  for (char c : out) {
    const auto byte = static_cast<unsigned char>(c);
    // XML 1.0 allows no control characters below 0x20 but tab, line feed and carriage return, so
    // others become U+FFFD; one left in would make the packet ill-formed.
    if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      clean += "\xEF\xBF\xBD";
    } else {
      clean += c;
    }
  }
  return clean;
}

// "a\r\nb " becomes "a\nb": line ends are normalised as an XML parser does it, and the ends are
// trimmed as the property reader does.
std::string read_back(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (byte < 0x20 && c != '\t' && c != '\n') {
      out += "\xEF\xBF\xBD";
    } else {
      out += c;
    }
  }
  return std::string(base::utf8::trim(out));
}

// The ampersand goes last, so that "&amp;lt;" gives the text "&lt;" and not "<".
std::string unescape(std::string_view text) {
  std::string out(text);
  replace_all(out, "&lt;", "<");
  replace_all(out, "&gt;", ">");
  replace_all(out, "&quot;", "\"");
  replace_all(out, "&apos;", "'");
  replace_all(out, "&amp;", "&");
  return out;
}

// "D:20240131" has eight digits and gives "2024-01-31T00:00:00Z": missing parts take their
// defaults. Fewer than four digits give none, as there is no year.
std::optional<std::string> xmp_date(std::string_view pdf_date) {
  std::string_view text = base::utf8::trim(pdf_date);
  while (text.starts_with("D:")) text.remove_prefix(2);
  std::size_t digits = 0;
  while (digits < text.size() && is_digit(text[digits])) ++digits;
  if (digits < 4) return std::nullopt;
  const std::string_view run = text.substr(0, digits);
  std::string out = std::string(run.substr(0, 4)) + "-" + field(run, 4, "01") + "-" + field(run, 6, "01") + "T" +
                    field(run, 8, "00") + ":" + field(run, 10, "00") + ":" + field(run, 12, "00");
  const std::string_view rest = text.substr(digits);
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    // Keeping only the digits drops the apostrophes of a PDF offset: "+01'30'" leaves "0130" and
    // is written as "+01:30".
    std::string zone;
    for (char c : rest.substr(1)) {
      if (is_digit(c)) zone += c;
    }
    out += rest[0];
    out += field(zone, 0, "00") + ":" + field(zone, 2, "00");
  } else {
    out += 'Z';
  }
  return out;
}

std::optional<std::string> info_string(const cos::Document& document, std::string_view key) {
  std::optional<std::string> text = detail::info_text(document, key);
  if (text && text->empty()) return std::nullopt;
  return text;
}

std::string packet(const cos::Document& document, PdfaLevel level, const Claims& claims) {
  std::string out;
  out += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
  out += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n";
  out += "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
  out += "<rdf:Description rdf:about=\"\"\n";
  out += "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n";
  out += "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n";
  out += "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n";
  out += "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"";
  if (claims.pdfua_part) out += "\nxmlns:pdfuaid=\"http://www.aiim.org/pdfua/ns/id/\"";
  out += ">\n";
  if (claims.identify) {
    out += "<pdfaid:part>" + std::to_string(level.part()) + "</pdfaid:part>\n";
    out += "<pdfaid:conformance>";
    out += claims.conformance;
    out += "</pdfaid:conformance>\n";
  }
  if (claims.pdfua_part) out += "<pdfuaid:part>" + std::to_string(*claims.pdfua_part) + "</pdfuaid:part>\n";
  for (const detail::InfoMirror& mirror : detail::kInfoMirrors) {
    const std::optional<std::string> text = info_string(document, mirror.key);
    if (!text) continue;
    // A date needs no escaping, since xmp_date puts out only digits and fixed punctuation.
    const std::optional<std::string> value = mirror.date ? xmp_date(*text) : escape(read_back(*text));
    if (!value) continue;
    out.append("   ").append(detail::property_element(mirror.prefix, mirror.local, mirror.form, *value)).append("\n");
  }
  out += "  </rdf:Description>\n";
  out += "</rdf:RDF>\n";
  out += "</x:xmpmeta>\n";
  out += "<?xpacket end=\"w\"?>";
  return out;
}

}  // namespace vl::preflight::xmp
