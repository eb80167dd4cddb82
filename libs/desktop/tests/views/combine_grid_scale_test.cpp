// The combine grid at a larger interface size: its cards and the label by
// the pointer while one is dragged grow with the interface's text, as the
// rest of the window does.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>

#include "desktop/core/app.hpp"
#include "desktop/palette.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"
#include "views/combine/combine_unit.hpp"

namespace vl::desktop {
namespace {

engine::FileBytes pages_pdf(std::size_t pages) {
  return std::make_shared<const base::ReadOnlyBytes>(testkit::numbered_pdf(pages));
}

// The height of what the last frame drew in the colour over everything
// else; 0 when nothing was.
float drawn_on_top_height(ImU32 colour) {
  float top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();
  const ImDrawData* data = ImGui::GetDrawData();
  for (int n = 0; data && n < data->CmdListsCount; ++n) {
    if (data->CmdLists[n] != ImGui::GetForegroundDrawList()) continue;
    for (const ImDrawVert& v : data->CmdLists[n]->VtxBuffer) {
      if (v.col != colour) continue;
      top = std::min(top, v.pos.y);
      bottom = std::max(bottom, v.pos.y);
    }
  }
  return bottom > top ? bottom - top : 0;
}

struct Measured {
  float card_width = 0;
  float label_height = 0;  // the count by the pointer while a card is dragged
};

// The grid of two files at the interface scale (a percentage), and the
// first card held and moved part of the way to the second.
Measured measure(const char* scale) {
  // Tall enough for the grid to show under the view's header at 300 %.
  shell::TestShell shell({1800, 2400}, 1);
  App app{register_units};
  const auto settle = [&] {
    shell.request_repaint();
    shell.pump_until_idle(app, 20);
  };
  const auto send = [&](const shell::Batch& events) {
    shell.send(events);
    settle();
  };
  EXPECT_TRUE(app.apply_setting_override("ui-scale", scale).ok());
  EXPECT_TRUE(test::open_pdf_bytes(app, "doc.pdf", std::nullopt, pages_pdf(1), std::nullopt).ok());
  settle();
  EXPECT_TRUE(app.run_command("page.combine").ok());
  app.unit<CombineFilesView>().add(app.ctx(), {{"one.pdf", pages_pdf(1)}, {"two.pdf", pages_pdf(2)}});
  settle();
  const auto card = [&](const std::string& name) -> std::optional<std::array<float, 4>> {
    for (const auto& [id, node] : app.tree().nodes) {
      if (node.label == name && node.rect) return *node.rect;
    }
    return std::nullopt;
  };
  const std::optional<std::array<float, 4>> from = card("one.pdf"), to = card("two.pdf");
  EXPECT_TRUE(from && to);
  if (!from || !to) return {};
  const float x0 = ((*from)[0] + (*from)[2]) / 2, y0 = ((*from)[1] + (*from)[3]) / 2;
  const float x1 = ((*to)[0] + (*to)[2]) / 2, y1 = ((*to)[1] + (*to)[3]) / 2;
  send({shell::PointerMoved{x0, y0}});
  send({shell::PointerButtonEvent{x0, y0, shell::PointerButton::Primary, true, {}}});
  for (int step = 1; step <= 4; ++step) {
    const float t = static_cast<float>(step) / 8;
    send({shell::PointerMoved{x0 + (x1 - x0) * t, y0 + (y1 - y0) * t}});
  }
  const Measured measured{(*from)[2] - (*from)[0],
                          drawn_on_top_height(theme::packed(app.ctx().palette().accent_strong))};
  send({shell::PointerButtonEvent{x0, y0, shell::PointerButton::Primary, false, {}}});
  return measured;
}

TEST(CombineGridScale, CardsAndTheDragLabelGrowWithTheInterfaceScale) {
  const Measured at_one = measure("100");
  const Measured at_three = measure("300");
  ASSERT_GT(at_one.card_width, 0);
  ASSERT_GT(at_one.label_height, 0) << "no label by the pointer while dragging";
  EXPECT_NEAR(at_three.card_width / at_one.card_width, 3, 0.05);
  // Glyphs are drawn from fonts baked at each size, their quads a pixel
  // or so larger than the letters: not exactly three times as tall.
  EXPECT_NEAR(at_three.label_height / at_one.label_height, 3, 0.5);
}

}  // namespace
}  // namespace vl::desktop
