#include <gtest/gtest.h>

#include <fstream>

#include "automation/session.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;

TEST(ResolvePath, KeepsEveryPathInsideTheRootWhateverItSpells) {
  const testkit::ScratchDir temp;
  const fs::path work = temp / "work";
  fs::create_directories(work / "in");
  fs::create_directories(temp / "elsewhere");
  std::ofstream(work / "a.pdf") << "a";
  std::ofstream(work / "in" / "a.pdf") << "a";
  std::ofstream(temp / "elsewhere" / "a.pdf") << "a";
  fs::create_directory_symlink(temp / "elsewhere", work / "link");
  fs::create_symlink(work / "gone", work / "dangling");
  fs::create_symlink(work / "in", work / "inner");

  Session session;
  // Without a root the text is used as it is.
  EXPECT_EQ(session.resolve_path("../x.pdf", false).value(), fs::path("../x.pdf"));
  ASSERT_TRUE(session.with_root(work).ok());
  const fs::path root = fs::canonical(work);
  const std::string absolute_inside = (root / "in" / "a.pdf").string();
  std::string climb_past_top = "../../";
  for (const auto& part : root.relative_path()) climb_past_top += part.empty() ? "" : "../";
  climb_past_top += (root.relative_path() / "a.pdf").string();
  const std::string outside = " is outside the allowed directory " + root.string();

  const struct {
    const char* text;
    bool allow_missing;
    fs::path expected;    // empty: refused
    const char* refusal;  // nullptr: the outside message
  } cases[] = {
      {"in/a.pdf", false, root / "in" / "a.pdf", nullptr},
      // "." and ".." are resolved below the root.
      {"in/../a.pdf", false, root / "a.pdf", nullptr},
      {"../work/a.pdf", false, root / "a.pdf", nullptr},
      // ".." past the file system's root is ignored.
      {climb_past_top.c_str(), false, root / "a.pdf", nullptr},
      // Climbing out, or starting elsewhere, is refused.
      {"../x.pdf", true, {}, nullptr},
      {"../elsewhere/a.pdf", false, {}, nullptr},
      {"/../x.pdf", true, {}, nullptr},
      // An absolute path inside the root is fine.
      {absolute_inside.c_str(), false, root / "in" / "a.pdf", nullptr},
      // A link leading out is refused whether or not the file exists.
      {"link/a.pdf", false, {}, nullptr},
      {"link/new.pdf", true, {}, nullptr},
      // A link to nothing could later point anywhere.
      {"dangling", true, {}, nullptr},
      {"dangling/x.pdf", true, {}, nullptr},
      // A link that stays inside resolves to its target.
      {"inner/a.pdf", false, root / "in" / "a.pdf", nullptr},
      // Folders that do not exist yet are fine for outputs only.
      {"new/deep/out.pdf", true, root / "new" / "deep" / "out.pdf", nullptr},
      {"new/deep/out.pdf", false, {}, "new/deep/out.pdf: No such file or directory"},
  };
  for (const auto& c : cases) {
    const auto got = session.resolve_path(c.text, c.allow_missing);
    if (!c.expected.empty()) {
      ASSERT_TRUE(got.ok()) << c.text << ": " << got.error().message();
      EXPECT_EQ(got.value(), c.expected) << c.text;
      continue;
    }
    ASSERT_FALSE(got.ok()) << c.text << " gave " << got.value();
    EXPECT_EQ(got.error().message(), c.refusal ? std::string(c.refusal) : c.text + outside);
    EXPECT_EQ(got.error().kind(), ToolError::Kind::Failed);
  }
}

}  // namespace
}  // namespace vl::automation
