/*
 * Runs build_print_document over corpus files and over small PDFs assembled here, and judges the
 * bytes it returns from outside. Most tests follow one path: all_pages makes the settings, the
 * result is written into a scratch folder, and pdfinfo, pdftotext, qpdf or pdftoppm reads it back.
 * Others load the bytes again as a document, or look at the error that came back. The tests that
 * run such a tool first check that it is installed and skip otherwise, and those using corpus
 * files also skip without the corpus.
 */
#include "print/print_document.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "filters/flate.hpp"
#include "model/page.hpp"
#include "model/page_geometry.hpp"
#include "print/range.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::print {
namespace {

namespace cn = cos::names;
using testkit::obj;

// The document must have at least one page: parse_page_ranges reports an error when there is
// nothing to select, and value() is taken here without a check. Tests that want other pages
// overwrite the pages field afterwards.
Settings all_pages(const cos::Document& document, Layout layout, Content content = Content::DocumentAndMarkups) {
  Settings s;
  s.pages = range::parse_page_ranges(model::pages(document).size(), std::nullopt, {}, Subset::All, false).value();
  s.layout = layout;
  s.content = content;
  return s;
}

// A failed load is recorded with EXPECT, since ASSERT can't be used in a function that returns a
// value. The caller then gets a new document instead of a missing one and runs on, with the
// failure already noted.
cos::Document load(const std::filesystem::path& path, std::optional<std::string> password = std::nullopt) {
  auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path));
  auto loaded = cos::Document::load_with_password(bytes, password);
  EXPECT_TRUE(loaded.ok()) << path;
  return loaded.ok() ? std::move(loaded).value() : cos::Document::new_document();
}

// pdfinfo's page count and the size of every page, "612 x 792".
struct PeerView {
  std::size_t pages = 0;
  std::vector<std::string> sizes;
};

// pdfinfo prints a size line for every page only when given a page range; without one it prints a
// single "Page size:" line, which the pattern below doesn't match. The high last page covers any
// file used here.
PeerView pdfinfo(const std::filesystem::path& pdf) {
  PeerView view;
  const auto result = testkit::run_tool({"pdfinfo", "-f", "1", "-l", "100000", pdf.string()});
  std::istringstream lines(result.out);
  // The colon straight after "Pages" keeps this from matching the "Page 1 size:" lines.
  const std::regex pages(R"(^Pages:\s+(\d+))");
  // From "Page    1 size: 612 x 792 pts (letter)" this captures "612 x 792", leaving out the unit
  // and any paper name.
  const std::regex size(R"(^Page\s+\d+ size:\s+([0-9.]+ x [0-9.]+) pts)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, pages)) view.pages = std::stoul(m[1]);
    if (std::regex_search(line, m, size)) view.sizes.push_back(m[1]);
  }
  return view;
}

// Pages count from 1 here, as pdftotext counts them. With -layout, words standing side by side
// come out on one line from left to right, which the order checks rely on, and "-" sends the text
// to standard output.
std::string text_of(const std::filesystem::path& pdf, int page) {
  return testkit::run_tool(
             {"pdftotext", "-layout", "-f", std::to_string(page), "-l", std::to_string(page), pdf.string(), "-"})
      .out;
}

// Pages saying "N01", "N02"... in a line of their own.
cos::Document numbered_pages(int count) {
  // Objects 1 to 3 are the catalog, the page tree and the shared font. Page i is object 10 + 2i
  // and its content 11 + 2i, so the numbers never meet: for two pages, /Kids is "10 0 R 12 0 R".
  std::string objects = obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int i = 0; i < count; ++i) kids += std::to_string(10 + 2 * i) + " 0 R ";
  objects += obj(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  objects += obj(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < count; ++i) {
    char label[16];
    std::snprintf(label, sizeof label, "N%02d", i + 1);
    const std::string content = std::string("BT /F1 48 Tf 200 400 Td (") + label + ") Tj ET";
    objects += obj(10 + 2 * i,
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
                   ">> >> /Contents " +
                       std::to_string(11 + 2 * i) + " 0 R >>");
    // The length is taken from the finished content, so the label can change without breaking the
    // stream.
    objects +=
        obj(11 + 2 * i, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  return cos::Document::load(testkit::pdf(objects)).value();
}

TEST(PrintDocument, CorpusFilesGiveCleanFilesOfTheirSheets) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdfinfo")) GTEST_SKIP() << "no qpdf or pdfinfo";
  struct Case {
    const char* file;
    std::optional<std::string> password;
    Layout layout;
    Content content;
    // Zero means the number of sheets isn't checked for this case.
    std::size_t sheets;
    // Sizes expected for the leading sheets, as pdfinfo writes them; an empty list checks none.
    std::vector<std::string> first_sizes;
  };
  // The two layouts of the first file agree with each other: 176 booklet sides of two pages and 88
  // sheets of four both make 352 places.
  const Case cases[] = {
      {"pdfjs__freeculture.pdf", std::nullopt, Booklet{}, Content::DocumentAndMarkups, 176, {"792 x 612"}},
      {"pdfjs__freeculture.pdf", std::nullopt, NUp::for_pages(4), Content::DocumentAndMarkups, 88, {"612 x 792"}},
      {"qpdf__boxes.pdf", std::nullopt, ScaleMode{}, Content::Document, 8, {}},
      {"qpdf__job-json-encrypt-128.pdf", "u", ScaleMode{ScaleMode::Kind::Actual}, Content::Document, 16, {}},
      {"qpdf__form-filled-elsewhere.pdf", std::nullopt, ScaleMode{}, Content::FormFieldsOnly, 3, {}},
      {"pdfjs__firefox_stamp.pdf", std::nullopt, ScaleMode{}, Content::DocumentAndStamps, 2, {}},
      {"pdfjs__annotation-freetext.pdf", std::nullopt, Poster{}, Content::DocumentAndMarkups, 0, {}},
  };
  const testkit::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const cos::Document source = load(testkit::corpus_dir() / c.file, c.password);
    const Settings settings = all_pages(source, c.layout, c.content);
    const auto bytes = build_print_document(source, settings);
    ASSERT_TRUE(bytes.ok()) << bytes.error().fmt();
    // Each case overwrites the same file, so every check on it has to run before the next case
    // starts.
    const std::filesystem::path out = dir / "out.pdf";
    ASSERT_TRUE(testkit::write_file(out, *bytes));

    const auto check = testkit::run_tool({"qpdf", "--check", out.string()});
    EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
    // One of the sources opens with a password, yet the sheets must come out unencrypted.
    EXPECT_EQ(testkit::qpdf_security(out, std::nullopt), "File is not encrypted\n");
    const PeerView view = pdfinfo(out);
    if (c.sheets != 0) {
      EXPECT_EQ(view.pages, c.sheets);
    }
    // One size line per counted page shows that pdfinfo could describe every sheet, also where the
    // number of sheets isn't fixed.
    EXPECT_EQ(view.sizes.size(), view.pages);
    // Bounded by both lists, so a result with too few sheets fails its checks instead of being
    // read past its end.
    for (std::size_t i = 0; i < c.first_sizes.size() && i < view.sizes.size(); ++i) {
      EXPECT_EQ(view.sizes[i], c.first_sizes[i]);
    }
    // Loading without a password, then finding neither /Info nor /Encrypt, shows that the source's
    // trailer entries were not carried into the sheets.
    auto reread = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(*bytes));
    ASSERT_TRUE(reread.ok());
    EXPECT_FALSE(reread->trailer().contains_key(cn::kInfo));
    EXPECT_FALSE(reread->trailer().contains_key(cn::kEncrypt));
  }
}

// A binary PPM's size and pixels.
struct Picture {
  int width = 0;
  int height = 0;
  std::string pixels;
};

// Expects the plain header that pdftoppm writes: magic, width, height and maximum, separated by
// white space and without comment lines. The magic and the maximum are read just to get past them.
Picture read_ppm(const base::ByteVec& bytes) {
  Picture p;
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::string magic;
  int max = 0;
  in >> magic >> p.width >> p.height >> max;
  // Exactly one white-space byte ends the header. Skipping more could eat pixels, as a pixel byte
  // may have the value of a space or a newline.
  in.get();
  // The streambuf iterator hands over raw bytes; formatted reading would drop those that look like
  // white space.
  p.pixels.assign(std::istreambuf_iterator<char>(in), {});
  return p;
}

// Pixels whose channels differ by more than a rounding step.
std::size_t differing_pixels(const Picture& a, const Picture& b) {
  std::size_t count = 0;
  // Stops at the end of the shorter picture, so two pictures of different sizes can still count as
  // equal. The caller compares width and height first.
  for (std::size_t i = 0; i + 2 < a.pixels.size() && i + 2 < b.pixels.size(); i += 3) {
    for (std::size_t k = 0; k < 3; ++k) {
      // The bytes go through unsigned char because plain char may be signed: 255 would become -1
      // and seem close to 0.
      if (std::abs(static_cast<unsigned char>(a.pixels[i + k]) - static_cast<unsigned char>(b.pixels[i + k])) > 48) {
        ++count;
        // One differing channel is enough; leaving the loop counts the pixel once, not up to three
        // times.
        break;
      }
    }
  }
  return count;
}

TEST(PrintDocument, TurnedAndCroppedPagesPrintAsShown) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdftoppm")) GTEST_SKIP() << "no pdftoppm";
  // Each page of a file of crop boxes and rotations at 100% on paper of its
  // own displayed size: the sheet must look exactly like the page.
  const std::filesystem::path file = testkit::corpus_dir() / "qpdf__boxes.pdf";
  const cos::Document source = load(file);
  const testkit::ScratchDir dir;
  // pdftoppm shows the media box unless asked for the crop box.
  const auto drawn = testkit::run_tool({"pdftoppm", "-r", "30", "-cropbox", file.string(), (dir / "source").string()});
  ASSERT_EQ(drawn.exit_code, 0) << drawn.err;
  const std::vector<model::Page> pages = model::pages(source);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    // The size after cropping and turning, so at 100% the page should fill the sheet exactly.
    const auto [w, h] = model::display_size(pages[i].dictionary, source);
    Settings settings = all_pages(source, ScaleMode{ScaleMode::Kind::Actual}, Content::Document);
    // Page indices count from 0 here, while the picture names below count from 1.
    settings.pages = {i};
    settings.paper = {w, h};
    const auto bytes = build_print_document(source, settings);
    ASSERT_TRUE(bytes.ok());
    ASSERT_TRUE(testkit::write_file(dir / "sheet.pdf", *bytes));
    const auto sheet = testkit::render_pages_at_30_dpi(dir / "sheet.pdf", dir.path(), "sheet", 60);
    ASSERT_TRUE(sheet && sheet->size() == 1);
    // pdftoppm pads page numbers to the width of the last one. This file has eight pages, so the
    // names carry a single digit: "source-1.ppm".
    const Picture want = read_ppm(testkit::read_file(dir / ("source-" + std::to_string(i + 1) + ".ppm")));
    const Picture got = read_ppm(sheet->front());
    // A page turned by 90 degrees on the wrong paper already fails here, and differing_pixels
    // needs equal sizes to compare like with like.
    ASSERT_EQ(std::pair(got.width, got.height), std::pair(want.width, want.height));
    // Edges may land one pixel apart; a page drawn turned, shifted or
    // cropped differently changes far more.
    EXPECT_LE(differing_pixels(got, want), static_cast<std::size_t>(want.width + want.height) * 2);
  }
}

TEST(PrintDocument, SheetsShowPagesInLayoutOrder) {
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "no pdftotext";
  const cos::Document source = numbered_pages(8);
  NUp cut = NUp::for_pages(4);
  cut.order = PageOrder::CutAndStack;
  struct Case {
    const char* what;
    Layout layout;
    // Each sheet's text, its words in reading order.
    std::vector<std::vector<std::string>> sheets;
  };
  // In the booklet, the two pages on a side add up to 9, for eight pages. Bound right, the halves
  // swap, and with fronts alone only the first side of each leaf remains. For cut and stack on two
  // sheets, each place holds two consecutive pages, one per sheet: 1 and 2, then 3 and 4. Cut into
  // four piles and stacked, they read 1 to 8.
  const Case cases[] = {
      {"booklet", Booklet{}, {{"N08", "N01"}, {"N02", "N07"}, {"N06", "N03"}, {"N04", "N05"}}},
      {"booklet bound right", Booklet{BookletSides::FrontOnly, Binding::Right}, {{"N01", "N08"}, {"N03", "N06"}}},
      {"2x2", NUp::for_pages(4), {{"N01", "N02", "N03", "N04"}, {"N05", "N06", "N07", "N08"}}},
      {"cut and stack", cut, {{"N01", "N03", "N05", "N07"}, {"N02", "N04", "N06", "N08"}}},
  };
  const testkit::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings settings = all_pages(source, c.layout);
    const auto bytes = build_print_document(source, settings);
    ASSERT_TRUE(bytes.ok()) << bytes.error().fmt();
    const std::filesystem::path out = dir / "order.pdf";
    ASSERT_TRUE(testkit::write_file(out, *bytes));
    for (std::size_t s = 0; s < c.sheets.size(); ++s) {
      // pdftotext ends a page with a form feed, which counts as white space when words are read
      // and so adds none.
      std::istringstream words(text_of(out, static_cast<int>(s + 1)));
      std::vector<std::string> got;
      for (std::string w; words >> w;) got.push_back(w);
      EXPECT_EQ(got, c.sheets[s]) << "sheet " << s + 1;
    }
  }
}

// One page with body text and four annotations whose appearances say what
// they are: a widget, a stamp, a note, and a note hidden from print.
cos::Document annotated_page() {
  // Each appearance draws its own word, so the text found on the sheet tells which annotations
  // were drawn.
  const auto appearance = [](int number, const char* word) {
    const std::string content = std::string("BT /F1 10 Tf 2 2 Td (") + word + ") Tj ET";
    return obj(number,
               "<< /Type /XObject /Subtype /Form /BBox [0 0 100 20] /Resources << /Font << /F1 3 0 R >> >> "
               "/Length " +
                   std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  };
  const std::string body = "BT /F1 12 Tf 50 700 Td (BODY) Tj ET";
  // In /F, 4 is the print flag and 2 the hidden flag, so the 6 of object 9 hides it although it
  // may print. Object 10 selects the state /On, but its /N holds only /Off, so it has no
  // appearance to draw.
  std::string objects = obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                        obj(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>") +
                        obj(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") +
                        obj(4,
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
                            ">> >> /Contents 5 0 R /Annots [6 0 R 7 0 R 8 0 R 9 0 R 10 0 R] >>") +
                        obj(5, "<< /Length " + std::to_string(body.size()) + " >>\nstream\n" + body + "\nendstream") +
                        obj(6, "<< /Type /Annot /Subtype /Widget /F 4 /Rect [50 600 150 620] /AP << /N 11 0 R >> >>") +
                        obj(7, "<< /Type /Annot /Subtype /Stamp /F 4 /Rect [50 500 150 520] /AP << /N 12 0 R >> >>") +
                        obj(8, "<< /Type /Annot /Subtype /Square /F 4 /Rect [50 400 150 420] /AP << /N 13 0 R >> >>") +
                        obj(9, "<< /Type /Annot /Subtype /Square /F 6 /Rect [50 300 150 320] /AP << /N 14 0 R >> >>") +
                        obj(10,
                            "<< /Type /Annot /Subtype /Widget /F 4 /AS /On /Rect [50 200 150 220] "
                            "/AP << /N << /Off 15 0 R >> >> >>") +
                        appearance(11, "WIDGET") + appearance(12, "STAMP") + appearance(13, "NOTE") +
                        appearance(14, "HIDDEN") + appearance(15, "MISSINGSTATE");
  return cos::Document::load(testkit::pdf(objects)).value();
}

TEST(PrintDocument, ContentModesChooseWhatIsDrawn) {
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "no pdftotext";
  const cos::Document source = annotated_page();
  // The words follow the annotations down the page, from y 700 to y 400. Widgets belong to the
  // plain document, while stamps and other markups are added by mode. HIDDEN and MISSINGSTATE are
  // expected in no mode, and the comparison is exact, so drawing either one fails every case.
  const std::pair<Content, std::vector<std::string>> cases[] = {
      {Content::Document, {"BODY", "WIDGET"}},
      {Content::DocumentAndMarkups, {"BODY", "WIDGET", "STAMP", "NOTE"}},
      {Content::DocumentAndStamps, {"BODY", "WIDGET", "STAMP"}},
      {Content::FormFieldsOnly, {"WIDGET"}},
  };
  const testkit::ScratchDir dir;
  for (const auto& [mode, words] : cases) {
    const auto bytes = build_print_document(source, all_pages(source, ScaleMode{ScaleMode::Kind::Actual}, mode));
    ASSERT_TRUE(bytes.ok()) << bytes.error().fmt();
    ASSERT_TRUE(testkit::write_file(dir / "modes.pdf", *bytes));
    std::istringstream text(text_of(dir / "modes.pdf", 1));
    std::vector<std::string> got;
    for (std::string w; text >> w;) got.push_back(w);
    EXPECT_EQ(got, words) << static_cast<int>(mode);
  }
}

TEST(PrintDocument, BrokenPartsOfAPageAreLeftOut) {
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "no pdftotext";
  // A content stream with a filter nobody decodes before a readable one;
  // annotations with a three-number rectangle, a three-number box, a state
  // dictionary without /AS, and an entry that is no dictionary.
  const std::string body = "BT /F1 12 Tf 50 700 Td (BODY) Tj ET";
  // The box is passed as text so that a malformed one can be written; the length is still
  // computed, leaving the box as the only broken part.
  const auto appearance = [&](int number, const char* bbox, const char* word) {
    const std::string text = std::string("BT /F1 10 Tf 2 2 Td (") + word + ") Tj ET";
    return obj(number, std::string("<< /Subtype /Form /BBox ") + bbox +
                           " /Resources << /Font << /F1 3 0 R >> >> /Length " + std::to_string(text.size()) +
                           " >>\nstream\n" + text + "\nendstream");
  };
  // Annotations 7 and 9 both point at appearance 11, so drawing either of them would show RECT.
  // The sound annotation, 10, comes last, after the bare number 42, which shows that a broken
  // entry doesn't end the walk through /Annots.
  const std::string objects =
      obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>") +
      obj(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") +
      obj(4,
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
          "/Contents [5 0 R 6 0 R] /Annots [7 0 R 8 0 R 9 0 R 42 10 0 R] >>") +
      obj(5, "<< /Filter /NoSuchFilter /Length 4 >>\nstream\nabcd\nendstream") +
      obj(6, "<< /Length " + std::to_string(body.size()) + " >>\nstream\n" + body + "\nendstream") +
      obj(7, "<< /Subtype /Square /F 4 /Rect [50 600 150] /AP << /N 11 0 R >> >>") +
      obj(8, "<< /Subtype /Square /F 4 /Rect [50 500 150 520] /AP << /N 12 0 R >> >>") +
      obj(9, "<< /Subtype /Square /F 4 /Rect [50 400 150 420] /AP << /N << /On 11 0 R >> >> >>") +
      obj(10, "<< /Subtype /Square /F 4 /Rect [50 300 150 320] /AP << /N 13 0 R >> >>") +
      appearance(11, "[0 0 100 20]", "RECT") + appearance(12, "[0 0 100]", "BOX") +
      appearance(13, "[0 0 100 20]", "SHOWN");
  const cos::Document source = cos::Document::load(testkit::pdf(objects)).value();
  const auto bytes = build_print_document(source, all_pages(source, ScaleMode{ScaleMode::Kind::Actual}));
  ASSERT_TRUE(bytes.ok()) << bytes.error().fmt();
  const testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "broken.pdf", *bytes));
  std::istringstream text(text_of(dir / "broken.pdf", 1));
  std::vector<std::string> got;
  for (std::string w; text >> w;) got.push_back(w);
  // BODY comes from the second content stream, so the unreadable first one costs only itself and
  // not the page's remaining content.
  EXPECT_EQ(got, (std::vector<std::string>{"BODY", "SHOWN"}));
}

TEST(PrintDocument, RepeatedPagesShareOneForm) {
  const cos::Document source = numbered_pages(2);
  Settings settings = all_pages(source, ScaleMode{});
  // Page 1 is printed twice with another page between, so sharing can't depend on the repeats
  // being neighbours.
  settings.pages = {1, 0, 1};
  const auto bytes = build_print_document(source, settings);
  ASSERT_TRUE(bytes.ok());
  const cos::Document out = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(*bytes)).value();
  const std::vector<model::Page> sheets = model::pages(out);
  ASSERT_EQ(sheets.size(), 3u);
  std::vector<cos::ObjectId> forms;
  for (const model::Page& sheet : sheets) {
    // The page's dictionary is wrapped as already resolved, so that /Resources is found whether it
    // is held directly or through a reference.
    const cos::Resolved<cos::Dictionary> resources =
        cos::dictionary(out, cos::Resolved<cos::Dictionary>(sheet.dictionary), cn::kResources);
    ASSERT_TRUE(resources);
    const cos::Dictionary* xobjects = resources->get_dict(cn::kXObject);
    ASSERT_NE(xobjects, nullptr);
    // With one page per sheet, each sheet names its form P0, so the name says nothing about
    // sharing. The object the name refers to does.
    forms.push_back(xobjects->get_reference("P0").value());
  }
  EXPECT_EQ(forms[0], forms[2]);
  EXPECT_NE(forms[0], forms[1]);
}

TEST(PrintDocument, RefusesPagesTooLargeToPrint) {
  // One stream of 48 MiB of spaces listed three times: each part is fine,
  // the page's total is not.
  const base::ByteVec spaces(std::size_t{48} << 20, ' ');
  // A run of equal bytes packs very tightly, so the file stays small and the limit is met only by
  // what the streams unpack to: three times 48 MiB, or 144 MiB.
  const base::ByteVec packed = filters::flate::encode(spaces);
  std::string objects = testkit::document("", 1, "/Contents [10 0 R 10 0 R 10 0 R]");
  objects += "10 0 obj\n<< /Filter /FlateDecode /Length " + std::to_string(packed.size()) + " >>\nstream\n" +
             std::string(packed.begin(), packed.end()) + "\nendstream\nendobj\n";
  const cos::Document big = cos::Document::load(testkit::pdf(objects)).value();
  const auto bytes = build_print_document(big, all_pages(big, ScaleMode{}));
  ASSERT_FALSE(bytes.ok());
  // The page is named by its number from 1, although it is index 0 in the settings.
  EXPECT_EQ(bytes.error().fmt(), "page 1 is too large to print");
  // Form fields alone never read the content.
  EXPECT_TRUE(build_print_document(big, all_pages(big, ScaleMode{}, Content::FormFieldsOnly)).ok());
}

TEST(PrintDocument, LayoutErrorsComeBackUnchanged) {
  const cos::Document source = numbered_pages(1);
  Settings settings = all_pages(source, ScaleMode{});
  settings.paper = {10, 10};
  const auto bytes = build_print_document(source, settings);
  ASSERT_FALSE(bytes.ok());
  // The whole error is compared, not just its text, so its kind must survive too and no page
  // number may be put in front.
  EXPECT_EQ(bytes.error(), Error::invalid("invalid paper size"));
}

}  // namespace
}  // namespace vl::print
