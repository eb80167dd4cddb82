/*
 * Checks where the compose cache of libX11 is kept: in a folder under the program's caches,
 * announced through XCOMPOSECACHE unless that variable already names one. The tests work on the
 * process's own environment and umask, which all its threads share.
 */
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

TEST(ComposeCache, TheFolderIsInTheProgramsCacheFolderUnlessOneIsChosen) {
  const struct {
    const char* chosen;
    std::optional<fs::path> caches;
    std::optional<fs::path> folder;
  } cases[] = {
      {"", fs::path("/c/vellarin"), fs::path("/c/vellarin/compose")},
      {"", fs::path("/p/VellarinData"), fs::path("/p/VellarinData/compose")},
      {"", std::nullopt, std::nullopt},
      {"/mine", fs::path("/c/vellarin"), std::nullopt},
  };
  for (const auto& c : cases) {
    const testkit::ScopedVariable chosen("XCOMPOSECACHE", c.chosen);
    EXPECT_EQ(compose_cache_folder(c.caches), c.folder) << c.chosen << " " << c.caches.value_or("").string();
  }
}

// Made for the user alone even under a umask that lets the group write
// (libX11 ignores such a folder), and named for libX11; a folder named
// already stays.
TEST(ComposeCache, KeepingItMakesAFolderOnlyTheUserCanWriteAndNamesIt) {
  const testkit::ScratchDir scratch;
  const testkit::ScopedVariable chosen("XCOMPOSECACHE", "");
  const fs::path caches = scratch.path() / "vellarin";
  // Under this mask a folder made with mode 0777 would end up 0775, writable by the group. The
  // mask is put back straight after the call, before any assertion can leave the test.
  const mode_t old_mask = ::umask(0002);
  keep_compose_cache(caches);
  ::umask(old_mask);
  const fs::path folder = caches / "compose";
  // Checked first because a path cannot be built from a null pointer.
  ASSERT_NE(std::getenv("XCOMPOSECACHE"), nullptr);
  EXPECT_EQ(fs::path(std::getenv("XCOMPOSECACHE")), folder);
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The mask drops the file type bits, leaving the permissions alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  const testkit::ScopedVariable other("XCOMPOSECACHE", "/elsewhere");
  keep_compose_cache(caches);
  EXPECT_STREQ(std::getenv("XCOMPOSECACHE"), "/elsewhere");
}

}  // namespace
}  // namespace vl::shell
