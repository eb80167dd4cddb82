// The ui.set names a unit answers come with the unit: with only that unit
// added, its names change the setting, refuse a bad value with their
// message and leave the setting as it was, and mark themselves stored.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "desktop/settings.hpp"
#include "dialogs/preferences/preferences_dialog.hpp"
#include "support/unit_harness.hpp"
#include "views/combine/combine_unit.hpp"
#include "views/document/document_view.hpp"

namespace vl::desktop {
namespace {

using test::UnitHarness;

// The member of the units' stored record is true.
std::function<bool(UnitHarness&)> stored_true(const char* key) {
  return [key](UnitHarness& h) {
    nlohmann::json record = nlohmann::json::object();
    h.setting_table().save(record);
    return record.value(key, false);
  };
}

struct NameCase {
  const char* name;
  std::function<void(UnitHarness&)> add;
  const char* good;
  std::function<bool(UnitHarness&)> changed;
  const char* bad;
  const char* refusal;
};

TEST(UnitSettingNames, EachUnitAnswersItsOwnNames) {
  const NameCase cases[] = {
      {"combine-view", [](UnitHarness& h) { h.add<CombineFilesView>(); }, "list",
       [](UnitHarness& h) { return h.ctx().settings().combine_view == CombineView::List; }, "tiles",
       "combine-view must be grid or list"},
      {"combine-zoom", [](UnitHarness& h) { h.add<CombineFilesView>(); }, "150",
       [](UnitHarness& h) { return h.ctx().settings().combine_zoom == 1.5f; }, "300",
       "combine-zoom must be between 60 and 200"},
      {"page-cache", [](UnitHarness& h) { h.add<DocumentView>(); }, "128",
       [](UnitHarness& h) { return h.ctx().settings().page_cache_mib == 128; }, "8",
       "page-cache must be a whole number of MiB from 16 to 4096"},
      {"flatten-fill-sign", [](UnitHarness& h) { h.add<PreferencesDialog>(); }, "true",
       stored_true("flatten_fill_sign"), "yes", "flatten-fill-sign must be true or false"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    UnitHarness h;
    EXPECT_FALSE(h.setting_table().set(h.ctx(), c.name, c.good)) << "answered before its unit is added";
    c.add(h);
    EXPECT_TRUE(h.setting_table().changes_stored_setting(c.name));
    const std::optional<base::Status<std::string>> refused = h.setting_table().set(h.ctx(), c.name, c.bad);
    ASSERT_TRUE(refused);
    ASSERT_FALSE(refused->ok());
    EXPECT_EQ(refused->error(), c.refusal);
    EXPECT_FALSE(c.changed(h));
    const std::optional<base::Status<std::string>> set = h.setting_table().set(h.ctx(), c.name, c.good);
    ASSERT_TRUE(set && set->ok());
    EXPECT_TRUE(c.changed(h));
  }
}

}  // namespace
}  // namespace vl::desktop
