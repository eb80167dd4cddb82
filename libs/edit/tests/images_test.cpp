/*
 * Checks how the images and forms drawn on a page are listed and how one of them is moved, deleted
 * or replaced. Most tests build a small document, list its objects, edit one by its index in that
 * list and list again to see the effect. An index holds only until the next deletion, because the
 * list follows the drawing operations in the content. Others read the rewritten content stream,
 * compare saved bytes after refusals, or push pages to the size and nesting limits. The last test
 * repeats the edits on corpus files and compares them with what mutool and pdfimages report.
 */
#include "edit/images.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "content/matrix.hpp"
#include "edit/limits.hpp"
#include "edit/objects.hpp"
#include "edit_fixture.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::edit::images {
namespace {

// A page (object 3) whose Resources name a 2 × 2 image /Im (object 10),
// a form /Fm (object 11, Matrix 2, BBox 0 0 10 10) and a form with a
// three-number BBox /Bad (object 12), and a form /Up (object 13) whose
// BBox 10 10 0 0 names its corners upper first; its content is object 20.
cos::Document page_drawing(const std::string& content, std::string_view resources_place = "page") {
  const std::string resources = "<< /XObject << /Im 10 0 R /Fm 11 0 R /Bad 12 0 R /Up 13 0 R >> >>";
  // With "tree" the resources hang on the page tree node and the page inherits them; otherwise
  // they are the page's own.
  const bool on_tree = resources_place == "tree";
  std::string objects = testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                        testkit::obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 " +
                                            (on_tree ? "/Resources " + resources : std::string()) + " >>") +
                        testkit::obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 20 0 R " +
                                            (on_tree ? std::string() : "/Resources " + resources) + " >>");
  // Two by two samples of eight bits in one channel make the four bytes of data.
  objects += testkit::obj(10,
                          "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                          "/BitsPerComponent 8 /Length 4 >>\nstream\n\x20\x60\xa0\xe0\nendstream");
  objects += testkit::obj(11,
                          "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 2 0 0] /Length 12 >>\n"
                          "stream\n0 0 10 10 re f\nendstream");
  objects += testkit::obj(12, "<< /Type /XObject /Subtype /Form /BBox [0 0 10] /Length 0 >>\nstream\n\nendstream");
  objects += testkit::obj(13,
                          "<< /Type /XObject /Subtype /Form /BBox [10 10 0 0] /Length 12 >>\n"
                          "stream\n0 0 10 10 re f\nendstream");
  // The length is computed from the content, so a test may pass any operators.
  objects +=
      testkit::obj(20, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  return test::load(*testkit::pdf(objects));
}

std::vector<ImageObject> listed(const cos::Document& document) {
  // A failed listing is recorded as a test failure and gives an empty list, so the caller's size
  // check stops the test before it indexes anything.
  auto images = page_images(document, 0);
  EXPECT_TRUE(images.ok()) << images.error().fmt();
  return images.ok() ? *images : std::vector<ImageObject>();
}

std::string message(const base::Status<Error>& status) { return status.ok() ? "ok" : status.error().fmt(); }

// Five objects are drawn and three are listed. An image fills the unit square, so a cm of 100 by
// 50 at (200, 300) gives the rectangle 200 300 300 350. The form's box of 10 doubles to 20 through
// its own Matrix.
TEST(PageImages, ListsImagesAndFormsInDrawingOrder) {
  const cos::Document document = page_drawing(
      "q 100 0 0 50 200 300 cm /Im Do Q /Fm Do /Bad Do q 0 0 0 0 100 100 cm /Im Do Q q 10 0 0 10 0 0 cm /Im Do Q");
  const std::vector<ImageObject> images = listed(document);
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[0].name, "Im");
  EXPECT_EQ(images[0].rect, (Rect{200, 300, 300, 350}));
  EXPECT_EQ(images[0].ctm, (Matrix{100, 0, 0, 50, 200, 300}));
  EXPECT_EQ(images[0].width, 2u);
  EXPECT_EQ(images[0].id, (cos::ObjectId{10, 0}));
  EXPECT_FALSE(images[0].is_form);
  // The form at the identity: its Matrix times the current matrix.
  EXPECT_TRUE(images[1].is_form);
  EXPECT_EQ(images[1].rect, (Rect{0, 0, 20, 20}));
  EXPECT_EQ(images[1].matrix, (Matrix{2, 0, 0, 2, 0, 0}));
  EXPECT_EQ(images[1].ctm, (Matrix{1, 0, 0, 1, 0, 0}));
  // A form has no pixel size, so its width is 0.
  EXPECT_EQ(images[1].width, 0u);
  // The three-number BBox and the singular placement are left out; the
  // same image drawn again lists again at its own operation.
  EXPECT_EQ(images[2].name, "Im");
  // The two draws share a name and an object; their operation is what tells them apart.
  EXPECT_NE(images[2].op, images[0].op);
  EXPECT_EQ(images[2].rect, (Rect{0, 0, 10, 10}));
}

// The corners are put in order before the rectangle is formed: 10 10 0 0 spans 0 to 10 and,
// shifted by (100, 200), gives 100 200 110 210.
TEST(PageImages, AFormBoxGivenUpperCornerFirstLists) {
  const std::vector<ImageObject> images = listed(page_drawing("q 1 0 0 1 100 200 cm /Up Do Q"));
  ASSERT_EQ(images.size(), 1u);
  EXPECT_TRUE(images[0].is_form);
  EXPECT_EQ(images[0].rect, (Rect{100, 200, 110, 210}));
}

TEST(PageImages, Transforms) {
  // The matrix carries the first rectangle onto the second. Both are 100 by 50, so the scale is 1
  // and only the shift of 50 remains.
  EXPECT_EQ(rect_transform({200, 300, 300, 350}, {250, 300, 350, 350}), (Matrix{1, 0, 0, 1, 50, 0}));
  // A zero-width rectangle divides by a millionth.
  EXPECT_EQ(rect_transform({5, 0, 5, 10}, {0, 0, 1, 10})[0], 1 / 0.000001);
  // Turns count modulo four, so one turn back equals three forward.
  EXPECT_EQ(turn_flip_transform({0, 0, 100, 50}, -1, false, false),
            turn_flip_transform({0, 0, 100, 50}, 3, false, false));
  // One quarter turn clockwise: the offset (50, 0) from the centre (50,
  // 25) goes to (0, -50).
  const Matrix m = turn_flip_transform({0, 0, 100, 50}, 1, false, false);
  EXPECT_EQ((content::Matrix{m[0], m[1], m[2], m[3], m[4], m[5]}.apply(100, 25)), (std::pair<double, double>{50, -25}));
  // The mirror line is the rectangle's centre at x = 50, so x goes to 100 - x and the rectangle
  // covers the same area as before.
  const Matrix flip = turn_flip_transform({0, 0, 100, 50}, 0, true, false);
  EXPECT_EQ(flip, (Matrix{-1, 0, 0, 1, 100, 0}));
}

// The new cm stands directly before the Do, inside the image's own cm, so it is written in the
// image's units. A move of 50 points on an image 100 wide becomes 0.5. The added q and Q keep it
// from reaching later operators.
TEST(EditImage, MoveWrapsTheDoInItsOwnState) {
  cos::Document document = page_drawing("q 100 0 0 50 200 300 cm /Im Do Q");
  const Matrix t = rect_transform(listed(document)[0].rect, {250, 300, 350, 350});
  ASSERT_EQ(message(edit_image(document, 0, 0, Transform{t})), "ok");
  EXPECT_EQ(listed(document)[0].rect, (Rect{250, 300, 350, 350}));
  const auto object = document.object(test::page(document, 0).id.number);
  const cos::Resolved<cos::Stream> stream =
      cos::stream(document, cos::Resolved<cos::Dictionary>(*object->as_dict()), "Contents");
  ASSERT_TRUE(stream);
  const base::ByteVec bytes = *stream->decoded_content();
  EXPECT_NE(base::as_chars(bytes).find("q\n1 0 0 1 0.5 0 cm\n/Im Do\nQ\n"), std::string_view::npos)
      << base::as_chars(bytes);
}

// The q, cm and Q around the deleted Do stay, which the check for text at offset 0 shows. The
// second image moves up to index 0.
TEST(EditImage, DeleteRemovesOnlyTheDo) {
  testkit::ScratchDir dir;
  cos::Document document = page_drawing("q 100 0 0 50 200 300 cm /Im Do Q q 10 0 0 10 0 0 cm /Im Do Q");
  ASSERT_EQ(message(edit_image(document, 0, 0, Delete{})), "ok");
  const std::vector<ImageObject> images = listed(document);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].rect, (Rect{0, 0, 10, 10}));
  const auto object = document.object(test::page(document, 0).id.number);
  const cos::Resolved<cos::Stream> stream =
      cos::stream(document, cos::Resolved<cos::Dictionary>(*object->as_dict()), "Contents");
  const std::string text(base::as_chars(*stream->decoded_content()));
  EXPECT_EQ(text.find("q 100 0 0 50 200 300 cm"), 0u) << text;
  // pdfimages lists one drawn image where there were two.
  if (!testkit::tool_available("pdfimages")) GTEST_SKIP() << "pdfimages is not installed";
  const auto path = test::save(document, dir, "deleted.pdf");
  const testkit::ProcessResult run = testkit::run_tool({"pdfimages", "-list", path.string()});
  ASSERT_TRUE(run.ok()) << run.describe();
  std::size_t rows = 0;
  // Each line ends in a newline, so the newlines count the rows.
  for (std::size_t at = run.out.find('\n'); at != std::string::npos; at = run.out.find('\n', at + 1)) ++rows;
  EXPECT_EQ(rows, 3u) << run.out;  // two heading lines and one image
}

// A page's own Resources hide the inherited ones entirely. The new name can therefore only be
// added after the inherited names are copied, or /Fm would no longer resolve. The new name is made
// from the object number: object 10 becomes VLImg10.
TEST(EditImage, ReplaceCopiesInheritedResourcesAndRefusesForms) {
  cos::Document document = page_drawing("/Im Do /Fm Do", "tree");
  ASSERT_EQ(message(edit_image(document, 0, 0, Replace{{10, 0}})), "ok");
  const cos::Dictionary page = test::page(document, 0).dictionary;
  const cos::Resolved<cos::Dictionary> xobjects = cos::dictionary(
      document, cos::dictionary(document, cos::Resolved<cos::Dictionary>(page), "Resources"), "XObject");
  ASSERT_TRUE(xobjects);
  // The inherited names and the new one, in the page itself.
  EXPECT_NE(xobjects->get("Im"), nullptr);
  EXPECT_NE(xobjects->get("Fm"), nullptr);
  EXPECT_EQ(*xobjects->get("VLImg10"), cos::Object(cos::ObjectId{10, 0}));
  EXPECT_EQ(listed(document)[0].name, "VLImg10");
  // Index 1 is the form. It can be moved or deleted like an image, but a bitmap may not take its
  // place.
  EXPECT_EQ(message(edit_image(document, 0, 1, Replace{{10, 0}})),
            "grouped Form artwork can be moved, resized, rotated, flipped or deleted; replacing it with a bitmap is "
            "not supported");
}

TEST(EditImage, RefusalsChangeNothing) {
  cos::Document document = page_drawing("q 100 0 0 50 200 300 cm /Im Do Q /Im Do /Fm Do");
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    // Three objects are drawn, so index 3 is the first one past the end; its message counts from
    // one and says image 4. The entries of 1e307 are finite, but times the image's width of 100
    // they would pass the largest double.
    std::size_t page;
    std::size_t index;
    ImageEdit edit;
    const char* message;
  } rows[] = {
      {0, 3, Delete{}, "page 1 has no image 4"},
      {1, 0, Delete{}, "page 1 does not exist"},
      {0, 0, Transform{{inf, 0, 0, 1, 0, 0}}, "the image transform must be finite"},
      {0, 0, Transform{{1e307, 0, 0, 1e307, 0, 0}}, "the image transform is too large"},
  };
  // All rows share this document and the bytes are compared once at the end, so a change made by
  // any of them shows.
  const auto before = document.save(cos::SaveOptions::defaults())->bytes;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(message(edit_image(document, row.page, row.index, row.edit)), row.message);
  }
  EXPECT_EQ(document.save(cos::SaveOptions::defaults())->bytes, before);
}

// A page whose content is the given streams, each stored compressed.
cos::Document page_of_streams(const std::vector<base::ByteVec>& streams) {
  cos::Document document = test::numbered(1);
  cos::Object::Array entries;
  for (const base::ByteVec& bytes : streams) {
    // Each stream becomes an object of its own and the array holds only references to them.
    entries.emplace_back(*document.add_object(cos::Object(cos::Stream::new_compressed({}, bytes))));
  }
  const cos::ObjectId page = test::page(document, 0).id;
  // The array is moved into the dictionary, so the callback can fill it only once.
  EXPECT_TRUE(document
                  .update_dictionary(page.number, page.generation,
                                     [&](cos::Dictionary& d) { d.set("Contents", cos::Object(std::move(entries))); })
                  .ok());
  return document;
}

base::ByteVec repeated(std::string_view piece, std::size_t times) {
  base::ByteVec out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

std::string listing(const cos::Document& document) {
  auto images = page_images(document, 0);
  return images.ok() ? "ok" : images.error().fmt();
}

// Most limits are tried at their last accepted value and just past it. Nesting stops at 1024, and
// 1000 + 25 in two streams passes it. Fifty thousand pairs of q and Q are 100000 operations, and
// one n more is refused. Two streams of full size are accepted together, while a third of two
// bytes is not, so the total is limited too. Streams of spaces hold no operators, which leaves
// size as the only limit they can meet.
TEST(PageImages, ContentLimitsAtTheirBounds) {
  const base::ByteVec q = base::to_vec("q ");
  // Each stream closes the state it opens, so the depth does not grow with the number of streams.
  const std::vector<base::ByteVec> many_streams(kMaxContentStreams, base::to_vec("q Q "));
  std::vector<base::ByteVec> too_many_streams = many_streams;
  too_many_streams.push_back(q);
  const struct {
    std::vector<base::ByteVec> streams;
    const char* message;
  } rows[] = {
      {{repeated("q ", 1024)}, "ok"},
      // Nesting counts across streams.
      {{repeated("q ", 1000), repeated("q ", 25)}, "the page graphics state is nested too deeply"},
      {{repeated("q Q ", 50000)}, "ok"},
      {{repeated("q Q ", 50000), base::to_vec("n")}, "this page has too many content operations for group selection"},
      {{base::ByteVec(kMaxStreamBytes, ' ')}, "ok"},
      {{base::ByteVec(kMaxStreamBytes + 1, ' ')}, "the page content cannot be decoded within its size limit"},
      {{base::ByteVec(kMaxStreamBytes, ' '), base::ByteVec(kMaxStreamBytes, ' ')}, "ok"},
      {{base::ByteVec(kMaxStreamBytes, ' '), base::ByteVec(kMaxStreamBytes, ' '), q},
       "the page content cannot be decoded within its size limit"},
      {many_streams, "ok"},
      {too_many_streams, "this page has too many content streams to select objects together"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(listing(page_of_streams(row.streams)), row.message);
  }
}

// The first fill_image transform mutool trace reports for the page.
std::optional<content::Matrix> traced_transform(const std::filesystem::path& pdf, std::size_t page) {
  // mutool counts pages from 1, the callers from 0.
  const testkit::ProcessResult run = testkit::run_tool({"mutool", "trace", pdf.string(), std::to_string(page + 1)});
  const std::size_t at = run.out.find("<fill_image ");
  const std::size_t start = run.out.find("transform=\"", at);
  // When the element is missing, the second search starts past the end and finds nothing either,
  // so testing both afterwards is enough.
  if (at == std::string::npos || start == std::string::npos) return std::nullopt;
  std::array<double, 6> m{};
  // Eleven is the length of the attribute name with its equals sign and opening quote; reading
  // then starts at the first number.
  std::istringstream numbers(run.out.substr(start + 11));
  for (double& v : m) numbers >> v;
  return content::Matrix{m[0], m[1], m[2], m[3], m[4], m[5]};
}

TEST(EditImageCorpus, MovedImagesDrawWhereListedAndDeletedOnesGo) {
  if (!testkit::corpus_available() || !testkit::tool_available("mutool") || !testkit::tool_available("pdfimages")) {
    GTEST_SKIP() << "needs the corpus, mutool and pdfimages";
  }
  testkit::ScratchDir dir;
  for (const auto& [file, page] :
       {std::pair{"pypdf__grayscale-image.pdf", std::size_t{0}}, std::pair{"pdfjs__tracemonkey.pdf", std::size_t{1}}}) {
    SCOPED_TRACE(file);
    const auto source = testkit::corpus_dir() / file;
    cos::Document document = test::load(testkit::read_file(source));
    const std::vector<ImageObject> before = *page_images(document, page);
    ASSERT_FALSE(before.empty());
    // Takes the last listed object, so deleting it later leaves the indices of the others
    // unchanged.
    const std::size_t index = before.size() - 1;
    const ImageObject image = before[index];
    const std::optional<content::Matrix> traced = traced_transform(source, page);
    ASSERT_TRUE(traced);
    const Rect& r = image.rect;
    // Shifts by 20 to the right and 10 down and halves both sides, so position and scale are
    // tested together.
    const Rect moved{r[0] + 20, r[1] - 10, r[0] + 20 + (r[2] - r[0]) / 2, r[1] - 10 + (r[3] - r[1]) / 2};
    ASSERT_EQ(message(edit_image(document, page, index, Transform{rect_transform(r, moved)})), "ok");
    // A move keeps the drawing order, so the same index still finds the object.
    const ImageObject after = page_images(document, page)->at(index);
    // The cm operands carry four decimals of the image's own unit.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(after.rect[i], moved[i], 0.02);
    const auto path = test::save(document, dir, "moved.pdf");
    // qpdf exits with 2 for errors and 3 for warnings alone. Warnings are accepted, since the
    // source files may bring their own.
    ASSERT_EQ(testkit::run_tool({"qpdf", "--check", path.string()}).exit_code != 2, true);
    // The trace helper returns the first image painted. That is sure to be the edited one only
    // when the page lists a single object and it is not a form.
    if (before.size() == 1 && !image.is_form) {
      // mutool draws it through the new placement: mutool's transform is
      // the image's rows turned top down (F), the placement, then the page
      // to its device (D), so the old trace gives D and the new placement
      // the new trace.
      const content::Matrix old_matrix{image.matrix[0], image.matrix[1], image.matrix[2],
                                       image.matrix[3], image.matrix[4], image.matrix[5]};
      const content::Matrix new_matrix{after.matrix[0], after.matrix[1], after.matrix[2],
                                       after.matrix[3], after.matrix[4], after.matrix[5]};
      const content::Matrix flip{1, 0, 0, -1, 0, 1};
      // The old trace is F × old × D. F maps y to 1 - y and is its own inverse, so D is the
      // inverse of old, times F, times the trace.
      const content::Matrix device = old_matrix.invert()->multiply(flip.multiply(*traced));
      const content::Matrix want = flip.multiply(new_matrix.multiply(device));
      const std::optional<content::Matrix> got = traced_transform(path, page);
      ASSERT_TRUE(got);
      EXPECT_NEAR(got->a, want.a, 1e-3);
      EXPECT_NEAR(got->d, want.d, 1e-3);
      EXPECT_NEAR(got->e, want.e, 1e-3);
      EXPECT_NEAR(got->f, want.f, 1e-3);
      // A second check that needs no inversion: the width was halved, so the traced horizontal
      // scale must be half of the old one.
      EXPECT_NEAR(got->a, (moved[2] - moved[0]) * std::fabs(traced->a) / (r[2] - r[0]), 1e-3);
    }
    // The count includes the heading lines. They are the same in both files, so only the
    // difference between two counts has meaning.
    const auto rows = [&](const std::filesystem::path& pdf) {
      const std::string p = std::to_string(page + 1);
      const std::string out = testkit::run_tool({"pdfimages", "-list", "-f", p, "-l", p, pdf.string()}).out;
      return std::count(out.begin(), out.end(), '\n');
    };
    // Counted on the moved file before the deletion, as the base for the last comparison.
    const auto listed_rows = rows(path);
    ASSERT_EQ(message(edit_image(document, page, index, Delete{})), "ok");
    EXPECT_EQ(page_images(document, page)->size(), before.size() - 1);
    const auto deleted = test::save(document, dir, "deleted.pdf");
    // Less than, not exactly one less, because pdfimages can list further rows for one drawn
    // image, such as its soft mask.
    EXPECT_LT(rows(deleted), listed_rows);
  }
}

}  // namespace
}  // namespace vl::edit::images
