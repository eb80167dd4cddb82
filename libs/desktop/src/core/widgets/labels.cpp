// The wrappers that only show: labels, fitted and wrapped texts,
// paragraphs, section headings, pictures and progress bars. Automation
// reads each as a Label (or Image, ProgressBar) with the whole text.
#include "desktop/widgets.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "base/utf8.hpp"
#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"
#include "widget_parts.hpp"

namespace vl::desktop {
using namespace widget_parts;
namespace {

// Draws text, headings and progress bars, and records for each a node that holds the whole text
// even where the drawn one is cut. The labels go through add_label, which finds a free id for a
// repeated text; headings, pictures and bars hash their own. Text painted straight into the draw
// list is no toolkit item, so a Dummy claims its room or, in wrapped_label, the node's rectangle
// is set by hand. Hover tests come right after the item they ask about.
constexpr float kHeadingText = 10.5f;
constexpr float kHeadingSpacing = 0.6f;  // between letters

}  // namespace

a11y::Node& Widgets::add_label(const std::string& whole) {
  // The prefix keeps a label's id apart from that of a control with the same text. A third copy
  // finds the plain id and the one mixed with 1 taken and gets the one mixed with 2, so dropping
  // an earlier copy shifts the ids of later ones.
  const a11y::NodeId first = ImGui::GetID(("##label:" + whole).c_str());
  a11y::NodeId id = first;
  // A text drawn again takes the first one's id mixed with how many came
  // before it, the same each frame while the dialog draws the same rows.
  for (int seen = 1; tree_.nodes.contains(id); ++seen) id = ImHashData(&seen, sizeof seen, first);
  a11y::Node& node = add(id, "Label");
  node.label = whole;
  return node;
}

void Widgets::shown_label(const std::string& whole, const std::string& shown) {
  // Unformatted, so a percent sign in the text is not read as a format.
  ImGui::TextUnformatted(shown.c_str());
  keep_row_label(add_label(whole));
}

void Widgets::label(std::string_view text) {
  const std::string copy(text);
  shown_label(copy, drawable(copy));
}

void Widgets::field_label(std::string_view text) {
  ImGui::AlignTextToFramePadding();
  label(text);
}

void Widgets::row_label(std::string_view text, float column) {
  const std::string whole(text), drawn = drawable(whole);
  // The column counts from the window's left edge, as the cursor's x does: a column at 160, a
  // cursor at 8 and a spacing of 8 leave 144 for the text.
  const float room = column - ImGui::GetCursorPosX() - ImGui::GetStyle().ItemSpacing.x;
  const std::string shown = fit_to_width(drawn, room, ellipsis(), line_width);
  ImGui::AlignTextToFramePadding();
  shown_label(whole, shown);
  if (shown != drawn && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", drawn.c_str());
  ImGui::SameLine(column);
}

float Widgets::label_width(std::string_view text) { return line_width(drawable(text)); }

void Widgets::fitted_label(std::string_view text, std::array<float, 2> box, float size, const theme::Colour& colour) {
  fitted_label(text, box, theme::Font{ImGui::GetFont(), size}, colour);
}

bool Widgets::fitted_label(std::string_view text, std::array<float, 2> box, const theme::Font& font,
                           const theme::Colour& colour, bool keep_end) {
  const std::string whole(text), drawn = drawable(whole);
  // Measures in the font the text is drawn with, which need not be the window's current one.
  const auto measure = [&font](std::string_view t) { return text_size(font, t).x; };
  const std::string shown = keep_end ? fit_end_to_width(drawn, box[0], ellipsis(), measure)
                                     : fit_to_width(drawn, box[0], ellipsis(), measure);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Claims the whole box whatever the text's size, so the layout does not depend on the text and
  // the tooltip answers anywhere in the box.
  ImGui::Dummy(ImVec2(box[0], box[1]));
  const ImVec2 extent = text_size(font, shown);
  draw_text(ImVec2(at.x, std::round(at.y + (box[1] - extent.y) / 2)), font, theme::packed(colour), shown);
  if (shown != drawn && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", drawn.c_str());
  add_label(whole);
  return shown != drawn;
}

void Widgets::wrapped_label(std::string_view text, std::array<float, 2> at, float wrap_width,
                            const theme::Colour& colour) {
  const std::string copy(text);
  const std::string shown = drawable(copy);
  // A width of zero turns wrapping off in the toolkit, and negative widths are brought to that.
  const float wrap = std::max(wrap_width, 0.0f);
  const ImVec2 extent = ImGui::CalcTextSize(shown.c_str(), nullptr, false, wrap);
  const ImVec2 top_left(at[0], std::round(at[1] - extent.y / 2));
  ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), top_left, theme::packed(colour),
                                      shown.c_str(), nullptr, wrap);
  a11y::Node& node = add_label(copy);
  // No item was submitted, so the rectangle is that of the painted text; the cursor has not moved
  // either.
  node.rect = std::array<float, 4>{top_left.x, top_left.y, top_left.x + extent.x, top_left.y + extent.y};
}

void Widgets::paragraph(std::string_view text, float wrap_width, const theme::Colour& colour) {
  const float wrap = std::max(wrap_width, 0.0f);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 extent = ImGui::CalcTextSize(drawable(text).c_str(), nullptr, false, wrap);
  // wrapped_label wants the middle and takes half the height off again: a cursor at 40 and a
  // height of 52 pass 66, and the text starts back at 40. The Dummy below then moves the cursor
  // past it.
  wrapped_label(text, {at.x, at.y + extent.y / 2}, wrap, colour);
  ImGui::Dummy(ImVec2(wrap, extent.y));
}

void Widgets::section_heading(std::string_view title, const theme::Palette& palette) {
  std::string upper(i18n::tr(title));
  // Letters past ASCII keep their case: the toolkit has no case tables.
  for (char& c : upper) {
    if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(10)));
  ImVec2 at = ImGui::GetCursorScreenPos();
  const float start = at.x;
  const ImU32 colour = theme::packed(palette.text_secondary);
  const std::string shown = drawable(upper);
  const theme::Font font = theme::semibold(kHeadingText);
  // Goes letter by letter to leave the extra spacing between them. A letter can take several
  // bytes: "Größe" becomes "GRößE", seven bytes drawn in five steps.
  for (std::size_t c = 0; c < shown.size();) {
    const std::string_view letter = std::string_view(shown).substr(c, base::utf8::read(shown, c).length);
    draw_text(at, font, colour, letter);
    at.x += text_size(font, letter).x + ui_scale::px(kHeadingSpacing);
    c += letter.size();
  }
  ImGui::Dummy(ImVec2(at.x - start, ui_scale::px(kHeadingText)));
  add(ImGui::GetID(("##heading:" + upper).c_str()), "Label").label = upper;
  ImGui::Dummy(ImVec2(0, ui_scale::px(2)));
}

// Paints nothing and claims no room: the caller says where the picture is.
void Widgets::picture(std::string_view label, std::array<float, 4> rect, std::string_view value) {
  const std::string text(label);
  a11y::Node& node = add(ImGui::GetID(("##image:" + text).c_str()), "Image");
  node.label = text;
  node.rect = rect;
  if (!value.empty()) node.value = std::string(value);
}

void Widgets::progress_bar(std::string_view label, float shown, float value, std::array<float, 2> size,
                           const theme::Colour& track, const theme::Colour& fill) {
  // NaN and infinities count as empty; clamp alone would let NaN through to lround.
  const auto held = [](float fraction) { return std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f; };
  const std::string text(label);
  const a11y::NodeId id = ImGui::GetID(("##progress:" + text).c_str());
  ImGui::Dummy(ImVec2(size[0], size[1]));
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const float radius = size[1] / 2;
  list.AddRectFilled(min, max, theme::packed(track), radius);
  // The fill follows shown, the number read out follows value: at a width of 200, a shown of 0.4
  // fills 80 while a value of 0.75 reads "75".
  const float filled = size[0] * held(shown);
  // Narrower than half a point, the rounded fill would be a smudge.
  if (filled > 0.5f) list.AddRectFilled(min, ImVec2(min.x + filled, max.y), theme::packed(fill), radius);
  a11y::Node& node = add(id, "ProgressBar");
  node.label = text;
  node.value = std::to_string(static_cast<int>(std::lround(held(value) * 100)));
  node.rect = last_item_rect();
}

}  // namespace vl::desktop
