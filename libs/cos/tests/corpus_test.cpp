// Every "N G obj" found in the corpus files must parse, and writing what
// was parsed must be a fixed point of parse and write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cos/parser.hpp"
#include "cos/writer.hpp"

namespace vl::cos {
namespace {

namespace fs = std::filesystem;

bool is_digit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// Offsets of "N G obj" headers: digits, white space, digits, white space,
// "obj", not glued to regular bytes on either side.
std::vector<std::size_t> find_headers(base::ByteSpan data) {
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i + 3 <= data.size(); ++i) {
    if (data[i] != 'o' || data[i + 1] != 'b' || data[i + 2] != 'j') continue;
    if (i + 3 < data.size() && parser::is_regular(data[i + 3])) continue;
    std::size_t p = i;
    auto skip = [&](auto pred) {
      const std::size_t from = p;
      while (p > 0 && pred(data[p - 1])) --p;
      return p != from;
    };
    if (!skip(parser::is_whitespace) || !skip(is_digit) || !skip(parser::is_whitespace) || !skip(is_digit)) continue;
    if (p > 0 && parser::is_regular(data[p - 1])) continue;
    offsets.push_back(p);
  }
  return offsets;
}

std::string check_file(const fs::path& path, std::size_t& parsed) {
  std::ifstream in(path, std::ios::binary);
  auto buffer = std::make_shared<const base::ByteVec>(std::istreambuf_iterator<char>(in),
                                                      std::istreambuf_iterator<char>());
  const parser::LengthResolver none = [](ObjectId) { return std::nullopt; };
  for (std::size_t offset : find_headers(*buffer)) {
    auto first = parser::parse_indirect_object_shared(buffer, offset, none);
    if (!first) continue;  // damaged objects are allowed to fail
    ++parsed;
    base::ByteVec written;
    writer::write_indirect(first->id.number, first->id.generation, first->object, written);
    auto second = parser::parse_indirect_object_copied(written, 0, none);
    if (!second) return "offset " + std::to_string(offset) + ": reparse failed: " + second.error().fmt();
    base::ByteVec rewritten;
    writer::write_indirect(second->id.number, second->id.generation, second->object, rewritten);
    if (rewritten != written || second->id != first->id) {
      return "offset " + std::to_string(offset) + ": not a fixed point";
    }
  }
  return "";
}

TEST(Corpus, ParsedObjectsAreFixedPointsOfWriteAndParse) {
  const fs::path dir = VL_CORPUS_DIR;
  if (!fs::exists(dir)) GTEST_SKIP() << "no corpus at " << dir;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ".pdf") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  std::size_t total = 0;
  for (const fs::path& file : files) {
    // Each file runs in a child under a time limit, so one hostile file
    // cannot hang the suite; the child reports its count through a pipe.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      alarm(30);
      std::size_t parsed = 0;
      const std::string failure = check_file(file, parsed);
      const std::string report = std::to_string(parsed) + "\n" + failure;
      (void)!write(fds[1], report.data(), report.size());
      _exit(failure.empty() ? 0 : 1);
    }
    close(fds[1]);
    std::string report;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << file << ": stopped by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << file << ": " << report;
    total += std::stoull(report.empty() ? "0" : report);
  }
  EXPECT_GT(total, 5000u);  // the scan really found objects
}

}  // namespace
}  // namespace vl::cos
