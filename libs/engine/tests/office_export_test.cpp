// Office export through the engine: the limits, the title, and files made
// from a corpus document that peers read back with its words in order.
#include "engine/office_export.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>
#include <sstream>

#include "base/read_only_bytes.hpp"
#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "engine/engine.hpp"
#include "engine/exporting.hpp"
#include "engine_test_support.hpp"
#include "fonts/parsed_font.hpp"
#include "render/text/char_classes.hpp"
#include "testkit/corpus.hpp"
#include "testkit/pdf_builder.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::engine::exporting {
namespace {

FileBytes shared(base::ByteVec bytes) { return std::make_shared<const base::ReadOnlyBytes>(std::move(bytes)); }

// A corpus file opened under its name without the suite's prefix; none
// when the corpus lacks it.
std::optional<DocumentId> open_corpus_file(Engine& engine, const std::string& file) {
  base::ByteVec bytes = testkit::read_file(testkit::corpus_dir() / file);
  if (bytes.empty()) return std::nullopt;
  const std::size_t prefix = file.find("__");
  const std::string name = prefix == std::string::npos ? file : file.substr(prefix + 2);
  return engine.open(name, std::nullopt, shared(std::move(bytes)), std::nullopt).value();
}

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

namespace names = cos::names;

// The text of each format, one paragraph, cell or text box a line, as
// their readers see it: python3 -c kFormatText file kind.
constexpr const char* kFormatText = R"(import sys, re, zipfile, html
path, kind = sys.argv[1], sys.argv[2]
def parts(pattern):
    z = zipfile.ZipFile(path)
    return [z.read(n).decode() for n in sorted(z.namelist()) if re.fullmatch(pattern, n)]
def lines(texts, block, run):
    return [''.join(html.unescape(t) for t in re.findall(run, b, re.S)) for x in texts for b in re.findall(block, x, re.S)]
if kind == 'docx': out = lines(parts(r'word/document\.xml'), r'<w:p[ >].*?</w:p>', r'<w:t[^>]*>(.*?)</w:t>')
elif kind == 'xlsx': out = lines(parts(r'xl/worksheets/sheet\d+\.xml'), r'<c .*?</c>', r'<t[^>]*>(.*?)</t>')
elif kind == 'pptx': out = lines(parts(r'ppt/slides/slide\d+\.xml'), r'<a:p>.*?</a:p>', r'<a:t[^>]*>(.*?)</a:t>')
elif kind == 'html':
    body = open(path, encoding='utf-8').read().split('<body>')[1]
    out = [html.unescape(re.sub(r'<[^>]+>', '', m[1])) for m in re.findall(r'<(p|h1|h2|td)\b[^>]*>(.*?)</\1>', body, re.S)]
else:
    rtf = open(path, encoding='utf-8').read()
    def plain(t):
        t = re.sub(r'\\u(-?\d+)\?', lambda m: chr(int(m[1]) & 0xFFFF), t)
        return re.sub(r'\\([\\{}])', r'\1', t)
    out = [plain(m) for m in re.findall(r'\{\\(?:pard|intbl)[^ ]* (.*?)(?:\\par\}|\}\\cell)', rtf)]
print('\n'.join(out))
)";

// Every format's lines (kFormatText) of the document; empty without python3.
std::vector<std::pair<std::string, std::string>> format_texts(const Document& session) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!testkit::tool_available("python3")) return out;
  const testkit::ScratchDir dir;
  for (const OfficeFormat format : kFormats) {
    const std::string name(office_format_name(format));
    const auto made = export_office(session, format);
    EXPECT_TRUE(made.ok()) << name;
    if (!made.ok()) continue;
    EXPECT_TRUE(testkit::write_file(dir / ("out." + name), *made));
    const auto read = testkit::run_tool({"python3", "-c", kFormatText, (dir / ("out." + name)).string(), name});
    EXPECT_TRUE(read.ok()) << name << ": " << read.err;
    out.emplace_back(name, read.out);
  }
  return out;
}

std::string page_text_of(const Document& session) {
  ExportSource source = ExportSource::from_document(session);
  auto text = page_text(source, 0);
  EXPECT_TRUE(text.ok());
  return text.ok() ? *text : "";
}

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Lines of 20-point DejaVu Sans, 40 points apart, embedded as a CID
// TrueType font (Identity-H, a ToUnicode map), drawn glyph by glyph from
// left to right: the words' characters in visual order, no space glyphs,
// words 6 points apart.
FileBytes glyph_by_glyph_page(const base::ByteVec& program, const fonts::ParsedFont& font,
                              const std::vector<std::vector<std::u32string>>& visual_lines) {
  std::string content = "BT /F1 20 Tf ";
  std::string widths, unicode;
  std::size_t mapped = 0;
  char entry[96];
  for (std::size_t line = 0; line < visual_lines.size(); ++line) {
    double x = 72;
    for (const std::u32string& word : visual_lines[line]) {
      for (const char32_t c : word) {
        const std::uint32_t glyph = font.glyph_index(c).value_or(0);
        const double advance = font.advance(glyph).value_or(0) * 1000 / font.units_per_em();
        std::snprintf(entry, sizeof entry, "1 0 0 1 %.2f %zu Tm <%04X> Tj ", x, 700 - 40 * line, glyph);
        content += entry;
        std::snprintf(entry, sizeof entry, "%u [%.0f] ", glyph, advance);
        widths += entry;
        std::snprintf(entry, sizeof entry, "<%04X> <%04X>\n", glyph, static_cast<unsigned>(c));
        unicode += entry;
        ++mapped;
        x += advance * 20 / 1000;
      }
      x += 6;
    }
  }
  content += "ET";
  const std::string to_unicode =
      "/CIDInit /ProcSet findresource begin begincmap 1 begincodespacerange <0000> <FFFF> "
      "endcodespacerange " +
      std::to_string(mapped) + " beginbfchar\n" + unicode + "endbfchar endcmap";
  cos::Document doc = cos::Document::new_document();
  const auto add = [&](cos::Object o) { return doc.add_object(std::move(o)).value(); };
  const cos::ObjectId file = add(cos::Stream::new_compressed(cos::Dictionary(), program));
  const cos::ObjectId cmap = add(cos::Stream(cos::Dictionary(), base::to_vec(to_unicode)));
  const cos::ObjectId descriptor =
      add(cos::Dictionary::from_iter({{names::kType, cos::Object::name("FontDescriptor")},
                                      {"FontName", cos::Object::name("DejaVuSans")},
                                      {"Flags", cos::Object(4)},
                                      {"FontBBox", cos::Object::Array{-1021, -463, 1793, 1232}},
                                      {"ItalicAngle", cos::Object(0)},
                                      {"Ascent", cos::Object(928)},
                                      {"Descent", cos::Object(-236)},
                                      {"CapHeight", cos::Object(729)},
                                      {"StemV", cos::Object(80)},
                                      {"FontFile2", file}}));
  const cos::ObjectId cid_font = add(cos::Object(cos::Dictionary::from_iter(
      {{names::kType, cos::Object::name("Font")},
       {names::kSubtype, cos::Object::name("CIDFontType2")},
       {"BaseFont", cos::Object::name("DejaVuSans")},
       {"CIDSystemInfo",
        cos::Dictionary::from_iter({{"Registry", cos::Object::from_string(cos::PdfString::from_text("Adobe"))},
                                    {"Ordering", cos::Object::from_string(cos::PdfString::from_text("Identity"))},
                                    {"Supplement", cos::Object(0)}})},
       {"FontDescriptor", descriptor},
       {"CIDToGIDMap", cos::Object::name("Identity")},
       {"W", testkit::cos_object("[" + widths + "]")}})));
  const cos::ObjectId type0 = add(cos::Dictionary::from_iter({{names::kType, cos::Object::name("Font")},
                                                              {names::kSubtype, cos::Object::name("Type0")},
                                                              {"BaseFont", cos::Object::name("DejaVuSans")},
                                                              {"Encoding", cos::Object::name("Identity-H")},
                                                              {"DescendantFonts", cos::Object::Array{cid_font}},
                                                              {"ToUnicode", cmap}}));
  const cos::ObjectId stream = add(cos::Stream(cos::Dictionary(), base::to_vec(content)));
  const cos::ObjectId page = add(cos::Dictionary::from_iter(
      {{names::kType, cos::Object::name(names::kPage)},
       {names::kParent, cos::ObjectId{1, 0}},
       {names::kMediaBox, cos::Object::Array{0, 0, 612, 792}},
       {names::kContents, stream},
       {names::kResources,
        cos::Dictionary::from_iter({{names::kFont, cos::Dictionary::from_iter({{"F1", type0}})}})}}));
  (void)doc.update_dictionary(1, 0, [&](cos::Dictionary& d) {
    d.set(names::kKids, cos::Object::Array{page});
    d.set(names::kCount, cos::Object(1));
  });
  return std::make_shared<const base::ReadOnlyBytes>(doc.save(cos::SaveOptions::defaults()).value().bytes);
}

// Arabic drawn in visual order reads in every format as `text` reads it:
// its words in logical order, the word spaces `text` infers from the gaps,
// right-to-left stretches marked so where the format can say it.
TEST(OfficeExport, RightToLeftTextReadsAsTextReadsIt) {
  const base::ByteVec program = testkit::read_file(kDejaVu);
  const std::optional<fonts::ParsedFont> font = fonts::ParsedFont::parse(program);
  if (!font || !font->glyph_index(U'\u0645')) GTEST_SKIP() << "needs " << kDejaVu;
  // Logically "مرحبا بكم 1420 PDF", a right-to-left line: it reads from the
  // right, so leftmost stands PDF, then 1420, then بكم's last letter.
  const std::u32string first = U"\u0645\u0631\u062D\u0628\u0627", second = U"\u0628\u0643\u0645";
  const std::vector<std::u32string> visual{
      U"PDF", U"1420", {second.rbegin(), second.rend()}, {first.rbegin(), first.rend()}};
  test::Opened o;
  test::open(o, glyph_by_glyph_page(program, *font, {visual}));
  const std::string text = page_text_of(o.session());
  EXPECT_EQ(text, "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83\xD9\x85 1420 PDF");
  const auto texts = format_texts(o.session());
  if (texts.empty()) GTEST_SKIP() << "no python3";
  for (const auto& [format, lines] : texts) EXPECT_EQ(lines, text + "\n") << format;
  const auto docx = export_office(o.session(), OfficeFormat::Docx);
  const auto html = export_office(o.session(), OfficeFormat::Html);
  const testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "out.docx", *docx));
  if (testkit::tool_available("unzip")) {
    const std::string xml = testkit::run_tool({"unzip", "-p", (dir / "out.docx").string(), "word/document.xml"}).out;
    EXPECT_NE(xml.find("<w:rtl/>"), std::string::npos) << xml;
  }
  EXPECT_NE(base::as_chars(*html).find(
                "<span dir=\"rtl\">\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83\xD9\x85</span> 1420 PDF"),
            std::string::npos);
}

// The words of a line as they stand left to right: the text split at
// spaces, the order of the words given, each word of right-to-left letters
// with its letters reversed.
std::vector<std::u32string> standing(const std::vector<std::u32string>& words) {
  std::vector<std::u32string> out;
  for (const std::u32string& word : words) {
    const bool rtl = std::any_of(word.begin(), word.end(), render::text::is_rtl_char);
    out.push_back(rtl ? std::u32string(word.rbegin(), word.rend()) : word);
  }
  return out;
}

// Right-to-left lines that hold numbers and Latin words, drawn left to
// right, read in logical order in `text` and in every format.
TEST(OfficeExport, MixedRightToLeftLinesReadInLogicalOrder) {
  const base::ByteVec program = testkit::read_file(kDejaVu);
  const std::optional<fonts::ParsedFont> font = fonts::ParsedFont::parse(program);
  if (!font || !font->glyph_index(U'\u0645') || !font->glyph_index(U'\u05d0')) GTEST_SKIP() << "needs " << kDejaVu;
  const std::vector<std::vector<std::u32string>> lines = {
      standing({U"دينار", U"4500", U"تبلغ", U"2027", U"لعام", U"الميزانية"}),
      standing({U"أمس", U"Microsoft", U"Word", U"إلى", U"التقرير", U"إرسال", U"تم"}),
      standing({U"שקלים", U"1250", U"הוא", U"2027", U"לשנת", U"התקציב"}),
      standing({U"למשרד", U"PDF", U"הקובץ", U"את", U"שלחנו"}),
  };
  test::Opened o;
  test::open(o, glyph_by_glyph_page(program, *font, lines));
  const std::string text = page_text_of(o.session());
  EXPECT_EQ(text,
            "الميزانية لعام 2027 تبلغ 4500 دينار\n"
            "تم إرسال التقرير إلى Microsoft Word أمس\n"
            "התקציב לשנת 2027 הוא 1250 שקלים\n"
            "שלחנו את הקובץ PDF למשרד");
  const auto texts = format_texts(o.session());
  if (texts.empty()) GTEST_SKIP() << "no python3";
  for (const auto& [format, got] : texts) EXPECT_EQ(got, text + "\n") << format;
}

// A filled text field's appearance is page text: every format holds its
// value where it stands, after the label on its line and before the line
// below.
TEST(OfficeExport, WidgetAppearancesAreExportedInReadingOrder) {
  const cos::Dictionary widget =
      cos::Dictionary::from_iter({{names::kType, cos::Object::name(names::kAnnot)},
                                  {names::kSubtype, cos::Object::name("Widget")},
                                  {"FT", cos::Object::name("Tx")},
                                  {"T", cos::Object::from_string(cos::PdfString::from_text("Name"))},
                                  {"V", cos::Object::from_string(cos::PdfString::from_text("abc potato"))},
                                  {"F", cos::Object(4)},
                                  {names::kRect, cos::Object::Array{200, 695, 400, 715}}});
  const FileBytes bytes = test::helvetica_page(
      0, "BT /F1 12 Tf 72 700 Td (Name:) Tj ET BT /F1 12 Tf 72 650 Td (Signed below) Tj ET", widget,
      [](cos::Document& doc, cos::ObjectId widget_id) {
        const std::string shown = "/Tx BMC BT /F1 12 Tf 2 5 Td (abc potato) Tj ET EMC";
        const cos::ObjectId font =
            doc.add_object(cos::Dictionary::from_iter({{names::kType, cos::Object::name("Font")},
                                                       {names::kSubtype, cos::Object::name("Type1")},
                                                       {"BaseFont", cos::Object::name("Helvetica")}}))
                .value();
        cos::Dictionary dict = cos::Dictionary::from_iter(
            {{"BBox", cos::Object::Array{0, 0, 200, 20}},
             {names::kResources,
              cos::Dictionary::from_iter({{names::kFont, cos::Dictionary::from_iter({{"F1", font}})}})}});
        const cos::ObjectId appearance = doc.add_object(cos::Stream(std::move(dict), base::to_vec(shown))).value();
        (void)doc.update_dictionary(widget_id.number, widget_id.generation, [&](cos::Dictionary& d) {
          d.set("AP", cos::Dictionary::from_iter({{"N", appearance}}));
        });
        const cos::ObjectId form =
            doc.add_object(cos::Dictionary::from_iter({{"Fields", cos::Object::Array{widget_id}}})).value();
        const cos::ObjectId root = *doc.root_id();
        (void)doc.update_dictionary(root.number, root.generation, [&](cos::Dictionary& d) { d.set("AcroForm", form); });
      });
  test::Opened o;
  test::open(o, bytes);
  EXPECT_EQ(page_text_of(o.session()), "Name:\nabc potato\nSigned below");
  const auto texts = format_texts(o.session());
  if (texts.empty()) GTEST_SKIP() << "no python3";
  for (const auto& [format, lines] : texts) EXPECT_EQ(lines, "Name:\nabc potato\nSigned below\n") << format;
}

// Filled forms from outside: the values pdftotext prints are in every
// format (a no-break space read as a space).
TEST(OfficeExport, CorpusFormValuesInEveryFormat) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::pair<const char*, const char*> cases[] = {
      {"qpdf__form-filled-elsewhere.pdf", "abc potato"},
      {"pdfjs__prefilled_f1040.pdf", "Firm\xE2\x80\x99s address \xE2\x96\xB6 foobar"}};
  for (const auto& [name, value] : cases) {
    const base::ByteVec bytes = testkit::read_file(testkit::corpus_dir() / name);
    if (bytes.empty()) GTEST_SKIP() << name << " is missing";
    test::Opened o;
    test::open(o, shared(bytes));
    const auto texts = format_texts(o.session());
    if (texts.empty()) GTEST_SKIP() << "no python3";
    for (auto [format, lines] : texts) {
      for (std::size_t at = lines.find("\xC2\xA0"); at != std::string::npos; at = lines.find("\xC2\xA0", at)) {
        lines.replace(at, 2, " ");
      }
      EXPECT_NE(lines.find(value), std::string::npos) << name << " " << format;
    }
  }
}

// A page of 11-point lines, row r 20 points under row r - 1 from 700 up
// the page and cell c at columns[c]; its DOCX written to file, and the grid
// of its table (twips) as unzip reads it.
std::vector<long> exported_grid(const std::vector<std::vector<std::string>>& rows, const std::vector<int>& columns,
                                const std::filesystem::path& file) {
  std::string content;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
      content += "BT /F1 11 Tf " + std::to_string(columns[c]) + " " + std::to_string(700 - 20 * static_cast<int>(r)) +
                 " Td (" + rows[r][c] + ") Tj ET ";
    }
  }
  test::Opened o;
  test::open(o, shared(testkit::content_pdf({content})));
  const auto docx = export_office(o.session(), OfficeFormat::Docx);
  EXPECT_TRUE(docx.ok() && testkit::write_file(file, *docx));
  const std::string xml = testkit::run_tool({"unzip", "-p", file.string(), "word/document.xml"}).out;
  std::vector<long> grid;
  for (std::size_t at = xml.find("<w:gridCol w:w=\""); at != std::string::npos;
       at = xml.find("<w:gridCol w:w=\"", at + 1)) {
    grid.push_back(std::stol(xml.substr(at + 16)));
  }
  return grid;
}

// A table whose last column is as wide as its figures: the word
// processor's cell keeps them on one line, its margins included.
TEST(OfficeExport, TableColumnsHoldTheirTextAndTheCellMargins) {
  const std::vector<std::vector<std::string>> rows = {
      {"Item", "Qty", "Total"}, {"Apples", "12", "1420"}, {"Pears", "7", "385"}, {"Plums", "30", "2040"}};
  if (!testkit::tool_available("unzip")) GTEST_SKIP() << "no unzip";
  const testkit::ScratchDir dir;
  const std::vector<long> grid = exported_grid(rows, {72, 172, 272}, dir / "table.docx");
  ASSERT_EQ(grid.size(), 3u);
  // "Total" and "1420" in 11-point Helvetica: 24.4 and 24.5 points wide.
  EXPECT_GE(grid[2], std::lround((4 * 0.556 * 11 + 2 * 5.4) * 20));
  if (!testkit::tool_available("soffice") || !testkit::tool_available("pdftotext")) return;
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  const auto converted = testkit::run_tool({"soffice", profile, "--headless", "--convert-to", "pdf", "--outdir",
                                            (dir / "back").string(), (dir / "table.docx").string()},
                                           {.seconds = 180});
  ASSERT_TRUE(converted.ok()) << converted.describe() << converted.err;
  const std::string printed =
      testkit::run_tool({"pdftotext", "-layout", (dir / "back" / "table.pdf").string(), "-"}).out;
  for (const auto& row : rows) {
    const std::string line = std::string(row[0]) + " +" + row[1] + " +" + row[2] + "\n";
    EXPECT_TRUE(std::regex_search(printed, std::regex(line))) << line << " in\n" << printed;
  }
}

// A table whose columns, with the room a word processor's face takes,
// are wider than the page's text: its grid is narrowed to the text width
// in the columns' proportions, and LibreOffice sets every word of it
// inside the page.
TEST(OfficeExport, TableWiderThanTheTextIsNarrowedToIt) {
  const std::vector<std::vector<std::string>> rows = {
      {"Region", "Quarterly revenue (thousands)", "Change on the year before", "Share of all the sales made"},
      {"North", "1204", "12 per cent", "31 per cent"},
      {"South", "977", "4 per cent", "25 per cent"}};
  if (!testkit::tool_available("unzip")) GTEST_SKIP() << "no unzip";
  const testkit::ScratchDir dir;
  const std::vector<long> grid = exported_grid(rows, {40, 110, 290, 450}, dir / "wide.docx");
  ASSERT_EQ(grid.size(), 4u);
  long total = 0;
  for (const long w : grid) total += w;
  // A letter page less its inch margins: 468 points.
  EXPECT_LE(total, 9360);
  EXPECT_GE(total, 9300);
  // The column of the longest texts is the widest, the first the narrowest.
  EXPECT_EQ(std::max_element(grid.begin(), grid.end()) - grid.begin(), 1);
  EXPECT_EQ(std::min_element(grid.begin(), grid.end()) - grid.begin(), 0);
  if (!testkit::tool_available("soffice") || !testkit::tool_available("pdftotext")) return;
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  const auto converted = testkit::run_tool({"soffice", profile, "--headless", "--convert-to", "pdf", "--outdir",
                                            (dir / "back").string(), (dir / "wide.docx").string()},
                                           {.seconds = 180});
  ASSERT_TRUE(converted.ok()) << converted.describe() << converted.err;
  const std::string boxes = testkit::run_tool({"pdftotext", "-bbox", (dir / "back" / "wide.pdf").string(), "-"}).out;
  std::multiset<std::string> words;
  const std::regex word(
      R"re(<word xMin="[-0-9.]+" yMin="[-0-9.]+" xMax="([-0-9.]+)" yMax="[-0-9.]+">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it) {
    EXPECT_LE(std::stod((*it)[1]), 612) << (*it)[2];
    words.insert((*it)[2]);
  }
  for (const auto& row : rows) {
    for (const std::string& cell : row) {
      std::istringstream split(cell);
      for (std::string w; split >> w;) EXPECT_TRUE(words.contains(w)) << w << " in\n" << boxes;
    }
  }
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
  Engine engine;
  const std::optional<DocumentId> id = open_corpus_file(engine, "pdfjs__tracemonkey.pdf");
  if (!id) GTEST_SKIP() << "pdfjs__tracemonkey.pdf is missing";
  const std::filesystem::path pdf = testkit::corpus_dir() / "pdfjs__tracemonkey.pdf";
  const testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::run_tool({"pdftotext", pdf.string(), (dir / "peer.txt").string()}).ok());
  for (const OfficeFormat format : kFormats) {
    const std::string name(office_format_name(format));
    const auto made = export_office(*engine.document(*id), format);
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
// (0.994 measured) and "1. Introduction" comes before the right column.
TEST(OfficeExport, TwoColumnPaperReadsColumnByColumn) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("python3") || !testkit::tool_available("pdftotext")) GTEST_SKIP() << "no peers";
  Engine engine;
  const std::optional<DocumentId> id = open_corpus_file(engine, "pdfjs__tracemonkey.pdf");
  if (!id) GTEST_SKIP() << "pdfjs__tracemonkey.pdf is missing";
  const std::filesystem::path pdf = testkit::corpus_dir() / "pdfjs__tracemonkey.pdf";
  const testkit::ScratchDir dir;
  ASSERT_TRUE(
      testkit::run_tool({"pdftotext", "-raw", "-f", "1", "-l", "1", pdf.string(), (dir / "raw.txt").string()}).ok());
  const auto made = export_office(*engine.document(*id), OfficeFormat::Docx);
  ASSERT_TRUE(made.ok()) << made.error();
  ASSERT_TRUE(testkit::write_file(dir / "out.docx", *made));
  const auto kept =
      testkit::run_tool({"python3", "-c", kPairsKept, (dir / "out.docx").string(), (dir / "raw.txt").string()});
  ASSERT_TRUE(kept.ok()) << kept.err;
  EXPECT_GE(std::stod(kept.out), 0.99) << kept.out;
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

// The rows of the paper's table of trace statistics (26 benchmarks, a
// name and nine figures, the figures set flush right) in each reading:
// python3 -c kStatisticsRows docx|xlsx|html|csv file prints how many rows
// start with a benchmark's name, their cell counts and whether the rows
// checked read cell by cell as on the page.
constexpr const char* kStatisticsRows = R"(import sys, csv, html.parser
names = '''3d-cube 3d-morph 3d-raytrace access-binary-trees access-fannkuch access-nbody access-nsieve
bitops-3bit-bits-in-byte bitops-bits-in-byte bitops-bitwise-and bitops-nsieve-bits controlflow-recursive
crypto-aes crypto-md5 crypto-sha1 date-format-tofte date-format-xparb math-cordic math-partial-sums
math-spectral-norm regexp-dna string-base64 string-fasta string-tagcloud string-unpack-code
string-validate-input'''.split()
want = [['3d-cube', '25', '27', '29', '3', '0', '1.1', '1.1', '1.2', '2.20x'],
        ['3d-raytrace', '10', '25', '100', '10', '1', '2.5', '4.0', '10.0', '1.18x'],
        ['access-binary-trees', '0', '0', '0', '5', '0', '-', '-', '-', '0.93x'],
        ['string-validate-input', '6', '10', '13', '1', '0', '1.7', '1.3', '2.2', '1.86x']]
kind, path = sys.argv[1], sys.argv[2]
rows = []
if kind == 'docx':
    import docx
    for t in docx.Document(path).tables:
        rows += [[c.text for c in r.cells] for r in t.rows]
elif kind == 'xlsx':
    import openpyxl
    sheet = openpyxl.load_workbook(path)['Page 12']
    rows = [[str(v) if v is not None else '' for v in r] for r in sheet.iter_rows(values_only=True)]
elif kind == 'csv':
    rows = list(csv.reader(open(path, encoding='utf-8')))
else:
    class Cells(html.parser.HTMLParser):
        inside = False
        def handle_starttag(self, tag, attrs):
            if tag == 'tr': rows.append([])
            if tag == 'td' and rows: rows[-1].append(''); self.inside = True
        def handle_endtag(self, tag):
            if tag == 'td': self.inside = False
        def handle_data(self, data):
            if self.inside: rows[-1][-1] += data
    Cells().feed(open(path, encoding='utf-8', errors='replace').read())
rows = [[c.strip() for c in r if c and c.strip()] for r in rows]
body = [r for r in rows if r and r[0] in names]
print(len(body), sorted(set(len(r) for r in body)), all(w in body for w in want))
)";

// The paper's table of trace statistics is a table of its rows: each
// benchmark's name and nine figures stand in a row of their own, a figure a
// cell, in the word-processing file, in the sheet, and as LibreOffice
// reads each.
TEST(OfficeExport, CorpusTableKeepsItsRowsAndColumns) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::string python = "/usr/bin/python3";
  if (!std::filesystem::exists(python)) GTEST_SKIP() << "no python3";
  Engine engine;
  const std::optional<DocumentId> id = open_corpus_file(engine, "pdfjs__tracemonkey.pdf");
  if (!id) GTEST_SKIP() << "pdfjs__tracemonkey.pdf is missing";
  const testkit::ScratchDir dir;
  const bool office = testkit::tool_available("soffice");
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  struct Reading {
    OfficeFormat format;
    const char* filter;  // LibreOffice's reading: the filter, the file it makes and its kind
    const char* file;
    const char* kind;
  } const readings[] = {{OfficeFormat::Docx, "html", "tracemonkey.html", "html"},
                        {OfficeFormat::Xlsx, kEverySheetAsCsv, "tracemonkey-Page 12.csv", "csv"}};
  for (const Reading& r : readings) {
    const std::string name(office_format_name(r.format));
    const auto made = export_office(*engine.document(*id), r.format);
    ASSERT_TRUE(made.ok()) << name << ": " << made.error();
    const std::filesystem::path file = dir / ("tracemonkey." + name);
    ASSERT_TRUE(testkit::write_file(file, *made));
    const auto ours = testkit::run_tool({python, "-c", kStatisticsRows, name, file.string()});
    ASSERT_TRUE(ours.ok()) << name << ": " << ours.err;
    EXPECT_EQ(ours.out, "26 [10] True\n") << name;
    if (!office) continue;
    const auto converted = testkit::run_tool(
        {"soffice", profile, "--headless", "--convert-to", r.filter, "--outdir", (dir / name).string(), file.string()},
        {.seconds = 180});
    ASSERT_TRUE(converted.ok()) << name << ": " << converted.describe() << converted.err;
    const auto theirs = testkit::run_tool({python, "-c", kStatisticsRows, r.kind, (dir / name / r.file).string()});
    ASSERT_TRUE(theirs.ok()) << name << ": " << theirs.err;
    EXPECT_EQ(theirs.out, "26 [10] True\n") << name << " as LibreOffice reads it";
  }
}

// The book's pages number their lines in the margin: its prose exports as
// paragraphs, not as tables of numbers and lines, in the word-processing
// file as python-docx reads it (a few real tables stay).
TEST(OfficeExport, CorpusProseWithNumberedLinesStaysProse) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::string python = "/usr/bin/python3";
  if (!std::filesystem::exists(python)) GTEST_SKIP() << "no python3";
  Engine engine;
  const std::optional<DocumentId> id = open_corpus_file(engine, "pdfjs__freeculture.pdf");
  if (!id) GTEST_SKIP() << "pdfjs__freeculture.pdf is missing";
  const auto made = export_office(*engine.document(*id), OfficeFormat::Docx);
  ASSERT_TRUE(made.ok()) << made.error();
  const testkit::ScratchDir dir;
  const std::filesystem::path file = dir / "freeculture.docx";
  ASSERT_TRUE(testkit::write_file(file, *made));
  const auto counted = testkit::run_tool(
      {python, "-c",
       "import sys, docx\nd = docx.Document(sys.argv[1])\nprint(len(d.tables))\n"
       "print(any('A doujinshi comic can thus take a mainstream comic and develop it differently' in p.text "
       "for p in d.paragraphs))",
       file.string()},
      {.seconds = 300});
  ASSERT_TRUE(counted.ok()) << counted.err;
  const std::size_t newline = counted.out.find('\n');
  ASSERT_NE(newline, std::string::npos) << counted.out;
  EXPECT_LT(std::stoi(counted.out.substr(0, newline)), 100) << counted.out;
  EXPECT_EQ(counted.out.substr(newline + 1), "True\n") << "a paragraph's numbered lines joined";
}

// What a file holds of a table and a label beside it: python3 -c
// kTableAndLabel docx|html|xlsx file prints the table's rows (cells parted
// by "|", rows by "/") and the rows (paragraphs, or a sheet's rows) that
// are the label alone.
constexpr const char* kTableAndLabel = R"(import sys, html.parser
kind, path = sys.argv[1], sys.argv[2]
tables, texts = [], []
if kind == 'docx':
    import docx
    d = docx.Document(path)
    tables = [[[c.text for c in r.cells] for r in t.rows] for t in d.tables]
    texts = [p.text for p in d.paragraphs]
elif kind == 'xlsx':
    import openpyxl
    rows = [[str(v) for v in r if v is not None] for r in openpyxl.load_workbook(path).worksheets[0].iter_rows(values_only=True)]
    tables = [[r for r in rows if len(r) > 1]]
    texts = [' '.join(r) for r in rows if len(r) == 1]
else:
    class Reader(html.parser.HTMLParser):
        cell = None
        def handle_starttag(self, tag, attrs):
            if tag == 'table': tables.append([])
            if tag == 'tr': tables[-1].append([])
            if tag == 'td': self.cell = ''
            if tag == 'p' and self.cell is None: texts.append('')
        def handle_endtag(self, tag):
            if tag == 'td': tables[-1][-1].append(self.cell); self.cell = None
        def handle_data(self, data):
            if self.cell is not None: self.cell += data
            elif texts: texts[-1] += data
    Reader().feed(open(path, encoding='utf-8', errors='replace').read())
print('/'.join('|'.join(c.strip() for c in r) for t in tables for r in t))
print([t.strip() for t in texts if t.strip() == 'Speedup'])
)";

// A label whose letters are set one by one up or down a table's side
// reads as its word beside the table, never as letters in its cells, in
// the word-processing file and the sheet and as LibreOffice reads them.
TEST(OfficeExport, ALabelSetLetterByLetterReadsAsItsWord) {
  const std::string python = "/usr/bin/python3";
  if (!std::filesystem::exists(python)) GTEST_SKIP() << "no python3";
  const std::vector<std::vector<std::string>> rows = {
      {"Name", "Qty", "Cost"}, {"Apples", "3", "3.20"}, {"Pears", "4", "1.10"}, {"Plums", "7", "2.50"}};
  std::string table;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < 3; ++c) {
      table += "1 0 0 1 " + std::to_string(100 + 100 * c) + " " + std::to_string(700 - 14 * static_cast<int>(r)) +
               " Tm (" + rows[r][c] + ") Tj ";
    }
  }
  struct Case {
    const char* what;
    int first, step;  // the baseline of "S", and of each next letter from the last
  } const cases[] = {{"down the side", 704, -8}, {"up the side", 652, 8}};
  const testkit::ScratchDir dir;
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  const std::string want = "Name|Qty|Cost/Apples|3|3.20/Pears|4|1.10/Plums|7|2.50\n['Speedup']\n";
  for (const Case& c : cases) {
    std::string label;
    const std::string word = "Speedup";
    for (std::size_t i = 0; i < word.size(); ++i) {
      label += "1 0 0 1 85 " + std::to_string(c.first + c.step * static_cast<int>(i)) + " Tm (" + word[i] + ") Tj ";
    }
    test::Opened o;
    test::open(o, shared(testkit::content_pdf({"BT /F1 10 Tf " + table + label + "ET"})));
    for (const OfficeFormat format : {OfficeFormat::Docx, OfficeFormat::Xlsx}) {
      const std::string name(office_format_name(format));
      const auto made = export_office(o.session(), format);
      ASSERT_TRUE(made.ok()) << made.error();
      const std::filesystem::path file = dir / ("label." + name);
      ASSERT_TRUE(testkit::write_file(file, *made));
      const auto ours = testkit::run_tool({python, "-c", kTableAndLabel, name, file.string()});
      ASSERT_TRUE(ours.ok()) << ours.err;
      EXPECT_EQ(ours.out, want) << c.what << " " << name;
      if (format != OfficeFormat::Docx || !testkit::tool_available("soffice")) continue;
      const auto converted = testkit::run_tool({"soffice", profile, "--headless", "--convert-to", "html", "--outdir",
                                                (dir / "back").string(), file.string()},
                                               {.seconds = 180});
      ASSERT_TRUE(converted.ok()) << converted.describe() << converted.err;
      const auto theirs =
          testkit::run_tool({python, "-c", kTableAndLabel, "html", (dir / "back" / "label.html").string()});
      ASSERT_TRUE(theirs.ok()) << theirs.err;
      EXPECT_EQ(theirs.out, want) << c.what << " as LibreOffice reads it";
    }
  }
}

// What an export holds of its pictures: python3 -c kPictures file.docx or
// file.pptx prints the media files' count, then each picture of the first
// page or slide as x y width height in points (DOCX pictures stand in the
// text's flow: their width and height alone).
constexpr const char* kPictures = R"py(import sys, re, zipfile
z = zipfile.ZipFile(sys.argv[1])
print(len([n for n in z.namelist() if re.match(r'(word|ppt)/media/.', n)]))
if sys.argv[1].endswith('.pptx'):
    emu = int(re.search(r'<p:sldSz cx="(\d+)"', z.read('ppt/presentation.xml').decode()).group(1)) / float(sys.argv[2])
    for pic in re.findall(r'<p:pic>.*?</p:pic>', z.read('ppt/slides/slide1.xml').decode()):
        print(' '.join(str(round(int(v) / emu)) for v in re.search(r'<a:off x="(-?\d+)" y="(-?\d+)"/><a:ext cx="(\d+)" cy="(\d+)"', pic).groups()))
else:
    for size in re.findall(r'<wp:extent cx="(\d+)" cy="(\d+)"', z.read('word/document.xml').decode()):
        print(' '.join(str(round(int(v) / 12700)) for v in size))
)py";

// The images (not their masks) pdfimages -list gives a file, each object
// once a page.
std::size_t peer_images(const std::filesystem::path& pdf) {
  std::set<std::string> found;
  std::istringstream listed(testkit::run_tool({"pdfimages", "-list", pdf.string()}).out);
  std::string line;
  while (std::getline(listed, line)) {
    std::istringstream fields(line);
    std::string page, num, type, width, height, colour, comp, bpc, enc, interp, object;
    if (fields >> page >> num >> type >> width >> height >> colour >> comp >> bpc >> enc >> interp >> object &&
        type == "image") {
      found.insert(page + " " + object);
    }
  }
  return found.size();
}

// A page that draws one image directly (twice, as a chart draws its
// markers), one in a form, one in the cell of a tiling pattern that repeats
// it six times and one in a stamp's appearance: each is exported once,
// where and as large as it first stands, and LibreOffice shows all four.
TEST(OfficeExport, EveryImageThePageDrawsIsExportedOnceWhereItStands) {
  testkit::PdfBuilder pdf;
  const auto image = [&](std::string rgb) {
    return pdf.add_stream(
        "<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
        "/BitsPerComponent 8 /Length 6 >>",
        rgb);
  };
  const auto ref = [](cos::ObjectId id) { return std::to_string(id.number) + " 0 R"; };
  const cos::ObjectId direct = image(std::string("\xff\x00\x00\x00\xff\x00", 6)),
                      in_form = image(std::string("\x00\x00\xff\xff\xff\x00", 6)),
                      in_pattern = image(std::string("\x00\xff\xff\xff\x00\xff", 6)),
                      in_stamp = image(std::string("\x80\x80\x80\x00\x00\x00", 6));
  const cos::ObjectId form = pdf.add_stream(
      "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject "
      "<< /Im " +
          ref(in_form) + " >> >> >>",
      "/Im Do");
  const cos::ObjectId pattern = pdf.add_stream(
      "<< /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100 "
      "/YStep 100 /Matrix [1 0 0 1 72 100] /Resources << /XObject << /Im " +
          ref(in_pattern) + " >> >> >>",
      "q 80 0 0 40 0 0 cm /Im Do Q");
  const cos::ObjectId appearance =
      pdf.add_stream("<< /Type /XObject /Subtype /Form /BBox [0 0 100 50] /Resources << /XObject << /Im " +
                         ref(in_stamp) + " >> >> >>",
                     "q 100 0 0 50 0 0 cm /Im Do Q");
  const cos::ObjectId stamp =
      pdf.add("<< /Type /Annot /Subtype /Stamp /Rect [400 100 500 150] /F 4 /AP << /N " + ref(appearance) + " >> >>");
  pdf.add_page(
      "q 100 0 0 50 72 650 cm /Im Do Q q 50 0 0 25 400 700 cm /Im Do Q q 120 0 0 60 300 600 cm /Fm Do Q "
      "/Pattern cs /P scn 72 100 300 200 re f",
      "/MediaBox [0 0 612 792] /Resources << /XObject << /Im " + ref(direct) + " /Fm " + ref(form) +
          " >> /Pattern << /P " + ref(pattern) + " >> >> /Annots [" + ref(stamp) + "]");
  test::Opened o;
  test::open(o, pdf.bytes());
  if (!testkit::tool_available("python3")) GTEST_SKIP() << "no python3";
  const testkit::ScratchDir dir;
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  const struct Case {
    OfficeFormat format;
    std::string_view pictures;  // as kPictures prints them
  } cases[] = {
      {OfficeFormat::Docx, "4\n100 50\n120 60\n80 40\n100 50\n"},
      {OfficeFormat::Pptx, "4\n72 92 100 50\n300 132 120 60\n72 652 80 40\n400 642 100 50\n"},
  };
  for (const Case& c : cases) {
    const std::string name(office_format_name(c.format));
    SCOPED_TRACE(name);
    const auto made = export_office(o.session(), c.format);
    ASSERT_TRUE(made.ok()) << made.error();
    const std::filesystem::path file = dir / ("images." + name);
    ASSERT_TRUE(testkit::write_file(file, *made));
    const auto pictures = testkit::run_tool({"python3", "-c", kPictures, file.string(), "612"});
    ASSERT_TRUE(pictures.ok()) << pictures.err;
    EXPECT_EQ(pictures.out, c.pictures);
    if (!testkit::tool_available("soffice") || !testkit::tool_available("pdfimages")) continue;
    const auto converted = testkit::run_tool(
        {"soffice", profile, "--headless", "--convert-to", "pdf", "--outdir", (dir / name).string(), file.string()},
        {.seconds = 180});
    ASSERT_TRUE(converted.ok()) << converted.describe() << converted.err;
    EXPECT_EQ(peer_images(dir / name / "images.pdf"), 4u);
  }
}

// A page image under words: recognised words (invisible) over their own
// scan export as the text alone, once, and the file LibreOffice prints is
// one page as the source is; visible words over a picture keep it.
TEST(OfficeExport, ARecognisedScanExportsItsTextOnce) {
  if (!testkit::tool_available("python3")) GTEST_SKIP() << "no python3";
  const struct Case {
    int render_mode;
    std::string_view media;  // kPictures' first line
  } cases[] = {{3, "0"}, {0, "1"}};
  const testkit::ScratchDir dir;
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.render_mode);
    testkit::PdfBuilder pdf;
    const cos::ObjectId scan = pdf.add_stream(
        "<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Length 2 >>",
        "\xf0\xe0");
    pdf.add_page("q 612 0 0 792 0 0 cm /Im Do Q BT " + std::to_string(c.render_mode) +
                     " Tr /F1 24 Tf 72 700 Td (Recognised words) Tj ET",
                 "/MediaBox [0 0 612 792] /Resources << /XObject << /Im " + std::to_string(scan.number) +
                     " 0 R >> /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>");
    test::Opened o;
    test::open(o, pdf.bytes());
    const auto made = export_office(o.session(), OfficeFormat::Docx);
    ASSERT_TRUE(made.ok()) << made.error();
    const std::filesystem::path file = dir / ("scan" + std::to_string(c.render_mode) + ".docx");
    ASSERT_TRUE(testkit::write_file(file, *made));
    const auto pictures = testkit::run_tool({"python3", "-c", kPictures, file.string(), "612"});
    ASSERT_TRUE(pictures.ok()) << pictures.err;
    EXPECT_EQ(pictures.out.substr(0, pictures.out.find('\n')), c.media);
    if (c.render_mode != 3 || !testkit::tool_available("soffice") || !testkit::tool_available("pdftotext") ||
        !testkit::tool_available("pdfinfo")) {
      continue;
    }
    const auto converted = testkit::run_tool(
        {"soffice", profile, "--headless", "--convert-to", "pdf", "--outdir", (dir / "back").string(), file.string()},
        {.seconds = 180});
    ASSERT_TRUE(converted.ok()) << converted.describe() << converted.err;
    const std::filesystem::path back = dir / "back" / "scan3.pdf";
    const std::string text = testkit::run_tool({"pdftotext", back.string(), "-"}).out;
    EXPECT_EQ(text.find("Recognised words"), text.rfind("Recognised words")) << text;
    EXPECT_NE(text.find("Recognised words"), std::string::npos) << text;
    const std::string info = testkit::run_tool({"pdfinfo", back.string()}).out;
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
  }
}

// A paper whose figures are PDF pages placed as forms: every image
// pdfimages finds is in the DOCX and in the PPTX, once a page.
TEST(OfficeExport, CorpusPaperKeepsTheImagesOfItsFigures) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("python3") || !testkit::tool_available("pdfimages")) GTEST_SKIP() << "no peers";
  const std::filesystem::path pdf = testkit::corpus_dir() / "pdfjs__tracemonkey.pdf";
  const std::size_t expected = peer_images(pdf);
  ASSERT_EQ(expected, 90u);
  Engine engine;
  const DocumentId id =
      engine.open("tracemonkey.pdf", std::nullopt, shared(testkit::read_file(pdf)), std::nullopt).value();
  const testkit::ScratchDir dir;
  for (const OfficeFormat format : {OfficeFormat::Docx, OfficeFormat::Pptx}) {
    const std::string name(office_format_name(format));
    const auto made = export_office(*engine.document(id), format);
    ASSERT_TRUE(made.ok()) << name << ": " << made.error();
    const std::filesystem::path file = dir / ("tracemonkey." + name);
    ASSERT_TRUE(testkit::write_file(file, *made));
    const auto pictures = testkit::run_tool({"python3", "-c", kPictures, file.string(), "612"});
    ASSERT_TRUE(pictures.ok()) << pictures.err;
    EXPECT_EQ(pictures.out.substr(0, pictures.out.find('\n')), std::to_string(expected)) << name;
  }
}

}  // namespace
}  // namespace vl::engine::exporting
