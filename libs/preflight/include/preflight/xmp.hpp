// The XMP side of PDF/A: the identification packet the fix writes, the
// properties a packet declares, XML text escapes and PDF dates as XMP dates.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cos/document.hpp"
#include "preflight/level.hpp"

namespace vl::preflight::xmp {

// The simple properties of an XMP packet, read once. A property is named by
// its qualified name ("dc:title", "pdfaid:part", "pdfuaid:part"); the
// prefixes of the standard schemas (dc, pdf, xmp, xmpMM, pdfaid, pdfuaid)
// match by namespace, whatever prefix the packet binds, others as written.
// An attribute's value is taken as it stands; an element's value is its
// text, or the text of its first rdf:li (of an rdf:Alt, rdf:Seq or
// rdf:Bag), trimmed of white space. The first occurrence wins.
//
// The XML is read without network access or entity expansion, and a
// document type declaration is refused: such a packet, or one that is not
// well-formed, declares nothing.
class Properties {
 public:
  static Properties read(std::string_view xmp);

  std::optional<std::string> get(std::string_view qualified_name) const;
  bool empty() const { return values_.empty(); }

 private:
  friend struct PropertyReader;
  // Keyed by "{namespace}local" and by "prefix:local".
  std::map<std::string, std::string, std::less<>> values_;
};

// The properties of the document's own XMP metadata (the catalog's
// /Metadata stream); none when it has no readable packet.
Properties document_properties(const cos::Document& document);

// One property of a packet: Properties::read(xmp).get(name).
std::optional<std::string> property(std::string_view xmp, std::string_view qualified_name);

// What a new packet claims beyond the level's part: the conformance letter
// (B, or a stricter A or U the document already declared for that part) and
// a PDF/UA part the document declared.
struct Claims {
  char conformance = 'B';
  std::optional<std::uint8_t> pdfua_part;
  bool identify = true;  // false leaves out pdfaid:part and pdfaid:conformance
};

// The identification packet for level with the document information
// mirrored in: fourteen lines and one per information entry (two more
// when a PDF/UA part is claimed).
std::string packet(const cos::Document& document, PdfaLevel level, const Claims& claims = {});

// How a property's value is written: as the element's text, as the one
// x-default item of a language alternative, or as the one item of an
// ordered list.
enum class Form { Text, Alt, Seq };

// One property to set in a packet, named by a standard prefix (dc, pdf,
// xmp, ...) and its local name, with its value as text; no value removes
// it.
struct Change {
  std::string_view prefix;
  std::string_view local;
  Form form = Form::Text;
  std::optional<std::string> value;
};

// The packet with every occurrence of each changed property (an element or
// an attribute of a top-level rdf:Description) removed and, for a value,
// written once as an element of the first rdf:Description; every other
// byte stays as it was. None when the packet does not read (see
// Properties), has no rdf:RDF to hold the value, or would not read back
// with the values.
std::optional<std::string> updated(std::string_view packet, std::span<const Change> changes);

// Writes the document information entry under key (a standard key such as
// Title) into the document's XMP packet, when the entry is one the packet
// mirrors and the document has a packet that reads; the packet is stored
// uncompressed in its stream. A packet that can't be changed safely stays.
void mirror_info(cos::Document& document, std::string_view key);

// The document's packet with xmp:ModifyDate and xmp:MetadataDate set to the
// PDF date, for a save that stamps it as /ModDate; none when the document
// has no packet that reads or the date does not convert.
std::optional<std::string> dated_packet(const cos::Document& document, std::string_view pdf_date);

// &, <, > and " as entities; control characters XML does not allow (all
// below U+0020 but tab, line feed and carriage return) as U+FFFD, so that
// the packet stays well-formed; everything else as it is.
std::string escape(std::string_view text);
// &lt; &gt; &quot; &apos; and &amp; back to characters, in that order.
std::string unescape(std::string_view text);
// The text as a packet that holds it reads back: characters XML can't hold
// as U+FFFD, line ends (CR LF, CR) as line feeds as an XML reader gives
// them, and without the white space around it, which the packet's reader
// trims. What is written for a document information entry, and what the
// entry is compared with.
std::string read_back(std::string_view text);

// A PDF date ("D:20240131235959+01'00'") as an XMP date
// ("2024-01-31T23:59:59+01:00"); missing fields take their defaults; none
// with fewer than four year digits.
std::optional<std::string> xmp_date(std::string_view pdf_date);

// The document information entry under key as text, none when it is
// missing, no string or empty.
std::optional<std::string> info_string(const cos::Document& document, std::string_view key);

}  // namespace vl::preflight::xmp
