#include "desktop/theme_fonts.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <iterator>
#include <mutex>
#include <span>
#include <sstream>
#include <string_view>

#include "base/log.hpp"
#include "base/start_trace.hpp"
#include "base/thread_name.hpp"
#include "base/utf8.hpp"
#include "base/version.hpp"
#include "context_state.hpp"
#include "core/atlas_cache.hpp"
#include "core/font_pieces.hpp"
#include "core/shaped_runs.hpp"
#include "desktop/fonts_ahead.hpp"
#include "desktop/icons.hpp"
#include "desktop/shown_glyphs.hpp"
#include "desktop/ui_scale.hpp"
#include "fonts/installed_faces.hpp"
#include "fonts/script_faces.hpp"
#include "platform/heap.hpp"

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
// the minus sign, a few shapes and the check mark. The system face adds
// Hebrew and Arabic, with the presentation forms the shaped catalogue
// texts are made of. Every glyph is baked once per family and size, so the
// lists stay short: any other character is baked once a text shows it
// (bake_shown_text).
constexpr ImWchar kTextRanges[] = {
    0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2000, 0x206F, 0x20A0, 0x20BF, 0x2116, 0x2122,
    0x2190, 0x2199, 0x2212, 0x2212, 0x25A0, 0x25CF, 0x2713, 0x2713, 0xFFFD, 0xFFFD, 0,
};
constexpr ImWchar kFallbackRanges[] = {0x0590, 0x06FF, 0xFB1D, 0xFB4F, 0xFE70, 0xFEFF, 0};
// What each kind of face is baked for: its own ranges and the characters
// shown beyond them (the table faces those only).
enum RangeKind : std::size_t { kTextFace, kSystemFace, kTableFace };
// The toolkit draws characters of the Basic Multilingual Plane only.
constexpr char32_t kLastDrawable = 0xFFFF;

constexpr std::string_view kFaceNames[] = {"Inter", "Inter-Medium", "Inter-SemiBold", "JetBrainsMono"};
constexpr std::string_view kBuiltIn = "built-in";
constexpr std::string_view kFallback = "system-fallback";
constexpr char32_t kIconProbe = 0xE5CD;  // the icon font's "close"

std::size_t slot(Family family) { return static_cast<std::size_t>(family); }

struct Source {
  std::string name;
  base::ByteSpan data;  // empty: the toolkit's built-in font
  int index = 0;        // of the face within a collection
  RangeKind ranges = kTextFace;
};

Source source_of(std::string_view name, const system_fonts::FaceData& face, RangeKind ranges) {
  return {std::string(name), face.bytes->span(), face.index, ranges};
}

std::vector<Source> sources(const FontFaces& faces, Family family) {
  std::vector<Source> list;
  auto add = [&](Family of) {
    if (const auto& face = faces.text[slot(of)]) list.push_back(source_of(kFaceNames[slot(of)], *face, kTextFace));
  };
  add(family);
  if (family == Family::Medium || family == Family::Semibold) add(Family::Proportional);
  if (list.empty()) list.push_back({std::string(kBuiltIn), {}, 0, kTextFace});
  for (const fonts::Face* face : faces.table) {
    list.push_back({fonts::face_name(*face), face->data(), static_cast<int>(face->index()), kTableFace});
  }
  for (const InstalledFace& face : faces.installed) list.push_back(source_of(face.family, face.face, kTableFace));
  if (faces.fallback) list.push_back(source_of(kFallback, *faces.fallback, kSystemFace));
  return list;
}

// Each kind's ranges with the shown characters added.
RangeLists range_lists(const std::set<char32_t>& shown) {
  RangeLists lists;
  const ImWchar* own[] = {kTextRanges, kFallbackRanges, nullptr};
  for (std::size_t kind = 0; kind < lists.size(); ++kind) {
    ImFontGlyphRangesBuilder builder;
    if (own[kind] != nullptr) builder.AddRanges(own[kind]);
    for (const char32_t c : shown) builder.AddChar(static_cast<ImWchar>(c));
    ImVector<ImWchar> built;
    builder.BuildRanges(&built);
    lists[kind].assign(built.begin(), built.end());
  }
  return lists;
}

// The em of a size's own face (the first of its list), in pixels.
std::optional<float> own_em(const std::vector<Source>& list, float pixels) {
  const Source& own = list.front();
  if (own.data.empty()) return std::nullopt;
  const std::optional<float> share = system_fonts::em_share(own.data, own.index);
  return share ? std::optional<float>(pixels * *share) : std::nullopt;
}

// The size a table face is baked at in a font of that em. The table's
// faces take the em of the family's own face: sized by their line height,
// as the toolkit sizes faces, the CJK ones (Noto's spans 1.45 em) would
// draw their characters smaller than the text around them and than one
// another.
float table_face_pixels(base::ByteSpan data, int index, std::optional<float> em, float pixels) {
  if (!em) return pixels;
  const std::optional<float> share = system_fonts::em_share(data, index);
  return share ? *em / *share : pixels;
}

// A size's faces as the toolkit is given them: the family's own, the
// table's and the installed ones, the system face, and the icons.
std::vector<FaceInput> inputs_for(const FontFaces& faces, const RangeLists& ranges, Family family, float pixels) {
  const std::vector<Source> list = sources(faces, family);
  const std::optional<float> em = own_em(list, pixels);
  std::vector<FaceInput> inputs;
  for (const Source& source : list) {
    const float size = source.ranges == kTableFace ? table_face_pixels(source.data, source.index, em, pixels) : pixels;
    inputs.push_back({source.name, source.data, source.index, size, ranges[source.ranges].data()});
  }
  if (const auto& icons = faces.icons) {
    // Icons keep their square: one em wide, whatever the text's advance.
    inputs.push_back({"icons", icons->bytes->span(), icons->index, pixels, icons::glyph_ranges(), pixels});
  }
  return inputs;
}

// Every size of every family's faces, in the order of kBakes.
std::vector<std::vector<FaceInput>> bake_inputs(const FontFaces& faces, const RangeLists& ranges, float factor,
                                                float pixel_density) {
  std::vector<std::vector<FaceInput>> fonts;
  for (const Bake& b : kBakes) fonts.push_back(inputs_for(faces, ranges, b.family, b.points * factor * pixel_density));
  return fonts;
}

// The sizes of kBakes in a built atlas of them.
std::vector<BakedFont> baked_fonts(ImFontAtlas& atlas, float pixel_density) {
  std::vector<BakedFont> baked;
  for (std::size_t i = 0; i < std::size(kBakes); ++i) {
    ImFont* face = atlas.Fonts[static_cast<int>(i)];
    // Measured and laid out in window points, drawn from glyphs as large
    // as the screen shows them.
    face->Scale = 1 / pixel_density;
    baked.push_back({kBakes[i].family, kBakes[i].points, face, static_cast<int>(i)});
  }
  return baked;
}

// The sizes' faces (bake_inputs), into an empty atlas, built in pieces
// side by side. Should one not build, the sizes go into the atlas unbuilt,
// for the shell's build and its fallback.
std::vector<BakedFont> bake_all(ImFontAtlas& atlas, const FontFaces& faces,
                                const std::vector<std::vector<FaceInput>>& fonts, float factor, float pixel_density,
                                std::span<const ShapedGlyph> shaped = {}) {
  std::vector<std::unique_ptr<ImFontAtlas>> shaped_parts;
  for (const Bake& b : kBakes) {
    const float pixels = b.points * factor * pixel_density;
    // Shaped glyphs come from the table's and installed faces, at their size.
    const std::optional<float> em = own_em(sources(faces, b.family), pixels);
    shaped_parts.push_back(shaped_part(
        shaped, [&](const ShapedGlyph& g) { return table_face_pixels(g.face, g.index, em, pixels); },
        atlas.TexGlyphPadding));
  }
  if (bake_in_pieces(atlas, fonts, std::move(shaped_parts))) {
    // The pieces were built on the chunk threads, whose heaps would keep
    // what the building freed (about 3 MiB of a window's 60).
    platform::return_free_memory();
  } else {
    for (const std::vector<FaceInput>& font : fonts) add_font(atlas, font);
  }
  return baked_fonts(atlas, pixel_density);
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
  RangeLists ranges;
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

namespace {

// What the fonts made ahead are baked from, as the kept atlas's key: the
// program and its toolkit, the faces' files, and every size's faces, sizes
// and characters.
std::string ahead_key(const FontFaces& faces, const std::vector<std::vector<FaceInput>>& fonts) {
  std::ostringstream key;
  key << std::hexfloat << "vellarin|" << base::kVersion << "\n"
      << file_identity("/proc/self/exe") << "\ntoolkit|" << IMGUI_VERSION_NUM << "\n";
  const std::optional<system_fonts::FaceData>* files[] = {&faces.text[0], &faces.text[1],  &faces.text[2],
                                                          &faces.text[3], &faces.fallback, &faces.icons};
  for (const auto* face : files) key << (*face ? file_identity((*face)->path) : "none") << "\n";
  for (const std::vector<FaceInput>& font : fonts) {
    for (const FaceInput& input : font) {
      key << input.name << "|" << input.index << "|" << input.pixels << "|" << input.min_advance;
      for (const ImWchar* c = input.ranges; c != nullptr && *c != 0; ++c) key << "|" << *c;
      key << "\n";
    }
    key << "\n";
  }
  return key.str();
}

// The newly baked atlas written to the cache folder while the window
// starts; the program's exit waits for it.
std::mutex keeping_mutex;
std::future<void> keeping;

void keep_later(std::filesystem::path folder, std::string bytes) {
  std::lock_guard lock(keeping_mutex);
  keeping = std::async(std::launch::async, [folder = std::move(folder), bytes = std::move(bytes)] {
    base::set_thread_name("vellarin-fonts");
    // Not kept, the atlas is baked again at the next start.
    (void)keep_atlas(folder, base::as_bytes(bytes));
  });
}

}  // namespace

void make_fonts_ahead(const std::optional<std::filesystem::path>& cache) {
  std::lock_guard lock(ahead_mutex);
  if (making.valid() || taken) return;
  making = std::async(std::launch::async, [cache] {
    base::set_thread_name("vellarin-fonts");
    Ahead made;
    made.faces = read_faces(debian_font_files(), system_fonts::system_fallback_font());
    made.ranges = range_lists({});
    const std::vector<std::vector<FaceInput>> inputs =
        bake_inputs(made.faces, made.ranges, kAheadFactor, kAheadDensity);
    const std::string key = cache ? ahead_key(made.faces, inputs) : std::string();
    OwnedAtlas kept = cache ? kept_atlas(*cache, key) : nullptr;
    // Taken with a font for every size, or baked anew.
    if (kept && kept->Fonts.Size == static_cast<int>(std::size(kBakes))) {
      made.atlas = kept.release();
      made.baked = baked_fonts(*made.atlas, kAheadDensity);
    } else {
      made.atlas = IM_NEW(ImFontAtlas)();
      made.baked = bake_all(*made.atlas, made.faces, inputs, kAheadFactor, kAheadDensity);
      unsigned char* pixels = nullptr;
      int width = 0;
      int height = 0;
      // Builds the atlas; the shell uploads its one-byte form.
      made.atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
      if (cache && made.atlas->IsBuilt()) keep_later(*cache, atlas_bytes(*made.atlas, key));
    }
    base::start_trace::phase("fonts baked");
    return made;
  });
}

void wait_for_kept_fonts() {
  std::lock_guard lock(keeping_mutex);
  if (keeping.valid()) keeping.get();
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
  // Shaped glyphs point into the old faces' bytes.
  state->shaped = {};
  // The new faces may have what the old ones lacked, and lack what they had.
  state->shown.asked.insert(state->shown.found.begin(), state->shown.found.end());
  state->shown.found.clear();
  state->shown.missing.clear();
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
  state.ranges = std::move(taken->ranges);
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
  state->ranges = range_lists(state->shown.found);
  state->baked = bake_all(atlas, state->fonts, bake_inputs(state->fonts, state->ranges, factor, state->pixel_density),
                          factor, state->pixel_density, state->shaped.glyphs);
  state->ui_scale = factor;
  ++state->font_builds;
}

void follow_pixel_density(float pixels_per_point) {
  ContextState* state = context_state();
  if (state == nullptr || !(pixels_per_point > 0) || pixels_per_point == state->pixel_density) return;
  state->pixel_density = pixels_per_point;
  if (state->fonts_installed) build_fonts(state->ui_scale);
}

namespace {

// The table's regular faces, those with the preferred Han forms first:
// Simplified Chinese, or Japanese.
std::vector<const fonts::Face*> table_order(bool prefer_simplified_chinese) {
  std::vector<const fonts::Face*> order = fonts::cjk_faces(prefer_simplified_chinese);
  for (const fonts::Face& face : fonts::faces()) {
    if (std::find(order.begin(), order.end(), &face) == order.end()) order.push_back(&face);
  }
  std::erase_if(order, [](const fonts::Face* face) { return face->style() != "Regular"; });
  return order;
}

bool maps(const std::optional<system_fonts::FaceData>& face, char32_t c) {
  return face && system_fonts::face_maps(face->bytes->span(), face->index, c);
}

// Characters that no face of the program has go to the installed fonts
// fontconfig chooses for them, one lookup for them all; true when a face
// was added.
bool add_installed(std::vector<InstalledFace>& installed, const std::vector<char32_t>& chars, ShownGlyphs& shown) {
  const fonts::FaceChoice choice = fonts::choose_installed_faces(chars);
  bool added = false;
  for (const fonts::InstalledFace& chosen : choice.faces) {
    std::optional<system_fonts::FaceData> face = system_fonts::load_font_file(chosen.path, chosen.chars.front());
    (face ? shown.found : shown.missing).insert(chosen.chars.begin(), chosen.chars.end());
    if (!face) continue;
    installed.push_back({chosen.family, std::move(*face)});
    added = true;
  }
  shown.missing.insert(choice.missing.begin(), choice.missing.end());
  return added;
}

}  // namespace

bool note_shown_text(std::string_view text) {
  ContextState* state = context_state();
  const ImFontAtlas* atlas = ImGui::GetCurrentContext() ? ImGui::GetIO().Fonts : nullptr;
  if (state == nullptr || !state->fonts_installed || atlas == nullptr || atlas->Fonts.empty()) return false;
  // Every family is baked for the same characters: the body font stands
  // for them all.
  const ImFont& body = *atlas->Fonts[0];
  note_runs(state->shaped, text);
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const char32_t c = base::utf8::next_char(text, at);
    if (c > kLastDrawable || body.FindGlyphNoFallback(static_cast<ImWchar>(c))) continue;
    if (!state->shown.found.contains(c) && !state->shown.missing.contains(c)) state->shown.asked.insert(c);
  }
  return true;
}

bool shown_text_waiting() {
  const ContextState* state = context_state();
  return state != nullptr && !state->shown.asked.empty();
}

void bake_shown_text(bool prefer_simplified_chinese) {
  ContextState* state = context_state();
  if (state == nullptr) return;
  ShownGlyphs& shown = state->shown;
  bool rebuild = false;
  if (prefer_simplified_chinese != state->prefer_simplified_chinese) {
    state->prefer_simplified_chinese = prefer_simplified_chinese;
    // What was found is looked for again, in the faces' new order.
    shown.asked.insert(shown.found.begin(), shown.found.end());
    shown.found.clear();
    rebuild = !state->fonts.table.empty();
    state->fonts.table.clear();
  }
  if (!state->fonts_installed || (shown.asked.empty() && !rebuild && state->shaped.asked.empty())) return;
  const std::vector<const fonts::Face*> order = table_order(prefer_simplified_chinese);
  std::vector<bool> used(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    used[i] = std::find(state->fonts.table.begin(), state->fonts.table.end(), order[i]) != state->fonts.table.end();
  }
  std::vector<char32_t> elsewhere;
  for (const char32_t c : shown.asked) {
    // The table's faces are read only for a character that the body face
    // and the system face lack, and in the families' order; the installed
    // fonts' only for one the table lacks too.
    bool found = maps(state->fonts.text[slot(Family::Proportional)], c) || maps(state->fonts.fallback, c);
    for (std::size_t i = 0; !found && i < order.size(); ++i) {
      found = system_fonts::face_maps(order[i]->data(), static_cast<int>(order[i]->index()), c);
      if (found) used[i] = true;
    }
    for (const InstalledFace& installed : state->fonts.installed) {
      found = found || system_fonts::face_maps(installed.face.bytes->span(), installed.face.index, c);
    }
    if (!found) {
      elsewhere.push_back(c);
      continue;
    }
    rebuild = true;
    shown.found.insert(c);
  }
  shown.asked.clear();
  if (!elsewhere.empty() && add_installed(state->fonts.installed, elsewhere, shown)) rebuild = true;
  state->fonts.table.clear();
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (used[i]) state->fonts.table.push_back(order[i]);
  }
  // Runs are shaped with the faces their characters are baked from.
  std::vector<ShapingFace> faces;
  for (const Source& source : sources(state->fonts, Family::Proportional)) {
    if (!source.data.empty()) faces.push_back({source.data, source.index});
  }
  if (shape_asked_runs(state->shaped, faces, [&shown](char32_t c) { return shown.missing.contains(c); })) {
    rebuild = true;
  }
  if (rebuild) build_fonts(state->ui_scale);
}

std::vector<std::string> family_faces(Family family) {
  std::vector<std::string> names;
  if (const ContextState* state = context_state()) {
    for (const Source& source : sources(state->fonts, family)) names.push_back(source.name);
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
