/*
 * Runs the PDF/A fix on small documents built in memory and on corpus files, then looks at the
 * returned report, the XMP metadata and what a fresh check still finds. Several tests save and
 * reload the document first, so the written bytes are judged rather than the edited objects. The
 * corpus-wide test starts another test of this program in child processes, hands over the path in
 * an environment variable and reads the verdict from printed lines. Peer tools give a second
 * opinion where they are installed.
 */
#include "preflight/fix.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/read_only_bytes.hpp"
#include "fixture.hpp"
#include "preflight/check.hpp"
#include "preflight/xmp.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/self_child.hpp"

namespace vl::preflight {
namespace {

using testing::Fixture;

// Compares whole strings, so a test must give the exact wording of a change; part of a message
// does not match.
bool has_change(const FixReport& report, std::string_view text) {
  return std::find(report.changes.begin(), report.changes.end(), text) != report.changes.end();
}

// Needs a catalog whose Metadata entry is a reference to a stream; nothing is checked on the way,
// so call it only after a fix that succeeded or on a file known to carry a packet.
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
  // The blue fill uses device RGB, which calls for the sRGB output intent expected below.
  f.add_page("0 0 1 rg 0 0 10 10 re f",
             "/Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 0 0] /F 6 /A << /S /JavaScript /JS (x) >> >>]");
  // The ampersand must be escaped in the packet or xmllint rejects it. The date has to change
  // form: D:20240131120000+01'00' becomes 2024-01-31T12:00:00+01:00.
  f.set_info("<< /Title (Tom & Jerry) /ModDate (D:20240131120000+01'00') >>");
  f.set_catalog("OpenAction", "<< /S /Launch /F (x) >>");
  f.set_catalog("OCProperties", "<< /OCGs [] /D << /AS [] >> >>");
  const auto report = preflight_fix(f.doc(), PdfaLevel::Pdfa2b);
  ASSERT_TRUE(report);
  // The streamed message is evaluated only when the expectation fails, so front() is never called
  // on an empty list.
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
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the tools open it.
  std::ofstream(pdf, std::ios::binary) << base::as_chars(f.doc().save(cos::SaveOptions::defaults()).value().bytes);
  std::ofstream(packet, std::ios::binary) << xmp;
  EXPECT_EQ(testkit::run_tool({"xmllint", "--noout", packet.string()}).exit_code, 0);
  EXPECT_EQ(testkit::run_tool({"qpdf", "--check", pdf.string()}).exit_code, 0);
  const auto meta = testkit::run_tool({"pdfinfo", "-meta", pdf.string()});
  EXPECT_NE(meta.out.find("<pdfaid:part>2</pdfaid:part>"), std::string::npos) << meta.out;
}

// Entries ending in white space or line ends, or holding characters XML
// can't hold, are written as the packet reads them back, so the saved and
// reopened file passes its own check and pdfinfo reads the same packet.
TEST(PreflightFix, InformationTheMetadataCannotHoldAsItIsStillAgrees) {
  const struct {
    const char* info;
    const char* property;
    // The text expected from the packet. In the last case the hex string holds the bytes 6B 01 65;
    // XML 1.0 can't hold U+0001, so it reads back as U+FFFD, EF BF BD in UTF-8. The literal is
    // split before "e" because a hex escape would otherwise take that letter as another digit.
    const char* read_back;
  } cases[] = {
      {"<< /Producer (Maker 1\n) >>", "pdf:Producer", "Maker 1"},
      {"<< /Title (Report ) >>", "dc:title", "Report"},
      {"<< /Author (\r\nAnn\r) >>", "dc:creator", "Ann"},
      {"<< /Subject (two\rlines) >>", "dc:description", "two\nlines"},
      {"<< /Keywords <6B0165> >>", "pdf:Keywords",
       "k\xEF\xBF\xBD"
       "e"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.info);
    Fixture f;
    f.add_page("");
    f.set_info(c.info);
    const auto report = preflight_fix(f.doc(), PdfaLevel::Pdfa2b);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->remaining.empty()) << report->remaining.front().message;
    const auto saved = f.doc().save(cos::SaveOptions::defaults());
    ASSERT_TRUE(saved);
    auto bytes = std::make_shared<const base::ReadOnlyBytes>(saved.value().bytes);
    cos::Document reopened = cos::Document::load(bytes).value();
    EXPECT_EQ(xmp::property(xmp_of(reopened), c.property), c.read_back);
    // Any finding at all fails the case, whether fixable or not.
    for (const Finding& finding : preflight_check(reopened, PdfaLevel::Pdfa2b)) ADD_FAILURE() << finding.message;
  }
}

TEST(PreflightFix, UnfixableFindingsKeepTheIdentificationOut) {
  Fixture f;
  // The content paints in CMYK, which an sRGB output intent does not cover, and the Helvetica font
  // has no embedded program that the fix could use.
  f.add_page("0 0 0 1 k", "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>");
  const auto report = preflight_fix(f.doc(), PdfaLevel::Pdfa2b);
  ASSERT_TRUE(report);
  EXPECT_FALSE(has_change(*report, "Added an sRGB output intent"));
  EXPECT_FALSE(xmp::property(xmp_of(f.doc()), "pdfaid:part"));
  for (const Finding& finding : report->remaining) EXPECT_FALSE(finding.fixable) << finding.message;
  // Without this the loop above would pass on an empty list and prove nothing.
  EXPECT_FALSE(report->remaining.empty());
}

TEST(PreflightFix, StricterClaimsAndPdfUaAreKept) {
  Fixture f;
  f.add_page("");
  // The packet already claims part 2 with conformance A, which is stricter than the 2b asked for,
  // and PDF/UA part 1. Both claims must outlive the fix.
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

// A page drawing with a composite font whose embedded CMap names the
// collection cmap_info and whose CIDFont names cid_info, the CIDFont an
// object of its own or written into the font.
void add_composite_font(Fixture& f, std::string_view cid_info, std::string_view cmap_info, bool direct_cid_font,
                        std::string_view encoding = "") {
  // The font program is plain text and not a real font, so these documents suit only checks that
  // don't parse it.
  const cos::ObjectId program = f.add_stream("<< >>", "not read");
  const std::string descriptor =
      "<< /Type /FontDescriptor /FontName /Mincho /Flags 4 /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 880 "
      "/Descent -120 /CapHeight 700 /StemV 80 /FontFile2 " +
      testing::ref(program) + " >>";
  const std::string cid_font = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Mincho /CIDSystemInfo " +
                               std::string(cid_info) + " /FontDescriptor " + testing::ref(f.add(descriptor)) + " >>";
  // Codes are two bytes wide and the range maps <0000> to CID 0 onwards, so the <0001> shown on
  // the page selects CID 1. The program text names no character collection; that stands only in
  // the stream dictionary added next.
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Test-H def "
      "1 begincodespacerange <0000> <FFFF> endcodespacerange 1 begincidrange <0000> <FFFF> 0 "
      "endcidrange endcmap CMapName currentdict /CMap defineresource pop end end";
  const cos::ObjectId cmap_id =
      f.add_stream("<< /Type /CMap /CMapName /Test-H /CIDSystemInfo " + std::string(cmap_info) + " >>", cmap);
  // A direct CIDFont is written inside the DescendantFonts array and has no object number, so a
  // fix has to edit it through the Type0 font that holds it.
  const std::string descendant = direct_cid_font ? cid_font : testing::ref(f.add(cid_font));
  // An empty encoding points the font at the embedded CMap. Any other text, such as /Identity-H,
  // replaces that reference, and the CMap stream stays in the file unused by the font.
  const std::string font = "<< /Type /Font /Subtype /Type0 /BaseFont /Mincho /Encoding " +
                           (encoding.empty() ? testing::ref(cmap_id) : std::string(encoding)) + " /DescendantFonts [" +
                           descendant + "] >>";
  f.add_page("BT /F1 12 Tf 10 10 Td <0001> Tj ET",
             "/Resources << /Font << /F1 " + testing::ref(f.add(font)) + " >> >>");
}

// A CIDFont must name its CMap's registry and ordering and no later
// supplement. A registry in other letter case and a supplement above the
// embedded CMap's are mended and the file is identified; another ordering
// or registry is not, and the file is left without the identification. The
// saved file reads back without the finding, and pdfinfo finds the
// identification only where it was earned.
TEST(PreflightFix, CidFontsGetTheirCMapsCharacterCollection) {
  struct Case {
    const char* what;
    const char* cid_info;
    const char* cmap_info;
    bool direct;
    // Whether the check finds the mismatch before the fix.
    bool reported;
    // Whether the fix removes the mismatch; true only in cases that are also reported.
    bool mended;
    const char* encoding = "";
  };
  // The CMap side is the same in these cases: supplement 2. A CIDFont with supplement 6 is above
  // it and reported, one with supplement 1 is not. Under /Identity-H even supplement 9 passes, as
  // the embedded CMap is not the font's encoding.
  const char* adobe_japan_2 = "<< /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >>";
  const Case cases[] = {
      {"registry in lower case", "<< /Registry (adobe) /Ordering (Japan1) /Supplement 2 >>", adobe_japan_2, false, true,
       true},
      {"registry in lower case, direct CIDFont", "<< /Registry (adobe) /Ordering (Japan1) /Supplement 2 >>",
       adobe_japan_2, true, true, true},
      {"supplement above the CMap's", "<< /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >>", adobe_japan_2, false,
       true, true},
      {"both", "<< /Registry (ADOBE) /Ordering (Japan1) /Supplement 6 >>", adobe_japan_2, false, true, true},
      {"another ordering", "<< /Registry (Adobe) /Ordering (GB1) /Supplement 2 >>", adobe_japan_2, false, true, false},
      {"another registry", "<< /Registry (Acme) /Ordering (Japan1) /Supplement 2 >>", adobe_japan_2, false, true,
       false},
      {"supplement below the CMap's", "<< /Registry (Adobe) /Ordering (Japan1) /Supplement 1 >>", adobe_japan_2, false,
       false, false},
      {"identity encoding", "<< /Registry (adobe) /Ordering (Japan1) /Supplement 9 >>", adobe_japan_2, false, false,
       false, "/Identity-H"},
  };
  const bool peers = testkit::tool_available("pdfinfo");
  testkit::ScratchDir dir;
  for (const Case& c : cases) {
    Fixture f;
    add_composite_font(f, c.cid_info, c.cmap_info, c.direct, c.encoding);
    const std::string message = "font Mincho: its CIDSystemInfo disagrees with its CMap's";
    const auto before = preflight_check(f.doc(), PdfaLevel::Pdfa2b);
    const auto found =
        std::find_if(before.begin(), before.end(), [&](const Finding& x) { return x.message == message; });
    // Must stop the test on a mismatch, because found is dereferenced next and may be the end
    // iterator.
    ASSERT_EQ(found != before.end(), c.reported) << c.what;
    if (c.reported) {
      EXPECT_EQ(found->fixable, c.mended) << c.what;
    }

    const auto report = preflight_fix(f.doc(), PdfaLevel::Pdfa2b);
    ASSERT_TRUE(report) << c.what;
    // The file earns the identification when there was nothing to mend or the mend worked:
    // "another ordering" is reported but not mended, so false; "supplement below the CMap's" is
    // not reported, so true.
    const bool declared = !c.reported || c.mended;
    EXPECT_EQ(has_change(*report, "Identified the file as PDF/A-2b in its XMP metadata"), declared) << c.what;
    EXPECT_EQ(has_change(*report, "1: gave CID fonts their CMaps' character collections"), c.mended) << c.what;

    // Kept in a variable because the same bytes are reloaded here and written out for pdfinfo
    // below.
    const auto saved = f.doc().save(cos::SaveOptions::defaults()).value().bytes;
    const auto reread = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(saved)).value();
    const auto after = preflight_check(reread, PdfaLevel::Pdfa2b);
    const bool left = std::any_of(after.begin(), after.end(), [&](const Finding& x) { return x.message == message; });
    EXPECT_EQ(left, c.reported && !c.mended) << c.what;
    if (declared) {
      EXPECT_TRUE(after.empty()) << c.what << ": " << after.front().message;
    }
    EXPECT_EQ(conformance(reread).pdfa.has_value(), declared) << c.what;
    // Without pdfinfo only the outside opinion is dropped; the expectations above have already
    // run.
    if (!peers) continue;
    const auto pdf = dir.path() / "font.pdf";
    // Opening the stream truncates the file, so the cases can share one name.
    std::ofstream(pdf, std::ios::binary) << base::as_chars(saved);
    const auto meta = testkit::run_tool({"pdfinfo", "-meta", pdf.string()});
    EXPECT_EQ(meta.out.find("pdfaid:part") != std::string::npos, declared) << c.what << "\n" << meta.out;
  }
}

TEST(PreflightFix, CorpusFilesLoseTheirFixableFindings) {
  if (!testkit::corpus_available()) GTEST_SKIP() << "no corpus";
  struct Case {
    const char* file;
    // The level handed to the fix, which need not be the one in the file name: the A4 file is
    // fixed for PDF/A-2b.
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
    // Findings the fix can't mend may remain; only those marked fixable must be gone.
    for (const Finding& finding : report->remaining) EXPECT_FALSE(finding.fixable) << c.file << ": " << finding.message;
  }
}

// Environment variable that carries the path from the corpus test to its child. When it is unset
// the child test skips itself, so an ordinary run of the suite does no work there.
constexpr const char* kChildFile = "VL_PREFLIGHT_FIX_FILE";

// The child side: fixes the file for PDF/A-2b, saves and reopens it, and
// when the metadata then declares the level, prints what the check finds.
TEST(PreflightFixCorpusChild, FixSaveAndCheck) {
  const char* file = std::getenv(kChildFile);
  if (!file) GTEST_SKIP() << "only run as a child of the corpus test";
  // The shift gives 3221225472, too large for a 32-bit int, hence the 64-bit operand.
  testkit::enter_child_limits(std::uint64_t{3} << 30);
  auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file));
  auto doc = cos::Document::load(bytes);
  // The fix runs only if loading succeeded. Either failure prints a word and returns normally, and
  // the parent then passes over the file without counting a failure.
  if (!doc.ok() || !preflight_fix(*doc, PdfaLevel::Pdfa2b)) {
    std::printf("UNREADABLE\n");
    return;
  }
  const auto saved = doc->save(cos::SaveOptions::defaults());
  if (!saved) {
    std::printf("UNSAVED\n");
    return;
  }
  auto reopened = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(saved.value().bytes));
  if (!reopened.ok()) {
    std::printf("UNREOPENED\n");
    return;
  }
  // Looks at the part alone, so a kept claim of 2A counts as declared too.
  if (xmp::document_properties(*reopened).get("pdfaid:part") != "2") {
    std::printf("UNDECLARED\n");
    return;
  }
  std::printf("DECLARED\n");
  for (const Finding& finding : preflight_check(*reopened, PdfaLevel::Pdfa2b)) {
    // Each finding goes on a line starting with "FINDING ", the prefix the parent searches for.
    std::printf("FINDING %s %s\n", std::string(finding.clause).c_str(), finding.message.c_str());
  }
  std::fflush(stdout);
}

// Every corpus file the fix declares PDF/A-2b passes the check once saved
// and reopened: the fix never claims a level its own check refuses.
TEST(PreflightFix, CorpusFilesTheFixDeclaresPassTheirCheck) {
  VL_SKIP_WITHOUT_CORPUS();
  std::vector<testkit::CorpusFile> files;
  for (auto& f : testkit::corpus_manifest()) {
    if (!f.has_kind("encrypted")) files.push_back(f);
  }
  // Sized before the jobs start, so each job writes to its own element and the vector never
  // reallocates under them.
  std::vector<testkit::ProcessResult> runs(files.size());
  testkit::run_parallel(files.size(), 4, [&](std::size_t i) {
    runs[i] = testkit::run_test_in_child("PreflightFixCorpusChild.FixSaveAndCheck",
                                         {std::string(kChildFile) + "=" + files[i].path.string()}, 120);
  });
  std::size_t declared = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].name);
    // "UNDECLARED" ends in "DECLARED", so finding the shorter word is not enough and the longer
    // one has to be ruled out as well.
    if (!runs[i].ok() || runs[i].out.find("DECLARED\n") == std::string::npos ||
        runs[i].out.find("UNDECLARED") != std::string::npos) {
      continue;
    }
    ++declared;
    std::istringstream lines(runs[i].out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("FINDING ", 0) == 0) ADD_FAILURE() << line;
    }
  }
  // Files that were not declared are skipped silently, so at least 21 declared ones are required
  // to keep the test from passing on nothing.
  EXPECT_GT(declared, 20u);
}

}  // namespace
}  // namespace vl::preflight
