// The long tools that write files (optimising, pages as pictures,
// PostScript and office exports) tell their steps through the session's
// progress, and a stop asked part way fails with "cancelled" and leaves no
// file of the call behind, temporary ones included.
#include <gtest/gtest.h>

#include <vector>

#include "text_pdf.hpp"

namespace vl::automation {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct LongTool {
  const char* tool;
  Json args;  // "doc" is added
  std::size_t steps;
  bool ends_at_total;  // the last step says done == total
};

std::vector<LongTool> long_tools() {
  return {
      {"doc_optimize", {{"path", "out/small.pdf"}}, 5, false},
      {"doc_reduce", {{"path", "out/small.pdf"}}, 5, false},
      {"doc_export_images", {{"folder", "out/pictures"}, {"dpi", 36}}, 4, true},
      {"doc_export_office", {{"path", "out/book.ps"}}, 4, true},
      {"doc_export_office", {{"path", "out/book.docx"}}, 4, true},
  };
}

std::vector<fs::path> files_under(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) found.push_back(entry.path());
  return found;
}

TEST(LongToolProgress, StepsRiseToTheirTotal) {
  for (const LongTool& row : long_tools()) {
    SCOPED_TRACE(row.tool + (" " + row.args.dump()));
    Session session;
    const testkit::ScratchDir temp;
    ASSERT_TRUE(session.with_root(temp.path()).ok());
    Json args = row.args;
    args["doc"] = test::open_pdf(session, test::numbered_pdf(4));
    std::vector<base::ProgressStep> steps;
    session.set_progress(base::Progress([&](const base::ProgressStep& step) { steps.push_back(step); }));
    test::call(session, row.tool, args);
    ASSERT_EQ(steps.size(), row.steps);
    for (std::size_t k = 0; k < steps.size(); ++k) {
      EXPECT_GT(steps[k].total, 0u);
      EXPECT_FALSE(steps[k].message.empty());
      if (k > 0) {
        EXPECT_GE(steps[k].done, steps[k - 1].done) << steps[k].message;
      }
    }
    EXPECT_EQ(steps.back().done == steps.back().total, row.ends_at_total) << steps.back().message;
  }
}

TEST(LongToolProgress, AStopPartWayLeavesNoFileBehind) {
  for (const LongTool& row : long_tools()) {
    // After the first step and just before the last one.
    for (const std::size_t after : {std::size_t{1}, row.steps - 1}) {
      SCOPED_TRACE(row.tool + (" " + row.args.dump()) + " stopped after step " + std::to_string(after));
      Session session;
      const testkit::ScratchDir temp;
      ASSERT_TRUE(session.with_root(temp.path()).ok());
      Json args = row.args;
      args["doc"] = test::open_pdf(session, test::numbered_pdf(4));
      std::size_t told = 0;
      session.set_progress(base::Progress([&](const base::ProgressStep&) { ++told; }, [&] { return told >= after; }));
      EXPECT_EQ(test::refusal(session, row.tool, args), "cancelled");
      EXPECT_EQ(told, after);
      EXPECT_EQ(files_under(temp.path()), std::vector<fs::path>{});
    }
  }
}

// Applying marks on many pages works on a copy: each marked page is
// redacted, then checked, and a stop part way leaves every page and mark
// as it was.
TEST(LongToolProgress, RedactionStepsTwicePerPageAndAStopChangesNothing) {
  Session session;
  const Json doc = test::open_pdf(session, test::numbered_pdf(4));
  test::call(session, "redact_mark", {{"doc", doc}, {"whole_pages", true}, {"pages", {1, 2, 4}}});
  const std::vector<std::string> before = test::page_texts(session, doc);
  for (const std::size_t after : {std::size_t{1}, std::size_t{3}, std::size_t{5}}) {
    SCOPED_TRACE(after);
    std::size_t told = 0;
    session.set_progress(base::Progress([&](const base::ProgressStep&) { ++told; }, [&] { return told >= after; }));
    EXPECT_EQ(test::refusal(session, "redact_apply", {{"doc", doc}}), "cancelled");
    EXPECT_EQ(told, after);
    EXPECT_EQ(test::page_texts(session, doc), before);
  }
  std::vector<base::ProgressStep> steps;
  session.set_progress(base::Progress([&](const base::ProgressStep& step) { steps.push_back(step); }));
  const Json applied = test::call(session, "redact_apply", {{"doc", doc}});
  EXPECT_EQ(applied["applied"], 3);
  std::vector<std::string> messages;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    EXPECT_EQ(steps[k].done, k + 1);
    EXPECT_EQ(steps[k].total, 6u);
    messages.push_back(steps[k].message);
  }
  EXPECT_EQ(messages, (std::vector<std::string>{"redacted page 1", "redacted page 2", "redacted page 4",
                                                "checked page 1", "checked page 2", "checked page 4"}));
  EXPECT_EQ(test::page_texts(session, doc), (std::vector<std::string>{"", "", "Page 3", ""}));
}

}  // namespace
}  // namespace vl::automation
