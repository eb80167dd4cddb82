// What the program keeps for each toolkit context, gone with the context:
// the interface scale in effect and the font set built at it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop/system_fonts.hpp"
#include "desktop/theme_fonts.hpp"

namespace vl::desktop {
namespace theme {

// The faces a font set is made of, as read from their files.
struct FontFaces {
  std::array<std::optional<system_fonts::FaceData>, 4> text;  // by Family
  std::optional<system_fonts::FaceData> fallback;
  std::optional<system_fonts::FaceData> icons;
};

}  // namespace theme

struct BakedFont {
  theme::Family family{};
  float points = 0;
  ImFont* face = nullptr;  // in the context's atlas
  int index = 0;           // of face among the atlas's fonts
};

struct ContextState {
  float ui_scale = 1;
  float pixel_density = 1;  // physical pixels per window point the fonts are baked for
  bool fonts_installed = false;
  // The regular face serves the two weights' lists too.
  theme::FontFaces fonts;
  std::vector<BakedFont> baked;
  std::uint64_t font_builds = 0;
};

// The current context's state, made on first use; none without a context.
ContextState* context_state();

}  // namespace vl::desktop
