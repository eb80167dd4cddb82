// Large pages drawn in bands by several workers: the bands' layout, the
// answers drawn from bands, the failures and cancellations of bands, and corpus
// pages whose banded images must be byte for byte the whole page's.
#include "raster/page_bands.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "fake_page_jobs.hpp"
#include "inspect_test_support.hpp"
#include "render/raster/render_service.hpp"
#include "render/raster/renderer.hpp"
#include "testkit/corpus.hpp"

namespace vl::render::raster {
namespace {

using test::collect;
using test::eventually;
using test::FakeJobs;
using test::image;
using Behaviour = FakeJobs::Behaviour;

TEST(RenderServiceBands, SplitSharesTheRowsOut) {
  struct Case {
    BandLayout layout;
    std::uint64_t band_pixels;
    std::size_t most;
    std::vector<std::uint32_t> heights;  // empty: drawn whole
  };
  const Case cases[] = {
      {{10, 10, 2, 4096}, 25, 16, {3, 3, 2, 2}},           // 100 pixels in bands of 25
      {{10, 10, 2, 4096}, 10, 3, {4, 3, 3}},               // no more bands than workers
      {{10, 3, 2, 4096}, 1, 16, {1, 1, 1}},                // at least a row each
      {{10, 10, 2, 4096}, 60, 16, {}},                     // under two bands' worth
      {{10, 10, 2, 4096}, 0, 16, {}},                      // banding off
      {{4, 9000, 2, 4096}, 18000, 2, {3000, 3000, 3000}},  // no band over a tile's rows
  };
  for (const Case& c : cases) {
    const RenderRequest page{7, 3, std::nullopt, 1.5f, false};
    const std::vector<RenderRequest> bands = split_bands(page, c.layout, c.band_pixels, c.most);
    std::vector<std::uint32_t> heights;
    std::uint32_t next_row = 0;
    for (const RenderRequest& band : bands) {
      ASSERT_TRUE(band.region);
      EXPECT_EQ(band.page, 7u);
      EXPECT_EQ(band.tag, 3u);
      EXPECT_EQ(band.scale, c.layout.scale);
      EXPECT_EQ(band.region->x, 0u);
      EXPECT_EQ(band.region->width, c.layout.width);
      EXPECT_EQ(band.region->y, next_row);
      next_row += band.region->height;
      heights.push_back(band.region->height);
    }
    EXPECT_EQ(heights, c.heights) << c.layout.width << "x" << c.layout.height << " in " << c.band_pixels;
  }
}

std::vector<std::uint8_t> rows_of(std::uint64_t page, const BandLayout& layout) {
  std::vector<std::uint8_t> pixels;
  for (std::uint32_t y = 0; y < layout.height; ++y)
    pixels.insert(pixels.end(), std::size_t{layout.width} * 4, static_cast<std::uint8_t>(page + y));
  return pixels;
}

std::size_t band_runs(const FakeJobs& jobs) {
  const std::vector<test::Run> runs = jobs.runs();
  return static_cast<std::size_t>(std::count_if(runs.begin(), runs.end(), [](const test::Run& r) { return r.region; }));
}

WorkerLoad total(const std::vector<WorkerLoad>& loads) {
  WorkerLoad sum;
  for (const WorkerLoad& load : loads) {
    sum.requests += load.requests;
    sum.bands += load.bands;
    sum.busy += load.busy;
  }
  return sum;
}

constexpr BandLayout kLayout{3, 40, 1, 4096};

ServiceSetup banding(const std::shared_ptr<FakeJobs>& jobs) {
  ServiceSetup setup{jobs, kJobTimeLimit, nullptr};
  setup.band_pixels = 12;  // 120 pixels: ten bands' worth, as many as there are workers
  return setup;
}

TEST(RenderServiceBands, BandsOfAPageMakeItsImageInOrder) {
  const auto jobs = std::make_shared<FakeJobs>();
  jobs->band_pages(kLayout);
  RenderService service(FakeJobs::pdf_bytes(), 4, {}, banding(jobs));
  service.submit({image(0), image(1)});
  const std::vector<PageImage> answers = collect(service, 2);
  ASSERT_EQ(answers.size(), 2u);
  for (const PageImage& answer : answers) {
    ASSERT_TRUE(answer.ok()) << *answer.error;
    EXPECT_EQ(answer.width, kLayout.width);
    EXPECT_EQ(answer.height, kLayout.height);
    EXPECT_EQ(answer.pixels, rows_of(answer.request.page, kLayout));
  }
  // Four bands a page (as many as workers), none drawn whole.
  EXPECT_EQ(band_runs(*jobs), 8u);
  EXPECT_EQ(jobs->runs().size(), 8u);
  const WorkerLoad sum = total(service.worker_loads());
  EXPECT_EQ(sum.requests, 2u);
  EXPECT_EQ(sum.bands, 8u);
  EXPECT_EQ(service.worker_loads().size(), 4u);
}

TEST(RenderServiceBands, OneWorkerAndTilesDrawWhole) {
  const auto jobs = std::make_shared<FakeJobs>();
  jobs->band_pages(kLayout);
  RenderService alone(FakeJobs::pdf_bytes(), 1, {}, banding(jobs));
  alone.submit({image(0)});
  ASSERT_EQ(collect(alone, 1).size(), 1u);
  EXPECT_EQ(band_runs(*jobs), 0u);

  RenderService pool(FakeJobs::pdf_bytes(), 4, {}, banding(jobs));
  RenderRequest tile = image(1);
  tile.region = PixelRect{0, 0, 3, 40};
  pool.submit({tile});
  ASSERT_EQ(collect(pool, 1).size(), 1u);
  EXPECT_EQ(band_runs(*jobs), 1u);  // the tile itself
  EXPECT_EQ(total(pool.worker_loads()).bands, 0u);
}

// A job that shares its work out in chunks: workers with nothing of their
// own to draw take part, each chunk is run once, and one worker alone runs
// them all.
TEST(RenderServiceBands, IdleWorkersTakeChunksOfAJob) {
  for (const std::size_t workers : {1u, 4u}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    const auto jobs = std::make_shared<FakeJobs>();
    jobs->set(0, Behaviour::Chunked);
    RenderService service(FakeJobs::pdf_bytes(), workers, {}, ServiceSetup{jobs, kJobTimeLimit, nullptr});
    service.submit({image(0)});
    const std::vector<PageImage> answers = collect(service, 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok());
    EXPECT_EQ(jobs->chunks_run(), 32u);
    // A helper may take every chunk before the job's own thread claims one,
    // so what counts is that another thread ran some.
    const std::vector<test::Run> runs = jobs->runs();
    ASSERT_EQ(runs.size(), 1u);
    std::set<std::string> helpers = jobs->chunk_threads();
    helpers.erase(runs[0].thread);
    if (workers == 1) {
      EXPECT_EQ(jobs->chunk_threads(), std::set<std::string>{runs[0].thread});
    } else {
      EXPECT_FALSE(helpers.empty());
    }
  }
}

TEST(RenderServiceBands, AnUnsoundBandHasThePageDrawnWhole) {
  const auto jobs = std::make_shared<FakeJobs>();
  jobs->band_pages(kLayout);
  jobs->set(0, Behaviour::Unsound);
  RenderService service(FakeJobs::pdf_bytes(), 4, {}, banding(jobs));
  service.submit({image(0)});
  const std::vector<PageImage> answers = collect(service, 1);
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_TRUE(answers[0].ok());
  EXPECT_EQ(answers[0].pixels, rows_of(0, kLayout));
  const std::vector<test::Run> runs = jobs->runs();
  ASSERT_FALSE(runs.empty());
  EXPECT_FALSE(runs.back().region);  // the whole page, after its bands
}

TEST(RenderServiceBands, ACrashInABandAnswersThePageAsCrashed) {
  const auto jobs = std::make_shared<FakeJobs>();
  jobs->band_pages(kLayout);
  jobs->set(1, Behaviour::Crash);
  RenderService service(FakeJobs::pdf_bytes(), 4, {}, banding(jobs));
  service.submit({image(1), image(2)});
  std::vector<PageImage> answers = collect(service, 2);
  ASSERT_EQ(answers.size(), 2u);
  // Each comes as soon as it is ready: page 2 may come first.
  std::sort(answers.begin(), answers.end(),
            [](const PageImage& a, const PageImage& b) { return a.request.page < b.request.page; });
  EXPECT_EQ(answers[0].request.page, 1u);
  ASSERT_FALSE(answers[0].ok());
  EXPECT_NE(answers[0].error->find("boom"), std::string::npos) << *answers[0].error;
  EXPECT_TRUE(answers[1].ok());
  EXPECT_EQ(answers[1].pixels, rows_of(2, kLayout));
}

TEST(RenderServiceBands, DroppingABandedPageStopsItsBands) {
  const auto jobs = std::make_shared<FakeJobs>();
  jobs->band_pages(kLayout);
  jobs->set(0, Behaviour::UntilCancelled);
  RenderService service(FakeJobs::pdf_bytes(), 4, {}, banding(jobs));
  service.submit({image(0)});
  ASSERT_TRUE(eventually([&] { return jobs->running() == 4; }));
  service.submit({image(1)});
  const std::vector<PageImage> answers = collect(service, 1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].request.page, 1u);
  EXPECT_EQ(answers[0].pixels, rows_of(1, kLayout));
  EXPECT_TRUE(jobs->saw_cancel(0));
  EXPECT_TRUE(eventually([&] { return jobs->running() == 0; }));
  EXPECT_FALSE(service.poll());
}

// The service's answers to the requests are the images the renderer draws
// of the same pages alone, to the byte.
void expect_as_drawn_alone(RenderService& service, Renderer& alone, const std::vector<RenderRequest>& requests) {
  service.submit(requests);
  const std::vector<PageImage> answers = collect(service, requests.size());
  ASSERT_EQ(answers.size(), requests.size());
  for (const PageImage& answer : answers) {
    const PageImage expected = alone.render(answer.request);
    ASSERT_TRUE(expected.ok()) << *expected.error;
    ASSERT_TRUE(answer.ok()) << *answer.error;
    EXPECT_EQ(answer.width, expected.width);
    EXPECT_EQ(answer.height, expected.height);
    EXPECT_TRUE(answer.pixels == expected.pixels) << "page " << answer.request.page + 1;
  }
}

// Corpus pages drawn in small bands by four workers against the same pages
// drawn whole: text, images, image masks, shadings, tiling patterns, soft
// masks and knockout groups. Pages whose content cannot be banded exactly
// fall back to a whole drawing; either way the bytes must agree. Not among
// the thread-sanitized suites: cairo, built without the sanitizer, hands
// its pooled objects between threads with atomics the sanitizer cannot
// see, and many real pages on four threads make it report those.
TEST(PageBandsCorpus, PagesComeOutAsWhenDrawnWhole) {
  VL_SKIP_WITHOUT_CORPUS();
  struct Case {
    const char* file;
    std::uint64_t pages;
    float scale;
  };
  const Case cases[] = {
      {"pdfjs__freeculture.pdf", 8, 1.5f},
      {"opf__veraPDFHiRes.pdf", 1, 1.5f},
      {"pdfjs__function_based_shading_cmyk.pdf", 2, 1.5f},
      {"pdfjs__knockout_groups_test.pdf", 3, 1.5f},
      {"pdfjs__ContentStreamCycleType3insideType3.pdf", 1, 1.5f},
      {"pdfjs__bitmap-symbol-negative-sbdsoffset.pdf", 1, 1.5f},
      {"pdfjs__issue13372.pdf", 1, 1.5f},
      {"pdfjs__S2.pdf", 1, 1.5f},
      {"pdfjs__issue918.pdf", 1, 2.25f},
      {"opf__504076.pdf", 6, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const base::ByteVec bytes = testkit::read_file(testkit::corpus_dir() / c.file);
    ASSERT_FALSE(bytes.empty());
    const auto shared = std::make_shared<const base::ReadOnlyBytes>(bytes);
    Renderer whole(shared, {});
    ServiceSetup setup;
    setup.band_pixels = 1 << 14;
    RenderService banded(shared, 4, {}, setup);
    std::vector<RenderRequest> requests;
    for (std::uint64_t page = 0; page < c.pages; ++page) requests.push_back({page, 0, std::nullopt, c.scale, false});
    expect_as_drawn_alone(banded, whole, requests);
    EXPECT_GT(total(banded.worker_loads()).bands, 0u);
  }
}

// Pages whose images the other workers help with (rows of a photograph
// resampled and colour-converted, of page-sized scanned masks boxed down)
// come out as one renderer draws them alone. Unbanded: the pages are under
// the banding size.
TEST(PageBandsCorpus, PagesWhoseImagesAreSharedOutComeOutAsDrawnAlone) {
  VL_SKIP_WITHOUT_CORPUS();
  const auto shared =
      std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / "pdfjs__freeculture.pdf"));
  ASSERT_FALSE(shared->empty());
  Renderer alone(shared, {});
  RenderService service(shared, 4, {});
  // The cover photograph with its soft mask, two scanned figures; a few
  // text pages beside them keep the other workers coming back.
  std::vector<RenderRequest> requests;
  for (const std::uint64_t page : {0, 170, 254, 1, 2, 3}) requests.push_back({page, 0, std::nullopt, 1.5f, false});
  expect_as_drawn_alone(service, alone, requests);
  EXPECT_EQ(total(service.worker_loads()).bands, 0u);
}

}  // namespace
}  // namespace vl::render::raster
