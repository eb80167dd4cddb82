// The XMP packet of a PDF/X identity: writing it, and finding the few
// properties the identity reads back from a document's metadata.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "organize/pdfx.hpp"

namespace vl::organize::pdfx {

// Text for an XML attribute or element: characters XML 1.0 cannot hold are
// dropped, then & < > " are escaped (apostrophes stay).
std::string xml_escape(std::string_view text);
// &lt; &gt; &quot; &apos; then &amp;, each replaced over the whole text in
// turn; numeric references stay.
std::string xml_unescape(std::string_view text);

// A property such as "pdfxid:GTS_PDFXVersion", found by plain text search:
// the first attribute form name="..." (else name='...') decides on its
// own; without one, the first element <name>...</name>, trimmed. Unescaped;
// none when empty or unterminated.
std::optional<std::string> xmp_property(std::string_view text, std::string_view name);

// The packet: title (when given and not blank), trapping, version and
// conformance, in that order.
std::string build_xmp(const std::optional<std::string>& title, const PdfxIdentity& identity);

}  // namespace vl::organize::pdfx
