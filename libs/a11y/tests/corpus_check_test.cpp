// The checker over real tagged and untagged files of the shared corpus:
// conforming files give no Failed result, a table's findings agree with
// what pdfinfo -struct shows of it, and the tree record and headings agree
// with pdfinfo's tag tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "a11y/headings.hpp"
#include "a11y/rules.hpp"
#include "a11y/struct_tree.hpp"
#include "a11y/structure.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "model/page.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::a11y {
namespace {

std::optional<cos::Document> open(std::string_view name) {
  auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / name));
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

// Where each file's annotations are tagged, by the element its
// /StructParent number leads to through the parent tree. The 7.18.1 fail
// file's Highlight is held by the H1 its number leads to (veraPDF faults the
// element's type, which this rule doesn't ask about); the form's parent
// tree is a number tree of kids with limits. In the 7.18.1 pass file the
// Link's number is then pointed at the page's entry, and at no entry.
TEST(CorpusCheck, AnnotationsAreTaggedWhereTheirParentTreeEntryLeads) {
  VL_SKIP_WITHOUT_CORPUS();
  struct Case {
    const char* name;
    Status annotations;
    Status form_fields;
  };
  const Case cases[] = {
      {"vera-UA1__7.18.1-t01-pass-a.pdf", Status::Passed, Status::Passed},
      {"vera-UA1__7.18.1-t01-fail-a.pdf", Status::Passed, Status::Passed},
      {"vera-UA1__7.18.5-t01-pass-a.pdf", Status::Passed, Status::Passed},
      {"vera-UA1__7.18.6.2-t01-pass-a.pdf", Status::Passed, Status::Passed},
      {"pdfjs__annotation-button-widget.pdf", Status::Passed, Status::Passed},
      {"pdfjs__annotation-freetext.pdf", Status::Failed, Status::Passed},
      {"pdfjs__prefilled_f1040.pdf", Status::Passed, Status::Failed},
      {"pdfjs__tracemonkey.pdf", Status::Passed, Status::Passed},
  };
  for (const Case& c : cases) {
    const auto doc = open(c.name);
    ASSERT_TRUE(doc) << c.name;
    const Report report = check(*doc, CheckOptions::defaults());
    EXPECT_EQ(report.results[static_cast<std::size_t>(Rule::TaggedAnnotations)].status, c.annotations) << c.name;
    EXPECT_EQ(report.results[static_cast<std::size_t>(Rule::TaggedFormFields)].status, c.form_fields) << c.name;
  }
  // The pass file's Link (object 9) has /StructParent 3; the parent tree
  // maps 2 to the page's marked content and 3 to the Link element.
  for (const std::int64_t key : {std::int64_t{2}, std::int64_t{7}}) {
    auto doc = open("vera-UA1__7.18.1-t01-pass-a.pdf");
    ASSERT_TRUE(doc);
    ASSERT_TRUE(
        doc->update_dictionary(9, 0, [&](cos::Dictionary& d) { d.set("StructParent", cos::Object::integer(key)); })
            .ok());
    const Report report = check(*doc, CheckOptions::defaults());
    const RuleResult& result = report.results[static_cast<std::size_t>(Rule::TaggedAnnotations)];
    EXPECT_EQ(result.status, Status::Failed) << key;
    EXPECT_EQ(result.findings, (std::vector<Finding>{{0, "Link annotation on page 1 isn't tagged"}})) << key;
  }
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

// One element a line, indented two spaces a level, as pdfinfo -struct
// prints them. pdfinfo leaves out an element of a type that is not
// standard, with everything below it; so does this outline.
std::string outline(const StructTree& tree) {
  std::string out;
  std::vector<std::pair<std::size_t, std::size_t>> stack;  // element, level
  for (auto it = tree.roots().rbegin(); it != tree.roots().rend(); ++it) stack.emplace_back(*it, 0);
  while (!stack.empty()) {
    const auto [index, level] = stack.back();
    stack.pop_back();
    if (!structure::is_standard_type(tree.type(index))) continue;
    out += std::string(2 * level, ' ') + std::string(tree.type(index)) + "\n";
    const auto children = tree.children(index);
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(*it, level + 1);
  }
  return out;
}

// pdfinfo -struct reduced to the indented type of each element: attribute
// and text lines, and the object lines of annotation references, dropped.
std::string peer_outline(const std::string& printed) {
  std::string out;
  std::istringstream in(printed);
  for (std::string line; std::getline(in, line);) {
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos || line[indent] == '/' || line[indent] == '"') continue;
    std::string type = line.substr(indent, line.find(' ', indent) - indent);
    if (type == "Object") continue;
    if (type.ends_with(':')) type.pop_back();
    out += std::string(indent, ' ') + type + "\n";
  }
  return out;
}

// GCC 12 at -O2 and above takes the heading depth for read while it is
// unset.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Heading levels as the outline gives them: the digit of H1 to H6, and for
// H the Part, Sect and Art elements above it (at least 1). A heading's own
// subtree holds no further headings.
std::vector<int> outline_heading_levels(const std::string& text) {
  std::vector<int> out;
  std::vector<std::string> path;
  std::optional<std::size_t> inside_heading;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::size_t depth = line.find_first_not_of(' ') / 2;
    const std::string type = line.substr(depth * 2);
    path.resize(depth);
    if (inside_heading && depth > *inside_heading) continue;
    inside_heading.reset();
    if (type == "H" || (type.size() == 2 && type[0] == 'H' && type[1] >= '1' && type[1] <= '6')) {
      int sections = 0;
      for (const std::string& up : path) sections += up == "Part" || up == "Sect" || up == "Art" ? 1 : 0;
      out.push_back(type == "H" ? std::max(sections, 1) : type[1] - '0');
      inside_heading = depth;
    }
    path.push_back(type);
  }
  return out;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(CorpusCheck, TreesAndHeadingsAgreeWithPdfinfo) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdfinfo")) GTEST_SKIP() << "no pdfinfo";
  struct Case {
    const char* name;
    std::size_t headings;
  };
  // Custom types that map to themselves under the root; a table whose TD
  // lies outside its row; Document/Part/Sect; Sect over two P; H1 to H3; a form of some 1,500 elements; a heading
  // beside a link. (PDF 2.0 types such as Title are standard here, while
  // pdfinfo follows their role map: files using them are left out.)
  const Case cases[] = {
      {"pdfium__tagged_nested.pdf", 0},
      {"pdfium__tagged_table_bad_parent.pdf", 0},
      {"opf__504076.pdf", 0},
      {"pdfjs__outlines_se.pdf", 0},
      {"pdf20__pdf20-utf8-test.pdf", 3},
      {"pdfjs__prefilled_f1040.pdf", 4},
      {"vera-UA1__7.18.5-t01-pass-a.pdf", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto doc = open(c.name);
    ASSERT_TRUE(doc);
    const auto peer = testkit::run_tool({"pdfinfo", "-struct", (testkit::corpus_dir() / c.name).string()});
    ASSERT_EQ(peer.exit_code, 0) << peer.err;
    const std::string ours = outline(structure::read_tree(*doc, model::pages(*doc)));
    EXPECT_EQ(ours, peer_outline(peer.out));
    std::vector<int> levels;
    for (const headings::Heading& h : headings::collect_headings(*doc)) levels.push_back(h.level);
    EXPECT_EQ(levels, outline_heading_levels(ours));
    EXPECT_EQ(levels.size(), c.headings);
  }
}

}  // namespace
}  // namespace vl::a11y
