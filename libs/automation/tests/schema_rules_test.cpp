// The rules a tool checks itself are in its schema too, so that a client's
// validation and the handler agree: "exactly one of" rules as oneOf, fixed
// ranges as minimum and maximum.
#include <gtest/gtest.h>

#include <string>

#include "automation/tools/catalogue.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;

// How many branches of the schema's oneOf the arguments meet: each names
// required members and may fix some to a constant.
int branches_met(const Json& schema, const Json& args) {
  int met = 0;
  for (const Json& branch : schema.at("oneOf")) {
    bool fits = true;
    for (const Json& name : branch.at("required")) fits = fits && args.contains(name.get<std::string>());
    if (const auto fixed = branch.find("properties"); fits && fixed != branch.end()) {
      for (const auto& [name, rule] : fixed->items()) fits = fits && args.at(name) == rule.at("const");
    }
    met += fits ? 1 : 0;
  }
  return met;
}

TEST(SchemaRules, ExactlyOneOfAgreesWithTheHandler) {
  Session session;
  const Json doc = test::open_pdf(session, test::text_pdf({"One", "Two"}));
  const struct {
    const char* tool;
    Json args;
    const char* refusal;  // the handler's words for the rule
  } cases[] = {
      {"doc_split", {{"out_dir", "x"}}, "pass exactly one of every"},
      {"doc_split", {{"out_dir", "x"}, {"every", 1}, {"max_mb", 1}}, "pass exactly one of every"},
      {"doc_split", {{"out_dir", "x"}, {"bookmarks", false}}, "pass exactly one of every"},
      {"doc_split", {{"out_dir", "x"}, {"bookmarks", false}, {"before", {2}}}, nullptr},
      {"doc_split", {{"out_dir", "x"}, {"bookmarks", true}, {"every", 1}}, "pass exactly one of every"},
      {"redact_mark", Json::object(), "pass exactly one of rect"},
      {"redact_mark", {{"find", "One"}, {"pattern", "ssn"}}, "pass exactly one of rect"},
      {"redact_mark", {{"whole_pages", false}}, "pass exactly one of rect"},
      {"redact_mark", {{"whole_pages", true}}, nullptr},
      {"doc_print", Json::object(), "pass either path"},
      {"doc_print", {{"path", "x.pdf"}, {"printer", "default"}}, "pass either path"},
      {"form_set_props", Json::object(), "give field"},
      {"form_set_props", {{"field", "a"}, {"fields", {"a"}}}, "give either field or fields"},
      {"form_set_props", {{"field", "nope"}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.args.dump());
    Json args = c.args;
    args["doc"] = doc;
    const int met = branches_met(tools::find(c.tool)->input_schema, args);
    const auto ran = dispatch(session, c.tool, args);
    const std::string message = ran.ok() ? "" : ran.error().message();
    if (c.refusal != nullptr) {
      EXPECT_NE(met, 1);
      EXPECT_TRUE(message.starts_with(c.refusal)) << message;
    } else {
      EXPECT_EQ(met, 1);
      EXPECT_EQ(message.find("exactly one"), std::string::npos) << message;
    }
  }
}

TEST(SchemaRules, RangesAgreeWithTheHandler) {
  Session session;
  const Json doc = test::open_pdf(session, test::text_pdf({"One"}));
  const Json& side = tools::find("page_insert_blank")->input_schema["properties"]["width"];
  const double lowest = side.at("minimum");
  const double highest = side.at("maximum");
  for (const double width : {lowest, highest}) {
    EXPECT_TRUE(dispatch(session, "page_insert_blank", {{"doc", doc}, {"at", 1}, {"width", width}}).ok()) << width;
  }
  for (const double width : {lowest - 0.5, highest + 1}) {
    EXPECT_EQ(test::refusal(session, "page_insert_blank", {{"doc", doc}, {"at", 1}, {"width", width}}),
              "width and height must be between 1 and 14400 points")
        << width;
  }
}

}  // namespace
}  // namespace vl::automation
