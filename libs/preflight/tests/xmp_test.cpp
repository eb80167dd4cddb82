#include "preflight/xmp.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "fixture.hpp"

namespace vl::preflight::xmp {
namespace {

cos::Document with_info(std::string_view info) {
  testing::Fixture f;
  f.add_page("");
  if (!info.empty()) f.set_info(info);
  return f.doc();
}

std::size_t line_count(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

TEST(XmpPacket, WithoutInformationHasNoPropertyLines) {
  const std::string packet = xmp::packet(with_info(""), PdfaLevel::Pdfa2b);
  EXPECT_EQ(line_count(packet), 14u);  // the fifteen items but the property lines
  EXPECT_TRUE(packet.starts_with("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"));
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
  EXPECT_EQ(line_count(packet), 22u);
  EXPECT_NE(packet.find("Tom &amp; Jerry &lt;1&gt; &quot;q&quot; 'a'"), std::string::npos);
  const Properties p = Properties::read(packet);
  EXPECT_EQ(p.get("dc:title"), "Tom & Jerry <1> \"q\" 'a'");
  EXPECT_EQ(p.get("dc:creator"), "Ann");
  EXPECT_EQ(p.get("dc:description"), "S");
  EXPECT_EQ(p.get("pdf:Keywords"), "k1, k2");
  EXPECT_EQ(p.get("xmp:CreatorTool"), "C");
  EXPECT_EQ(p.get("xmp:CreateDate"), "2024-01-01T00:00:00Z");
  EXPECT_EQ(p.get("xmp:ModifyDate"), "2024-01-31T12:00:00-05:00");
}

TEST(XmpPacket, ControlCharactersDoNotBreakThePacket) {
  const std::string packet = xmp::packet(with_info("<< /Title (a\001b) >>"), PdfaLevel::Pdfa2b);
  EXPECT_EQ(property(packet, "dc:title"),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(XmpPacket, ClaimsKeepTheStricterLetterAndPdfUa) {
  const std::string packet = xmp::packet(with_info(""), PdfaLevel::Pdfa2b, Claims{'A', 1, true});
  const Properties p = Properties::read(packet);
  EXPECT_EQ(p.get("pdfaid:conformance"), "A");
  EXPECT_EQ(p.get("pdfuaid:part"), "1");
  const std::string bare = xmp::packet(with_info(""), PdfaLevel::Pdfa2b, Claims{'B', std::nullopt, false});
  EXPECT_FALSE(property(bare, "pdfaid:part"));
}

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

TEST(XmpText, EscapesAndDates) {
  EXPECT_EQ(escape("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e'f");
  EXPECT_EQ(unescape("&lt;&gt;&quot;&apos;&amp;lt;&#38;"), "<>\"'&lt;&#38;");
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
