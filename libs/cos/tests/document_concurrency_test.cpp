// Many threads reading one document see exactly what one thread sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "document_fixtures.hpp"
#include "testkit/corpus.hpp"

namespace vl::cos {
namespace {

// One thread's reading of a document gives the expected text for a list of object numbers; a
// second load of the same bytes is then read by sixteen threads at once, and each thread's list
// must equal the expected one. Loading twice matters: the threads start from a document the
// reference pass never touched, so they do the parsing themselves. A file built in memory and six
// corpus files go through this check.
constexpr int kThreads = 16;

// Every object of the document as text (or its error), by number.
std::vector<std::string> read_everything(const Document& doc, const std::vector<std::uint32_t>& numbers,
                                         std::size_t start) {
  std::vector<std::string> out(numbers.size());
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    // The start only rotates the reading order, while each result goes to slot i, so lists from
    // different starts stay comparable. With 4 numbers and start 3 the order is 3, 0, 1, 2.
    const std::size_t i = (start + k) % numbers.size();
    auto r = doc.try_object(numbers[i]);
    out[i] = r.ok() ? test::text_of(**r) : "error: " + r.error().fmt();
  }
  return out;
}

void expect_threads_agree(const base::SharedBytes& bytes, const std::string& name) {
  auto single = Document::load(bytes);
  ASSERT_TRUE(single.ok()) << name << ": " << single.error().fmt();
  std::vector<std::uint32_t> numbers = single->object_numbers();
  // Numbers the index does not list read as Null; a few of them too.
  numbers.push_back(0);
  numbers.push_back(numbers.back() + 1);
  const auto expected = read_everything(*single, numbers, 0);

  auto shared = Document::load(bytes);
  ASSERT_TRUE(shared.ok());
  // Sized before any thread starts, so each thread writes its own element and no lock is needed.
  std::vector<std::vector<std::string>> seen(kThreads);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it; the locals captured by reference outlive
    // the threads, which are joined below.
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      // Different starting points make the threads race for the same misses.
      const Document view = t % 2 == 0 ? shared->clone() : *shared;
      seen[static_cast<std::size_t>(t)] =
          read_everything(view, numbers, static_cast<std::size_t>(t) * numbers.size() / kThreads);
    });
  }
  // Opens the gate for all threads together, so that early ones do not finish before the last is
  // created.
  go = true;
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_TRUE(seen[static_cast<std::size_t>(t)] == expected) << name << ": thread " << t << " differs";
  }
}

TEST(DocumentConcurrency, SixteenThreadsSeeWhatOneThreadSees) {
  // Object streams, indirect lengths and header searches in one file.
  std::string body(test::kCatalogAndPages);
  for (int s = 0; s < 20; ++s) {
    // Streams take 100, 110 and so on to 290 with members up to 293, clear of the numbers from 400
    // below.
    const auto n = static_cast<std::uint32_t>(100 + 10 * s);
    body += test::object_stream(n, {{n + 1, "(a)"}, {n + 2, "<< /B [1 2 3] >>"}, {n + 3, std::to_string(n)}});
  }
  for (int k = 0; k < 50; ++k) {
    // Even numbers 400 to 498 are streams; the odd number after each holds its length, 3 for
    // "xyz".
    const int n = 400 + 2 * k;
    body += std::to_string(n) + " 0 obj\n<< /Length " + std::to_string(n + 1) +
            " 0 R >>\nstream\nxyz\nendstream\nendobj\n" + std::to_string(n + 1) + " 0 obj\n3\nendobj\n";
  }
  const std::string pdf = test::fill_pdf("%PDF-1.5\n" + body + "{{xref_stream 99 /Root 1 0 R}}{{startxref}}\n%%EOF\n");
  expect_threads_agree(test::shared(pdf), "built file");
}

TEST(DocumentConcurrency, CorpusFilesWithObjectStreams) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::filesystem::path dir(VL_CORPUS_DIR);
  std::ifstream manifest(dir / "MANIFEST.tsv");
  std::string line;
  int checked = 0;
  while (std::getline(manifest, line) && checked < 6) {
    const std::string name = line.substr(0, line.find('\t'));
    if (line.find("object-streams") == std::string::npos || line.find("encrypted") != std::string::npos ||
        line.find("damaged") != std::string::npos) {
      continue;
    }
    const auto path = dir / name;
    if (std::filesystem::file_size(path) > 2'000'000) continue;
    std::ifstream in(path, std::ios::binary);
    auto bytes = std::make_shared<const base::ReadOnlyBytes>(std::istreambuf_iterator<char>(in),
                                                             std::istreambuf_iterator<char>());
    expect_threads_agree(bytes, name);
    ++checked;
  }
  // Too few matching files fail the test instead of letting it pass unnoticed.
  EXPECT_EQ(checked, 6);
}

}  // namespace
}  // namespace vl::cos
