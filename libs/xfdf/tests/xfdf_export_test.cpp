/*
 * Compares exported XFDF text with documents built from raw annotation objects. The first two
 * cases match the whole output byte for byte, so attribute order, line breaks and empty elements
 * are all part of what they fix. The third puts values into the object model that PDF text cannot
 * spell, looks for the resulting element and then has xmllint read the output. Where xmllint is
 * missing, that case is skipped only after its text comparison has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "xfdf/export.hpp"

namespace vl::xfdf {
namespace {

constexpr std::string_view kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xfdf xmlns=\"http://ns.adobe.com/xfdf/\" xml:space=\"preserve\">\n";

TEST(XfdfExport, HeadIsFixedAndSwitchesLeaveSectionsOut) {
  const cos::Document document = test::with_annotations({});
  // 39 bytes of XML declaration and 62 of root element, each with its newline.
  EXPECT_EQ(kHead.size(), 101u);
  // With both switches off only the file reference remains, its name escaped as an attribute
  // value.
  EXPECT_EQ(export_xfdf(document, false, false, "a&b.pdf"),
            std::string(kHead) + "<f href=\"a&amp;b.pdf\"/>\n</xfdf>\n");
  // A section that is switched on is written even when it has nothing to hold.
  EXPECT_EQ(export_xfdf(document, true, true, "x.pdf"),
            std::string(kHead) + "<annots>\n</annots>\n<fields>\n</fields>\n<f href=\"x.pdf\"/>\n</xfdf>\n");
}

TEST(XfdfExport, CommentAttributesInTheirOrder) {
  // The entries become objects 20, 21 and so on, and /Popup, /Parent and /IRT point at them by
  // number: 27 is the link. Putting an entry in between shifts those targets, so new ones belong
  // at the end.
  const cos::Document document = test::with_annotations(
      {
          "<< /Type /Annot /Subtype /Text /Rect [100 200 50 20] /NM (a<b) /T () /Contents (one\\r\\ntwo\007) /F 6 "
          "/C [1 0.5 0] /CA 0.5 /Name /Comment /Popup 21 0 R >>",
          "<< /Type /Annot /Subtype /Popup /Rect [100 200 50 20] /Open true /Parent 20 0 R >>",
          "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /IRT 20 0 R /F 512 /C [0.5 0.5] /Contents () >>",
          "<< /Type /Annot /Subtype /FreeText /Rect [0 0 10 10] /CL [1 2 3 4 5 6] /RD [1 1 1 1] "
          "/IT /FreeTextCallout /LE /OpenArrow /BS << /W 2 >> /DA (/Helv 12 Tf) >>",
          "<< /Type /Annot /Subtype /Line /Rect [0 0 10 10] /L [1 2 3 4] /LE [/OpenArrow 3] /IC [0 0 0 1] >>",
          "<< /Type /Annot /Subtype /Ink /Rect [0 0 10 10] /InkList [[1 2 3 4 5] []] >>",
          "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /RD [1 1 1 1] /IRT 27 0 R >>",
          "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /NM (link) >>",
          "<< /Type /Annot /Subtype /Highlight /Rect [0 0 10 10] /QuadPoints [1 /x 2.00004 3 1.23456] >>",
          "<< /Type /Annot /Subtype /Polygon /Rect [0 0 10 10] /Vertices [1 2 3 4 5] >>",
      },
      3);
  // The comment's corners are sorted while its popup's stay as stored. /F 6 sets the bits for
  // hidden and print; /F 512 lies beyond the known flags and gives no attribute, nor does a /C of
  // two numbers. Popup and link get no line of their own. In point lists the odd fifth number is
  // dropped, and /QuadPoints loses its name entry and rounds 2.00004 to 2. A line ending that is
  // no name becomes "None". /RD is written for the free text, not for the square.
  const std::string expected = std::string(kHead) +
                               "<annots>\n"
                               "<text page=\"0\" rect=\"50,20,100,200\" name=\"a&lt;b\" title=\"\" icon=\"Comment\" "
                               "flags=\"hidden,print\" color=\"#FF8000\" opacity=\"0.5\">"
                               "<contents>one&#13;\ntwo</contents>"
                               "<popup page=\"0\" rect=\"100,200,50,20\" open=\"yes\"/></text>\n"
                               "<text page=\"0\" rect=\"0,0,1,1\" inreplyto=\"a&lt;b\"><contents></contents></text>\n"
                               "<freetext page=\"0\" rect=\"0,0,10,10\" width=\"2\" callout=\"1,2,3,4,5,6\" "
                               "fringe=\"1,1,1,1\" intent=\"FreeTextCallout\" head=\"OpenArrow\">"
                               "<defaultappearance>/Helv 12 Tf</defaultappearance></freetext>\n"
                               "<line page=\"0\" rect=\"0,0,10,10\" interior-color=\"#000000\" start=\"1,2\" "
                               "end=\"3,4\" head=\"OpenArrow\" tail=\"None\"></line>\n"
                               "<ink page=\"0\" rect=\"0,0,10,10\"><inklist><gesture>1,2;3,4</gesture>"
                               "<gesture></gesture></inklist></ink>\n"
                               // A reply to a link with an /NM still names it.
                               "<square page=\"0\" rect=\"0,0,10,10\" inreplyto=\"link\"></square>\n"
                               "<highlight page=\"0\" rect=\"0,0,10,10\" coords=\"1,2,3,1.2346\"></highlight>\n"
                               "<polygon page=\"0\" rect=\"0,0,10,10\"><vertices>1,2;3,4</vertices></polygon>\n"
                               "</annots>\n"
                               "<f href=\"f.pdf\"/>\n</xfdf>\n";
  EXPECT_EQ(export_xfdf(document, true, false, "f.pdf"), expected);
}

TEST(XfdfExport, NonFiniteNumbersAndNonCharactersLeaveNothingUnreadable) {
  cos::Document document = test::with_annotations({"<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] >>"});
  // Object 20 is the single annotation. The values are set in memory because PDF number syntax has
  // no form for NaN or infinity.
  ASSERT_TRUE(document
                  .update_dictionary(20, 0,
                                     [](cos::Dictionary& d) {
                                       const double nan = std::nan("");
                                       // One bad corner costs the whole rect attribute, as the
                                       // expected element shows; a partial rectangle is not
                                       // written.
                                       d.set("Rect", cos::Object(cos::Object::Array{0.0, 0.0, nan, 10.0}));
                                       d.set("CA", cos::Object(std::numeric_limits<double>::infinity()));
                                       // The literal is split because "b" is a hex digit and would
                                       // otherwise be read as part of the \xBE escape.
                                       d.set("Contents", cos::Object(cos::PdfString::from_text("a\xEF\xBF\xBE"
                                                                                               "b")));
                                     })
                  .ok());
  const std::string xfdf = export_xfdf(document, true, false, "f.pdf");
  EXPECT_NE(xfdf.find("<square page=\"0\"><contents>ab</contents></square>"), std::string::npos) << xfdf;
  if (!testkit::tool_available("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "out.xfdf", base::as_bytes(xfdf)));
  // With --noout xmllint parses the file and prints only its complaints, which tests that the text
  // is well-formed XML.
  const auto lint = testkit::run_tool({"xmllint", "--noout", (dir / "out.xfdf").string()});
  EXPECT_TRUE(lint.ok()) << lint.err;
}

}  // namespace
}  // namespace vl::xfdf
