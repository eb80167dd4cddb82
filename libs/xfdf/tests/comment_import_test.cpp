/*
 * Feeds comments to import_data as XFDF or FDF bytes and checks which annotations end up in the
 * target document. Small XFDF cases wrap one element in a minimal file, import it into a blank
 * document and look at the dictionary stored on the first page. The round-trip test instead
 * exports a prepared document and imports the result twice, so that both adding and replacing are
 * seen. Other tests cover single comments that are skipped, files that are refused as a whole, how
 * replies find their target, and the bounds on copying and counting.
 */
#include <gtest/gtest.h>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "test_support.hpp"
#include "xfdf/export.hpp"
#include "xfdf/import.hpp"

namespace vl::xfdf {
namespace {

namespace names = cos::names;

// Comments on pages 1 and 3: a note with a pop-up, its reply, a callout
// text box, a line and an ink drawing, all named.
cos::Document commented() {
  cos::Document document = test::with_annotations(
      {
          "<< /Type /Annot /Subtype /Text /Rect [10 20 30 40] /NM (note) /T (Ann) /Contents (Hello\\rworld) "
          "/C [1 0 0] /F 4 /Popup 21 0 R >>",
          "<< /Type /Annot /Subtype /Popup /Rect [30 40 130 140] /Parent 20 0 R /Open true >>",
          "<< /Type /Annot /Subtype /Text /Rect [10 20 30 40] /NM (reply) /IRT 20 0 R /Contents (Yes) >>",
          "<< /Type /Annot /Subtype /FreeText /Rect [100 100 200 150.123456] /NM (box) /Contents (Box) "
          "/DA (0 0 1 rg /Helv 12 Tf) /CL [50 50 80 80 100 120] /IT /FreeTextCallout /LE /OpenArrow >>",
          "<< /Type /Annot /Subtype /Line /Rect [0 0 100 100] /NM (line) /L [10 10 90 90] /LE [/None /OpenArrow] "
          "/BS << /W 3 >> /C [0 0 1] >>",
          "<< /Type /Annot /Subtype /Ink /Rect [0 0 100 100] /NM (ink) /InkList [[1 2 3 4] [5 6 7 8 9 10]] >>",
      },
      3);
  // Move the line and the ink drawing to page 3.
  EXPECT_TRUE(document
                  .update_dictionary(3, 0,
                                     [](cos::Dictionary& d) {
                                       // Object 3 is the first page. It keeps the note together
                                       // with its pop-up and reply, so these links stay within one
                                       // page.
                                       d.set(names::kAnnots, cos::Object(cos::Object::Array{
                                                                 cos::ObjectId{20, 0}, cos::ObjectId{21, 0},
                                                                 cos::ObjectId{22, 0}, cos::ObjectId{23, 0}}));
                                     })
                  .ok());
  EXPECT_TRUE(
      document
          .update_dictionary(
              5, 0,
              [](cos::Dictionary& d) {
                // Object 5 is the third page, since pages are numbered from 3. The second page
                // stays without comments, so a page index that is lost or off by one shows up in
                // the comparison.
                d.set(names::kAnnots, cos::Object(cos::Object::Array{cos::ObjectId{24, 0}, cos::ObjectId{25, 0}}));
              })
          .ok());
  return document;
}

// The two flags ask for comments and leave field values out. Both formats end up as bytes because
// import_data recognises the format from the content.
base::ByteVec exported(const cos::Document& document, ExportFormat format) {
  if (format == ExportFormat::Fdf) return export_fdf(document, true, false, "a.pdf");
  return base::to_vec(export_xfdf(document, true, false, "a.pdf"));
}

TEST(CommentImport, RoundTripsThroughXfdfAndFdf) {
  const cos::Document source = commented();
  // These lines print coordinates to four decimals, so the 150.123456 of the text box has to
  // survive only to that precision.
  const std::vector<std::string> expected = test::comment_lines(source);
  // Five for six annotations: the pop-up is not listed as a comment of its own.
  ASSERT_EQ(expected.size(), 5u);
  for (ExportFormat format : {ExportFormat::Xfdf, ExportFormat::Fdf}) {
    SCOPED_TRACE(static_cast<int>(format));
    const base::ByteVec file = exported(source, format);
    cos::Document target = test::without_comments(source);
    auto first = import_data(target, file);
    ASSERT_TRUE(first.ok()) << first.error().fmt();
    EXPECT_EQ(first->comments_added, 5u);
    EXPECT_EQ(test::comment_lines(target), expected);
    // Same names on the same pages replace: still one copy of each, and the
    // pop-up of the replaced note goes with it.
    auto second = import_data(target, file);
    ASSERT_TRUE(second.ok()) << second.error().fmt();
    EXPECT_EQ(test::comment_lines(target), expected);
    // The page array is read directly because the comment lines leave pop-ups out and could not
    // show one that was left behind.
    const auto page = target.object(3);
    const auto* annots = page->as_dict()->get_array(names::kAnnots);
    // XFDF carries the note's pop-up across, while the FDF export drops it. The first page
    // therefore holds note, reply and text box plus one pop-up, 4 entries, after XFDF and 3 after
    // FDF. A larger count would mean that something replaced had stayed.
    const std::size_t popups = format == ExportFormat::Xfdf ? 1 : 0;
    EXPECT_EQ(annots->size(), 3u + popups);
    EXPECT_EQ(test::qpdf_check(target), "");
  }
}

// Three pages make 0 to 2 the valid page indices and 3 the first one past the end.
cos::Document one_page() { return test::with_annotations({}, 3); }

cos::Dictionary imported_comment(std::string_view element) {
  cos::Document document = one_page();
  const std::string xfdf = "<xfdf><annots>" + std::string(element) + "</annots></xfdf>";
  auto result = import_data(document, base::as_bytes(xfdf));
  if (!result.ok()) {
    // ADD_FAILURE is used because the ASSERT macros return without a value and so don't compile in
    // a function that returns one.
    ADD_FAILURE() << result.error().fmt();
    return {};
  }
  const auto page = document.object(3);
  const auto* annots = page->as_dict()->get_array(names::kAnnots);
  // The page started without annotations, so the first entry is the imported comment. It is
  // returned as a copy because the document ends with this function.
  return *document.object(annots->front().as_reference()->number)->as_dict();
}

TEST(CommentImport, XfdfAttributes) {
  // Flag names add up as bits: Print is 4 and NoView is 32, which gives 36. The blank after the
  // comma does no harm.
  EXPECT_EQ(imported_comment(R"(<text page="0" rect="0,0,1,1" flags="Print, NoView"/>)").get_i64(names::kF), 36);
  // A missing attribute differs from an empty one: without flags the comment gets Print (4), with
  // an empty list it gets no flag at all (0).
  EXPECT_EQ(imported_comment(R"(<text page="0" rect="0,0,1,1"/>)").get_i64(names::kF), 4);
  EXPECT_EQ(imported_comment(R"(<text page="0" rect="0,0,1,1" flags=""/>)").get_i64(names::kF), 0);
  // The three-digit form yields no /C, whereas FF8000 is accepted even without a leading #. Hex 80
  // is 128, hence 128 / 255 for the middle component.
  EXPECT_FALSE(imported_comment(R"(<text page="0" rect="0,0,1,1" color="#F80"/>)").contains_key(names::kC));
  EXPECT_EQ(*imported_comment(R"(<text page="0" rect="0,0,1,1" color="FF8000"/>)").get(names::kC),
            cos::Object(cos::Object::Array{1.0, 128 / 255.0, 0.0}));
  // Numbers out of range move to the nearest limit instead of being dropped: opacity 1.5 becomes 1
  // and, in the next check, width -2 becomes 0.
  EXPECT_EQ(imported_comment(R"(<text page="0" rect="0,0,1,1" opacity="1.5"/>)").get_f64(names::kCA), 1.0);
  EXPECT_EQ(*imported_comment(R"(<square page="0" rect="0,0,1,1" width="-2"/>)").get(names::kBS),
            cos::Object(cos::Dictionary::from_iter({{"W", cos::Object(0.0)}, {"S", cos::Object::name("S")}})));
  // The element states no intent, so /IT is derived from its other attributes. The head is stored
  // in /LE as a single name, not as the array of two that a line has.
  const cos::Dictionary box =
      imported_comment(R"(<freetext page="0" rect="0,0,1,1" callout="1,2,3,4,5,6" head="OpenArrow"/>)");
  EXPECT_EQ(*box.get(names::kIT), cos::Object::name("FreeTextCallout"));
  EXPECT_EQ(*box.get(names::kLE), cos::Object::name("OpenArrow"));
  // Vertices are read as x, y pairs, so the unpaired fifth number is dropped and the two complete
  // points stay.
  EXPECT_EQ(*imported_comment(R"(<polygon page="0" rect="0,0,1,1"><vertices>1,2,3,4,5</vertices></polygon>)")
                 .get(names::kVertices),
            cos::Object(cos::Object::Array{1.0, 2.0, 3.0, 4.0}));
  // Both line ends come out as one carriage return. An XML parser already turns \r\n into \n, so
  // the pair counts as one line end, not two.
  EXPECT_EQ(imported_comment("<text page=\"0\" rect=\"0,0,1,1\"><contents>a\r\nb\nc</contents></text>")
                .get(names::kContents)
                ->as_string()
                ->to_text(),
            "a\rb\rc");
  // Element names ignore case; child names do not.
  const cos::Dictionary highlight =
      imported_comment(R"(<Highlight page="0" rect="0,0,1,1"><Contents>x</Contents></Highlight>)");
  EXPECT_EQ(*highlight.get(names::kSubtype), cos::Object::name("Highlight"));
  EXPECT_FALSE(highlight.contains_key(names::kContents));
}

// Each file holds a single element, so skipping it leaves nothing imported, and that is reported
// as an error rather than as a success with a count of 0.
TEST(CommentImport, UnusableCommentsAreSkipped) {
  const char* cases[] = {
      R"(<text page="3" rect="0,0,1,1"/>)",    // past the last page
      R"(<text page="-1" rect="0,0,1,1"/>)",   // not an index
      R"(<text page="0" rect="0 0 10"/>)",     // three numbers
      R"(<text page="0" rect="0,0,nan,1"/>)",  // not finite: never stored as 0
      R"(<popup page="0" rect="0,0,1,1"/>)",   // not a comment kind
  };
  for (const char* element : cases) {
    cos::Document document = one_page();
    const std::string xfdf = "<xfdf><annots>" + std::string(element) + "</annots></xfdf>";
    auto result = import_data(document, base::as_bytes(xfdf));
    ASSERT_FALSE(result.ok()) << element;
    EXPECT_EQ(result.error().fmt(), "nothing in the file matches this document");
  }
}

// A reply target may be a comment that was already in the document ("old") or one from the same
// file ("a"). A comment that names itself is still imported, but without a reply link, so no cycle
// of one is stored.
TEST(CommentImport, RepliesLinkByNameAndNeverToThemselves) {
  cos::Document document = test::with_annotations({"<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /NM (old) >>"});
  const std::string xfdf =
      "<xfdf><annots>"
      R"(<text page="0" rect="0,0,1,1" name="a" inreplyto="old"/>)"
      R"(<text page="0" rect="0,0,1,1" name="self" inreplyto="self"/>)"
      R"(<text page="0" rect="0,0,1,1" name="b" inreplyto="a"/>)"
      "</annots></xfdf>";
  ASSERT_TRUE(import_data(document, base::as_bytes(xfdf)).ok());
  // A line starts with the page index, subtype and rectangle and ends with the comment's name and,
  // after irt:, the name of its reply target or "-" for none. The existing comment stays first and
  // the imported ones follow in file order.
  EXPECT_EQ(
      test::comment_lines(document),
      (std::vector<std::string>{
          "0 Text [0.0000 0.0000 1.0000 1.0000] - old irt:-", "0 Text [0.0000 0.0000 1.0000 1.0000] - a irt:old",
          "0 Text [0.0000 0.0000 1.0000 1.0000] - self irt:-", "0 Text [0.0000 0.0000 1.0000 1.0000] - b irt:a"}));
}

// Names identify a comment within its page only, so "n" on page index 1 does not replace the "n"
// on the first page and both remain.
TEST(CommentImport, SameNameOnAnotherPageIsKept) {
  cos::Document document = test::with_annotations({"<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /NM (n) >>"}, 2);
  const std::string xfdf = R"(<xfdf><annots><text page="1" rect="0,0,1,1" name="n"/></annots></xfdf>)";
  ASSERT_TRUE(import_data(document, base::as_bytes(xfdf)).ok());
  EXPECT_EQ(test::comment_lines(document).size(), 2u);
}

// An FDF file of one comment on page 0 with extra entries and objects.
base::ByteVec fdf_with(std::string_view entries, std::string_view objects) {
  // No xref table is written, so the objects must be found without offsets and the extra text may
  // have any length.
  std::string text = "%FDF-1.2\n1 0 obj\n<< /FDF << /Annots [2 0 R] >> >>\nendobj\n";
  text += "2 0 obj\n<< /Type /Annot /Subtype /Text /Page 0 /Rect [0 0 1 1] " + std::string(entries) + " >>\nendobj\n";
  text += objects;
  text += "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
  return base::to_vec(text);
}

TEST(CommentImport, FdfCopiesAreBounded) {
  std::string self_refs;
  for (int i = 0; i < 100; ++i) self_refs += "2 0 R ";
  {
    // A comment holding 100 references to itself: each is a cycle.
    cos::Document document = one_page();
    auto result = import_data(document, fdf_with("/X [" + self_refs + "]", ""));
    ASSERT_TRUE(result.ok()) << result.error().fmt();
    EXPECT_EQ(result->comments_added, 1u);
    EXPECT_EQ(test::qpdf_check(document), "");
  }
  {
    // A web of 100 references per level, eight levels deep: past the node
    // budget, so the comment is skipped.
    std::string objects;
    // Objects 3 to 10 each list the next one 100 times and object 11 is a plain number. Expanding
    // every reference would make 100^8, or 10^16, copies of that number from a file of a few
    // kilobytes.
    for (int level = 3; level < 11; ++level) {
      std::string refs;
      for (int i = 0; i < 100; ++i) refs += std::to_string(level + 1) + " 0 R ";
      objects += std::to_string(level) + " 0 obj\n[" + refs + "]\nendobj\n";
    }
    objects += "11 0 obj\n1\nendobj\n";
    cos::Document document = one_page();
    auto result = import_data(document, fdf_with("/X 3 0 R", objects));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().fmt(), "nothing in the file matches this document");
  }
}

TEST(CommentImport, XmlWithDoctypeIsRefused) {
  const char* cases[] = {
      // An entity bomb.
      "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
      "<xfdf><annots><text page=\"0\" rect=\"0,0,1,1\"><contents>&b;</contents></text></annots></xfdf>",
      // A file entity.
      "<!DOCTYPE x [<!ENTITY f SYSTEM \"file:///etc/passwd\">]><xfdf><annots><text page=\"0\" "
      "rect=\"0,0,1,1\"><contents>&f;</contents></text></annots></xfdf>",
  };
  for (const char* xml : cases) {
    cos::Document document = one_page();
    auto result = import_data(document, base::as_bytes(xml));
    ASSERT_FALSE(result.ok());
    // The part after the colon is the XML reader's own reason. The comments are otherwise
    // importable, so the DOCTYPE alone decides.
    EXPECT_EQ(result.error().fmt(), "the file can't be read: a DOCTYPE is not allowed");
    EXPECT_TRUE(test::comment_lines(document).empty());
  }
}

// Comments past the cap are refused with the whole file, never dropped.
TEST(CommentImport, AtMostOneHundredThousandComments) {
  const auto xfdf_of = [](int count) {
    std::string xfdf = "<xfdf><annots>";
    for (int i = 0; i < count; ++i) xfdf += "<square page=\"0\" rect=\"0,0,1,1\"/>";
    return xfdf + "</annots></xfdf>";
  };
  const auto fdf_of = [](int count) {
    std::string fdf = "%FDF-1.2\n1 0 obj\n<< /FDF << /Annots [";
    // The comments are direct dictionaries in the array here, while fdf_with lists its comment by
    // reference; the importer takes both.
    for (int i = 0; i < count; ++i) fdf += "<< /Type /Annot /Subtype /Square /Page 0 /Rect [0 0 1 1] >>";
    return fdf + "] >> >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
  };
  for (const bool fdf : {false, true}) {
    // The limit is inclusive: 100,000 entries still pass and 100,001 is the first count refused.
    for (const int count : {100'000, 100'001}) {
      const std::string file = fdf ? fdf_of(count) : xfdf_of(count);
      cos::Document document = one_page();
      auto result = import_data(document, base::as_bytes(file));
      if (count == 100'000) {
        ASSERT_TRUE(result.ok()) << result.error().fmt();
        EXPECT_EQ(result->comments_added, 100'000u);
        continue;
      }
      ASSERT_FALSE(result.ok()) << fdf;
      EXPECT_EQ(result.error().fmt(), "the file has more than 100,000 entries; nothing was imported");
      EXPECT_TRUE(test::comment_lines(document).empty());
    }
  }
}

}  // namespace
}  // namespace vl::xfdf
