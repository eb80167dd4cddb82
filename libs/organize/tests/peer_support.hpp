// Corpus files and peer tools (qpdf, pdftoppm, mutool) for the tests that
// check edits against other programs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::organize::test {

namespace fs = std::filesystem;

inline constexpr unsigned kToolSeconds = 300;

// Skips the test without the corpus or one of the tools.
#define VL_SKIP_WITHOUT_PEERS(...)                                                         \
  VL_SKIP_WITHOUT_CORPUS();                                                                \
  for (const char* tool : {__VA_ARGS__}) {                                                 \
    if (!::vl::testkit::tool_available(tool)) GTEST_SKIP() << tool << " is not installed"; \
  }

inline fs::path corpus_file(const std::string& name) { return testkit::corpus_dir() / name; }

inline cos::Document load_file(const fs::path& path) {
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path)));
  if (!loaded.ok()) {
    ADD_FAILURE() << path << " does not load: " << loaded.error().fmt();
    return cos::Document::new_document();
  }
  return std::move(loaded).value();
}

// Saves the document in full to the path; false (with a failure) when the
// save fails.
inline bool save_to(const cos::Document& document, const fs::path& path) {
  auto saved = document.save(cos::SaveOptions::defaults());
  if (!saved.ok()) {
    ADD_FAILURE() << "save failed: " << saved.error().fmt();
    return false;
  }
  return testkit::write_file(path, saved->bytes);
}

inline testkit::ProcessResult run(const std::vector<std::string>& argv) {
  return testkit::run_tool(argv, {.seconds = kToolSeconds});
}

// qpdf --check passes: clean (0) or with warnings only (3).
inline void expect_qpdf_check(const fs::path& path) {
  const testkit::ProcessResult check = run({"qpdf", "--check", path.string()});
  EXPECT_TRUE(check.exited_with(0) || check.exited_with(3)) << path << ": " << check.describe() << "\n" << check.out;
}

// Every page rendered by pdftoppm at 30 dpi, as the PPM files' bytes in page
// order.
inline std::vector<base::ByteVec> render_pages(const fs::path& pdf, const testkit::ScratchDir& dir,
                                               const std::string& prefix) {
  auto pages = testkit::render_pages_at_30_dpi(pdf, dir.path(), prefix, kToolSeconds);
  EXPECT_TRUE(pages.has_value()) << pdf << ": pdftoppm failed";
  return pages.value_or(std::vector<base::ByteVec>{});
}

}  // namespace vl::organize::test
