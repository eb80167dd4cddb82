#include "fonts/parsed_font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>

namespace vl::fonts {

namespace {

// OS/2 fsSelection bit: use the typographic ascender and descender.
constexpr FT_UShort kUseTypoMetrics = 1 << 7;
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

// The OS/2 table when it asks for its typographic ascender and descender
// to be used, else nullptr.
const TT_OS2* typo_metrics(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && (os2->fsSelection & kUseTypoMetrics) != 0) return os2;
  return nullptr;
}

struct LibraryDeleter {
  void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// Adapts FreeType's decomposition callbacks to an OutlineSink, closing each
// contour before the next starts and at the end.
struct Decomposer {
  OutlineSink& sink;
  bool open = false;

  static Decomposer& of(void* user) { return *static_cast<Decomposer*>(user); }
  static double x(const FT_Vector* v) { return static_cast<double>(v->x); }
  static double y(const FT_Vector* v) { return static_cast<double>(v->y); }

  static int move(const FT_Vector* to, void* user) {
    auto& d = of(user);
    if (d.open) d.sink.close();
    d.open = true;
    d.sink.move_to(x(to), y(to));
    return 0;
  }
  static int line(const FT_Vector* to, void* user) {
    of(user).sink.line_to(x(to), y(to));
    return 0;
  }
  static int conic(const FT_Vector* c, const FT_Vector* to, void* user) {
    of(user).sink.quad_to(x(c), y(c), x(to), y(to));
    return 0;
  }
  static int cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    of(user).sink.cubic_to(x(c1), y(c1), x(c2), y(c2), x(to), y(to));
    return 0;
  }
};

}  // namespace

struct ParsedFont::Impl {
  std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library;
  std::unique_ptr<FT_FaceRec_, FaceDeleter> face;  // destroyed before library

  // Loads the glyph unscaled into the face's slot; the outline, or nullptr.
  const FT_Outline* load_outline(std::uint32_t glyph) const {
    if (glyph >= static_cast<FT_ULong>(face->num_glyphs)) return nullptr;
    if (FT_Load_Glyph(face.get(), glyph, kLoadFlags) != 0) return nullptr;
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_contours <= 0) return nullptr;
    return &slot->outline;
  }
};

ParsedFont::ParsedFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ParsedFont::ParsedFont(ParsedFont&&) noexcept = default;
ParsedFont& ParsedFont::operator=(ParsedFont&&) noexcept = default;
ParsedFont::~ParsedFont() = default;

std::optional<ParsedFont> ParsedFont::parse(base::ByteSpan data, unsigned index) {
  auto impl = std::make_unique<Impl>();
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return std::nullopt;
  impl->library.reset(lib);
  FT_Face face = nullptr;
  if (data.empty() ||
      FT_New_Memory_Face(lib, data.data(), static_cast<FT_Long>(data.size()),
                         static_cast<FT_Long>(index), &face) != 0)
    return std::nullopt;
  impl->face.reset(face);
  return ParsedFont(std::move(impl));
}

std::string ParsedFont::family() const {
  return impl_->face->family_name ? impl_->face->family_name : "";
}

std::string ParsedFont::style() const {
  return impl_->face->style_name ? impl_->face->style_name : "";
}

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
  if (!impl_->face->charmap || impl_->face->charmap->encoding != FT_ENCODING_UNICODE)
    return std::nullopt;
  const FT_UInt glyph = FT_Get_Char_Index(impl_->face.get(), ch);
  if (glyph == 0) return std::nullopt;
  return glyph;
}

std::optional<double> ParsedFont::advance(std::uint32_t glyph) const {
  if (glyph >= glyph_count()) return std::nullopt;
  FT_Fixed advance = 0;
  if (FT_Get_Advance(impl_->face.get(), glyph, kLoadFlags, &advance) != 0) return std::nullopt;
  return static_cast<double>(advance);
}

bool ParsedFont::has_outline(std::uint32_t glyph) const {
  return impl_->load_outline(glyph) != nullptr;
}

bool ParsedFont::draw(std::uint32_t glyph, OutlineSink& sink) const {
  const FT_Outline* outline = impl_->load_outline(glyph);
  if (!outline) return false;
  FT_Outline_Funcs funcs{};
  funcs.move_to = &Decomposer::move;
  funcs.line_to = &Decomposer::line;
  funcs.conic_to = &Decomposer::conic;
  funcs.cubic_to = &Decomposer::cubic;
  Decomposer decomposer{sink};
  // The outline stays owned by the glyph slot; decomposition only reads it.
  FT_Outline_Decompose(const_cast<FT_Outline*>(outline), &funcs, &decomposer);
  if (decomposer.open) sink.close();
  return true;
}

}  // namespace vl::fonts
