#include "fonts/parsed_font.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "freetype_calls.hpp"

namespace vl::fonts {

namespace {

// FreeType's table; a parsed font exists only once it has loaded.
const detail::Freetype& ft() { return *detail::freetype(); }

// OS/2 fsSelection bit: use the typographic ascender and descender.
constexpr FT_UShort kUseTypoMetrics = 1 << 7;
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
// Scaled loading applies the font matrix of Type 1 and CFF programs, which
// unscaled loading leaves out.
constexpr FT_Int32 kScaledLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT;
// 26.6 fixed point of FreeType's scaled outlines.
constexpr double kFixed26 = 64.0;
constexpr double kFixed16 = 65536.0;
// Longest glyph name read back.
constexpr FT_UInt kMaxGlyphName = 128;

// The OS/2 table when it asks for its typographic ascender and descender
// to be used, else nullptr.
const TT_OS2* typo_metrics(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(ft().FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && (os2->fsSelection & kUseTypoMetrics) != 0) return os2;
  return nullptr;
}

std::atomic<std::uint64_t> opened_faces{0};

struct LibraryDeleter {
  void operator()(FT_Library lib) const { ft().FT_Done_FreeType(lib); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const { ft().FT_Done_Face(face); }
};

// Adapts FreeType's decomposition callbacks to an OutlineSink, closing each
// contour before the next starts and at the end.
// Coordinates are divided by unit (1 for font units, 64 for 26.6 values).
struct Decomposer {
  OutlineSink& sink;
  double unit = 1;
  bool open = false;

  static Decomposer& of(void* user) { return *static_cast<Decomposer*>(user); }
  double x(const FT_Vector* v) const { return static_cast<double>(v->x) / unit; }
  double y(const FT_Vector* v) const { return static_cast<double>(v->y) / unit; }

  static int move(const FT_Vector* to, void* user) {
    auto& d = of(user);
    if (d.open) d.sink.close();
    d.open = true;
    d.sink.move_to(d.x(to), d.y(to));
    return 0;
  }
  static int line(const FT_Vector* to, void* user) {
    auto& d = of(user);
    d.sink.line_to(d.x(to), d.y(to));
    return 0;
  }
  static int conic(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto& d = of(user);
    d.sink.quad_to(d.x(c), d.y(c), d.x(to), d.y(to));
    return 0;
  }
  static int cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto& d = of(user);
    d.sink.cubic_to(d.x(c1), d.y(c1), d.x(c2), d.y(c2), d.x(to), d.y(to));
    return 0;
  }

  // Sends the outline to the sink, closing the last contour.
  static void run(const FT_Outline& outline, OutlineSink& sink, double unit) {
    FT_Outline_Funcs funcs{};
    funcs.move_to = &Decomposer::move;
    funcs.line_to = &Decomposer::line;
    funcs.conic_to = &Decomposer::conic;
    funcs.cubic_to = &Decomposer::cubic;
    Decomposer decomposer{sink, unit};
    // The outline stays owned by the glyph slot; decomposition only reads it.
    ft().FT_Outline_Decompose(const_cast<FT_Outline*>(&outline), &funcs, &decomposer);
    if (decomposer.open) sink.close();
  }
};

}  // namespace

struct ParsedFont::Impl {
  std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library;
  std::unique_ptr<FT_FaceRec_, FaceDeleter> face;  // destroyed before library
  // The Unicode map FreeType chose when it opened the face, if any.
  FT_CharMap unicode_map = nullptr;
  // Whether the face is sized for normalised outlines: unknown, yes, no.
  mutable int sized = -1;

  // Loads the glyph into the face's slot; the outline, or nullptr.
  const FT_Outline* load_outline(std::uint32_t glyph, FT_Int32 flags = kLoadFlags) const {
    if (glyph >= static_cast<FT_ULong>(face->num_glyphs)) return nullptr;
    if (ft().FT_Load_Glyph(face.get(), glyph, flags) != 0) return nullptr;
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_contours <= 0) return nullptr;
    return &slot->outline;
  }

  // Sizes the face at kNormalisedUnitsPerEm pixels per em once.
  bool sized_for_normalised() const {
    if (sized < 0) {
      const auto size = static_cast<FT_F26Dot6>(kNormalisedUnitsPerEm * kFixed26);
      sized = ft().FT_Set_Char_Size(face.get(), size, size, 72, 72) == 0 ? 1 : 0;
    }
    return sized == 1;
  }

  // The glyph a code selects in map (made the face's current map).
  std::optional<std::uint32_t> lookup(FT_CharMap map, FT_ULong code) const {
    if (!map) return std::nullopt;
    if (face->charmap != map && ft().FT_Set_Charmap(face.get(), map) != 0) return std::nullopt;
    const FT_UInt glyph = ft().FT_Get_Char_Index(face.get(), code);
    if (glyph == 0) return std::nullopt;
    return glyph;
  }
};

ParsedFont::ParsedFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ParsedFont::ParsedFont(ParsedFont&&) noexcept = default;
ParsedFont& ParsedFont::operator=(ParsedFont&&) noexcept = default;
ParsedFont::~ParsedFont() = default;

std::optional<ParsedFont> ParsedFont::parse(base::ByteSpan data, unsigned index) {
  opened_faces.fetch_add(1, std::memory_order_relaxed);
  if (!detail::freetype()) return std::nullopt;
  auto impl = std::make_unique<Impl>();
  FT_Library lib = nullptr;
  if (ft().FT_Init_FreeType(&lib) != 0) return std::nullopt;
  impl->library.reset(lib);
  FT_Face face = nullptr;
  if (data.empty() || ft().FT_New_Memory_Face(lib, data.data(), static_cast<FT_Long>(data.size()),
                                              static_cast<FT_Long>(index), &face) != 0)
    return std::nullopt;
  impl->face.reset(face);
  if (face->charmap && face->charmap->encoding == FT_ENCODING_UNICODE) {
    impl->unicode_map = face->charmap;
  }
  return ParsedFont(std::move(impl));
}

std::uint64_t ParsedFont::parse_count() { return opened_faces.load(std::memory_order_relaxed); }

std::string ParsedFont::family() const { return impl_->face->family_name ? impl_->face->family_name : ""; }

std::string ParsedFont::style() const { return impl_->face->style_name ? impl_->face->style_name : ""; }

std::uint32_t ParsedFont::units_per_em() const { return impl_->face->units_per_EM; }

std::uint32_t ParsedFont::glyph_count() const {
  return static_cast<std::uint32_t>(std::max<FT_Long>(impl_->face->num_glyphs, 0));
}

double ParsedFont::ascent() const {
  const TT_OS2* os2 = typo_metrics(impl_->face.get());
  return os2 ? os2->sTypoAscender : impl_->face->ascender;
}

double ParsedFont::descent() const {
  const TT_OS2* os2 = typo_metrics(impl_->face.get());
  return os2 ? os2->sTypoDescender : impl_->face->descender;
}

std::optional<std::uint32_t> ParsedFont::glyph_index(char32_t ch) const {
  return impl_->lookup(impl_->unicode_map, ch);
}

std::optional<double> ParsedFont::advance(std::uint32_t glyph) const {
  if (glyph >= glyph_count()) return std::nullopt;
  FT_Fixed advance = 0;
  if (ft().FT_Get_Advance(impl_->face.get(), glyph, kLoadFlags, &advance) != 0) return std::nullopt;
  return static_cast<double>(advance);
}

bool ParsedFont::has_outline(std::uint32_t glyph) const { return impl_->load_outline(glyph) != nullptr; }

bool ParsedFont::draw(std::uint32_t glyph, OutlineSink& sink) const {
  const FT_Outline* outline = impl_->load_outline(glyph);
  if (!outline) return false;
  Decomposer::run(*outline, sink, 1);
  return true;
}

FontFormat ParsedFont::format() const {
  FT_Face face = impl_->face.get();
  const char* name = ft().FT_Get_Font_Format(face);
  const std::string_view format = name ? name : "";
  if (format == "TrueType") return FontFormat::TrueType;
  if (format == "CFF") return FT_IS_SFNT(face) ? FontFormat::OpenTypeCff : FontFormat::Cff;
  if (format == "Type 1") return FontFormat::Type1;
  if (format == "CID Type 1") return FontFormat::CidType1;
  return FontFormat::Other;
}

bool ParsedFont::cid_keyed() const {
  FT_Bool keyed = 0;
  if (ft().FT_Get_CID_Is_Internally_CID_Keyed(impl_->face.get(), &keyed) != 0) return false;
  return keyed != 0;
}

std::optional<std::uint32_t> ParsedFont::glyph_cid(std::uint32_t glyph) const {
  FT_UInt cid = 0;
  if (glyph >= glyph_count() || ft().FT_Get_CID_From_Glyph_Index(impl_->face.get(), glyph, &cid) != 0)
    return std::nullopt;
  return cid;
}

std::optional<std::uint32_t> ParsedFont::glyph_by_name(std::string_view name) const {
  FT_Face face = impl_->face.get();
  if (name.empty() || !FT_HAS_GLYPH_NAMES(face)) return std::nullopt;
  const std::string text(name);
  const FT_UInt glyph = ft().FT_Get_Name_Index(face, text.c_str());
  // Index 0 is also the answer for an unknown name: only .notdef may have it.
  if (glyph == 0 && name != ".notdef") return std::nullopt;
  return glyph;
}

std::string ParsedFont::glyph_name(std::uint32_t glyph) const {
  FT_Face face = impl_->face.get();
  if (glyph >= glyph_count() || !FT_HAS_GLYPH_NAMES(face)) return {};
  char buffer[kMaxGlyphName] = {};
  if (ft().FT_Get_Glyph_Name(face, glyph, buffer, kMaxGlyphName) != 0) return {};
  return std::string(buffer, strnlen(buffer, kMaxGlyphName));
}

std::vector<CharmapId> ParsedFont::charmaps() const {
  std::vector<CharmapId> out;
  FT_Face face = impl_->face.get();
  for (FT_Int i = 0; i < face->num_charmaps; ++i) {
    out.push_back({face->charmaps[i]->platform_id, face->charmaps[i]->encoding_id});
  }
  return out;
}

std::optional<std::uint32_t> ParsedFont::glyph_in_charmap(CharmapId charmap, std::uint32_t code) const {
  FT_Face face = impl_->face.get();
  for (FT_Int i = 0; i < face->num_charmaps; ++i) {
    const FT_CharMap map = face->charmaps[i];
    if (map->platform_id == charmap.platform && map->encoding_id == charmap.encoding) return impl_->lookup(map, code);
  }
  return std::nullopt;
}

bool ParsedFont::draw_normalised(std::uint32_t glyph, OutlineSink& sink) const {
  if (!impl_->sized_for_normalised()) return false;
  const FT_Outline* outline = impl_->load_outline(glyph, kScaledLoadFlags);
  if (!outline) return false;
  Decomposer::run(*outline, sink, kFixed26);
  return true;
}

std::optional<double> ParsedFont::normalised_advance(std::uint32_t glyph) const {
  if (glyph >= glyph_count() || !impl_->sized_for_normalised()) return std::nullopt;
  FT_Fixed advance = 0;
  if (ft().FT_Get_Advance(impl_->face.get(), glyph, kScaledLoadFlags, &advance) != 0) return std::nullopt;
  return static_cast<double>(advance) / kFixed16;
}

}  // namespace vl::fonts
