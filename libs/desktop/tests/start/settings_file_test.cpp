/*
 * Tests that settings pass from one App to another through the JSON file behind FileStorage, and
 * that bad content leaves the defaults in force. Saving goes through App::save and flush; loading
 * takes the text from get_string to load_settings.
 */
#include "desktop/start/settings_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// A failed stat gives 0, which matches neither of the expected modes.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(SettingsFile, SettingsSurviveARestartInAnOwnerOnlyFile) {
  testkit::ScratchDir scratch;
  const fs::path file = scratch / "data" / "settings.json";
  {
    // The block ends the first App and its storage, so the values read below can come only from
    // the file.
    App app{register_units};
    ASSERT_TRUE(app.apply_setting_override("theme", "dark").ok());
    ASSERT_TRUE(app.apply_setting_override("autosave-minutes", "7").ok());
    FileStorage storage(file);
    app.save(storage);
    storage.flush();
  }
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(mode_of(file.parent_path()), 0700u);
  FileStorage reopened(file);
  const std::optional<std::string> stored = reopened.get_string(kSettingsKey);
  ASSERT_TRUE(stored);
  App restarted{register_units};
  restarted.load_settings(*stored);
  EXPECT_EQ(restarted.settings().theme, ThemePreference::Dark);
  EXPECT_EQ(restarted.settings().autosave_minutes, 7u);
}

TEST(SettingsFile, DamagedFilesStartEmptyAndWrongTypesKeepDefaults) {
  testkit::ScratchDir scratch;
  // The record is a string that itself holds JSON. A number in its place is no record, while the
  // last case gets through the storage and has its wrong types turned down one by one in
  // load_settings.
  const struct {
    std::string content;
    bool has_record;
  } cases[] = {
      {"not json at all", false},
      {R"(["vellarin"])", false},
      {R"({"vellarin":12})", false},
      {R"({"vellarin":"{\"theme\":7,\"recent_limit\":\"x\",\"autosave_enabled\":null}"})", true},
  };
  for (const auto& c : cases) {
    const fs::path file = scratch / "settings.json";
    ASSERT_TRUE(testkit::write_file(file, base::as_bytes(c.content)));
    FileStorage storage(file);
    const std::optional<std::string> stored = storage.get_string(kSettingsKey);
    EXPECT_EQ(stored.has_value(), c.has_record) << c.content;
    App app{register_units};
    if (stored) app.load_settings(*stored);
    EXPECT_EQ(app.settings().theme, ThemePreference::Light);
    EXPECT_EQ(app.settings().recent_limit, kDefaultRecentLimit);
    EXPECT_TRUE(app.settings().autosave_enabled);
  }
}

}  // namespace
}  // namespace vl::desktop
