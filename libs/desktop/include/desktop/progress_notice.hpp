// The card at the bottom of the window while a background job runs: its
// message with the percentage done, a bar that fills as the job goes, and
// "Cancel" while the job can still be stopped. It is drawn in the colours
// of the other look, as the toast is, so that it stands out from the pages.
#pragma once

#include <array>
#include <string>

#include "desktop/core/jobs.hpp"
#include "desktop/palette.hpp"
#include "shell/context.hpp"

namespace vl::desktop {

class Widgets;

struct ProgressNotice {
  std::string message;  // shown as it is
  float progress = 0;   // 0..1; not finite: unknown, shown as 0
  bool cancellable = false;
};

// What the card shows for the running job: its progress text (its name
// when it has none) and done of total, with Cancel; "Cancelling…" and no
// Cancel once it was asked to stop.
ProgressNotice progress_notice(const JobState& job);

namespace progress_card {

// The card's and the toast's fill and text colours: the other look's.
struct Colours {
  theme::Colour fill;
  theme::Colour text;
};
Colours colours(const theme::Palette& palette);
// The bar's width in a window that wide: 64 points less, held to 160..340
// points (window points as drawn, at the interface scale).
float bar_width(float window_width);
// The progress the bar shows: held to 0..1, 0 when not finite.
float fraction(float progress);
// The shown fraction as a whole percentage ("42%").
std::string percent(float fraction);
// The left edges of the three sheen bands over a filled part starting at
// left, filled wide, at time seconds: they sweep left to right at 160
// points a second and start again once past the fill.
std::array<float, 3> sheen(float left, float filled, double time);

}  // namespace progress_card

// Draws the card at the bottom centre of the window and keeps its height
// for the toast; whether Cancel was pressed.
bool draw_progress_notice(shell::Context& context, Widgets& widgets, const theme::Palette& palette,
                          const ProgressNotice& notice);
// The height of the card as last drawn (window points), 0 before.
float progress_notice_height();

}  // namespace vl::desktop
