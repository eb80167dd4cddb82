#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "cli_test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/time_limit.hpp"

namespace vl::cli {
namespace {

using test::path_in;

// The runner over every file of the corpus, hostile ones included, with the
// write-and-reread step of --edit: it finishes, has a result for each file,
// and no child crashes or outlives its time limit.
TEST(CorpusCheck, EveryFileEndsWithAResultAndNoChildCrashesOrHangs) {
  VL_SKIP_WITHOUT_CORPUS();
  std::size_t pdf_files = 0;
  for (const testkit::CorpusFile& file : testkit::corpus_manifest()) {
    std::string ext = file.path.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".pdf") ++pdf_files;
  }
  testkit::ScratchDir folder;
  const std::string report_path = path_in(folder, "report.json");
  // A limit a file, scaled for sanitized builds, far above the second or two
  // the slowest file takes: it catches hangs, and a machine busy with the
  // other tests' many processes does not reach it.
  const std::string limit = std::to_string(testkit::scaled_seconds(60));
  const testkit::ProcessResult r = test::run_cli(
      {"check", "--edit", testkit::corpus_dir().string(), "--timeout", limit, "--json", report_path}, /*seconds=*/3600);
  ASSERT_TRUE(r.ok()) << r.describe() << "\n" << r.err;
  std::ifstream in(report_path);
  const auto report = nlohmann::json::parse(in);
  ASSERT_EQ(report.size(), pdf_files);
  std::map<std::string, std::size_t> statuses;
  for (const nlohmann::json& result : report) {
    const std::string status = result.value("status", "?");
    ++statuses[status.substr(0, status.find(':'))];
    EXPECT_NE(status, "harness-error") << result;
    EXPECT_NE(status, "crash") << result;
    EXPECT_NE(status, "timeout") << result;
  }
  for (const auto& [status, count] : statuses) std::cout << status << ": " << count << "\n";
  EXPECT_NE(r.err.find("checked " + std::to_string(pdf_files) + " files: "), std::string::npos) << r.err;
}

}  // namespace
}  // namespace vl::cli
