/*
 * Shapes text runs with HarfBuzz and returns the glyphs of each run in font units. One blob, face
 * and font serve all runs of a call, while each run gets a fresh buffer. The deleters release them
 * through the same function table that created them.
 */
#include "fonts/run_shaping.hpp"

#include <memory>

#include "fonts/limits.hpp"
#include "harfbuzz_calls.hpp"

namespace vl::fonts {
namespace {

// Dereferences without a test, so shape_runs checks detail::harfbuzz() before anything else.
const detail::Harfbuzz& hb() { return *detail::harfbuzz(); }

struct BlobDeleter {
  void operator()(hb_blob_t* blob) const { hb().hb_blob_destroy(blob); }
};
struct FaceDeleter {
  void operator()(hb_face_t* face) const { hb().hb_face_destroy(face); }
};
struct FontDeleter {
  void operator()(hb_font_t* font) const { hb().hb_font_destroy(font); }
};
struct BufferDeleter {
  void operator()(hb_buffer_t* buffer) const { hb().hb_buffer_destroy(buffer); }
};

}  // namespace

std::optional<std::vector<std::vector<RunGlyph>>> shape_runs(base::ByteSpan face, unsigned index,
                                                             std::span<const std::string> runs) {
  if (!detail::harfbuzz() || face.empty()) return std::nullopt;
  // The blob borrows the caller's bytes for this call only.
  const std::unique_ptr<hb_blob_t, BlobDeleter> blob(hb().hb_blob_create(reinterpret_cast<const char*>(face.data()),
                                                                         static_cast<unsigned>(face.size()),
                                                                         HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  const std::unique_ptr<hb_face_t, FaceDeleter> hb_face(hb().hb_face_create(blob.get(), index));
  // HarfBuzz returns an empty face rather than null for data it cannot use, so the glyph count is
  // what reveals failure.
  if (hb().hb_face_get_glyph_count(hb_face.get()) == 0) return std::nullopt;
  // Unscaled: positions come in font units.
  const std::unique_ptr<hb_font_t, FontDeleter> font(hb().hb_font_create(hb_face.get()));
  hb().hb_font_make_immutable(font.get());
  std::vector<std::vector<RunGlyph>> shaped;
  for (const std::string& run : runs) {
    // Added before the length test, so an overlong run leaves an empty list and shaped[i] still
    // belongs to runs[i].
    std::vector<RunGlyph>& glyphs = shaped.emplace_back();
    if (run.size() > kMaxShapedTextBytes) continue;
    const std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb().hb_buffer_create());
    const int length = static_cast<int>(run.size());
    hb().hb_buffer_add_utf8(buffer.get(), run.data(), length, 0, length);
    // Sets direction, script and language from the text; hb_shape needs a direction.
    hb().hb_buffer_guess_segment_properties(buffer.get());
    hb().hb_shape(font.get(), buffer.get(), nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb().hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* positions = hb().hb_buffer_get_glyph_positions(buffer.get(), &count);
    for (unsigned i = 0; i < count; ++i) {
      // After shaping, codepoint holds a glyph index, no longer a character.
      glyphs.push_back({infos[i].codepoint, positions[i].x_advance, positions[i].x_offset, positions[i].y_offset});
    }
  }
  return shaped;
}

}  // namespace vl::fonts
