/*
 * Tests where the per-user folders lie and how files from the former folders are moved into them.
 * The folder functions read variables through an Environment, so a map stands in for the process's
 * own and no real home folder is consulted. The move tests work on real files in a scratch folder,
 * and their steps build on each other: later calls see what the earlier ones moved or left behind.
 */
#include "desktop/start/user_folders.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "testkit/scratch_dir.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// The returned function owns the map, so it may outlive the caller's copy. An unset variable gives
// nullopt while one set to nothing gives an empty string, which lets the cases tell the two apart.
Environment environment_of(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

// A file that can't be opened reads as empty text, so comparing with non-empty text also proves
// that the file exists.
std::string text_of(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(UserFolders, SettingsInTheConfigFolderLogsInTheStateFolderAndCachesInTheCacheFolder) {
  const struct {
    std::map<std::string, std::string> variables;
    // None is expected where neither HOME nor the folder's own variable gives a base: with
    // XDG_CONFIG_HOME alone, only settings has a path.
    std::optional<fs::path> settings, logs, caches, former, former_logs;
  } cases[] = {
      {{{"HOME", "/home/u"}},
       "/home/u/.config/vellarin",
       "/home/u/.local/state/vellarin/logs",
       "/home/u/.cache/vellarin",
       "/home/u/.local/share/Vellarin/data",
       "/home/u/.local/state/Vellarin/logs"},
      {{{"HOME", "/home/u"},
        {"XDG_CONFIG_HOME", "/c"},
        {"XDG_STATE_HOME", "/s"},
        {"XDG_CACHE_HOME", "/k"},
        {"XDG_DATA_HOME", "/d"}},
       "/c/vellarin",
       "/s/vellarin/logs",
       "/k/vellarin",
       "/d/Vellarin/data",
       "/s/Vellarin/logs"},
      // A relative or empty variable is not used.
      {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "c"}, {"XDG_STATE_HOME", ""}, {"XDG_CACHE_HOME", "k"}},
       "/home/u/.config/vellarin",
       "/home/u/.local/state/vellarin/logs",
       "/home/u/.cache/vellarin",
       "/home/u/.local/share/Vellarin/data",
       "/home/u/.local/state/Vellarin/logs"},
      {{{"XDG_CONFIG_HOME", "/c"}}, "/c/vellarin", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {{{"XDG_CACHE_HOME", "/k"}}, std::nullopt, std::nullopt, "/k/vellarin", std::nullopt, std::nullopt},
      {{}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const Environment environment = environment_of(c.variables);
    EXPECT_EQ(settings_folder(environment), c.settings);
    EXPECT_EQ(log_folder(environment), c.logs);
    EXPECT_EQ(cache_folder(environment), c.caches);
    EXPECT_EQ(former_data_folder(environment), c.former);
    EXPECT_EQ(former_log_folder(environment), c.former_logs);
  }
}

TEST(UserFolders, TheFormerDataFolderMovesOnceAndNeverOverNewerFiles) {
  testkit::ScratchDir scratch;
  const fs::path former = scratch.path() / "share" / "Vellarin" / "data";
  const fs::path settings = scratch.path() / "config" / "vellarin";
  const fs::path logs = scratch.path() / "state" / "vellarin" / "logs";
  fs::create_directories(former / "logs");
  // Each temporary stream closes at the end of its statement, so the text is on disk before the
  // move starts.
  std::ofstream(former / "settings.json") << "{\"theme\": \"dark\"}";
  std::ofstream(former / "logs" / "vellarin.log") << "old log";
  std::ofstream(former / "logs" / "vellarin.1.log") << "older log";

  // Neither target folder exists yet, so the move has to create both. The former logs subfolder
  // goes to the log folder, not below the settings.
  const std::vector<std::string> notes = move_former_data(former, settings, logs);
  // One note for each file moved: the settings and two logs.
  EXPECT_EQ(notes.size(), 3u);
  for (const std::string& note : notes) EXPECT_TRUE(note.starts_with("moved " + former.string())) << note;
  EXPECT_EQ(text_of(settings / "settings.json"), "{\"theme\": \"dark\"}");
  EXPECT_EQ(text_of(logs / "vellarin.1.log"), "older log");
  // The emptied folder and its Vellarin folder are gone.
  EXPECT_FALSE(fs::exists(former.parent_path()));
  // Nothing left to move: nothing happens.
  EXPECT_TRUE(move_former_data(former, settings, logs).empty());

  // Settings already in the new place are kept, and the old file stays.
  fs::create_directories(former);
  // The differing theme shows which file survived: dark must remain in the new place.
  std::ofstream(former / "settings.json") << "{\"theme\": \"light\"}";
  EXPECT_TRUE(move_former_data(former, settings, logs).empty());
  EXPECT_EQ(text_of(settings / "settings.json"), "{\"theme\": \"dark\"}");
  EXPECT_TRUE(fs::exists(former / "settings.json"));
}

TEST(UserFolders, TheFormerLogFolderMovesOnceAndLeavesTheRecoveryCopies) {
  testkit::ScratchDir scratch;
  const fs::path state = scratch.path() / "state";
  const fs::path former = state / "Vellarin" / "logs";
  // Differs from the former folder only in the case of one letter, so this test needs a
  // case-sensitive file system. Elsewhere both names would mean one folder, and writing the new
  // log would replace the old one.
  const fs::path logs = state / "vellarin" / "logs";
  fs::create_directories(former);
  fs::create_directories(state / "Vellarin" / "Recovery");
  std::ofstream(former / "vellarin.log") << "old log";
  std::ofstream(former / "vellarin.2.log") << "oldest log";
  fs::create_directories(logs);
  // Takes the name of one of the two former logs, so only vellarin.2.log is free to move.
  std::ofstream(logs / "vellarin.log") << "new log";

  const std::vector<std::string> notes = move_former_logs(former, logs);
  // Fatal on a mismatch, because the next line indexes the first note.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "moved " + (former / "vellarin.2.log").string() + " to " + (logs / "vellarin.2.log").string());
  EXPECT_EQ(text_of(logs / "vellarin.2.log"), "oldest log");
  // A newer log is never written over; the old one stays with its folder.
  EXPECT_EQ(text_of(logs / "vellarin.log"), "new log");
  EXPECT_EQ(text_of(former / "vellarin.log"), "old log");
  EXPECT_TRUE(move_former_logs(former, logs).empty());

  // Emptied, the folder goes; its parent stays while it holds the
  // recovery copies.
  fs::remove(former / "vellarin.log");
  // Removing the emptied folder gives no note, so an empty result doesn't mean that the disk is
  // unchanged.
  EXPECT_TRUE(move_former_logs(former, logs).empty());
  EXPECT_FALSE(fs::exists(former));
  EXPECT_TRUE(fs::exists(state / "Vellarin" / "Recovery"));
}

}  // namespace
}  // namespace vl::desktop
