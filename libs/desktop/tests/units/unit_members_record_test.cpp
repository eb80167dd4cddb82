// The members of the settings record the units keep themselves: each one
// read into its unit through the program's record, and written back as it
// was stored, its objects' keys in the order their stored form gives.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "desktop/core/app.hpp"
#include "desktop/models/stored_comment_styles.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/action_wizard/action_wizard_dialog.hpp"
#include "dialogs/preferences/preferences_dialog.hpp"
#include "support/saved_record.hpp"
#include "tools/comments/comments_tool.hpp"

namespace vl::desktop {
namespace {

using Json = nlohmann::json;

std::string changed_comment_styles() {
  comments::CommentStyles styles;
  styles.set_opacity(CommentTool::Highlight, 0.4);
  styles.set_fill(CommentTool::Square, annot::Rgb{0, 0.5, 1});
  return comment_styles_json(styles).dump();
}

TEST(UnitMembersRecord, EachMemberIsReadIntoItsUnitAndWrittenBackAsStored) {
  const struct {
    const char* key;
    std::string stored;
    std::function<bool(App&)> holds;
  } cases[] = {
      {"actions", R"([{"name":"Mine","description":"Mark it","steps":[["add_watermark","DRAFT"]]}])",
       [](App& app) {
         const auto& actions = app.unit<ActionWizardDialog>().saved().actions;
         return actions.size() == 1 && actions[0].name == "Mine" && actions[0].description == "Mark it";
       }},
      {"comment_styles", changed_comment_styles(),
       [](App& app) {
         const comments::CommentStyles& styles = app.unit<CommentsTool>().styles();
         return styles.get(CommentTool::Highlight).opacity == 0.4 &&
                styles.get(CommentTool::Square).fill == annot::Rgb{0, 0.5, 1};
       }},
      {"flatten_fill_sign", "true", [](App& app) { return app.unit<PreferencesDialog>().flatten_fill_sign(); }},
      // Still core's, but written in its own key order as well.
      {"custom_stamps", R"([{"category":"Mine","name":"Approved","file":"ok.png","page":2,"data":"AQID+g=="}])",
       [](App& app) { return app.settings().custom_stamps.size() == 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    App app{register_units};
    app.load_settings("{\"" + std::string(c.key) + "\":" + c.stored + "}");
    EXPECT_TRUE(c.holds(app));
    const std::string text = test::saved_record(app);
    EXPECT_NE(text.find("\"" + std::string(c.key) + "\":" + c.stored), std::string::npos) << text;
    // A fresh program reading that record saves the same text.
    App read{register_units};
    read.load_settings(text);
    EXPECT_EQ(test::saved_record(read), text);
  }
}

}  // namespace
}  // namespace vl::desktop
