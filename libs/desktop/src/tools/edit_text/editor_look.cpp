/*
 * Turns a paragraph's style and its box on the screen into the colours and sizes of its editor.
 * The contrast functions build on one another: a channel is made linear, three channels give a
 * luminance, two luminances a ratio, and the ratio picks the fill.
 */
#include "editor_look.hpp"

#include <algorithm>
#include <cmath>

namespace vl::desktop::edit_text {
namespace {

constexpr float kSmallestFont = 8;
constexpr float kLargestFont = 72;
constexpr float kNarrowestField = 120;
constexpr float kTextMargin = 8;

}  // namespace

Rgb8 style_color(const std::array<double, 3>& color) {
  Rgb8 out{};
  for (std::size_t i = 0; i < 3; ++i) {
    // NaN holds to 0 like a negative channel.
    const double c = std::isnan(color[i]) ? 0.0 : std::clamp(color[i], 0.0, 1.0);
    // Rounds to the nearest step: 0.5 gives 127.5 and so 128.
    out[i] = static_cast<std::uint8_t>(std::clamp(std::round(c * 255), 0.0, 255.0));
  }
  return out;
}

float srgb_to_linear(std::uint8_t channel) {
  const float c = static_cast<float>(channel) / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float relative_luminance(const Rgb8& colour) {
  return 0.2126f * srgb_to_linear(colour[0]) + 0.7152f * srgb_to_linear(colour[1]) +
         0.0722f * srgb_to_linear(colour[2]);
}

float contrast_ratio(const Rgb8& a, const Rgb8& b) {
  const float la = relative_luminance(a), lb = relative_luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter; black and white
  // give 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Rgb8 contrast_fill(const Rgb8& text) {
  return contrast_ratio(text, kWhite) >= contrast_ratio(text, kDarkGrey) ? kWhite : kDarkGrey;
}

float editor_font_size(double size, float scale) {
  return std::clamp(static_cast<float>(size) * scale, kSmallestFont, kLargestFont);
}

float editor_width(const canvas::Rect& screen_box, float right_limit, bool multi_line) {
  const float own = screen_box[2] - screen_box[0];
  return multi_line ? own : std::max(right_limit - screen_box[0], own);
}

float field_width(float box_width, float editor_width, float text_width) {
  float w = std::max(box_width, kNarrowestField);
  // With a box of 60, a text of 200 and an editor width of 150, the field starts at 120, asks for
  // 208 and gets 150. An editor width of 120 or less leaves the field at its starting width.
  if (editor_width > w) w = std::min(std::max(w, text_width + kTextMargin), editor_width);
  return w;
}

}  // namespace vl::desktop::edit_text
