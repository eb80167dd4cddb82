/*
 * Checks three small pieces of the automation library: the session's root folder, the conversion
 * of page numbers counted from 1 into indices counted from 0, and the JSON text writers. The root
 * test works on a real folder tree with a symbolic link and moves the process's current folder for
 * a moment. The other two tests compare exact results and touch no files.
 */
#include "automation/session.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "automation/json_text.hpp"
#include "automation/pages.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;

TEST(Session, RootIsAnExistingFolderInCanonicalForm) {
  const testkit::ScratchDir temp;
  const fs::path& folder = temp.path();
  fs::create_directory(folder / "sub");
  std::ofstream(folder / "file.pdf") << "x";
  fs::create_symlink(folder / "sub", folder / "link");

  Session session;
  EXPECT_FALSE(session.root().has_value());
  // A file is refused and the root stays unset.
  const auto on_file = session.with_root(folder / "file.pdf");
  ASSERT_FALSE(on_file.ok());
  EXPECT_EQ(on_file.error(), "the root must be a folder");
  EXPECT_FALSE(session.root().has_value());
  // A missing path fails with the system's text.
  const auto missing = session.with_root(folder / "gone");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), std::make_error_code(std::errc::no_such_file_or_directory).message());
  // A relative path through a link is stored absolute with the link resolved.
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  // Step by step, link leads to sub, sub/.. is the folder again, and the second link leads to sub
  // once more. A root kept as typed would fail the comparison below.
  ASSERT_TRUE(session.with_root("link/../link").ok());
  fs::current_path(before);
  EXPECT_EQ(session.root(), fs::canonical(folder / "sub"));
}

TEST(ZeroBasedPages, KeepsOrderAndRefusesNumbersBelowOne) {
  const std::int64_t ok[] = {3, 1, 3};
  EXPECT_EQ(zero_based_pages(ok).value(), (std::vector<std::size_t>{2, 0, 2}));
  const std::int64_t bad[] = {2, 0, -1};
  // The first bad number in list order is the one named: 2 passes, 0 stops it, and -1 is not
  // reported.
  const auto refused = zero_based_pages(bad);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "page numbers start at 1 (got 0)");
  EXPECT_EQ(refused.error().kind(), ToolError::Kind::InvalidArgument);
  EXPECT_TRUE(zero_based_pages({}).value().empty());
}

TEST(JsonText, WritesSortedKeysTwoSpacesAndEmptyContainersInline) {
  nlohmann::json value;
  // Keys go in as b, a, c, so the sorted output cannot come from insertion order.
  value["b"] = nlohmann::json::array();
  value["a"] = {{"z", 1}, {"y", nullptr}};
  value["c"] = nlohmann::json::object();
  EXPECT_EQ(pretty_json(value),
            "{\n"
            "  \"a\": {\n"
            "    \"y\": null,\n"
            "    \"z\": 1\n"
            "  },\n"
            "  \"b\": [],\n"
            "  \"c\": {}\n"
            "}");
  EXPECT_EQ(compact_json(value), R"({"a":{"y":null,"z":1},"b":[],"c":{}})");
  // Bad UTF-8 is replaced, never refused.
  EXPECT_EQ(quoted("a\xff"), "\"a\xEF\xBF\xBD\"");
  EXPECT_EQ(quoted("say \"hi\"\\\n"), R"("say \"hi\"\\\n")");
}

}  // namespace
}  // namespace vl::automation
