/*
 * Checks XMP metadata in both directions: packets generated from a document's information
 * dictionary, properties read from packets in many spellings, and edits made to an existing
 * packet. Generated and edited packets are mostly verified by reading them back through the same
 * property reader that has its own table of cases, so a fault in the reader can show up in several
 * tests. Exact substrings and line counts pin the parts that reading back would not notice. The
 * last test covers the escaping and date conversion on their own.
 */
#include "preflight/xmp.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "fixture.hpp"

namespace vl::preflight::xmp {
namespace {

// Builds a one-page document whose information dictionary is the PDF source text given. An empty
// text skips set_info, so the document gets no dictionary from here rather than an empty one.
cos::Document with_info(std::string_view info) {
  testing::Fixture f;
  f.add_page("");
  if (!info.empty()) f.set_info(info);
  return f.doc();
}

// Counts newlines plus one, because a packet ends with its closing instruction and no newline; an
// empty text would count as one line.
std::size_t line_count(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

TEST(XmpPacket, WithoutInformationHasNoPropertyLines) {
  const std::string packet = xmp::packet(with_info(""), PdfaLevel::Pdfa2b);
  EXPECT_EQ(line_count(packet), 14u);  // the fifteen items but the property lines
  EXPECT_TRUE(packet.starts_with("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"));
  // The closing tag must follow the conformance line directly, which shows that absent information
  // leaves no empty property lines in between.
  EXPECT_NE(
      packet.find("\n<pdfaid:part>2</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n  </rdf:Description>\n"),
      std::string::npos);
  EXPECT_TRUE(packet.ends_with("</x:xmpmeta>\n<?xpacket end=\"w\"?>"));
  EXPECT_EQ(property(packet, "pdfaid:part"), "2");
  EXPECT_EQ(property(xmp::packet(with_info(""), PdfaLevel::Pdfa3b), "pdfaid:part"), "3");
}

TEST(XmpPacket, MirrorsInformationAndReadsItBack) {
  const cos::Document doc = with_info(
      "<< /Title (Tom & Jerry <1> \"q\" 'a') /Author (Ann) /Subject (S) /Keywords (k1, k2) /Producer (P) "
      "/Creator (C) /CreationDate (D:2024) /ModDate (D:20240131120000-05'00') >>");
  const std::string packet = xmp::packet(doc, PdfaLevel::Pdfa2b);
  // The 14 lines of a packet without information plus one for each of the eight entries above.
  EXPECT_EQ(line_count(packet), 22u);
  // Looks at the raw text, since reading back would hide the escaping. The apostrophe stays as it
  // is.
  EXPECT_NE(packet.find("Tom &amp; Jerry &lt;1&gt; &quot;q&quot; 'a'"), std::string::npos);
  const Properties p = Properties::read(packet);
  EXPECT_EQ(p.get("dc:title"), "Tom & Jerry <1> \"q\" 'a'");
  EXPECT_EQ(p.get("dc:creator"), "Ann");
  EXPECT_EQ(p.get("dc:description"), "S");
  EXPECT_EQ(p.get("pdf:Keywords"), "k1, k2");
  EXPECT_EQ(p.get("xmp:CreatorTool"), "C");
  // The source date holds only a year; month and day become 01, the time midnight and the zone Z.
  EXPECT_EQ(p.get("xmp:CreateDate"), "2024-01-01T00:00:00Z");
  EXPECT_EQ(p.get("xmp:ModifyDate"), "2024-01-31T12:00:00-05:00");
}

TEST(XmpPacket, ControlCharactersDoNotBreakThePacket) {
  // XML 1.0 forbids U+0001 even as a character reference, so it has to be replaced, here by
  // U+FFFD, for the packet to stay readable. The octal escape takes at most three digits, so the b
  // after it is a separate character.
  const std::string packet = xmp::packet(with_info("<< /Title (a\001b) >>"), PdfaLevel::Pdfa2b);
  // The expected literal is split because a hex escape has no length limit: the b would otherwise
  // be read as another digit of \xBD.
  EXPECT_EQ(property(packet, "dc:title"),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(XmpPacket, ClaimsKeepTheStricterLetterAndPdfUa) {
  // The level passed is the same as in the plain packet, yet the claims decide the letter: A is
  // written where Pdfa2b alone gives B.
  const std::string packet = xmp::packet(with_info(""), PdfaLevel::Pdfa2b, Claims{'A', 1, true});
  const Properties p = Properties::read(packet);
  EXPECT_EQ(p.get("pdfaid:conformance"), "A");
  EXPECT_EQ(p.get("pdfuaid:part"), "1");
  // With the last claim false the PDF/A part is left out altogether, even though a level is still
  // passed.
  const std::string bare = xmp::packet(with_info(""), PdfaLevel::Pdfa2b, Claims{'B', std::nullopt, false});
  EXPECT_FALSE(property(bare, "pdfaid:part"));
}

// Names are asked for with the usual prefix but matched by schema address, so id:part answers for
// pdfaid:part. Element text is trimmed and attribute values are not: an element holding spaces and
// newlines around 2 gives "2", while the attribute '2 ' keeps its space. In the unclosed packet
// the attribute itself is complete, yet nothing is returned, so an answer requires the whole text
// to be well-formed.
TEST(XmpProperty, ReadsAttributeAndElementForms) {
  struct Case {
    const char* xmp;
    const char* name;
    std::optional<std::string> want;
  } cases[] = {
      // attribute, double quotes
      {R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/" pdfaid:part="2"/></rdf:RDF></x:xmpmeta>)",
       "pdfaid:part", "2"},
      // attribute, apostrophes, value not trimmed
      {R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/" pdfaid:part='2 '/></rdf:RDF>)",
       "pdfaid:part", "2 "},
      // element, trimmed
      {"<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
       "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"><pdfaid:part>\n 2 "
       "\n</pdfaid:part></rdf:Description></rdf:RDF>",
       "pdfaid:part", "2"},
      // another prefix bound to the same schema
      {R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description xmlns:id="http://www.aiim.org/pdfa/ns/id/" id:part="3"/></rdf:RDF>)",
       "pdfaid:part", "3"},
      // first item of an Alt, whatever its language
      {R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title><rdf:Alt><rdf:li xml:lang="de">Bericht</rdf:li><rdf:li xml:lang="x-default">Report</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF>)",
       "dc:title", "Bericht"},
      // entities decoded
      {R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description xmlns:pdf="http://ns.adobe.com/pdf/1.3/" pdf:Producer="a &amp; b"><pdf:Keywords>x &lt; y</pdf:Keywords></rdf:Description></rdf:RDF>)",
       "pdf:Producer", "a & b"},
      // a comment is not a property
      {R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><!-- pdfaid:part="2" --></rdf:RDF>)",
       "pdfaid:part", std::nullopt},
      // not well-formed: nothing
      {R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/" pdfaid:part="2">)",
       "pdfaid:part", std::nullopt},
      // a document type declaration is refused before its entities are read
      {R"(<!DOCTYPE r [<!ENTITY e SYSTEM "file:///etc/passwd">]><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/" pdfaid:part="2"/></rdf:RDF>)",
       "pdfaid:part", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(property(c.xmp, c.name), c.want) << c.xmp;
}

// Changing properties of a packet another program wrote: each property
// ends with the one new value (or none), however it was written before, and
// everything else keeps its bytes.
TEST(XmpUpdate, ChangesPropertiesAndKeepsTheRest) {
  constexpr std::string_view kDc = "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
  constexpr std::string_view kPdf = "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"";
  const std::string rdf = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
  // Holds a comment, an element of a foreign schema and an entity. Parsing and writing the packet
  // anew could lose or respell any of them, so finding this text unchanged shows that the edit
  // left it alone.
  const std::string kept = "<!-- kept -->\n    <my:tag xmlns:my=\"urn:x\">a &amp; b</my:tag>";
  // Wraps a description in the same head and tail for each case, which lets the checks below
  // compare both ends of the result.
  auto packet = [&](const std::string& description) {
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n<x:xmpmeta "
           "xmlns:x=\"adobe:ns:meta/\">" +
           rdf + description + "</rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
  };
  // A title without a value asks for the property to be removed; otherwise it is the value to set,
  // given unescaped.
  const struct {
    const char* what;
    std::string before;
    std::optional<std::string> title;
  } cases[] = {
      {"element replaced",
       packet("<rdf:Description rdf:about=\"\" " + std::string(kDc) + ">\n    " + kept +
              "\n    <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Old</rdf:li></rdf:Alt></dc:title>\n  "
              "</rdf:Description>"),
       "New & <improved>"},
      {"attribute form moved into an element",
       packet("<rdf:Description rdf:about=\"\" " + std::string(kPdf) + " pdf:Keywords=\"old\" " + std::string(kDc) +
              " dc:title='Old'>" + kept + "</rdf:Description>"),
       "New"},
      {"absent, with another prefix for the schema",
       packet("<rdf:Description rdf:about=\"\" xmlns:d=\"http://purl.org/dc/elements/1.1/\">" + kept +
              "</rdf:Description>"),
       "New"},
      {"absent, schema never declared, empty description",
       packet(kept + "<rdf:Description rdf:about=\"\" " + std::string(kPdf) + "/>"), "New"},
      {"in a second description",
       packet("<rdf:Description rdf:about=\"\">" + kept + "</rdf:Description><rdf:Description rdf:about=\"\" " +
              std::string(kDc) + "><dc:title><rdf:Alt><rdf:li>Old</rdf:li></rdf:Alt></dc:title></rdf:Description>"),
       "New"},
      {"no description at all", packet(kept), "New"},
      {"removed",
       packet("<rdf:Description rdf:about=\"\" " + std::string(kDc) + " " + std::string(kPdf) +
              " pdf:Keywords=\"old\">" + kept +
              "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Old</rdf:li></rdf:Alt></dc:title>"
              "</rdf:Description>"),
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both properties change in one call, so a case also covers edits that meet in the same
    // description. Keywords follows the title: set when there is one, removed when there is none.
    const Change changes[] = {
        {"dc", "title", Form::Alt, c.title},
        {"pdf", "Keywords", Form::Text, c.title ? std::optional<std::string>("k1, k2") : std::nullopt}};
    const std::optional<std::string> after = updated(c.before, changes);
    ASSERT_TRUE(after.has_value());
    const Properties properties = Properties::read(*after);
    // The value must come back unescaped, so "New & <improved>" passes only if it was escaped once
    // on writing.
    EXPECT_EQ(properties.get("dc:title"), c.title) << *after;
    EXPECT_EQ(properties.get("pdf:Keywords"), c.title ? std::optional<std::string>("k1, k2") : std::nullopt) << *after;
    // A property can also be asked for by its schema address in braces, which suits a schema that
    // has no customary prefix.
    EXPECT_EQ(properties.get("{urn:x}tag"), "a & b") << *after;
    // Written once, and the untouched parts byte for byte.
    EXPECT_EQ(after->find("Old"), std::string::npos) << *after;
    EXPECT_NE(after->find(kept), std::string::npos) << *after;
    // Compares everything up to and including the rdf:RDF start tag. A schema declaration that the
    // edit needs must therefore go further in, on a description or below, and not on rdf:RDF.
    EXPECT_TRUE(after->starts_with(c.before.substr(0, c.before.find(rdf) + rdf.size()))) << *after;
    EXPECT_TRUE(after->ends_with("</rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>")) << *after;
  }
  // Nothing to work on: not XML, a document type, no rdf:RDF.
  const Change title[] = {{"dc", "title", Form::Alt, "New"}};
  for (const std::string_view bad :
       {"<x:xmpmeta", "<!DOCTYPE x [<!ENTITY e 'v'>]><x>&e;</x>", "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>"}) {
    EXPECT_EQ(updated(bad, title), std::nullopt) << bad;
  }
}

TEST(XmpText, EscapesAndDates) {
  EXPECT_EQ(escape("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e'f");
  // Decoding is a single pass: &amp;lt; becomes &lt; and is not decoded again to <. Numeric
  // references such as &#38; are left as written.
  EXPECT_EQ(unescape("&lt;&gt;&quot;&apos;&amp;lt;&#38;"), "<>\"'&lt;&#38;");
  // Missing parts take their lowest value and a missing zone becomes Z, but fewer than four year
  // digits give nothing. Leading spaces and a repeated D: are skipped. Parts are not checked
  // against the calendar, so month 13 passes through. A zone with hours only gets zero minutes:
  // +05 becomes +05:00.
  struct Case {
    const char* pdf;
    std::optional<std::string> xmp;
  } dates[] = {
      {"D:2024", "2024-01-01T00:00:00Z"},
      {"D:20240131235959+01'00'", "2024-01-31T23:59:59+01:00"},
      {"D:20240131120000-05'00'", "2024-01-31T12:00:00-05:00"},
      {"D:2024011", "2024-01-01T00:00:00Z"},  // a lone day digit is dropped
      {"  D:D:20241301Z", "2024-13-01T00:00:00Z"},
      {"D:20240131120000", "2024-01-31T12:00:00Z"},
      {"D:20240131120000+05", "2024-01-31T12:00:00+05:00"},
      {"D:20", std::nullopt},
      {"D:", std::nullopt},
  };
  for (const Case& c : dates) EXPECT_EQ(xmp_date(c.pdf), c.xmp) << c.pdf;
}

}  // namespace
}  // namespace vl::preflight::xmp
