// Pinning folders to Home and naming them: what a pin stores and says,
// the limit of eight, the rescan rule, folder equality, the location line
// with its cloud names, and a finished scan taken over.
#include "desktop/models/pinned_folders.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/models/relative_time.hpp"

namespace vl::desktop::folders_ui {
namespace {

using Folders = std::vector<std::string>;

// The notice names the folder by its last component, and a root, which has none, by its whole
// path: "C:\Scans\" gives Scans, "C:\" stays C:\.
TEST(PinFolder, StoresTheTrimmedPathAndSaysWhatHappened) {
  const struct {
    Folders before;
    // A std::string because one row holds a zero byte: given the length 8, "/srv/a\0b" keeps that
    // byte and the b after it, where a plain literal would end at "/srv/a".
    std::string typed;
    // True means the folder is on the list afterwards, not that this call added it. With eight
    // pinned, "/8/" still gives true while "/9" is refused, so a duplicate must be recognised
    // before the limit is applied.
    bool pinned;
    std::string notice;
    Folders after;
  } rows[] = {
      {{}, "/srv/scans", true, "Pinned scans to Home", {"/srv/scans"}},
      {{}, "  /srv/scans//  ", true, "Pinned scans to Home", {"/srv/scans"}},
      {{}, "C:\\Scans\\", true, "Pinned Scans to Home", {"C:\\Scans"}},
      {{}, "C:\\", true, "Pinned C:\\ to Home", {"C:\\"}},
      {{}, "/", true, "Pinned / to Home", {"/"}},
      {{"/srv/scans"}, "/srv//scans/", true, "scans is already pinned to Home", {"/srv/scans"}},
      {{}, "scans", false, "Choose a folder on this computer to pin", {}},
      {{}, "   ", false, "Choose a folder on this computer to pin", {}},
      {{}, std::string("/srv/a\0b", 8), false, "Choose a folder on this computer to pin", {}},
      {{}, "/" + std::string(4096, 'a'), false, "Choose a folder on this computer to pin", {}},
      {{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"},
       "/9",
       false,
       "You can pin up to 8 folders. Unpin one first.",
       {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"}},
      {{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"},
       "/8/",
       true,
       "8 is already pinned to Home",
       {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"}},
  };
  for (const auto& row : rows) {
    // pin_folder edits the list in place, so each row works on a copy of its own.
    Folders pinned = row.before;
    const PinOutcome outcome = pin_folder(pinned, row.typed);
    EXPECT_EQ(outcome.pinned, row.pinned) << row.typed;
    EXPECT_EQ(outcome.notice, row.notice) << row.typed;
    // The whole list is compared, so a refused path must leave it untouched and a repeated one
    // must keep the spelling and place it had.
    EXPECT_EQ(pinned, row.after) << row.typed;
  }
}

TEST(PinFolder, UnpinRemovesTheSameFolderHoweverItIsWritten) {
  Folders pinned = {"/a", "/srv/scans", "/b"};
  unpin_folder(pinned, "/srv//scans");
  EXPECT_EQ(pinned, (Folders{"/a", "/b"}));
}

// "/a/b" against "/a/bc" would pass a bare prefix comparison, and "/a" against "a" shows that the
// leading root counts too.
TEST(PinFolder, SameFolderComparesComponents) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } rows[] = {{"/a/b", "/a//b", true}, {"/a/b", "/a/b/", true}, {"/a/b", "/a/bc", false},
              {"/a", "a", false},      {"/", "/", true},        {"/a/b", "/a", false}};
  for (const auto& row : rows) EXPECT_EQ(same_folder(row.a, row.b), row.same) << row.a << " " << row.b;
}

// The five seconds are inclusive: a scan at 10 is due again at 15 but not at 14.9. A now of 9 is
// due at once, as waiting for 15 would stretch the pause after the clock is set back.
TEST(PinFolder, RescanIsDueFirstAfterFiveSecondsAndWhenTheClockWentBack) {
  const struct {
    // None stands for no scan yet, which is due even at time 0.
    std::optional<double> last;
    double now;
    bool due;
  } rows[] = {{std::nullopt, 0, true}, {10, 14.9, false}, {10, 15, true}, {10, 9, true}, {10, 10, false}};
  for (const auto& row : rows) EXPECT_EQ(due_for_rescan(row.last, row.now), row.due) << row.now;
}

// The home folder has to match by whole components: "/home/adam/Scans" begins with the text
// "/home/ada" but keeps its full path.
TEST(FolderLabels, NameAndLocationUnderTheHomeFolder) {
  const std::string home = "/home/ada";
  const struct {
    const char* path;
    const char* name;
    const char* location;
  } rows[] = {
      {"/home/ada", "ada", "~"},
      {"/home/ada/Scans", "Scans", "Scans"},
      {"/home/ada/Documents/Scans", "Scans", "Documents \u203a Scans"},
      {"/home/adam/Scans", "Scans", "/home/adam/Scans"},
      {"/srv/scans", "scans", "/srv/scans"},
      {"/", "/", "/"},
      {"/home/ada/Library/Mobile Documents/com~apple~CloudDocs", "com~apple~CloudDocs", "iCloud Drive"},
      {"/home/ada/Library/Mobile Documents/com~apple~CloudDocs/Scans", "Scans", "iCloud Drive \u203a Scans"},
      {"/home/ada/Library/CloudStorage/GoogleDrive-Work", "GoogleDrive-Work", "Google Drive \u00b7 Work"},
      {"/home/ada/Library/CloudStorage/OneDrive-SharedLibraries-Sales/Q1", "Q1", "SharePoint \u00b7 Sales \u203a Q1"},
      {"/home/ada/Library/Other/Scans", "Scans", "Library \u203a Other \u203a Scans"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(folder_name(row.path), row.name) << row.path;
    EXPECT_EQ(folder_location(row.path, home), row.location) << row.path;
  }
  // With no home folder known, nothing is shortened.
  EXPECT_EQ(folder_location("/home/ada/Scans", ""), "/home/ada/Scans");
}

// An account name may fill 32 characters: 32 pass whole, while 40 are cut to 31 plus the ellipsis,
// 32 again. In the GoogleDrive row, what follows the second hyphen is dropped.
TEST(FolderLabels, CloudServicesByTheFolderName) {
  const struct {
    std::string name;
    std::string label;
  } rows[] = {
      {"GoogleDrive-Work", "Google Drive \u00b7 Work"},
      {"GoogleDrive-ada@example.com-extra", "Google Drive \u00b7 ada@example.com"},
      {"OneDrive-SharedLibraries-Sales", "SharePoint \u00b7 Sales"},
      {"OneDrive-Contoso", "OneDrive \u00b7 Contoso"},
      {"OneDrive", "OneDrive"},
      {"Dropbox", "Dropbox"},
      {"Box-  Team  ", "Box \u00b7 Team"},
      {"OneDrive-" + std::string(40, 'x'), "OneDrive \u00b7 " + std::string(31, 'x') + "\u2026"},
      {"OneDrive-" + std::string(32, 'x'), "OneDrive \u00b7 " + std::string(32, 'x')},
  };
  for (const auto& row : rows) EXPECT_EQ(cloud_label(row.name), row.label) << row.name;
}

TEST(FolderScan, AFinishedScanKeepsOnlyFoldersStillPinned) {
  FoldersState state;
  // A listing from before the scan, for a folder that is not in the pinned list passed below.
  state.listings["/gone"] = FolderListing{.folder = "/gone"};
  take_scan(state, {"/a", "/b"},
            {FolderListing{.folder = "/a", .total = 2}, FolderListing{.folder = "/c"},
             FolderListing{.folder = "/b", .unavailable = true}});
  // Two entries, both found by the lookups below, leave no room for "/gone" or the scanned but
  // unpinned "/c".
  ASSERT_EQ(state.listings.size(), 2u);
  EXPECT_EQ(state.listings.at("/a").total, 2u);
  EXPECT_TRUE(state.listings.at("/b").unavailable);
}

// Units round down, so 3599 seconds are 59 minutes, and days are spans of 86400 seconds, not
// calendar days. From seven days (604800) on, the date is shown.
TEST(RelativeTime, ElapsedTimeThenTheDate) {
  const std::int64_t now = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
  const struct {
    // Seconds before now; the negative row is a time in the future, which reads as just now.
    std::int64_t ago;
    const char* text;
  } rows[] = {{-30, "just now"},
              {0, "just now"},
              {59, "just now"},
              {60, "1 min ago"},
              {3599, "59 min ago"},
              {3600, "1 h ago"},
              {86399, "23 h ago"},
              {86400, "yesterday"},
              {172799, "yesterday"},
              {172800, "2 days ago"},
              {604799, "6 days ago"},
              {604800, "2023-11-07"},
              {now - 951782400, "2000-02-29"}};
  // In the last row the subtraction cancels now, leaving 951782400, midnight UTC on a leap day.
  for (const auto& row : rows) EXPECT_EQ(relative_time(now - row.ago, now), row.text) << row.ago;
}

}  // namespace
}  // namespace vl::desktop::folders_ui
