#include "desktop/core/app.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/open_file.hpp"
#include "desktop/units/units.hpp"
#include "support/app_steps.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "app_window_fixture.hpp"
#include "dialogs/password/password_prompt.hpp"
#include "shell/test_shell.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"

namespace vl::desktop {
namespace {

using test::pump_until_drawn;

TEST(App, NoticeLivesThreeAndAHalfSecondsFromItsFirstDrawAndWakesTheWindowToGo) {
  shell::TestShell shell;
  App app{register_units};
  app.ctx().notices().show("first");
  app.ctx().notices().show("second");  // replaces the first, which is never shown
  shell.advance(10);                   // not drawn yet: its time has not started
  shell.request_repaint();
  shell.pump_until_idle(app);
  // The pictures that came after the first are shown a 60th of a second on.
  shell.advance(0.1);
  shell.pump_until_idle(app);
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "second");
  shell.advance(3.3);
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
  App app{register_units};
  shell.request_repaint();
  shell.pump_until_idle(app);
  EXPECT_EQ(shell.title(), "Vellarin");
  test::open_file(app, (testkit::corpus_dir() / "pdfjs__tracemonkey.pdf").string());
  shell.request_repaint();
  shell.pump_until_idle(app);
  EXPECT_EQ(shell.title(), "pdfjs__tracemonkey.pdf \u2014 Vellarin");
  test::close_document_at(app, 0);
  shell.request_repaint();
  shell.pump_until_idle(app);
  EXPECT_EQ(shell.title(), "Vellarin");
  EXPECT_FALSE(app.active());
}

// A document whose viewer preferences ask for its title: the window's
// title shows it, the tab the file's name.
TEST(App, TheTabNamesTheFileAndTheWindowTitleTheDocumentsTitle) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::string name = "vera-UA1__7.11-t01-pass-a.pdf";
  shell::TestShell shell;
  App app{register_units};
  test::open_file(app, (testkit::corpus_dir() / name).string());
  shell.request_repaint();
  shell.pump_until_idle(app);
  EXPECT_EQ(shell.title(), "Embedded files-pass \u2014 Vellarin");
  std::set<std::string> tabs;
  for (const auto& [id, node] : app.tree().nodes) {
    if (node.role == "Tab") tabs.insert(node.label.value_or(""));
  }
  EXPECT_TRUE(tabs.contains(name));
  EXPECT_FALSE(tabs.contains("Embedded files-pass"));
}

TEST(App, ReadyPagesWakeTheIdleWindowAndAreShownAsTextures) {
  VL_SKIP_WITHOUT_CORPUS();
  shell::TestShell shell;
  App app{register_units};
  test::open_file(app, (testkit::corpus_dir() / "pdfjs__tracemonkey.pdf").string());
  shell.request_repaint();
  shell.pump_until_idle(app);
  // The pages are drawn on the renderer's threads; their answers wake the
  // window, which then shows them and goes idle again.
  ASSERT_TRUE(pump_until_drawn(shell, app));
  const DocView& view = app.documents()[0];
  const canvas::CanvasState& state = canvas_state(view);
  EXPECT_EQ(shell.texture_count(), state.images.pages().size());
  const Rect first = view.pages_on_screen.front().rect;
  const canvas::Texture& image = state.images.pages().at(0).texture;
  EXPECT_NEAR(static_cast<float>(image.height), first[3] - first[1], 1);
  EXPECT_NEAR(static_cast<float>(image.width), first[2] - first[0], 1);
  EXPECT_FALSE(shell.frame_due());
  // Each page on screen is a picture of the accessibility tree, where it is.
  std::vector<std::pair<std::string, Rect>> pictures;
  for (const auto& [id, node] : app.tree().nodes) {
    if (node.role == "Image") pictures.emplace_back(*node.label, *node.rect);
  }
  std::vector<std::pair<std::string, Rect>> expected;
  for (const PageOnScreen& page : view.pages_on_screen) {
    expected.emplace_back("Page " + std::to_string(page.page + 1), page.rect);
  }
  std::sort(pictures.begin(), pictures.end());
  EXPECT_EQ(pictures, expected);
}

TEST(App, ZoomFromOutsideTheWindow) {
  App app{register_units};
  const auto refused = app.apply_setting_override("zoom", "400");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "`zoom` needs an open document");
  VL_SKIP_WITHOUT_CORPUS();
  shell::TestShell shell;
  test::open_file(app, (testkit::corpus_dir() / "pdfjs__tracemonkey.pdf").string());
  ASSERT_TRUE(pump_until_drawn(shell, app));
  struct Case {
    const char* value;
    const char* error;  // none: taken
    float zoom;
  } cases[] = {
      {"150%", nullptr, 1.5f},
      {"150 ", "invalid float literal", 1.5f},
      {"%", "cannot parse float from empty string", 1.5f},
      {"7", "zoom accepts a percentage from 8 to 6400", 1.5f},
      {"6401", "zoom accepts a percentage from 8 to 6400", 1.5f},
      {"nan", "zoom accepts a percentage from 8 to 6400", 1.5f},
      {"400", nullptr, 4},
  };
  for (const Case& c : cases) {
    const auto applied = app.apply_setting_override("zoom", c.value);
    EXPECT_EQ(applied.ok() ? std::string() : applied.error(), c.error ? c.error : "") << c.value;
    EXPECT_FLOAT_EQ(app.documents()[0].canvas.zoom, c.zoom) << c.value;
  }
  // At 400 % the page is too large for one image: tiles of what is seen.
  ASSERT_TRUE(pump_until_drawn(shell, app));
  const DocView& view = app.documents()[0];
  const canvas::CanvasState& state = canvas_state(view);
  EXPECT_EQ(view.canvas.fit, canvas::FitMode::None);
  const canvas::RasterMemory memory = state.images.raster_memory();
  EXPECT_GT(memory.tile_count, 0u);
  EXPECT_EQ(memory.pending_requests, 0u);
  for (const auto& [key, tile] : state.images.tiles()) {
    EXPECT_EQ(key.scale_key, canvas::zoom_to_key(4 * 4.0f / 3));
    EXPECT_LE(tile.width, canvas::kTileSide);
  }
}

TEST(App, ClosingATabKeepsTheActiveDocumentWhereItCan) {
  VL_SKIP_WITHOUT_CORPUS();
  App app{register_units};
  for (const char* file : {"pdfjs__tracemonkey.pdf", "qpdf__boxes.pdf", "pdfjs__two_pages.pdf"}) {
    test::open_file(app, (testkit::corpus_dir() / file).string());
  }
  ASSERT_EQ(app.documents().size(), 3u);
  EXPECT_EQ(app.active(), 2u);
  const engine::DocumentId last = app.documents()[2].id;
  // A tab left of the active one: the same document stays active.
  test::close_document_at(app, 0);
  EXPECT_EQ(app.active(), 1u);
  EXPECT_EQ(app.documents()[1].id, last);
  EXPECT_FALSE(app.engine().document(1));
  test::close_document_at(app, 5);  // past the end: nothing
  EXPECT_EQ(app.documents().size(), 2u);
  // The active last tab: the new last one becomes active.
  test::close_document_at(app, 1);
  EXPECT_EQ(app.active(), 0u);
  test::close_document_at(app, 0);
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
    App app{register_units};
    for (int round = 0; round < 10; ++round) {
      ASSERT_TRUE(test::open_pdf_bytes(app, "enc.pdf", std::nullopt, bytes, "view").ok());
      ASSERT_FALSE(app.unit<PasswordPrompt>().waiting(app.ctx()));
      // Drawn from these very bytes, so the count below sees the workers.
      ASSERT_EQ(app.engine().document(app.documents().back().id)->render_bytes(), bytes);
      shell.request_repaint();
      ASSERT_TRUE(shell.pump(app));                                                  // asks the workers for page 1
      if (round % 2 == 0) test::close_document_at(app, app.documents().size() - 1);  // closed while they draw it
    }
    ASSERT_EQ(app.documents().size(), 5u);
  }
  EXPECT_EQ(bytes.use_count(), 1);
}

}  // namespace
}  // namespace vl::desktop
