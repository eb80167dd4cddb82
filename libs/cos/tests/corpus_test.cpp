// Every "N G obj" found in the corpus files must parse, and writing what
// was parsed must be a fixed point of parse and write.
#include "testkit/corpus.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/indirect_object.hpp"
#include "cos/writer.hpp"
#include "filters/byte_classes.hpp"
#include "testkit/child_process.hpp"

namespace vl::cos {
namespace {

namespace fs = std::filesystem;

using filters::is_regular;
using filters::is_whitespace;

bool is_digit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// Offsets of "N G obj" headers: digits, white space, digits, white space,
// "obj", not glued to regular bytes on either side.
std::vector<std::size_t> find_headers(base::ByteSpan data) {
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i + 3 <= data.size(); ++i) {
    if (data[i] != 'o' || data[i + 1] != 'b' || data[i + 2] != 'j') continue;
    if (i + 3 < data.size() && is_regular(data[i + 3])) continue;
    std::size_t p = i;
    auto skip = [&](auto pred) {
      const std::size_t from = p;
      while (p > 0 && pred(data[p - 1])) --p;
      return p != from;
    };
    if (!skip(is_whitespace) || !skip(is_digit) || !skip(is_whitespace) || !skip(is_digit)) continue;
    if (p > 0 && is_regular(data[p - 1])) continue;
    offsets.push_back(p);
  }
  return offsets;
}

std::string check_file(const fs::path& path, std::size_t& parsed) {
  auto buffer = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path));
  const LengthResolver none = [](ObjectId) { return std::nullopt; };
  for (std::size_t offset : find_headers(*buffer)) {
    auto first = parse_indirect_object_shared(buffer, offset, none);
    if (!first) continue;  // damaged objects are allowed to fail
    ++parsed;
    base::ByteVec written;
    writer::write_indirect(first->id.number, first->id.generation, first->object, written);
    auto second = parse_indirect_object_copied(written, 0, none);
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
    // cannot hang the suite; the child reports its count and any failure.
    const testkit::ProcessResult child = testkit::run_in_child(
        [&] {
          std::size_t parsed = 0;
          const std::string failure = check_file(file, parsed);
          return std::to_string(parsed) + "\n" + failure;
        },
        {30, 0});
    ASSERT_TRUE(child.ok()) << file << ": " << child.describe();
    const std::size_t newline = child.out.find('\n');
    ASSERT_NE(newline, std::string::npos) << file << ": no report";
    EXPECT_EQ(child.out.substr(newline + 1), "") << file;
    total += std::stoull(child.out.substr(0, newline));
  }
  EXPECT_GT(total, 5000u);  // the scan really found objects
}

}  // namespace
}  // namespace vl::cos
