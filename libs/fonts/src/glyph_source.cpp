/*
 * Finds the glyph that a PDF character code selects in a font program, and gives its outline and
 * advance. Every query goes through code_glyph, which calls find_glyph and keeps the costly
 * answers; outlines are kept by glyph. The shared program is only read, while the caches and the
 * parsed face are used without a lock here.
 */
#include "fonts/glyph_source.hpp"

#include "base/utf8.hpp"
#include "fonts/limits.hpp"
#include "path_recorder.hpp"

namespace vl::fonts {

GlyphSource::GlyphSource(std::shared_ptr<const FontProgram> program) : program_(std::move(program)) {
  // A program without data leaves face_ empty, and find_glyph then answers none for every code.
  if (!program_->data_.empty()) face_ = ParsedFont::parse(program_->data_, program_->face_index_);
}

GlyphSource::GlyphSource(std::shared_ptr<const FontProgram> program, std::optional<ParsedFont> face)
    : program_(std::move(program)), face_(std::move(face)) {}

GlyphSource::GlyphSource(GlyphSource&&) noexcept = default;
GlyphSource& GlyphSource::operator=(GlyphSource&&) noexcept = default;
GlyphSource::~GlyphSource() = default;

GlyphSource::CodeGlyph GlyphSource::find_glyph(std::uint32_t code) {
  const FontProgram& p = *program_;
  if (!face_) return {};
  if (!p.pdf_font_->composite()) {
    // For simple fonts the code indexes the table directly, and an entry of 0 means the code has
    // no glyph.
    if (code >= p.simple_glyphs_.size() || p.simple_glyphs_[code] == 0) return {};
    return {p.simple_glyphs_[code]};
  }
  const std::uint32_t cid = p.pdf_font_->code_to_cid(code);
  std::uint32_t glyph = 0;
  bool stand_in = p.stand_in_glyphs_;
  switch (p.cid_mapping_) {
    case FontProgram::CidMapping::Identity: glyph = cid; break;
    // A CID past the end of the table becomes glyph 0, which is turned into no glyph below.
    case FontProgram::CidMapping::Table: glyph = cid < p.cid_to_glyph_.size() ? p.cid_to_glyph_[cid] : 0; break;
    case FontProgram::CidMapping::ByUnicode: {
      char32_t ch = 0;
      if (p.codes_are_unicode_) {
        ch = p.pdf_font_->cmap_char(code).value_or(0);
      } else if (const auto text = p.pdf_font_->to_unicode(code); text && !text->empty()) {
        // Only the first character of the text is looked up: a code whose text is "ffi" is sought
        // as f.
        ch = base::utf8::read(*text, 0).value;
      }
      glyph = ch != 0 ? face_->glyph_index(ch).value_or(0) : 0;
      if (glyph == 0 && p.cid_stand_ins_) {
        glyph = cid;
        stand_in = true;
      }
      break;
    }
  }
  if (glyph == 0 || glyph >= p.glyph_count_) return {};
  return {glyph, stand_in};
}

GlyphSource::CodeGlyph GlyphSource::code_glyph(std::uint32_t code) {
  // Only the look-ups through the face cost enough to keep.
  if (program_->cid_mapping_ != FontProgram::CidMapping::ByUnicode || !program_->pdf_font_->composite())
    return find_glyph(code);
  const auto known = code_glyphs_.find(code);
  if (known != code_glyphs_.end()) return known->second;
  const CodeGlyph glyph = find_glyph(code);
  // At the limit new codes are no longer kept but looked up each time; the answers stay the same.
  if (code_glyphs_.size() < kMaxKeptCodes) code_glyphs_.emplace(code, glyph);
  return glyph;
}

std::optional<std::uint32_t> GlyphSource::glyph(std::uint32_t code) { return code_glyph(code).glyph; }

bool GlyphSource::stands_in(std::uint32_t code) { return code_glyph(code).stand_in; }

std::shared_ptr<const GlyphPath> GlyphSource::outline(std::uint32_t code) {
  const std::optional<std::uint32_t> glyph = this->glyph(code);
  if (!glyph) return nullptr;
  const auto known = outlines_.find(*glyph);
  if (known != outlines_.end()) return known->second;
  PathRecorder recorder;
  // A glyph is found only when face_ is set, so it can be dereferenced here and in advance.
  face_->draw_normalised(*glyph, recorder);
  auto path = std::make_shared<const GlyphPath>(recorder.take());
  // Keyed by glyph, not code, so codes that share a glyph share one path. The shared pointer keeps
  // the path alive for callers.
  outlines_.emplace(*glyph, path);
  return path;
}

bool GlyphSource::draw(std::uint32_t code, OutlineSink& sink) {
  const std::shared_ptr<const GlyphPath> path = outline(code);
  if (!path) return false;
  path->replay(sink);
  return true;
}

std::optional<double> GlyphSource::advance(std::uint32_t code) {
  const std::optional<std::uint32_t> glyph = this->glyph(code);
  if (!glyph) return std::nullopt;
  return face_->normalised_advance(*glyph);
}

}  // namespace vl::fonts
