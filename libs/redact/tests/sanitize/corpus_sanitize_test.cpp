// Real files with scripts, XFA, attachments, hidden text, private data and
// hidden layers sanitised: the saved file passes qpdf's check, reads back
// with nothing left in any category, pdfdetach finds no embedded file,
// pdfinfo no script, and a page whose hidden layers went draws as before.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "base/read_only_bytes.hpp"
#include "redact/sanitize.hpp"
#include "redaction_fixture.hpp"
#include "testkit/corpus.hpp"

namespace vl::redact::sanitize {
namespace {

// The lines pdfinfo -js prints beyond pdfinfo's own: the scripts.
std::set<std::string> script_lines(const std::filesystem::path& pdf) {
  const auto lines = [](const std::string& text) {
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.insert(line);
    return out;
  };
  std::set<std::string> scripts = lines(testkit::run_tool({"pdfinfo", "-js", pdf.string()}).out);
  for (const std::string& line : lines(testkit::run_tool({"pdfinfo", pdf.string()}).out)) scripts.erase(line);
  return scripts;
}

// Page 1 drawn by pdftoppm at 36 dpi.
std::string drawn(const std::filesystem::path& pdf, const std::filesystem::path& out) {
  testkit::run_tool({"pdftoppm", "-r", "36", "-f", "1", "-l", "1", "-singlefile", pdf.string(), out.string()});
  const base::ByteVec bytes = testkit::read_file(out.string() + ".ppm");
  return std::string(bytes.begin(), bytes.end());
}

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
      {"pdfium__bug_765384.pdf", SanitizeCategory::LinksActionsScripts, 0},
      {"opf__225188.pdf", SanitizeCategory::HiddenText, 0},
      {"opf__225188.pdf", SanitizeCategory::PrivateData, 0},
      {"pdf20__pdf20-utf8-test.pdf", SanitizeCategory::HiddenLayers, 0},
      // pdfTeX's records of imported pages on form XObjects.
      {"pdfjs__tracemonkey.pdf", SanitizeCategory::Metadata, 0},
  };
  for (const auto& s : samples) {
    SCOPED_TRACE(s.file);
    const std::filesystem::path path = testkit::corpus_dir() / s.file;
    cos::Document document =
        testkit::load_or_fail<cos::Document>(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path)));
    const std::vector<CategoryCount> before = scan_hidden_information(document);
    EXPECT_GT(count_in(before, s.found), 0u);
    if (s.count > 0) {
      EXPECT_EQ(count_in(before, s.found), s.count);
    }
    const auto report = sanitize_all(document);
    ASSERT_TRUE(report.ok()) << report.error().fmt();

    testkit::ScratchDir dir;
    const testing::Saved saved = testing::save_and_read(document, dir, "sanitized.pdf");
    // A stream the input cannot decode is kept as it was: qpdf then warns
    // about it in the output as it does in the input.
    const bool input_clean = testkit::run_tool({"qpdf", "--check", path.string()}).exited_with(0);
    EXPECT_TRUE(saved.check || !input_clean) << saved.check_output;
    EXPECT_NE(testkit::run_tool({"pdfdetach", "-list", saved.path.string()}).out.find("0 embedded files"),
              std::string::npos);
    EXPECT_TRUE(script_lines(saved.path).empty()) << "pdfinfo still lists scripts";
    EXPECT_EQ(saved.qdf.find("/PTEX."), std::string::npos) << "an imported page's record is left";
    if (s.found == SanitizeCategory::LinksActionsScripts && s.file == std::string("pdfium__email_recommended.pdf")) {
      EXPECT_FALSE(script_lines(path).empty()) << "pdfinfo never listed its scripts";
    }
    if (s.found == SanitizeCategory::HiddenLayers) {
      EXPECT_TRUE(drawn(path, dir / "before") == drawn(saved.path, dir / "after")) << "the page draws otherwise";
    }
    const cos::Document reread = testkit::load_or_fail<cos::Document>(
        std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(saved.path)));
    for (const CategoryCount& c : scan_hidden_information(reread)) {
      EXPECT_EQ(c.count, 0u) << category_id(c.category);
    }
  }
}

}  // namespace
}  // namespace vl::redact::sanitize
