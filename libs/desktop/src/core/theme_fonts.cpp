#include "desktop/theme_fonts.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdio>
#include <future>
#include <iterator>
#include <mutex>
#include <string_view>

#include "base/log.hpp"
#include "base/start_trace.hpp"
#include "base/thread_name.hpp"
#include "context_state.hpp"
#include "desktop/fonts_ahead.hpp"
#include "desktop/icons.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop::theme {
namespace {

constexpr const char* kLogTarget = "vellarin_theme";

// The text sizes each family is baked at: body text, and the semibold
// dialog titles. Other sizes draw from the nearer one, scaled by at most
// 1.4 (18 from 13 in medium, 10.5 from 13).
struct Bake {
  Family family;
  float points;
};
// The first is the toolkit's default font.
constexpr Bake kBakes[] = {
    {Family::Proportional, 13}, {Family::Medium, 13},    {Family::Semibold, 13},
    {Family::Semibold, 18},     {Family::Monospace, 13},
};

// What the interface's texts are written in, from the program's own
// faces: Latin, Greek and Cyrillic, punctuation, currency signs, arrows,
// the minus sign and a few shapes. The system face adds Hebrew and Arabic,
// with the presentation forms the shaped catalogue texts are made of.
// Every glyph is baked once per family and size, so the lists stay short.
constexpr ImWchar kTextRanges[] = {
    0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2000, 0x206F, 0x20A0, 0x20BF, 0x2116,
    0x2122, 0x2190, 0x2199, 0x2212, 0x2212, 0x25A0, 0x25CF, 0xFFFD, 0xFFFD, 0,
};
constexpr ImWchar kFallbackRanges[] = {0x0590, 0x06FF, 0xFB1D, 0xFB4F, 0xFE70, 0xFEFF, 0};

constexpr std::string_view kFaceNames[] = {"Inter", "Inter-Medium", "Inter-SemiBold", "JetBrainsMono"};
constexpr std::string_view kBuiltIn = "built-in";
constexpr std::string_view kFallback = "system-fallback";
constexpr char32_t kIconProbe = 0xE5CD;  // the icon font's "close"

std::size_t slot(Family family) { return static_cast<std::size_t>(family); }

struct Source {
  std::string_view name;
  const system_fonts::FaceData* face = nullptr;  // none: the toolkit's built-in font
};

std::vector<Source> sources(const FontFaces& faces, Family family) {
  std::vector<Source> list;
  auto add = [&](Family of) {
    if (const auto& face = faces.text[slot(of)]) list.push_back({kFaceNames[slot(of)], &*face});
  };
  add(family);
  if (family == Family::Medium || family == Family::Semibold) add(Family::Proportional);
  if (list.empty()) list.push_back({kBuiltIn});
  if (faces.fallback) list.push_back({kFallback, &*faces.fallback});
  return list;
}

// What each face baked at that size shares.
ImFontConfig face_config(std::string_view name, float pixels, bool merge) {
  ImFontConfig config;
  config.MergeMode = merge;
  config.SizePixels = pixels;
  // Sub-pixel placement matters for small glyphs only; large ones would
  // just fill the atlas three times over.
  config.OversampleH = pixels < 24 ? 2 : 1;
  config.OversampleV = 1;
  config.FontDataOwnedByAtlas = false;
  std::snprintf(config.Name, sizeof config.Name, "%.*s", static_cast<int>(name.size()), name.data());
  return config;
}

void bake(ImFontAtlas& atlas, const FontFaces& faces, Family family, float pixels) {
  bool merge = false;
  for (const Source& source : sources(faces, family)) {
    ImFontConfig config = face_config(source.name, pixels, merge);
    if (source.face == nullptr) {
      atlas.AddFontDefault(&config);
    } else {
      config.FontNo = source.face->index;
      // The atlas only reads the bytes (it does not own them).
      void* data = const_cast<std::uint8_t*>(source.face->bytes->data());
      const ImWchar* ranges = source.name == kFallback ? kFallbackRanges : kTextRanges;
      atlas.AddFontFromMemoryTTF(data, static_cast<int>(source.face->bytes->size()), pixels, &config, ranges);
    }
    merge = true;
  }
  if (const auto& icons = faces.icons) {
    ImFontConfig config = face_config("icons", pixels, true);
    // Icons keep their square: one em wide, whatever the text's advance.
    config.GlyphMinAdvanceX = pixels;
    config.FontNo = icons->index;
    void* data = const_cast<std::uint8_t*>(icons->bytes->data());
    atlas.AddFontFromMemoryTTF(data, static_cast<int>(icons->bytes->size()), pixels, &config, icons::glyph_ranges());
  }
}

// Every size of every family, into an empty atlas.
std::vector<BakedFont> bake_all(ImFontAtlas& atlas, const FontFaces& faces, float factor, float pixel_density) {
  std::vector<BakedFont> baked;
  for (const Bake& b : kBakes) {
    bake(atlas, faces, b.family, b.points * factor * pixel_density);
    ImFont* face = atlas.Fonts.back();
    // Measured and laid out in window points, drawn from glyphs as large
    // as the screen shows them.
    face->Scale = 1 / pixel_density;
    baked.push_back({b.family, b.points, face, atlas.Fonts.Size - 1});
  }
  return baked;
}

std::optional<system_fonts::FaceData> read_face(const std::filesystem::path& path, std::string_view name) {
  std::optional<system_fonts::FaceData> face = system_fonts::load_font_file(path, U'A');
  if (!face) {
    VL_LOG(Warn, kLogTarget, "interface font " << name << " not found at " << path.string() << "; using the next font");
  }
  return face;
}

// The icon face, or none with a warning: read once per toolkit context,
// like the text faces, so the program says it once.
std::optional<system_fonts::FaceData> read_icons(const std::filesystem::path& path) {
  std::optional<system_fonts::FaceData> face = system_fonts::load_font_file(path, kIconProbe);
  if (!face) {
    VL_LOG(Warn, kLogTarget, "icon font not found at " << path.string() << "; buttons show their labels instead");
  }
  return face;
}

// The interface scale and pixel density the fonts are made ahead for: a
// start without a stored scale, on a screen of one pixel per point.
constexpr float kAheadFactor = 1;
constexpr float kAheadDensity = 1;

// Debian's faces read and baked ahead on a worker (make_fonts_ahead), for
// the first context to build its fonts; every later one reads its own.
struct Ahead {
  FontFaces faces;
  ImFontAtlas* atlas = nullptr;  // the shell's once taken; compared, never touched
  std::vector<BakedFont> baked;
};
std::mutex ahead_mutex;
std::future<Ahead> making;
std::optional<Ahead> taken;  // handed to a shell, waiting for its context's first build

}  // namespace

FontFiles debian_font_files() {
  return {"/usr/share/fonts/opentype/inter/Inter-Regular.otf", "/usr/share/fonts/opentype/inter/Inter-Medium.otf",
          "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf",
          "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf",
          "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"};
}

namespace {

// Reads the files, logging a warning for each that holds no usable face.
FontFaces read_faces(const FontFiles& files, const std::optional<system_fonts::FaceData>& fallback) {
  FontFaces read;
  const std::filesystem::path* paths[] = {&files.regular, &files.medium, &files.semibold, &files.monospace};
  for (std::size_t i = 0; i < std::size(paths); ++i) read.text[i] = read_face(*paths[i], kFaceNames[i]);
  read.fallback = fallback;
  read.icons = read_icons(files.icons);
  return read;
}

}  // namespace

void make_fonts_ahead() {
  std::lock_guard lock(ahead_mutex);
  if (making.valid() || taken) return;
  making = std::async(std::launch::async, [] {
    base::set_thread_name("vellarin-fonts");
    Ahead made;
    made.faces = read_faces(debian_font_files(), system_fonts::system_fallback_font());
    made.atlas = IM_NEW(ImFontAtlas)();
    made.baked = bake_all(*made.atlas, made.faces, kAheadFactor, kAheadDensity);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Builds the atlas; the shell uploads its one-byte form.
    made.atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
    base::start_trace::phase("fonts baked");
    return made;
  });
}

ImFontAtlas* take_fonts_ahead() {
  std::lock_guard lock(ahead_mutex);
  if (!making.valid()) {
    // A window that took them and ended before its first frame (its
    // renderer failed) took its atlas along: only the faces are left.
    if (taken) {
      taken->atlas = nullptr;
      taken->baked.clear();
    }
    return nullptr;
  }
  taken = making.get();
  return taken->atlas;
}

namespace {

void install_faces(FontFaces faces) {
  ContextState* state = context_state();
  if (state == nullptr) return;
  state->fonts = std::move(faces);
  state->fonts_installed = true;
  build_fonts(state->ui_scale);
}

// The context starts with the fonts made ahead when they were baked into
// its own atlas at the scale and density it needs; true when it did.
bool adopt_ahead(ContextState& state, float factor) {
  std::lock_guard lock(ahead_mutex);
  if (!taken || !taken->atlas || taken->atlas != ImGui::GetIO().Fonts || factor != kAheadFactor ||
      state.pixel_density != kAheadDensity) {
    return false;
  }
  state.fonts = std::move(taken->faces);
  state.baked = std::move(taken->baked);
  taken.reset();
  state.fonts_installed = true;
  state.ui_scale = factor;
  ++state.font_builds;
  return true;
}

// Debian's faces: those read ahead when no context took them baked,
// otherwise read now.
FontFaces debian_faces() {
  std::lock_guard lock(ahead_mutex);
  if (taken) {
    FontFaces faces = std::move(taken->faces);
    taken.reset();
    return faces;
  }
  if (making.valid()) {
    Ahead made = making.get();
    IM_DELETE(made.atlas);
    return std::move(made.faces);
  }
  return read_faces(debian_font_files(), system_fonts::system_fallback_font());
}

}  // namespace

void install_fonts(const FontFiles& files, const std::optional<system_fonts::FaceData>& fallback) {
  install_faces(read_faces(files, fallback));
}

void build_fonts(float factor) {
  ContextState* state = context_state();
  if (state == nullptr) return;
  if (!state->fonts_installed) {
    state->ui_scale = factor;
    if (!adopt_ahead(*state, factor)) install_faces(debian_faces());
    return;
  }
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  atlas.Clear();
  state->baked = bake_all(atlas, state->fonts, factor, state->pixel_density);
  state->ui_scale = factor;
  ++state->font_builds;
}

void follow_pixel_density(float pixels_per_point) {
  ContextState* state = context_state();
  if (state == nullptr || !(pixels_per_point > 0) || pixels_per_point == state->pixel_density) return;
  state->pixel_density = pixels_per_point;
  if (state->fonts_installed) build_fonts(state->ui_scale);
}

std::vector<std::string> family_faces(Family family) {
  std::vector<std::string> names;
  if (const ContextState* state = context_state()) {
    for (const Source& source : sources(state->fonts, family)) names.emplace_back(source.name);
  }
  return names;
}

std::uint64_t font_builds() {
  const ContextState* state = context_state();
  return state ? state->font_builds : 0;
}

Font font(Family family, float points) {
  Font chosen{nullptr, ui_scale::px(points)};
  if (ImGui::GetCurrentContext() == nullptr) return chosen;
  chosen.face = ImGui::GetFont();
  const ContextState* state = context_state();
  const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  float best = INFINITY;
  for (const BakedFont& baked : state->baked) {
    // The atlas may have been rebuilt by someone else since.
    if (baked.family != family || baked.index >= atlas.Fonts.Size || atlas.Fonts[baked.index] != baked.face) continue;
    const float distance = std::fabs(std::log(points / baked.points));
    if (distance < best) {
      best = distance;
      chosen.face = baked.face;
    }
  }
  return chosen;
}

Font proportional(float points) { return font(Family::Proportional, points); }
Font medium(float points) { return font(Family::Medium, points); }
Font semibold(float points) { return font(Family::Semibold, points); }

FontScope::FontScope(const Font& font) {
  ImGui::PushFont(font.face);
  window_scale_ = ImGui::GetCurrentWindow()->FontWindowScale;
  const float baked = ImGui::GetFont()->FontSize * ImGui::GetFont()->Scale;
  if (baked > 0 && font.size > 0) ImGui::SetWindowFontScale(font.size / baked);
}

FontScope::~FontScope() {
  ImGui::SetWindowFontScale(window_scale_);
  ImGui::PopFont();
}

}  // namespace vl::desktop::theme
