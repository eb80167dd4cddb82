/*
 * Compares a nearly empty FDF export byte for byte, then loads an export with comments and checks
 * it object by object. The second test depends on the exporter's numbering: the root is object 1
 * and the comments follow from 2.
 */
#include <gtest/gtest.h>

#include "cos/names.hpp"
#include "test_support.hpp"
#include "xfdf/export.hpp"

namespace vl::xfdf {
namespace {

// The second line is a comment of four bytes above 127, which marks the file as binary. The lines
// take 9 and 6 bytes, so object 1 starts at offset 15.
constexpr std::string_view kHeader = "%FDF-1.2\n%\xE2\xE3\xCF\xD3\n";

TEST(FdfExport, EmptyFileLayout) {
  const cos::Document document = test::with_annotations({});
  const std::string fdf = test::text_of(export_fdf(document, false, false, "f.pdf"));
  const std::string body = "1 0 obj\n<< /FDF << /F (f.pdf) >> >>\nendobj\n";
  // The table follows the body directly, so its offset is the sum of both lengths.
  const std::string xref_at = std::to_string(kHeader.size() + body.size());
  EXPECT_EQ(kHeader.size(), 15u);
  EXPECT_EQ(fdf, std::string(kHeader) + body + "xref\n0 2\n0000000000 65535 f \n0000000015 00000 n \n" +
                     "trailer\n<< /Root 1 0 R >>\nstartxref\n" + xref_at + "\n%%EOF\n");
}

TEST(FdfExport, CommentsAreRenumberedAndSelfContained) {
  const cos::Document document = test::with_annotations(
      {
          "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /NM (note) /P 3 0 R /Popup 21 0 R /AP << /N 30 0 R >> "
          "/C 31 0 R /RC 32 0 R /BS << /D 33 0 R >> >>",
          "<< /Type /Annot /Subtype /Popup /Rect [0 0 10 10] /Parent 20 0 R >>",
          "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /IRT 20 0 R >>",
          "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /IRT 21 0 R /Self 23 0 R >>",
      },
      3,
      "30 0 obj\n<< /Length 0 >>\nstream\n\nendstream\nendobj\n"
      "31 0 obj\n[1 0 0]\nendobj\n"
      "32 0 obj\n<< /Length 0 >>\nstream\n\nendstream\nendobj\n"
      "33 0 obj\n[3 34 0 R]\nendobj\n"
      "34 0 obj\n[33 0 R]\nendobj\n");
  const cos::Document fdf = test::load(export_fdf(document, true, false, "f.pdf"));
  const auto root = fdf.object(1);
  const cos::Dictionary* inner = root->as_dict()->get_dict(cos::names::kFDF);
  ASSERT_NE(inner, nullptr);
  const auto* annots = inner->get_array(cos::names::kAnnots);
  ASSERT_NE(annots, nullptr);
  ASSERT_EQ(annots->size(), 3u);  // the pop-up stays behind
  // Source objects 20, 22 and 23 become 2, 3 and 4, with no gap for the pop-up 21.
  EXPECT_EQ((*annots)[2].as_reference(), (cos::ObjectId{4, 0}));

  const cos::Dictionary note = *fdf.object(2)->as_dict();
  // Links to the page and pop-up are left out, as are the two entries that lead to streams. /C was
  // a reference too, but its array is copied in place.
  for (std::string_view gone : {cos::names::kP, cos::names::kPopup, cos::names::kAP, cos::names::kRC}) {
    EXPECT_FALSE(note.contains_key(gone)) << gone;
  }
  EXPECT_EQ(*note.get(cos::names::kC), cos::Object(cos::Object::Array{1, 0, 0}));
  // A reference cycle nested in the copy ends in null instead of dangling.
  EXPECT_EQ(*note.get_dict(cos::names::kBS)->get("D"),
            cos::Object(cos::Object::Array{3, cos::Object(cos::Object::Array{cos::Object()})}));
  // The zero-based page index takes the place of the dropped /P.
  EXPECT_EQ(note.get_i64(cos::names::kPage), 0);

  // The reply link follows the renumbering: the note was 20 and is now 2.
  EXPECT_EQ(fdf.object(3)->as_dict()->get_reference(cos::names::kIRT), (cos::ObjectId{2, 0}));
  const cos::Dictionary orphan = *fdf.object(4)->as_dict();
  EXPECT_FALSE(orphan.contains_key(cos::names::kIRT));  // its target is a pop-up
  EXPECT_TRUE(orphan.get("Self")->is_null());
}

}  // namespace
}  // namespace vl::xfdf
