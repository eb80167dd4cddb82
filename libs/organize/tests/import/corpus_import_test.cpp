// Every corpus file, in a child process with time and memory limits: its
// last and first pages extracted, and the file combined with itself. Each
// result holds the pages asked for and passes qpdf --check wherever qpdf's
// own result of the same job does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "organize/import.hpp"
#include "organize/pages.hpp"
#include "peer_support.hpp"
#include "testkit/self_child.hpp"

namespace vl::organize {
namespace {

namespace fs = std::filesystem;

// Parent and child talk through these variables. The test below sets them for the child, and a
// missing file variable makes the child test skip itself in an ordinary run.
constexpr const char* kChildFile = "VL_ORGANIZE_CHILD_FILE";
constexpr const char* kChildPassword = "VL_ORGANIZE_CHILD_PASSWORD";
constexpr const char* kChildOut = "VL_ORGANIZE_CHILD_OUT";
constexpr unsigned kSecondsPerFile = 120;

// The child side: writes extract.pdf and combined.pdf into the output
// folder and prints "RESULT <pages>", or "RESULT -" when the file has no
// readable page.
TEST(ImportChild, ExtractAndCombineOne) {
  const char* file = std::getenv(kChildFile);
  if (!file) GTEST_SKIP() << "only run as a child of the corpus tests";
  // Has to come before the file is read, so that loading already runs under the limits.
  testkit::enter_child_limits();
  const auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file));
  // Stays empty if the variable is not set, which is different from an empty password.
  std::optional<std::string_view> password;
  if (const char* p = std::getenv(kChildPassword)) password = p;
  auto loaded = cos::Document::load_with_password(bytes, password);
  // A file that does not load and one whose pages cannot be counted both end up as 0 pages. The
  // child then reports "-" and passes, since neither is a fault of copying.
  const std::uint64_t pages = loaded.ok() ? page_count(*loaded).value_or(0) : 0;
  if (pages == 0) {
    std::printf("RESULT -\n");
    return;
  }
  const fs::path out = std::getenv(kChildOut);
  // The last page, then the first. A file of one page gives the indices 0 and 0, so the result has
  // two pages in that case too, as the parent expects.
  auto extracted = import::extract_pages(*loaded, std::vector<std::uint64_t>{pages - 1, 0});
  ASSERT_TRUE(extracted.ok()) << extracted.error().fmt();
  ASSERT_TRUE(test::save_to(*extracted, out / "extract.pdf"));
  // Two source numbers for one document, so it is copied as if it were two different files.
  const std::vector<import::CombineInput> inputs{{"one", &*loaded, 1, std::nullopt},
                                                 {"two", &*loaded, 2, std::nullopt}};
  auto combined = import::combine(inputs);
  ASSERT_TRUE(combined.ok()) << combined.error().fmt();
  ASSERT_TRUE(test::save_to(*combined, out / "combined.pdf"));
  // Reached only after both files were saved, because a failed ASSERT leaves the function early. A
  // number in this line therefore tells the parent that both results exist.
  std::printf("RESULT %llu\n", static_cast<unsigned long long>(pages));
  std::fflush(stdout);
}

// Gives 0 if qpdf fails, which no caller expects as a page count, so a failure shows up as a wrong
// count. Exit code 3 means that qpdf succeeded with warnings.
std::uint64_t qpdf_pages(const fs::path& pdf, const std::optional<std::string>& password) {
  std::vector<std::string> argv{"qpdf", "--show-npages", pdf.string()};
  if (password) argv.insert(argv.begin() + 1, "--password=" + *password);
  const testkit::ProcessResult out = test::run(argv);
  return out.exited_with(0) || out.exited_with(3) ? std::strtoull(out.out.c_str(), nullptr, 10) : 0;
}

bool passes_check(const fs::path& pdf) {
  const testkit::ProcessResult check = test::run({"qpdf", "--check", pdf.string()});
  return check.exited_with(0) || check.exited_with(3);
}

// Whether qpdf's own result of the job passes its check (files whose pages
// are damaged fail it whoever copies them).
bool qpdf_result_passes(const fs::path& dir, const testkit::CorpusFile& file, std::vector<std::string> pages_args) {
  // "IN" stands for the source file and is followed by its password if it has one, as qpdf wants
  // the password after the file and before the page range. {"IN", "z,1"} becomes the path, the
  // password and "z,1", the last page and then the first.
  std::vector<std::string> argv{"qpdf", "--empty", "--pages"};
  for (const std::string& arg : pages_args) {
    argv.push_back(arg == "IN" ? file.path.string() : arg);
    if (arg == "IN" && file.user_password) argv.push_back("--password=" + *file.user_password);
  }
  argv.insert(argv.end(), {"--", (dir / "qpdf.pdf").string()});
  const testkit::ProcessResult made = test::run(argv);
  return (made.exited_with(0) || made.exited_with(3)) && passes_check(dir / "qpdf.pdf");
}

TEST(CorpusImport, ExtractsAndCombinationsPassQpdfCheck) {
  VL_SKIP_WITHOUT_PEERS("qpdf");
  const std::vector<testkit::CorpusFile> files = testkit::corpus_manifest();
  const testkit::ScratchDir scratch;
  struct Outcome {
    testkit::ProcessResult child;
    std::vector<std::string> failures;
    bool copied = false;
  };
  // Sized before the parallel part, so that each job writes only to its own element and needs no
  // lock.
  std::vector<Outcome> outcomes(files.size());
  testkit::run_parallel(files.size(), 4, [&](std::size_t i) {
    const testkit::CorpusFile& file = files[i];
    const fs::path dir = scratch / std::to_string(i);
    fs::create_directories(dir);
    std::vector<std::string> environment{std::string(kChildFile) + "=" + file.path.string(),
                                         std::string(kChildOut) + "=" + dir.string()};
    if (file.user_password) environment.push_back(std::string(kChildPassword) + "=" + *file.user_password);
    Outcome& outcome = outcomes[i];
    outcome.child = testkit::run_test_in_child("ImportChild.ExtractAndCombineOne", environment, kSecondsPerFile);
    // The test framework prints its own lines around the result, so the marker is searched for. It
    // is 7 characters long, and the page count or "-" follows directly.
    const std::size_t at = outcome.child.out.find("RESULT ");
    if (!outcome.child.ok() || at == std::string::npos || outcome.child.out[at + 7] == '-') return;
    outcome.copied = true;
    const std::uint64_t pages = std::strtoull(outcome.child.out.c_str() + at + 7, nullptr, 10);
    // The results are opened without a password even if the source needed one.
    if (qpdf_pages(dir / "extract.pdf", std::nullopt) != 2) outcome.failures.push_back("extract pages");
    if (qpdf_pages(dir / "combined.pdf", std::nullopt) != 2 * pages) outcome.failures.push_back("combined pages");
    // qpdf repeats the job only if the check has failed, as && stops at the first false operand. A
    // failure counts only if qpdf does better with the same pages.
    if (!passes_check(dir / "extract.pdf") && qpdf_result_passes(dir, file, {"IN", "z,1"})) {
      outcome.failures.push_back("extract fails qpdf --check");
    }
    if (!passes_check(dir / "combined.pdf") && qpdf_result_passes(dir, file, {"IN", "IN"})) {
      outcome.failures.push_back("combination fails qpdf --check");
    }
    // Removes the results at once, so the disk does not have to hold those of the whole corpus.
    fs::remove_all(dir);
  });
  std::size_t copied = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Outcome& outcome = outcomes[i];
    // The outcomes are judged after the parallel part has ended, in the order of the corpus. A
    // child that crashed or ran out of time is reported here, with the start of its output.
    EXPECT_TRUE(outcome.child.ok()) << files[i].name << ": " << outcome.child.describe() << "\n"
                                    << outcome.child.out.substr(0, 2000);
    for (const std::string& failure : outcome.failures) ADD_FAILURE() << files[i].name << ": " << failure;
    if (outcome.copied) ++copied;
  }
  // Files without a readable page pass without being copied, so this keeps the test from passing
  // with hardly a file copied. For 50 files the bound is 40, and at least 41 must be copied.
  EXPECT_GT(copied, files.size() * 8 / 10) << copied;
}

}  // namespace
}  // namespace vl::organize
