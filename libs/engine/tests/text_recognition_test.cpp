#include "engine/text_recognition.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <thread>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "ocr/limits.hpp"
#include "ocr/models.hpp"
#include "testkit/corpus.hpp"
#include "testkit/scanned_pages.hpp"

namespace vl::engine {
namespace {

using test::Opened;

using testkit::BoxedWord;
using testkit::pdftotext_words;
using testkit::scan_of;
using testkit::text_page;
using testkit::texts;

constexpr std::string_view kWords = testkit::kScannedWords;

TEST(TextRecognition, ScanBecomesSearchableWhereItsWordsAre) {
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  const FileBytes original = text_page(kWords);
  Opened o;
  test::open(o, scan_of({original}));
  ASSERT_TRUE(pdftotext_words(*o.bytes).empty());
  auto results = o.engine.recognize_and_apply(o.id, {}, {});
  ASSERT_TRUE(results.ok()) << results.error().message();
  ASSERT_EQ(results->size(), 1u);
  EXPECT_EQ(results->front().error, std::nullopt);
  EXPECT_EQ(results->front().words.size(), 3u);
  EXPECT_EQ(o.session().undo_label(), "Recognize text");
  const FileBytes saved = o.engine.save_incremental_bytes(o.id).value();
  // An incremental update: the scan's bytes come first, unchanged.
  ASSERT_GT(saved->size(), o.bytes->size());
  EXPECT_TRUE(std::equal(o.bytes->begin(), o.bytes->end(), saved->begin()));

  const std::vector<BoxedWord> expected = pdftotext_words(*original);
  const std::vector<BoxedWord> found = pdftotext_words(*saved);
  ASSERT_EQ(texts(found), texts(expected));
  ASSERT_EQ(found.size(), results->front().words.size());
  constexpr double kPageHeight = 120;
  for (std::size_t i = 0; i < found.size(); ++i) {
    // Where the engine saw the word: the layer stretches the advance over
    // the box and puts the font's descent at its lower side. The advance
    // comes from the program's own width table, which is within 5 % of the
    // Helvetica metrics a reader measures with.
    const vl::ocr::PlacedWord& word = results->front().words[i];
    EXPECT_NEAR(found[i].x_min, word.origin.first, 3) << found[i].text;
    EXPECT_NEAR(found[i].x_max, word.origin.first + word.along.first, 0.05 * word.along.first) << found[i].text;
    EXPECT_NEAR(found[i].y_max, kPageHeight - word.origin.second, 0.5) << found[i].text;
    // Where the original drew it: its box runs from the advance's start to
    // its end and down to the font's descent, the scan's from ink to ink.
    EXPECT_NEAR(found[i].x_min, expected[i].x_min, 3) << found[i].text;
    EXPECT_NEAR(found[i].x_max, expected[i].x_max, 6) << found[i].text;
    EXPECT_NEAR(found[i].y_max, expected[i].y_max, 6) << found[i].text;
  }
}

// Nine lines of 20 pt Helvetica on a 480 × 320 pt page: enough text for
// the orientation detection, which needs more than one line to decide.
FileBytes lines_page() {
  std::string content = "BT /F1 20 Tf 24 290 Td 26 TL";
  for (const char* line : {"Vellarin recognises 12345", "scanned pages that lie", "sideways or upside down",
                           "and writes their words", "where the page shows them", "so that search and copy",
                           "follow the turned page", "in the reading order", "people expect to see"}) {
    content += " (" + std::string(line) + ") Tj T*";
  }
  content += " ET";
  return std::make_shared<const base::ReadOnlyBytes>(testkit::sized_page_pdf(480, 320, content));
}

TEST(TextRecognition, TurnedScansAreReadWhereverTheyFace) {
  // Scans turned by 90°, 180° and 270° (/Rotate): the words lie sideways or
  // upside down in the picture recognition sees, and must land where the
  // turned original shows them, running the same way.
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  for (const std::int64_t degrees : {90, 180, 270}) {
    Opened original;
    test::open(original, lines_page());
    ASSERT_EQ(original.apply(RotatePages{{0}, degrees}), "ok");
    const std::vector<BoxedWord> expected =
        pdftotext_words(*original.engine.save_incremental_bytes(original.id).value());

    Opened o;
    test::open(o, scan_of({lines_page()}));
    ASSERT_EQ(o.apply(RotatePages{{0}, degrees}), "ok");
    auto results = o.engine.recognize_and_apply(o.id, {}, {});
    ASSERT_TRUE(results.ok()) << results.error().message();
    EXPECT_EQ(results->front().error, std::nullopt) << degrees;
    const std::vector<BoxedWord> found = pdftotext_words(*o.engine.save_incremental_bytes(o.id).value());
    // Each word where the original has it, running the same way: a word
    // placed backwards reads in the wrong order and lands in the wrong line.
    // (The order of the lines is the recogniser's and is not compared.)
    ASSERT_EQ(found.size(), expected.size()) << degrees;
    for (const BoxedWord& want : expected) {
      const bool placed = std::any_of(found.begin(), found.end(), [&](const BoxedWord& got) {
        return got.text == want.text && std::abs(got.x_min - want.x_min) < 6 && std::abs(got.y_min - want.y_min) < 6 &&
               std::abs(got.x_max - want.x_max) < 6 && std::abs(got.y_max - want.y_max) < 6;
      });
      EXPECT_TRUE(placed) << degrees << ": " << want.text << " at " << want.x_min << ", " << want.y_min;
    }
  }
}

// How many times each word occurs.
std::map<std::string, std::size_t> word_counts(const std::vector<BoxedWord>& words) {
  std::map<std::string, std::size_t> counts;
  for (const BoxedWord& word : words) ++counts[word.text];
  return counts;
}

// Two book pages scanned at 300 dpi, upright and turned a quarter and a
// half: the searchable copy holds nearly every word of the typeset source.
TEST(TextRecognition, BookScansReadBackUprightAndTurned) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdftoppm") || !testkit::tool_available("pdftotext") ||
      !testkit::tool_available("qpdf")) {
    GTEST_SKIP() << "pdftoppm, pdftotext or qpdf is not installed";
  }
  const auto source = testkit::corpus_dir() / "pdfjs__freeculture.pdf";
  const testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::run_tool({"pdftoppm", "-r", "300", "-gray", "-png", "-f", "20", "-l", "21", source.string(),
                                 (dir.path() / "page").string()})
                  .ok());
  std::vector<DocumentInput> pages;
  // pdftoppm pads page numbers to the width of the page count.
  for (const char* name : {"page-020.png", "page-021.png"}) {
    pages.push_back(
        {name, std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(dir.path() / name)), std::nullopt});
  }
  auto created = Engine().create_from_images(pages, 300);
  ASSERT_TRUE(created.ok()) << created.error().message();
  const FileBytes scan = *created;
  // The source's words on those pages that a scan shows: the printer's marks
  // outside the crop box are not on it.
  ASSERT_TRUE(
      testkit::run_tool({"qpdf", source.string(), "--pages", ".", "20-21", "--", (dir.path() / "source.pdf").string()})
          .ok());
  const std::map<std::string, std::size_t> expected = word_counts(pdftotext_words(dir.path() / "source.pdf", true));
  std::size_t total = 0;
  for (const auto& [word, n] : expected) total += n;
  ASSERT_GT(total, 600u);

  for (const std::int64_t degrees : {0, 90, 180}) {
    Opened o;
    test::open(o, scan);
    if (degrees != 0) {
      ASSERT_EQ(o.apply(RotatePages{{0, 1}, degrees}), "ok");
    }
    auto results = o.engine.recognize_and_apply(o.id, {}, {});
    ASSERT_TRUE(results.ok()) << results.error().message();
    const auto path = dir.path() / ("read-" + std::to_string(degrees) + ".pdf");
    const FileBytes saved = o.engine.save_incremental_bytes(o.id).value();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(saved->data()), static_cast<std::streamsize>(saved->size()));
    std::map<std::string, std::size_t> found = word_counts(pdftotext_words(path));
    std::size_t shared = 0;
    for (const auto& [word, n] : expected) shared += std::min(n, found[word]);
    EXPECT_GE(static_cast<double>(shared), 0.85 * static_cast<double>(total))
        << degrees << "°: " << shared << " of " << total << " words";
  }
}

TEST(TextRecognition, BlankScanAddsNothing) {
  const FileBytes scan = scan_of({text_page("")});
  auto engine = ocr::shared_engine();
  ASSERT_TRUE(engine.ok()) << engine.error();
  auto file = ocr::recognize_file("blank.pdf", scan, {}, *engine);
  ASSERT_TRUE(file.ok()) << file.error();
  ASSERT_EQ(file->result.pages.size(), 1u);
  EXPECT_EQ(file->result.pages[0], (ocr::PageResult{{}, std::nullopt, 0, file->result.pages[0].page_id}));
  EXPECT_EQ(file->bytes, scan);

  Opened o;
  test::open(o, scan);
  auto results = o.engine.recognize_and_apply(o.id, {}, {});
  ASSERT_TRUE(results.ok());
  EXPECT_EQ(o.session().undo_label(), std::nullopt);
  EXPECT_FALSE(o.session().changed());
}

TEST(TextRecognition, PagesWithTextAreSkippedUnlessAsked) {
  Opened o;
  test::open(o, text_page(kWords));
  auto skipped = o.engine.recognize_and_apply(o.id, {}, {});
  ASSERT_TRUE(skipped.ok());
  ASSERT_EQ(skipped->size(), 1u);
  EXPECT_EQ(skipped->front().error, "the page already contains text");
  EXPECT_EQ(o.session().undo_label(), std::nullopt);

  ocr::OcrOptions anyway;
  anyway.skip_pages_with_text = false;
  auto read = o.engine.recognize_and_apply(o.id, {}, anyway);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->front().words.size(), 3u);
  EXPECT_EQ(o.session().undo_label(), "Recognize text");
}

TEST(TextRecognition, FileGetsOneIncrementalUpdate) {
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const FileBytes scan = scan_of({text_page(kWords), text_page("")});
  auto engine = ocr::shared_engine();
  ASSERT_TRUE(engine.ok());
  auto file = ocr::recognize_file("scan.pdf", scan, {}, *engine);
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_EQ(file->result.word_count(), 3u);
  ASSERT_GT(file->bytes->size(), scan->size());
  EXPECT_TRUE(std::equal(scan->begin(), scan->end(), file->bytes->begin()));
  const std::string tail(file->bytes->begin() + static_cast<std::ptrdiff_t>(scan->size()), file->bytes->end());
  EXPECT_EQ(std::count(tail.begin(), tail.end(), '%') >= 1, true);
  testkit::ScratchDir dir;
  const auto path = dir.path() / "out.pdf";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file->bytes->data()), static_cast<std::streamsize>(file->bytes->size()));
  const auto check = testkit::run_tool({"qpdf", "--check", path.string()});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
}

TEST(TextRecognition, MovedPageKeepsItsWordsOffOtherPages) {
  Opened o;
  test::open(o, scan_of({text_page(kWords), text_page("")}));
  const std::optional<ocr::OcrJob> job = o.engine.recognize_pages(o.id, {}, {});
  ASSERT_TRUE(job);
  auto engine = ocr::shared_engine();
  ASSERT_TRUE(engine.ok());
  ocr::OcrResult result = ocr::recognize_job(*job, *engine);
  ASSERT_EQ(result.word_count(), 3u);
  // The user moved the first page behind the second meanwhile.
  ASSERT_EQ(o.apply(MovePages{{0}, 2}), "ok");
  auto applied = o.engine.recognize_text(o.id, result.pages);
  ASSERT_TRUE(applied.ok());
  EXPECT_EQ(*applied, 0u);
  EXPECT_EQ(result.pages[0].error, "the page changed while its text was recognised");
  EXPECT_EQ(o.session().undo_label(), "Move page");
}

TEST(TextRecognition, JobChoosesPagesAndScanResolution) {
  Opened o;
  test::open(o, scan_of({text_page(""), text_page("")}));
  const std::uint64_t chosen[] = {1, 7};
  const std::optional<ocr::OcrJob> job = o.engine.recognize_pages(o.id, chosen, {});
  ASSERT_TRUE(job);
  EXPECT_EQ(job->pages, (std::vector<std::uint64_t>{1}));
  ASSERT_EQ(job->scan_resolutions.size(), 2u);
  EXPECT_EQ(job->scan_resolutions[0], std::nullopt);
  ASSERT_TRUE(job->scan_resolutions[1]);
  EXPECT_NEAR(*job->scan_resolutions[1], 150.0 / 72, 0.01);
  EXPECT_EQ(o.engine.recognize_pages(o.id + 1, {}, {}), std::nullopt);
}

TEST(TextRecognition, PageScale) {
  struct Case {
    float dpi;
    std::optional<float> scan;
    float scale;
  } cases[] = {
      {300, 150.0f / 72, 150.0f / 72},  // a 150 dpi scan is read at its own resolution
      {300, 600.0f / 72, 300.0f / 72},  // a finer one at the chosen dpi
      {300, 36.0f / 72, 1},             // never below 72 dpi
      {300, std::nullopt, 300.0f / 72},
      {1000, std::nullopt, 600.0f / 72},
      {10, std::nullopt, 1},
      {std::numeric_limits<float>::quiet_NaN(), std::nullopt, 300.0f / 72},
      {std::numeric_limits<float>::infinity(), std::nullopt, 300.0f / 72},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ocr::page_scale(c.dpi, c.scan), c.scale) << c.dpi;
}

TEST(TextRecognition, PlacedWordsTurnWithThePage) {
  // A 200 × 100 pt page; the word's box 20..60 across, 10..30 down the
  // displayed page, at 2 pixels a point.
  const vl::ocr::Word word{"turn", 40, 20, 120, 60, 90};
  struct Case {
    std::uint16_t rotation;
    std::pair<double, double> origin, along, up;
  } cases[] = {
      {0, {20, 70}, {40, 0}, {0, 20}},
      {90, {30, 20}, {0, 40}, {-20, 0}},
      {180, {180, 30}, {-40, 0}, {0, -20}},
      {270, {170, 80}, {0, -40}, {20, 0}},
  };
  for (const Case& c : cases) {
    render::inspect::PageGeometry geometry;
    geometry.page_box = {0, 0, 200, 100};
    geometry.rotation = c.rotation;
    const bool turned = c.rotation % 180 != 0;
    geometry.width = turned ? 100 : 200;
    geometry.height = turned ? 200 : 100;
    const vl::ocr::PlacedWord placed = ocr::place_word(word, geometry, 2);
    EXPECT_EQ(placed.text, "turn");
    EXPECT_EQ(placed.origin, c.origin) << c.rotation;
    EXPECT_EQ(placed.along, c.along) << c.rotation;
    EXPECT_EQ(placed.up, c.up) << c.rotation;
  }
}

TEST(TextRecognition, StepsCountPagesAndAStopAskedFirstReadsNone) {
  Opened o;
  test::open(o, std::make_shared<const base::ReadOnlyBytes>(testkit::numbered_pdf(5)));
  const std::optional<ocr::OcrJob> job = o.engine.recognize_pages(o.id, {}, {});
  auto engine = ocr::shared_engine();
  ASSERT_TRUE(engine.ok());
  std::vector<base::ProgressStep> steps;
  const base::Progress listening([&](const base::ProgressStep& step) { steps.push_back(step); });
  // Every page read (each skipped for its text) and counted once, in
  // order, whichever worker finished it.
  EXPECT_EQ(ocr::recognize_job(*job, *engine, listening).pages.size(), 5u);
  ASSERT_EQ(steps.size(), 5u);
  for (std::uint64_t k = 1; k <= 5; ++k) {
    EXPECT_EQ(steps[k - 1], (base::ProgressStep{k, 5, "page " + std::to_string(k) + " of 5"}));
  }
  steps.clear();
  const base::Progress stopped([&](const base::ProgressStep& step) { steps.push_back(step); }, [] { return true; });
  EXPECT_TRUE(ocr::recognize_job(*job, *engine, stopped).pages.empty());
  EXPECT_TRUE(steps.empty());
}

// An engine over the installed models with this worker setting.
ocr::SharedEngine engine_with_workers(unsigned workers) {
  const std::optional<vl::ocr::ModelPaths> models = vl::ocr::find_models();
  EXPECT_TRUE(models);
  auto engine = vl::ocr::Engine::from_models(*models, workers);
  EXPECT_TRUE(engine.ok());
  return *engine;
}

// A scan of one short line of words a page.
FileBytes scan_of_lines(std::span<const std::string_view> lines) {
  std::vector<FileBytes> pages;
  for (const std::string_view line : lines) pages.push_back(text_page(line));
  return scan_of(pages);
}

std::string page_text(const ocr::PageResult& page) {
  std::string text;
  for (const vl::ocr::PlacedWord& word : page.words) text += (text.empty() ? "" : " ") + word.text;
  return text;
}

TEST(TextRecognition, PagesReadAtOnceGiveTheOneThreadResult) {
  constexpr std::string_view kLines[] = {"Vellarin recognises 12345", "scanned pages at once",
                                         "each with a recogniser",    "of its own and a renderer",
                                         "written in page order",     "as one thread writes them"};
  const FileBytes scan = scan_of_lines(kLines);
  const ocr::SharedEngine serial = engine_with_workers(1);
  const ocr::SharedEngine parallel = engine_with_workers(vl::ocr::kMaxWorkers);
  ASSERT_EQ(serial->workers(), 1u);
  auto one = ocr::recognize_file("scan.pdf", scan, {}, serial);
  ASSERT_TRUE(one.ok()) << one.error();
  std::vector<std::size_t> done;
  std::set<std::thread::id> threads;
  const base::Progress progress([&](const base::ProgressStep& step) {
    done.push_back(step.done);
    threads.insert(std::this_thread::get_id());
    EXPECT_EQ(step.total, std::size(kLines));
  });
  auto many = ocr::recognize_file("scan.pdf", scan, {}, parallel, progress);
  ASSERT_TRUE(many.ok()) << many.error();
  ASSERT_EQ(many->result.pages.size(), std::size(kLines));
  for (std::size_t i = 0; i < std::size(kLines); ++i) {
    EXPECT_EQ(many->result.pages[i].page, i);
    EXPECT_EQ(page_text(many->result.pages[i]), kLines[i]) << i;
  }
  EXPECT_EQ(many->result.pages, one->result.pages);
  // The same file but for the time of the change.
  const auto undated = [](const FileBytes& bytes) {
    static const std::regex kModDate(R"(/ModDate \(D:[0-9Z+'-]*\))");
    return std::regex_replace(std::string(bytes->begin(), bytes->end()), kModDate, "");
  };
  EXPECT_TRUE(undated(many->bytes) == undated(one->bytes));
  EXPECT_EQ(done, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6}));
  if (parallel->workers() > 1) {
    EXPECT_GT(threads.size(), 1u) << "every page was read on one thread";
  }
}

TEST(TextRecognition, StopGivesUpEveryPageBeingRead) {
  constexpr std::string_view kLines[] = {"one page",   "two pages", "three pages", "four pages",
                                         "five pages", "six pages", "seven pages", "eight pages"};
  Opened o;
  test::open(o, scan_of_lines(kLines));
  const std::optional<ocr::OcrJob> job = o.engine.recognize_pages(o.id, {}, {});
  ASSERT_TRUE(job);
  const ocr::SharedEngine engine = engine_with_workers(vl::ocr::kMaxWorkers);
  std::atomic<std::size_t> asked = 0;
  std::size_t reported = 0;
  // The first page may start; the next question, whether another page's
  // start or one asked while the first is read, stops the run.
  const base::Progress progress([&](const base::ProgressStep&) { ++reported; }, [&] { return ++asked > 1; });
  const ocr::OcrResult result = ocr::recognize_job(*job, engine, progress);
  // The page being read when it stopped was given up, and no page was
  // started after it.
  EXPECT_TRUE(result.pages.empty());
  EXPECT_EQ(reported, 0u);
  EXPECT_GE(asked, 2u);
  // A file asked to stop gives no bytes at all.
  auto file = ocr::recognize_file("scan.pdf", scan_of_lines(kLines), {}, engine, progress);
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error(), ocr::kCancelled);
}

TEST(TextRecognition, SharedSlotRetriesAfterAFailedLoad) {
  int calls = 0;
  ocr::EngineSlot slot([&]() -> base::Result<ocr::SharedEngine, vl::ocr::Error> {
    if (++calls == 1) return base::err(vl::ocr::Error{vl::ocr::Error::ModelsMissing{}});
    return vl::ocr::Engine::load();
  });
  auto first = slot.get();
  ASSERT_FALSE(first.ok());
  EXPECT_NE(first.error().find("VELLARIN_MODELS"), std::string::npos);
  auto second = slot.get();
  ASSERT_TRUE(second.ok());
  auto third = slot.get();
  ASSERT_TRUE(third.ok());
  EXPECT_EQ(*second, *third);
  EXPECT_EQ(calls, 2);
}

// Each language has its engine, over its own model, loaded once.
TEST(TextRecognition, EachLanguageHasAnEngineOfItsOwn) {
  struct Case {
    std::string_view language;
    std::string_view model;  // empty: refused
  } cases[] = {{"en", "eng.traineddata"},
               {"fr", "fra.traineddata"},
               {"de", "deu.traineddata"},
               {"pl", "pol.traineddata"},
               {"EN", ""},
               {"", ""}};
  for (const Case& c : cases) {
    auto engine = ocr::shared_engine(c.language);
    if (c.model.empty()) {
      ASSERT_FALSE(engine.ok()) << c.language;
      EXPECT_EQ(engine.error(), "unsupported language \"" + std::string(c.language) + "\"");
      continue;
    }
    ASSERT_TRUE(engine.ok()) << c.language << ": " << engine.error();
    EXPECT_EQ((*engine)->models().second.filename(), c.model);
    EXPECT_EQ(*engine, ocr::shared_engine(c.language).value()) << c.language;
  }
}

}  // namespace
}  // namespace vl::engine
