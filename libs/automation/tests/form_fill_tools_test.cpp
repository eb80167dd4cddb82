/*
 * Checks filling in and clearing form fields through the tools: what one call counts as, what it
 * refuses, and how calculated fields follow. Most checks go through a session whose document
 * already holds a text field, a check box and a list, and read values back with form_fields. The
 * last test instead builds the same calculated form in two sessions and compares one fill of two
 * values with two fills of one. Within a test the steps build on each other, since values and undo
 * history carry over.
 */
#include <gtest/gtest.h>

#include <map>

#include "base/read_only_bytes.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// The fields sit on page 1 at heights 10, 40 and 70, each 20 high, so they do not overlap. Tests
// address them by the names Name, Agree and Pick.
struct FillSession {
  Session session;
  Json doc;
  FillSession() {
    doc = session.engine()
              .open_bytes("form.pdf", std::make_shared<const base::ReadOnlyBytes>(test::numbered_pdf(1)))
              .value();
    for (const auto& [type, name, y] :
         {std::tuple{"text", "Name", 10}, {"checkbox", "Agree", 40}, {"list", "Pick", 70}}) {
      Json more = {{"page", 1}, {"type", type}, {"name", name}, {"rect", {10, y, 110, y + 20}}};
      if (std::string_view(type) == "list") more["options"] = {"a", "b"};
      // EXPECT is used because ASSERT returns from the function, which a constructor does not
      // allow.
      EXPECT_EQ(call(session, "form_add_field", args(more))["field"], name);
    }
  }
  // Works on its own copy, so a table row passed in stays unchanged. An empty {} arrives as null
  // and becomes an object when doc is written to it.
  Json args(Json more) {
    more["doc"] = doc;
    return more;
  }
  // An unset field has the value null, so a field that is not there gives the word "missing"
  // instead; a check for null then fails rather than passing by accident.
  Json value_of(const std::string& name) {
    const Json listed = call(session, "form_fields", args({}));
    for (const Json& field : listed["fields"]) {
      if (field["name"] == name) return field["value"];
    }
    return "missing";
  }
};

TEST(FormFillTools, FillAndResetAreOneStepEach) {
  FillSession f;
  // A fill of one value names its field in the undo label; a fill of several, as below, says
  // "form" instead.
  Json one = call(f.session, "form_fill", f.args({{"values", {{"Name", "Ada"}}}}));
  EXPECT_EQ(one["undo"], "Fill in Name");
  EXPECT_EQ(one["filled"], 1);
  Json many = call(f.session, "form_fill", f.args({{"values", {{"Name", "Bea"}, {"Agree", true}, {"Pick", "b"}}}}));
  EXPECT_EQ(many["undo"], "Fill in form");
  EXPECT_EQ(many["filled"], 3);
  EXPECT_EQ(f.value_of("Name"), "Bea");
  EXPECT_EQ(f.value_of("Agree"), true);
  // Undo takes the whole fill back at once.
  call(f.session, "edit_undo", f.args({}));
  EXPECT_EQ(f.value_of("Name"), "Ada");
  EXPECT_EQ(f.value_of("Agree"), false);

  // Only the named field is cleared here. Without fields, as in the second form_reset below, the
  // whole form is.
  Json reset = call(f.session, "form_reset", f.args({{"fields", {"Name"}}}));
  EXPECT_EQ(reset["undo"], "Clear form");
  EXPECT_EQ(f.value_of("Name"), nullptr);
  call(f.session, "form_fill", f.args({{"values", {{"Name", "Cy"}, {"Agree", "yes"}}}}));
  call(f.session, "form_reset", f.args({}));
  EXPECT_EQ(f.value_of("Name"), nullptr);
  EXPECT_EQ(f.value_of("Agree"), false);
}

TEST(FormFillTools, RefusalsChangeNothing) {
  FillSession f;
  Json too_many = Json::object();
  // The bound is inclusive, so this makes 1001 entries, one over the limit. None of the names
  // exist, so the message also shows that the size is checked before the names.
  for (int i = 0; i <= 1000; ++i) too_many["f" + std::to_string(i)] = "x";
  const struct {
    Json args;
    std::string message;
  } rows[] = {
      {{{"values", {1, 2}}}, "values must be an object of field name → value"},
      // The frame checks required arguments first.
      {{}, "form_fill: missing argument values"},
      {{{"values", Json::object()}}, "values is empty"},
      {{{"values", too_many}}, "form_fill: values holds 1001 entries, more than the 1000 allowed"},
      {{{"values", {{"Name", "x"}, {"Nmae", "y"}}}}, "there is no field named Nmae (see form_fields)"},
      {{{"values", {{"Agree", 1}}}},
       "Agree: use a string (text, radio option, choice), true/false (check box) or an array (multi-select list)"},
      {{{"values", {{"Pick", {"a", 2}}}}}, "Pick: list values must be strings"},
      {{{"values", {{"Name", "ok"}, {"Pick", "zzz"}}}}, "Pick has no option zzz (options: a, b)"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(refusal(f.session, "form_fill", f.args(row.args)), row.message);
    // Some rows pair a good value for Name with a bad entry. Name must still be null afterwards,
    // so a fill is applied whole or not at all.
    EXPECT_EQ(f.value_of("Name"), nullptr) << row.message;
  }
  EXPECT_EQ(refusal(f.session, "form_reset", f.args({{"fields", "Name"}})), "fields must be an array of strings");
}

// C = A × B and D = C + A, with D computed before C: each value filled
// recalculates the form, so one call with several values gives what the
// same values give one call at a time, in order.
TEST(FormFillTools, SeveralValuesRecalculateAsOneAtATime) {
  const auto calculated_form = [](Session& session) {
    const Json doc = test::open_pdf(session, test::numbered_pdf(1));
    for (const auto& [name, y] : {std::pair{"A", 10}, {"B", 40}, {"C", 70}, {"D", 100}}) {
      call(session, "form_add_field",
           {{"doc", doc}, {"page", 1}, {"type", "text"}, {"name", name}, {"rect", {10, y, 110, y + 20}}});
    }
    // D gets its calculation before C does, and this order matters: it makes D add up the C of the
    // previous round.
    call(session, "form_set_props",
         {{"doc", doc}, {"field", "D"}, {"calculate", {{"op", "sum"}, {"fields", {"C", "A"}}}}});
    call(session, "form_set_props",
         {{"doc", doc}, {"field", "C"}, {"calculate", {{"op", "product"}, {"fields", {"A", "B"}}}}});
    // Filling A with 1 and then B with 5 leaves C at 5, an old value that the next fill can pick
    // up.
    call(session, "form_fill", {{"doc", doc}, {"values", {{"A", "1"}}}});
    call(session, "form_fill", {{"doc", doc}, {"values", {{"B", "5"}}}});
    return doc;
  };
  const auto values = [](Session& session, const Json& doc) {
    std::map<std::string, Json> out;
    const Json listed = call(session, "form_fields", {{"doc", doc}});
    for (const Json& field : listed["fields"]) out[field["name"]] = field["value"];
    return out;
  };
  Session at_once;
  const Json one = calculated_form(at_once);
  call(at_once, "form_fill", {{"doc", one}, {"values", {{"A", "2"}, {"B", "3"}}}});
  Session in_turn;
  const Json other = calculated_form(in_turn);
  call(in_turn, "form_fill", {{"doc", other}, {"values", {{"A", "2"}}}});
  call(in_turn, "form_fill", {{"doc", other}, {"values", {{"B", "3"}}}});
  // From C = 5, setting A to 2 makes D 5 + 2 = 7 and then C 2 × 5 = 10; setting B to 3 makes D 10
  // + 2 = 12 and then C 6. A single recalculation after both values would leave D at 7.
  const std::map<std::string, Json> expected{{"A", "2"}, {"B", "3"}, {"C", "6"}, {"D", "12"}};
  EXPECT_EQ(values(in_turn, other), expected);
  EXPECT_EQ(values(at_once, one), expected);
}

}  // namespace
}  // namespace vl::automation
