// pdfa_verify and pdfa_convert: level texts, the verification record before
// and after conversion, one undo step named after the level.
#include <gtest/gtest.h>

#include "testkit/small_pdfs.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

TEST(PdfaTools, LevelsVerifyConvertAndUndo) {
  Session session;
  // The page fills a square with a device RGB colour, which PDF/A allows only with a matching
  // output intent. The conversion therefore has something to add besides metadata.
  const Json doc = test::open_pdf(session, testkit::content_pdf({"0 0 1 rg 0 0 10 10 re f"}));
  const struct {
    Json level;
    std::string message;
  } refused[] = {
      {"1b", "unknown PDF/A level \"1b\" (2b or 3b)"},
      {"2b\t", "unknown PDF/A level \"2b\\t\" (2b or 3b)"},
  };
  for (const auto& c : refused) {
    // Both tools must refuse a level with the same words. The tab in the second row comes back
    // escaped inside the quotes.
    EXPECT_EQ(refusal(session, "pdfa_verify", {{"doc", doc}, {"level", c.level}}), c.message);
    EXPECT_EQ(refusal(session, "pdfa_convert", {{"doc", doc}, {"level", c.level}}), c.message);
  }
  // A number in place of the text is refused as well; the wording is left open here.
  EXPECT_FALSE(refusal(session, "pdfa_verify", {{"doc", doc}, {"level", 2}}).empty());

  // Without a level the check is made against 2b. The whole record is kept for the comparison
  // after the undo.
  const Json before = call(session, "pdfa_verify", {{"doc", doc}});
  EXPECT_EQ(before["level"], "PDF/A-2b");
  EXPECT_EQ(before["compliant"], false);
  EXPECT_EQ(before["declared"], Json::parse(R"({"output_intents":[],"pdfa":null,"pdfua":null})"));
  EXPECT_EQ(
      before["issues"][0],
      Json::parse(R"({"clause":"6.6.2.1","fixable":true,"message":"The document has no XMP metadata","page":null})"));
  // The level may carry the PDF/A prefix, and case doesn't matter.
  EXPECT_EQ(call(session, "pdfa_verify", {{"doc", doc}, {"level", "PDF/A 3B"}})["level"], "PDF/A-3b");

  // The content font is not embedded, so the identification stays out.
  const Json after = call(session, "pdfa_convert", {{"doc", doc}, {"level", "3b"}});
  EXPECT_EQ(after["level"], "PDF/A-3b");
  EXPECT_EQ(after["declared"]["output_intents"], Json::array({"sRGB IEC61966-2.1"}));
  // What the conversion can repair must be gone, so any issue still reported is one it can't fix.
  for (const Json& issue : after["issues"]) EXPECT_EQ(issue["fixable"], false) << issue.dump();
  const Json undone = call(session, "edit_undo", {{"doc", doc}});
  EXPECT_EQ(undone.dump().find("Save as PDF/A-3b") != std::string::npos, true) << undone.dump();
  // Equal records show that a single undo took back the metadata and the output intent together.
  EXPECT_EQ(call(session, "pdfa_verify", {{"doc", doc}}), before);
}

}  // namespace
}  // namespace vl::automation
