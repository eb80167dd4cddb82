/*
 * Checks the optimise job from the outside: the stages it reports, how it cancels, what it removes
 * and whether its output still draws the same. Most tests open a generated three-image PDF in a
 * session and run the job in one of two ways. A job can be prepared and handed to the runner with
 * a callback that answers whether to go on, or the engine can run it with a progress listener and
 * a separate stop question. The source bytes and the session are then compared with the output,
 * because the job must leave both alone. The last test skips the engine and compares page drawings
 * of real files before and after.
 */
#include "engine/optimizer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/pdf_builder.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine::optimizer {
namespace {

// One page drawing three large images at 600 ppi, with a title to remove.
FileBytes three_images() {
  testkit::PdfBuilder builder;
  std::string resources = "/Resources << /XObject << ";
  std::string content;
  for (int i = 0; i < 3; ++i) {
    // Noise that Flate can't shrink: the downsampled JPEG is much smaller.
    base::ByteVec samples(std::size_t{1200} * 600);
    // A different seed for each image (99, 100, 101) keeps the three streams distinct, so they
    // can't pass for identical objects. The unsigned state wraps at 32 bits, and its top byte is
    // taken because the low bits of such a generator repeat quickly.
    std::uint32_t state = 99 + i;
    for (std::uint8_t& sample : samples) {
      state = state * 1103515245u + 12345u;
      sample = static_cast<std::uint8_t>(state >> 24);
    }
    const cos::ObjectId image = builder.add(cos::Object(cos::Stream::new_compressed(
        testkit::cos_dictionary("<< /Subtype /Image /Width 1200 /Height 600 /BitsPerComponent 8 "
                                "/ColorSpace /DeviceGray >>"),
        samples)));
    // The image must be added first, since the page's resources name it by the number it was
    // given.
    resources += "/Im" + std::to_string(i) + " " + std::to_string(image.number) + " 0 R ";
    // The matrix draws 1200 by 600 pixels on 144 by 72 points, which is 2 by 1 inches and so 600
    // ppi both ways.
    content += "q 144 0 0 72 0 0 cm /Im" + std::to_string(i) + " Do Q ";
  }
  // The trailing ">> >>" closes the /XObject and /Resources dictionaries left open when the string
  // was started.
  builder.add_page(content, "/MediaBox [0 0 200 200] " + resources + ">> >>");
  const cos::ObjectId info = builder.add("<< /Title (Secret plans) >>");
  builder.file().trailer_mut().set("Info", cos::Object(info));
  return builder.bytes();
}

std::string stage_name(const Stage& stage) {
  return std::visit(
      [](const auto& s) -> std::string {
        using S = std::decay_t<decltype(s)>;
        // The type is decayed first because the visitor takes a const reference, which would match
        // none of these. A stage without a branch of its own falls through to "writing", so a new
        // one needs a branch here.
        if constexpr (std::is_same_v<S, stage::RemovingUserData>) return "removing user data";
        if constexpr (std::is_same_v<S, stage::Image>) {
          return "image " + std::to_string(s.index) + " of " + std::to_string(s.total);
        }
        if constexpr (std::is_same_v<S, stage::CleaningUp>) return "cleaning up";
        if constexpr (std::is_same_v<S, stage::MergingObjects>) return "merging";
        return "writing";
      },
      stage);
}

TEST(OptimizeJobTest, StageFractions) {
  // Images share the span from 0.05 to 0.80: 2 of 4 gives 0.05 + 0.75 * 2/4 = 0.425. A count past
  // the total stays at 0.80, and 0 of 0 gives 0.80 instead of dividing by zero.
  const std::vector<std::pair<Stage, float>> cases = {
      {stage::RemovingUserData{}, 0.0f}, {stage::Image{0, 4}, 0.05f},      {stage::Image{2, 4}, 0.425f},
      {stage::Image{4, 4}, 0.80f},       {stage::Image{7, 4}, 0.80f},      {stage::Image{0, 0}, 0.80f},
      {stage::CleaningUp{}, 0.80f},      {stage::MergingObjects{}, 0.85f}, {stage::Writing{}, 0.90f},
  };
  for (const auto& [stage, expected] : cases) EXPECT_FLOAT_EQ(fraction(stage), expected) << stage_name(stage);
}

TEST(OptimizeJobTest, StagesInOrderAndACancelAtAnyStageYieldsNoBytes) {
  test::Opened o;
  test::open(o, three_images());
  std::vector<std::string> stages;
  auto job = o.engine.prepare_optimize(o.id, optimize::OptimizeOptions::defaults(), {});
  ASSERT_TRUE(job.ok());
  const auto done = run_job_guarded(std::move(job).value(), [&](const Stage& s) {
    stages.push_back(stage_name(s));
    return true;
  });
  ASSERT_TRUE(done.ok()) << done.error().message();
  // Three images give four image stages, since the index runs from 0 up to the total itself.
  const std::vector<std::string> expected = {"removing user data", "image 0 of 3", "image 1 of 3", "image 2 of 3",
                                             "image 3 of 3",       "cleaning up",  "merging",      "writing"};
  EXPECT_EQ(stages, expected);
  EXPECT_EQ(done->report.images_downsampled, 3u);
  EXPECT_LT(done->bytes->size(), o.bytes->size());
  // No categories were asked for, so nothing is listed as removed, though the removal stage is
  // still reported.
  EXPECT_TRUE(done->sanitized.empty());

  for (std::size_t stop = 0; stop < expected.size(); ++stop) {
    SCOPED_TRACE(expected[stop]);
    std::size_t asked = 0;
    // Running a job consumes it, so each round prepares a new one from the same open document.
    auto again = o.engine.prepare_optimize(o.id, optimize::OptimizeOptions::defaults(), {});
    // The old count is compared: with stop at 2 the calls see 0, 1 and 2, and the third answers
    // false. That leaves asked at 3, which also shows that no stage is reported after the refusal.
    const auto result = run_job_guarded(std::move(again).value(), [&](const Stage&) { return asked++ < stop; });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message(), "cancelled");
    EXPECT_EQ(asked, stop + 1);
  }
  // The open document is never changed.
  EXPECT_EQ(o.session().source_bytes(), o.bytes);
  EXPECT_FALSE(o.session().changed());
}

// The engine's optimise tells its stages as steps of a hundred that never
// go back, and a stop asked after any step makes no bytes.
TEST(OptimizeJobTest, ProgressStepsRiseAndAStopAfterAnyStepCancels) {
  test::Opened o;
  test::open(o, three_images());
  std::vector<base::ProgressStep> steps;
  const base::Progress listening([&](const base::ProgressStep& step) { steps.push_back(step); });
  const auto done = o.engine.optimize(o.id, optimize::OptimizeOptions::defaults(), {}, listening);
  ASSERT_TRUE(done.ok()) << done.error().message();
  std::vector<std::string> messages;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    EXPECT_EQ(steps[k].total, 100u);
    if (k > 0) {
      // Equal neighbours are allowed; a step may repeat the last value but not fall below it.
      EXPECT_GE(steps[k].done, steps[k - 1].done) << steps[k].message;
    }
    messages.push_back(steps[k].message);
  }
  // Unlike the stage names above, these messages count images from 1, and the stage where the
  // index reaches the total reads "images done".
  const std::vector<std::string> expected = {"starting",
                                             "image 1 of 3",
                                             "image 2 of 3",
                                             "image 3 of 3",
                                             "images done",
                                             "removing unused objects",
                                             "merging identical objects",
                                             "writing"};
  EXPECT_EQ(messages, expected);
  // The last step announces the writing, not its end, so a listener learns of completion from the
  // returned result and not from a step of 100.
  EXPECT_LT(steps.back().done, 100u);

  // Starts at 1 because a stop of 0 would already hold before any step was told.
  for (std::size_t stop = 1; stop <= expected.size(); ++stop) {
    SCOPED_TRACE(stop);
    std::size_t told = 0;
    // Both lambdas share the counter: the first counts steps, the second asks to stop once enough
    // were told. With stop at 3 the count must end at 3, so no further step may follow the
    // request.
    const base::Progress stopping([&](const base::ProgressStep&) { ++told; }, [&] { return told >= stop; });
    const auto result = o.engine.optimize(o.id, optimize::OptimizeOptions::defaults(), {}, stopping);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message(), "cancelled");
    EXPECT_EQ(told, stop);
  }
}

TEST(OptimizeJobTest, ChosenCategoriesAreRemovedFromTheCopyOnly) {
  test::Opened o;
  test::open(o, three_images());
  const auto done =
      o.engine.optimize(o.id, optimize::OptimizeOptions::defaults(), {redact::SanitizeCategory::Metadata});
  ASSERT_TRUE(done.ok()) << done.error().message();
  ASSERT_FALSE(done->sanitized.empty());
  EXPECT_EQ(done->sanitized[0].category, redact::SanitizeCategory::Metadata);
  const std::string text(done->bytes->begin(), done->bytes->end());
  EXPECT_EQ(text.find("Secret plans"), std::string::npos);
  // The session still reads the title, which shows the removal worked on the job's own copy.
  EXPECT_EQ(o.session().info_entry("Title"), "Secret plans");
}

TEST(OptimizeJobTest, RefusalsAndFailureCapture) {
  test::Opened o;
  test::open(o, three_images());
  EXPECT_EQ(o.engine.optimize(999, optimize::OptimizeOptions::defaults(), {}).error().message(), "no such document");
  // A fault raised inside the job comes back as its message.
  auto job = o.engine.prepare_optimize(o.id, optimize::OptimizeOptions::defaults(), {});
  // Throwing at the merging stage means the earlier stages have already run, so this covers a
  // failure midway through the job.
  const auto failed = run_job_guarded(std::move(job).value(), [](const Stage& s) -> bool {
    if (std::holds_alternative<stage::MergingObjects>(s)) throw std::runtime_error("boom");
    return true;
  });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), "boom");
  // The reduce step: the default job's bytes, smaller here.
  const auto reduced = o.engine.reduce_to_bytes(o.id);
  ASSERT_TRUE(reduced.ok());
  EXPECT_LT((*reduced)->size(), o.bytes->size());
}

TEST(OptimizeJobTest, SpaceAuditRowsAddUpToTheSourceSize) {
  test::Opened o;
  test::open(o, three_images());
  const auto rows = o.session().space_audit();
  ASSERT_EQ(rows.size(), 16u);
  // The 64-bit start value sets the type of the running sum; a plain 0 would make it an int.
  const std::uint64_t total = std::accumulate(rows.begin(), rows.end(), std::uint64_t{0},
                                              [](std::uint64_t sum, const auto& row) { return sum + row.bytes; });
  EXPECT_EQ(total, o.bytes->size());
  EXPECT_GT(rows[0].bytes, total / 2);  // the images
}

// pdftoppm's drawing of page 1 at 50 dpi: size and RGB bytes.
std::tuple<int, int, std::string> drawn(const std::filesystem::path& pdf, const std::filesystem::path& out) {
  // With -singlefile the tool adds no page number, so the output is exactly the given name plus
  // ".ppm".
  testkit::run_tool({"pdftoppm", "-r", "50", "-f", "1", "-l", "1", "-singlefile", pdf.string(), out.string()});
  const base::ByteVec bytes = testkit::read_file(out.string() + ".ppm");
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::string magic;
  int width = 0, height = 0, max = 0;
  in >> magic >> width >> height >> max;
  // Exactly one whitespace byte separates the header from the samples. Skipping whitespace freely
  // here could swallow samples whose values look like spaces or newlines.
  in.get();
  return {width, height, std::string(std::istreambuf_iterator<char>(in), {})};
}

// Real files reduced with the default settings still pass qpdf's check and
// draw as before, but for the pictures' recompression.
TEST(OptimizeJobTest, ReducedCorpusFilesDrawAsBefore) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdftoppm")) GTEST_SKIP() << "peer tools missing";
  for (const char* name : {"opf__veraPDFHiRes.pdf", "pdfjs__freeculture.pdf"}) {
    SCOPED_TRACE(name);
    const auto path = testkit::corpus_dir() / name;
    auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path)));
    ASSERT_TRUE(loaded.ok());
    OptimizeJob job{std::move(loaded).value(), {}, cos::SaveOptions::defaults(), optimize::OptimizeOptions::defaults()};
    const auto outcome = run_job(std::move(job), [](const Stage&) { return true; });
    ASSERT_TRUE(outcome.ok()) << outcome.error().message();
    const testkit::ScratchDir dir;
    ASSERT_TRUE(testkit::write_file(dir.path() / "reduced.pdf", *outcome->bytes));
    const testkit::ProcessResult checked =
        testkit::run_tool({"qpdf", "--check", (dir.path() / "reduced.pdf").string()});
    // qpdf exits with 3 when it has warnings but no errors, which real files may cause.
    EXPECT_TRUE(checked.exited_with(0) || checked.exited_with(3)) << checked.out;
    const auto [w0, h0, before] = drawn(path, dir.path() / "before");
    const auto [w1, h1, after] = drawn(dir.path() / "reduced.pdf", dir.path() / "after");
    // Equal sizes make the shared index below valid, and the emptiness check stops two failed
    // drawings from counting as a match.
    ASSERT_TRUE(w0 == w1 && h0 == h1 && !before.empty() && before.size() == after.size());
    std::size_t off = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
      // Going through unsigned char matters where char is signed: 255 against 0 would otherwise
      // read as -1 against 0, a difference of 1. Each sample more than 48 apart adds one.
      off += std::abs(static_cast<int>(static_cast<unsigned char>(before[i])) -
                      static_cast<int>(static_cast<unsigned char>(after[i]))) > 48;
    }
    // At most one sample in a hundred may be far off: a 425 by 550 drawing has 701250 samples, so
    // up to 7012 may differ.
    EXPECT_LE(static_cast<double>(off), 0.01 * static_cast<double>(before.size()))
        << off << " of " << before.size() << " samples are far off";
  }
}

}  // namespace
}  // namespace vl::engine::optimizer
