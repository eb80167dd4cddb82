// The Arabic face prepared for shaping, and the shaping operations over any
// such face (the public ones use the process-wide face of the build).
#pragma once

#include <memory>
#include <mutex>

#include "fonts/arabic.hpp"
#include "fonts/parsed_font.hpp"
#include "fonts/script_faces.hpp"
#include "harfbuzz_calls.hpp"

namespace vl::fonts::arabic::detail {

// HarfBuzz's table; a shaping face exists only once it has loaded.
inline const fonts::detail::Harfbuzz& hb() { return *fonts::detail::harfbuzz(); }

struct HbFontDeleter {
  void operator()(hb_font_t* font) const { hb().hb_font_destroy(font); }
};

class ShapingFace {
 public:
  // None when the face's file cannot be parsed or HarfBuzz cannot be
  // opened. face must outlive the result.
  static std::unique_ptr<ShapingFace> create(const Face& face);

  // Use create; public for make_unique.
  ShapingFace(ParsedFont parsed, std::unique_ptr<hb_font_t, HbFontDeleter> font, double scale)
      : parsed_(std::move(parsed)), hb_font_(std::move(font)), scale_(scale) {}

  hb_font_t* hb_font() const { return hb_font_.get(); }
  double scale() const { return scale_; }

  // Runs f with the parsed font, one thread at a time.
  template <typename F>
  auto with_font(F&& f) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return f(parsed_);
  }

 private:
  mutable std::mutex mutex_;
  ParsedFont parsed_;
  std::unique_ptr<hb_font_t, HbFontDeleter> hb_font_;
  double scale_;  // 1 / max(units per em, 1)
};

// The build's shaping face, created once; nullptr without an Arabic face.
const ShapingFace* shaping_face();

bool has_glyph(const ShapingFace* face, char32_t ch);
base::Result<std::vector<ShapedCluster>, script::OutlineError> shape(const ShapingFace* face, std::string_view text,
                                                                     bool rtl);
base::Result<script::GlyphOutline, script::OutlineError> glyph_outline(const ShapingFace* face, std::uint32_t glyph_id);

}  // namespace vl::fonts::arabic::detail
