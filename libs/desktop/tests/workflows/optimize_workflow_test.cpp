// Smaller copies as a job: Reduce file size offers the engine's copy under
// "{stem} (reduced).pdf" and reports both sizes, the copy passing qpdf with
// the original's pages and text; a second run while one goes is refused; a
// file the optimiser refuses (a signed one) gives its reason; a copy whose
// tab closed meanwhile says so instead of vanishing; a cancelled
// run says so; and the PDF Optimizer's choices (ZIP then JPEG, the Space
// Audit and back) are kept and sent with the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/format_bytes.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/optimize.hpp"
#include "dialogs/optimizer/optimizer_dialog.hpp"
#include "dialogs/space_audit/space_audit_dialog.hpp"
#include "platform/whole_file.hpp"
#include "support/unit_harness.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"
#include "workflows/optimize/optimize_workflow.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

struct OptimizeFlow : ::testing::Test {
  OptimizeFlow() {
    h.ctx().requests().answer<ChooseSaveFile>([this](Ctx&, ChooseSaveFile asked) { save = std::move(asked); });
  }
  engine::DocumentId open_corpus(const std::string& name) {
    auto bytes = platform::read_whole_file(testkit::corpus_dir() / name);
    EXPECT_TRUE(bytes.ok()) << name;
    const auto opened = h.open(name, bytes.value());
    EXPECT_TRUE(opened);
    return opened.value_or(0);
  }
  void finish() {
    ASSERT_TRUE(h.ctx().jobs().settle(300));
    h.settle();
  }
  std::string notice() const { return h.notice() ? h.notice()->text : std::string(); }
  // The save dialog's answer: the copy written there.
  void answer_save(const fs::path& path) {
    ASSERT_TRUE(save);
    ChooseSaveFile asked = *std::exchange(save, std::nullopt);
    asked.chosen(h.ctx(), path);
  }
  void click(const std::string& role, const std::string& label) {
    const auto widget = enabled_widget(h.tree(), role, label);
    ASSERT_TRUE(widget) << label;
    h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *widget}});
  }

  test::UnitHarness h;
  std::shared_ptr<optimize_ui::OptimizerChoices> choices = std::make_shared<optimize_ui::OptimizerChoices>();
  OptimizeWorkflow* workflow = h.add<OptimizeWorkflow>();
  OptimizerDialog* dialog = h.add<OptimizerDialog>(choices);
  SpaceAuditDialog* audit = h.add<SpaceAuditDialog>(choices);
  std::optional<ChooseSaveFile> save;
  testkit::ScratchDir dir;
};

// The PDF Optimizer's run with its default choices.
StartOptimize optimizer_run() {
  StartOptimize asked;
  asked.from_dialog = true;
  return asked;
}

testkit::ProcessResult tool(std::vector<std::string> args) { return testkit::run_tool(std::move(args)); }

TEST_F(OptimizeFlow, ReduceOffersTheEnginesSmallerCopyThatKeepsPagesAndText) {
  VL_SKIP_WITHOUT_CORPUS();
  const engine::DocumentId id = open_corpus("pdfjs__freeculture.pdf");
  ASSERT_TRUE(h.run("optimize.reduce").ok());
  ASSERT_TRUE(h.ctx().jobs().running());
  EXPECT_EQ(h.ctx().jobs().running()->name, "optimize");
  finish();
  ASSERT_TRUE(save) << notice();
  EXPECT_EQ(save->name, "pdfjs__freeculture (reduced).pdf");
  EXPECT_EQ(save->document, id);
  ASSERT_EQ(save->filters.size(), 1u);
  EXPECT_EQ(save->filters[0].extensions, std::vector<std::string>{"pdf"});
  const fs::path copy = dir / "reduced.pdf";
  answer_save(copy);
  const fs::path original = testkit::corpus_dir() / "pdfjs__freeculture.pdf";
  EXPECT_TRUE(notice().starts_with("Saved " + copy.string() + ": ")) << notice();
  EXPECT_NE(notice().find("% smaller)"), std::string::npos) << notice();
  EXPECT_LT(fs::file_size(copy), fs::file_size(original));
  // The very bytes the command line's engine call makes.
  auto cli = h.engine().optimize(id, optimize::OptimizeOptions::defaults(), {});
  ASSERT_TRUE(cli.ok());
  EXPECT_EQ(fs::file_size(copy), cli->bytes->size());

  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  EXPECT_EQ(tool({"qpdf", "--check", copy.string()}).exit_code, 0);
  EXPECT_EQ(tool({"qpdf", "--show-npages", copy.string()}).out, tool({"qpdf", "--show-npages", original.string()}).out);
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "no pdftotext";
  EXPECT_EQ(tool({"pdftotext", copy.string(), "-"}).out, tool({"pdftotext", original.string(), "-"}).out);
}

TEST_F(OptimizeFlow, ASecondRunWhileOneGoesIsRefusedWhateverTheDocument) {
  VL_SKIP_WITHOUT_CORPUS();
  open_corpus("pdfjs__freeculture.pdf");
  h.open("two.pdf", testkit::pdf(testkit::document("", 2)));
  ASSERT_TRUE(h.run("optimize.reduce").ok());
  ASSERT_TRUE(h.ask(optimizer_run()));
  EXPECT_EQ(notice(), "Optimization is already running");
  finish();
}

TEST_F(OptimizeFlow, ACopyWhoseTabClosedMeanwhileSaysItWasNotSaved) {
  h.open("Report.pdf", testkit::pdf(testkit::document("", 2)));
  ASSERT_TRUE(h.run("optimize.reduce").ok());
  h.close_tab(0);
  finish();
  EXPECT_EQ(notice(), "The optimized copy of Report.pdf was not saved because its tab was closed.");
  EXPECT_FALSE(save);
}

TEST_F(OptimizeFlow, AFileTheOptimiserRefusesGivesTheEnginesReasonAndNoPicker) {
  VL_SKIP_WITHOUT_CORPUS();
  // Rewriting a signed file would break its signature.
  open_corpus("pdfjs__bug854315.pdf");
  // Reduce file size, then the PDF Optimizer's run.
  for (const bool from_dialog : {false, true}) {
    SCOPED_TRACE(from_dialog);
    if (from_dialog) {
      ASSERT_TRUE(h.ask(optimizer_run()));
    } else {
      ASSERT_TRUE(h.run("optimize.reduce").ok());
    }
    finish();
    EXPECT_TRUE(notice().starts_with("Couldn't optimize the file: ")) << notice();
    EXPECT_NE(notice().find("signed"), std::string::npos) << notice();
    EXPECT_FALSE(save);
    EXPECT_FALSE(h.ctx().jobs().running());
  }
}

TEST_F(OptimizeFlow, ACancelledRunSaysSoAndOffersNothing) {
  VL_SKIP_WITHOUT_CORPUS();
  open_corpus("pdfjs__freeculture.pdf");
  ASSERT_TRUE(h.run("optimize.reduce").ok());
  h.ctx().jobs().cancel();
  ASSERT_TRUE(h.ctx().jobs().running());
  EXPECT_TRUE(h.ctx().jobs().running()->stopping);
  finish();
  EXPECT_EQ(notice(), "Optimization cancelled");
  EXPECT_FALSE(save);
}

TEST_F(OptimizeFlow, TheOptimizersCopyIsAlwaysOfferedAndReducesNoGainIsNotSaved) {
  // Optimising a copy again gains nothing more. Each save writes the time
  // into the packed objects, whose compressed size then varies by a byte
  // with its digits: the clock stands still.
  h.engine().set_fixed_clock([] { return std::int64_t{1798761600}; });
  h.open("Report.pdf", testkit::pdf(testkit::document("", 2)));
  auto once = h.engine().optimize(*h.active(), optimize::OptimizeOptions::defaults(), {});
  ASSERT_TRUE(once.ok());
  h.close_tab(0);
  const engine::DocumentId id = h.open("Report.pdf", once->bytes).value();
  ASSERT_TRUE(h.run("optimize.reduce").ok());
  finish();
  const std::string size = format_bytes(once->bytes->size());
  EXPECT_EQ(notice(), "This file is already as small as it can be made (" + size + "). No copy was saved.");
  EXPECT_FALSE(save);

  ASSERT_TRUE(h.ask(optimizer_run()));
  finish();
  ASSERT_TRUE(save) << notice();
  EXPECT_EQ(save->name, "Report (optimized).pdf");
  EXPECT_EQ(save->document, id);
  answer_save(dir / "same.pdf");
  EXPECT_EQ(notice(), "Saved " + (dir / "same.pdf").string() + ": " + size + " \u2192 " +
                          format_bytes(fs::file_size(dir / "same.pdf")) + " (not smaller)");
}

TEST_F(OptimizeFlow, TheOptimizerKeepsItsChoicesAcrossTheSpaceAuditAndSendsThem) {
  VL_SKIP_WITHOUT_CORPUS();
  open_corpus("pdfjs__freeculture.pdf");
  ASSERT_TRUE(h.run("optimize.advanced").ok());
  h.settle();
  EXPECT_EQ(h.dialog(), DialogKind::Optimize);
  choices->options.color_images.quality = 95;
  choices->options.color_images.compression = optimize::ImageCompression::Zip;
  click("Tab", "Discard Objects");
  click("CheckBox", "Discard bookmarks");
  EXPECT_EQ(choices->discard, std::vector<redact::SanitizeCategory>{redact::SanitizeCategory::Bookmarks});

  click("Button", "Audit space usage\u2026");
  EXPECT_EQ(h.dialog(), DialogKind::AuditSpace);
  ASSERT_EQ(choices->audit.size(), optimize::audit::kCategoryCount);
  EXPECT_TRUE(shows_label(h.tree(), "Total"));
  EXPECT_TRUE(shows_label(h.tree(), std::to_string(fs::file_size(testkit::corpus_dir() / "pdfjs__freeculture.pdf"))));
  click("Button", "OK");
  EXPECT_EQ(h.dialog(), DialogKind::Optimize);
  EXPECT_EQ(choices->tab, optimize_ui::Section::DiscardObjects);
  EXPECT_EQ(choices->options.color_images.compression, optimize::ImageCompression::Zip);

  click("Button", "OK");
  EXPECT_FALSE(h.dialog());
  finish();
  ASSERT_TRUE(save) << notice();
  EXPECT_EQ(save->name, "pdfjs__freeculture (optimized).pdf");
}

}  // namespace
}  // namespace vl::desktop
