/*
 * Works out and draws the card near the window's bottom edge that shows a running job, with its
 * message, percentage, bar and, where allowed, a Cancel button. progress_notice() reduces the job
 * to plain values, the progress_card functions do the measuring, and draw_progress_notice() draws
 * one frame and returns whether Cancel was pressed. The eased fraction and the card's height live
 * in ImGui's storage between frames. That storage belongs to the current window, so where it is
 * read and written matters.
 */
#include "desktop/progress_notice.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

constexpr float kWindowMargin = 64;  // the bar's width is the window's less this
constexpr float kMinBar = 160;
constexpr float kMaxBar = 340;
constexpr float kBarHeight = 6;
constexpr float kBottom = 28;  // the card's bottom edge above the window's
constexpr float kSheenSpeed = 160;
constexpr float kSheenBand = 16;
constexpr float kSheenAlpha[] = {0.10f, 0.22f, 0.10f};
// The bar moves to a new value over this long rather than jumping.
constexpr float kEaseSeconds = 0.3f;
constexpr double kSheenFrame = 0.033;

// Scales all four channels, alpha included: 255 at 0.18 becomes 46. The share must lie between 0
// and 1 for the result to fit a byte.
theme::Colour faded(theme::Colour colour, float share) {
  for (std::uint8_t& channel : colour) channel = static_cast<std::uint8_t>(std::lround(channel * share));
  return colour;
}

// The toolkit's memory, kept from frame to frame.
ImGuiID key(const char* name) { return ImGui::GetID(name); }

// The shown fraction eased from where it was to the target.
float eased(float target) {
  ImGuiStorage& memory = *ImGui::GetStateStorage();
  const ImGuiID from_key = key("progress-notice-from"), to_key = key("progress-notice-to"),
                since_key = key("progress-notice-since");
  // On the first frame nothing is stored, so the defaults show the target at once with no
  // movement.
  float from = memory.GetFloat(from_key, target), to = memory.GetFloat(to_key, target);
  float since = memory.GetFloat(since_key, kEaseSeconds) + ImGui::GetIO().DeltaTime;
  // Halfway through the time, from 0.2 to 0.8 shows 0.5; the cap holds the value at the target
  // afterwards.
  const float shown = from + (to - from) * std::min(since / kEaseSeconds, 1.0f);
  // A new target sets out from the value on screen, so a change in the middle of a move doesn't
  // make the bar jump.
  if (target != to) {
    from = shown;
    to = target;
    since = 0;
  }
  memory.SetFloat(from_key, from);
  memory.SetFloat(to_key, to);
  memory.SetFloat(since_key, since);
  return shown;
}

}  // namespace

// A job that is stopping shows only that, and isn't marked cancellable again. Otherwise its name
// stands in for a missing message.
ProgressNotice progress_notice(const JobState& job) {
  ProgressNotice notice;
  if (job.stopping) {
    notice.message = i18n::tr("Cancelling\u2026");
  } else {
    notice.message = job.message.empty() ? job.name : job.message;
    notice.cancellable = true;
  }
  // A total of 0 gives 0 instead of a division by zero. A result above 1 is possible here and is
  // held back by fraction() when drawn.
  notice.progress = job.total == 0 ? 0.0f : static_cast<float>(static_cast<double>(job.done) / job.total);
  return notice;
}

namespace progress_card {

Colours colours(const theme::Palette& palette) {
  if (palette.is_dark) return {{236, 236, 239, 255}, {34, 34, 38, 255}};
  return {{42, 42, 47, 255}, {255, 255, 255, 255}};
}

// Before scaling, a window of 300 gives 236, while 200 gives the minimum 160 and 1000 the maximum
// 340.
float bar_width(float window_width) {
  return std::clamp(window_width - ui_scale::px(kWindowMargin), ui_scale::px(kMinBar), ui_scale::px(kMaxBar));
}

// NaN and infinity become 0, as clamp would let NaN through to the rounding and the layout.
float fraction(float progress) { return std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f; }

std::string percent(float fraction) { return std::to_string(std::lround(fraction * 100)) + "%"; }

// The group of three bands starts wholly left of the bar, runs to the end of the filled part and
// wraps. Unscaled, with left 0, filled 100 and time 0.5, the offset is 80 and the bands start at
// 32, 48 and 64.
std::array<float, 3> sheen(float left, float filled, double time) {
  const double travel = filled + ui_scale::px(kSheenBand) * 3;
  const float offset = static_cast<float>(std::fmod(time * ui_scale::px(kSheenSpeed), travel));
  const float x0 = left - ui_scale::px(kSheenBand) * 3 + offset;
  return {x0, x0 + ui_scale::px(kSheenBand), x0 + 2 * ui_scale::px(kSheenBand)};
}

}  // namespace progress_card

bool draw_progress_notice(shell::Context& context, Widgets& widgets, const theme::Palette& palette,
                          const ProgressNotice& notice) {
  const shell::Size size = context.window_size();
  const progress_card::Colours look = progress_card::colours(palette);
  const float width = progress_card::bar_width(size.width);
  // The pivot is the card's bottom centre, so it grows upwards when its content gets taller.
  ImGui::SetNextWindowPos(ImVec2(size.width / 2, size.height - ui_scale::px(kBottom)), ImGuiCond_Always,
                          ImVec2(0.5f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::packed(look.fill));
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(look.text));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, ui_scale::px(10));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ui_scale::px(16), ui_scale::px(12)));
  ImGui::Begin("##progress-notice", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
  const float target = progress_card::fraction(notice.progress);
  // Must follow Begin, so that the easing is stored with the card's own window. The percentage and
  // the bar both use this value and so move together.
  const float shown = eased(target);

  // The message, and the percentage at the right end of its row.
  const ImVec2 row = ImGui::GetCursorScreenPos();
  const float message_room = width - ui_scale::px(48);
  widgets.fitted_label(notice.message, {message_room, ImGui::GetTextLineHeight()}, ImGui::GetFontSize(), look.text);
  const std::string percent = progress_card::percent(shown);
  const theme::Font small = theme::medium(12);
  const ImVec2 extent = small.face->CalcTextSizeA(small.size, FLT_MAX, 0, percent.c_str());
  ImGui::GetWindowDrawList()->AddText(
      small.face, small.size, ImVec2(row.x + width - extent.x, row.y + (ImGui::GetTextLineHeight() - extent.y) / 2),
      theme::packed(faded(look.text, 0.7f)), percent.c_str());
  ImGui::Dummy(ImVec2(0, ui_scale::px(6) - ImGui::GetStyle().ItemSpacing.y));

  widgets.progress_bar(notice.message, shown, target, {width, ui_scale::px(kBarHeight)}, faded(look.text, 0.18f),
                       palette.accent);
  // Refers to the last item drawn, so it has to be read straight after the bar.
  const ImVec2 bar_min = ImGui::GetItemRectMin(), bar_max = ImGui::GetItemRectMax();
  if (const float filled = width * shown; filled > 0.5f) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // Keeps the bands inside the filled part, since they start and end beyond it.
    list.PushClipRect(bar_min, ImVec2(bar_min.x + filled, bar_max.y), true);
    const std::array<float, 3> bands = progress_card::sheen(bar_min.x, filled, context.now());
    for (std::size_t i = 0; i < bands.size(); ++i) {
      // A share of 0.22 gives an alpha of 56.
      const auto alpha = static_cast<std::uint8_t>(std::lround(255 * kSheenAlpha[i]));
      list.AddRectFilled(ImVec2(bands[i], bar_min.y), ImVec2(bands[i] + ui_scale::px(kSheenBand), bar_max.y),
                         theme::packed({255, 255, 255, alpha}));
    }
    list.PopClipRect();
  }

  bool cancel = false;
  if (notice.cancellable) {
    ImGui::Dummy(ImVec2(0, ui_scale::px(4) - ImGui::GetStyle().ItemSpacing.y));
    const std::string_view label = i18n::tr("Cancel");
    const theme::Font font = theme::medium(12.5f);
    const float label_width =
        font.face->CalcTextSizeA(font.size, FLT_MAX, 0, label.data(), label.data() + label.size()).x;
    // Moves right by what the button, its text plus padding on both sides, leaves of the width, so
    // that it ends level with the bar.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + width - label_width - 2 * ImGui::GetStyle().FramePadding.x);
    ImGui::PushStyleColor(ImGuiCol_Button, 0);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, theme::packed(faded(look.text, 0.18f)));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, theme::packed(faded(look.text, 0.28f)));
    {
      const theme::FontScope scope(font);
      cancel = widgets.text_button(label);
    }
    ImGui::PopStyleColor(3);
  }
  // Read before End, while the card is still the current window.
  const float height = ImGui::GetWindowHeight();
  ImGui::End();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(2);
  // Stored after End, so it goes to the window around the card, where progress_notice_height()
  // looks when called from that same window and ID scope.
  ImGui::GetStateStorage()->SetFloat(key("progress-notice-height"), height);
  // The sheen keeps moving.
  context.request_repaint_after(kSheenFrame);
  return cancel;
}

// Gives 0 until a card has been drawn, and afterwards the height of the last one, even once it is
// gone.
float progress_notice_height() { return ImGui::GetStateStorage()->GetFloat(key("progress-notice-height"), 0); }

}  // namespace vl::desktop
