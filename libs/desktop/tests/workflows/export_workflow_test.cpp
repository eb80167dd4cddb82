// Exporting through the Export dialog and its job: pages as PNG files
// named after the document, the same pictures the engine's export call
// makes, " (2)" names on a second run rather than replacing anything; the
// text as one file; a page too large for the asked resolution reported at
// the one it was drawn at; a write that fails part way keeping the files
// before it; Cancel between pages; a worker that dies reported with the
// files it wrote, its job dropped so the next export runs; and the dialog's
// Export held back while the pages chosen name none.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "desktop/requests/export.hpp"
#include "dialogs/export/export_dialog.hpp"
#include "engine/exporting.hpp"
#include "platform/whole_file.hpp"
#include "support/unit_harness.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"
#include "workflows/export/export_workflow.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using export_ui::ExportOptions;
using imaging::ImageFormat;

engine::FileBytes shared(base::ByteVec bytes) { return std::make_shared<const base::ReadOnlyBytes>(std::move(bytes)); }

// The names in the folder.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

base::ByteVec bytes_of(const fs::path& path) {
  auto read = platform::read_whole_file(path);
  return read.ok() ? read.value()->to_vec() : base::ByteVec{};
}

// Width and height from a PNG's header.
std::pair<std::uint32_t, std::uint32_t> png_size(const base::ByteVec& png) {
  if (png.size() < 24) return {0, 0};
  const auto at = [&](std::size_t offset) {
    return std::uint32_t{png[offset]} << 24 | std::uint32_t{png[offset + 1]} << 16 |
           std::uint32_t{png[offset + 2]} << 8 | std::uint32_t{png[offset + 3]};
  };
  return {at(16), at(20)};
}

struct ExportFlow : ::testing::Test {
  void open(std::string name, base::ByteVec bytes) { ASSERT_TRUE(h.open(std::move(name), shared(std::move(bytes)))); }
  // Export confirmed with these options, the folder chosen, the job ended.
  void export_to(ExportKind kind, const ExportOptions& options, const fs::path& folder, bool wait = true) {
    ASSERT_TRUE(h.ask(StartExport{kind, options}));
    h.ctx().pickers().answer<ExportFolderChoice>(h.ctx(), {folder});
    if (wait) finish();
  }
  void finish() {
    ASSERT_TRUE(h.ctx().jobs().settle(120));
    h.settle();
  }
  std::string notice() const { return h.notice() ? h.notice()->text : std::string(); }
  static ExportOptions pages(std::uint64_t from, std::uint64_t to, double dpi = 72) {
    ExportOptions options;
    options.pages = {false, from, to, 0};
    options.resolution = dpi;
    return options;
  }

  test::UnitHarness h;
  std::function<void()> after_file;
  ExportDialog* dialog = h.add<ExportDialog>();
  ExportWorkflow* workflow = h.add<ExportWorkflow>([this] {
    if (after_file) after_file();
  });
  testkit::ScratchDir dir;
};

TEST_F(ExportFlow, PagesBecomePngFilesAndASecondRunNeverReplacesThem) {
  open("report.pdf", testkit::numbered_pdf(3));
  const fs::path out = dir / "out";
  fs::create_directory(out);
  export_to(ExportKind::Image, pages(2, 3), out);
  EXPECT_EQ(notice(), "Exported 2 images to " + out.string());
  EXPECT_EQ(names_in(out), (std::set<std::string>{"report_page_2.png", "report_page_3.png"}));
  // The pictures the engine's export call makes of the same pages.
  auto source = engine::exporting::ExportSource::from_document(*h.engine().document(*h.active()));
  for (const std::uint64_t page : {1, 2}) {
    auto expected = engine::exporting::page_image(source, page, 72, ImageFormat::Png, 85);
    ASSERT_TRUE(expected);
    const base::ByteVec written = bytes_of(out / ("report_page_" + std::to_string(page + 1) + ".png"));
    EXPECT_EQ(written, *expected) << page;
    EXPECT_EQ(png_size(written), (std::pair<std::uint32_t, std::uint32_t>{612, 792}));
  }
  const base::ByteVec first = bytes_of(out / "report_page_2.png");
  export_to(ExportKind::Image, pages(2, 3), out);
  EXPECT_EQ(names_in(out), (std::set<std::string>{"report_page_2.png", "report_page_3.png", "report_page_2 (2).png",
                                                  "report_page_3 (2).png"}));
  EXPECT_EQ(bytes_of(out / "report_page_2.png"), first);
}

TEST_F(ExportFlow, OnePageAsJpegOrTiffShowsNoProgressOnlyTheOutcome) {
  open("Scan.PDF", testkit::numbered_pdf(7));
  for (const auto& [format, name] :
       {std::pair{ImageFormat::Jpeg, "Scan_page_7.jpg"}, std::pair{ImageFormat::Tiff, "Scan_page_7.tif"}}) {
    ExportOptions options = pages(7, 7);
    export_ui::choose_format(options, format);
    export_to(ExportKind::Image, options, dir.path());
    EXPECT_EQ(notice(), "Exported 1 image to " + dir.path().string());
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  }
}

TEST_F(ExportFlow, TextIsTheEnginesTextOfThePagesInOneFile) {
  open("notes.pdf", testkit::numbered_pdf(3));
  ExportOptions options;  // all pages
  export_to(ExportKind::Text, options, dir.path());
  EXPECT_EQ(notice(), "Exported the text of 3 pages to " + dir.path().string());
  auto source = engine::exporting::ExportSource::from_document(*h.engine().document(*h.active()));
  const std::vector<std::uint64_t> all = {0, 1, 2};
  auto expected = engine::exporting::pages_text(source, all);
  ASSERT_TRUE(expected);
  const base::ByteVec written = bytes_of(dir / "notes.txt");
  EXPECT_EQ(std::string(written.begin(), written.end()), *expected);
  EXPECT_NE(expected->find("Page 2\n\fPage 3"), std::string::npos) << *expected;
}

TEST_F(ExportFlow, APageTooLargeForTheResolutionIsDrawnAtTheLargestItCanBe) {
  // A0 at 1200 dpi passes the renderer's size limit.
  open("poster.pdf", testkit::sized_page_pdf(2384, 3370, "0 0 1 rg 0 0 100 100 re f"));
  export_to(ExportKind::Image, pages(1, 1, 1200), dir.path());
  auto source = engine::exporting::ExportSource::from_document(*h.engine().document(*h.active()));
  const double drawn = engine::exporting::effective_dpi(source, 0, 1200);
  ASSERT_LT(drawn, 1199.5);
  EXPECT_EQ(notice(), "Exported 1 image (1 at " + std::to_string(static_cast<int>(drawn)) +
                          " dpi, the largest size they can be drawn at) to " + dir.path().string());
  const auto [width, height] = png_size(bytes_of(dir / "poster_page_1.png"));
  EXPECT_NEAR(width, 2384 * drawn / 72, 2);
  EXPECT_NEAR(height, 3370 * drawn / 72, 2);
}

TEST_F(ExportFlow, AWriteThatFailsPartWayKeepsTheFilesBeforeIt) {
  open("x.pdf", testkit::numbered_pdf(5));
  const fs::path out = dir / "out", moved = dir / "moved";
  fs::create_directory(out);
  // After the second file the folder is moved away, so the third cannot
  // be written.
  std::atomic<int> files = 0;
  after_file = [&] {
    if (++files == 2) fs::rename(out, moved);
  };
  export_to(ExportKind::Image, pages(1, 5), out);
  EXPECT_EQ(notice(), "Export stopped: the folder " + out.string() + " does not exist");
  EXPECT_EQ(names_in(moved), (std::set<std::string>{"x_page_1.png", "x_page_2.png"}));
}

// A stopped export says once what failed and where: the folder that is not
// there, named once, with no file name of its own; nothing is written.
TEST_F(ExportFlow, AFailedWriteSaysWhatFailedAndWhereOnce) {
  std::ofstream(dir / "plain.txt") << "not a folder";
  const struct {
    std::string document;
    ExportKind kind;
    fs::path folder;
    std::string expected;
  } cases[] = {
      {"tmE.pdf", ExportKind::Text, dir / "nosuchdir",
       "Export stopped: the folder " + (dir / "nosuchdir").string() + " does not exist"},
      {"tmE.pdf", ExportKind::Image, dir / "gone" / "deeper",
       "Export stopped: the folder " + (dir / "gone" / "deeper").string() + " does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    open(c.document, testkit::numbered_pdf(1));
    export_to(c.kind, pages(1, 1), c.folder);
    EXPECT_EQ(notice(), c.expected);
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"plain.txt"});
  }
}

TEST_F(ExportFlow, CancelStopsBetweenPagesKeepingWhatWasWritten) {
  open("x.pdf", testkit::numbered_pdf(5));
  // The worker waits after its first file until Cancel was pressed.
  std::atomic<int> files = 0;
  std::atomic<bool> go_on = false;
  after_file = [&] {
    ++files;
    for (int wait = 0; wait < 5000 && !go_on; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  export_to(ExportKind::Image, pages(1, 5), dir.path(), false);
  for (int wait = 0; wait < 5000 && files == 0; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  h.frame();
  ASSERT_TRUE(h.ctx().jobs().running());
  EXPECT_EQ(h.ctx().jobs().running()->name, "export");
  h.ctx().jobs().cancel();
  go_on = true;
  finish();
  EXPECT_EQ(notice(), "Export cancelled after 1 file to " + dir.path().string());
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"x_page_1.png"}));
}

TEST_F(ExportFlow, AWorkerThatDiesIsReportedWithItsFilesAndTheNextExportRuns) {
  open("x.pdf", testkit::numbered_pdf(4));
  std::atomic<int> files = 0;
  after_file = [&] {
    if (++files == 2) throw std::runtime_error("worker gone");
  };
  export_to(ExportKind::Image, pages(1, 4), dir.path());
  EXPECT_EQ(notice(), "Export stopped unexpectedly after 2 files");
  // The job is dropped: nothing runs, so nothing asks for frames.
  EXPECT_FALSE(h.ctx().jobs().running());
  EXPECT_FALSE(h.ctx().jobs().busy("export"));
  after_file = nullptr;
  export_to(ExportKind::Image, pages(1, 4), dir.path());
  EXPECT_EQ(notice(), "Exported 4 images to " + dir.path().string());
}

TEST_F(ExportFlow, EmbeddedImagesOfADocumentWithoutAnyAreNone) {
  open("plain.pdf", testkit::numbered_pdf(2));
  export_to(ExportKind::AllImages, ExportOptions{}, dir.path());
  EXPECT_EQ(notice(), "Exported 0 images to " + dir.path().string());
  EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST_F(ExportFlow, ACancelledFolderChoiceExportsNothing) {
  open("x.pdf", testkit::numbered_pdf(2));
  ASSERT_TRUE(h.ask(StartExport{ExportKind::Image, ExportOptions{}}));
  h.ctx().pickers().answer<ExportFolderChoice>(h.ctx(), {});
  h.settle();
  EXPECT_FALSE(h.ctx().jobs().running());
  EXPECT_EQ(notice(), "");
}

TEST_F(ExportFlow, TheDialogHoldsExportBackWhileThePagesNameNone) {
  open("x.pdf", testkit::numbered_pdf(3));
  ASSERT_TRUE(h.run("export.image").ok());
  h.settle();
  ASSERT_EQ(h.dialog(), DialogKind::Export);
  EXPECT_TRUE(shows_label(h.tree(), "Export to Image"));
  EXPECT_TRUE(shows_label(h.tree(), "One PNG file per page, named after the document."));
  EXPECT_TRUE(enabled_widget(h.tree(), "Button", "Export"));
  // Pages from 3 to 2 name no page.
  const auto from = enabled_widget(h.tree(), "RadioButton", "Pages from");
  ASSERT_TRUE(from);
  h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *from}});
  const auto type_number = [&](const std::string& label, const std::string& typed) {
    const auto field = enabled_widget(h.tree(), "NumberInput", label);
    ASSERT_TRUE(field) << label;
    h.send({shell::WidgetAction{shell::WidgetActionKind::Focus, *field}});
    h.press(shell::Key::Backspace);
    h.send({shell::TextEvent{typed}});
    h.press(shell::Key::Enter);
  };
  type_number("Pages from", "3");
  EXPECT_TRUE(enabled_widget(h.tree(), "Button", "Export"));  // 3 to 3
  type_number("to", "2");
  EXPECT_FALSE(enabled_widget(h.tree(), "Button", "Export"));
  h.press(shell::Key::Escape);
  EXPECT_FALSE(h.dialog());
  ASSERT_TRUE(h.run("export.text").ok());
  h.settle();
  EXPECT_TRUE(shows_label(h.tree(), "Export to Text"));
  EXPECT_TRUE(shows_label(h.tree(), "Plain text in reading order; pages are separated by form feeds."));
}

// A click on a page number, without a drag, lets the number be typed: it
// took a double click.
TEST_F(ExportFlow, AClickOnAPageNumberTypesIntoIt) {
  open("x.pdf", testkit::numbered_pdf(5));
  ASSERT_TRUE(h.run("export.image").ok());
  h.settle();
  const auto range = enabled_widget(h.tree(), "RadioButton", "Pages from");
  ASSERT_TRUE(range);
  h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *range}});
  for (const auto& [label, typed] : {std::pair{"Pages from", "2"}, std::pair{"to", "4"}}) {
    SCOPED_TRACE(label);
    const auto field = enabled_widget(h.tree(), "NumberInput", label);
    ASSERT_TRUE(field);
    const std::array<float, 4> r = h.tree().nodes.at(*field).rect.value();
    const float x = (r[0] + r[2]) / 2, y = (r[1] + r[3]) / 2;
    h.send({shell::PointerMoved{x, y}});
    h.send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, true, {}}});
    h.send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, false, {}}});
    h.send({shell::TextEvent{typed}});
    h.press(shell::Key::Enter);
    EXPECT_EQ(h.tree().nodes.at(*enabled_widget(h.tree(), "NumberInput", label)).value, typed);
  }
}

// The bytes of address space the process has mapped (VmSize).
rlim_t mapped_bytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmSize:")) return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
  }
  return 0;
}

// With the address space held to what the process has mapped, no stack
// for a new thread can be: the worker never starts. Run in a process of
// its own, where no ended thread left a stack to reuse.
TEST(ExportThread, AWorkerThatCannotStartIsReportedAndLeavesNoJob) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto run = [] {
    test::UnitHarness h;
    h.add<ExportWorkflow>();
    testkit::ScratchDir dir;
    h.open("x.pdf", shared(testkit::numbered_pdf(2)));
    h.ask(StartExport{ExportKind::Image, ExportOptions{}});
    rlimit was{};
    getrlimit(RLIMIT_AS, &was);
    const rlimit tight{mapped_bytes() + (rlim_t{2} << 20), was.rlim_max};
    setrlimit(RLIMIT_AS, &tight);
    h.ctx().pickers().answer<ExportFolderChoice>(h.ctx(), {dir.path()});
    setrlimit(RLIMIT_AS, &was);
    const bool reported = h.notice() && h.notice()->text == "Export stopped unexpectedly after 0 files" &&
                          !h.ctx().jobs().busy("export") && fs::is_empty(dir.path());
    fs::remove_all(dir.path());  // _Exit runs no destructor
    std::_Exit(reported ? 0 : 1);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vl::desktop
