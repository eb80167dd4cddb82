// A hundred documents open in one window, each shown in turn: the page
// images the window keeps stay within the one page-image budget.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app_window_fixture.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/core/app.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

TEST(OpenDocumentsBudget, AHundredDocumentsShownInTurnStayWithinThePageImageBudget) {
  constexpr std::size_t kDocuments = 100;
  constexpr std::uint32_t kBudgetMib = 32;
  shell::TestShell shell;
  App app{register_units};
  app.settings().page_cache_mib = kBudgetMib;
  const std::uint64_t budget = std::uint64_t{kBudgetMib} << 20;
  const base::ByteVec pages = testkit::numbered_pdf(3);
  for (std::size_t i = 0; i < kDocuments; ++i) {
    const std::string name = "doc" + std::to_string(i) + ".pdf";
    ASSERT_TRUE(
        test::open_pdf_bytes(app, name, std::nullopt, std::make_shared<const base::ReadOnlyBytes>(pages), std::nullopt)
            .ok());
  }
  ASSERT_EQ(app.documents().size(), kDocuments);
  std::uint64_t shown_pages = 0;
  for (std::size_t tab = 0; tab < kDocuments; ++tab) {
    app.ctx().tabs().activate(tab);
    ASSERT_TRUE(test::pump_until_drawn(shell, app)) << tab;
    shown_pages += canvas_state(app.documents()[tab]).images.pages().size();
  }
  // Every tab got its pages drawn when it was shown.
  EXPECT_GE(shown_pages, kDocuments);
  // One more frame shares the budget out as the last tab left it.
  shell.request_repaint();
  shell.pump_until_idle(app);
  const std::size_t active = kDocuments - 1;
  std::uint64_t inactive_bytes = 0;
  std::size_t keeping = 0;
  for (std::size_t tab = 0; tab < kDocuments; ++tab) {
    if (tab == active) continue;
    const canvas::RasterMemory memory = canvas_state(app.documents()[tab]).images.raster_memory();
    EXPECT_EQ(memory.tile_count, 0u) << tab;
    EXPECT_LE(memory.page_count, 1u) << tab;
    keeping += memory.page_count;
    inactive_bytes += memory.page_bytes;
  }
  // The tabs not shown keep their current page within a quarter of the
  // budget: a few of them, not all.
  EXPECT_LE(inactive_bytes, budget / 4);
  EXPECT_GT(keeping, 0u);
  EXPECT_LT(keeping, kDocuments - 1);
  EXPECT_LE(canvas_state(app.documents()[active]).images.raster_memory().page_bytes, budget - inactive_bytes);
}

}  // namespace
}  // namespace vl::desktop
