/*
 * Checks that flattening draws annotation appearances into the page content, takes the annotations
 * off and keeps the form's field tree in step. Most tests build one page through page_with,
 * flatten page 0 and compare the outcome, drawn first and kept second, with the Annots left and
 * the content written. The later tests run real files, then have qpdf check the result and compare
 * its rendering with that of qpdf's own flattening. Those skip without the corpus or the tools.
 */
#include "edit/flatten.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "cos/resolve.hpp"
#include "edit_fixture.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::edit {
namespace {

using test::labels;
using Labels = std::vector<std::string>;

// The Matrix is a quarter turn that takes (x, y) to (-y, x), so the 100 by 50 box becomes x from
// -50 to 0 and y from 0 to 100. A placement that ignored the Matrix would get both scale and
// offset wrong. The Length of 8 includes the newline before endstream.
constexpr std::string_view kAppearance =
    "<< /Type /XObject /Subtype /Form /BBox [0 0 100 50] /Matrix [0 1 -1 0 0 0] "
    "/Length 8 >>\nstream\n0 0 m S\nendstream";

// One page (object 3) whose Annots are the given objects from 10 on, each
// drawn with the appearance object 9; extra objects appended.
cos::Document page_with(const std::vector<std::string>& annotations, std::string extra = "", std::string catalog = "") {
  // Annotations get the numbers 10, 11 and so on in the order given, and the tests write those
  // numbers into Fields, Parent, IRT and Kids. Objects passed in extra therefore need numbers
  // outside that range, and other than 9.
  std::string annots;
  std::string objects = testkit::obj(9, kAppearance);
  for (std::size_t i = 0; i < annotations.size(); ++i) {
    annots += std::to_string(10 + i) + " 0 R ";
    objects += testkit::obj(static_cast<int>(10 + i), annotations[i]);
  }
  return test::load(*testkit::pdf(testkit::document(catalog, 1, "/Annots [" + annots + "]") + objects + extra));
}

// Gives 0 both for an empty Annots array and for none at all, so the tests do not depend on which
// of the two flattening leaves.
std::size_t annots_count(const cos::Document& doc) {
  const model::Page page = test::page(doc, 0);
  const cos::Object::Array* annots = page.dictionary.get_array("Annots");
  return annots ? annots->size() : 0;
}

TEST(Flatten, PlacementFillsTheRectangle) {
  cos::Document doc = page_with({"<< /Type /Annot /Subtype /Square /Rect [10 20 60 120] /AP << /N 9 0 R >> >>"});
  const auto outcome = flatten_annotations_flags(doc, std::vector<std::uint64_t>{0}, true, false);
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(*outcome, (FlattenOutcome{1, 0}));
  // The turned box is 50 wide and 100 high, just like the Rect, so the scale is 1. Its lower left
  // corner (-50, 0) has to reach (10, 20), which gives the offset 60 20.
  EXPECT_EQ(test::last_content(doc, 0), "q 1 0 0 1 60 20 cm /VLFl0 Do Q\n");
  EXPECT_EQ(labels(doc, 0), (Labels{"Flattened"}));
  EXPECT_EQ(annots_count(doc), 0u);
}

TEST(Flatten, HostileGeometryIsNotDrawnAndStays) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const std::array<double, 4> rect{0, 0, 10, 10};
  const struct {
    std::vector<double> bbox;
    std::vector<double> matrix;
    std::array<double, 4> rect;
  } cases[] = {
      {{0, 0, kInf, 10}, {1, 0, 0, 1, 0, 0}, rect},
      {{0, 0, 10, 10}, {1, 0, 0, -NAN, 0, 0}, rect},
      {{0, 0, 10, 10}, {1e308, 0, 0, 1e308, 0, 0}, rect},  // the box overflows
      {{0, 0, 10, 10}, {1, 0, 0, 1, 0, 0}, {0, 0, kInf, 10}},
      {{0, 0, 1e-300, 10}, {1, 0, 0, 1, 0, 0}, rect},  // too thin to scale
  };
  cos::Document doc = test::numbered(1);
  for (const auto& c : cases) {
    // Built in memory because PDF syntax has no way to write an infinity or a NaN.
    cos::Dictionary appearance;
    cos::Object::Array bbox;
    for (const double v : c.bbox) bbox.emplace_back(v);
    cos::Object::Array matrix;
    for (const double v : c.matrix) matrix.emplace_back(v);
    appearance.set("BBox", bbox);
    appearance.set("Matrix", matrix);
    // Having no matrix is the signal not to draw. A matrix worked out from such values would put
    // inf or nan into the content stream, where they are not numbers.
    EXPECT_EQ(flatten::placement_matrix(doc, appearance, c.rect), std::nullopt);
  }
  // On a page: the annotation is kept and counted, nothing is drawn.
  cos::Document hostile =
      page_with({"<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /AP << /N 20 0 R >> >>",
                 "<< /Type /Annot /Subtype /Square /Rect [10 20 60 120] /AP << /N 9 0 R >> >>"},
                testkit::obj(20, "<< /Subtype /Form /BBox [0 0 1e400 10] /Length 0 >>\nstream\n\nendstream"));
  const auto outcome = flatten_annotations_flags(hostile, std::vector<std::uint64_t>{0}, true, false);
  ASSERT_TRUE(outcome.ok());
  // The bad box costs only its own annotation: the sound one beside it is still drawn, and the
  // other counts as kept.
  EXPECT_EQ(*outcome, (FlattenOutcome{1, 1}));
  EXPECT_EQ(annots_count(hostile), 1u);
  EXPECT_EQ(test::last_content(hostile, 0).find("nan"), std::string::npos);
  EXPECT_EQ(test::last_content(hostile, 0).find("inf"), std::string::npos);
}

TEST(Flatten, WidgetsWithoutAppearanceStayUnlessRemovalIsAskedFor) {
  const std::string form = "/AcroForm << /Fields [10 0 R 11 0 R] >>";
  const std::vector<std::string> widgets = {
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (a) /V (x) /Rect [0 0 50 20] >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (b) /Rect [10 20 60 120] /AP << /N 9 0 R >> >>"};
  cos::Document doc = page_with(widgets, "", form);
  // Here only fields are flattened. Widget 10 has a value but no appearance, so there is nothing
  // to draw, and it is counted as kept. Widget 11 is drawn and removed.
  const auto outcome = flatten_annotations_flags(doc, std::vector<std::uint64_t>{0}, false, true);
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(*outcome, (FlattenOutcome{1, 1}));
  EXPECT_EQ(annots_count(doc), 1u);
  // The fixture's catalog is object 1. The lambda takes the document as a parameter so that it
  // serves both copies below.
  const auto fields = [](const cos::Document& d) {
    const auto catalog = d.object(1);
    return catalog->as_dict()->get_dict("AcroForm")->get_array("Fields")->size();
  };
  EXPECT_EQ(fields(doc), 1u) << "the drawn widget left the field tree";

  // A fresh document, since the first one has already lost its drawn widget.
  cos::Document sanitised = page_with(widgets, "", form);
  const auto removed =
      flatten_annotations(sanitised, std::vector<std::uint64_t>{0}, {CommentSelection::None, true, true});
  ASSERT_TRUE(removed.ok());
  // Nothing is kept now, yet drawn stays 1: the widget without an appearance is removed without
  // being counted, and its entry leaves Fields as well.
  EXPECT_EQ(*removed, (FlattenOutcome{1, 0}));
  EXPECT_EQ(annots_count(sanitised), 0u);
  EXPECT_EQ(fields(sanitised), 0u);
}

// A check box that is off and has only an on appearance shows nothing: it
// is taken off with nothing drawn, not kept as undrawable.
TEST(Flatten, StateWithoutAnAppearanceDrawsNothingAndGoes) {
  const std::string form = "/AcroForm << /Fields [10 0 R 11 0 R] >>";
  const std::vector<std::string> boxes = {
      "<< /Type /Annot /Subtype /Widget /FT /Btn /T (off) /Rect [0 0 20 20] /AS /Off /AP << /N << /Yes 9 0 R >> >> >>",
      "<< /Type /Annot /Subtype /Widget /FT /Btn /T (on) /Rect [0 30 20 50] /AS /Yes /AP << /N << /Yes 9 0 R >> >> >>"};
  cos::Document doc = page_with(boxes, "", form);
  const auto outcome = flatten_annotations_flags(doc, std::vector<std::uint64_t>{0}, false, true);
  ASSERT_TRUE(outcome.ok());
  // The box that is off enters neither number. Only the empty Annots array shows that it was
  // removed.
  EXPECT_EQ(*outcome, (FlattenOutcome{1, 0}));
  EXPECT_EQ(annots_count(doc), 0u);
}

TEST(Flatten, CyclicFieldTreeIsDecidedOncePerNode) {
  // Each node lists the next one twice, and the last lists the first:
  // walking every path would take 2^64 steps.
  std::string nodes;
  // Nodes 100 to 163 form a ring: node 100 lists 101 twice, and node 163 lists 100 twice. Each
  // also lists widget 10, so the widget has to be taken out of 64 Kids arrays.
  for (int i = 0; i < 64; ++i) {
    const int next = i == 63 ? 100 : 101 + i;
    nodes += testkit::obj(100 + i, "<< /T (n" + std::to_string(i) + ") /Kids [" + std::to_string(next) + " 0 R " +
                                       std::to_string(next) + " 0 R 10 0 R] >>");
  }
  cos::Document doc = page_with({"<< /Type /Annot /Subtype /Widget /Rect [10 20 60 120] /AP << /N 9 0 R >> >>"}, nodes,
                                "/AcroForm << /Fields [100 0 R 10 0 R] >>");
  const auto outcome = flatten_annotations_flags(doc, std::vector<std::uint64_t>{0}, false, true);
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(outcome->drawn, 1u);
  const auto catalog = doc.object(1);
  // The widget left every Kids array; the looping nodes keep each other.
  EXPECT_EQ(catalog->as_dict()->get_dict("AcroForm")->get_array("Fields")->size(), 1u);
  // Object 105 had 106 twice and the widget once. Both references to 106 stay, so a repeated child
  // is not dropped as a duplicate.
  EXPECT_EQ(doc.object(105)->as_dict()->get_array("Kids")->size(), 2u);
}

TEST(Flatten, PopUpsAndRepliesLeaveWithTheirParent) {
  cos::Document doc = page_with({
      "<< /Type /Annot /Subtype /Text /Rect [10 20 60 120] /AP << /N 9 0 R >> /Popup 11 0 R >>",
      "<< /Type /Annot /Subtype /Popup /Rect [0 0 10 10] /Parent 10 0 R >>",
      "<< /Type /Annot /Subtype /Text /F 2 /Rect [0 0 10 10] /IRT 10 0 R >>",
      "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>",
      "<< /Type /Annot /Subtype /Square /F 32 /Rect [0 0 10 10] /AP << /N 9 0 R >> >>",
  });
  // Only annotation 10 is drawn. Its pop-up 11 leaves with it, and so does reply 12, although its
  // F value of 2 marks it hidden.
  const auto outcome = flatten_annotations_flags(doc, std::vector<std::uint64_t>{0}, true, false);
  ASSERT_TRUE(outcome.ok());
  // The link and the square with F 32 stay on the page but are not counted as kept. The second
  // number covers only annotations that should have been drawn and could not be.
  EXPECT_EQ(*outcome, (FlattenOutcome{1, 0}));
  // The link and the hidden square stay.
  EXPECT_EQ(annots_count(doc), 2u);
  EXPECT_EQ(flatten_annotations_flags(doc, std::vector<std::uint64_t>{1}, true, false).error().fmt(),
            "page 1 does not exist");
}

TEST(FlattenCorpus, CommentsAndFieldsOfRealFiles) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  testkit::ScratchDir dir;
  const struct {
    const char* file;
    bool comments;
    bool fields;
  } cases[] = {{"pdfjs__issue14438.pdf", true, false}, {"qpdf__form-filled-elsewhere.pdf", false, true}};
  for (const auto& c : cases) {
    cos::Document doc = test::load(testkit::read_file(testkit::corpus_dir() / c.file));
    const auto outcome = flatten_annotations_flags(doc, test::all_pages(doc), c.comments, c.fields);
    ASSERT_TRUE(outcome.ok()) << c.file;
    // Without this, a run that flattened nothing could still pass the qpdf check.
    EXPECT_GT(outcome->drawn, 0u) << c.file;
    const auto path = test::save(doc, dir, c.file);
    const auto check = testkit::run_tool({"qpdf", "--check", path.string()});
    EXPECT_TRUE(check.ok()) << c.file << check.out;
    const auto json = testkit::run_tool({"qpdf", "--json", "--json-key=pages", path.string()});
    EXPECT_EQ(json.out.find(c.comments ? "/Popup" : "/Widget"), std::string::npos) << c.file;
  }
}

// Same size and every byte within 2 of the other's.
bool renders_alike(const std::vector<base::ByteVec>& a, const std::vector<base::ByteVec>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t page = 0; page < a.size(); ++page) {
    // The sizes are compared first, so the index below stays inside both pictures.
    if (a[page].size() != b[page].size()) return false;
    for (std::size_t i = 0; i < a[page].size(); ++i) {
      if (std::abs(int(a[page][i]) - int(b[page][i])) > 2) return false;
    }
  }
  return true;
}

TEST(FlattenCorpus, DrawsAsQpdfFlattens) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdftoppm")) GTEST_SKIP() << "no peer tools";
  testkit::ScratchDir dir;
  const auto original = testkit::corpus_dir() / "pdfjs__issue14438.pdf";
  cos::Document doc = test::load(testkit::read_file(original));
  ASSERT_TRUE(flatten_annotations_flags(doc, test::all_pages(doc), true, false).ok());
  const auto ours = test::save(doc, dir, "ours.pdf");
  const auto theirs = dir / "qpdf.pdf";
  // qpdf can end with a nonzero code for warnings alone and still write its output, so an existing
  // file is accepted too.
  ASSERT_TRUE(
      testkit::run_tool({"qpdf", "--flatten-annotations=all", original.string(), theirs.string()}).exited_with(0) ||
      std::filesystem::exists(theirs));
  const auto render = [&](const std::filesystem::path& pdf, const std::string& name) {
    // A failed render becomes an empty list. Two empty lists would count as alike, which is why
    // the first one is checked for pages before the comparison.
    return testkit::render_pages_at_30_dpi(pdf, dir.path(), name, 60).value_or(std::vector<base::ByteVec>{});
  };
  // Against the unflattened render both differ where a note icon with
  // NoZoom and NoRotate is drawn; against each other they agree.
  const auto drawn = render(ours, "ours");
  ASSERT_FALSE(drawn.empty());
  EXPECT_TRUE(renders_alike(drawn, render(theirs, "theirs")));
}

}  // namespace
}  // namespace vl::edit
