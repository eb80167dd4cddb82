// Office export through the engine: the limits, the title, and files made
// from a corpus document that peers read back with its words in order.
#include "engine/office_export.hpp"

#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::engine::exporting {
namespace {

FileBytes shared(base::ByteVec bytes) { return std::make_shared<const base::ReadOnlyBytes>(std::move(bytes)); }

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

// The share of the peer's words (pdftotext of the source) found in what we
// made, counted with repeats: python3 -c kWordsKept made kind peer.txt,
// kind docx, xlsx or pptx (a package), html, rtf, csv (a folder of one CSV
// file a sheet) or text.
constexpr const char* kWordsKept = R"(import sys, os, re, zipfile, collections, html, csv
import xml.etree.ElementTree as ET
path, kind, peer = sys.argv[1], sys.argv[2], sys.argv[3]
def words(t): return re.findall(r'[A-Za-z0-9]+', t.replace('\ufb01', 'fi').replace('\ufb02', 'fl'))
if kind in ('docx', 'xlsx', 'pptx'):
    z = zipfile.ZipFile(path); assert z.testzip() is None
    parts = [n for n in z.namelist() if n.endswith('.xml') or n.endswith('.rels')]
    for n in parts: ET.fromstring(z.read(n))
    body = {'docx': ['word/document.xml'], 'xlsx': sorted(n for n in parts if 'worksheets/sheet' in n),
            'pptx': sorted((n for n in parts if re.match(r'ppt/slides/slide\d+\.xml$', n)), key=lambda n: int(re.findall(r'\d+', n)[0]))}[kind]
    text = ' '.join(' '.join(e.text or '' for e in ET.fromstring(z.read(n)).iter() if e.tag.endswith('}t')) for n in body)
elif kind == 'html':
    text = html.unescape(re.sub(r'<[^>]+>', ' ', open(path, encoding='utf-8').read()))
elif kind == 'rtf':
    text = re.sub(r'\\u-?\d+\?|\\[a-z]+-?\d* ?|[{}]', ' ', open(path, encoding='utf-8').read())
elif kind == 'csv':
    text = ' '.join(' '.join(' '.join(row) for row in csv.reader(open(os.path.join(path, sheet), encoding='utf-8', errors='replace')))
                    for sheet in sorted(os.listdir(path)))
else:
    text = open(path, encoding='utf-8', errors='replace').read()
ours, theirs = words(text), words(open(peer, encoding='utf-8', errors='replace').read())
left = collections.Counter(ours)
kept = 0
for w in theirs:
    if left[w] > 0: left[w] -= 1; kept += 1
print('%.3f' % (kept / max(len(theirs), 1)))
)";

// Each format made from a corpus paper: a sound package or page whose text
// holds nearly all of pdftotext's words, counted with repeats (0.94 to 0.95
// measured: the text reader's lines glue some words set apart by position
// alone, and pdftotext prints a chart font's codes as words). Order is
// compared by the next test.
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
        {"python3", "-c", kWordsKept, (dir / ("out." + name)).string(), name, (dir / "peer.txt").string()});
    ASSERT_TRUE(kept.ok()) << name << ": " << kept.err;
    EXPECT_GE(std::stod(kept.out), 0.93) << name << " kept " << kept.out;
  }
}

// Of the word pairs that stand next to each other on page 1 of pdftotext
// -raw (content order, line-end hyphens joined, ligatures unfolded), the
// share that stand next to each other before the first page break of the
// DOCX; then whether the left column's heading comes before the right
// column's first paragraph: python3 -c kPairsKept out.docx raw.txt.
constexpr const char* kPairsKept = R"(import sys, re, zipfile, collections, unicodedata
import xml.etree.ElementTree as ET
body = zipfile.ZipFile(sys.argv[1]).read('word/document.xml').decode('utf-8').split('w:type="page"')[0]
words = []
for p in re.findall(r'<w:p[ >].*?</w:p>', body):
    words += unicodedata.normalize('NFKC', ''.join(ET.fromstring('<t>%s</t>' % t).text or '' for t in re.findall(r'<w:t[^>]*>(.*?)</w:t>', p))).split()
text = ''
for line in open(sys.argv[2], encoding='utf-8').read().split('\f')[0].split('\n'):
    line = line.strip()
    if len(text) > 1 and text[-1] == '-' and text[-2].isalpha() and line[:1].islower(): text = text[:-1] + line
    else: text += ' ' + line
raw = unicodedata.normalize('NFKC', text).split()
pairs = lambda w: collections.Counter(zip(w, w[1:]))
theirs = pairs(raw)
joined = ' '.join(words)
print('%.3f %d' % (sum((theirs & pairs(words)).values()) / sum(theirs.values()),
                   -1 < joined.find('1. Introduction') < joined.find('Compilers for statically typed')))
)";

// Page 1 of a two-column paper: the DOCX reads it column by column, so
// that nearly every pair of neighbouring words of the page stays together
// (0.977 measured; the pairs lost are a line whose word spaces the text
// runs do not carry) and "1. Introduction" comes before the right column.
TEST(OfficeExport, TwoColumnPaperReadsColumnByColumn) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("python3") || !testkit::tool_available("pdftotext")) GTEST_SKIP() << "no peers";
  const std::filesystem::path pdf = testkit::corpus_dir() / "pdfjs__tracemonkey.pdf";
  const base::ByteVec bytes = testkit::read_file(pdf);
  if (bytes.empty()) GTEST_SKIP() << "pdfjs__tracemonkey.pdf is missing";
  Engine engine;
  const DocumentId id = engine.open("tracemonkey.pdf", std::nullopt, shared(bytes), std::nullopt).value();
  const testkit::ScratchDir dir;
  ASSERT_TRUE(
      testkit::run_tool({"pdftotext", "-raw", "-f", "1", "-l", "1", pdf.string(), (dir / "raw.txt").string()}).ok());
  const auto made = export_office(*engine.document(id), OfficeFormat::Docx);
  ASSERT_TRUE(made.ok()) << made.error();
  ASSERT_TRUE(testkit::write_file(dir / "out.docx", *made));
  const auto kept =
      testkit::run_tool({"python3", "-c", kPairsKept, (dir / "out.docx").string(), (dir / "raw.txt").string()});
  ASSERT_TRUE(kept.ok()) << kept.err;
  EXPECT_GE(std::stod(kept.out), 0.975) << kept.out;
  EXPECT_EQ(kept.out.substr(kept.out.find(' ') + 1, 1), "1") << kept.out;
}

// LibreOffice's filter options for CSV: comma, double quote, UTF-8, from
// line 1, and (the last) every sheet into a file of its own.
constexpr const char* kEverySheetAsCsv =
    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1";

// The files LibreOffice makes of ours: every format opens, the flowing ones
// print nearly every word of the source, the sheet's cells hold them, and
// the table of the paper's tag encoding reads back cell by cell from the
// word-processing file and from the sheet.
TEST(OfficeExport, LibreOfficeOpensEveryFormat) {
  VL_SKIP_WITHOUT_CORPUS();
  // Debian's python3, which has the document readers; a python3 of its own
  // earlier on the path may not.
  const std::string python = "/usr/bin/python3";
  if (!testkit::tool_available("soffice") || !testkit::tool_available("pdftotext") ||
      !std::filesystem::exists(python)) {
    GTEST_SKIP() << "no soffice, pdftotext or python3";
  }
  const std::filesystem::path pdf = testkit::corpus_dir() / "pdfjs__tracemonkey.pdf";
  Engine engine;
  const DocumentId id =
      engine.open("tracemonkey.pdf", std::nullopt, shared(testkit::read_file(pdf)), std::nullopt).value();
  const testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::run_tool({"pdftotext", pdf.string(), (dir / "peer.txt").string()}).ok());
  // Each test run its own profile: two soffice processes sharing one wait
  // for each other or fail.
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  for (const OfficeFormat format : kFormats) {
    const std::string name(office_format_name(format));
    const auto made = export_office(*engine.document(id), format);
    ASSERT_TRUE(made.ok()) << name << ": " << made.error();
    const std::filesystem::path file = dir / ("tracemonkey." + name);
    ASSERT_TRUE(testkit::write_file(file, *made));
    // A sheet printed cuts cells at their neighbours: its words are read
    // from the cells, as text.
    const bool sheet = format == OfficeFormat::Xlsx;
    const auto converted =
        testkit::run_tool({"soffice", profile, "--headless", "--convert-to", sheet ? kEverySheetAsCsv : "pdf",
                           "--outdir", (dir / name).string(), file.string()},
                          {.seconds = 180});
    ASSERT_TRUE(converted.ok()) << name << ": " << converted.describe() << converted.err;
    // One CSV file a sheet, "tracemonkey-Page 1.csv" and on.
    const std::filesystem::path back = dir / name / (sheet ? "tracemonkey-Page 1.csv" : "tracemonkey.pdf");
    ASSERT_TRUE(std::filesystem::exists(back)) << name << ": " << converted.out << converted.err;
    std::filesystem::path text = dir / name;
    if (!sheet) {
      text = dir / name / "tracemonkey.txt";
      ASSERT_TRUE(testkit::run_tool({"pdftotext", back.string(), text.string()}).ok()) << name;
    }
    const auto kept = testkit::run_tool(
        {python, "-c", kWordsKept, text.string(), sheet ? "csv" : "text", (dir / "peer.txt").string()});
    ASSERT_TRUE(kept.ok()) << name << ": " << kept.err;
    EXPECT_GE(std::stod(kept.out), 0.92) << name << " kept " << kept.out;
  }

  const std::string tables = R"(import sys, docx, openpyxl
want = [['Tag', 'JS Type', 'Description'], ['xx1', 'number', '31-bit integer representation'],
        ['000', 'object', 'pointer to JSObject handle'], ['110', 'boolean']]
def found(rows):
    rows = [[c.strip() for c in r if c and c.strip()] for r in rows]
    return all(any(r[-len(w):] == w or r[:len(w)] == w for r in rows) for w in want)
d = docx.Document(sys.argv[1])
print('docx', any(found([[c.text for c in r.cells] for r in t.rows]) for t in d.tables))
book = openpyxl.load_workbook(sys.argv[2])
print('xlsx', any(found([[str(v) if v is not None else '' for v in r] for r in s.iter_rows(values_only=True)]) for s in book.worksheets))
)";
  const auto read = testkit::run_tool(
      {python, "-c", tables, (dir / "tracemonkey.docx").string(), (dir / "tracemonkey.xlsx").string()});
  ASSERT_TRUE(read.ok()) << read.err;
  EXPECT_EQ(read.out, "docx True\nxlsx True\n");
}

}  // namespace
}  // namespace vl::engine::exporting
