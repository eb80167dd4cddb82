// Home's pinned folders in a running application: a folder chosen in the
// picker is pinned and kept in the settings, listed by the worker, a ninth
// is refused, and a scan that ends after its folder was unpinned does not
// bring it back.
#include "views/home/home_view.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "desktop/core/app.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/i18n.hpp"
#include "desktop/settings.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

class HomeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(folder_);
    for (int i = 0; i < 3; ++i) {
      const fs::path file = folder_ / ("scan-" + std::to_string(i) + ".pdf");
      std::ofstream(file) << "%PDF-1.7";
      fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(10 * i));
    }
  }
  // Frames until the worker's lists are taken over.
  void scan() {
    for (int round = 0; round < 3; ++round) {
      shell_.request_repaint();
      shell_.pump_until_idle(app_, 20);
      ASSERT_TRUE(app_.ctx().jobs().settle(10));
    }
    shell_.request_repaint();
    shell_.pump_until_idle(app_, 20);
  }
  void pin_through_picker(const fs::path& folder) {
    ASSERT_TRUE(app_.ctx().commands().run(app_.ctx(), "file.pin_folder").ok());
    ASSERT_NE(app_.ctx().pickers().asking<HomeView::PinChoice>(), nullptr);
    app_.ctx().pickers().answer<HomeView::PinChoice>(app_.ctx(), {folder});
  }
  std::vector<std::string> listed() const {
    std::vector<std::string> names;
    const auto& listings = home_.folders().listings;
    if (const auto found = listings.find(folder_.string()); found != listings.end()) {
      for (const auto& file : found->second.files) names.push_back(file.name);
    }
    return names;
  }

  testkit::ScratchDir scratch_;
  const fs::path folder_ = scratch_ / "scans";
  shell::TestShell shell_;
  App app_{register_units};
  HomeView& home_ = app_.unit<HomeView>();
};

// A recent file's page count reads in the form the count takes in the
// interface's language.
TEST(RecentSummary, CountsPagesInTheLanguagesPluralForm) {
  const struct {
    const char* language;
    std::uint64_t pages;
    std::string_view text;
  } cases[] = {
      {"en", 1, "1 page"},     {"en", 2, "2 pages"},     {"en", 0, "0 pages"},    {"ru", 1, "1 страница"},
      {"ru", 3, "3 страницы"}, {"ru", 11, "11 страниц"}, {"pl", 22, "22 strony"}, {"pl", 25, "25 stron"},
  };
  for (const auto& c : cases) {
    i18n::set_current(*i18n::find_catalog(c.language));
    const std::string summary = recent_summary(RecentFile{"a.pdf", "/a.pdf", c.pages, 0});
    EXPECT_EQ(summary.substr(0, summary.find("  ")), c.text) << c.language << " " << c.pages;
  }
  i18n::set_current(i18n::english());
}

TEST_F(HomeViewTest, APickedFolderIsPinnedKeptInTheSettingsAndListedNewestFirst) {
  pin_through_picker(folder_);
  EXPECT_EQ(app_.notice()->text, "Pinned scans to Home");
  EXPECT_EQ(app_.settings().pinned_folders, std::vector<std::string>{folder_.string()});
  EXPECT_NE(save_settings(app_.settings(), app_.engine()).find(nlohmann::json(folder_.string()).dump()),
            std::string::npos);
  scan();
  EXPECT_EQ(listed(), (std::vector<std::string>{"scan-0.pdf", "scan-1.pdf", "scan-2.pdf"}));

  pin_through_picker(folder_);
  EXPECT_EQ(app_.notice()->text, "scans is already pinned to Home");
  EXPECT_EQ(app_.settings().pinned_folders.size(), 1u);
}

TEST_F(HomeViewTest, ANinthFolderIsRefused) {
  for (int i = 1; i <= 8; ++i) app_.settings().pinned_folders.push_back("/pinned/" + std::to_string(i));
  pin_through_picker(folder_);
  EXPECT_EQ(app_.notice()->text, "You can pin up to 8 folders. Unpin one first.");
  EXPECT_EQ(app_.settings().pinned_folders.size(), 8u);
}

TEST_F(HomeViewTest, AScanEndingAfterItsFolderWasUnpinnedDoesNotBringItBack) {
  home_.pin(app_.ctx(), folder_.string());
  // One frame starts the scan; the unpin comes before its lists are taken.
  shell_.request_repaint();
  shell_.pump(app_);
  ASSERT_TRUE(home_.folders().scanning);
  home_.unpin(app_.ctx(), folder_.string());
  scan();
  EXPECT_TRUE(app_.settings().pinned_folders.empty());
  EXPECT_TRUE(home_.folders().listings.empty());
}

}  // namespace
}  // namespace vl::desktop
