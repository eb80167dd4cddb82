/*
 * Checks how a finished layout is written into a PDF document: the page tree, the content streams,
 * fonts, pictures and the layout record. Most tests build a Doc, pass a hand-made layout to
 * write_layout and follow the references from object 1 down to the page, its content and its
 * resources. The picture tests make small PNG and JPEG byte strings, some of them cut short or
 * with changed sizes, to reach the warnings and limits. The remaining tests cover rollback,
 * catalog errors and the small conversion functions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/read_only_bytes.hpp"
#include "cos/stream.hpp"
#include "imaging/encode_image.hpp"
#include "pdf/writer.hpp"
#include "test_support.hpp"
#include "xfa/image.hpp"
#include "xfa/output.hpp"

namespace vl::xfa::pdf {
namespace {

using layout::Item;

// A document with an AcroForm object and one old page.
struct Doc {
  test::FormDocument form;
  cos::ObjectId acroform{};
  // Object 1 is the root of the page tree and object 3 the old page; the tests use these numbers
  // directly. The /Parent on the root is there to be removed by a write.
  Doc() {
    acroform = form.add_parsed("<< /XFA 9 0 R /NeedsRendering true >>");
    form.document().set_object(1, 0, test::pdf_object("<< /Type /Pages /Kids [3 0 R] /Count 1 /Parent 7 0 R >>"));
    form.document().set_object(3, 0, test::pdf_object("<< /Type /Page /Parent 1 0 R >>"));
    form.with_catalog("/AcroForm " + test::ref(acroform));
  }
  cos::Document& doc() { return form.document(); }
};

// ref must be an indirect reference to a dictionary object.
const cos::Dictionary& dict_of(const cos::Document& doc, const cos::Object& ref) {
  return *doc.object(ref.as_reference()->number)->as_dict();
}

// Compares decoded bytes, so the tests do not depend on how the stream is stored. /Contents has to
// be a single reference, not an array.
std::string content_of(const cos::Document& doc, cos::ObjectId page) {
  const cos::Dictionary& p = *doc.object(page.number)->as_dict();
  const auto obj = doc.object(p.get("Contents")->as_reference()->number);
  const auto bytes = obj->as_stream()->decoded_content();
  return std::string(bytes->begin(), bytes->end());
}

// Relies on the write keeping object 1 as the root and hanging the pages directly below it.
std::vector<cos::ObjectId> page_ids(const cos::Document& doc) {
  std::vector<cos::ObjectId> out;
  for (const cos::Object& k : *doc.object(1)->as_dict()->get("Kids")->as_array()) out.push_back(*k.as_reference());
  return out;
}

// Layout positions count from the top of the page and PDF positions from the bottom, so the height
// enters every y value written. Tests that compare content pass 100 to keep the sums easy.
layout::Layout one_page(std::vector<Item> items, double height = 792) {
  layout::Layout l;
  l.pages.push_back(layout::Page{std::move(items), 612, height});
  return l;
}

base::ByteVec png(std::uint32_t w, std::uint32_t h, std::uint8_t alpha) {
  // Every byte starts as alpha, and the loop then clears red. No channel exceeds alpha, as
  // premultiplied pixels require.
  base::ByteVec rgba(std::size_t{w} * h * 4, alpha);
  for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 0;  // premultiplied: red 0
  return imaging::encode_image(w, h, rgba, imaging::ImageFormat::Png, 90).value();
}

// FF D8, then a frame header of the given size and components.
base::ByteVec jpeg(std::uint16_t w, std::uint16_t h, std::uint8_t components, bool adobe) {
  base::ByteVec out{0xFF, 0xD8};
  if (adobe) out.insert(out.end(), {0xFF, 0xEE, 0x00, 0x07, 'A', 'd', 'o', 'b', 'e'});
  // The height comes before the width, each with its high byte first.
  out.insert(out.end(), {0xFF, 0xC0, 0x00, 0x11, 0x08, static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h),
                         static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w), components});
  out.insert(out.end(), 10, 0);
  return out;
}

base::ByteVec cut(base::ByteVec bytes, std::size_t size) {
  // size must not exceed the current length, as resize would otherwise append zeros instead of
  // cutting.
  bytes.resize(size);
  return bytes;
}

// Each call creates a separate shared buffer. Two items made from equal bytes thus have different
// pointers and can be matched by content alone.
Item image_item(const base::ByteVec& bytes, std::string label = "") {
  return layout::ImageItem{std::move(label), std::make_shared<const base::ReadOnlyBytes>(bytes),
                           layout::Rect::make(10, 10, 20, 20)};
}

// Rounds to three decimals and drops trailing zeros. A value that rounds to zero loses its sign,
// and NaN and infinity become 0, because PDF has no way to write them.
TEST(XfaOutput, NumbersAreWrittenWithThreeDecimals) {
  const std::pair<double, const char*> cases[] = {
      {12.5, "12.5"},
      {100, "100"},
      {0, "0"},
      {1.0 / 3, "0.333"},
      {2.0 / 3, "0.667"},
      {0.0004, "0"},
      {-0.0004, "0"},
      {-0.001, "-0.001"},
      {595.2756, "595.276"},
      {std::nan(""), "0"},
      {std::numeric_limits<double>::infinity(), "0"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(format_number(value), text) << value;
}

TEST(XfaOutput, PagesReplaceTheTreeWithTheirContentLines) {
  Doc d;
  // On a page 100 high, the fill at y 20 with height 50 starts at 100 - 20 - 50 = 30, and the
  // lines at y 10 move to 90. The two lines differ in the dash flag alone.
  layout::Layout l = one_page(
      {layout::Fill{layout::Rect::make(10, 20, 100, 50), {1, 0, 0}}, layout::Line{0, 10, 100, 10, 0.5, {0, 0, 0}, true},
       layout::Line{0, 10, 100, 10, 0.5, {0, 0, 0}, false}},
      100);
  l.pages.push_back(layout::Page{{}, 612, 792});
  const auto info = write_layout(d.doc(), l);
  ASSERT_TRUE(info.ok()) << info.error().fmt();
  EXPECT_EQ(info->pages, 2U);
  // The tree is rewritten in place under number 1, so references to the root stay valid.
  const cos::Dictionary& root = *d.doc().object(1)->as_dict();
  EXPECT_EQ(root.get_i64("Count"), 2);
  EXPECT_FALSE(root.contains_key("Parent"));
  const auto pages = page_ids(d.doc());
  ASSERT_EQ(pages.size(), 2U);
  EXPECT_EQ(content_of(d.doc(), pages[0]),
            "1 0 0 rg 10 30 100 50 re f\n"
            "q 0 0 0 RG 0.5 w [2 2] 0 d 0 90 m 100 90 l S Q\n"
            "q 0 0 0 RG 0.5 w 0 90 m 100 90 l S Q\n");
  // An empty page: empty content, an empty /Font and no /Annots.
  EXPECT_EQ(content_of(d.doc(), pages[1]), "");
  const cos::Dictionary& empty = *d.doc().object(pages[1].number)->as_dict();
  EXPECT_TRUE(empty.get_dict("Resources")->get_dict("Font")->is_empty());
  EXPECT_FALSE(empty.get_dict("Resources")->contains_key("XObject"));
  EXPECT_FALSE(empty.contains_key("Annots"));
  // The old page stays, unreachable; the record is in the AcroForm.
  EXPECT_NE(d.doc().object(3)->as_dict(), nullptr);
  const auto stored = stored_layout_info(d.doc());
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->pages, 2U);
}

TEST(XfaOutput, TextRunsNameTheirFontsAndEscapeTheirText) {
  Doc d;
  text::Font helv;
  helv.family = text::Family::Helvetica;
  text::Font times = helv;
  times.family = text::Family::Times;
  times.bold = true;
  // The font size is not set here, so the 10 in the expected content is the default of text::Font.
  // The y of 20 becomes 100 - 20 = 80.
  const auto run = [](std::string t, const text::Font& f) {
    return layout::TextItem{text::Run{std::move(t), f, 5, 20}};
  };
  ASSERT_TRUE(
      write_layout(d.doc(),
                   one_page({run("(a)\\", helv), run("tab\there", times), run("\xe2\x82\xac\xe4\xb8\x80", helv)}, 100))
          .ok());
  const auto page = page_ids(d.doc())[0];
  // Brackets and backslashes are escaped, and a tab becomes a space. The euro sign is written as
  // the single byte 0x80, and the Chinese character, which has no code in that encoding, as a
  // question mark.
  EXPECT_EQ(content_of(d.doc(), page),
            "BT /Helv 10 Tf 0 0 0 rg 1 0 0 1 5 80 Tm (\\(a\\)\\\\) Tj ET\n"
            "BT /TiBo 10 Tf 0 0 0 rg 1 0 0 1 5 80 Tm (tab here) Tj ET\n"
            "BT /Helv 10 Tf 0 0 0 rg 1 0 0 1 5 80 Tm (\x80?) Tj ET\n");
  const cos::Dictionary& fonts = *d.doc().object(page.number)->as_dict()->get_dict("Resources")->get_dict("Font");
  // Three runs but two entries: the first and the third share Helv.
  ASSERT_EQ(fonts.len(), 2U);
  EXPECT_EQ(std::string(fonts.iter()[0].first.begin(), fonts.iter()[0].first.end()), "Helv");
  EXPECT_TRUE(fonts.get_dict("TiBo")->get("BaseFont")->is_name("Times-Bold"));
}

TEST(XfaOutput, EqualPicturesShareOneObjectAcrossWrites) {
  Doc d;
  const base::ByteVec picture = png(4, 2, 255);
  // A picture is named after its place in the item list, so the fills around it show that Im3 and
  // Im7 come from the item index and not from a count of pictures.
  std::vector<Item> items(8, layout::Fill{});
  items[3] = image_item(picture);
  items[7] = image_item(picture);
  const std::uint32_t before = d.doc().next_object_number();
  ASSERT_TRUE(write_layout(d.doc(), one_page(items)).ok());
  const auto page = page_ids(d.doc())[0];
  const cos::Dictionary& xobjects = *d.doc().object(page.number)->as_dict()->get_dict("Resources")->get_dict("XObject");
  ASSERT_EQ(xobjects.len(), 2U);
  EXPECT_EQ(*xobjects.get("Im3"), *xobjects.get("Im7"));
  const cos::Dictionary& image = dict_of(d.doc(), *xobjects.get("Im3"));
  EXPECT_TRUE(image.get("ColorSpace")->is_name("DeviceRGB"));
  EXPECT_FALSE(image.contains_key("SMask"));  // opaque everywhere
  EXPECT_EQ(image.get_i64("Width"), 4);
  // Page, content, one image: nothing more but the AcroForm's changes.
  EXPECT_EQ(d.doc().next_object_number(), before + 3);
  // A second write over the laid-out document finds the picture again.
  const cos::Object first = *xobjects.get("Im3");
  // The picture is now the first item and so is called Im0, but it must still refer to the object
  // made by the first write.
  ASSERT_TRUE(write_layout(d.doc(), one_page({image_item(picture)})).ok());
  const auto again = page_ids(d.doc())[0];
  EXPECT_EQ(*d.doc().object(again.number)->as_dict()->get_dict("Resources")->get_dict("XObject")->get("Im0"), first);
}

TEST(XfaOutput, PicturesThatCannotBeUsedAreLeftOutOnce) {
  struct Case {
    const char* what;
    base::ByteVec bytes;
    std::string warning;  // empty: written
    const char* space;
  } cases[] = {
      {"no signature", base::ByteVec{1, 2, 3}, "a picture image is not a JPEG, PNG or GIF and is left out", ""},
      {"JPEG without a frame", base::ByteVec{0xFF, 0xD8, 0xFF, 0xE0, 0, 2},
       "a picture image is not a readable JPEG and is left out", ""},
      {"JPEG of width 0", jpeg(0, 5, 3, false), "a picture image is not a readable JPEG and is left out", ""},
      {"PNG cut after its header", cut(png(3, 3, 255), 40), "an image could not be decoded and is left out: ", ""},
      {"small PNG", png(7, 1, 255), "", "DeviceRGB"},
      {"grey JPEG", jpeg(5, 5, 1, false), "", "DeviceGray"},
      {"two-component JPEG", jpeg(5, 5, 2, false), "", "DeviceRGB"},
      {"Adobe CMYK JPEG", jpeg(5, 5, 4, true), "", "DeviceCMYK"},
  };
  for (const Case& c : cases) {
    // A new document for each case, so no picture or warning carries over from the one before.
    Doc d;
    std::vector<Item> items(5, image_item(c.bytes));
    const auto info = write_layout(d.doc(), one_page(items));
    ASSERT_TRUE(info.ok()) << c.what;
    if (c.warning.empty()) {
      EXPECT_TRUE(info->warnings.empty()) << c.what;
      const auto page = page_ids(d.doc())[0];
      const cos::Dictionary& image = dict_of(
          d.doc(), *d.doc().object(page.number)->as_dict()->get_dict("Resources")->get_dict("XObject")->get("Im0"));
      EXPECT_TRUE(image.get("ColorSpace")->is_name(c.space)) << c.what;
      // A /Decode entry is expected in the four-component case with the marker segment and in no
      // other.
      EXPECT_EQ(image.contains_key("Decode"), std::string(c.what) == "Adobe CMYK JPEG") << c.what;
    } else {
      // Five placements, one warning.
      ASSERT_EQ(info->warnings.size(), 1U) << c.what;
      // Compares the beginning alone, since the decoder's own message may follow the colon.
      EXPECT_TRUE(info->warnings[0].starts_with(c.warning)) << c.what << ": " << info->warnings[0];
    }
  }
}

TEST(XfaOutput, ABrokenPictureIsTriedOnceForAllItsPlacements) {
  Doc d;
  // A PNG whose header promises 20 million pixels and whose data is gone.
  base::ByteVec broken = cut(png(1, 1, 255), 33);
  // Width and height are four-byte numbers, high byte first, at offsets 16 and 20. 0x1388 is 5000
  // and 0x0FA0 is 4000; the upper bytes are already zero in a 1 by 1 picture.
  broken[18] = 0x13, broken[19] = 0x88, broken[22] = 0x0F, broken[23] = 0xA0;
  const auto shared = std::make_shared<const base::ReadOnlyBytes>(broken);
  layout::Layout l;
  // 400 pages of 1000 items give 400000 placements of one shared buffer. The failure has to be
  // remembered for the picture, or each placement would bring another attempt and another warning.
  for (int p = 0; p < 400; ++p) {
    l.pages.push_back(layout::Page{{}, 612, 792});
    for (int i = 0; i < 1000; ++i) {
      l.pages.back().items.push_back(layout::ImageItem{"", shared, layout::Rect::make(0, 0, 10, 10)});
    }
  }
  const auto info = write_layout(d.doc(), l);
  ASSERT_TRUE(info.ok());
  ASSERT_EQ(info->warnings.size(), 1U);
  EXPECT_TRUE(info->warnings[0].starts_with("an image could not be decoded and is left out: ")) << info->warnings[0];
}

TEST(XfaOutput, DecodedPixelsHaveABudgetPerWrite) {
  Doc d;
  // Six distinct pictures of 20 million pixels each; five fit the budget.
  std::vector<Item> items;
  for (std::uint8_t i = 0; i < 6; ++i) {
    base::ByteVec header = png(1, 1, 255);
    header[16] = 0, header[17] = 0, header[18] = 0x13, header[19] = 0x88;  // 5000 wide
    header[20] = 0, header[21] = 0, header[22] = 0x0F, header[23] = 0xA0;  // 4000 high
    // Without the extra byte the six would be equal, count as one picture and never reach the
    // budget.
    header.push_back(i);                                                   // distinct bytes
    items.push_back(image_item(header));
  }
  const auto info = write_layout(d.doc(), one_page(items));
  ASSERT_TRUE(info.ok());
  // One warning for each distinct picture. The first five fail while decoding yet still use up
  // their 5 x 20 million pixels, so the budget goes by the size in the header. The sixth is
  // refused before decoding, with the text also used for a picture that is too large.
  ASSERT_EQ(info->warnings.size(), 6U);
  EXPECT_EQ(info->warnings.back(), "an image has more than 20 million pixels and is left out");
  EXPECT_TRUE(info->warnings.front().starts_with("an image could not be decoded and is left out: "));
}

TEST(XfaOutput, AFailureAfterThePageTreeLeavesTheDocumentAsItWas) {
  Doc d;
  // A full copy taken before the write, against which every object is compared afterwards.
  const cos::Document before = d.doc();
  // The callback runs late in the write and fails on purpose. The new objects, the changed root
  // and the record must then all be gone, and the next free object number must be back at its old
  // value.
  const auto failed = write_layout_checked(d.doc(), one_page({layout::Fill{}}), [](cos::Document&) {
    return base::Status<Error>(base::err(Error::message("injected")));
  });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().fmt(), "injected");
  EXPECT_EQ(d.doc().next_object_number(), before.next_object_number());
  for (std::uint32_t n = 1; n < before.next_object_number(); ++n) EXPECT_EQ(*d.doc().object(n), *before.object(n)) << n;
  EXPECT_FALSE(stored_layout_info(d.doc()).has_value());
}

TEST(XfaOutput, CatalogErrors) {
  cos::Document none = cos::Document::new_document();
  // /Root holds the dictionary itself instead of a reference to it, which counts as having no
  // catalog.
  none.trailer_mut().set("Root", test::pdf_object("<< /Type /Catalog >>"));
  EXPECT_EQ(write_layout(none, one_page({})).error().fmt(),
            "the XFA template could not be read: the document has no catalog");
  test::FormDocument bad;
  // Object 2 is the catalog of a FormDocument. The reference stays good, but it now leads to a
  // number.
  bad.document().set_object(2, 0, cos::Object::integer(3));
  EXPECT_EQ(write_layout(bad.document(), one_page({})).error().fmt(),
            "the XFA template could not be read: the catalog is not a dictionary");
}

TEST(XfaOutput, ValueConversions) {
  // With several choices allowed, the lines become an array, and a carriage return or an empty
  // last line is dropped. A single choice stays a plain string and no choice gives an empty array.
  // Without that flag the text is kept whole, line break included.
  EXPECT_EQ(choice_value("a\r\nb\n", true), cos::Object(cos::Object::Array{text_string("a"), text_string("b")}));
  EXPECT_EQ(choice_value("a\n\n", true), text_string("a"));
  EXPECT_EQ(choice_value("", true), cos::Object(cos::Object::Array{}));
  EXPECT_EQ(choice_value("a\nb", false), text_string("a\nb"));
  // An option whose two texts are equal shrinks to one string; otherwise the entry is the pair.
  EXPECT_EQ(option_entry({"x", "x"}), text_string("x"));
  EXPECT_EQ(option_entry({"e", "d"}), cos::Object(cos::Object::Array{text_string("e"), text_string("d")}));
  const std::vector<std::pair<std::string, std::string>> items{{"A", "a"}, {"B", "b"}, {"A", "c"}};
  // The result is sorted by index, not by the order of the lines. The doubled A resolves to its
  // first entry, 0 and not 2, and Z, which matches nothing, is left out.
  EXPECT_EQ(option_indices("B\nA\nB\nZ", true, items), (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(color_array({1.5, -0.2, 0.5}),
            cos::Object(cos::Object::Array{cos::Object::real(1), cos::Object::real(0), cos::Object::real(0.5)}));
  // The on value is trimmed and has to work as a PDF name, so blanks and slashes become
  // underscores. Off is the name of the unchecked state and cannot also mean on, so it turns into
  // Yes, as does an empty value. Names are case-sensitive, so "off" may stay.
  const std::pair<const char*, const char*> states[] = {
      {" 1 ", "1"}, {"Yes please", "Yes_please"}, {"a/b", "a_b"}, {"Off", "Yes"}, {"", "Yes"}, {"off", "off"}};
  for (const auto& [on, name] : states) EXPECT_EQ(state_name(on), name) << on;
  // A digest takes exactly 64 hex digits. Capitals are accepted on reading, and writing gives
  // small letters.
  const base::ByteVec hex = base::to_vec(std::string(64, 'A'));
  EXPECT_EQ(hex_digest(*parse_digest(hex)), std::string(64, 'a'));
  EXPECT_FALSE(parse_digest(base::to_vec(std::string(63, 'a'))).has_value());
}

}  // namespace
}  // namespace vl::xfa::pdf
