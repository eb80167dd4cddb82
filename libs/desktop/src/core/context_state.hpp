// What the program keeps for each toolkit context, gone with the context:
// the interface scale in effect and the font set built at it.
#pragma once

#include <imgui.h>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/shaped_runs.hpp"
#include "desktop/system_fonts.hpp"
#include "desktop/theme_fonts.hpp"

namespace vl::fonts {
class Face;
}

namespace vl::desktop {
namespace theme {

// A face of an installed font that fontconfig chose for characters shown
// that no face of the program has (Thai, Devanagari).
struct InstalledFace {
  std::string family;
  system_fonts::FaceData face;
};

// The faces a font set is made of, as read from their files.
struct FontFaces {
  std::array<std::optional<system_fonts::FaceData>, 4> text;  // by Family
  // The text-font library's faces that glyphs shown beyond the text faces
  // come from, in the order of the Han preference; none until one is.
  std::vector<const fonts::Face*> table;
  std::vector<InstalledFace> installed;  // in the order they were chosen
  std::optional<system_fonts::FaceData> fallback;
  std::optional<system_fonts::FaceData> icons;
};

// Characters texts showed beyond the ranges the fonts are baked for.
struct ShownGlyphs {
  std::set<char32_t> asked;    // shown since the last look, not looked for yet
  std::set<char32_t> found;    // a face has them: baked into every family
  std::set<char32_t> missing;  // no face has them: not looked for again
};

// The glyph ranges of each kind of face: the text faces', the system
// face's and the table faces' (the shown characters only).
using RangeLists = std::array<std::vector<ImWchar>, 3>;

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
  theme::ShownGlyphs shown;
  theme::ShapedRuns shaped;
  // Whether the table's Simplified Chinese faces come before its Japanese ones.
  bool prefer_simplified_chinese = false;
  // The ranges the atlas is filled with, kept as long as it may read them.
  theme::RangeLists ranges;
  std::vector<BakedFont> baked;
  std::uint64_t font_builds = 0;
};

// The current context's state, made on first use; none without a context.
ContextState* context_state();

}  // namespace vl::desktop
