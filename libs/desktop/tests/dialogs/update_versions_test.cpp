// Release version texts: what parses, and which of two is newer, with
// pre-releases ordered before their release as semantic versioning says.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dialogs/updates/versions.hpp"

namespace vl::desktop::updates {
namespace {

TEST(UpdateVersions, ParsesReleaseTextsAndRefusesTheRest) {
  struct Case {
    std::string text;
    std::optional<Version> parsed;
  };
  const std::vector<Case> cases = {
      {"1.2", Version{1, 2, 0, {}}},
      {"V1.2.3-beta.1", Version{1, 2, 3, {"beta", "1"}}},
      {"0.1.0-preview.2", Version{0, 1, 0, {"preview", "2"}}},
      {"  v2.4.0+build.7 ", Version{2, 4, 0, {}}},
      {"vV3", Version{3, 0, 0, {}}},
      {"18446744073709551615.0.0", Version{18446744073709551615u, 0, 0, {}}},
      {"1.2.3.4", std::nullopt},
      {"1..3", std::nullopt},
      {"x1.2", std::nullopt},
      {"", std::nullopt},
      {"1.2.-3", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"1.0.0-", std::nullopt},
      {"1.0.0-rc..1", std::nullopt},
      {"1.0.0-rc_1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_version(c.text), c.parsed) << c.text;
}

TEST(UpdateVersions, NewerComparesNumbersThenPreReleases) {
  struct Case {
    std::string latest;
    std::string current;
    bool newer;
  };
  const std::vector<Case> cases = {
      {"1.2.1", "1.2.0", true},
      {"1.10.0", "1.9.9", true},
      {"2.0.0", "10.0.0", false},
      {"1.2", "1.2.0", false},
      {"V2.0.0", "v2.0.0", false},
      {"not a version", "1.0.0", false},
      {"1.0.0", "garbage", false},
      // A pre-release is older than its release, never newer.
      {"0.1.0", "0.1.0-preview.2", true},
      {"0.1.0-preview.2", "0.1.0", false},
      {"0.1.1-alpha", "0.1.0", true},
      // Pre-releases by their dot parts: numbers as numbers, numbers
      // before words, words by their bytes, more parts after fewer.
      {"0.1.0-preview.10", "0.1.0-preview.2", true},
      {"0.1.0-preview.2", "0.1.0-preview.10", false},
      {"1.0.0-alpha.1", "1.0.0-alpha", true},
      {"1.0.0-alpha.beta", "1.0.0-alpha.1", true},
      {"1.0.0-beta", "1.0.0-alpha.beta", true},
      {"1.0.0-beta.11", "1.0.0-beta.2", true},
      {"1.0.0-rc.1", "1.0.0-beta.11", true},
      {"1.0.0-RC.1", "1.0.0-rc.1", false},
      {"1.0.0-rc.1+build.5", "1.0.0-rc.1", false},
      {"1.0.0-preview.02", "1.0.0-preview.2", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_newer(c.latest, c.current), c.newer) << c.latest << " vs " << c.current;
}

TEST(UpdateVersions, AnnouncedWithoutPrefixOrSpace) {
  EXPECT_EQ(shown_version(" V2.0.0 "), "2.0.0");
  EXPECT_EQ(shown_version("vv1.0-rc.1"), "1.0-rc.1");
}

}  // namespace
}  // namespace vl::desktop::updates
