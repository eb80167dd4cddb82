// Icons are glyphs of the interface fonts: painted from the baked face
// nearest the icon's size, their drawn outline centred on the box, so an
// icon sits in the middle whatever the font's ascent.
#include <imgui.h>

#include <cmath>

#include "desktop/icons.hpp"
#include "desktop/theme_fonts.hpp"

namespace vl::desktop::icons {
namespace {

// The glyph of the name in the font baked nearest the size; none outside
// a toolkit frame or when the fonts lack the icons.
const ImFontGlyph* find(const ImFont* face, std::string_view name) {
  if (face == nullptr) return nullptr;
  const std::optional<char32_t> glyph = code(resolved(name));
  return glyph ? face->FindGlyphNoFallback(static_cast<ImWchar>(*glyph)) : nullptr;
}

}  // namespace

bool available() {
  if (ImGui::GetCurrentContext() == nullptr) return false;
  return find(theme::proportional(13).face, "square") != nullptr;
}

bool paint(ImDrawList& list, std::array<float, 4> box, std::string_view name, float size, std::uint32_t colour) {
  if (ImGui::GetCurrentContext() == nullptr || !(size > 0) || !std::isfinite(size)) return false;
  ImFont* face = theme::proportional(size).face;
  const ImFontGlyph* glyph = find(face, name);
  if (glyph == nullptr) return false;
  // The font's em square is the icon's square.
  const float scale = size / face->FontSize;
  const float x = (box[0] + box[2]) / 2 - (glyph->X0 + glyph->X1) / 2 * scale;
  const float y = (box[1] + box[3]) / 2 - (glyph->Y0 + glyph->Y1) / 2 * scale;
  face->RenderChar(&list, size, ImVec2(x, y), colour, static_cast<ImWchar>(glyph->Codepoint));
  return true;
}

}  // namespace vl::desktop::icons
