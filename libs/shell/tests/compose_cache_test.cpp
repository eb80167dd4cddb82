#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "shell/window.hpp"
#include "testkit/scoped_variable.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::shell {
namespace {

namespace fs = std::filesystem;

TEST(ComposeCache, TheFolderIsVellarinsInTheUsersCacheOrThePortableOneUnlessOneIsChosen) {
  const struct {
    const char* chosen;
    const char* xdg_cache;
    const char* home;
    std::optional<fs::path> portable;
    std::optional<fs::path> folder;
  } cases[] = {
      {"", "/c", "/h", std::nullopt, fs::path("/c/Vellarin/compose")},
      {"", "relative", "/h", std::nullopt, fs::path("/h/.cache/Vellarin/compose")},
      {"", "", "/h", std::nullopt, fs::path("/h/.cache/Vellarin/compose")},
      {"", "", "relative", std::nullopt, std::nullopt},
      {"", "/c", "/h", fs::path("/p/VellarinData"), fs::path("/p/VellarinData/compose")},
      {"/mine", "/c", "/h", std::nullopt, std::nullopt},
      {"/mine", "/c", "/h", fs::path("/p/VellarinData"), std::nullopt},
  };
  for (const auto& c : cases) {
    const testkit::ScopedVariable chosen("XCOMPOSECACHE", c.chosen);
    const testkit::ScopedVariable cache("XDG_CACHE_HOME", c.xdg_cache);
    const testkit::ScopedVariable home("HOME", c.home);
    EXPECT_EQ(compose_cache_folder(c.portable), c.folder)
        << c.chosen << " " << c.xdg_cache << " " << c.home << " " << c.portable.value_or("").string();
  }
}

// Made for the user alone even under a umask that lets the group write
// (libX11 ignores such a folder), and named for libX11; a folder named
// already stays.
TEST(ComposeCache, KeepingItMakesAFolderOnlyTheUserCanWriteAndNamesIt) {
  const testkit::ScratchDir scratch;
  const testkit::ScopedVariable chosen("XCOMPOSECACHE", "");
  const testkit::ScopedVariable cache("XDG_CACHE_HOME", scratch.path().string());
  const mode_t old_mask = ::umask(0002);
  keep_compose_cache(std::nullopt);
  ::umask(old_mask);
  const fs::path folder = scratch.path() / "Vellarin" / "compose";
  ASSERT_NE(std::getenv("XCOMPOSECACHE"), nullptr);
  EXPECT_EQ(fs::path(std::getenv("XCOMPOSECACHE")), folder);
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  const testkit::ScopedVariable other("XCOMPOSECACHE", "/elsewhere");
  keep_compose_cache(std::nullopt);
  EXPECT_STREQ(std::getenv("XCOMPOSECACHE"), "/elsewhere");
}

}  // namespace
}  // namespace vl::shell
