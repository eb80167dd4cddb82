// The renderer over the whole corpus: no page crashes, hangs or runs out of
// memory, and pages agree with the peers' renders (the fidelity harness).
#include <gtest/gtest.h>

#include <iostream>

#include "base/read_only_bytes.hpp"
#include "fidelity.hpp"

namespace vl::quenby {
namespace {

// Every page of every file (up to 200 a file) at 36 dpi, each in a child
// with time and memory limits.
TEST(RenderCorpus, EveryPageWithinLimits) {
  VL_SKIP_WITHOUT_CORPUS();
  test::FidelityOptions options;
  options.max_pages = 200;
  const auto files = test::corpus_pages(options);
  std::vector<std::pair<const testkit::CorpusFile*, std::size_t>> jobs;
  for (const auto& [file, count] : files) {
    for (std::size_t p = 0; p < count; ++p) jobs.emplace_back(&file, p);
  }
  const auto results = testkit::run_in_children(
      jobs.size(),
      [&](std::size_t i) {
        const testkit::CorpusFile& file = *jobs[i].first;
        std::optional<std::string_view> password;
        if (file.user_password && !file.user_password->empty()) password = *file.user_password;
        auto doc = interp::Document::parse(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file.path)),
                                           password);
        if (!doc.ok()) return std::string("unparsed");
        const auto pixmap = test::render_page(**doc, jobs[i].second, 36);
        return std::string(pixmap ? "ok" : "no page");
      },
      {.seconds = 60}, 4);
  std::size_t rendered = 0;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    EXPECT_TRUE(results[i].ok()) << jobs[i].first->name << " page " << jobs[i].second + 1 << ": "
                                 << results[i].describe();
    rendered += results[i].out == "ok" ? 1 : 0;
  }
  std::cout << "[ rendered ] " << rendered << " pages of " << files.size() << " files\n";
  EXPECT_GT(rendered, 500u);
}

// The first 20 pages of every file at 150 dpi against pdftoppm and mutool.
TEST(FidelityCorpus, ComparedWithPeers) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdftoppm") || !testkit::tool_available("mutool")) {
    GTEST_SKIP() << "pdftoppm and mutool are needed";
  }
  // Under the sanitizers the corpus test above covers crashes; the peers'
  // comparison adds nothing there but time.
  if (!testkit::address_space_cap_applies()) GTEST_SKIP() << "not under the sanitizers";
  const test::FidelityOptions options;
  const auto pages = test::run_fidelity(options);
  const test::FidelitySummary summary = test::summarise(options, pages, std::cout);
  EXPECT_EQ(summary.crashed, 0u);
  EXPECT_GT(summary.compared, 450u);
  // Pages agree with a peer 19 times in 20 at least, those with images,
  // patterns or shadings included.
  EXPECT_GE(summary.within * 20, summary.compared * 19);
}

}  // namespace
}  // namespace vl::quenby
