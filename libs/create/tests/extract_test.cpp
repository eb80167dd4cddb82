/*
 * Exports images from documents built in memory, first single objects through export_image, then
 * whole pages through export_page_images. The tests make a dictionary with image_dict, store it
 * with add and export it by its object number. PNG results are read back with the library's own
 * reader and compared as pixels, while JPEG results must equal the stored bytes. Refusals are
 * mostly compared by their full message, so new wording there breaks tests.
 */
#include "create/extract.hpp"

#include <gtest/gtest.h>

#include "create/text.hpp"
#include "create_fixture.hpp"
#include "readers.hpp"
#include "testkit/jpeg_samples.hpp"

namespace vl::create::extract {
namespace {

namespace n = cos::names;

cos::Object array(std::initializer_list<cos::Object> items) { return cos::Object(cos::Object::Array(items)); }

// The entries a plain image needs, with no filter or mask; tests add or replace entries
// afterwards. With the defaults, the data must hold w × h bytes.
cos::Dictionary image_dict(std::int64_t w, std::int64_t h, std::string_view colour = "DeviceGray",
                           std::int64_t bpc = 8) {
  cos::Dictionary d;
  d.set(n::kType, cos::Object::name("XObject"));
  d.set(n::kSubtype, cos::Object::name("Image"));
  d.set(n::kWidth, cos::Object::integer(w));
  d.set(n::kHeight, cos::Object::integer(h));
  d.set(n::kColorSpace, cos::Object::name(colour));
  d.set(n::kBitsPerComponent, cos::Object::integer(bpc));
  return d;
}

// Pass compress = false when the data is already encoded or the test names its own filter, so that
// the bytes are stored exactly as given.
cos::ObjectId add(cos::Document& doc, cos::Dictionary dict, base::ByteVec data, bool compress = true) {
  cos::Stream s = compress ? cos::Stream::new_compressed(std::move(dict), data) : cos::Stream(std::move(dict), data);
  return doc.add_object(cos::Object(std::move(s))).value();
}

// The PNG's pixels as the page reader decodes them.
SourceImage png_pixels(const ImageFile& file) {
  // EXPECT is used because ASSERT can't stand in a function that returns a value. After a failure
  // the caller gets an empty image and its own checks fail too.
  EXPECT_EQ(file.extension, "png");
  auto image = create::detail::read_png("out.png", file.bytes);
  EXPECT_TRUE(image.ok());
  return image.ok() ? std::move(image).value() : SourceImage{};
}

TEST(ExportImage, PlainJpegPassesThroughWhateverItsColour) {
  cos::Document doc = cos::Document::new_document();
  testkit::JpegSpec spec;
  base::ByteVec jpeg = testkit::solid_jpeg(spec, {1, 2, 3});
  // Width 0 is refused for other images, as the Refusals test shows. A JPEG passes all the same,
  // because its bytes are handed on without using the dictionary's size.
  for (std::int64_t width : {64, 0}) {
    cos::Dictionary d = image_dict(width, 48);
    // Neither this colour space nor the inverting Decode below may matter: the file is expected
    // unchanged, not converted to pixels.
    d.set(n::kColorSpace, array({cos::Object::name("Separation"), cos::Object::name("Gold")}));
    d.set(n::kFilter, cos::Object::name("DCT"));
    d.set(n::kDecode, array({cos::Object::integer(1), cos::Object::integer(0)}));
    auto id = add(doc, d, jpeg, false);
    auto file = export_image(doc, id.number, 0);
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ(file->extension, "jpg");
    EXPECT_EQ(file->bytes, jpeg);
  }
}

TEST(ExportImage, Refusals) {
  cos::Document doc = cos::Document::new_document();
  // Stores three junk bytes under the given filters. The refusals by filter, size and depth need
  // no valid data, so a message about the data would show that a check came too late.
  auto with = [&](cos::Dictionary d, std::initializer_list<const char*> filters) {
    cos::Object::Array list;
    for (const char* f : filters) list.push_back(cos::Object::name(f));
    d.set(n::kFilter, cos::Object(list));
    return add(doc, d, {1, 2, 3}, false).number;
  };
  cos::Dictionary form;
  form.set(n::kSubtype, cos::Object::name("Form"));
  struct Case {
    std::uint32_t number;
    const char* message;
  };
  // An 8 × 8 gray image needs 64 bytes, so 63 are one short. The last three rows are a stream that
  // is a Form, a dictionary without a stream, and a number that no object has; all give the same
  // answer. 10001 × 10000 is 100,010,000 pixels, just over the 100,000,000 that the check after
  // the loop accepts.
  const Case cases[] = {
      {with(image_dict(8, 8), {"JPXDecode"}), "JPEG 2000 images can't be exported yet"},
      {with(image_dict(8, 8), {"JBIG2Decode"}), "JBIG2 images can't be exported yet"},
      {with(image_dict(8, 8), {"CCF"}), "CCITT fax images can't be exported yet"},
      {with(image_dict(8, 8), {"FlateDecode", "DCTDecode"}), "JPEG images inside other filters can't be exported yet"},
      {with(image_dict(0, 8), {}), "the image has no size"},
      {with(image_dict(10001, 10000), {}), "10001 \u00D7 10000 is too large to export"},
      {with(image_dict(8, 8, "DeviceGray", 3), {}), "3 bits per component isn't supported"},
      {add(doc, image_dict(8, 8), base::ByteVec(63)).number, "the image data is shorter than its size says"},
      {add(doc, form, {}).number, "not an image"},
      {doc.add_object(cos::Object(image_dict(8, 8))).value().number, "not an image"},
      {9999, "not an image"},
  };
  for (const Case& c : cases) {
    auto file = export_image(doc, c.number, 0);
    ASSERT_FALSE(file.ok()) << c.message;
    EXPECT_EQ(file.error(), c.message);
  }
  // 10000 × 10000 is within the budget (its data is short here).
  EXPECT_EQ(export_image(doc, with(image_dict(10000, 10000), {}), 0).error(),
            "the image data is shorter than its size says");
}

TEST(ExportImage, DecodeLimitIsTheSampleSize) {
  // 2 × 2 gray samples followed by megabytes of zeros: decoding stops at
  // what the samples need (and a small slack) instead of 1 GiB.
  cos::Document doc = cos::Document::new_document();
  base::ByteVec data = {10, 20, 30, 40};
  // 8 MiB of data for an image that needs 4 bytes. The zeros compress to very little, so the
  // stored stream itself is small and only decoding can reveal the size.
  data.resize(8 << 20);
  auto id = add(doc, image_dict(2, 2), data);
  auto file = export_image(doc, id.number, 0);
  ASSERT_FALSE(file.ok());
  // Looks for one word of the message only, so the rest of its wording is free to change.
  EXPECT_NE(file.error().find("limit"), std::string::npos) << file.error();
  data.resize(4 + 100);  // a few trailing bytes are fine
  auto padded = add(doc, image_dict(2, 2), data);
  auto ok = export_image(doc, padded.number, 0);
  ASSERT_TRUE(ok.ok()) << ok.error();
  // Only the first 4 of the 104 bytes are used, each gray value repeated for red, green and blue.
  EXPECT_EQ(png_pixels(*ok).data, (base::ByteVec{10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40}));
}

TEST(ExportImage, MasksGiveAlpha) {
  cos::Document doc = cos::Document::new_document();
  // Opaque except for the top left sample, which shows whether the mask keeps its orientation when
  // it is enlarged.
  base::ByteVec mask_samples(50 * 50, 255);
  mask_samples[0] = 0;
  auto smask = add(doc, image_dict(50, 50), mask_samples);
  // A single 1-bit sample: the top bit of 0x80 is 1.
  auto stencil = add(doc, image_dict(1, 1, "DeviceGray", 1), {0x80});
  // SMask first, resampled to the image's size.
  cos::Dictionary d = image_dict(100, 100, "DeviceRGB");
  d.set(n::kSMask, cos::Object(smask));
  // Used by itself, the stencil would make the whole image transparent. The opaque last pixel
  // checked below therefore proves that the SMask won.
  d.set(n::kMask, cos::Object(stencil));
  auto file = export_image(doc, add(doc, d, base::ByteVec(100 * 100 * 3, 90)).number, 0);
  ASSERT_TRUE(file.ok()) << file.error();
  SourceImage out = png_pixels(*file);
  ASSERT_TRUE(out.soft_mask);
  EXPECT_EQ(out.soft_mask->data.size(), 100u * 100);
  // Enlarging from 50 to 100 may blend the zero sample with its neighbours, so the corner is only
  // required to be mostly transparent. The far corner has only 255 around it and must be exact.
  EXPECT_LT(out.soft_mask->data[0], 128);
  EXPECT_EQ(out.soft_mask->data[99 * 100 + 99], 255);
  // A stencil mask: its samples 1 are transparent.
  cos::Dictionary s = image_dict(1, 1);
  s.set(n::kMask, cos::Object(stencil));
  file = export_image(doc, add(doc, s, {7}).number, 0);
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE(png_pixels(*file).soft_mask);
  EXPECT_EQ(png_pixels(*file).soft_mask->data, (base::ByteVec{0}));
  // An image mask ignores its SMask and draws sample 0 white.
  cos::Dictionary m = image_dict(2, 1);
  m.set(n::kImageMask, cos::Object(true));
  m.set(n::kSMask, cos::Object(smask));
  file = export_image(doc, add(doc, m, {0x40}).number, 0);
  ASSERT_TRUE(file.ok());
  out = png_pixels(*file);
  EXPECT_FALSE(out.soft_mask);
  EXPECT_EQ(out.data, (base::ByteVec{255, 255, 255, 0, 0, 0}));
}

// Gives page i of a document made by create::blank these resources.
void set_resources(cos::Document& doc, std::size_t i, cos::Dictionary resources) {
  auto catalog = doc.object(doc.root_id()->number);
  // Indexes Kids of the root node directly, which works only while the pages hang right below it
  // and i is within their count.
  auto root = doc.object(catalog->as_dict()->get_reference(n::kPages)->number);
  auto ref = *(*root->as_dict()->get_array(n::kKids))[i].as_reference();
  ASSERT_TRUE(doc.update_dictionary(ref.number, ref.generation,
                                    [&](cos::Dictionary& page) { page.set(n::kResources, cos::Object(resources)); })
                  .ok());
}

// Returns a full Resources dictionary with nothing but XObject in it, so setting it on a page or
// Form replaces whatever resources were there.
cos::Dictionary xobjects(std::initializer_list<std::pair<const char*, cos::Object>> entries) {
  cos::Dictionary x;
  for (const auto& [key, value] : entries) x.set(key, value);
  cos::Dictionary r;
  r.set(n::kXObject, cos::Object(x));
  return r;
}

TEST(ExportPageImages, OncePerCallUnderTheFirstPage) {
  cos::Document doc = create::blank(100, 100, 3).value();
  auto image = add(doc, image_dict(2, 2), {1, 2, 3, 4});
  set_resources(doc, 0, xobjects({{"A", cos::Object(image)}}));
  set_resources(doc, 2, xobjects({{"B", cos::Object(image)}, {"C", cos::Object(image)}}));
  // The same image is on page 0 and, under two names, on page 2. The page reported is the first in
  // the order asked for, not the lowest: {2, 0} gives 2.
  for (auto [order, page] : {std::pair{std::vector<std::uint32_t>{0, 2}, 0u}, {{2, 0}, 2u}}) {
    auto result = export_page_images(doc, order, 1);
    ASSERT_EQ(result.images.size(), 1u);
    EXPECT_EQ(result.images[0].page, page);
    EXPECT_EQ(result.images[0].id, image);
    EXPECT_EQ(result.images[0].width, 2u);
  }
  // Index 7 is past the end of three pages and is passed over.
  EXPECT_TRUE(export_page_images(doc, std::vector<std::uint32_t>{7}, 1).images.empty());
}

TEST(ExportPageImages, FormsDirectValuesMinimumSideAndFailures) {
  cos::Document doc = create::blank(100, 100, 1).value();
  // The shorter side counts: 50 is below the minimum of 100 used first, although the other side is
  // 400.
  auto small = add(doc, image_dict(50, 400), base::ByteVec(50 * 400));
  auto square = add(doc, image_dict(100, 100), base::ByteVec(100 * 100));
  auto hidden = add(doc, image_dict(100, 100), base::ByteVec(100 * 100, 3));
  cos::Dictionary jbig_dict = image_dict(100, 100);
  jbig_dict.set(n::kFilter, cos::Object::name("JBIG2Decode"));
  auto jbig = add(doc, jbig_dict, {1}, false);
  // A chain of Forms, each holding the next, the image innermost.
  auto chain = [&](int depth, cos::ObjectId leaf) {
    // Each pass wraps the object of the pass before, so the returned Form is the outermost one and
    // the page reaches the leaf after depth Forms.
    cos::ObjectId inner = leaf;
    for (int i = 0; i < depth; ++i) {
      cos::Dictionary form;
      form.set(n::kSubtype, cos::Object::name("Form"));
      form.set(n::kResources, cos::Object(xobjects({{"X", cos::Object(inner)}})));
      inner = add(doc, form, {});
    }
    return inner;
  };
  // These two mark the depth limit from both sides: an image inside 12 Forms is exported, one
  // inside 13 is neither exported nor reported as a failure.
  auto at_12 = chain(12, square);
  auto at_13 = chain(13, hidden);
  cos::Dictionary looped;
  looped.set(n::kSubtype, cos::Object::name("Form"));
  // The Form needs an object number before it can name itself, so it is added first and given its
  // resources afterwards. The search must come to an end on this loop.
  auto loop = add(doc, looped, {});
  ASSERT_TRUE(doc.update_dictionary(loop.number, 0,
                                    [&](cos::Dictionary& d) {
                                      d.set(n::kResources, cos::Object(xobjects({{"Self", cos::Object(loop)}})));
                                    })
                  .ok());
  // "Direct" is an image dictionary placed in the resources without an object of its own. It stays
  // out even with a minimum side of 1, where the last check counts only the square and the small
  // image.
  set_resources(doc, 0,
                xobjects({{"Direct", cos::Object(image_dict(9, 9))},
                          {"Small", cos::Object(small)},
                          {"F", cos::Object(at_12)},
                          {"D", cos::Object(at_13)},
                          {"L", cos::Object(loop)},
                          {"J", cos::Object(jbig)}}));
  auto result = export_page_images(doc, std::vector<std::uint32_t>{0}, 100);
  // The square's sides equal the minimum of 100, so the limit is inclusive.
  ASSERT_EQ(result.images.size(), 1u);
  EXPECT_EQ(result.images[0].id, square);
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].id, jbig);
  EXPECT_EQ(result.failures[0].message, "JBIG2 images can't be exported yet");
  EXPECT_EQ(export_page_images(doc, std::vector<std::uint32_t>{0}, 1).images.size(), 2u);  // the 50 × 400 too
}

}  // namespace
}  // namespace vl::create::extract
