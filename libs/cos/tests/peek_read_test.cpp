// The quick reading from a mapped file's bytes read through the file: the
// same answers as the reading through the mapping, for objects that fit the
// first window read, run past it, run past the largest, and end where what
// follows the window decides; objects it leaves to the mapping read alike.
#include "cos/peek_read.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/file_reads.hpp"
#include "document_fixtures.hpp"
#include "platform/whole_file.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::cos {
namespace {

constexpr std::string_view kKeys[] = {"Subtype", "A", "Rect", "S", "URI"};

// What a reading handed over, the last value of each key, and whether it
// answered at all.
struct Peeked {
  bool answered = false;
  std::map<std::size_t, std::string> entries;
  bool operator==(const Peeked&) const = default;
};

template <typename Read>
Peeked peeked_by(const Read& read) {
  Peeked peeked;
  peeked.answered = read([&](std::size_t key, Object value) { peeked.entries[key] = test::text_of(value); });
  if (!peeked.answered) peeked.entries.clear();
  return peeked;
}

// A comment that makes a file large enough to be mapped, for the start of
// its objects.
std::string padding() { return "%" + std::string(platform::kSmallestMappedFile, 'p') + "\n"; }

// The file written to a scratch folder and read back mapped.
Document mapped_document(const testkit::ScratchDir& dir, const std::string& pdf) {
  const auto path = dir / "links.pdf";
  EXPECT_TRUE(platform::write_whole_file(path, base::as_bytes(pdf)).ok());
  auto bytes = platform::read_whole_file(path);
  EXPECT_TRUE(bytes.ok());
  auto doc = Document::load(std::move(bytes).value());
  EXPECT_TRUE(doc.ok());
  return std::move(doc).value();
}

void expect_reads_alike(const Document& mapped, const Document& in_memory, std::uint32_t number,
                        const std::string& what) {
  const Peeked through_file =
      peeked_by([&](const auto& found) { return peek_each_read(mapped, number, kKeys, found); });
  const Peeked through_mapping = peeked_by([&](const auto& found) { return mapped.peek_each(number, kKeys, found); });
  const Peeked from_memory =
      peeked_by([&](const auto& found) { return peek_each_read(in_memory, number, kKeys, found); });
  EXPECT_EQ(through_file, through_mapping) << what;
  EXPECT_EQ(from_memory, through_mapping) << what;
}

TEST(PeekRead, AnswersAsTheMappedReadingWhereverTheObjectEnds) {
  const std::string long_text(3000, 'x');                        // past the first window
  const std::string longer_text(base::kMaxFileRead + 100, 'y');  // past the largest
  const std::string long_comment(base::kMaxFileRead, 'c');       // every window ends inside it
  const std::vector<std::pair<std::string, std::string>> bodies = {
      {"a link", "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /A 4 0 R >>"},
      {"its action", "<< /S /URI /URI (https://example.org/a) >>"},
      {"past the first window", "<< /Subtype /Link /Contents (" + long_text + ") /A 4 0 R >>"},
      {"past the largest window", "<< /Subtype /Link /Contents (" + longer_text + ") /A 4 0 R >>"},
      {"a stream after a long comment", "<< /Subtype /Link /Length 2 >>%" + long_comment + "\nstream\nab\nendstream"},
      {"no stream after a long comment", "<< /Subtype /Link /A 4 0 R >>%" + long_comment + "\n"},
      {"a value the first window cuts",
       "<< /Contents (" + std::string(base::kMaxFileRead - 1000, 'z') + ") /URI (" + long_text + ") >>"},
      {"not a dictionary", "[/Link]"},
  };
  std::string objects = padding() + std::string(test::kCatalogAndPages);
  std::uint32_t number = 3;
  for (const auto& [what, body] : bodies) {
    objects += std::to_string(number++) + " 0 obj\n" + body + "\nendobj\n";
  }
  const std::string pdf = test::simple_pdf(objects, "/Size " + std::to_string(number) + " /Root 1 0 R");
  const testkit::ScratchDir dir;
  const Document mapped = mapped_document(dir, pdf);
  const Document in_memory = test::load_ok(pdf);
  for (std::uint32_t n = 3; n < number; ++n) expect_reads_alike(mapped, in_memory, n, bodies[n - 3].first);

  // A table row pointing into an object is refused alike.
  std::string misplaced = pdf;
  test::set_xref_row(misplaced, 3, pdf.find("4 0 obj") + 2);
  const Document mapped_misplaced = mapped_document(dir, misplaced);
  expect_reads_alike(mapped_misplaced, test::load_ok(misplaced), 3, "misplaced");
}

TEST(PeekRead, AnswersAsTheMappedReadingForMembersOfObjectStreams) {
  const std::string pdf =
      test::fill_pdf("%PDF-1.5\n" + padding() + std::string(test::kCatalogAndPages) +
                     test::object_stream(20, {{3, "<< /Subtype /Link /A 4 0 R >>"}, {4, "<< /S /URI /URI (u) >>"}}) +
                     "{{xref_stream 99 /Root 1 0 R}}{{startxref}}\n%%EOF\n");
  const testkit::ScratchDir dir;
  const Document mapped = mapped_document(dir, pdf);
  const Document in_memory = test::load_ok(pdf);
  expect_reads_alike(mapped, in_memory, 3, "member link");
  expect_reads_alike(mapped, in_memory, 4, "member action");
}

// Threads reading links of one mapped file at once, each through its own
// cache, read what one thread reads.
TEST(PeekRead, ThreadsReadingOneFileAtOnceReadAlike) {
  constexpr std::uint32_t kLinks = 400;
  std::string objects = padding() + std::string(test::kCatalogAndPages);
  for (std::uint32_t n = 3; n < 3 + kLinks; ++n) {
    objects += std::to_string(n) + " 0 obj\n<< /Subtype /Link /Rect [0 0 " + std::to_string(n) + " 9] >>\nendobj\n";
  }
  const std::string pdf = test::simple_pdf(objects, "/Size " + std::to_string(3 + kLinks) + " /Root 1 0 R");
  const testkit::ScratchDir dir;
  const Document mapped = mapped_document(dir, pdf);
  std::vector<Peeked> alone(kLinks);
  for (std::uint32_t i = 0; i < kLinks; ++i) {
    alone[i] = peeked_by([&](const auto& found) { return mapped.peek_each(3 + i, kKeys, found); });
  }
  constexpr int kThreads = 4;
  std::vector<std::vector<Peeked>> together(kThreads, std::vector<Peeked>(kLinks));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread from another place, so that they read by turns.
      for (std::uint32_t k = 0; k < kLinks; ++k) {
        const std::uint32_t i = (k + static_cast<std::uint32_t>(t) * 97) % kLinks;
        together[t][i] = peeked_by([&](const auto& found) { return peek_each_read(mapped, 3 + i, kKeys, found); });
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(together[t], alone) << "thread " << t;
}

}  // namespace
}  // namespace vl::cos
