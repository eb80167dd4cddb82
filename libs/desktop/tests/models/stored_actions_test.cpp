// The Action Wizard's saved actions in their stored form: what reads,
// what is kept unread with its reason, and how both are written back.
#include "desktop/models/stored_actions.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vl::desktop::actions_ui {
namespace {

using Json = nlohmann::json;
using engine::actions::ActionKind;

TEST(StoredActions, TheActionsThatReadAreKeptAndTheRestCounted) {
  EXPECT_TRUE(read_saved_actions(Json("none")).actions.empty());
  const SavedActions read = read_saved_actions(Json::parse(R"([
      {"name":"A","steps":[["rotate_clockwise"],["set_title"],["add_footer","p. 1"]]},
      {"name":"unknown kind","steps":[["rotate_clockwise"],["spin",""]]},
      {"description":"no name","steps":[]},
      {"name":"no steps"},
      {"name":"B","description":5,"steps":[]}])"));
  const std::vector<engine::actions::Action> expected = {
      {"A",
       "",
       {*ActionKind::from_id("rotate_clockwise", ""), *ActionKind::from_id("set_title", ""),
        *ActionKind::from_id("add_footer", "p. 1")}},
      {"B", "", {}},
  };
  EXPECT_EQ(read.actions, expected);
  EXPECT_EQ(read.unread.size(), 3u);
}

// A saved action that does not read whole (a step of a kind this program
// doesn't know, more steps than an action holds, a step text over its
// limit, no name) is refused with its reason and written back exactly as
// it was stored, after the actions that read, so a save never loses it.
TEST(StoredActions, UnreadableSavedActionsAreKeptAsTheyWereStored) {
  const Json many_steps = [] {
    Json steps = Json::array();
    for (int i = 0; i < 500; ++i) steps.push_back(Json::array({"rotate_clockwise", ""}));
    return steps;
  }();
  const std::string long_text(engine::actions::kMaxStepTextBytes + 1, 'x');
  const struct {
    const char* what;
    std::string element;
    const char* reason;
  } cases[] = {
      {"500 steps", Json{{"name", "Many"}, {"steps", many_steps}}.dump(), "\"Many\" has more than 100 steps"},
      {"an unknown kind", R"({"steps":[["rotate_clockwise",""],["spin","x"]],"name":"Spin"})",
       "\"Spin\" has a step of an unknown kind (\"spin\")"},
      {"a step not a pair", R"({"name":"Bare","steps":["reverse_pages"]})",
       "\"Bare\" has a step of an unknown kind (\"\")"},
      {"a long text", Json{{"name", "Long"}, {"steps", Json::array({Json::array({"add_footer", long_text})})}}.dump(),
       "\"Long\" has a step text over 65536 bytes"},
      {"no name", R"({"steps":[],"description":"d"})", "a saved action needs a name and steps"},
      {"not an object", R"("Rotate")", "a saved action is not an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SavedActions saved = read_saved_actions(
        Json::parse(R"([{"name":"Fine","description":"","steps":[["reverse_pages",""]]},)" + c.element + "]"));
    ASSERT_EQ(saved.actions.size(), 1u);
    EXPECT_EQ(saved.actions[0].name, "Fine");
    EXPECT_EQ(saved.unread_reason, c.reason);
    ASSERT_EQ(saved.unread.size(), 1u);
    // The user adds an action; the unread one follows it, unchanged.
    saved.actions.push_back({"Added", "", {ActionKind(engine::actions::Tag::ReversePages)}});
    const Json written = Json(saved_actions_json(saved));
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[1]["name"], "Added");
    EXPECT_EQ(written[2], Json::parse(c.element));
  }
}

// Each saved action's members are written in the order name,
// description, steps.
TEST(StoredActions, SavedActionsAreWrittenNameFirst) {
  const SavedActions saved{{{"Mine", "Mark it", {*ActionKind::from_id("add_watermark", "DRAFT")}}}, {}, {}};
  EXPECT_EQ(saved_actions_json(saved).dump(),
            R"([{"name":"Mine","description":"Mark it","steps":[["add_watermark","DRAFT"]]}])");
}

}  // namespace
}  // namespace vl::desktop::actions_ui
