// Office export through the engine: the limits, the title, and files made
// from a corpus document that peers read back with its words in order.
#include "engine/office_export.hpp"

#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::engine::exporting {
namespace {

FileBytes shared(base::ByteVec bytes) { return std::make_shared<const base::ByteVec>(std::move(bytes)); }

constexpr OfficeFormat kFormats[] = {OfficeFormat::Docx, OfficeFormat::Html, OfficeFormat::Rtf, OfficeFormat::Xlsx,
                                     OfficeFormat::Pptx};

TEST(OfficeExport, RefusesWhatTheFormatsCannotHold) {
  Engine engine;
  const DocumentId big =
      engine.open("big.pdf", std::nullopt, shared(testkit::numbered_pdf(1001)), std::nullopt).value();
  for (const OfficeFormat format : kFormats) {
    EXPECT_EQ(export_office(*engine.document(big), format).error(),
              "Office export supports at most 1000 pages; split this document first");
  }
  const DocumentId long_text =
      engine.open("long.pdf", std::nullopt, shared(testkit::text_pdf({std::string(40000, 'x')})), std::nullopt).value();
  for (const OfficeFormat format : kFormats) {
    const auto made = export_office(*engine.document(long_text), format);
    if (format == OfficeFormat::Xlsx) {
      EXPECT_EQ(made.error(), "A text block exceeds Excel's 32767-character cell limit; use text or Word export");
    } else {
      EXPECT_TRUE(made.ok()) << office_format_name(format);
    }
  }
  EXPECT_EQ(office_format("HTM"), OfficeFormat::Html);
  EXPECT_EQ(office_format("odt"), std::nullopt);
}

TEST(OfficeExport, TitleFromInfoElseTheName) {
  Engine engine;
  const auto title_of = [&](std::string name, const FileBytes& bytes) {
    return office_title(*engine.document(engine.open(std::move(name), std::nullopt, bytes, std::nullopt).value()));
  };
  EXPECT_EQ(title_of("x.pdf", test::one_page_pdf("Quarterly report")), "Quarterly report");
  const FileBytes untitled = shared(testkit::text_pdf({"a"}));
  EXPECT_EQ(title_of("report.pdf", untitled), "report");
  EXPECT_EQ(title_of("report.PDF", untitled), "report.PDF");
  EXPECT_EQ(title_of("a.pdf.pdf", untitled), "a.pdf");
}

// Each format made from a corpus paper: a sound package or page whose text
// holds at least 90 % of pdftotext's words, counted with repeats (0.93 to
// 0.94 measured: the page editor's lines split some kerned words). Order
// is not compared: two-column pages read here top to bottom.
TEST(OfficeExport, CorpusPaperKeepsItsWordsInEveryFormat) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("python3") || !testkit::tool_available("pdftotext")) GTEST_SKIP() << "no peers";
  const std::filesystem::path pdf = testkit::corpus_dir() / "pdfjs__tracemonkey.pdf";
  const base::ByteVec bytes = testkit::read_file(pdf);
  if (bytes.empty()) GTEST_SKIP() << "pdfjs__tracemonkey.pdf is missing";
  Engine engine;
  const DocumentId id = engine.open("tracemonkey.pdf", std::nullopt, shared(bytes), std::nullopt).value();
  const testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::run_tool({"pdftotext", pdf.string(), (dir / "peer.txt").string()}).ok());
  const std::string script = R"(import sys, re, zipfile, collections, html
import xml.etree.ElementTree as ET
path, kind, peer = sys.argv[1], sys.argv[2], sys.argv[3]
def words(t): return re.findall(r'[A-Za-z0-9]+', t)
if kind in ('docx', 'xlsx', 'pptx'):
    z = zipfile.ZipFile(path); assert z.testzip() is None
    parts = [n for n in z.namelist() if n.endswith('.xml') or n.endswith('.rels')]
    for n in parts: ET.fromstring(z.read(n))
    body = {'docx': ['word/document.xml'], 'xlsx': sorted(n for n in parts if 'worksheets/sheet' in n),
            'pptx': sorted((n for n in parts if re.match(r'ppt/slides/slide\d+\.xml$', n)), key=lambda n: int(re.findall(r'\d+', n)[0]))}[kind]
    text = ' '.join(' '.join(e.text or '' for e in ET.fromstring(z.read(n)).iter() if e.tag.endswith('}t')) for n in body)
elif kind == 'html':
    text = html.unescape(re.sub(r'<[^>]+>', ' ', open(path, encoding='utf-8').read()))
else:
    text = re.sub(r'\\u-?\d+\?|\\[a-z]+-?\d* ?|[{}]', ' ', open(path, encoding='utf-8').read())
ours, theirs = words(text.replace('\ufb01', 'fi').replace('\ufb02', 'fl')), words(open(peer, encoding='utf-8', errors='replace').read())
left = collections.Counter(ours)
kept = 0
for w in theirs:
    if left[w] > 0: left[w] -= 1; kept += 1
print('%.3f' % (kept / max(len(theirs), 1)))
)";
  for (const OfficeFormat format : kFormats) {
    const std::string name(office_format_name(format));
    const auto made = export_office(*engine.document(id), format);
    ASSERT_TRUE(made.ok()) << name << ": " << made.error();
    ASSERT_TRUE(testkit::write_file(dir / ("out." + name), *made));
    if (format != OfficeFormat::Html && format != OfficeFormat::Rtf && testkit::tool_available("unzip")) {
      EXPECT_TRUE(testkit::run_tool({"unzip", "-tq", (dir / ("out." + name)).string()}).ok()) << name;
    }
    if (format == OfficeFormat::Html && testkit::tool_available("xmllint")) {
      const auto lint = testkit::run_tool({"xmllint", "--html", "--noout", (dir / "out.html").string()});
      EXPECT_TRUE(lint.ok() && lint.err.empty()) << lint.err.substr(0, 500);
    }
    const auto kept = testkit::run_tool(
        {"python3", "-c", script, (dir / ("out." + name)).string(), name, (dir / "peer.txt").string()});
    ASSERT_TRUE(kept.ok()) << name << ": " << kept.err;
    EXPECT_GE(std::stod(kept.out), 0.90) << name << " kept " << kept.out;
  }
}

}  // namespace
}  // namespace vl::engine::exporting
