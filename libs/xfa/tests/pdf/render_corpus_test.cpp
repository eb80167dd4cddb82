// Real XFA forms laid out, saved and checked by the peer tools: qpdf
// accepts the saved file, mutool draws it without a complaint, pdftotext
// finds the template's draw texts as Python's XML reader reads them, and a
// reopened output lays out nothing. pdfimages finds one image object for a
// picture the form repeats.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/base64.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "imaging/encode_image.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "xfa/form.hpp"
#include "xfa/packets.hpp"
#include "xfa/render.hpp"

namespace vl::xfa {
namespace {

// Words of the draw texts that Python's reader finds in the packets.
std::vector<std::string> draw_words(const std::string& packets, const testkit::ScratchDir& dir) {
  // Each call writes to the same name in the scratch directory, so the packets of one form replace
  // those of the form before.
  const auto path = dir / "packets.xml";
  testkit::write_file(path, base::as_bytes(packets));
  const auto run = testkit::run_tool(
      {"python3", std::string(VL_SOURCE_DIR) + "/libs/xfa/tests/peers/etree_names.py", path.string()});
  std::vector<std::string> words;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    // Other output lines of the script are passed over. The prefix is five characters long, so
    // "text:Full name" leaves "Full name", which the inner loop splits into "Full" and "name".
    if (!line.starts_with("text:")) continue;
    std::istringstream in(line.substr(5));
    for (std::string w; in >> w;) {
      // Only words the standard encoding can show as they are.
      if (std::all_of(w.begin(), w.end(), [](char c) { return c > 32 && c < 127 && c != '\\'; })) words.push_back(w);
    }
  }
  return words;
}

TEST(XfaRenderCorpus, DynamicFormsAreLaidOutAndStaticOnesLeftAlone) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdftotext")) GTEST_SKIP() << "no peer tools";
  const char* files[] = {
      "pdfium__barcode_test.pdf",    "pdfium__email_recommended.pdf",
      "pdfium__resolve_nodes_0.pdf", "pdfjs__annotation-button-widget.pdf",
      "pdfjs__xfa_issue14315.pdf",   "vera-A2b__veraPDF test suite 6-4-2-t01-fail-a.pdf",
      "pdfium__bug_1042915.pdf",     "pdfium__bug_1238_2.pdf",
      "pdfium__bug_1265.pdf",        "pdfium__bug_765384.pdf",
  };
  testkit::ScratchDir dir;
  // Files that do not load and forms that are refused are skipped with continue, so the count is
  // what shows at the end that the checks on a laid-out form ran at all.
  std::size_t laid_out = 0;
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / name));
    auto loaded = cos::Document::load(bytes);
    if (!loaded.ok()) continue;
    cos::Document doc = std::move(loaded).value();
    // Both this answer and the packets are taken before rendering, because a successful layout
    // changes the document and the form then no longer counts as needing one.
    const bool needed = needs_layout(doc);
    const auto packets = packets::read(doc);
    // A copy to compare with after a refusal. A layout that gave up halfway would have added
    // objects and so raised the next object number.
    const cos::Document before = doc;
    auto outcome = render_dynamic_form(doc);
    if (!outcome.ok()) {
      // Refused: the document is as it was.
      if (!needed) {
        EXPECT_EQ(outcome.error().fmt(), "the document is not an XFA form");
      }
      EXPECT_EQ(doc.next_object_number(), before.next_object_number());
      // Fails only when the refused call itself brought in changes. A document that already had
      // some right after loading passes.
      EXPECT_FALSE(doc.has_changes() && !before.has_changes());
      continue;
    }
    ++laid_out;
    EXPECT_TRUE(needed);
    EXPECT_GE(outcome->pages, 1U);
    auto saved = doc.save(cos::SaveOptions{});
    ASSERT_TRUE(saved.ok());
    const auto out = dir / "out.pdf";
    testkit::write_file(out, saved->bytes);
    const auto check = testkit::run_tool({"qpdf", "--check", out.string()});
    // qpdf exits with 3 when it found only warnings and with 2 on errors. Real files may bring
    // their own warnings along, so 3 is accepted too.
    EXPECT_TRUE(check.exited_with(0) || check.exited_with(3)) << check.out << check.err;
    // mutool is asked for here and not at the top, so without it only the drawing check drops out
    // and the qpdf and pdftotext checks still run.
    if (testkit::tool_available("mutool")) {
      // mutool replaces %d with the page number, which gives each page its own picture file.
      // Drawing real forms can take a while, hence the limit of 120 seconds.
      const auto drawn = testkit::run_tool(
          {"mutool", "draw", "-q", "-r", "100", "-o", (dir / "page%d.png").string(), out.string()}, {.seconds = 120});
      EXPECT_TRUE(drawn.ok()) << drawn.err;
      // mutool can end with success and still print warnings, so its error output is checked as
      // well as its exit code.
      EXPECT_EQ(testkit::peer_complaints(drawn.err), "");
    }
    const auto text = testkit::run_tool({"pdftotext", "-layout", out.string(), "-"});
    ASSERT_TRUE(text.ok());
    // pdftotext ends pages with a form feed. Turning it and the line ends into spaces gives one
    // long line to search.
    std::string flat;
    for (char c : text.out) flat += (c == '\n' || c == '\f') ? ' ' : c;
    // Each word is looked up by itself, since the layout may wrap a sentence at another place than
    // the template does. Order and number of occurrences are not compared.
    for (const std::string& w : draw_words((*packets)->text, dir)) EXPECT_NE(flat.find(w), std::string::npos) << w;
    // Reopened, the form lays out nothing more.
    auto reopened = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(saved->bytes));
    ASSERT_TRUE(reopened.ok());
    EXPECT_FALSE(needs_layout(*reopened));
    // The layout info is read from the reopened file, so this shows that it survives saving and
    // loading and still agrees with what the render call reported.
    const auto info = pdf::stored_layout_info(*reopened);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->pages, outcome->pages);
    EXPECT_EQ(info->fields, outcome->fields);
  }
  EXPECT_GE(laid_out, 1U);
}

// One picture in three draws over two pages: every placement pdfimages
// lists is the same image object.
TEST(XfaRenderCorpus, ARepeatedPictureIsOneImageObject) {
  if (!testkit::tool_available("pdfimages")) GTEST_SKIP() << "no pdfimages";
  // 8 by 6 pixels of four bytes make 192 bytes, all 255: opaque white.
  base::ByteVec rgba(8 * 6 * 4, 255);
  // A step of 8 bytes is two pixels, so the first byte of pixels 0, 2, 4 and 6 in each row becomes
  // 0. The picture thus has stripes instead of one flat colour.
  for (std::size_t i = 0; i < rgba.size(); i += 8) rgba[i] = 0;
  // Three draws stacked by the "tb" layout need 900pt in height. That is more than one page takes,
  // so the repeats fall on two pages, as asserted further down.
  const std::string picture =
      "<draw w=\"2in\" h=\"300pt\"><value><image contentType=\"image/png\">" +
      base::base64_encode(imaging::encode_image(8, 6, rgba, imaging::ImageFormat::Png, 90).value()) +
      "</image></value></draw>";
  const std::string packets =
      "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
      "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\" layout=\"tb\">" +
      picture + picture + picture + "</subform></template></xdp:xdp>";
  cos::Document doc = cos::Document::new_document();
  const cos::ObjectId stream = doc.add_object(cos::Stream(cos::Dictionary(), base::to_vec(packets))).value();
  cos::Dictionary form;
  // An empty /Fields is what makes the form count as waiting for layout. No /NeedsRendering is set
  // here.
  form.set("Fields", cos::Object(cos::Object::Array{}));
  form.set("XFA", cos::Object(stream));
  const cos::ObjectId form_id = doc.add_object(cos::Object(std::move(form))).value();
  // The form must be added first, because the catalog entry refers to it by the id that add_object
  // returned.
  ASSERT_TRUE(doc.update_dictionary(doc.root_id()->number, 0,
                                    [&](cos::Dictionary& d) { d.set("AcroForm", cos::Object(form_id)); })
                  .ok());
  const auto outcome = render_dynamic_form(doc);
  ASSERT_TRUE(outcome.ok()) << outcome.error().fmt();
  ASSERT_EQ(outcome->pages, 2U);
  testkit::ScratchDir dir;
  const auto out = dir / "pictures.pdf";
  testkit::write_file(out, doc.save(cos::SaveOptions{}).value().bytes);
  const auto listed = testkit::run_tool({"pdfimages", "-list", out.string()});
  ASSERT_TRUE(listed.ok()) << listed.err;
  // Two heading lines, then page, num, type, width, height, color, comp,
  // bpc, enc, interp, object, ID, ... per placement.
  std::istringstream lines(listed.out);
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);
  std::set<std::string> objects;
  std::set<std::string> pages;
  std::size_t placements = 0;
  while (std::getline(lines, line)) {
    std::istringstream row(line);
    std::vector<std::string> cells;
    for (std::string cell; row >> cell;) cells.push_back(cell);
    // Stops before the cells are indexed: the highest index used below is 10, which needs at least
    // 11 cells.
    ASSERT_GE(cells.size(), 11U) << line;
    // pdfimages lists a soft mask as a row of its own with the type "smask". The picture is
    // opaque, so such a row would fail here and also upset the count of placements.
    EXPECT_EQ(cells[2], "image") << line;
    EXPECT_EQ(cells[3] + "x" + cells[4], "8x6") << line;
    pages.insert(cells[0]);
    // Column 10 is the object number. A picture stored anew for each draw would put three
    // different numbers into the set.
    objects.insert(cells[10]);
    ++placements;
  }
  // The placements are counted too, since a single object number would prove nothing if only one
  // of the three draws had been written.
  EXPECT_EQ(placements, 3U) << listed.out;
  EXPECT_EQ(pages.size(), 2U) << listed.out;
  EXPECT_EQ(objects.size(), 1U) << listed.out;
}

}  // namespace
}  // namespace vl::xfa
