// The parallel load gives the same document as a load on one thread: every
// corpus file, compared object by object in a child process with limits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "murrelet/document.hpp"
#include "reader_test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/self_child.hpp"

namespace vl::murrelet {
namespace {

constexpr const char* kChildFile = "VL_MURRELET_PARALLEL_FILE";
constexpr const char* kChildPassword = "VL_MURRELET_PARALLEL_PASSWORD";
constexpr unsigned kSecondsPerFile = 60;

std::optional<Document> load(const base::ByteVec& bytes, const char* password, unsigned threads) {
  LoadOptions options;
  options.memory_limit = 256u << 20;
  options.threads = threads;
  if (password) options.password = password;
  auto doc = Document::load_with_options(bytes, options);
  if (!doc.ok()) return std::nullopt;
  return std::move(doc).value();
}

// The child side: prints "RESULT same <objects>", "RESULT differs" or
// "RESULT unreadable". Does nothing unless started by the test below.
TEST(ParallelLoadChild, CompareOne) {
  const char* file = std::getenv(kChildFile);
  if (!file) GTEST_SKIP() << "only run as a child of the parallel load test";
  testkit::enter_child_limits();
  const char* password = std::getenv(kChildPassword);
  const base::ByteVec bytes = testkit::read_file(file);
  const std::optional<Document> pooled = load(bytes, password, 0);
  const std::optional<Document> single = load(bytes, password, 1);
  if (pooled.has_value() != single.has_value()) {
    std::printf("RESULT differs\n");
  } else if (!pooled) {
    std::printf("RESULT unreadable\n");
  } else {
    const bool same = pooled->objects == single->objects && pooled->trailer == single->trailer &&
                      pooled->reference_table.entries == single->reference_table.entries;
    std::printf("RESULT %s %zu\n", same ? "same" : "differs", pooled->objects.size());
  }
  std::fflush(stdout);
}

TEST(ParallelLoad, CorpusFilesLoadAsOnOneThread) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::vector<testkit::CorpusFile> files = testkit::corpus_manifest();
  std::vector<std::string> outputs(files.size());
  testkit::run_parallel(files.size(), 4, [&](std::size_t i) {
    std::vector<std::string> environment{std::string(kChildFile) + "=" + files[i].path.string()};
    if (files[i].user_password) environment.push_back(std::string(kChildPassword) + "=" + *files[i].user_password);
    outputs[i] =
        testkit::run_test_in_child("ParallelLoadChild.CompareOne", std::move(environment), kSecondsPerFile).out;
  });
  std::size_t compared = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Hostile files may run out of time or memory: only a finished
    // comparison counts, and it must find the loads equal.
    EXPECT_EQ(outputs[i].find("RESULT differs"), std::string::npos) << files[i].name;
    compared += outputs[i].find("RESULT same") != std::string::npos;
  }
  EXPECT_GT(compared, files.size() * 9 / 10);
}

}  // namespace
}  // namespace vl::murrelet
