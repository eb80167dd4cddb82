/*
 * Shapes Arabic text with HarfBuzz and gives the outlines of the resulting glyphs, both measured
 * in em. The public functions at the end pass one process-wide face to their namesakes in detail,
 * which take the face as a parameter and accept null for none. The glyph ids that shape returns
 * are those glyph_outline takes for the same face. A face exists only if harfbuzz() succeeded, so
 * code that was handed one calls hb() without checking again.
 */
#include "fonts/arabic.hpp"

#include <algorithm>
#include <cmath>

#include "base/utf8.hpp"
#include "fonts/limits.hpp"
#include "shaping_face.hpp"

namespace vl::fonts::arabic {

namespace detail {

namespace {

struct HbBlobDeleter {
  void operator()(hb_blob_t* blob) const { hb().hb_blob_destroy(blob); }
};
struct HbFaceDeleter {
  void operator()(hb_face_t* face) const { hb().hb_face_destroy(face); }
};
struct HbBufferDeleter {
  void operator()(hb_buffer_t* buffer) const { hb().hb_buffer_destroy(buffer); }
};

}  // namespace

// HarfBuzz and ParsedFont read the same bytes at the same index, so a glyph id from shaping names
// the same glyph when its outline is drawn.
std::unique_ptr<ShapingFace> ShapingFace::create(const Face& face) {
  if (!fonts::detail::harfbuzz()) return nullptr;
  const base::ByteSpan data = face.data();
  auto parsed = ParsedFont::parse(data, face.index());
  if (!parsed) return nullptr;
  // The blob borrows the face's bytes, which live as long as the face.
  std::unique_ptr<hb_blob_t, HbBlobDeleter> blob(hb().hb_blob_create(reinterpret_cast<const char*>(data.data()),
                                                                     static_cast<unsigned>(data.size()),
                                                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  // The HarfBuzz face keeps its own reference to the blob, and the font to the face, so both
  // locals may be released on return.
  std::unique_ptr<hb_face_t, HbFaceDeleter> hb_face(hb().hb_face_create(blob.get(), face.index()));
  // HarfBuzz answers unusable bytes with an empty face, not null, hence the glyph count test.
  if (hb().hb_face_get_glyph_count(hb_face.get()) == 0) return nullptr;
  std::unique_ptr<hb_font_t, HbFontDeleter> font(hb().hb_font_create(hb_face.get()));
  hb().hb_font_make_immutable(font.get());
  // No scale is set on the HarfBuzz font, so positions come in font units: at 1000 units per em,
  // 500 becomes 0.5 em. The floor of 1 avoids dividing by zero.
  const double scale = 1.0 / std::max<double>(parsed->units_per_em(), 1);
  return std::make_unique<ShapingFace>(std::move(*parsed), std::move(font), scale);
}

// Created on the first call, once even with several threads; a failure is kept too and not
// retried.
const ShapingFace* shaping_face() {
  static const std::unique_ptr<ShapingFace> kFace = []() -> std::unique_ptr<ShapingFace> {
    const Face* face = builtin_face();
    return face ? ShapingFace::create(*face) : nullptr;
  }();
  return kFace.get();
}

bool has_glyph(const ShapingFace* face, char32_t ch) {
  if (!face) return false;
  hb_codepoint_t glyph = 0;
  return hb().hb_font_get_nominal_glyph(face->hb_font(), ch, &glyph) && glyph != 0;
}

base::Result<std::vector<ShapedCluster>, script::OutlineError> shape(const ShapingFace* face, std::string_view text,
                                                                     bool rtl) {
  if (!face) return base::err(script::OutlineError::NoFont);
  if (text.size() > kMaxShapedTextBytes) return base::err(script::OutlineError::TooComplex);

  std::unique_ptr<hb_buffer_t, HbBufferDeleter> buffer(hb().hb_buffer_create());
  const int length = static_cast<int>(text.size());
  hb().hb_buffer_add_utf8(buffer.get(), text.data(), length, 0, length);
  hb().hb_buffer_set_direction(buffer.get(), rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb().hb_buffer_set_script(buffer.get(), HB_SCRIPT_ARABIC);
  hb().hb_buffer_set_cluster_level(buffer.get(), HB_BUFFER_CLUSTER_LEVEL_CHARACTERS);
  hb().hb_shape(face->hb_font(), buffer.get(), nullptr, 0);

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb().hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* positions = hb().hb_buffer_get_glyph_positions(buffer.get(), &count);

  // Cluster values are byte offsets into text. Right-to-left glyphs come in visual order, so the
  // offsets are sorted to find where each cluster ends.
  std::vector<std::uint32_t> starts;
  starts.reserve(count);
  for (unsigned i = 0; i < count; ++i) starts.push_back(infos[i].cluster);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

  // A cluster runs to the next greater start or the end of the text: with starts 0 and 4 in 6
  // bytes, 0 covers bytes 0 to 4, so a ligature of two 2-byte letters keeps both. Offsets that
  // would split a character give empty text.
  auto cluster_text = [&](std::uint32_t start) {
    const auto next = std::upper_bound(starts.begin(), starts.end(), start);
    const std::size_t end = next == starts.end() ? text.size() : *next;
    if (start > end || end > text.size() || !base::utf8::is_char_boundary(text, start) ||
        !base::utf8::is_char_boundary(text, end))
      return std::string();
    return std::string(text.substr(start, end - start));
  };

  std::vector<ShapedCluster> out;
  std::uint32_t last_cluster = 0;
  const double scale = face->scale();
  for (unsigned i = 0; i < count; ++i) {
    // One missing glyph fails the whole text, discarding the clusters built so far.
    if (infos[i].codepoint == 0) return base::err(script::OutlineError::NoGlyph);
    // 0 is a real cluster value, so the first glyph is recognised by the empty list.
    if (out.empty() || last_cluster != infos[i].cluster) {
      last_cluster = infos[i].cluster;
      out.push_back(ShapedCluster{cluster_text(last_cluster), {}, 0});
    }
    ShapedCluster& entry = out.back();
    // Positions are relative to the cluster's own start: after an advance of 0.5 em, an offset of
    // -0.1 places the glyph at 0.4. The advance grows only afterwards.
    entry.glyphs.push_back(
        PlacedGlyph{infos[i].codepoint, entry.advance + positions[i].x_offset * scale, positions[i].y_offset * scale});
    entry.advance += positions[i].x_advance * scale;
  }
  return out;
}

base::Result<script::GlyphOutline, script::OutlineError> glyph_outline(const ShapingFace* face,
                                                                       std::uint32_t glyph_id) {
  if (!face) return base::err(script::OutlineError::NoFont);
  return face->with_font([&](const ParsedFont& font) -> base::Result<script::GlyphOutline, script::OutlineError> {
    if (glyph_id >= font.glyph_count()) return base::err(script::OutlineError::NoGlyph);
    // Zero is accepted here, unlike in script::glyph_outline, because combining marks often have
    // no advance.
    const double advance = font.advance(glyph_id).value_or(0) * face->scale();
    if (!std::isfinite(advance) || advance < 0 || advance > kMaxShapedAdvanceEm)
      return base::err(script::OutlineError::NoGlyph);
    if (!font.has_outline(glyph_id)) {
      script::GlyphOutline blank;
      blank.advance = advance;
      blank.max = {advance, 0};
      return blank;
    }
    return script::glyph_outline_by_id(font, glyph_id, advance);
  });
}

}  // namespace detail

bool has_glyph(char32_t ch) { return detail::has_glyph(detail::shaping_face(), ch); }

base::Result<std::vector<ShapedCluster>, script::OutlineError> shape(std::string_view text, bool rtl) {
  return detail::shape(detail::shaping_face(), text, rtl);
}

base::Result<script::GlyphOutline, script::OutlineError> glyph_outline(std::uint32_t glyph_id) {
  return detail::glyph_outline(detail::shaping_face(), glyph_id);
}

}  // namespace vl::fonts::arabic
