/*
 * Tests the engine end to end, with the installed models and the system's Tesseract. Most tests
 * render a short text to pixels, read it back and compare the words; others cover refused images,
 * cancelling, threads and the worker count. The last one measures the engine against the tesseract
 * program on a scanned page, and is skipped where the corpus or the tools are absent.
 */
#include "ocr/engine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <thread>

#include "ocr/models.hpp"
#include "rendered_text.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::ocr {
namespace {

// Loaded once, by the first test that asks, and shared by the later ones. A failed load is
// reported there and leaves null, so callers assert on the pointer before using it.
std::shared_ptr<const Engine> engine() {
  static const std::shared_ptr<const Engine> loaded = [] {
    auto result = Engine::load();
    EXPECT_TRUE(result.ok()) << result.error().display();
    return result.ok() ? *result : nullptr;
  }();
  return loaded;
}

// Flattens the lines into their words, so comparisons made through it do not see where a line
// breaks.
std::vector<std::string> texts(const std::vector<Line>& lines) {
  std::vector<std::string> out;
  for (const Line& line : lines) {
    for (const Word& word : line) out.push_back(word.text);
  }
  return out;
}

TEST(Engine, ReadsRenderedWordsWithTheirBoxes) {
  ASSERT_TRUE(engine());
  // Two pixels a point are 2 × 72 = 144 dpi, the resolution passed to recognize below.
  const auto image = test::rendered_text("Vellarin recognises 12345", 2);
  ASSERT_TRUE(image.ok());
  auto lines = engine()->recognize(image.pixels, image.width, image.height, {.resolution = 144, .keep_going = {}});
  ASSERT_TRUE(lines.ok()) << lines.error().display();
  ASSERT_EQ(lines->size(), 1u);
  EXPECT_EQ(texts(*lines), (std::vector<std::string>{"Vellarin", "recognises", "12345"}));
  // The text starts 20 pt in and its baseline is 40 pt up a 100 pt page: at
  // 2 pixels a point the first word's box starts near x 40 and ends at the
  // baseline, y 120 from the top.
  const Word& first = lines->front().front();
  EXPECT_NEAR(first.left, 40, 4);
  EXPECT_NEAR(first.bottom, 120, 4);
  EXPECT_GT(first.confidence, 80);
  EXPECT_LT(first.right, lines->front()[1].left);
}

// A page without words is a success with no lines, not an error: read_lines opens a line only at a
// word that has text and a box.
TEST(Engine, BlankPageHasNoLines) {
  ASSERT_TRUE(engine());
  const auto image = test::rendered_text("", 1);
  auto lines = engine()->recognize(image.pixels, image.width, image.height);
  ASSERT_TRUE(lines.ok());
  EXPECT_TRUE(lines->empty());
}

TEST(Engine, RefusesImagesItCannotRead) {
  ASSERT_TRUE(engine());
  // 24 bytes are a full 2 by 3 picture at 4 bytes a pixel, so the zero sizes are refused for the
  // sizes alone. The cases hold spans into this buffer, which must outlive them.
  const base::ByteVec four(4 * 6, 255);
  const std::string empty = Error{Error::EmptyImage{}}.display();
  struct Case {
    base::ByteSpan bytes;
    std::uint32_t width;
    std::uint32_t height;
    std::string message;
  } cases[] = {
      {four, 0, 0, empty},
      {four, 0, 6, empty},
      {{}, 2, 3, empty},
      // Neither 4, 3 nor 1 byte a pixel.
      {base::ByteSpan(four).first(10), 2, 3, "text recognition failed: a 2 by 3 image takes 24, 18 or 6 bytes, not 10"},
      // 65536 × 16384 × 4 wraps to 0 in 32 bits; the pixel cap refuses it.
      {four, 65536, 16384, "text recognition failed: the image has more than 64000000 pixels"},
  };
  // The messages depend on the order of checks in recognize_image: the last case has 2^30 pixels
  // but only 24 bytes, and reports the pixel cap because that is tested before the byte count.
  for (const Case& c : cases) {
    auto result = engine()->recognize(c.bytes, c.width, c.height);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().display(), c.message) << c.width << "x" << c.height;
  }
}

TEST(Engine, GrayAndRgbImagesReadAlike) {
  ASSERT_TRUE(engine());
  const auto image = test::rendered_text("Vellarin 2026", 2);
  base::ByteVec gray;
  // Keeping the first byte of every four gives one byte a pixel; recognize tells the layout from
  // the length alone.
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) gray.push_back(image.pixels[i]);
  auto lines = engine()->recognize(gray, image.width, image.height, {.resolution = 144, .keep_going = {}});
  ASSERT_TRUE(lines.ok());
  EXPECT_EQ(texts(*lines), (std::vector<std::string>{"Vellarin", "2026"}));
}

// A grey page is handed to Tesseract as one channel: a page in colour must
// not be, or red words (white in the red channel) would vanish.
TEST(Engine, RedWordsOnAColourPageAreRead) {
  ASSERT_TRUE(engine());
  auto image = test::rendered_text("Vellarin 2026", 2);
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    const std::uint8_t level = image.pixels[i];
    // Black (0, 0, 0) becomes red (255, 0, 0) while white stays white, so is_grey meets unequal
    // channels at the first dark pixel and the page keeps its three channels.
    image.pixels[i] = 255;
    image.pixels[i + 1] = level;
    image.pixels[i + 2] = level;
  }
  auto lines = engine()->recognize(image.pixels, image.width, image.height, {.resolution = 144, .keep_going = {}});
  ASSERT_TRUE(lines.ok());
  EXPECT_EQ(texts(*lines), (std::vector<std::string>{"Vellarin", "2026"}));
}

TEST(Engine, CancelEndsTheCall) {
  ASSERT_TRUE(engine());
  const auto image = test::rendered_text("Vellarin recognises 12345", 2);
  // should_stop asks keep_going while words are being recognised, so the picture needs text. The
  // cancelled flag is looked at before Tesseract's return code, which gives the message expected
  // below.
  auto result = engine()->recognize(image.pixels, image.width, image.height,
                                    {.resolution = 300, .keep_going = [] { return false; }});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().display(), "text recognition failed: cancelled");
}

// When two calls overlap and one recogniser is idle, the second call makes its own, while both use
// the one detector in turn under its lock.
TEST(Engine, ThreadsShareOneEngine) {
  ASSERT_TRUE(engine());
  const auto image = test::rendered_text("Vellarin 12345", 2);
  std::vector<std::string> read[2];
  std::vector<std::thread> threads;
  for (auto& out : read) {
    // Capturing out refers to the element of read itself, so it stays valid after the loop moves
    // on. Each thread writes its own element and they are read after the joins, so no lock is
    // needed. A failed call leaves its element empty, which the comparisons catch.
    threads.emplace_back([&] {
      auto lines = engine()->recognize(image.pixels, image.width, image.height, {.resolution = 144, .keep_going = {}});
      if (lines.ok()) out = texts(*lines);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(read[0], (std::vector<std::string>{"Vellarin", "12345"}));
  EXPECT_EQ(read[1], read[0]);
}

TEST(Engine, WorkersAreTheSettingWithinFourAndTheProcessors) {
  const std::optional<ModelPaths> models = find_models();
  ASSERT_TRUE(models);
  // hardware_concurrency may return 0 when the number is unknown.
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const struct {
    unsigned setting;
    unsigned workers;
  } cases[] = {
      {0, 1},                            // at least one
      {1, 1},                            // one page at a time
      {2, std::min(2u, processors)},     // the setting, within the processors
      {1000, std::min(4u, processors)},  // never more than four
  };
  for (const auto& c : cases) {
    // from_models stores the setting as given; workers() limits it when asked. With 8 processors,
    // 1000 becomes 8 and is then clamped to 4.
    auto made = Engine::from_models(*models, c.setting);
    ASSERT_TRUE(made.ok()) << made.error().display();
    EXPECT_EQ((*made)->workers(), c.workers) << c.setting;
  }
}

// A page of a book scanned at 300 dpi: our recogniser reads the words the
// tesseract program reads with the same model, segmentation and recogniser,
// nearly all of them.
TEST(Engine, WordsOfAScanAgreeWithTheTesseractProgram) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("tesseract") || !testkit::tool_available("pdftoppm")) {
    GTEST_SKIP() << "tesseract or pdftoppm is not installed";
  }
  ASSERT_TRUE(engine());
  const testkit::ScratchDir dir;
  const auto scan = dir.path() / "page";
  // Renders page 20 alone; -singlefile keeps the page number out of the name, so the result is
  // page.pgm.
  ASSERT_TRUE(testkit::run_tool({"pdftoppm", "-r", "300", "-gray", "-f", "20", "-l", "20", "-singlefile",
                                 (testkit::corpus_dir() / "pdfjs__freeculture.pdf").string(), scan.string()})
                  .ok());
  const base::ByteVec bytes = testkit::read_file(scan.string() + ".pgm");
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::string magic;
  std::uint32_t width = 0, height = 0;
  int max = 0;
  in >> magic >> width >> height >> max;
  // A single whitespace byte ends the PGM header. Skipping more would eat pixels whose values
  // happen to be those of blanks.
  in.get();
  const std::string gray(std::istreambuf_iterator<char>(in), {});
  const auto lines = engine()->recognize(base::as_bytes(gray), width, height, {.resolution = 300, .keep_going = {}});
  ASSERT_TRUE(lines.ok()) << lines.error().display();
  std::map<std::string, int> ours;
  for (const std::string& word : texts(*lines)) ++ours[word];

  // Mode 1 segments the page after finding its orientation, as the detector and PSM_AUTO do
  // together here; --oem 1 is the LSTM recogniser alone.
  const testkit::ProcessResult ran = testkit::run_tool(
      {"tesseract", scan.string() + ".pgm", "-", "--psm", "1", "--oem", "1", "-l", "eng"}, {.seconds = 300});
  ASSERT_TRUE(ran.ok()) << ran.describe() << ran.err;
  std::map<std::string, int> theirs;
  std::istringstream words(ran.out);
  std::size_t their_count = 0;
  for (std::string word; words >> word; ++their_count) ++theirs[word];
  // Without enough words the share below would prove little: with none, 0 >= 0 would pass.
  ASSERT_GT(their_count, 200u);
  std::size_t shared = 0;
  // Words are compared as counts, whatever their order: one found 30 times by the program and 28
  // times by us adds 28. A word we lack is inserted with count 0 and adds nothing.
  for (const auto& [word, n] : theirs) shared += static_cast<std::size_t>(std::min(n, ours[word]));
  // Of 300 words at least 294 must be shared. Extra words of ours do not lower the score.
  EXPECT_GE(static_cast<double>(shared), 0.98 * static_cast<double>(their_count))
      << shared << " of " << their_count << " words agree";
}

}  // namespace
}  // namespace vl::ocr
