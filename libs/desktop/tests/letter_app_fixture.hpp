// The application with one blank Letter page open, and the page's points
// mapped to the window, for tests of the tools used on a page.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "app_window_fixture.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop::test {

class LetterApp : public AppWindowFixture {
 protected:
  static constexpr double kPageWidth = 612;
  static constexpr double kPageHeight = 792;

  void SetUp() override {
    ASSERT_TRUE(
        test::open_pdf_bytes(app_, "letter.pdf", std::nullopt, testkit::pdf(testkit::document("")), std::nullopt).ok());
    settle();
    ASSERT_FALSE(view().placements.empty());
  }
  DocView& view() { return *app_.active_view(); }
  const engine::Document& document() { return *app_.engine().document(view().id); }

  // The screen point of PDF point (x, y) of the unrotated first page.
  std::array<float, 2> screen(double x, double y) {
    const Rect r = view().placements.front().second.rect;
    return {static_cast<float>(r[0] + x / kPageWidth * (r[2] - r[0])),
            static_cast<float>(r[1] + (kPageHeight - y) / kPageHeight * (r[3] - r[1]))};
  }
  // Points per screen pixel: how near a mapped point can come.
  double slack() {
    const Rect r = view().placements.front().second.rect;
    return kPageWidth / (r[2] - r[0]) + 0.01;
  }
  void click_at(double x, double y, shell::PointerButton button = shell::PointerButton::Primary) {
    const auto [sx, sy] = screen(x, y);
    send({shell::PointerMoved{sx, sy}});
    send({shell::PointerButtonEvent{sx, sy, button, true, {}}});
    send({shell::PointerButtonEvent{sx, sy, button, false, {}}});
    settle();
  }
};

}  // namespace vl::desktop::test
