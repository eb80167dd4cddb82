#include "preflight/fix.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/read_only_bytes.hpp"
#include "fixture.hpp"
#include "preflight/check.hpp"
#include "preflight/xmp.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::preflight {
namespace {

using testing::Fixture;

bool has_change(const FixReport& report, std::string_view text) {
  return std::find(report.changes.begin(), report.changes.end(), text) != report.changes.end();
}

std::string xmp_of(const cos::Document& doc) {
  const cos::Dictionary* catalog = doc.object(doc.root_id()->number)->as_dict();
  const auto id = catalog->get_reference(cos::names::kMetadata);
  return std::string(base::as_chars(doc.object(id->number)->as_stream()->decoded_content().value()));
}

TEST(PreflightFix, CleanDocumentIsIdentifiedAndPassesPeerTools) {
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdfinfo") || !testkit::tool_available("xmllint")) {
    GTEST_SKIP() << "peer tools missing";
  }
  Fixture f;
  f.add_page("0 0 1 rg 0 0 10 10 re f",
             "/Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 0 0] /F 6 /A << /S /JavaScript /JS (x) >> >>]");
  f.set_info("<< /Title (Tom & Jerry) /ModDate (D:20240131120000+01'00') >>");
  f.set_catalog("OpenAction", "<< /S /Launch /F (x) >>");
  f.set_catalog("OCProperties", "<< /OCGs [] /D << /AS [] >> >>");
  const auto report = preflight_fix(f.doc(), PdfaLevel::Pdfa2b);
  ASSERT_TRUE(report);
  EXPECT_TRUE(report->remaining.empty()) << report->remaining.front().message;
  for (std::string_view change :
       {"Removed the open action", "Added an sRGB output intent", "Named the optional content configurations",
        "Identified the file as PDF/A-2b in its XMP metadata"}) {
    EXPECT_TRUE(has_change(*report, change)) << change;
  }
  const std::string xmp = xmp_of(f.doc());
  EXPECT_EQ(xmp::property(xmp, "xmp:ModifyDate"), "2024-01-31T12:00:00+01:00");

  testkit::ScratchDir dir;
  const auto pdf = dir.path() / "fixed.pdf";
  const auto packet = dir.path() / "packet.xml";
  std::ofstream(pdf, std::ios::binary) << base::as_chars(f.doc().save(cos::SaveOptions::defaults()).value().bytes);
  std::ofstream(packet, std::ios::binary) << xmp;
  EXPECT_EQ(testkit::run_tool({"xmllint", "--noout", packet.string()}).exit_code, 0);
  EXPECT_EQ(testkit::run_tool({"qpdf", "--check", pdf.string()}).exit_code, 0);
  const auto meta = testkit::run_tool({"pdfinfo", "-meta", pdf.string()});
  EXPECT_NE(meta.out.find("<pdfaid:part>2</pdfaid:part>"), std::string::npos) << meta.out;
}

TEST(PreflightFix, UnfixableFindingsKeepTheIdentificationOut) {
  Fixture f;
  f.add_page("0 0 0 1 k", "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>");
  const auto report = preflight_fix(f.doc(), PdfaLevel::Pdfa2b);
  ASSERT_TRUE(report);
  EXPECT_FALSE(has_change(*report, "Added an sRGB output intent"));
  EXPECT_FALSE(xmp::property(xmp_of(f.doc()), "pdfaid:part"));
  for (const Finding& finding : report->remaining) EXPECT_FALSE(finding.fixable) << finding.message;
  EXPECT_FALSE(report->remaining.empty());
}

TEST(PreflightFix, StricterClaimsAndPdfUaAreKept) {
  Fixture f;
  f.add_page("");
  f.set_metadata(
      R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/" xmlns:pdfuaid="http://www.aiim.org/pdfua/ns/id/" pdfaid:part="2" pdfaid:conformance="A" pdfuaid:part="1"/></rdf:RDF>)");
  ASSERT_TRUE(preflight_fix(f.doc(), PdfaLevel::Pdfa2b));
  const Conformance c = conformance(f.doc());
  EXPECT_EQ(c.pdfa, (PdfaId{2, "A"}));
  EXPECT_EQ(c.pdfua_part, 1);
}

TEST(PreflightFix, NoCatalogIsASyntaxErrorAtByteZero) {
  Fixture f;
  f.doc().trailer_mut().remove(cos::names::kRoot);
  const auto report = preflight_fix(f.doc(), PdfaLevel::Pdfa2b);
  ASSERT_FALSE(report);
  EXPECT_EQ(report.error().fmt(), "syntax error at byte 0: no catalog");
}

TEST(PreflightFix, CorpusFilesLoseTheirFixableFindings) {
  if (!testkit::corpus_available()) GTEST_SKIP() << "no corpus";
  struct Case {
    const char* file;
    PdfaLevel level;
  } cases[] = {
      {"vera-A3b__veraPDF test suite 6-8-t01-fail-a.pdf", PdfaLevel::Pdfa3b},
      {"vera-A2b__veraPDF test suite 6-4-2-t01-fail-a.pdf", PdfaLevel::Pdfa2b},
      {"vera-A4__veraPDF test suite 6-10-t01-fail-b.pdf", PdfaLevel::Pdfa2b},
      {"vera-A2b__veraPDF test suite 6-2-8-1-t01-fail-a.pdf", PdfaLevel::Pdfa2b},
  };
  for (const Case& c : cases) {
    auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / c.file));
    cos::Document doc = cos::Document::load(bytes).value();
    const auto report = preflight_fix(doc, c.level);
    ASSERT_TRUE(report) << c.file;
    for (const Finding& finding : report->remaining) EXPECT_FALSE(finding.fixable) << c.file << ": " << finding.message;
  }
}

}  // namespace
}  // namespace vl::preflight
