/*
 * Checks that form fields can be detected on a page that only looks like a form, first as a mere
 * proposal and then as real fields. The PDF is built in memory, each test opens it in a new
 * Session, and the tools are driven by name with JSON arguments. The tests share no state, but
 * within a test the order of calls matters: form_fields and edit_undo report what the earlier
 * calls left behind.
 */
#include <gtest/gtest.h>

#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// A printed form: a name line of underscores, a check box and its words, a
// box to write in; the second page has nothing to fill.
base::ByteVec printed_form() {
  // The writing box runs from (72.125, 490.004) to (272.125, 510.004). One point in on each side
  // gives 73.125, 491.004, 271.125, 509.004, which the first test expects rounded to 73.13, 491,
  // 271.13, 509.
  return testkit::content_pdf(
      {"BT /F1 12 Tf 72 700 Td (Name: ________________) Tj ET 90 600 10 10 re S BT /F1 12 Tf 105 600 Td (I agree) "
       "Tj ET BT /F1 12 Tf 72 520 Td (Address) Tj ET 72.125 490.004 200 20 re S",
       "BT /F1 12 Tf 72 700 Td (Nothing to fill in here) Tj ET"});
}

TEST(FormDetectTools, ProposeThenAddTheSameFields) {
  Session session;
  const Json doc = test::open_pdf(session, printed_form());
  const Json proposed = call(session, "form_detect_fields", {{"doc", doc}, {"add", false}});
  ASSERT_EQ(proposed["fields"].size(), 3U) << proposed.dump();
  EXPECT_EQ(proposed["fields"][0]["name"], "Name");
  EXPECT_EQ(proposed["fields"][0]["kind"], "text");
  EXPECT_EQ(proposed["fields"][0]["page"], 1);
  EXPECT_EQ(proposed["fields"][1], Json::parse(R"({"kind":"checkbox","name":"I agree","page":1,
                                                    "rect":[90,600,100,610]})"));
  // The box inset by a point, each value to two decimals.
  EXPECT_EQ(proposed["fields"][2]["rect"], Json::parse("[73.13,491,271.13,509]"));
  EXPECT_EQ(proposed["fields"][2]["name"], "Address");
  EXPECT_TRUE(call(session, "form_fields", {{"doc", doc}})["fields"].empty());
  // With add false the call must leave no undo step, not just no fields.
  EXPECT_EQ(refusal(session, "edit_undo", {{"doc", doc}}), "nothing to undo");

  const Json added = call(session, "form_detect_fields", {{"doc", doc}});
  // Leaving add out means true, and the answer has the same shape as the proposal.
  EXPECT_EQ(added, proposed);
  std::vector<std::string> names;
  const Json listed = call(session, "form_fields", {{"doc", doc}});
  for (const Json& f : listed["fields"]) names.push_back(f["name"]);
  EXPECT_EQ(names, std::vector<std::string>({"Name", "I agree", "Address"})) << listed.dump();
  EXPECT_EQ(call(session, "edit_undo", {{"doc", doc}})["undone"], "Detect form fields");
  EXPECT_TRUE(call(session, "form_fields", {{"doc", doc}})["fields"].empty());
}

TEST(FormDetectTools, NothingToDetectAndRefusals) {
  Session session;
  const Json doc = test::open_pdf(session, printed_form());
  // Page 2 is valid but has nothing to fill, so the answer is an empty array, not a refusal.
  EXPECT_EQ(call(session, "form_detect_fields", {{"doc", doc}, {"pages", {2}}})["fields"], Json::array());
  EXPECT_EQ(refusal(session, "form_detect_fields", {{"doc", doc}, {"pages", {0}}}), "page numbers start at 1 (got 0)");
  EXPECT_EQ(refusal(session, "form_detect_fields", {{"doc", doc}, {"pages", {3}}}),
            "page 3 is out of range: the document has 2 pages");
  EXPECT_EQ(refusal(session, "form_detect_fields", {{"doc", doc}, {"add", "yes"}}), "add must be true or false");
  // Neither the empty page nor the refused calls added anything.
  EXPECT_TRUE(call(session, "form_fields", {{"doc", doc}})["fields"].empty());
  EXPECT_EQ(refusal(session, "edit_undo", {{"doc", doc}}), "nothing to undo");
}

}  // namespace
}  // namespace vl::automation
