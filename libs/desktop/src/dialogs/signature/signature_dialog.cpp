/*
 * Draws the signature dialog afresh each frame with ImGui and edits the caller's SignatureMark in
 * place. show_signature_dialog lays out the heading, the mode pills, the body of the current mode
 * and the button row, then returns the Browse, Cancel and Apply clicks as flags for the caller to
 * act on. The typed and picture previews share one texture slot, while drawn strokes are painted
 * straight from the mark. Layout and drawing depend on call order, since ImGui answers questions
 * about the last item and places the next one at its cursor.
 */
#include "desktop/dialogs/signature/signature_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop::fill_sign {
namespace {

// Points, before the interface scale.
constexpr float kBoxWidth = 460;
// With the width above, this sets the pad's shape. Stroke points are stored in units of the box
// width, so on this box their height runs from 0 to 150/460, about 0.33.
constexpr float kBoxHeight = 150;
constexpr float kBoxRadius = 6;
constexpr float kHeadingSize = 18;
constexpr float kContentGap = 6;
constexpr float kButtonGap = 10;
// How far the writing line sits above the bottom edge of the box.
constexpr float kBaseLineLift = 34;
constexpr float kBaseLineInset = 24;
constexpr float kInkWidth = 2;
constexpr float kPreviewInset = 4;
constexpr float kPictureInset = 8;
// The typed preview's pixels: twice the box, for a sharp picture.
constexpr std::uint32_t kTypedWidth = 920;
// Keep both sizes in step with the box: 920 by 300 is twice 460 by 150.
constexpr std::uint32_t kTypedHeight = 300;

constexpr std::uint32_t kWhite = IM_COL32(255, 255, 255, 255);
constexpr std::uint32_t kInk = IM_COL32(0, 0, 0, 255);

// ImGui takes the texture as a pointer-like handle, so the integer id is first brought to pointer
// width.
ImTextureID texture_id(shell::TextureId texture) {
  return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture));
}

// The far edges never pass the near ones: a rectangle 10 wide shrunk by 8 on each side ends up
// with no width, not a negative one.
canvas::Rect shrunk(const canvas::Rect& r, float by) {
  return {r[0] + by, r[1] + by, std::max(r[0] + by, r[2] - by), std::max(r[1] + by, r[3] - by)};
}

void secondary_line(Widgets& widgets, const theme::Palette& palette, const std::string& text) {
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_secondary));
  widgets.label(text);
  ImGui::PopStyleColor();
}

// The white box at the layout's cursor, moved past; its screen rectangle.
canvas::Rect place_box(const theme::Palette& palette) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 size(ui_scale::px(kBoxWidth), ui_scale::px(kBoxHeight));
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec2 end(at.x + size.x, at.y + size.y);
  list.AddRectFilled(at, end, kWhite, ui_scale::px(kBoxRadius));
  list.AddRect(at, end, theme::packed(palette.border), ui_scale::px(kBoxRadius), 0, ui_scale::px(1));
  // Draw-list calls take up no room in the layout, so this empty item is what moves the cursor
  // below the box.
  ImGui::Dummy(size);
  return {at.x, at.y, end.x, end.y};
}

void type_mode(Widgets& widgets, const theme::Palette& palette, SignatureMark& mark, const std::string& what,
               SignatureTexture& slot, TextureHost host) {
  secondary_line(widgets, palette, i18n::fill(i18n::tr("Type your {what}."), {{"what", what}}));
  widgets.text_input("##signature-text", mark.text, false, i18n::tr(mark.initials ? "Initials" : "Your name"),
                     {.width = ui_scale::px(kBoxWidth)});
  // Cut right after the input, before the preview is made, so the text drawn and later judged by
  // ready is within the limit.
  cut_to_limit(mark.text);
  const canvas::Rect box = place_box(palette);
  // The text as typed, not trimmed: the preview follows every keystroke.
  const SavedSig shown{SavedSig::Typed{mark.text}};
  const shell::TextureId texture = typed_signature_texture(host, shown, slot, kTypedWidth, kTypedHeight);
  // Without a texture the empty white box stays, and the layout below does not shift.
  if (texture == 0) return;
  const canvas::Rect inner = shrunk(box, ui_scale::px(kPreviewInset));
  ImGui::GetWindowDrawList()->AddImage(texture_id(texture), ImVec2(inner[0], inner[1]), ImVec2(inner[2], inner[3]));
}

void draw_mode(Widgets& widgets, const theme::Palette& palette, SignatureMark& mark, const std::string& what) {
  secondary_line(widgets, palette, i18n::fill(i18n::tr("Draw your {what} below."), {{"what", what}}));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The same rectangle place_box draws, worked out beforehand because the sensing area needs it
  // first.
  const canvas::Rect box{at.x, at.y, at.x + ui_scale::px(kBoxWidth), at.y + ui_scale::px(kBoxHeight)};
  const Widgets::Sense sense = widgets.sensing_area(i18n::tr("Signature pad"), box);
  // Asks about the last item, which must still be the sensing area: place_box adds an item of its
  // own, so this has to come before it. It is true in the frame the press begins, which is when
  // pad_drag opens a new stroke.
  const bool started = ImGui::IsItemActivated();
  place_box(palette);
  // The stroke is extended before the lines are drawn, so the newest point shows in this same
  // frame.
  if (sense.held) pad_drag(mark.strokes, started, sense.pointer, box);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const float base = box[3] - ui_scale::px(kBaseLineLift);
  list.AddLine(ImVec2(box[0] + ui_scale::px(kBaseLineInset), base), ImVec2(box[2] - ui_scale::px(kBaseLineInset), base),
               theme::packed(palette.outline), ui_scale::px(1));
  const float width = box[2] - box[0];
  std::vector<ImVec2> line;
  for (const SignatureStroke& stroke : mark.strokes) {
    line.clear();
    // Undoes the scaling of pad_drag: both axes are multiplied by the width, and y is measured up
    // from the bottom edge. In a box with left 100, bottom 400 and width 460, the point (0.5, 0.1)
    // lands at (330, 354).
    for (const SignaturePoint& p : stroke) line.emplace_back(box[0] + p[0] * width, box[3] - p[1] * width);
    // A single point makes no line. ready asks for two points as well, so a lone tap neither shows
    // nor counts as a signature.
    if (line.size() > 1) {
      list.AddPolyline(line.data(), static_cast<int>(line.size()), kInk, ImDrawFlags_None, ui_scale::px(kInkWidth));
    }
  }
}

bool image_mode(Widgets& widgets, const theme::Palette& palette, SignatureMark& mark, SignatureTexture& slot,
                TextureHost host) {
  secondary_line(widgets, palette,
                 std::string(i18n::tr("Choose a PNG or JPEG image (up to 4 MiB). Transparency is preserved.")));
  const bool browse = widgets.button(i18n::tr("Browse\u2026"));
  const canvas::Rect box = place_box(palette);
  if (mark.image)
    paint_image_fitted(shrunk(box, ui_scale::px(kPictureInset)), {SavedSig::Image{*mark.image}}, slot, host);
  // The click is handed up, not acted on: the caller asks for the file and later puts the picture
  // into the mark.
  return browse;
}

}  // namespace

void paint_image_fitted(const canvas::Rect& rect, const SavedSig& value, SignatureTexture& slot, TextureHost host) {
  const auto* image = std::get_if<SavedSig::Image>(&value.value);
  // Besides values of another kind, this turns away pictures with a zero side, by which the scale
  // below would divide.
  if (!image || image->picture.width == 0 || image->picture.height == 0) return;
  const shell::TextureId texture = signature_image_texture(host, value, slot);
  if (texture == 0) return;
  const float width = rect[2] - rect[0], height = rect[3] - rect[1];
  // The smaller ratio fits both sides and keeps the proportions. An 800 by 200 picture in a 444 by
  // 134 area gets min(0.555, 0.67), so it is drawn 444 by 111 with 11.5 left above and below.
  // Small pictures are enlarged by the same rule.
  const float scale =
      std::min(width / static_cast<float>(image->picture.width), height / static_cast<float>(image->picture.height));
  const float w = image->picture.width * scale, h = image->picture.height * scale;
  const ImVec2 from(rect[0] + (width - w) / 2, rect[1] + (height - h) / 2);
  ImGui::GetWindowDrawList()->AddImage(texture_id(texture), from, ImVec2(from.x + w, from.y + h));
}

SignatureDialogFlags show_signature_dialog(Widgets& widgets, const theme::Palette& palette, SignatureMark& mark,
                                           SignatureTexture& slot, TextureHost host) {
  SignatureDialogFlags flags;
  const std::string what(i18n::tr(mark.initials ? "initials" : "signature"));
  {
    // The heading font lasts until the end of this block, so the pills and the rest keep the
    // normal one.
    const theme::FontScope title(theme::semibold(kHeadingSize));
    widgets.label(i18n::fill(i18n::tr(mark.replacing ? "Change {what}" : "Create {what}"), {{"what", what}}));
  }
  // Read once, before the pills: a click on one changes the mark now, but its body and highlight
  // appear from the next frame on.
  const MarkMode current = mode(mark);
  const struct {
    MarkMode mode;
    std::string label;
  } modes[] = {{MarkMode::Type, std::string(i18n::current().tr_ctx("signature pad", "Type"))},
               {MarkMode::Draw, std::string(i18n::tr("Draw"))},
               {MarkMode::Image, std::string(i18n::tr("Image"))}};
  for (std::size_t index = 0; index < std::size(modes); ++index) {
    if (index > 0) ImGui::SameLine();
    if (widgets.pill_button(modes[index].label, modes[index].mode == current, palette))
      set_mode(mark, modes[index].mode);
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(kContentGap)));
  switch (current) {
    case MarkMode::Type: type_mode(widgets, palette, mark, what, slot, host); break;
    case MarkMode::Draw: draw_mode(widgets, palette, mark, what); break;
    case MarkMode::Image: flags.browse = image_mode(widgets, palette, mark, slot, host); break;
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(kButtonGap)));

  // The row's start is noted before Clear is laid out, because the pills are placed from it
  // afterwards.
  const float row_left = ImGui::GetCursorPosX();
  const float row_top = ImGui::GetCursorPosY();
  if (widgets.button(i18n::tr("Clear"))) clear(mark);
  // The size of the item just drawn, so nothing may come between Clear and this line.
  const float row_height = ImGui::GetItemRectSize().y;
  const std::string cancel(i18n::tr("Cancel")), apply(i18n::tr("Apply"));
  const float cancel_width = Widgets::pill_size(cancel)[0], apply_width = Widgets::pill_size(apply)[0];
  // Centres the pills on the Clear button: with a row 30 high and pills 24 high they start 3
  // lower.
  const float pill_top = row_top + (row_height - Widgets::pill_size(apply)[1]) / 2;
  ImGui::SameLine();
  // Right-aligns the pair with the box. At scale 1, with Cancel 90 wide, Apply 80 and a spacing of
  // 8, Cancel starts 282 from the left and Apply ends at 460.
  ImGui::SetCursorPos(ImVec2(
      row_left + ui_scale::px(kBoxWidth) - apply_width - ImGui::GetStyle().ItemSpacing.x - cancel_width, pill_top));
  flags.cancel = widgets.pill_button(cancel, false, palette);
  ImGui::SameLine();
  // ready is asked after the mode's body and Clear have run, so Apply goes by this frame's edits.
  flags.apply = widgets.pill_button(apply, true, palette, ready(mark));
  return flags;
}

}  // namespace vl::desktop::fill_sign
