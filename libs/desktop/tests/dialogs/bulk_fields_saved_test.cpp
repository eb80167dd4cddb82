// Shared Field Properties on a corpus form, read back by qpdf from the
// saved file: the ticked colours land in the widgets' /MK and /DA of the
// chosen fields and of no other, and one undo saves every field as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "app_window_fixture.hpp"
#include "desktop/dialogs/bulk_fields/bulk_fields.hpp"
#include "desktop/requests/dialogs.hpp"
#include "dialogs/bulk_fields/bulk_fields_dialog.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// What qpdf reads of one widget: the field's value and the widget's
// appearance characteristics and default appearance.
struct WidgetLook {
  Json value;
  Json mk;
  Json da;
  bool operator==(const WidgetLook&) const = default;
};

// Each widget by its field's full name and its place among the field's
// widgets ("r1#2").
std::map<std::string, WidgetLook> widget_looks(const fs::path& file) {
  std::map<std::string, WidgetLook> looks;
  const testkit::ProcessResult run = testkit::run_tool({"qpdf", "--json", file.string()}, {.seconds = 60});
  if (!run.ok()) {
    ADD_FAILURE() << "qpdf --json: " << run.describe() << " " << run.err;
    return looks;
  }
  const Json read = Json::parse(run.out);
  const Json& objects = read["qpdf"][1];
  const auto dict = [&](const Json& ref) -> const Json& { return objects["obj:" + ref.get<std::string>()]["value"]; };
  std::map<std::string, int> seen;
  for (const Json& field : read["acroform"]["fields"]) {
    const std::string name = field["fullname"];
    const Json& widget = dict(field["annotation"]["object"]);
    const Json& own = dict(field["object"]);
    WidgetLook look{field["value"], widget.value("/MK", Json()), widget.value("/DA", own.value("/DA", Json()))};
    looks[name + "#" + std::to_string(seen[name]++)] = std::move(look);
  }
  return looks;
}

class BulkFieldsSaved : public test::AppWindowFixture {
 protected:
  void click(const std::string& label) {
    const std::optional<a11y::NodeId> node = button(app_, label);
    ASSERT_TRUE(node) << label;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *node}});
  }
  void save() {
    ASSERT_TRUE(app_.run_command("file.save").ok());
    settle();
  }
};

TEST_F(BulkFieldsSaved, TickedColoursReachOnlyTheChosenFieldsAndOneUndoRestoresThem) {
  VL_SKIP_WITHOUT_CORPUS();
  testkit::ScratchDir folder;
  const fs::path file = folder / "fields.pdf";
  fs::copy_file(testkit::corpus_dir() / "qpdf__field-types.pdf", file);
  const std::map<std::string, WidgetLook> before = widget_looks(file);
  ASSERT_EQ(before.size(), 15u);

  test::open_file(app_, file.string());
  settle();
  ASSERT_TRUE(app_.active_view());
  const std::vector<std::string> chosen = {"text", "text2", "list1"};
  app_.ctx().requests().ask(app_.ctx(), OpenSharedFieldProperties{chosen});
  ASSERT_TRUE(app_.unit<BulkFieldsDialog>().state());
  settle();
  bulk_fields::BulkFieldState& state = *app_.unit<BulkFieldsDialog>().state();
  ASSERT_TRUE(state.all_textual);
  state.border_color = {forms::author::Rgb{1, 0, 0}, false, true};
  state.text_color = {forms::author::Rgb{0, 0, 1}, false, true};
  click("OK");
  ASSERT_FALSE(app_.unit<BulkFieldsDialog>().state());
  save();

  const std::map<std::string, WidgetLook> changed = widget_looks(file);
  ASSERT_EQ(changed.size(), before.size());
  for (const auto& [key, look] : changed) {
    const std::string name = key.substr(0, key.find('#'));
    const WidgetLook& old = before.at(key);
    EXPECT_EQ(look.value, old.value) << key;
    if (std::find(chosen.begin(), chosen.end(), name) == chosen.end()) {
      EXPECT_EQ(look.mk, old.mk) << key;
      EXPECT_EQ(look.da, old.da) << key;
      continue;
    }
    EXPECT_EQ(look.mk.value("/BC", Json()), (Json::array({1, 0, 0}))) << key << ": " << look.mk;
    EXPECT_NE(look.da.get<std::string>().find("0 0 1 rg"), std::string::npos) << key << ": " << look.da;
  }

  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  save();
  EXPECT_EQ(widget_looks(file), before);
}

// OK reaching the dialog after its working copy went says so rather than
// changing anything.
TEST_F(BulkFieldsSaved, ConfirmedWithoutItsWorkingCopySaysTheDialogIsGone) {
  ASSERT_FALSE(app_.unit<BulkFieldsDialog>().state());
  app_.unit<BulkFieldsDialog>().confirmed(app_.ctx());
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, "The field properties dialog is no longer open.");
}

}  // namespace
}  // namespace vl::desktop
