// The checker over real tagged and untagged files of the shared corpus:
// conforming files give no Failed result, and a table's findings agree
// with what pdfinfo -struct shows of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "a11y/rules.hpp"
#include "cos/document.hpp"
#include "testkit/corpus.hpp"

namespace vl::a11y {
namespace {

std::optional<cos::Document> open(std::string_view name) {
  auto bytes = std::make_shared<const base::ByteVec>(testkit::read_file(testkit::corpus_dir() / name));
  auto doc = cos::Document::load(bytes);
  if (!doc.ok()) return std::nullopt;
  return std::move(doc).value();
}

std::vector<std::string> failed_rules(const Report& report) {
  std::vector<std::string> out;
  for (const RuleResult& result : report.results) {
    if (result.status == Status::Failed) out.emplace_back(rule_info(result.rule).id);
  }
  return out;
}

TEST(CorpusCheck, ConformingTaggedFilesPass) {
  VL_SKIP_WITHOUT_CORPUS();
  // The fail files break requirements the rules don't test (an annotation
  // tag's parent type, /CIDToGIDMap), so they pass too.
  for (const char* name :
       {"vera-UA1__7.11-t01-pass-a.pdf", "vera-UA1__7.18.1-t01-pass-a.pdf", "vera-UA1__7.18.5-t01-pass-a.pdf",
        "vera-UA1__7.21.3.2-t01-pass-a.pdf", "vera-UA1__7.18.1-t01-fail-a.pdf", "vera-UA1__7.18.5-t01-fail-a.pdf",
        "vera-UA1__7.21.3.2-t01-fail-a.pdf"}) {
    const auto doc = open(name);
    ASSERT_TRUE(doc) << name;
    const Report report = check(*doc, CheckOptions::defaults());
    EXPECT_EQ(failed_rules(report), std::vector<std::string>{}) << name;
  }
  // Its Figure carries /Alt (mediaClip) over an Annot element that owns the
  // Screen annotation: the annotation is hidden behind the figure's text.
  const auto media = open("vera-UA1__7.18.6.2-t01-pass-a.pdf");
  ASSERT_TRUE(media);
  const Report report = check(*media, CheckOptions::defaults());
  EXPECT_EQ(failed_rules(report), std::vector<std::string>{"alt-text-hides-annotation"});
  EXPECT_EQ(report.results[static_cast<std::size_t>(Rule::AltTextHidesAnnotation)].findings,
            (std::vector<Finding>{{0, "Figure element on page 1: alternate text hides an annotation inside it"}}));
}

TEST(CorpusCheck, TitleKeptOnlyInXmpCounts) {
  VL_SKIP_WITHOUT_CORPUS();
  // These PDF/UA-2 files have no /Info /Title; their title is dc:title.
  for (const char* name : {"vera-UA2__8.10.2.3-t01-fail-a.pdf", "vera-UA2__8.11.1-t01-pass-a.pdf",
                           "vera-UA2__8.2.5.28.2-t01-pass-a.pdf", "vera-UA2__8.4.5.3.1-t01-pass-d.pdf"}) {
    const auto doc = open(name);
    ASSERT_TRUE(doc) << name;
    const Report report = check(*doc, CheckOptions::defaults());
    EXPECT_EQ(report.results[static_cast<std::size_t>(Rule::Title)].status, Status::Passed) << name;
  }
}

TEST(CorpusCheck, UntaggedFilesFailTaggedPdfOnly) {
  VL_SKIP_WITHOUT_CORPUS();
  std::size_t checked = 0;
  for (const testkit::CorpusFile& file : testkit::corpus_manifest()) {
    if (file.has_kind("tagged") || file.has_kind("encrypted") || file.has_kind("hostile") || checked == 10) continue;
    if (!file.pages || *file.pages > 50) continue;
    const auto doc = open(file.name);
    if (!doc) continue;
    ++checked;
    const Report report = check(*doc, CheckOptions::defaults());
    EXPECT_EQ(report.results[static_cast<std::size_t>(Rule::TaggedPdf)].status, Status::Failed) << file.name;
    for (std::size_t r = static_cast<std::size_t>(Rule::FiguresAltText); r < kRuleCount; ++r) {
      EXPECT_EQ(report.results[r].status, Status::Passed) << file.name << " " << rule_info(static_cast<Rule>(r)).id;
    }
  }
  EXPECT_GT(checked, 0u);
}

TEST(CorpusCheck, TableFindingsAgreeWithTheTree) {
  VL_SKIP_WITHOUT_CORPUS();
  // pdfinfo -struct: Table > TR > TH (ColSpan 2), a TR whose TD lies under
  // another element.
  const auto doc = open("pdfium__tagged_table_bad_parent.pdf");
  ASSERT_TRUE(doc);
  const Report report = check(*doc, CheckOptions::defaults());
  std::vector<std::string> details;
  for (const Rule rule : {Rule::TableRows, Rule::TableCells, Rule::TableHeaders, Rule::TableRegularity}) {
    for (const Finding& f : report.results[static_cast<std::size_t>(rule)].findings) details.push_back(f.detail);
  }
  EXPECT_EQ(details, std::vector<std::string>{}) << testing::PrintToString(details);
}

}  // namespace
}  // namespace vl::a11y
