// Real files with scripts, XFA and attachments sanitised: the saved file
// passes qpdf's check, reads back with nothing left in any category, and
// pdfdetach finds no embedded file.
#include <gtest/gtest.h>

#include "redact/sanitize.hpp"
#include "redaction_fixture.hpp"
#include "testkit/corpus.hpp"

namespace vl::redact::sanitize {
namespace {

std::uint64_t count_in(const std::vector<CategoryCount>& counts, SanitizeCategory category) {
  return counts[static_cast<std::size_t>(category)].count;
}

TEST(CorpusSanitize, NothingIsLeftInAnyCategory) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testing::peers_available() || !testkit::tool_available("pdfdetach")) GTEST_SKIP() << "peer tools missing";
  const struct {
    const char* file;
    SanitizeCategory found;  // a category the file is known to hold
    std::uint64_t count;     // as pdfdetach lists the files; 0: not compared
  } samples[] = {
      {"pdfjs__issue17056.pdf", SanitizeCategory::Attachments, 1},
      {"pdfium__email_recommended.pdf", SanitizeCategory::LinksActionsScripts, 0},
  };
  for (const auto& s : samples) {
    SCOPED_TRACE(s.file);
    const std::filesystem::path path = testkit::corpus_dir() / s.file;
    cos::Document document =
        testkit::load_or_fail<cos::Document>(std::make_shared<const base::ByteVec>(testkit::read_file(path)));
    const std::vector<CategoryCount> before = scan_hidden_information(document);
    EXPECT_GT(count_in(before, s.found), 0u);
    if (s.count > 0) {
      EXPECT_EQ(count_in(before, s.found), s.count);
    }
    const auto report = sanitize_all(document);
    ASSERT_TRUE(report.ok()) << report.error().fmt();

    testkit::ScratchDir dir;
    const testing::Saved saved = testing::save_and_read(document, dir, "sanitized.pdf");
    EXPECT_TRUE(saved.check) << saved.check_output;
    EXPECT_NE(testkit::run_tool({"pdfdetach", "-list", saved.path.string()}).out.find("0 embedded files"),
              std::string::npos);
    const cos::Document reread =
        testkit::load_or_fail<cos::Document>(std::make_shared<const base::ByteVec>(testkit::read_file(saved.path)));
    for (const CategoryCount& c : scan_hidden_information(reread)) {
      EXPECT_EQ(c.count, 0u) << category_id(c.category);
    }
  }
}

}  // namespace
}  // namespace vl::redact::sanitize
