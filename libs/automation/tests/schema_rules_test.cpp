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

// Whether the arguments meet one rule: required members, some of them
// fixed to a constant.
bool fits(const Json& rule, const Json& args) {
  // A rule without a "required" list makes at() throw, so each rule handed in must have one, even
  // if it is empty.
  bool met = true;
  for (const Json& name : rule.at("required")) met = met && args.contains(name.get<std::string>());
  // Constants are looked at only once the required members are known to be there, since args.at
  // throws on an absent name. A rule must therefore list under "required" each member it fixes.
  if (const auto fixed = rule.find("properties"); met && fixed != rule.end()) {
    // Presence alone is not enough here: with a rule that fixes bookmarks to true, {"bookmarks":
    // false} has the member but does not meet the rule.
    for (const auto& [name, value] : fixed->items()) met = met && args.at(name) == value.at("const");
  }
  return met;
}

// Whether the arguments pass the schema's oneOf, anyOf and not, the rules
// the tools state; a schema needs at least one of them.
bool passes(const Json& schema, const Json& args) {
  // Without this a schema that states no rule would pass any arguments, and the rows expecting
  // acceptance would prove nothing.
  EXPECT_TRUE(schema.contains("oneOf") || schema.contains("anyOf") || schema.contains("not"));
  const auto count = [&](const char* key) {
    int met = 0;
    // An absent key counts as an empty list and gives 0, which is why the callers below ask
    // contains() first: otherwise a schema without oneOf would fail as if no alternative fitted.
    for (const Json& rule : schema.value(key, Json::array())) met += fits(rule, args) ? 1 : 0;
    return met;
  };
  // Two alternatives met fail just as none does.
  if (schema.contains("oneOf") && count("oneOf") != 1) return false;
  if (schema.contains("anyOf") && count("anyOf") == 0) return false;
  // Unlike the other two keys, "not" holds a single rule, so it goes to fits() directly.
  return !(schema.contains("not") && fits(schema["not"], args));
}

TEST(SchemaRules, WhichArgumentsGoTogetherAgreesWithTheHandler) {
  Session session;
  const Json doc = test::open_pdf(session, test::text_pdf({"One", "Two"}));
  const struct {
    const char* tool;
    Json args;
    // nullptr marks arguments that meet the rule; the call itself may still fail for another
    // reason, as with a field named "nope".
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
      {"link_add", {{"page", 1}, {"rect", {0, 0, 9, 9}}}, "pass url or to_page"},
      {"link_add",
       {{"page", 1}, {"rect", {0, 0, 9, 9}}, {"url", "https://a.b"}, {"to_page", 1}},
       "pass url or to_page"},
      {"link_add", {{"page", 1}, {"rect", {0, 0, 9, 9}}, {"to_page", 1}}, nullptr},
      {"link_edit", {{"page", 1}, {"index", 1}, {"url", "https://a.b"}, {"to_page", 1}}, "pass url or to_page"},
      {"page_set_box", {{"margins", {1, 1, 1, 1}}, {"rect", {0, 0, 9, 9}}}, "pass margins or rect, not both"},
      {"measure_scale", {{"page", 1}, {"points", {{0, 0}, {9, 0}}}, {"units_per_point", 1}}, "pass calibration points"},
      {"action_run", {{"paths", {"a.pdf"}}, {"folder", "out"}}, "give action or steps"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.args.dump());
    Json args = c.args;
    // The document is added to each row, then taken out again for action_run, whose rows go
    // without one.
    args["doc"] = doc;
    if (std::string_view(c.tool) == "action_run") args.erase("doc");
    const bool valid = passes(tools::find(c.tool)->input_schema, args);
    // The rows share one session and document, so what an accepted call does is still there for
    // the rows after it.
    const auto ran = dispatch(session, c.tool, args);
    const std::string message = ran.ok() ? "" : ran.error().message();
    if (c.refusal != nullptr) {
      EXPECT_FALSE(valid);
      // A call that succeeds leaves the message empty, which starts with no refusal, so wrongly
      // accepted arguments fail here.
      EXPECT_TRUE(message.starts_with(c.refusal)) << message;
    } else {
      EXPECT_TRUE(valid);
      EXPECT_EQ(message.find("exactly one"), std::string::npos) << message;
    }
  }
}

TEST(SchemaRules, RangesAgreeWithTheHandler) {
  Session session;
  const Json doc = test::open_pdf(session, test::text_pdf({"One"}));
  const Json& side = tools::find("page_insert_blank")->input_schema["properties"]["width"];
  // The limits come from the schema, so changing them there without the handler breaks one of the
  // loops below.
  const double lowest = side.at("minimum");
  const double highest = side.at("maximum");
  // Both ends belong to the range.
  for (const double width : {lowest, highest}) {
    EXPECT_TRUE(dispatch(session, "page_insert_blank", {{"doc", doc}, {"at", 1}, {"width", width}}).ok()) << width;
  }
  // For limits of 1 and 14400 these are 0.5 and 14401.
  for (const double width : {lowest - 0.5, highest + 1}) {
    EXPECT_EQ(test::refusal(session, "page_insert_blank", {{"doc", doc}, {"at", 1}, {"width", width}}),
              "width and height must be between 1 and 14400 points")
        << width;
  }
}

}  // namespace
}  // namespace vl::automation
