/*
 * Checks added text and image items from their stored record through layout to the operators drawn
 * on the page. The record tests turn items into dictionaries and read handwritten ones back, and
 * the layout tests compute lines, boxes and matrices directly from items. The item tests then run
 * add, update and delete on small documents built in memory and compare messages, content labels
 * and exact content streams. An item is addressed by page index and by its position among that
 * page's added items, both from 0, so a deletion moves the later items down. The corpus test needs
 * sample files and peer tools and skips without them.
 */
#include "edit/added.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "edit_fixture.hpp"
#include "fonts/standard_text.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::edit::added {
namespace {

using test::labels;
using Labels = std::vector<std::string>;
constexpr double kInf = std::numeric_limits<double>::infinity();

// Text hangs from the top edge of its box, so the 700 here is the origin of the positions expected
// further down, such as 700 - 14.4 and 688.6.
TextItem text_item(std::string text, Rect rect = {72, 600, 300, 700}) {
  TextItem item;
  item.text = std::move(text);
  item.rect = rect;
  return item;
}

// A document with one page and a 2 × 2 grey image XObject (object 10)
// beside a form XObject (object 11).
cos::Document with_image() {
  // The pixel data is four bytes, one for each of the 2 × 2 pixels at 8 bits, which matches Length
  // 4. The form makes it possible to test an XObject that exists but isn't an image; number 99,
  // used below, doesn't exist at all.
  const std::string objects =
      testkit::document("", 1) +
      testkit::obj(10,
                   "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 "
                   "/Length 4 >>\nstream\n\x20\x60\xa0\xe0\nendstream") +
      testkit::obj(11, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream");
  return test::load(*testkit::pdf(objects));
}

// Keeps the dictionary's own order, so comparing the result fixes the order of the keys and not
// just their presence.
std::vector<std::string> keys(const cos::Dictionary& dict) {
  std::vector<std::string> out;
  for (const auto& [key, value] : dict) out.emplace_back(key.begin(), key.end());
  return out;
}

TEST(AddedRecord, KeyOrderOfTextAndImageRecords) {
  TextItem text = text_item("Hi");
  text.align = Align::Right;
  EXPECT_EQ(keys(record_dictionary(text)),
            (std::vector<std::string>{"Kind", "Text", "Font", "Size", "Color", "Align", "Rect"}));
  ImageItem image = ImageItem::with_image({10, 10, 0, 0}, {10, 0});
  // Rotation, flips and crop are written only when they are set; a plain image record has just
  // these three keys.
  EXPECT_EQ(keys(record_dictionary(image)), (std::vector<std::string>{"Kind", "Image", "Rect"}));
  // Turns are stored in degrees after dropping full circles: 5 quarter turns leave 1, written as
  // 90.
  image.quarter_turns = 5;
  image.flip_h = true;
  image.flip_v = true;
  image.crop = {0.1, 0, 0, 0};
  const cos::Dictionary full = record_dictionary(image);
  EXPECT_EQ(keys(full), (std::vector<std::string>{"Kind", "Image", "Rect", "Rotate", "FlipH", "FlipV", "Crop"}));
  EXPECT_EQ(full.get_i64("Rotate"), 90);
  // The image's corners are stored in order.
  EXPECT_EQ(*full.get("Rect"), cos::Object(cos::Object::Array{0.0, 0.0, 10.0, 10.0}));
}

TEST(AddedRecord, ReadingRules) {
  cos::Document doc = test::numbered(1);
  // Wraps the record as object 9 of a minimal document, so it passes through the real parser
  // before read_record sees it.
  const auto read = [&](std::string_view record) {
    auto parsed = test::load(*testkit::pdf(testkit::document("") + testkit::obj(9, record)));
    return read_record(parsed, *parsed.object(9)->as_dict());
  };
  // Several lenient rules at once: the string inside Rect is passed over, leaving four numbers; a
  // colour with two components falls back to black; a missing Size becomes 12.
  const auto text = read("<< /Kind /Text /Rect [0 0 (x) 100 100] /Font /Times-BoldItalic /Color [1 0] >>");
  ASSERT_TRUE(text && text->text());
  EXPECT_EQ(text->rect(), (Rect{0, 0, 100, 100}));
  EXPECT_EQ(text->text()->family, FontFamily::Times);
  EXPECT_TRUE(text->text()->bold && text->text()->italic);
  EXPECT_EQ(text->text()->color, (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(text->text()->size, 12);
  // Reading takes the size as it stands. The range of 1 to 500 is enforced when an item is added,
  // not here.
  EXPECT_EQ(read("<< /Kind /Text /Rect [0 0 1 1] /Font /Symbol /Size 0 >>")->text()->size, 0);
  // Degrees are brought into one circle: -90 becomes 270, three quarter turns, and 450 on the next
  // line becomes 90, one.
  EXPECT_EQ(read("<< /Kind /Image /Rect [0 0 1 1] /Image 10 0 R /Rotate -90 >>")->image()->quarter_turns, 3);
  EXPECT_EQ(read("<< /Kind /Image /Rect [0 0 1 1] /Image 10 0 R /Rotate 450 /FlipH 1 >>")->image()->quarter_turns, 1);
  // The number 1 doesn't count as true; the flip needs a PDF boolean.
  EXPECT_FALSE(read("<< /Kind /Image /Rect [0 0 1 1] /Image 10 0 R /FlipH 1 >>")->image()->flip_h);
  // Image has to be an indirect reference, so a bare 10 makes the whole record unreadable, as do
  // an unknown Kind and a Rect with three numbers.
  EXPECT_EQ(read("<< /Kind /Image /Rect [0 0 1 1] /Image 10 >>"), std::nullopt);
  EXPECT_EQ(read("<< /Kind /Other /Rect [0 0 1 1] >>"), std::nullopt);
  EXPECT_EQ(read("<< /Kind /Text /Rect [0 0 1] >>"), std::nullopt);
}

TEST(AddedLayout, WrappingWidthsBoxesAndCrops) {
  // Wider than the 10-point box but not than the size: one line.
  TextItem narrow = text_item("i i", {0, 0, 10, 100});
  narrow.size = 20;
  // The two assertions secure the premise: at 20 points the text is between 10 and 20 points wide,
  // so it would break if the box width alone decided.
  ASSERT_GT(standard_width(FontFamily::Helvetica, "i i", 20, false), 10);
  ASSERT_LE(standard_width(FontFamily::Helvetica, "i i", 20, false), 20);
  EXPECT_EQ(line_texts(narrow), (std::vector<std::string>{"i i"}));
  // Double spaces inside a line survive, a final newline opens an empty last line, and spaces at
  // the start are dropped.
  EXPECT_EQ(line_texts(text_item("a  b")), (std::vector<std::string>{"a  b"}));
  EXPECT_EQ(line_texts(text_item("ab\n")), (std::vector<std::string>{"ab", ""}));
  EXPECT_EQ(line_texts(text_item("  ab")), (std::vector<std::string>{"ab"}));
  TextItem three = text_item("a\nb\nc", {0, 50, 100, 200});
  three.size = 20;
  // Three lines of 1.2 × 20 points take 72, so the box runs from 200 down to 128 whatever bottom
  // edge was given.
  EXPECT_EQ(text_box(three), (Rect{0, 128, 100, 200}));
  // Bold is measured as the regular width plus 5 percent, not with metrics of its own.
  EXPECT_DOUBLE_EQ(standard_width(FontFamily::Helvetica, "abc", 10, true),
                   1.05 * standard_width(FontFamily::Helvetica, "abc", 10, false));
  EXPECT_DOUBLE_EQ(standard_width(FontFamily::Courier, "0123456789", 10, false), 60);
  const auto kept = [](std::array<double, 4> crop) {
    ImageItem image = ImageItem::with_image({0, 0, 1, 1}, {});
    image.crop = crop;
    // In a box one unit wide the horizontal scale is 1 divided by the share of the image that
    // stays visible, so the inverse gives that share.
    return 1 / image_matrix(image)[0];
  };
  // A crop on one side is capped at 0.45: 0.5 leaves 0.55, and 0.3 with 0.7 leaves 1 - 0.3 - 0.45
  // = 0.25. Two capped sides still leave a tenth of the image.
  EXPECT_NEAR(kept({0.5, 0, 0, 0}), 0.55, 1e-12);
  EXPECT_NEAR(kept({0.3, 0, 0.7, 0}), 0.25, 1e-12);
  EXPECT_NEAR(kept({0.45, 0, 0.45, 0}), 0.1, 1e-12);
  ImageItem turned = ImageItem::with_image({0, 0, 200, 100}, {});
  turned.quarter_turns = 1;
  // The image's lower left corner lands at (200, 0) and its lower right at (200, 100), so its
  // bottom edge runs up the right side of the box: a counterclockwise turn.
  EXPECT_EQ(image_matrix(turned), (std::array<double, 6>{0, 100, -200, 0, 200, 0}));
}

TEST(AddedItems, MessagesByteForByte) {
  // Starts from a valid item and applies a single change, so each message can be traced to one
  // cause.
  const auto with = [](auto change) {
    TextItem item = text_item("Hello");
    change(item);
    return AddedItem(item);
  };
  const struct {
    AddedItem item;
    std::string message;
  } cases[] = {
      {with([](auto& i) { i.rect[1] = NAN; }), "invalid position"},
      {with([](auto& i) { i.rect[2] = kInf; }), "invalid position"},
      {ImageItem::with_image({0, 0, 100, 0.9}, {10, 0}), "the image is too small"},
      {with([](auto& i) { i.text = "   \n"; }), "type some text first"},
      {with([](auto& i) { i.size = 500.5; }), "the font size must be between 1 and 500 points"},
      {with([](auto& i) { i.size = NAN; }), "the font size must be between 1 and 500 points"},
      {with([](auto& i) { i.size = 0.5; }), "the font size must be between 1 and 500 points"},
      {with([](auto& i) {
         i.rect = {0, 0, 0.5, 10};
       }),
       "the text box is too narrow"},
      {with([](auto& i) { i.text = "caf\u00e9 \u03b2"; }),
       "the standard fonts can't draw \"\u03b2\" (U+03B2); only Western European characters can be added as text for "
       "now"},
      {ImageItem::with_image({0, 0, 100, 100}, {11, 0}), "not an image"},
      {ImageItem::with_image({0, 0, 100, 100}, {99, 0}), "not an image"},
  };
  for (const auto& c : cases) {
    // A fresh document for every case keeps one refusal from affecting the next.
    cos::Document doc = with_image();
    const auto added = add_item(doc, 0, c.item);
    ASSERT_FALSE(added.ok()) << c.message;
    EXPECT_EQ(added.error().fmt(), c.message);
    // No labels at all means that the page's own content hasn't been wrapped either: the item is
    // refused before the page is touched.
    EXPECT_EQ(labels(doc, 0), Labels{}) << "nothing drawn: " << c.message;
  }
  cos::Document doc = with_image();
  // This message shows the page index as passed, while the ones about a missing item count from 1:
  // page 0, item 0 reads as "page 1 has no added item 1".
  EXPECT_EQ(add_item(doc, 1, text_item("x")).error().fmt(), "page 1 does not exist");
  EXPECT_EQ(delete_item(doc, 0, 0).error().fmt(), "page 1 has no added item 1");
  ASSERT_TRUE(add_item(doc, 0, text_item("x")).ok());
  EXPECT_EQ(update_item(doc, 0, 0, ImageItem::with_image({0, 0, 9, 9}, {10, 0})).error().fmt(),
            "an item can't change between text and image");
  EXPECT_EQ(update_item(doc, 0, 1, text_item("y")).error().fmt(), "page 1 has no added item 2");
}

TEST(AddedItems, BoundariesThatPass) {
  cos::Document doc = with_image();
  TextItem big = text_item("\tbig caf\u00e9", {300, 700, 295, 710});  // given right to left
  // The largest size allowed, in a box only 5 points wide once its corners are put in order. The
  // tab and the accented letter must pass too, and the image below has sides of exactly 1, the
  // smallest accepted.
  big.size = 500;
  EXPECT_TRUE(add_item(doc, 0, big).ok());
  EXPECT_TRUE(add_item(doc, 0, ImageItem::with_image({0, 0, 1, 1}, {10, 0})).ok());
}

TEST(AddedItems, AddUpdateDeleteKeepTheirPlace) {
  cos::Document doc = test::numbered(1);
  EXPECT_EQ(add_item(doc, 0, text_item("first")).value(), 0u);
  EXPECT_EQ(add_item(doc, 0, text_item("second")).value(), 1u);
  // The first addition encloses the page's own stream between two wrapping streams; the second
  // adds its stream without wrapping again.
  EXPECT_EQ(labels(doc, 0), (Labels{"Wrap", "own", "Wrap", "Added", "Added"}));
  const std::vector<AddedEntry> before = list_added_items(doc);
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(before[0].item.text()->text, "first");
  // The record holds the box the text needs below the top edge.
  EXPECT_EQ(before[0].item.rect(), (Rect{72, 700 - 14.4, 300, 700}));

  TextItem changed = text_item("changed");
  changed.family = FontFamily::Courier;
  ASSERT_TRUE(update_item(doc, 0, 0, changed).ok());
  const std::vector<AddedEntry> after = list_added_items(doc);
  // The id survives an update, so a caller may keep it while the text, font and drawing change.
  EXPECT_EQ(after[0].id, before[0].id);
  EXPECT_EQ(after[0].item.text()->family, FontFamily::Courier);
  EXPECT_EQ(labels(doc, 0), (Labels{"Wrap", "own", "Wrap", "Added", "Added"}));
  // Stream 3 is the first added item, after the two wrappers and the page's own content.
  const std::string content = test::content_text(doc, 0, 3);
  // The baseline is 11.4 points below the top edge of 700, which is 0.95 of the 12-point size.
  EXPECT_EQ(content, "q 1 0 0 1 0 0 cm\nBT /VLFCourier 12 Tf 0 0 0 rg\n1 0 0 1 72 688.6 Tm 0 Tw (changed) Tj\nET\nQ\n");

  ASSERT_TRUE(delete_item(doc, 0, 0).ok());
  ASSERT_EQ(list_added_items(doc).size(), 1u);
  // The second item has moved to index 0, so an index kept from before a deletion may point at
  // another item.
  EXPECT_EQ(list_added_items(doc)[0].item.text()->text, "second");
}

TEST(AddedItems, ImageDrawingClipsToTheBox) {
  cos::Document doc = with_image();
  ASSERT_TRUE(add_item(doc, 0, ImageItem::with_image({300, 400, 100, 200}, {10, 0})).ok());
  // The corners are sorted to 100, 200, 300, 400 first, giving a box of 200 by 200. The clip has
  // to come before the matrix, since its numbers are in page coordinates.
  EXPECT_EQ(test::last_content(doc, 0),
            "q 1 0 0 1 0 0 cm\n100 200 200 200 re W n 200 0 0 200 100 200 cm /VLImg10 Do\nQ\n");
  const model::Page page = test::page(doc, 0);
  // The resource name carries the image's object number, and the entry points at the existing
  // object.
  EXPECT_EQ(page.dictionary.get_dict("Resources")->get_dict("XObject")->get_reference("VLImg10"),
            (cos::ObjectId{10, 0}));
}

TEST(AddedItemsCorpus, AddingThenDeletingRestoresTheRender) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdftoppm") || !testkit::tool_available("qpdf")) GTEST_SKIP() << "no peer tools";
  const cos::Document original = test::load(testkit::read_file(testkit::corpus_dir() / "qpdf__boxes.pdf"));
  testkit::ScratchDir dir;
  const auto before_path = test::save(original, dir, "before.pdf");
  const auto before = testkit::render_pages_at_30_dpi(before_path, dir.path(), "before", 60);
  ASSERT_TRUE(before);
  // The edits go to a clone, so the original stays as it was when the first render was made.
  cos::Document doc = original.clone();
  // With an Arabic line, whose glyph fonts go with the item.
  const std::string arabic = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";
  TextItem item = text_item("Added text\nsecond line\n" + arabic, {20, 500, 400, 560});
  item.align = Align::Justify;
  item.size = 24;
  for (std::size_t page = 0; page < before->size(); ++page) ASSERT_TRUE(add_item(doc, page, item).ok());
  const auto added_path = test::save(doc, dir, "added.pdf");
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", added_path.string()}).ok());
  const auto text = testkit::run_tool({"pdftotext", added_path.string(), "-"});
  // Justified lines but the last are stretched, their words read apart.
  EXPECT_NE(text.out.find("Added"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("second"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find(arabic), std::string::npos) << text.out;
  // Index 0 works on every page because the sample has no added items of its own.
  for (std::size_t page = 0; page < before->size(); ++page) ASSERT_TRUE(delete_item(doc, page, 0).ok());
  const auto after_path = test::save(doc, dir, "after.pdf");
  const auto after = testkit::render_pages_at_30_dpi(after_path, dir.path(), "after", 60);
  ASSERT_TRUE(after);
  // Compares pixels and not files, so leftover objects or wrapping streams wouldn't matter as long
  // as they draw nothing different.
  EXPECT_TRUE(*after == *before);
}

}  // namespace
}  // namespace vl::edit::added
