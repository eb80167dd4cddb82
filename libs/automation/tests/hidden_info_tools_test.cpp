// doc_hidden_info and doc_remove_hidden: category records in table order,
// refusals before anything changes, one undo step per removal.
#include <gtest/gtest.h>

#include "testkit/small_pdfs.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// The page shows one word and hides another with text rendering mode 3, which paints nothing. The
// q and Q around the second keep that mode from reaching other text.
TEST(HiddenInfoTools, CountRemoveAndSanitize) {
  Session session;
  const Json doc = test::open_pdf(
      session, testkit::content_pdf({"BT /F1 24 Tf 72 700 Td (Shown) Tj ET q BT 3 Tr /F1 24 Tf 72 600 Td (Hidden) "
                                     "Tj ET Q"}));
  // In the first row metadata is a known category, yet the unknown one beside it refuses the whole
  // call.
  const struct {
    Json args;
    std::string message;
  } refused[] = {
      {{{"doc", doc}, {"categories", {"metadata", "scripts"}}}, "unknown category \"scripts\" (see doc_hidden_info)"},
      {{{"doc", doc}, {"categories", Json::array()}}, "categories is empty"},
      {{{"doc", doc}, {"categories", {"bookmarks"}}}, "there are no redaction marks to apply"},
  };
  for (const auto& c : refused) EXPECT_EQ(refusal(session, "doc_remove_hidden", c.args), c.message) << c.args.dump();
  EXPECT_EQ(refusal(session, "edit_undo", {{"doc", doc}}), "nothing to undo");

  const Json found = call(session, "doc_hidden_info", {{"doc", doc}});
  // The total matches the six letters of Hidden, so it is not a count of text blocks.
  EXPECT_EQ(found["total"], 6);
  // The entries are read by position below, so a wrong size has to stop the test here.
  ASSERT_EQ(found["categories"].size(), 9u);
  EXPECT_EQ(found["categories"][0], Json::parse(R"({"category":"metadata","label":"Metadata","count":0})"));
  EXPECT_EQ(found["categories"][4], Json::parse(R"({"category":"hidden-text","label":"Hidden text","count":6})"));
  EXPECT_EQ(found["categories"][7]["label"], "Links, actions and JavaScripts");

  // A category named twice is removed once.
  const Json removed =
      call(session, "doc_remove_hidden", {{"doc", doc}, {"categories", {"hidden-text", "hidden-text"}}});
  EXPECT_EQ(removed["undo"], "Remove hidden information");
  // Six and not twelve, although the category was given twice.
  EXPECT_EQ(removed["removed"], 6);
  EXPECT_EQ(test::page_texts(session, doc), std::vector<std::string>{"Shown"});
  EXPECT_EQ(call(session, "doc_hidden_info", {{"doc", doc}})["total"], 0);

  // Without categories the call sanitizes the document. It removes nothing here but still makes an
  // undo step.
  const Json sanitized = call(session, "doc_remove_hidden", {{"doc", doc}});
  EXPECT_EQ(sanitized["undo"], "Sanitize document");
  EXPECT_EQ(sanitized["removed"], 0);
  // The first undo takes back the sanitizing, the second the removal, which brings the six hidden
  // letters back.
  call(session, "edit_undo", {{"doc", doc}});
  call(session, "edit_undo", {{"doc", doc}});
  EXPECT_EQ(call(session, "doc_hidden_info", {{"doc", doc}})["total"], 6);
}

}  // namespace
}  // namespace vl::automation
