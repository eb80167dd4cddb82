#include "desktop/app.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "shell/test_shell.hpp"
#include "testkit/corpus.hpp"

namespace vl::desktop {
namespace {

TEST(App, NoticeLivesThreeAndAHalfSecondsFromItsFirstDrawAndWakesTheWindowToGo) {
  shell::TestShell shell;
  App app;
  app.set_notice("first");
  app.set_notice("second");  // replaces the first, which is never shown
  shell.advance(10);         // not drawn yet: its time has not started
  shell.request_repaint();
  shell.pump_until_idle(app);
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "second");
  shell.advance(3.4);
  EXPECT_FALSE(shell.frame_due());
  EXPECT_TRUE(app.notice());
  // The window sleeps until the notice is due to go, then one frame ends it.
  shell.advance(0.2);
  EXPECT_TRUE(shell.frame_due());
  shell.pump_until_idle(app);
  EXPECT_FALSE(app.notice());
  EXPECT_FALSE(shell.frame_due());
}

TEST(App, TitleFollowsTheActiveDocument) {
  EXPECT_EQ(window_title(""), "Vellarin");
  EXPECT_EQ(window_title("report.pdf"), "report.pdf \u2014 Vellarin");
  VL_SKIP_WITHOUT_CORPUS();
  shell::TestShell shell;
  App app;
  shell.request_repaint();
  shell.pump_until_idle(app);
  EXPECT_EQ(shell.title(), "Vellarin");
  app.open_file((testkit::corpus_dir() / "pdfjs__tracemonkey.pdf").string());
  shell.request_repaint();
  shell.pump_until_idle(app);
  EXPECT_EQ(shell.title(), "pdfjs__tracemonkey.pdf \u2014 Vellarin");
  app.close_document_at(0);
  shell.request_repaint();
  shell.pump_until_idle(app);
  EXPECT_EQ(shell.title(), "Vellarin");
  EXPECT_FALSE(app.active());
}

TEST(App, ReadyPageWakesTheIdleWindowAndIsShownAsATexture) {
  VL_SKIP_WITHOUT_CORPUS();
  shell::TestShell shell;
  App app;
  app.open_file((testkit::corpus_dir() / "pdfjs__tracemonkey.pdf").string());
  shell.request_repaint();
  shell.pump_until_idle(app);
  // The page is drawn on the renderer's threads; its answer wakes the
  // window, which then shows it and goes idle again.
  for (int wait = 0; wait < 3000 && !app.documents()[0].texture; ++wait) {
    if (!shell.pump(app)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(app.documents()[0].texture, 0u);
  EXPECT_EQ(shell.texture_count(), 1u);
  EXPECT_EQ(app.documents()[0].texture_height, 864u);
  shell.pump_until_idle(app);
  EXPECT_FALSE(shell.frame_due());
}

TEST(App, ClosingATabKeepsTheActiveDocumentWhereItCan) {
  VL_SKIP_WITHOUT_CORPUS();
  App app;
  const std::string file = (testkit::corpus_dir() / "pdfjs__tracemonkey.pdf").string();
  for (int i = 0; i < 3; ++i) app.open_file(file);  // three tabs of one file
  ASSERT_EQ(app.documents().size(), 3u);
  EXPECT_EQ(app.active(), 2u);
  const engine::DocumentId last = app.documents()[2].id;
  // A tab left of the active one: the same document stays active.
  app.close_document_at(0);
  EXPECT_EQ(app.active(), 1u);
  EXPECT_EQ(app.documents()[1].id, last);
  EXPECT_FALSE(app.engine().document(1));
  app.close_document_at(5);  // past the end: nothing
  EXPECT_EQ(app.documents().size(), 2u);
  // The active last tab: the new last one becomes active.
  app.close_document_at(1);
  EXPECT_EQ(app.active(), 0u);
  app.close_document_at(0);
  EXPECT_FALSE(app.active());
  EXPECT_TRUE(app.documents().empty());
}

// Pages being drawn when the window goes: the renderers' workers read the
// file through libraries that the process's exit tears down (OpenSSL for
// this AES-256 file), so none may outlive the application. Every worker
// holds the file's bytes; once all have ended the test's are the only ones.
TEST(App, NoPageWorkerOutlivesTheApplication) {
  VL_SKIP_WITHOUT_CORPUS();
  auto read = read_document_file((testkit::corpus_dir() / "qpdf__enc-XI-R6,V5,U=view,O=master.pdf").string());
  ASSERT_TRUE(read.ok()) << read.error();
  const engine::FileBytes bytes = std::move(read).value();
  {
    shell::TestShell shell;
    App app;
    for (int round = 0; round < 10; ++round) {
      ASSERT_TRUE(app.open_pdf_bytes("enc.pdf", std::nullopt, bytes, "view").ok());
      ASSERT_FALSE(app.password_prompt());
      // Drawn from these very bytes, so the count below sees the workers.
      ASSERT_EQ(app.engine().document(app.documents().back().id)->render_bytes(), bytes);
      shell.request_repaint();
      ASSERT_TRUE(shell.pump(app));                                           // asks the workers for page 1
      if (round % 2 == 0) app.close_document_at(app.documents().size() - 1);  // closed while they draw it
    }
    ASSERT_EQ(app.documents().size(), 5u);
  }
  EXPECT_EQ(bytes.use_count(), 1);
}

TEST(PageFit, WholePageCentredOnWholePixels) {
  struct Row {
    float width, height;
    Rect area;
    float factor;
    std::uint32_t pixel_width, pixel_height;
    Rect rect;
  };
  const Row rows[] = {
      {612, 792, {8, 48, 1432, 912}, 1, 668, 864, {386, 48, 1054, 912}},
      {792, 612, {0, 0, 792, 612}, 1, 792, 612, {0, 0, 792, 612}},
      {100, 100, {0, 0, 200, 100}, 2, 200, 200, {50, 0, 150, 100}},
  };
  for (const Row& row : rows) {
    const PageFit fit = fit_page(row.width, row.height, row.area, row.factor);
    EXPECT_EQ(fit.pixel_width, row.pixel_width);
    EXPECT_EQ(fit.pixel_height, row.pixel_height);
    EXPECT_EQ(fit.rect, row.rect);
  }
}

}  // namespace
}  // namespace vl::desktop
