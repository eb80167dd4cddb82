#include "render/raster/text_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>

#include "base/read_only_bytes.hpp"
#include "fake_page_jobs.hpp"
#include "testkit/corpus.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::render::raster {
namespace {

// Pages asked for out of order, repeated and past the end, on four
// threads: each answer is its own page's, at the place it was asked for,
// the same as one renderer alone gives, read after read.
TEST(TextReader, AnswersEachPageInTheOrderAsked) {
  const DocumentBytes bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::numbered_pdf(40));
  std::vector<std::uint64_t> pages(40);
  for (std::uint64_t p = 0; p < pages.size(); ++p) pages[p] = p;
  std::shuffle(pages.begin(), pages.end(), std::mt19937(7));
  pages.insert(pages.begin() + 5, {3, 3, 99});

  Renderer alone(bytes, {});
  Renderer first(bytes, {});
  TextReader reader(first, 4);
  for (int read = 0; read < 2; ++read) {
    const std::vector<PageImage> answers = reader.read(pages);
    ASSERT_EQ(answers.size(), pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const PageImage expected = alone.render({pages[i], 0, std::nullopt, 1.0f, true});
      EXPECT_EQ(answers[i].request.page, pages[i]);
      EXPECT_EQ(answers[i].error, expected.error) << pages[i];
      if (pages[i] >= 40) {
        EXPECT_TRUE(answers[i].error) << pages[i];
        continue;
      }
      ASSERT_TRUE(answers[i].text) << pages[i];
      EXPECT_EQ(answers[i].text->text(), "Page " + std::to_string(pages[i] + 1));
    }
  }
}

// The other threads' renderers read the first one's parse: forty pages
// on eight threads parse the document once.
TEST(TextReader, WorkersShareTheFirstRenderersParse) {
  const auto jobs = std::make_shared<test::FakeJobs>();
  Renderer first(test::FakeJobs::pdf_bytes(), {}, jobs);
  std::vector<std::uint64_t> pages(40);
  for (std::uint64_t p = 0; p < pages.size(); ++p) pages[p] = p;
  const std::vector<PageImage> answers = TextReader(first, 8).read(pages);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    ASSERT_TRUE(answers[p].text) << p;
    EXPECT_EQ(answers[p].text->text(), "p" + std::to_string(p));
  }
  EXPECT_EQ(jobs->parses(), 1);
  EXPECT_EQ(jobs->runs().size(), pages.size());
}

// Every page read is one step, counted up to the total whichever thread
// read it; a stop asked for after some pages leaves the rest unread, with
// no more begun than threads were reading.
TEST(TextReader, CountsPagesAsTheyAreReadAndStopsWhenAsked) {
  for (const unsigned workers : {1u, 8u}) {
    SCOPED_TRACE(workers);
    const auto jobs = std::make_shared<test::FakeJobs>();
    Renderer first(test::FakeJobs::pdf_bytes(), {}, jobs);
    std::vector<std::uint64_t> pages(40);
    for (std::uint64_t p = 0; p < pages.size(); ++p) pages[p] = p;
    std::vector<std::uint64_t> steps;
    const base::Progress counting([&](const base::ProgressStep& s) {
      EXPECT_EQ(s.total, pages.size());
      steps.push_back(s.done);
    });
    TextReader reader(first, workers);
    reader.read(pages, counting);
    std::vector<std::uint64_t> expected(pages.size());
    for (std::uint64_t i = 0; i < expected.size(); ++i) expected[i] = i + 1;
    EXPECT_EQ(steps, expected);

    std::atomic<std::uint64_t> read{0};
    const base::Progress stopping([&](const base::ProgressStep& s) { read = s.done; }, [&] { return read >= 5; });
    const std::vector<PageImage> answers = reader.read(pages, stopping);
    const auto unread = std::count_if(answers.begin(), answers.end(), [](const PageImage& a) { return !a.text; });
    EXPECT_GE(read.load(), 5u);
    EXPECT_LE(read.load(), 5u + workers - 1);
    EXPECT_EQ(static_cast<std::uint64_t>(unread), pages.size() - read.load());
  }
}

// A paper with embedded Type 1 fonts read on three threads, whose fonts
// are loaded by each worker from the one shared parse: every page's text
// is what one renderer alone reads.
TEST(TextReader, ACorpusPaperReadsTheSameOnSeveralThreads) {
  VL_SKIP_WITHOUT_CORPUS();
  const DocumentBytes bytes =
      std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / "pdfjs__tracemonkey.pdf"));
  Renderer alone(bytes, {});
  ASSERT_EQ(alone.page_count(), 14u);
  std::vector<std::uint64_t> pages(14);
  for (std::uint64_t p = 0; p < pages.size(); ++p) pages[p] = p;
  Renderer first(bytes, {});
  const std::vector<PageImage> answers = TextReader(first, 3).read(pages);
  for (std::uint64_t p = 0; p < pages.size(); ++p) {
    const PageImage expected = alone.render({p, 0, std::nullopt, 1.0f, true});
    ASSERT_TRUE(expected.text && answers[p].text) << p;
    EXPECT_GT(expected.text->text().size(), 1000u) << p;
    EXPECT_EQ(answers[p].text->text(), expected.text->text()) << p;
  }
}

}  // namespace
}  // namespace vl::render::raster
