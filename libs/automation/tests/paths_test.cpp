#include "automation/paths.hpp"

#include <gtest/gtest.h>

#include <string>

#include "testkit/scratch_dir.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;

TEST(OutputPathIn, KeepsSafeCharactersAndReplacesTheRest) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      // Letters, digits, spaces and the six allowed marks stay.
      {"Report (final), v2.1_a-b.pdf", "Report (final), v2.1_a-b.pdf"},
      // Separators and other marks become underscores.
      {"a/b:c?d.pdf", "a_b_c_d.pdf"},
      // Letters and digits of any script stay.
      {"Über Ωmega ٣.pdf", "Über Ωmega ٣.pdf"},
      // An empty name gets an underscore.
      {"", "_"},
      // So does a name made only of full stops.
      {"..", "_.."},
      // A backslash is not a separator here but is still replaced.
      {"a\\b", "a_b"},
      // Control characters are replaced.
      {"a\tb", "a_b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(output_path_in("out", c.name), fs::path("out") / c.expected) << c.name;
  }
}

TEST(SafeFileName, ReplacesOnlySeparatorsAndControls) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      // Separators and the drive mark become underscores.
      {"a/b:c\\d.pdf", "a_b_c_d.pdf"},
      // Every other mark stays as the user wrote it.
      {"Q&A #3? [draft]*.pdf", "Q&A #3? [draft]*.pdf"},
      // C0, DEL and C1 controls are replaced; letters of any script stay.
      {"a\tb\x7f\u0085\u00e9", "a_b__\u00e9"},
      // A path climbing up stays one name.
      {"../x", ".._x"},
      // A name of full stops or nothing gets an underscore in front.
      {"...", "_..."},
      {"", "_"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(safe_file_name("out", c.name), fs::path("out") / c.expected) << c.name;
  }
}

TEST(UniquePdfPath, TakesTheFirstFreeNumber) {
  testkit::ScratchDir folder;
  EXPECT_EQ(unique_pdf_path(folder.path(), "part"), folder.path() / "part.pdf");
  testkit::write_file(folder / "part.pdf", base::as_bytes("x"));
  testkit::write_file(folder / "part (2).pdf", base::as_bytes("x"));
  EXPECT_EQ(unique_pdf_path(folder.path(), "part"), folder.path() / "part (3).pdf");
  // A dangling link is taken too: writing through it would land elsewhere.
  fs::create_symlink(folder.path() / "nowhere", folder.path() / "part (3).pdf");
  EXPECT_EQ(unique_pdf_path(folder.path(), "part"), folder.path() / "part (4).pdf");
  // The stem is made safe like a document name.
  EXPECT_EQ(unique_pdf_path(folder.path(), "a/b?"), folder.path() / "a_b?.pdf");
}

// The name as given while it is free, else a numbered name that always ends
// in a lower-case ".pdf".
TEST(FreePdfPath, KeepsTheNameUntilItIsTaken) {
  testkit::ScratchDir folder;
  for (const char* name : {"scan.PDF", "scan.pdf", "notes"}) testkit::write_file(folder / name, base::as_bytes("x"));
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"report.pdf", "report.pdf"}, {"scan.PDF", "scan (2).pdf"}, {"scan.pdf", "scan (2).pdf"},
      {"notes", "notes.pdf"},       {"a:b.pdf", "a_b.pdf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(free_pdf_path(folder.path(), c.name).value(), folder.path() / c.expected) << c.name;
  }
}

TEST(UniquePdfPath, GivesNoneRatherThanOverwriteWhenEveryNumberIsTaken) {
  testkit::ScratchDir folder;
  testkit::write_file(folder / "full.pdf", base::as_bytes("x"));
  for (int n = 2; n <= 9998; ++n) {
    testkit::write_file(folder / ("full (" + std::to_string(n) + ").pdf"), base::as_bytes("x"));
  }
  EXPECT_EQ(unique_pdf_path(folder.path(), "full"), folder.path() / "full (9999).pdf");
  testkit::write_file(folder / "full (9999).pdf", base::as_bytes("x"));
  EXPECT_EQ(unique_pdf_path(folder.path(), "full"), std::nullopt);
}

TEST(NormalizePath, ResolvesDotsLexically) {
  const struct {
    const char* path;
    const char* expected;  // nullptr: none
  } cases[] = {
      // "." is dropped and ".." removes the name before it.
      {"a/./b/../c", "a/c"},
      // Nothing before a leading "..".
      {"../a", nullptr},
      // The root stays and cannot be climbed out of.
      {"/x/../..", nullptr},
      // An absolute path keeps its root.
      {"/work/in/../a.pdf", "/work/a.pdf"},
      // A trailing separator leaves no empty name.
      {"a/b/", "a/b"},
      // Everything removed leaves an empty relative path.
      {"a/..", ""},
  };
  for (const auto& c : cases) {
    const auto got = normalize_path(c.path);
    if (c.expected == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.path;
    } else {
      ASSERT_TRUE(got.has_value()) << c.path;
      EXPECT_EQ(*got, fs::path(c.expected)) << c.path;
    }
  }
}

}  // namespace
}  // namespace vl::automation
