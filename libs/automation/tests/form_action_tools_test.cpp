/*
 * Checks the tools that attach actions and scripts to form fields, by sending calls to a session
 * and comparing the JSON or the refusal text that comes back. Each test starts from a two-page
 * document with one button and two text fields, and most action calls go to the button. Accepted
 * input is read back in its normalised form, and undo is used to show how many steps a call left.
 * Because setup itself records steps, "Add field" is the label found on top when refused calls
 * have added nothing.
 */
#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// The document is opened from memory, so no folder or root is needed. Field names matter: "Go" is
// the button that `set` and `refused` address, while "a" and "total" are the targets for hide,
// show and the calculation.
struct ActionSession {
  Session session;
  Json doc;
  ActionSession() {
    doc = session.engine()
              .open_bytes("form.pdf", std::make_shared<const base::ReadOnlyBytes>(test::numbered_pdf(2)))
              .value();
    // Each box is 20 high and starts 30 below the last (10 to 30, 40 to 60, 70 to 90), so the
    // fields don't overlap.
    for (const auto& [type, name, y] : {std::tuple{"button", "Go", 10}, {"text", "a", 40}, {"text", "total", 70}}) {
      EXPECT_EQ(
          call(session, "form_add_field",
               {{"doc", doc}, {"page", 1}, {"type", type}, {"name", name}, {"rect", {10, y, 110, y + 20}}})["field"],
          name);
    }
  }
  // Passes the button's complete action list; an empty array therefore clears it.
  Json set(const Json& actions) {
    return call(session, "form_set_actions", {{"doc", doc}, {"field", "Go"}, {"actions", actions}});
  }
  std::string refused(const Json& actions) {
    return refusal(session, "form_set_actions", {{"doc", doc}, {"field", "Go"}, {"actions", actions}});
  }
};

TEST(FormActionTools, SetAndListByTrigger) {
  ActionSession s;
  // The input is untidy on purpose. With two actions in one item javascript wins over url, and a
  // second item for mouse_up is dropped. Page 0 becomes 1, the number 3 falls out of the list of
  // names, and "all" for reset comes back as an empty list. The reply is in a fixed trigger order,
  // so on_blur moves from third to last.
  const Json listed = s.set(Json::parse(R"([
      {"trigger": "mouse_up", "javascript": "x", "url": "y"},
      {"trigger": "mouse_up", "url": "ignored"},
      {"trigger": "on_blur", "reset": "all"},
      {"trigger": "mouse_down", "page": 0},
      {"trigger": "mouse_enter", "hide": ["a"]},
      {"trigger": "mouse_exit", "show": ["a", 3, "total"]},
      {"trigger": "on_focus", "submit": "https://s.example/"}])"));
  EXPECT_EQ(listed, Json::parse(R"({"field": "Go", "actions": [
      {"trigger": "mouse_up", "javascript": "x"},
      {"trigger": "mouse_down", "page": 1},
      {"trigger": "mouse_enter", "hide": ["a"]},
      {"trigger": "mouse_exit", "show": ["a", "total"]},
      {"trigger": "on_focus", "submit": "https://s.example/"},
      {"trigger": "on_blur", "reset": []}]})"));
  // One undo takes back the whole list, which leaves the button without actions.
  EXPECT_EQ(call(s.session, "edit_undo", {{"doc", s.doc}})["undone"], "Change field properties");
  EXPECT_EQ(call(s.session, "form_actions", {{"doc", s.doc}, {"field", "Go"}})["actions"], Json::array());
  EXPECT_EQ(s.set(Json::parse(R"([{"trigger": "mouse_up", "menu": "NextPage"}])"))["actions"],
            Json::parse(R"([{"trigger": "mouse_up", "menu": "NextPage"}])"));
  EXPECT_EQ(s.set(Json::array())["actions"], Json::array());
  // An unknown field lists nothing and is no error.
  EXPECT_EQ(call(s.session, "form_actions", {{"doc", s.doc}, {"field", "nope"}}),
            Json::parse(R"({"actions": [], "field": "nope"})"));
}

TEST(FormActionTools, RefusedActionItems) {
  ActionSession s;
  // A page given as the string "2" or as -1 does not count as an action, so the item is refused as
  // having none. Page 3 is a proper number and gets the range message instead. A missing trigger
  // is reported as an unknown one with an empty name.
  const std::pair<const char*, const char*> cases[] = {
      {R"([{"trigger": "Mouse Up", "javascript": "x"}])", "unknown trigger Mouse Up"},
      {R"([{"javascript": "x"}])", "unknown trigger "},
      {R"([{"trigger": "mouse_up", "page": "2"}])",
       "mouse_up: give one action (javascript, url, reset, menu, page, show, hide or submit)"},
      {R"([{"trigger": "mouse_up", "page": -1}])",
       "mouse_up: give one action (javascript, url, reset, menu, page, show, hide or submit)"},
      // The document has two pages.
      {R"([{"trigger": "mouse_up", "page": 3}])", "page 3 is out of range: the document has 2 pages"},
      // A key no item takes, even beside a whole action, names its item.
      {R"([{"trigger": "mouse_up", "url": "https://x.example/"}, {"trigger": "mouse_up", "url": "u", "colour": 1}])",
       "action 2: unknown key \"colour\" (expected: hide, javascript, menu, page, reset, show, submit, trigger, url)"},
      {R"([{"trigger": "on_blur", "Reset": []}])",
       "action 1: unknown key \"Reset\" (expected: hide, javascript, menu, page, reset, show, submit, trigger, url)"},
  };
  for (const auto& [actions, message] : cases) EXPECT_EQ(s.refused(Json::parse(actions)), message) << actions;
  EXPECT_EQ(refusal(s.session, "form_set_actions", {{"doc", s.doc}, {"field", "Go"}, {"actions", "x"}}),
            "actions must be an array");
  EXPECT_EQ(refusal(s.session, "form_set_actions", {{"doc", s.doc}, {"field", "nope"}, {"actions", Json::array()}}),
            "there is no field named nope");
  // The refused calls left no step: the last one is still the setup's.
  EXPECT_EQ(call(s.session, "edit_undo", {{"doc", s.doc}})["undone"], "Add field");
}

TEST(FormActionTools, ScriptsChangeValuesAndRefuseUnknownEvents) {
  ActionSession s;
  // The value has to be there before the script is set, because the test expects the sum without
  // filling anything afterwards.
  ASSERT_FALSE(call(s.session, "form_fill", {{"doc", s.doc}, {"values", {{"a", "5"}}}}).is_null());
  // Setting a calculate script also runs it: the reply carries console output and errors, and
  // "total" has its sum right away.
  EXPECT_EQ(call(s.session, "form_set_script",
                 {{"doc", s.doc},
                  {"field", "total"},
                  {"event", "calculate"},
                  {"script", "AFSimple_Calculate(\"SUM\", new Array(\"a\"));"}}),
            Json::parse(R"({"console": [], "errors": [], "event": "calculate", "field": "total"})"));
  std::string total;
  const Json listed = call(s.session, "form_fields", {{"doc", s.doc}});
  for (const Json& f : listed["fields"]) {
    if (f["name"] == "total") total = f["value"].dump();
  }
  // The value is compared as dumped JSON, so the quotes are part of it and show that the field
  // holds the string "5" and not a number.
  EXPECT_EQ(total, "\"5\"") << listed.dump();
  EXPECT_EQ(call(s.session, "edit_undo", {{"doc", s.doc}})["undone"], "Edit script of total");
  EXPECT_EQ(refusal(s.session, "form_set_script", {{"doc", s.doc}, {"field", "total"}, {"event", "blur"}}),
            "unknown field event blur (keystroke, format, validate, calculate, mouse_up)");
  EXPECT_EQ(
      refusal(s.session, "form_set_script", {{"doc", s.doc}, {"field", "total"}, {"event", "format"}, {"script", 1}}),
      "script must be a string");
  // Removing a script that is not there is still a step.
  EXPECT_EQ(call(s.session, "form_set_script", {{"doc", s.doc}, {"field", "Go"}, {"event", "mouse_up"}})["field"],
            "Go");
}

}  // namespace
}  // namespace vl::automation
