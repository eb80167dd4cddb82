// Pages looked for by their /Count entries in every corpus file are the
// pages the full walk finds, and none past the last: real trees either hold
// together or are walked.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "model/page.hpp"
#include "model/page_index.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"

namespace vl::model {
namespace {

constexpr unsigned kSecondsPerFile = 60;
// Every page of the first ones, then about this many more spread evenly:
// each lookup by a fresh index may read every kid of a flat tree.
constexpr std::size_t kPagesChecked = 64;

// The pages whose lookup differs from the walk, one line each; "pages N"
// first, or "error ..." for a file that does not load.
std::string differences(const std::filesystem::path& path) {
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path)));
  if (!loaded.ok()) return "error " + loaded.error().fmt() + "\n";
  const cos::Document& doc = loaded.value();
  const PageTree walked = page_tree(doc);
  const std::size_t count = walked.pages.size();
  std::string out = "pages " + std::to_string(count) + "\n";
  const std::size_t stride = count / kPagesChecked + 1;
  for (std::size_t i = 0; i <= count; i = (i < kPagesChecked || i + stride > count) ? i + 1 : i + stride) {
    const std::optional<cos::ObjectId> looked = PageIndex(0).page_id(doc, i);
    const std::optional<cos::ObjectId> want = i < count ? std::optional(walked.pages[i].id) : std::nullopt;
    if (looked != want) out += "page " + std::to_string(i) + " differs\n";
  }
  return out;
}

TEST(PageIndexCorpus, LookupsByCountAreTheWalksPages) {
  VL_SKIP_WITHOUT_CORPUS();
  std::size_t files = 0;
  for (const testkit::CorpusFile& file : testkit::corpus_manifest()) {
    if (file.has_kind("needs-password")) continue;
    SCOPED_TRACE(file.name);
    const auto outcome = testkit::run_in_child([&] { return differences(file.path); }, {.seconds = kSecondsPerFile});
    ASSERT_TRUE(outcome.ok()) << outcome.describe();
    if (outcome.out.starts_with("error")) continue;
    EXPECT_EQ(outcome.out.find("differs"), std::string::npos) << outcome.out;
    ++files;
  }
  std::cout << "[ compared ] " << files << " files\n";
  EXPECT_GT(files, 100u);
}

}  // namespace
}  // namespace vl::model
