// Every corpus file loads, or fails with an error, inside a child process
// with a time limit; page counts agree with the peers' where they can.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "murrelet/document.hpp"
#include "reader_test_support.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/self_child.hpp"

namespace vl::murrelet {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildFile = "VL_MURRELET_CHILD_FILE";
constexpr const char* kChildPassword = "VL_MURRELET_CHILD_PASSWORD";
// 256 * 2^20 = 268,435,456 bytes, given to the loader as its memory limit.
constexpr std::uint64_t kDecodeLimit = 256u << 20;
// Applies to one child and so to one file, not to the whole corpus run.
constexpr unsigned kSecondsPerFile = 30;

std::string read_file(const fs::path& path) { return test::str(testkit::read_file(path)); }

// The child side: loads one file and prints "RESULT ok <pages>" or
// "RESULT err <error>". Does nothing unless started by run_child.
TEST(CorpusChild, LoadOne) {
  const char* file = std::getenv(kChildFile);
  // A normal run of the binary also reaches this test; without the variable it skips instead of
  // failing.
  if (!file) GTEST_SKIP() << "only run as a child of the corpus tests";
  // Set before the file is read, so that reading, loading and walking the pages all run under the
  // limits.
  testkit::enter_child_limits();
  const std::string bytes = read_file(file);
  LoadOptions options;
  options.memory_limit = kDecodeLimit;
  // An unset variable means no password was given. A variable set to an empty value still sets the
  // option, to an empty password.
  if (const char* password = std::getenv(kChildPassword)) options.password = password;
  auto doc = Document::load_with_options(base::as_bytes(bytes), options);
  if (doc.ok()) {
    // The page walk runs in the child too, so a hang or crash there is caught like one in the
    // loader.
    std::printf("RESULT ok %zu\n", doc.value().get_pages().size());
  } else {
    std::printf("RESULT err %s\n", doc.error().debug().c_str());
  }
  // Output to a pipe is buffered in blocks; flushing sends the line out before anything later can
  // end the process.
  std::fflush(stdout);
}

// finished without loaded is a valid outcome: the loader refused the file, and detail holds its
// error. When finished is false, detail describes the process instead, and the other fields keep
// their defaults.
struct ChildResult {
  bool finished = false;  // exited normally within the time limit
  bool loaded = false;
  std::size_t pages = 0;
  std::string detail;
};

// Runs CorpusChild.LoadOne in a fresh process of this binary.
ChildResult run_child(const fs::path& file, const std::optional<std::string>& password) {
  std::vector<std::string> environment{std::string(kChildFile) + "=" + file.string()};
  // Without a password the variable is not added at all, which the child tells apart from an empty
  // one.
  if (password) environment.push_back(std::string(kChildPassword) + "=" + *password);
  const testkit::ProcessResult run =
      testkit::run_test_in_child("CorpusChild.LoadOne", std::move(environment), kSecondsPerFile);
  const std::string& output = run.out;
  ChildResult result;
  result.finished = run.ok();
  // The test framework prints its own lines around the result, so the marker is searched for
  // rather than expected at the start.
  const std::size_t at = output.find("RESULT ");
  if (!result.finished || at == std::string::npos) {
    // A child that exits normally but prints no result, for instance because it skipped, counts as
    // not finished.
    result.finished = false;
    result.detail = run.describe() + ": " + output.substr(0, 300);
    return result;
  }
  // 7 is the length of "RESULT ". From "RESULT ok 12" the stream gets "ok 12", which gives kind
  // "ok" and 12 pages.
  std::istringstream line(output.substr(at + 7));
  std::string kind;
  line >> kind;
  result.loaded = kind == "ok";
  if (result.loaded) {
    line >> result.pages;
  } else {
    std::getline(line, result.detail);
  }
  return result;
}

// Files whose manifest page count is not what a walk of the page tree
// gives, by construction of the file.
const std::map<std::string, std::string> kPageCountExceptions = {
    {"qpdf__many-nulls.pdf", "the root's /Count says 0 but its /Kids hold one page"},
    {"qpdf__object-stream-self-ref.pdf",
     "two header pairs claim one offset; the first pair (the stream itself) keeps it, so the catalog is not read"},
};

TEST(Corpus, EveryFileLoadsOrFailsWithinTheLimit) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::vector<testkit::CorpusFile> files = testkit::corpus_manifest();
  // Guards against a cut or empty manifest, with which the loop below would pass without testing
  // much.
  ASSERT_GT(files.size(), 200u);

  // Sized before the parallel run, so each call writes to its own element and the vector never
  // grows meanwhile.
  std::vector<ChildResult> results(files.size());
  testkit::run_parallel(files.size(), 4,
                        [&](std::size_t i) { results[i] = run_child(files[i].path, files[i].user_password); });

  std::size_t loaded = 0, compared = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const testkit::CorpusFile& file = files[i];
    const ChildResult& r = results[i];
    // Failing to load is allowed here; crashing, hanging or running out of time is not.
    EXPECT_TRUE(r.finished) << file.name << ": " << r.detail;
    if (!r.loaded) continue;
    ++loaded;
    // The page count is compared only where the manifest has one and qpdf's own check of the file
    // came out as 0.
    if (file.qpdf_check != 0 || !file.pages) continue;
    if (file.has_kind("needs-password") && !file.user_password) continue;
    if (kPageCountExceptions.count(file.name)) continue;
    ++compared;
    EXPECT_EQ(r.pages, *file.pages) << file.name;
  }
  // Integer arithmetic: with 250 files, more than 225 must load. Together with the next line this
  // keeps a loader that refuses everything from passing.
  EXPECT_GT(loaded, files.size() * 9 / 10);
  EXPECT_GT(compared, 100u);
}

// pdfinfo's page count of a file, or nothing when it cannot read it.
std::optional<std::size_t> pdfinfo_pages(const fs::path& file) {
  const testkit::ProcessResult run = testkit::run_tool({"pdfinfo", file.string()});
  // No result means there is nothing to compare with, and the caller skips that mutant.
  if (!run.ok()) return std::nullopt;
  std::smatch m;
  if (!std::regex_search(run.out, m, std::regex(R"(Pages:\s+(\d+))"))) return std::nullopt;
  return std::stoul(m[1]);
}

// Works on a copy and damages it in one named way; an unknown name returns the text unchanged. The
// text must hold a classic table, a trailer and a startxref, which the searches below rely on.
std::string mutate(const std::string& original, const std::string& how) {
  std::string text = original;
  if (how == "truncated") {
    // Cuts the startxref pointer and the end marker.
    const std::size_t at = text.rfind("startxref");
    text.resize(at);
  } else if (how == "offset-shifted") {
    const std::size_t at = text.rfind("startxref");
    std::size_t digits = text.find_first_of("0123456789", at);
    std::size_t end = text.find_first_not_of("0123456789", digits);
    const std::uint64_t offset = std::stoull(text.substr(digits, end - digits));
    // Moves the pointer 9 bytes back, 1234 to 1225, or forward when the offset is 9 or less, since
    // subtracting from a small unsigned value would wrap around. The number may lose a digit, as
    // in 1005 to 996.
    text.replace(digits, end - digits, std::to_string(offset > 9 ? offset - 9 : offset + 9));
  } else if (how == "xref-removed") {
    // The leading newline keeps the search from matching the end of "startxref". Erasing starts
    // one byte later, so "trailer" still begins on its own line.
    const std::size_t xref = text.rfind("\nxref");
    const std::size_t trailer = text.find("trailer", xref);
    text.erase(xref + 1, trailer - xref - 1);
  } else if (how == "junk-before-header") {
    // Puts 8 + 14 + 300 + 1 = 323 bytes in front, so every absolute offset in the file is off by
    // that much.
    text = std::string("JUNK\x01\x02\r\n%not a header\n") + std::string(300, 'j') + "\n" + text;
  }
  return text;
}

// Files whose rebuild by scanning is known to miss objects that pdfinfo's
// reconstruction finds.
const std::map<std::string, std::string> kRebuildExceptions = {
    {"pdf20__PDF 2.0 UTF-8 string and annotation.pdf",
     "a comment line ending in the word \"stream\" is taken as a stream start, and the scan jumps to the next "
     "\"endstream\", over objects 5 and 6"},
};

TEST(Corpus, MutatedFilesLoadLikePdfinfoReadsThem) {
  VL_SKIP_WITHOUT_CORPUS();
  // Unencrypted files with a classic table whose last section is a full
  // table and trailer, picked in name order.
  std::vector<fs::path> chosen;
  for (const testkit::CorpusFile& file : testkit::corpus_manifest()) {
    if (file.qpdf_check != 0) continue;
    const fs::path& path = file.path;
    const std::string text = read_file(path);
    const std::size_t xref = text.rfind("\nxref");
    // /Encrypt is searched for in the whole text, which may also drop a file that merely mentions
    // it. The size limit keeps the mutants small.
    if (xref == std::string::npos || text.find("/Encrypt") != std::string::npos ||
        text.find("trailer", xref) == std::string::npos || text.size() > 2'000'000) {
      continue;
    }
    chosen.push_back(path);
    if (chosen.size() == 6) break;
  }
  ASSERT_EQ(chosen.size(), 6u);

  // The process id keeps two runs at the same time from writing into each other's files.
  const fs::path dir = fs::temp_directory_path() / ("murrelet_mutants_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::size_t compared = 0;
  for (const auto& path : chosen) {
    const std::string original = read_file(path);
    for (const char* how : {"truncated", "offset-shifted", "xref-removed", "junk-before-header"}) {
      SCOPED_TRACE(path.filename().string() + " " + how);
      const fs::path mutant = dir / (std::string(how) + "_" + path.filename().string());
      // The temporary stream is closed at the end of this statement, so the file is complete
      // before pdfinfo opens it.
      std::ofstream(mutant, std::ios::binary) << mutate(original, how);
      const auto expected = pdfinfo_pages(mutant);
      if (!expected) continue;
      // These two kinds of damage take away the pointer or the table, which leaves scanning for
      // objects. The exceptions concern that scan, so the other two mutations are still tested for
      // those files.
      const bool rebuilt = std::string_view(how) == "truncated" || std::string_view(how) == "xref-removed";
      if (rebuilt && kRebuildExceptions.count(path.filename().string())) continue;
      const ChildResult r = run_child(mutant, std::nullopt);
      EXPECT_TRUE(r.finished) << r.detail;
      // Stricter than the test above: pdfinfo could read the mutant, so an orderly error is not
      // enough here.
      EXPECT_TRUE(r.loaded) << r.detail;
      EXPECT_EQ(r.pages, *expected);
      ++compared;
    }
  }
  fs::remove_all(dir);
  // 6 files with 4 mutations give 24 mutants, so at most four may be skipped.
  EXPECT_GE(compared, 20u);
}

}  // namespace
}  // namespace vl::murrelet
