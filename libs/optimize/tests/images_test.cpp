/*
 * Exercises the optimiser's image step: which images it downsamples or re-encodes, and which it
 * leaves as they were. A typical test builds a page that draws an image under a chosen matrix,
 * saves and reloads it, and passes it to run_images, which runs the step over the document's pages
 * and gathers the changed document, the report and the progress calls. The checks then read the
 * image's dictionary, the counters or the listing of pdfimages. Saving renumbers objects, so ids
 * are looked up again after the reload through the page's resources.
 */
#include "optimize/images.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "annot/addressing.hpp"
#include "fixtures.hpp"
#include "testkit/jpeg_samples.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::optimize {
namespace {

using test::add_image;
using test::xobject_resources;

// What one run leaves behind. The step edits the document in place, so the result owns it, and the
// status is kept, not asserted, so that a cancelled run can be examined as well.
struct ImageRun {
  cos::Document document;
  OptimizeReport report;
  std::vector<progress::Images> calls;
  base::Status<OptimizeError> status = base::ok_status<OptimizeError>();
};

// The document is taken by value: a caller that passes a named one keeps it unchanged and can run
// it again. cancel_at is how many progress calls are answered with true, so 0 refuses the first
// one and the default refuses none.
ImageRun run_images(cos::Document document, const OptimizeOptions& options = OptimizeOptions::defaults(),
                    std::size_t cancel_at = SIZE_MAX) {
  // The parameter is moved from here, so the lines below must read run.document.
  ImageRun run{std::move(document), {}, {}, base::ok_status<OptimizeError>()};
  const auto pages = annot::page_ids(run.document).value();
  run.status = images::recompress_images(run.document, pages, options, run.report, [&](const OptimizeProgress& p) {
    run.calls.push_back(std::get<progress::Images>(p));
    // The call is stored before the comparison, so size() is the number of this call counted from
    // 1. With cancel_at 0 the first call compares 1 <= 0 and returns false, which cancels the
    // step.
    return run.calls.size() <= cancel_at;
  });
  return run;
}

std::int64_t width_of(const cos::Document& document, cos::ObjectId id) {
  // A missing or non-integer /Width gives -1, which no expected width equals.
  return document.object(id.number)->as_dict()->get_i64("Width").value_or(-1);
}

// A page of 288 × 144 points drawing the image with the given matrix.
cos::Document one_drawing(std::uint32_t width, std::uint32_t height, const std::string& matrix, cos::ObjectId* image,
                          const std::string& image_extra = "") {
  testkit::PdfBuilder builder;
  *image = add_image(builder, width, height, 3, image_extra);
  builder.add_page("q " + matrix + " cm /Im1 Do Q", "/MediaBox [0 0 288 144] " + xobject_resources({{"Im1", *image}}));
  // The caller's id is overwritten after the reload with the number the parsed page uses, so it
  // fits the returned document and not the builder.
  cos::Document document = test::reload(builder);
  *image = test::xobject_id(document, 0, "Im1");
  return document;
}

TEST(ImageStepTest, DownsamplesToTheTargetAtTheLowestResolutionDrawn) {
  struct Case {
    const char* what;
    std::uint32_t width, height;
    // The first four numbers are the sides of the drawn unit square. The turned case has the sides
    // (0, 288) and (-144, 0), which are 288 and 144 points long, just as in the upright case.
    std::string matrix;
    std::int64_t expected_width;  // the old width when unchanged
  };
  // 288 × 144 points are 4 × 2 inches, so 2400 × 1200 pixels are drawn at 600 ppi, and the
  // expected 600 pixels come to 150 ppi. 800 × 400 pixels give 200 ppi and 900 × 450 give 225,
  // which must be exceeded, not just reached. The zero matrix has sides of no length, so no
  // resolution can be worked out.
  const std::vector<Case> cases = {
      {"600 ppi both ways: scale 0.25", 2400, 1200, "288 0 0 144 0 0", 600},
      {"rotated by 90 degrees measures the same", 2400, 1200, "0 288 -144 0 144 0", 600},
      {"300 and 200 ppi: measured at 200, under the threshold", 800, 400, "288 0 0 144 0 0", 800},
      {"exactly at the 225 threshold: kept", 900, 450, "288 0 0 144 0 0", 900},
      {"degenerate matrix: never measured", 2400, 1200, "0 0 0 0 0 0", 2400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cos::ObjectId image;
    ImageRun run = run_images(one_drawing(c.width, c.height, c.matrix, &image));
    ASSERT_TRUE(run.status.ok());
    EXPECT_EQ(width_of(run.document, image), c.expected_width);
  }
}

TEST(ImageStepTest, TheSmallestOfSeveralDrawingsDecides) {
  testkit::PdfBuilder builder;
  const cos::ObjectId image = add_image(builder, 1200, 600, 3);
  const std::string resources = "/MediaBox [0 0 288 144] " + xobject_resources({{"Im1", image}});
  builder.add_page("q 288 0 0 144 0 0 cm /Im1 Do Q", resources);  // 300 ppi
  builder.add_page("q 864 0 0 432 0 0 cm /Im1 Do Q", resources);  // 100 ppi
  ImageRun run = run_images(test::reload(builder));
  // Judged by the first page alone, the image would shrink to 600 pixels, which is just 50 ppi
  // across the 12 inches of the second page. The lower 100 ppi decides, and it is under the
  // threshold.
  EXPECT_EQ(width_of(run.document, test::xobject_id(run.document, 0, "Im1")), 1200);
}

TEST(ImageStepTest, TargetOfZeroNeverDownsamplesAndSmallImagesAreNotRecompressed) {
  OptimizeOptions options;
  // A target of 0 switches downsampling off for colour images but leaves re-encoding on, as the
  // two counters below show.
  options.color_images.target_ppi = 0;
  cos::ObjectId image;
  ImageRun big = run_images(one_drawing(2400, 1200, "288 0 0 144 0 0", &image), options);
  // Not downsampled, but JPEG re-encoding at the same size is smaller.
  EXPECT_EQ(width_of(big.document, image), 2400);
  EXPECT_EQ(big.report.images_recompressed, 1u);
  EXPECT_EQ(big.report.images_downsampled, 0u);

  // 50 × 50 = 2,500 pixels stays; 64 × 64 = 4,096 is re-encoded.
  ImageRun small = run_images(one_drawing(50, 50, "288 0 0 144 0 0", &image));
  // At 50 pixels over 4 inches the image is far below the threshold, so the pixel count alone
  // decides here. The image is still counted as examined.
  EXPECT_EQ(small.report.images_recompressed, 0u);
  EXPECT_EQ(small.report.images_examined, 1u);
  ImageRun edge = run_images(one_drawing(64, 64, "288 0 0 144 0 0", &image));
  EXPECT_EQ(edge.report.images_recompressed, 1u);
  // add_image stores Flate data, so a DCT filter proves that the stream was replaced.
  EXPECT_TRUE(edge.document.object(image.number)->as_dict()->get("Filter")->is_name("DCTDecode"));
}

// The stream holds 8-bit RGB samples drawn at 600 ppi in each case, enough to be downsampled, so
// the extra entry alone has to keep the image out.
TEST(ImageStepTest, IneligibleImagesStayExactlyAsTheyWere) {
  // The last three cases repeat a key that add_image has already written and count on the later
  // value being the one read.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"inverted decode", "/Decode [1 0 1 0 1 0]"},
      {"colour key mask", "/Mask [0 10 0 10 0 10]"},
      {"soft mask that is no stream (the catalog)", "/SMask 2 0 R"},
      {"16 bits", "/BitsPerComponent 16"},
      {"CMYK", "/ColorSpace /DeviceCMYK"},
      {"indexed", "/ColorSpace [/Indexed /DeviceRGB 1 <000000FFFFFF>]"},
  };
  for (const auto& [what, extra] : cases) {
    SCOPED_TRACE(what);
    cos::ObjectId image;
    cos::Document document = one_drawing(2400, 1200, "288 0 0 144 0 0", &image, extra);
    // Kept by value, because the document is moved into the run on the next line.
    const cos::Object before = *document.object(image.number);
    ImageRun run = run_images(std::move(document));
    EXPECT_EQ(*run.document.object(image.number), before);
    EXPECT_EQ(run.report.images_downsampled + run.report.images_recompressed, 0u);
  }
}

TEST(ImageStepTest, SoftMaskIsResizedWithItsImageAndNeverHandledAlone) {
  testkit::PdfBuilder builder;
  const cos::ObjectId first_mask = add_image(builder, 100, 100, 1);
  const cos::ObjectId image = add_image(builder, 1200, 800, 3, "/SMask " + std::to_string(first_mask.number) + " 0 R");
  // 1200 px over 2 in: 600 ppi; new size 300 × 200.
  builder.add_page("q 144 0 0 96 0 0 cm /Im1 Do /Mk Do Q",
                   "/MediaBox [0 0 288 144] " + xobject_resources({{"Im1", image}, {"Mk", first_mask}}));
  // The page also draws the mask directly as /Mk. That makes it a candidate in its own right,
  // which the step has to pass over, and gives the test a name to find it by after the reload.
  ImageRun run = run_images(test::reload(builder));
  const cos::ObjectId mask = test::xobject_id(run.document, 0, "Mk");
  ASSERT_TRUE(run.status.ok());
  const cos::Stream* new_mask = run.document.object(mask.number)->as_stream();
  ASSERT_NE(new_mask, nullptr);
  // The mask takes the image's new size, not a scale of its own: 100 × 100 grows to 300 × 200.
  EXPECT_EQ(new_mask->dict.get_i64("Width"), 300);
  EXPECT_EQ(new_mask->dict.get_i64("Height"), 200);
  // The mask stays in a lossless encoding, while images are re-encoded as JPEG.
  EXPECT_TRUE(new_mask->dict.get("Filter")->is_name("FlateDecode"));
  EXPECT_EQ(run.report.images_examined, 1u);  // the mask is not an image of its own
  // One image makes two calls, one before it and one after it; a mask counted as an image would
  // make a third.
  ASSERT_EQ(run.calls.size(), 2u);
}

// A matte mask (colours pre-blended, as pdfjs__issue13931.pdf has it) is
// resized with its image and keeps its /Matte; one of another size than its
// image breaks the matte rule and leaves both as they were.
TEST(ImageStepTest, MatteSoftMaskIsResizedOnlyWhenItIsTheImagesSize) {
  // Width 1200 matches the image and 600 does not; the height is 800 both times, so a difference
  // in one direction is enough to break the rule.
  for (const std::uint32_t mask_width : {1200u, 600u}) {
    SCOPED_TRACE(mask_width);
    testkit::PdfBuilder builder;
    const cos::ObjectId first_mask = add_image(builder, mask_width, 800, 1, "/Matte [0 0 0]");
    const cos::ObjectId first_image =
        add_image(builder, 1200, 800, 3, "/SMask " + std::to_string(first_mask.number) + " 0 R");
    builder.add_page("q 144 0 0 96 0 0 cm /Im1 Do Q",
                     "/MediaBox [0 0 288 144] " + xobject_resources({{"Im1", first_image}}));
    cos::Document document = test::reload(builder);
    const cos::ObjectId image = test::xobject_id(document, 0, "Im1");
    const cos::Object before = *document.object(image.number);
    // The page doesn't name this mask, so its number comes from the image's own /SMask.
    const cos::ObjectId mask = *before.as_dict()->get_reference("SMask");
    ImageRun run = run_images(std::move(document));
    ASSERT_TRUE(run.status.ok());
    const cos::Stream* new_mask = run.document.object(mask.number)->as_stream();
    ASSERT_NE(new_mask, nullptr);
    EXPECT_NE(new_mask->dict.get("Matte"), nullptr);
    // The image is drawn 2 inches wide, at 600 ppi, so a matching pair goes down to 150 ppi: 300 ×
    // 200.
    if (mask_width == 1200) {
      EXPECT_EQ(width_of(run.document, image), 300);
      EXPECT_EQ(new_mask->dict.get_i64("Width"), 300);
      EXPECT_EQ(new_mask->dict.get_i64("Height"), 200);
    } else {
      // Shrinking the image alone would not do either: both objects have to keep their old size.
      EXPECT_EQ(*run.document.object(image.number), before);
      EXPECT_EQ(new_mask->dict.get_i64("Width"), 600);
    }
  }
}

TEST(ImageStepTest, JpegOfAnotherSizeThanDeclaredIsLeftAlone) {
  testkit::PdfBuilder builder;
  testkit::JpegSpec spec;
  spec.width = 1000;
  spec.height = 800;
  const base::ByteVec jpeg = testkit::solid_jpeg(spec, {200, 100, 50});
  const cos::ObjectId image = builder.add(
      cos::Object(cos::Stream(testkit::cos_dictionary("<< /Subtype /Image /Width 500 /Height 400 /BitsPerComponent 8 "
                                                      "/ColorSpace /DeviceRGB /Filter /DCTDecode >>"),
                              jpeg)));
  // 72 points are one inch, so even the declared 500 × 400 pixels are drawn at 400 ppi or more.
  // That is over the threshold, which leaves the mismatch with the JPEG's real size as the reason
  // to keep it.
  builder.add_page("q 72 0 0 72 0 0 cm /Im1 Do Q", xobject_resources({{"Im1", image}}));
  ImageRun run = run_images(test::reload(builder));
  EXPECT_EQ(run.document.object(test::xobject_id(run.document, 0, "Im1").number)->as_stream()->data.size(),
            jpeg.size());
}

TEST(ImageStepTest, ProgressCountsImagesAndCancelsBeforeTheFirst) {
  testkit::PdfBuilder builder;
  const cos::ObjectId a = add_image(builder, 2400, 1200, 3);
  const cos::ObjectId b = add_image(builder, 2400, 1200, 1);
  builder.add_page("q 288 0 0 144 0 0 cm /A Do /B Do Q",
                   "/MediaBox [0 0 288 144] " + xobject_resources({{"A", a}, {"B", b}}));
  cos::Document document = test::reload(builder);
  const cos::ObjectId first = test::xobject_id(document, 0, "A");
  // The document is copied into this run, so the second run below starts from the same unreduced
  // images.
  ImageRun all = run_images(document);
  ASSERT_TRUE(all.status.ok());
  // The first number is how many images are done and the second is the total, so the first call
  // comes before any image is handled and two images make three calls.
  EXPECT_EQ(all.calls, (std::vector<progress::Images>{{0, 2}, {1, 2}, {2, 2}}));
  EXPECT_EQ(all.report.images_downsampled, 2u);
  EXPECT_LT(all.report.image_bytes_after, all.report.image_bytes_before);

  // With 0 the very first call, {0, 2}, is refused, so even the first image must keep its width.
  ImageRun cancelled = run_images(document, OptimizeOptions::defaults(), 0);
  ASSERT_FALSE(cancelled.status.ok());
  EXPECT_EQ(cancelled.status.error().fmt(), "the optimization was cancelled");
  EXPECT_EQ(width_of(cancelled.document, first), 2400);
}

TEST(ImageStepTest, ImagesOnlyInAppearancesAreNeverChanged) {
  testkit::PdfBuilder builder;
  const cos::ObjectId image = add_image(builder, 2400, 1200, 3);
  // The form draws 2400 pixels across 4 points, about 43,200 ppi, so the image would surely be
  // reduced if the step followed appearances. The page's own content is empty and names no image.
  const cos::ObjectId appearance =
      builder.add_stream("<< /Subtype /Form /BBox [0 0 10 10] " + xobject_resources({{"Im1", image}}) + " >>",
                         "q 4 0 0 2 0 0 cm /Im1 Do Q");
  builder.add_page("", "/MediaBox [0 0 288 144] /Annots [<< /Subtype /Stamp /Rect [0 0 10 10] /AP << /N " +
                           std::to_string(appearance.number) + " 0 R >> >>]");
  ImageRun run = run_images(test::reload(builder));
  EXPECT_EQ(run.report.images_examined, 0u);
  EXPECT_EQ(run.report.images_downsampled + run.report.images_recompressed, 0u);
}

// pdfimages' row for the first image of a saved document: width x height,
// colour, components, encoding.
std::vector<std::string> pdfimages_row(const cos::Document& document) {
  const auto saved = document.save(cos::SaveOptions{});
  EXPECT_TRUE(saved.ok());
  testkit::ScratchDir dir;
  EXPECT_TRUE(testkit::write_file(dir / "out.pdf", saved->bytes));
  const auto list = testkit::run_tool({"pdfimages", "-list", (dir / "out.pdf").string()});
  EXPECT_TRUE(list.exited_with(0)) << list.err;
  std::istringstream lines(list.out);
  std::string line;
  // pdfimages prints a heading and a ruled line before the rows, so the third line read is the
  // first image.
  for (int i = 0; i < 3; ++i) std::getline(lines, line);
  std::istringstream row(line);
  std::string page, num, type, width, height, color, comp, bpc, enc;
  // Columns are told apart by position, so the ones that are not returned must be read as well to
  // reach enc.
  row >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc;
  return {width + "x" + height, color, comp, enc};
}

// A grey 600 dpi scan, reduced with the default settings, stays one
// component whatever form its grey takes; pdfimages is the oracle.
TEST(ImageStepTest, GreyScansStayGrey) {
  if (!testkit::tool_available("pdfimages")) GTEST_SKIP() << "no pdfimages";
  const testkit::JpegSpec grey_spec{
      .width = 2400, .height = 1200, .components = 1, .input = JCS_GRAYSCALE, .stored = JCS_GRAYSCALE};
  const base::ByteVec grey_samples = test::noisy_samples(2400, 1200, 1);
  const base::ByteVec grey_jpeg = testkit::make_jpeg(grey_spec, [&](std::uint32_t y, std::uint8_t* row) {
    // The callback fills one scanline at a time. With one byte per pixel, row y starts at y ×
    // 2400, so row 2 starts at sample 4800.
    std::copy_n(grey_samples.begin() + static_cast<std::ptrdiff_t>(y) * 2400, 2400, row);
  });
  struct Case {
    const char* what;
    std::string space;  // PDF syntax; "PROFILE" is replaced by the profile's object
    bool jpeg;          // DCT data, else Flate
    std::string n;      // the profile's /N, when there is one
    const char* colour;
  };
  // The colour column must keep its kind: an ICC-based grey is still listed as icc. In the last
  // case the dictionary says RGB but the JPEG stores one component, and the stored data has to
  // win.
  const Case cases[] = {
      {"DeviceGray, Flate", "/DeviceGray", false, "", "gray"},
      {"DeviceGray, JPEG", "/DeviceGray", true, "", "gray"},
      {"one-component ICC, JPEG", "[/ICCBased PROFILE]", true, "1", "icc"},
      {"one-component ICC whose /N is a reference", "[/ICCBased PROFILE]", false, "NUMBER", "icc"},
      {"CalGray, Flate", "[/CalGray << /WhitePoint [0.9505 1 1.089] >>]", false, "", "gray"},
      {"a grey JPEG under DeviceRGB", "/DeviceRGB", true, "", "gray"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::PdfBuilder builder;
    std::string space = c.space;
    // An empty n means that the case has no profile; its colour space is used as written.
    if (!c.n.empty()) {
      std::string n = c.n;
      // NUMBER moves /N into an object of its own, so the step has to follow a reference to learn
      // the component count.
      if (n == "NUMBER") n = std::to_string(builder.add("1").number) + " 0 R";
      // The profile's data is just the word "profile", not a usable ICC profile, so the component
      // count can come only from the dictionary.
      const auto profile = builder.add(cos::Object(
          cos::Stream(testkit::cos_dictionary("<< /N " + n + " /Alternate /DeviceGray >>"), base::to_vec("profile"))));
      // 7 is the length of PROFILE. A case that sets n must have that word in its space: find()
      // would otherwise return npos and replace() would throw.
      space.replace(space.find("PROFILE"), 7, std::to_string(profile.number) + " 0 R");
    }
    cos::Dictionary dict = testkit::cos_dictionary(
        "<< /Type /XObject /Subtype /Image /Width 2400 /Height 1200 /BitsPerComponent 8 /ColorSpace " + space + " >>");
    cos::ObjectId image;
    if (c.jpeg) {
      // The JPEG bytes are stored as they are and need their filter named here; new_compressed
      // does the encoding itself in the other branch.
      dict.set("Filter", cos::Object::name("DCTDecode"));
      image = builder.add(cos::Object(cos::Stream(std::move(dict), grey_jpeg)));
    } else {
      image = builder.add(cos::Object(cos::Stream::new_compressed(std::move(dict), grey_samples)));
    }
    builder.add_page("q 288 0 0 144 0 0 cm /Im1 Do Q",
                     "/MediaBox [0 0 288 144] " + xobject_resources({{"Im1", image}}));
    ImageRun run = run_images(test::reload(builder));
    ASSERT_TRUE(run.status.ok());
    EXPECT_EQ(run.report.images_downsampled, 1u);
    EXPECT_LT(run.report.image_bytes_after, run.report.image_bytes_before);
    EXPECT_EQ(pdfimages_row(run.document), (std::vector<std::string>{"600x300", c.colour, "1", "jpeg"}));
  }
  // A grey JPEG of low quality at 150 dpi: its copy at the default quality
  // would be larger, so it stays as it is.
  testkit::JpegSpec small_spec = grey_spec;
  // 600 pixels over 4 inches are 150 ppi, so there is nothing to downsample. With 180,000 pixels
  // the image is also well above the small-image limit, which leaves the larger result as the
  // reason to keep it.
  small_spec.width = 600;
  small_spec.height = 300;
  small_spec.quality = 10;
  const base::ByteVec small = testkit::make_jpeg(small_spec, [&](std::uint32_t y, std::uint8_t* row) {
    // Takes the first 600 samples of a source row, whose stride is still 2400: the picture is a
    // crop of the top left corner, not a scaled copy.
    std::copy_n(grey_samples.begin() + static_cast<std::ptrdiff_t>(y) * 2400, 600, row);
  });
  testkit::PdfBuilder builder;
  cos::Dictionary dict = testkit::cos_dictionary(
      "<< /Type /XObject /Subtype /Image /Width 600 /Height 300 /BitsPerComponent 8 /ColorSpace /DeviceGray "
      "/Filter /DCTDecode >>");
  const auto image = builder.add(cos::Object(cos::Stream(std::move(dict), small)));
  builder.add_page("q 288 0 0 144 0 0 cm /Im1 Do Q", "/MediaBox [0 0 288 144] " + xobject_resources({{"Im1", image}}));
  ImageRun run = run_images(test::reload(builder));
  EXPECT_EQ(run.report.images_downsampled + run.report.images_recompressed, 0u);
  EXPECT_EQ(pdfimages_row(run.document), (std::vector<std::string>{"600x300", "gray", "1", "jpeg"}));
}

// The check users can make themselves: what pdfimages lists after a save.
TEST(ImageStepTest, SavedResultListsTheNewSizeInPdfimagesAndPassesQpdf) {
  // Either tool missing skips the test, since the listing and the syntax check both belong to the
  // result.
  if (!testkit::tool_available("pdfimages") || !testkit::tool_available("qpdf")) GTEST_SKIP() << "no pdfimages";
  cos::ObjectId image;
  ImageRun run = run_images(one_drawing(2400, 1200, "288 0 0 144 0 0", &image));
  ASSERT_TRUE(run.status.ok());
  const auto saved = run.document.save(cos::SaveOptions{});
  ASSERT_TRUE(saved.ok());
  testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "out.pdf", saved->bytes));
  const auto list = testkit::run_tool({"pdfimages", "-list", (dir / "out.pdf").string()});
  ASSERT_TRUE(list.exited_with(0)) << list.err;
  std::istringstream lines(list.out);
  std::string line;
  // Two heading lines are read and overwritten before the third call gets the image's row.
  std::getline(lines, line);
  std::getline(lines, line);
  std::getline(lines, line);
  std::istringstream row(line);
  std::string page, num, type, width, height, color, comp, bpc, enc;
  row >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc;
  EXPECT_EQ(width + "x" + height, "600x300") << list.out;
  EXPECT_EQ(enc, "jpeg");
  // qpdf has an exit code other than 0 for warnings too, so this asks for a file without errors or
  // warnings.
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", (dir / "out.pdf").string()}).exited_with(0));
}

}  // namespace
}  // namespace vl::optimize
