// Inserting pages of another document, extracting pages into new documents
// (and splitting one), duplicating and replacing pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "import_support.hpp"
#include "organize/import.hpp"
#include "organize/info.hpp"
#include "organize/labels.hpp"
#include "organize/outline.hpp"
#include "organize/page_edits.hpp"
#include "organize/page_selection.hpp"

namespace vl::organize::import {
namespace {

using test::entry;
using test::load_objects;
using test::obj;
using test::page_numbers;
using test::text_of;
using Indices = std::vector<std::uint64_t>;

// Five pages 3..7, each marked with its number and drawing "PAGE n" in its
// own content stream (13..17).
cos::Document five_pages(const std::string& catalog_extra = "", const std::string& more = "",
                         const std::string& trailer = "/Root 1 0 R") {
  // The extras go in unchecked: catalog_extra lands inside the catalog dictionary and more follows
  // the last object, so its objects need numbers other than 1 to 7 and 13 to 17. A trailer passed
  // in replaces the default whole and must name /Root again.
  std::string objects = obj(1, "<< /Type /Catalog /Pages 2 0 R " + catalog_extra + " >>") +
                        obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R] /Count 5 >>");
  // Index i becomes page object 3 + i with content object 13 + i. For i = 2 that is page 5 with
  // /Mark 2, /Contents 15 0 R and the stream text "PAGE 2".
  for (int i = 0; i < 5; ++i) {
    const std::string text = "PAGE " + std::to_string(i);
    objects += obj(3 + i, "<< /Type /Page /Parent 2 0 R /Mark " + std::to_string(i) + " /Contents " +
                              std::to_string(13 + i) + " 0 R >>");
    objects += obj(13 + i, "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream");
  }
  return load_objects(objects + more, trailer);
}

// A saved and reloaded copy: what a file of the document would hold.
cos::Document saved(const cos::Document& document) {
  auto bytes = document.save(cos::SaveOptions::defaults());
  EXPECT_TRUE(bytes.ok());
  return cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(bytes->bytes)).value();
}

// A copied page keeps its /Mark, so this list tells which source page stands at each position even
// after the pages got new object numbers.
std::vector<std::string> marks(const cos::Document& document) {
  std::vector<std::string> found;
  for (const std::uint32_t number : page_numbers(document)) found.push_back(entry(document, number, "Mark"));
  return found;
}

// Both documents hold the same font dictionary, as object 20 in the target and 40 in the source.
// Inserting has to recognise the equal object and point the new pages at 20 instead of adding a
// second font.
TEST(InsertPages, MergesWhatTheDocumentAlreadyHas) {
  const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  cos::Document target =
      load_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
                   obj(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F 20 0 R >> >> >>") + obj(20, font));
  // The font is called /G here and /F in the target, so the result shows whether the page's own
  // resource name survives the merge.
  cos::Document with_font =
      load_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
                   obj(3,
                       "<< /Type /Page /Parent 2 0 R /Mark 9 "
                       "/Resources << /Font << /G 40 0 R >> >> >>") +
                   obj(40, font));
  // The same page is asked for twice, which has to give two separate page objects, both placed
  // ahead of page 3.
  auto inserted = insert_pages(target, with_font, Indices{0, 0}, 0);
  ASSERT_TRUE(inserted.ok()) << inserted.error().fmt();
  ASSERT_EQ(inserted->size(), 2u);
  EXPECT_EQ(page_numbers(target), (std::vector<std::uint32_t>{(*inserted)[0].number, (*inserted)[1].number, 3}));
  // Only the reference changes, from 40 to 20. The name G must stay, because a page's content
  // picks its font by that name.
  EXPECT_EQ(entry(target, (*inserted)[0].number, "Resources"), "<</Font <</G 20 0 R>>>>");
}

TEST(ExtractPages, NewDocumentOfTheChosenPages) {
  // The title is padded with spaces to show trimming, and /Creator is there to show that not every
  // entry is carried over.
  const std::string info = obj(50, "<< /Title (  Report  ) /Author (A) /Subject (S) /Keywords (K) /Creator (C) >>");
  const cos::Document source = five_pages("/Outlines 60 0 R /PageLabels << /Nums [0 << /S /r >>] >>",
                                          info + obj(60, "<< /Type /Outlines /Count 0 >>"), "/Root 1 0 R /Info 50 0 R");
  // Indices count from zero and their order is kept, so the fifth page comes first and the second
  // page follows.
  auto extracted = extract_pages(source, Indices{4, 1});
  ASSERT_TRUE(extracted.ok()) << extracted.error().fmt();
  EXPECT_EQ(marks(*extracted), (std::vector<std::string>{"4", "1"}));
  EXPECT_EQ(info_text(*extracted, "Title"), "Report");
  EXPECT_EQ(info_text(*extracted, "Author"), "A");
  EXPECT_EQ(info_text(*extracted, "Keywords"), "K");
  EXPECT_EQ(info_text(*extracted, "Creator"), std::nullopt);
  const cos::Dictionary& catalog = *extracted->object(extracted->root_id()->number)->as_dict();
  // The outline of the source is left out as a whole; the new catalog has no entry for it.
  EXPECT_FALSE(catalog.contains_key("Outlines"));
  // The pages keep their labels, v and ii.
  using S = labels::LabelStyle;
  // The source counts i, ii, iii from its first page, so index 4 is number 5 and index 1 is number
  // 2. Since 2 does not continue from 5, the second page needs a range of its own: new page 0
  // starts at 5, new page 1 at 2.
  EXPECT_EQ(labels::read_page_labels(*extracted).value(),
            (std::vector<labels::LabelRange>{{"", 0, 5, S::LowerRoman}, {"", 1, 2, S::LowerRoman}}));

  // Trimming leaves nothing of a title made of spaces, and the new document then has no title at
  // all rather than an empty one.
  const cos::Document blank = five_pages("", obj(50, "<< /Title (   ) >>"), "/Root 1 0 R /Info 50 0 R");
  auto untitled = extract_pages(blank, Indices{0});
  ASSERT_TRUE(untitled.ok());
  EXPECT_EQ(info_text(*untitled, "Title"), std::nullopt);
  // With no information to carry over, the trailer gets no /Info entry.
  auto bare = extract_pages(five_pages(), Indices{0});
  ASSERT_TRUE(bare.ok());
  EXPECT_FALSE(bare->trailer().contains_key("Info"));

  // One index past the end refuses the whole request, although index 1 is valid. The message
  // counts from one, so index 5 is reported as page 6.
  auto refused = extract_pages(source, Indices{1, 5});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().fmt(), "page 6 does not exist");
}

TEST(ExtractPages, NothingOfThePagesLeftBehind) {
  // Page 3 jumps to page 4 when opened, links to it, and shares a field
  // with a widget on page 4; the outline names page 4 too.
  const cos::Document source =
      five_pages("/AcroForm << /Fields [30 0 R] >>",
                 obj(30, "<< /FT /Tx /T (shared) /Kids [31 0 R 32 0 R] >>") +
                     obj(31, "<< /Subtype /Widget /Rect [0 0 9 9] /Parent 30 0 R /P 3 0 R >>") +
                     obj(32, "<< /Subtype /Widget /Rect [0 0 9 9] /Parent 30 0 R /P 4 0 R >>") +
                     obj(33, "<< /Subtype /Link /Rect [0 0 9 9] /A << /S /GoTo /D [4 0 R /Fit] >> >>"));
  // The page dictionaries of five_pages take no extra entries, so the action and the annotations
  // are set on a clone after loading.
  cos::Document edited = source.clone();
  ASSERT_TRUE(
      edited
          .update_dictionary(
              3, 0,
              [](cos::Dictionary& d) {
                // An action run on opening page 3, whose destination names page object 4. Followed
                // like an ordinary reference, it would pull page 4 into the new document.
                d.set("AA",
                      cos::Dictionary::from_iter(
                          {{"O", cos::Dictionary::from_iter(
                                     {{"S", cos::Object::name("GoTo")},
                                      {"D", cos::Object::Array{cos::ObjectId{4, 0}, cos::Object::name("Fit")}}})}}));
                // Widget 32 is on no annotation list. It can be reached only through the /Kids of
                // field 30, and from there its /P leads to page 4, so copying the field whole
                // would bring both along.
                d.set("Annots", cos::Object::Array{cos::ObjectId{31, 0}, cos::ObjectId{33, 0}});
              })
          .ok());
  auto extracted = extract_pages(edited, Indices{0});
  ASSERT_TRUE(extracted.ok()) << extracted.error().fmt();
  const cos::Document file = saved(*extracted);
  std::size_t pages = 0;
  std::size_t widgets = 0;
  // Every object in the file is looked at, not just those the page tree reaches, because a page or
  // widget left behind would be found in no other way.
  for (const std::uint32_t number : file.object_numbers()) {
    const cos::Document::ObjectPtr object = file.object(number);
    const cos::Dictionary* dict = object->as_dict();
    if (dict && dict->get("Type") && dict->get("Type")->is_name("Page")) ++pages;
    if (dict && dict->get("Subtype") && dict->get("Subtype")->is_name("Widget")) ++widgets;
    if (const cos::Stream* stream = object->as_stream()) {
      // "PAGE 1" is the content of page object 4, the page at index 1, which was not chosen.
      EXPECT_EQ(std::string(base::as_chars(stream->data.bytes())).find("PAGE 1"), std::string::npos);
    }
  }
  EXPECT_EQ(pages, 1u);
  EXPECT_EQ(widgets, 1u);
  const std::uint32_t page = page_numbers(file).at(0);
  // The action itself stays and only the page it named becomes null, so [4 0 R /Fit] turns into
  // [null /Fit].
  EXPECT_EQ(entry(file, page, "AA"), "<</O <</S /GoTo/D [null /Fit]>>>>");
  const cos::Object::Array& annots = *file.object(page)->as_dict()->get_array("Annots");
  ASSERT_EQ(annots.size(), 2u);
  // The link keeps its place in the list but loses its /A, unlike the opening action above, which
  // stays with a null page.
  EXPECT_EQ(entry(file, annots[1].as_reference()->number, "A"), "-");
}

TEST(ExtractPages, SplittingReadsTheSourceOnce) {
  const cos::Document source = five_pages();
  // The extractor is prepared once and then serves each part, so what it worked out about the
  // source is not worked out again per part.
  auto extractor = PageExtractor::prepare(source);
  ASSERT_TRUE(extractor.ok());
  EXPECT_EQ(extractor->page_count(), 5u);
  for (const PageRange range : PageSelection(PageSelection::Every{2}).resolve(extractor->page_count())) {
    Indices part;
    // The end of a range is exclusive: start 2 and end 4 give the indices 2 and 3.
    for (std::uint64_t i = range.start; i < range.end; ++i) part.push_back(i);
    auto extracted = extractor->extract(part);
    ASSERT_TRUE(extracted.ok());
    std::vector<std::string> expected;
    // The marks equal the page indices, so the expected list comes straight from the part, however
    // the selection cuts up the five pages.
    for (const std::uint64_t i : part) expected.push_back(std::to_string(i));
    EXPECT_EQ(marks(*extracted), expected);
  }
  // Repeated extraction must leave the source with its pages in their old order.
  EXPECT_EQ(marks(source), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
}

TEST(ExtractPages, ThePagesStreamsViewTheSourcesBytesUncopied) {
  const cos::Document source = five_pages();
  auto extracted = extract_pages(source, Indices{2});
  ASSERT_TRUE(extracted.ok());
  // The entry is the text of a reference such as "9 0 R"; stoul reads the leading number and stops
  // at the space.
  const std::string contents = entry(*extracted, page_numbers(*extracted).at(0), "Contents");
  const cos::Document::ObjectPtr stream = extracted->object(static_cast<std::uint32_t>(std::stoul(contents)));
  ASSERT_TRUE(stream && stream->as_stream());
  // The buffers themselves are compared, since equal contents would also be found in a copy.
  EXPECT_EQ(stream->as_stream()->data.buffer(), source.data());
  const base::ByteSpan bytes = stream->as_stream()->data.bytes();
  // Sharing the buffer is not enough: the view has to cover just the six bytes of this page's
  // stream and not its neighbours.
  EXPECT_EQ(std::string(base::as_chars(bytes)), "PAGE 2");
}

TEST(DuplicatePages, CopiesFollowTheLastChosenPage) {
  cos::Document document = five_pages("", obj(40, "<< /Subtype /Text /Rect [0 0 1 1] /Contents (c) >>"));
  ASSERT_TRUE(document
                  .update_dictionary(4, 0,
                                     [](cos::Dictionary& d) {
                                       d.set("Annots", cos::Object::Array{cos::ObjectId{40, 0}});
                                     })
                  .ok());
  // Index 2 is given twice and out of order. The choice acts as a set in document order, so this
  // is the same as {0, 2}.
  ASSERT_TRUE(duplicate_pages(document, Indices{2, 0, 2}).ok());
  // The copies of 0 and 2 stand together behind index 2, the last chosen page, and ahead of the
  // pages marked 3 and 4.
  EXPECT_EQ(marks(document), (std::vector<std::string>{"0", "1", "2", "0", "2", "3", "4"}));
  const std::vector<std::uint32_t> numbers = page_numbers(document);
  // The copy of the first page names the same content stream, object 13, so duplicating does not
  // double the content.
  EXPECT_EQ(entry(document, numbers[3], "Contents"), "13 0 R");
  EXPECT_NE(entry(document, numbers[1], "Annots"), entry(document, numbers[4], "Annots"));

  const std::string before = text_of(document, 2);
  // Choosing nothing is a success that changes nothing; object 2, the root of the page tree, reads
  // the same before and after.
  ASSERT_TRUE(duplicate_pages(document, Indices{}).ok());
  EXPECT_EQ(text_of(document, 2), before);
  // Two copies made the document seven pages long, so index 9 is past the end and is reported as
  // page 10.
  EXPECT_EQ(duplicate_pages(document, Indices{9}).error().fmt(), "page 10 does not exist");
}

TEST(ReplacePages, PagesKeepTheirObjectsAndTakeTheLook) {
  // The outline item names page object 3. It keeps working after the replacement only if that
  // object keeps its number.
  cos::Document document =
      five_pages("/Outlines 60 0 R", obj(60, "<< /Type /Outlines /First 61 0 R /Last 61 0 R /Count 1 >>") +
                                         obj(61, "<< /Title (one) /Parent 60 0 R /Dest [3 0 R /Fit] >>"));
  // The page to be replaced gets a crop box that the new page lacks. If it stayed, the new content
  // would be cut to a corner of 10 by 10.
  ASSERT_TRUE(
      document.update_dictionary(3, 0,
                                 [](cos::Dictionary& d) {
                                   d.set("CropBox", cos::Object::Array{0, 0, 10, 10});
                                 })
          .ok());
  // The media box and the rotation sit on the page tree root, so they have to be looked up there
  // and written onto the replaced page, whose own parent has neither.
  const cos::Document source =
      load_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                   obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 300 400] /Rotate 180 >>") +
                   obj(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Annots [5 0 R] >>") +
                   obj(4, "<< /Length 3 >>\nstream\nnew\nendstream") +
                   obj(5, "<< /Subtype /Widget /FT /Tx /T (from source) /Rect [0 0 1 1] >>"));
  ASSERT_TRUE(replace_pages(document, Indices{0}, source, Indices{0}).ok());
  EXPECT_EQ(page_numbers(document), (std::vector<std::uint32_t>{3, 4, 5, 6, 7}));
  // The source page has no /Mark, so the 0 shows that entries unrelated to the look stay with the
  // old page object.
  EXPECT_EQ(entry(document, 3, "Mark"), "0");
  EXPECT_EQ(entry(document, 3, "MediaBox"), "[0 0 300 400]");
  EXPECT_EQ(entry(document, 3, "Rotate"), "180");
  EXPECT_EQ(entry(document, 3, "CropBox"), "-");
  const cos::Document::ObjectPtr content =
      document.object(document.object(3)->as_dict()->get_reference("Contents")->number);
  EXPECT_EQ(base::as_chars(content->as_stream()->data.bytes()), "new");
  EXPECT_EQ(outline::top_items(document).at(0).page, 0u);
  // The field came with the temporary copy and left with it.
  const cos::Document::ObjectPtr catalog = document.object(1);
  const cos::Object* form = catalog->as_dict()->get("AcroForm");
  ASSERT_NE(form, nullptr);
  // The form that was made to hold the field remains with an empty list, which is why it must
  // exist before its text is compared.
  EXPECT_EQ(test::inlined_text(document, *form), "<</Fields []>>");

  // Source and target pages are paired one to one, so the counts must match. The message gives the
  // source count first.
  const auto refused = replace_pages(document, Indices{0, 1}, source, Indices{0});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().fmt(), "1 pages can't replace 2");
  // Equal counts of zero are refused as well, whereas duplicate_pages accepts an empty choice.
  EXPECT_EQ(replace_pages(document, Indices{}, source, Indices{}).error().fmt(), "0 pages can't replace 0");
}

}  // namespace
}  // namespace vl::organize::import
