// Figures listed with their drawn areas, alternate text set and cleared,
// and figures marked decorative: content rewritten only from fully
// decoded streams, MCIDs taken only on the page rewritten.
#include "a11y/alt.hpp"

#include <gtest/gtest.h>

#include <string>

#include "content/content.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "model/page.hpp"
#include "tagged_docs.hpp"
#include "testkit/pdf_objects.hpp"

namespace vl::a11y {
namespace {

// Gives the page's drawn content as one string, whether Contents is a single stream or an array of
// them, so a test can compare it before and after a rewrite. The page must have Contents, and
// every array part must be a reference to a stream, because those pointers are followed unchecked.
std::string contents_of(const cos::Document& doc, std::size_t page) {
  const std::vector<model::Page> pages = model::pages(doc);
  const cos::Resolved<cos::Object> contents =
      cos::resolve(doc, cos::Resolved<cos::Dictionary>(pages[page].dictionary), "Contents");
  // A stream that fails to decode reads as empty text here. The newline keeps the last token of
  // one part from running into the first token of the next.
  auto text = [](const cos::Stream& stream) {
    const base::ByteVec data = stream.decoded_content().value_or(base::ByteVec{});
    return std::string(data.begin(), data.end()) + "\n";
  };
  if (const cos::Stream* stream = contents->as_stream()) return text(*stream);
  std::string out;
  for (const cos::Object& part : *contents->as_array())
    out += text(*doc.object(part.as_reference()->number)->as_stream());
  return out;
}

// Page 3 holds an image (MCID 3) and a rectangle (MCID 4) in two streams;
// figure 30 owns both, figure 31 is reached through a custom type.
cos::Document figures_doc(std::string_view first_stream_filter = "") {
  // Figure 30 has no /Pg of its own and takes page object 3 from its parent, 21. Type Picture
  // reaches Figure in two role map steps, through Diagram. The parent tree array disagrees with
  // the elements' /K on purpose: its position 4 names 32 although figure 30 claims MCID 4, and
  // position 6 names 30 although paragraph 32 claims MCID 6.
  return test::load(
      "/StructTreeRoot 20 0 R", 2, "/Resources << /XObject << /Im 25 0 R >> >> /StructParents 0",
      testkit::obj(20,
                   "<< /Type /StructTreeRoot /K 21 0 R /RoleMap << /Picture /Diagram /Diagram /Figure >> "
                   "/ParentTree 26 0 R >>") +
          testkit::obj(21, "<< /S /Document /K [30 0 R 31 0 R 32 0 R] /Pg 3 0 R >>") +
          testkit::obj(30, "<< /S /Figure /P 21 0 R /K [3 << /Type /MCR /MCID 4 >>] >>") +
          testkit::obj(31, "<< /S /Picture /P 21 0 R /Alt (old) /K 5 >>") + testkit::obj(32, "<< /S /P /K 6 >>") +
          test::stream_obj(23, "q 10 0 0 20 100 200 cm /Figure << /MCID 3 >> BDC /Im Do EMC Q", first_stream_filter) +
          test::stream_obj(24,
                           "/Figure << /MCID 4 >> BDC 5 6 7 8 re f EMC /P << /MCID 6 >> BDC 0 0 m 1000 1000 l S EMC"
                           " /Figure << /MCID 5 >> BDC 50 60 m 1 2 3 4 70 80 c S EMC") +
          test::stream_obj(25, "x", "/Subtype /Image") +
          testkit::obj(26, "<< /Nums [0 [30 0 R 30 0 R 31 0 R 30 0 R 32 0 R 31 0 R 30 0 R]] >>"));
}

// Gives only the first page (object 3) its two streams; the second page, object 4, stays without
// content. The document is taken by value and handed back, so a call can wrap figures_doc
// directly.
cos::Document with_contents(cos::Document doc) {
  (void)doc.update_dictionary(3, 0, [](cos::Dictionary& d) {
    // The order matters: stream 23 opens with q and closes with Q, so its cm no longer applies
    // when stream 24 draws.
    d.set("Contents",
          cos::Object(cos::Object::Array{cos::Object(cos::ObjectId{23, 0}), cos::Object(cos::ObjectId{24, 0})}));
  });
  return doc;
}

TEST(Figures, ListedWithPagesAreasAndAlternateText) {
  const cos::Document doc = with_contents(figures_doc());
  const std::vector<alt::Figure> figures = alt::figures(doc);
  // Three elements hang under the Document, but 32 is a P and isn't listed.
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[0].number, 30u);
  EXPECT_EQ(figures[0].page, 0u);
  ASSERT_TRUE(figures[0].rect);
  // The image's unit square under the cm, and the rectangle's corners.
  EXPECT_EQ(figures[0].rect->x0, 5);
  // The image covers (100, 200) to (110, 220) and the rectangle (5, 6) to (12, 14). The area is
  // the union of both, so the low corner comes from stream 24 and the high one from stream 23.
  EXPECT_EQ(figures[0].rect->y0, 6);
  EXPECT_EQ(figures[0].rect->x1, 110);
  EXPECT_EQ(figures[0].rect->y1, 220);
  // A figure without /Alt gives no value, which a caller can tell from an empty text.
  EXPECT_EQ(figures[0].alt, std::nullopt);
  EXPECT_EQ(figures[1].number, 31u);
  EXPECT_EQ(figures[1].alt, "old");
  ASSERT_TRUE(figures[1].rect);
  // A curve counts its start and end points, not its control points.
  EXPECT_EQ(figures[1].rect->x0, 50);
  // The path runs from (50, 60) to (70, 80). Counting the control points (1, 2) and (3, 4) would
  // pull x0 down to 1.
  EXPECT_EQ(figures[1].rect->y1, 80);
  EXPECT_EQ(figures[1].rect->x1, 70);
  // A document without tags gives an empty list, not an error.
  EXPECT_TRUE(alt::figures(test::load("", 1, "", "")).empty());
}

// Content nested inside the figure's sequence counts, what follows its
// EMC does not; 100,000 open sequences above it change nothing.
TEST(Figures, AreaTakesNestedMarkedContent) {
  // Builds a one-page document whose figure owns MCID 0 and returns that figure's area. Any number
  // of figures other than one gives no area, so the caller's ASSERT_TRUE catches that as well.
  auto area_of = [](int open_above) {
    std::string content;
    for (int i = 0; i < open_above; ++i) content += "/X BMC\n";
    content += "/Figure <</MCID 0>> BDC /Span BMC 10 10 5 5 re f EMC /P <</MCID 1>> BDC 30 40 m 50 60 l S EMC EMC";
    // This rectangle is still inside the /X sequences but past the figure's own EMC; if it
    // counted, the area would reach 900.
    content += " 0 0 900 900 re f";
    for (int i = 0; i < open_above; ++i) content += "\nEMC";
    const cos::Document doc =
        test::load("/StructTreeRoot << /K 20 0 R >>", 1, "/Contents 21 0 R",
                   testkit::obj(20, "<< /S /Figure /Pg 3 0 R /K 0 >>") + test::stream_obj(21, content));
    const std::vector<alt::Figure> figures = alt::figures(doc);
    return figures.size() == 1 ? figures[0].rect : std::nullopt;
  };
  // Zero gives the plain case to compare with. The deep case would exhaust the stack of a reader
  // that recursed once for each open sequence.
  for (const int open_above : {0, 100'000}) {
    const std::optional<cos::Rect> area = area_of(open_above);
    ASSERT_TRUE(area) << open_above;
    // The Span's rectangle gives (10, 10) to (15, 15) and the line inside MCID 1 gives (30, 40) to
    // (50, 60); together they make 10, 10, 50, 60.
    EXPECT_EQ(*area, (cos::Rect{10, 10, 50, 60})) << open_above;
  }
}

// Every figure of a page from one reading of its content: a figure whose
// sequence holds another's takes that one's painting too, two figures may
// claim one MCID, a figure without MCIDs has no area, and each page's
// figures take their own page's content.
TEST(Figures, AreasOfManyFiguresOnOnePage) {
  constexpr int kMany = 20'000;
  std::string kids = "30 0 R 31 0 R 32 0 R 33 0 R 34 0 R";
  std::string objects =
      testkit::obj(30, "<< /S /Figure /Pg 3 0 R /K 0 >>") + testkit::obj(31, "<< /S /Figure /Pg 3 0 R /K 1 >>") +
      testkit::obj(32, "<< /S /Figure /Pg 3 0 R /K 0 >>") + testkit::obj(33, "<< /S /Figure /Pg 3 0 R >>") +
      testkit::obj(34, "<< /S /Figure /Pg 4 0 R /K 0 >>");
  // MCID 1 opens before MCID 0 is closed, so figure 31 gets only the square at 20 to 25, while
  // figures 30 and 32, both on MCID 0, get 0 to 25.
  std::string first = "/Figure <</MCID 0>> BDC 0 0 10 10 re f /Figure <</MCID 1>> BDC 20 20 5 5 re f EMC EMC\n";
  for (int i = 0; i < kMany; ++i) {
    kids += " " + std::to_string(100 + i) + " 0 R";
    // Object numbers start at 100 and MCIDs at 10, clear of the five hand-written figures and of
    // MCIDs 0 and 1.
    objects += testkit::obj(100 + i, "<< /S /Figure /Pg 3 0 R /K " + std::to_string(10 + i) + " >>");
    first += "/Figure <</MCID " + std::to_string(10 + i) + ">> BDC " + std::to_string(i) + " 100 1 1 re f EMC\n";
  }
  // Both pages start out with stream 21. MCID 0 occurs in stream 22 too, so figure 34 gets the
  // right area only if MCIDs are looked up page by page.
  cos::Document doc = test::load(
      "/StructTreeRoot << /K [" + kids + "] >>", 2, "/Contents 21 0 R",
      objects + test::stream_obj(21, first) + test::stream_obj(22, "/Figure <</MCID 0>> BDC 7 7 1 1 re f EMC"));
  // The second page draws its own content.
  (void)doc.update_dictionary(4, 0, [](cos::Dictionary& d) { d.set("Contents", cos::Object(cos::ObjectId{22, 0})); });
  const std::vector<alt::Figure> figures = alt::figures(doc);
  ASSERT_EQ(figures.size(), 5u + kMany);
  const std::vector<std::optional<cos::Rect>> expected = {cos::Rect{0, 0, 25, 25}, cos::Rect{20, 20, 25, 25},
                                                          cos::Rect{0, 0, 25, 25}, std::nullopt, cos::Rect{7, 7, 8, 8}};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(figures[i].rect, expected[i]) << i;
  for (int i = 0; i < kMany; ++i) {
    const double x = i;
    // Figures come in the order of /K, so the generated ones start at position 5. Number i drew a
    // unit square at (i, 100), which makes a figure given its neighbour's area show up.
    ASSERT_EQ(figures[5 + i].rect, (cos::Rect{x, 100, x + 1, 101})) << i;
  }
}

TEST(Figures, AlternateTextIsTrimmedSetAndCleared) {
  cos::Document doc = with_contents(figures_doc());
  // Returns the stored bytes undecoded, so the checks below see the encoding too; a missing key
  // reads as "(none)".
  auto alt_of = [&](std::uint32_t number) {
    const cos::Object* value = doc.object(number)->as_dict()->get("Alt");
    return value == nullptr ? std::string("(none)") : std::string(base::as_chars(value->as_string()->bytes));
  };
  ASSERT_TRUE(alt::set_alternate_text(doc, 30, 0, "  A chart ").ok());
  EXPECT_EQ(alt_of(30), "A chart");
  ASSERT_TRUE(alt::set_alternate_text(doc, 30, 0, "Caf\u00e9").ok());
  EXPECT_EQ(cos::PdfString::to_text(doc.object(30)->as_dict()->get("Alt")->as_string()->bytes), "Caf\u00e9");
  // Text beyond ASCII is stored as UTF-16BE behind the byte order mark FE FF, while "A chart"
  // above was stored as plain bytes.
  EXPECT_EQ(alt_of(30).substr(0, 2), "\xFE\xFF");
  // Blank text trims to nothing, and then the key is removed instead of being kept with an empty
  // string.
  ASSERT_TRUE(alt::set_alternate_text(doc, 31, 0, "   ").ok());
  EXPECT_EQ(alt_of(31), "(none)");
  // Clearing a figure that has no text left still succeeds.
  ASSERT_TRUE(alt::set_alternate_text(doc, 31, 0, std::nullopt).ok());

  // Object 32 exists but is a paragraph, and 999 doesn't exist at all; both get the same message.
  EXPECT_EQ(alt::set_alternate_text(doc, 32, 0, "x").error().fmt(), "object 32 is not a figure");
  EXPECT_EQ(alt::mark_decorative(doc, 999, 0).error().fmt(), "object 999 is not a figure");
  cos::Document untagged = test::load("", 1, "", "");
  // The missing tags are reported ahead of the fact that object 1 is no figure.
  EXPECT_EQ(alt::set_alternate_text(untagged, 1, 0, "x").error().fmt(), "the document has no tags");
}

TEST(Figures, MarkedDecorativeKeepsEveryOtherOperation) {
  cos::Document doc = with_contents(figures_doc());
  // Has to be read before the call, which replaces the page's content.
  const std::string before = contents_of(doc, 0);
  ASSERT_TRUE(alt::mark_decorative(doc, 30, 0).ok());
  const std::string after = contents_of(doc, 0);
  // Operation for operation the same, but the figure's two BDCs.
  const vl::content::Content old_ops = vl::content::parse(base::as_bytes(before));
  const vl::content::Content new_ops = vl::content::parse(base::as_bytes(after));
  // Must stop the test on a mismatch, since the loop below uses one index for both lists.
  ASSERT_EQ(new_ops.operations.size(), old_ops.operations.size());
  std::size_t changed = 0;
  for (std::size_t i = 0; i < old_ops.operations.size(); ++i) {
    const auto a = old_ops.operations[i].to_operation();
    const auto b = new_ops.operations[i].to_operation();
    // Comparing parsed operations leaves out differences in spacing that come from writing the
    // content anew.
    if (a.op == b.op && a.operands == b.operands) continue;
    ++changed;
    EXPECT_EQ(a.op, "BDC");
    EXPECT_EQ(b.op, "BMC");
  }
  // One for MCID 3 in the first stream and one for MCID 4 in the second. BMC takes a tag without
  // properties, so the MCID goes away and the EMC that closes the sequence still fits.
  EXPECT_EQ(changed, 2u);
  EXPECT_TRUE(after.starts_with("q\n10 0 0 20 100 200 cm\n/Artifact BMC\n/Im Do\nEMC\nQ\n/Artifact BMC\n")) << after;
  EXPECT_NE(after.find("/MCID 5"), std::string::npos) << "the other figure's content stays";
  // Out of its parent and out of the parent tree; the others stay.
  const cos::Object* kids = doc.object(21)->as_dict()->get("K");
  EXPECT_EQ(*kids,
            cos::Object(cos::Object::Array{cos::Object(cos::ObjectId{31, 0}), cos::Object(cos::ObjectId{32, 0})}));
  const cos::Object* nums = doc.object(26)->as_dict()->get("Nums");
  const cos::Object null;
  // Entries are cleared by the element they name, not by the figure's MCIDs: positions 0, 1, 3 and
  // 6 named 30 and become null, while position 4 keeps 32. Nulls are left in place because the
  // position is the MCID; removing them would shift the later entries to other content.
  EXPECT_EQ(*nums, cos::Object(cos::Object::Array{
                       cos::Object(0), cos::Object(cos::Object::Array{null, null, cos::Object(cos::ObjectId{31, 0}),
                                                                      null, cos::Object(cos::ObjectId{32, 0}),
                                                                      cos::Object(cos::ObjectId{31, 0}), null})}));
  // Only figure 31 remains.
  EXPECT_EQ(alt::figures(doc).size(), 1u);
}

TEST(Figures, DecorativeRefusesContentThatDoesNotDecode) {
  // A1: the first stream claims Flate but isn't: nothing may be rewritten.
  cos::Document doc = with_contents(figures_doc("/Filter /FlateDecode"));
  const auto status = alt::mark_decorative(doc, 30, 0);
  ASSERT_FALSE(status.ok());
  EXPECT_TRUE(status.error().is<cos::Error>());
  // Contents and the tag tree must both be as before: were the figure taken out of the tree first,
  // a failed decode would leave its content tagged with no element owning it.
  EXPECT_EQ(doc.object(3)->as_dict()->get("Contents")->kind(), cos::Object::Kind::Array);
  EXPECT_EQ(doc.object(21)->as_dict()->get("K")->as_array()->size(), 3u);
}

TEST(Figures, DecorativeTakesOnlyThisPagesMcids) {
  // A2: the figure's MCR names page 2 with MCID 6; on page 1 MCID 6 is a
  // paragraph's and must stay tagged.
  cos::Document doc = with_contents(figures_doc());
  (void)doc.update_dictionary(30, 0, [](cos::Dictionary& d) {
    // The bare 3 means the figure's own page. The MCR with /Stm counts MCIDs within that stream
    // and not within the page, so the page's own MCID 4 isn't claimed by it.
    d.set("K", cos::Object(cos::Object::Array{cos::Object(3), testkit::object_of("<< /Type /MCR /MCID 6 /Pg 4 0 R >>"),
                                              testkit::object_of("<< /Type /MCR /MCID 4 /Stm 24 0 R >>")}));
  });
  ASSERT_TRUE(alt::mark_decorative(doc, 30, 0).ok());
  const std::string after = contents_of(doc, 0);
  // The source wrote "<< /MCID 6 >>" with spaces; the closer spacing here is the writer's, so a
  // match also shows that the content was rewritten.
  EXPECT_NE(after.find("/P <</MCID 6>> BDC"), std::string::npos) << after;
  EXPECT_NE(after.find("/Figure <</MCID 4>> BDC"), std::string::npos) << after;
  // MCID 3 is the one that does change, which shows that the call did its work and didn't merely
  // leave everything alone.
  EXPECT_NE(after.find("/Artifact BMC\n/Im Do"), std::string::npos) << after;
}

}  // namespace
}  // namespace vl::a11y
