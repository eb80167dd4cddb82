// The PDF/X identity: reading it, the XMP packet, and carrying it into
// documents built from a source's pages.
#include "organize/pdfx.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_support.hpp"
#include "organize/import.hpp"
#include "organize/info.hpp"
#include "pdfx/xmp.hpp"

namespace vl::organize::pdfx {
namespace {

using test::load_objects;
using test::obj;

// /Length is taken from the packet itself, so any text can be passed; the newline before endstream
// is not part of the data.
std::string metadata(int number, const std::string& xmp) {
  return obj(number, "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(xmp.size()) + " >>\nstream\n" + xmp +
                         "\nendstream");
}

// One page; catalog entries, /Info entries and further objects as given.
cos::Document with_identity(const std::string& catalog_extra, const std::string& info, const std::string& more = "") {
  // Objects 1, 2, 3 and 9 are taken here, so further objects need other numbers; the tests use 20,
  // 21 and 30. Object 9 is written even when it has no entries.
  return load_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R " + catalog_extra + " >>") +
                          obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
                          obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>") +
                          obj(9, "<< " + info + " >>") + more,
                      "/Root 1 0 R /Info 9 0 R");
}

// Object 20 is the array itself, so /OutputIntents is reached through a reference. The profile is
// a four-byte stream that the tests can compare whole.
const std::string kIntent =
    obj(20, "[<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (FOGRA39) /DestOutputProfile 21 0 R >>]") +
    obj(21, "<< /N 4 /Length 4 >>\nstream\nICC1\nendstream");

TEST(PdfxIdentity, ReadsInfoThenMetadata) {
  struct Case {
    const char* what;
    std::string catalog;
    std::string info;
    std::string more;
    std::optional<std::string> version;
    std::optional<std::string> trapped;
  };
  // The information dictionary is asked first and the metadata second, separately for the version
  // and for trapping. A blank information entry counts as missing, but an empty attribute inside
  // the metadata ends the search. Unescaping runs once, so &amp;lt; becomes &lt; and not a bare
  // less-than sign. The name /true is not taken for /True, so that case goes on to the metadata.
  const Case cases[] = {
      {"nothing", "", "", "", std::nullopt, std::nullopt},
      {"information entries, trimmed", "", "/GTS_PDFXVersion (  PDF/X-3:2002 ) /Trapped /False", "", "PDF/X-3:2002",
       "False"},
      {"a blank entry gives way to the metadata attribute", "/Metadata 30 0 R", "/GTS_PDFXVersion (  )",
       metadata(30, "<rdf:Description pdfxid:GTS_PDFXVersion=\"PDF/X-4\"/>"), "PDF/X-4", std::nullopt},
      {"an empty attribute decides, the element after it is not read", "/Metadata 30 0 R", "",
       metadata(30, "<x pdfxid:GTS_PDFXVersion=''/><pdfxid:GTS_PDFXVersion>X</pdfxid:GTS_PDFXVersion>"), std::nullopt,
       std::nullopt},
      {"an element, unescaped once", "/Metadata 30 0 R", "",
       metadata(30, "<pdfxid:GTS_PDFXVersion> a&lt;b&amp;c&gt;&amp;lt; </pdfxid:GTS_PDFXVersion>"), "a<b&c>&lt;",
       std::nullopt},
      {"trapping is read with its case; the metadata is asked next", "/Metadata 30 0 R", "/Trapped /true",
       metadata(30, "<pdf:Trapped>Unknown</pdf:Trapped>"), std::nullopt, "Unknown"},
  };
  for (const Case& c : cases) {
    // The document is a temporary that is gone after this statement, so the identity has to own
    // its strings and bytes rather than point into it.
    const PdfxIdentity identity = read_identity(with_identity(c.catalog, c.info, c.more));
    EXPECT_EQ(identity.version, c.version) << c.what;
    EXPECT_EQ(identity.trapped, c.trapped) << c.what;
  }
  const PdfxIdentity full = read_identity(with_identity("/OutputIntents 20 0 R", "", kIntent));
  // Stops the test here on a wrong count, since the next lines index the first intent.
  ASSERT_EQ(full.output_intents.size(), 1u);
  EXPECT_EQ(base::as_chars(full.output_intents[0].subtype), "GTS_PDFX");
  EXPECT_EQ(base::as_chars(*full.output_intents[0].identifier), "FOGRA39");
  EXPECT_EQ(base::as_chars(*full.output_intents[0].profile), "ICC1");
}

TEST(PdfxIdentity, SameAsComparesIntentsAndEntries) {
  const PdfxIdentity a = read_identity(with_identity("/OutputIntents 20 0 R", "/GTS_PDFXVersion (X)", kIntent));
  // Differs from the first document in having a metadata stream, which is recorded in has_metadata
  // but left out of the comparison.
  PdfxIdentity b = read_identity(
      with_identity("/OutputIntents 20 0 R /Metadata 30 0 R", "/GTS_PDFXVersion (X)", kIntent + metadata(30, "<x/>")));
  EXPECT_TRUE(b.has_metadata);
  EXPECT_TRUE(a.same_as(b));
  // One changed profile byte is enough to make two identities differ, although subtype, identifier
  // and version still match.
  b.output_intents[0].profile = base::to_vec("ICC2");
  EXPECT_FALSE(a.same_as(b));
  EXPECT_FALSE(a.same_as(read_identity(with_identity("", "/GTS_PDFXVersion (X)"))));
}

TEST(Xmp, PacketShapeAndEscaping) {
  PdfxIdentity identity;
  // The literal is split because a hex escape takes as many hex digits as follow: written in one
  // piece, \x01c would be read as a single character.
  identity.version = std::string(
      "a<b\x01"
      "c");
  const std::string plain = build_xmp(std::nullopt, identity);
  // The control character is dropped, not escaped. The position pins the length of the fixed head
  // of the packet when there is no title.
  EXPECT_EQ(plain.find("   <pdfxid:GTS_PDFXVersion>a&lt;bc</pdfxid:GTS_PDFXVersion>\n"), 320u);
  // Head, version line and tail: the line is 3 spaces, a 24-byte tag, 7 bytes of text, a 25-byte
  // closing tag and a newline, 60 in all. The total of 444 leaves no room for other properties.
  EXPECT_EQ(plain.size(), 320u + 60u + 64u);
  EXPECT_EQ(plain.substr(plain.size() - 64), "  </rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>");
  identity.conformance = "PDF/X-1a";
  identity.trapped = "True";
  // Double quotes and ampersands are escaped while apostrophes stay. The expected text also fixes
  // the order: title, trapping, version.
  const std::string titled = build_xmp(std::string("\"T\" & 'u'"), identity);
  EXPECT_NE(titled.find("   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">&quot;T&quot; &amp; 'u'</rdf:li>"
                        "</rdf:Alt></dc:title>\n   <pdf:Trapped>True</pdf:Trapped>\n   <pdfxid:GTS_PDFXVersion>"),
            std::string::npos);
  EXPECT_NE(titled.find("<pdfxid:GTS_PDFXConformance>PDF/X-1a</pdfxid:GTS_PDFXConformance>"), std::string::npos);
  // A title of spaces alone is treated as no title, so the element is left out entirely.
  EXPECT_EQ(build_xmp(std::string("   "), identity).find("dc:title"), std::string::npos);
  // DEL, U+0085 and U+FFFE are removed, and the tab is kept. The input mixes one, two and three
  // byte sequences, so characters have to be decoded before they are judged.
  EXPECT_EQ(xml_escape("\x7f\xc2\x85ok\xef\xbf\xbe\t"), "ok\t");
}

TEST(PdfxIdentity, ExtractsCarryIt) {
  const cos::Document source = with_identity("/OutputIntents 20 0 R /Metadata 30 0 R",
                                             "/Title (Report) /GTS_PDFXVersion (PDF/X-1a:2001) /Trapped (False)",
                                             kIntent + metadata(30, "<x/>"));
  auto extracted = import::extract_pages(source, std::vector<std::uint64_t>{0});
  ASSERT_TRUE(extracted.ok()) << extracted.error().fmt();
  const PdfxIdentity carried = read_identity(*extracted);
  EXPECT_TRUE(carried.same_as(read_identity(source)));
  EXPECT_EQ(info_text(*extracted, "GTS_PDFXVersion"), "PDF/X-1a:2001");
  const cos::Dictionary& catalog = *extracted->object(extracted->root_id()->number)->as_dict();
  EXPECT_TRUE(catalog.get("OutputIntents")->as_reference());
  const cos::Document::ObjectPtr xmp = extracted->object(catalog.get_reference("Metadata")->number);
  // The source packet is a bare <x/> with no title in it, so finding the title here shows that the
  // packet was built anew from the information entries and not copied.
  EXPECT_NE(std::string(base::as_chars(xmp->as_stream()->data.bytes())).find(">Report<"), std::string::npos);

  // Intents without a version: only the intents.
  const cos::Document intents_only = with_identity("/OutputIntents 20 0 R", "", kIntent);
  auto bare = import::extract_pages(intents_only, std::vector<std::uint64_t>{0});
  ASSERT_TRUE(bare.ok());
  EXPECT_TRUE(bare->object(bare->root_id()->number)->as_dict()->contains_key("OutputIntents"));
  // The source does have an /Info dictionary, but an empty one; with nothing to carry, the extract
  // gets none.
  EXPECT_FALSE(bare->trailer().contains_key("Info"));
}

TEST(PdfxIdentity, CombinedDocumentsCarryItWhenAllAgree) {
  const cos::Document a = with_identity("/OutputIntents 20 0 R", "/GTS_PDFXVersion (X)", kIntent);
  const cos::Document b = with_identity("/OutputIntents 20 0 R", "/GTS_PDFXVersion (X)", kIntent);
  // Same version as the other two but no output intent, which is enough to count as disagreement.
  const cos::Document other = with_identity("", "/GTS_PDFXVersion (X)");
  const auto combined_version = [](const std::vector<import::CombineInput>& inputs) {
    auto combined = import::combine(inputs);
    // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a lambda
    // that returns one.
    EXPECT_TRUE(combined.ok());
    return read_identity(*combined).version;
  };
  // The two inputs are separate documents with equal content, so agreement is judged by content
  // and not by identity.
  EXPECT_EQ(combined_version({{"a", &a, 1, std::nullopt}, {"b", &b, 2, std::nullopt}}), "X");
  EXPECT_EQ(combined_version({{"a", &a, 1, std::nullopt}, {"o", &other, 2, std::nullopt}}), std::nullopt);
}

}  // namespace
}  // namespace vl::organize::pdfx
