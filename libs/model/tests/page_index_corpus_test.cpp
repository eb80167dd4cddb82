// Pages looked for by their /Count entries in every corpus file are the
// pages the full walk finds, and none past the last: real trees either hold
// together or are walked. The /Annots entries the walk takes on its way are
// the full walk's pages' own.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/names.hpp"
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

// The pages whose lookup or /Annots entry differs from the full walk's, one
// line each; "pages N" and "annotated N" (pages with /Annots) first, or
// "error ..." for a file that does not load.
std::string differences(const std::filesystem::path& path) {
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path)));
  if (!loaded.ok()) return "error " + loaded.error().fmt() + "\n";
  const cos::Document& doc = loaded.value();
  const PageTree walked = page_tree(doc);
  const std::size_t count = walked.pages.size();
  std::string out = "pages " + std::to_string(count) + "\n";
  // Pages that are streams are no dictionaries to list /Annots of.
  std::vector<const cos::Object*> own(count, nullptr);
  std::size_t annotated = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const cos::Document::ObjectPtr object = doc.object(walked.pages[i].id.number);
    if (object && object->as_stream()) continue;
    own[i] = walked.pages[i].dictionary.get(cos::names::kAnnots);
    if (own[i]) ++annotated;
  }
  out += "annotated " + std::to_string(annotated) + "\n";
  PageIndex index;
  const std::vector<PageAnnotations>& taken = index.annotations(doc);
  std::size_t next = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const PageAnnotations* entry = next < taken.size() && taken[next].page == i ? &taken[next++] : nullptr;
    const bool same = entry ? own[i] && *own[i] == entry->annots : !own[i];
    if (!same) out += "annots " + std::to_string(i) + " differs\n";
  }
  if (next != taken.size()) out += "annots past the last page differs\n";
  const std::size_t stride = count / kPagesChecked + 1;
  for (std::size_t i = 0; i <= count; i = (i < kPagesChecked || i + stride > count) ? i + 1 : i + stride) {
    const std::optional<cos::ObjectId> looked = PageIndex(0).page_id(doc, i);
    const std::optional<cos::ObjectId> want = i < count ? std::optional(walked.pages[i].id) : std::nullopt;
    if (looked != want) out += "page " + std::to_string(i) + " differs\n";
  }
  return out;
}

TEST(PageIndexCorpus, LookupsByCountAndAnnotationsTakenAreTheFullWalks) {
  VL_SKIP_WITHOUT_CORPUS();
  std::size_t files = 0;
  std::size_t annotated = 0;
  for (const testkit::CorpusFile& file : testkit::corpus_manifest()) {
    if (file.has_kind("needs-password")) continue;
    SCOPED_TRACE(file.name);
    const auto outcome = testkit::run_in_child([&] { return differences(file.path); }, {.seconds = kSecondsPerFile});
    ASSERT_TRUE(outcome.ok()) << outcome.describe();
    if (outcome.out.starts_with("error")) continue;
    EXPECT_EQ(outcome.out.find("differs"), std::string::npos) << outcome.out;
    const std::size_t at = outcome.out.find("annotated ");
    if (at != std::string::npos) annotated += std::stoul(outcome.out.substr(at + 10));
    ++files;
  }
  std::cout << "[ compared ] " << files << " files, " << annotated << " pages with /Annots\n";
  EXPECT_GT(files, 100u);
  EXPECT_GT(annotated, 100u);
}

}  // namespace
}  // namespace vl::model
