// redact_mark, redact_apply and redact_clear: refusals before anything
// changes, marks by text, pattern and whole pages, one undo step per call.
#include <gtest/gtest.h>

#include "cos/names.hpp"
#include "testkit/pdf_builder.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// Each row's `find` is a word that page 1 holds, except the "absent words" row, so the refusals
// about overlay, codes and scope come from the arguments and not from a search that found nothing.
// Messages are compared whole, so a change of wording in a tool has to be made here too.
TEST(RedactionTools, RefuseBeforeChangingAnything) {
  Session session;
  const Json doc = test::open_pdf(session, test::text_pdf({"Call 030 123456 now", "Nothing here"}));
  const struct {
    const char* tool;
    Json args;
    std::string message;
  } refused[] = {
      {"redact_mark",
       {{"doc", doc}, {"find", "Call"}, {"overlay", "x"}, {"code_set", "foia"}},
       "pass overlay or code_set with codes, not both"},
      {"redact_mark",
       {{"doc", doc}, {"find", "Call"}, {"code_set", "gdpr"}},
       "unknown code_set \"gdpr\"; allowed: foia, privacy-act"},
      {"redact_mark",
       {{"doc", doc}, {"find", "Call"}, {"code_set", "privacy-act"}, {"codes", {"(b)(6)"}}},
       "unknown code \"(b)(6)\"; allowed in privacy-act: (d)(5), (j)(1), (j)(2), (k)(1), (k)(2), (k)(3), (k)(4), "
       "(k)(5), (k)(6), (k)(7)"},
      {"redact_mark", {{"doc", doc}, {"find", "Call"}, {"codes", {"(b)(6)"}}}, "codes needs code_set"},
      {"redact_mark",
       {{"doc", doc}, {"find", "Call"}, {"whole_pages", true}},
       "pass exactly one of rect (with page), find, words, pattern or whole_pages: true"},
      {"redact_mark", {{"doc", doc}, {"page", 1}, {"rect", {1, 2, "x"}}}, "rect must be 4 numbers"},
      {"redact_mark", {{"doc", doc}, {"find", "absent words"}}, "nothing matched, so nothing was marked"},
      {"redact_apply", {{"doc", doc}}, "there are no redaction marks to apply (see redact_mark)"},
      {"redact_clear", {{"doc", doc}}, "there are no redaction marks"},
  };
  // The rows share one document and run in array order. Apply and clear come last: a mark left
  // behind by a refused redact_mark above them would change their answer.
  for (const auto& c : refused) EXPECT_EQ(refusal(session, c.tool, c.args), c.message) << c.args.dump();
  // A refused call must not leave an empty undo step either.
  EXPECT_EQ(refusal(session, "edit_undo", {{"doc", doc}}), "nothing to undo");
}

// The steps build on one another, so their order matters. The pending count runs 1, 4, then 2
// after the clear is undone and page 2 applied, then 3.
TEST(RedactionTools, MarkApplyAndClear) {
  Session session;
  const Json doc = test::open_pdf(session, test::text_pdf({"Call 030 123456 now", "Call again"}));
  // Two codes from one set go on a single mark; only "030 123456" on page 1 fits the pattern.
  const Json phone =
      call(session, "redact_mark",
           {{"doc", doc}, {"pattern", "phone"}, {"code_set", "foia"}, {"codes", {"(b)(7)(C)", "(b)(6)"}}});
  EXPECT_EQ(phone["marked"], 1);
  EXPECT_EQ(phone["pages_marked"], Json::array({1}));
  EXPECT_EQ(phone["marks_pending"], 1);

  // The search ignores case, and " again " is matched and reported without its spaces. "Call"
  // stands on both pages and "again" on page 2, which makes 3. A word with no match is reported
  // with 0 and doesn't refuse the call as long as others match.
  const Json words = call(session, "redact_mark", {{"doc", doc}, {"words", {"call", " again ", "missing"}}});
  EXPECT_EQ(words["marked"], 3);
  EXPECT_EQ(words["undo"], "Mark for redaction");
  EXPECT_EQ(words["matched_words"], Json::parse(R"([{"marked":2,"word":"call"},{"marked":1,"word":"again"},
                                                   {"marked":0,"word":"missing"}])"));
  EXPECT_EQ(words["marks_pending"], 4);

  // Clearing without `pages` takes all 4 marks in one step, so the single undo brings them all
  // back. The apply below depends on that.
  const Json cleared = call(session, "redact_clear", {{"doc", doc}});
  EXPECT_EQ(cleared["undo"], "Remove redaction marks");
  call(session, "edit_undo", {{"doc", doc}});

  // Page 2 holds the marks on "Call" and "again", which are applied; the phone number and "Call"
  // on page 1 stay pending. No notes are expected even though page 1 still reads "Call".
  const Json applied = call(session, "redact_apply", {{"doc", doc}, {"pages", {2}}});
  EXPECT_EQ(applied["applied"], 2);
  EXPECT_EQ(applied["marks_pending"], 2);
  EXPECT_FALSE(applied.contains("notes")) << applied.dump();
  // The result's `pages` array counts from 0, while the `pages` argument counts from 1. "030" must
  // survive, since a pending mark alone removes no text.
  const Json text = call(session, "text_extract", {{"doc", doc}});
  EXPECT_EQ(text["pages"][1]["text"].get<std::string>().find("again"), std::string::npos) << text.dump();
  EXPECT_NE(text["pages"][0]["text"].get<std::string>().find("030"), std::string::npos) << text.dump();

  // A whole page counts as one mark and adds to the 2 already pending on page 1 instead of
  // replacing them.
  const Json pages = call(session, "redact_mark", {{"doc", doc}, {"whole_pages", true}, {"pages", {1}}});
  EXPECT_EQ(pages["marked"], 1);
  EXPECT_EQ(pages["marks_pending"], 3);
}

// What applying could not do, or could not reach, comes back as notes: a
// picture under the mark that can't be read, and the word in the title.
TEST(RedactionTools, ApplyNotesWhatItCouldNotReach) {
  testkit::PdfBuilder b;
  const cos::ObjectId font = b.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  // The stream claims to be a JPEG but its bytes are not one, so decoding fails and the image
  // can't be redacted in part.
  const cos::ObjectId image = b.add_stream(
      "<< /Type /XObject /Subtype /Image /Width 8 /Height 8 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
      "/Filter /DCTDecode >>",
      "not a jpeg");
  // The image is drawn from (40, 60) to (140, 160), so the word at (50, 100) lies on it and its
  // mark touches both.
  b.add_page("BT /F1 12 Tf 50 100 Td (Secret) Tj ET q 100 0 0 100 40 60 cm /Im1 Do Q",
             "/MediaBox [0 0 200 200] /Resources << /Font << /F1 " + std::to_string(font.number) +
                 " 0 R >> /XObject << /Im1 " + std::to_string(image.number) + " 0 R >> >>");
  const cos::ObjectId info = b.add("<< /Title (The secret plan) >>");
  b.file().trailer_mut().set(cos::names::kInfo, cos::Object(info));
  const base::SharedBytes bytes = b.bytes();
  Session session;
  const Json doc = test::open_pdf(session, base::ByteVec(bytes->begin(), bytes->end()));
  call(session, "redact_mark", {{"doc", doc}, {"find", "secret"}});
  const Json applied = call(session, "redact_apply", {{"doc", doc}});
  // The order of the notes is checked too: what was removed comes before what remains.
  EXPECT_EQ(applied["notes"], Json::array({"1 image that could not be read was removed whole",
                                           "the marked text still appears in: document title (1); "
                                           "doc_remove_hidden with metadata removes them"}))
      << applied.dump();
  const Json info_after = call(session, "doc_info", {{"doc", doc}});
  EXPECT_NE(info_after.dump().find("The secret plan"), std::string::npos) << "the title was changed unasked";
  // The notes belong to the step they came with.
  call(session, "edit_undo", {{"doc", doc}});
  EXPECT_TRUE(session.engine().document(doc.get<engine::DocumentId>())->edit_notes().empty());
}

// The notes also name a link elsewhere whose address still holds the word,
// and the form's XFA packet that went with a redacted field it held too.
TEST(RedactionTools, ApplyNotesTheLinksAndTheXfaPacketItLeavesOrDrops) {
  testkit::PdfBuilder b;
  const cos::ObjectId font = b.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  // The widget's box encloses the word drawn at (50, 100), so the mark on the word reaches the
  // field as well.
  const cos::ObjectId field = b.add("<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [45 95 110 115] >>");
  // The link lies between y 20 and 40, clear of the mark, so applying leaves its address alone and
  // can only report it.
  const cos::ObjectId link = b.add(
      "<< /Type /Annot /Subtype /Link /Rect [50 20 150 40] /A << /S /URI /URI (https://example.com/secret) >> >>");
  // The template's field has the same name as the widget's /T; that shared "name" is the one the
  // note quotes.
  const cos::ObjectId xdp = b.add_stream(
      "<< >>", "<xdp:xdp><template><subform name=\"form1\"><field name=\"name\"/></subform></template></xdp:xdp>");
  b.add_page("BT /F1 12 Tf 50 100 Td (Secret) Tj ET", "/MediaBox [0 0 200 200] /Resources << /Font << /F1 " +
                                                          std::to_string(font.number) + " 0 R >> >> /Annots [" +
                                                          std::to_string(field.number) + " 0 R " +
                                                          std::to_string(link.number) + " 0 R]");
  // This replaces the whole catalog, taken to be object 2 with the page tree as object 1, so
  // /Pages has to be given again. A change in the builder's numbering would break it.
  b.set(cos::ObjectId{2, 0},
        testkit::cos_object("<< /Type /Catalog /Pages 1 0 R /AcroForm << /Fields [" + std::to_string(field.number) +
                            " 0 R] /XFA " + std::to_string(xdp.number) + " 0 R >> >>"));
  const base::SharedBytes bytes = b.bytes();
  Session session;
  const Json doc = test::open_pdf(session, base::ByteVec(bytes->begin(), bytes->end()));
  call(session, "redact_mark", {{"doc", doc}, {"find", "secret"}});
  const Json applied = call(session, "redact_apply", {{"doc", doc}});
  EXPECT_EQ(applied["notes"], Json::array({"the form's XFA packet held the redacted field(s) name too and was removed "
                                           "with them",
                                           "the marked text still appears in: link targets (1); doc_remove_hidden "
                                           "with links-actions-scripts removes them"}))
      << applied.dump();
}

}  // namespace
}  // namespace vl::automation
