// Refreshed appearances against qpdf's own: every value that pdftotext
// finds in qpdf --generate-appearances output of a filled form it also
// finds in ours; and every file we write passes qpdf --check.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "forms/read_fields.hpp"
#include "forms/widget_state.hpp"
#include "test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::forms {
namespace {

// Splits on white space and merges repeated words, so a comparison says whether a word occurs, not
// how often or where.
std::set<std::string> words(const std::string& text) {
  std::set<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.insert(w);
  return out;
}

TEST(RefreshPeer, FilledFormShowsWhatQpdfShows) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdftotext")) GTEST_SKIP() << "no peer tools";
  const std::filesystem::path source = testkit::corpus_dir() / "pdfjs__prefilled_f1040.pdf";
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(source)));
  ASSERT_TRUE(loaded.ok());
  cos::Document doc = std::move(loaded).value();
  std::size_t text_widgets = 0;
  for (const Field& f : read_fields(doc)) {
    // Counts widgets and not fields, since one field can be shown in several places.
    if (f.kind == FieldKind::Text) text_widgets += f.widgets.size();
  }
  EXPECT_GE(text_widgets, 197u);
  ASSERT_TRUE(refresh_all_appearances(doc).ok());
  const auto ours = test::write_temp("ours.pdf", test::saved(doc));
  const auto theirs = ours.parent_path() / "qpdf.pdf";
  // qpdf works from the source and not from our output, so the two results are independent. Its
  // exit status 3 means success with warnings, which is accepted here; our own file must pass
  // --check with 0.
  const testkit::ProcessResult generated =
      testkit::run_tool({"qpdf", "--generate-appearances", source.string(), theirs.string()});
  ASSERT_TRUE(generated.exited_with(0) || generated.exited_with(3)) << generated.describe();
  const testkit::ProcessResult checked = testkit::run_tool({"qpdf", "--check", ours.string()});
  EXPECT_TRUE(checked.exited_with(0)) << checked.out << checked.err;

  // Both files are read over pages 1 and 2, and "-" sends the text to standard output.
  const testkit::ProcessResult our_text = testkit::run_tool({"pdftotext", "-f", "1", "-l", "2", ours.string(), "-"});
  const testkit::ProcessResult their_text =
      testkit::run_tool({"pdftotext", "-f", "1", "-l", "2", theirs.string(), "-"});
  ASSERT_TRUE(our_text.ok() && their_text.ok());
  const std::set<std::string> our_words = words(our_text.out);
  std::size_t values = 0;
  for (const Field& f : read_fields(doc)) {
    if (f.kind != FieldKind::Text || f.value.empty()) continue;
    for (const std::string& w : words(f.value[0])) {
      // A word that is missing from qpdf's text proves nothing about ours, so it is not counted,
      // for example when its widget is on a later page.
      if (their_text.out.find(w) == std::string::npos) continue;
      ++values;
      // The substring search covers words that pdftotext joins to their neighbours, as in
      // "foobar,".
      EXPECT_TRUE(our_words.contains(w) || our_text.out.find(w) != std::string::npos) << f.name << ": " << w;
    }
  }
  // The form carries one filled text value.
  EXPECT_GE(values, 1u);
  EXPECT_NE(our_text.out.find("foobar"), std::string::npos);
}

}  // namespace
}  // namespace vl::forms
