// The interface's font set: Inter in three weights and JetBrains Mono,
// read from Debian's font packages, with the system fallback face behind
// every family for what they lack (Arabic), and the text-font library's
// faces and installed fonts before it for characters texts show beyond the
// ranges baked (CJK, Thai; desktop/shown_glyphs.hpp). The toolkit bakes each family at a few text
// sizes at the interface scale, so text is drawn from glyphs of its own
// size rather than a small bitmap stretched; a change of scale rebuilds
// them once (ui_scale::apply). A face that cannot be read is logged and
// its family falls back along its list, to the toolkit's built-in font
// when nothing else is left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "desktop/system_fonts.hpp"

struct ImFont;

namespace vl::desktop::theme {

enum class Family : std::uint8_t { Proportional, Medium, Semibold, Monospace };

// Where the faces are read from.
struct FontFiles {
  std::filesystem::path regular;
  std::filesystem::path medium;
  std::filesystem::path semibold;
  std::filesystem::path monospace;
  // The icon glyphs, merged into every family; without them buttons show
  // their labels (desktop/icons.hpp).
  std::filesystem::path icons;
};
// Debian's fonts-inter, fonts-jetbrains-mono and
// fonts-material-design-icons-iconfont.
FontFiles debian_font_files();

// Reads the faces for the current toolkit context, logging a warning for
// each file that holds no usable face, and builds the fonts at the scale
// last applied. Families list their faces first to last: proportional
// "Inter"; "medium" "Inter-Medium" then "Inter"; "semibold"
// "Inter-SemiBold" then "Inter"; monospace "JetBrainsMono"; then the
// text-font library's faces that shown characters were baked from, then
// the installed fonts' by family name; each ends in "system-fallback" when
// that face is given. A family without any
// face read gets "built-in" (the toolkit's own font) in their place.
void install_fonts(const FontFiles& files, const std::optional<system_fonts::FaceData>& fallback);
// Rebuilds the fonts at the factor (text of n points baked at n × factor
// pixels) with the installed faces, installing Debian's and the system
// fallback first when none are. Called between frames only; the shell
// uploads the new atlas before the next frame.
void build_fonts(float factor);
// Bakes the fonts for a screen of that many physical pixels per window
// point (a high-density display), rebuilding them when it changed; sizes
// and layout stay in window points.
void follow_pixel_density(float pixels_per_point);
// The faces of the family in the installed set, first to last.
std::vector<std::string> family_faces(Family family);
// Atlas builds requested in this toolkit context so far.
std::uint64_t font_builds();

// A family's font at a size: the toolkit font to draw with and the size
// in window points at the interface scale (what ui_scale::px gives).
struct Font {
  ImFont* face = nullptr;
  float size = 0;
};
// The family's font baked nearest to the size (by ratio); the toolkit's
// current font before any is built, and no face outside a context.
Font font(Family family, float points);
Font proportional(float points);
Font medium(float points);
Font semibold(float points);

// The font for the toolkit's own widgets (labels, buttons) drawn while it
// lives, in the current window.
class FontScope {
 public:
  explicit FontScope(const Font& font);
  ~FontScope();
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  float window_scale_ = 1;
};

}  // namespace vl::desktop::theme
