// The application under a test window, for tests that drive it with input
// events and look at what it keeps.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "desktop/canvas/canvas_state.hpp"
#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "render/inspect/page_geometry.hpp"
#include "shell/test_shell.hpp"
#include "support/open_save.hpp"
#include "support/pointer_drag.hpp"
#include "testkit/corpus.hpp"

namespace vl::desktop::test {

// Pumps until every page on screen in the active tab has its image and
// nothing is asked for; false when that never came.
inline bool pump_until_drawn(shell::TestShell& shell, App& app) {
  shell.request_repaint();
  for (int wait = 0; wait < 3000; ++wait) {
    const DocView& view = *app.active_view();
    const canvas::CanvasState& state = canvas_state(view);
    const bool drawn = !view.pages_on_screen.empty() && state.images.submitted().empty() &&
                       std::all_of(view.pages_on_screen.begin(), view.pages_on_screen.end(),
                                   [&](const PageOnScreen& p) { return state.images.pages().contains(p.page); });
    if (drawn && !shell.frame_due()) return true;
    if (!shell.pump(app)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class AppWindowFixture : public ::testing::Test {
 protected:
  explicit AppWindowFixture(float pixels_per_point = 1) : shell_({1440, 920}, pixels_per_point) {}

  // Draws frames until the application asks for no more.
  void settle() {
    shell_.request_repaint();
    shell_.pump_until_idle(app_, 20);
  }
  void send(const shell::Batch& events) {
    shell_.send(events);
    settle();
  }
  // Opens the file as a document fitted to the window with the command's
  // tool picked; false when the file is not there (a machine without the corpus).
  bool open_with_tool(const std::filesystem::path& file, const std::string& tool_command) {
    if (!std::filesystem::exists(file)) return false;
    const std::string text = testkit::read_text(file);
    auto bytes = std::make_shared<const base::ReadOnlyBytes>(base::ByteVec(text.begin(), text.end()));
    EXPECT_TRUE(open_pdf_bytes(app_, file.filename().string(), std::nullopt, std::move(bytes), std::nullopt).ok());
    EXPECT_TRUE(app_.run_command("view.fit_one_page").ok());
    EXPECT_TRUE(app_.run_command(tool_command).ok());
    settle();
    return true;
  }
  // Where the last frame shows a point of the active tab's first page.
  std::array<float, 2> on_page(double x, double y) {
    const DocView& view = *app_.active_view();
    const render::inspect::PageGeometry& geometry = app_.engine().document(view.id)->view().pages[0];
    const auto [u, v] = geometry.page_to_pixel(x, y);
    return view.placements.front().second.unit_to_screen(static_cast<float>(u / geometry.width),
                                                         static_cast<float>(v / geometry.height));
  }
  // A button pressed and let go at a screen point, a frame each.
  void press_at(std::array<float, 2> at, shell::PointerButton which = shell::PointerButton::Primary,
                shell::Modifiers modifiers = {}) {
    send({shell::PointerMoved{at[0], at[1]}});
    send({shell::PointerButtonEvent{at[0], at[1], which, true, modifiers}});
    send({shell::PointerButtonEvent{at[0], at[1], which, false, modifiers}});
  }
  void click_page(double x, double y) { press_at(on_page(x, y)); }
  // The primary button pressed, moved in four steps and let go, a frame each.
  void drag(std::array<float, 2> from, std::array<float, 2> to) {
    drag_pointer([this](const shell::Batch& events) { send(events); }, from, to);
  }

  shell::TestShell shell_;
  App app_{register_units};
};

}  // namespace vl::desktop::test
