#include "core/font_pieces.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <span>

#include "base/parallel_chunks.hpp"
#include "base/usable_cores.hpp"
#include "core/stacked_atlas.hpp"
#include "desktop/system_fonts.hpp"

namespace vl::desktop::theme {
namespace {

// Glyphs a piece bakes at most: the largest then bakes in a few
// milliseconds, and a size's text face is a handful of pieces.
constexpr std::size_t kPieceGlyphs = 256;

ImFontConfig face_config(const FaceInput& face, bool merge) {
  ImFontConfig config;
  config.MergeMode = merge;
  config.SizePixels = face.pixels;
  // Sub-pixel placement matters for small glyphs only; large ones would
  // just fill the atlas three times over.
  config.OversampleH = face.pixels < 24 ? 2 : 1;
  config.OversampleV = 1;
  config.GlyphMinAdvanceX = face.min_advance;
  config.FontNo = face.index;
  std::snprintf(config.Name, sizeof config.Name, "%.*s", static_cast<int>(face.name.size()), face.name.data());
  return config;
}

void add_face(ImFontAtlas& atlas, const FaceInput& face, bool merge, const ImWchar* ranges) {
  ImFontConfig config = face_config(face, merge);
  if (face.data.empty()) {
    atlas.AddFontDefault(&config);
    return;
  }
  // The toolkit copies a face's file for every size added unless the atlas
  // owns the bytes: it is told so while adding only, so that it neither
  // copies nor ever frees them.
  config.FontDataOwnedByAtlas = true;
  atlas.AddFontFromMemoryTTF(const_cast<std::uint8_t*>(face.data.data()), static_cast<int>(face.data.size()),
                             face.pixels, &config, ranges);
  atlas.ConfigData.back().FontDataOwnedByAtlas = false;
}

// The characters of zero-ended pairs, ascending, each once.
std::vector<char32_t> chars_of(const ImWchar* ranges) {
  std::vector<char32_t> chars;
  for (const ImWchar* pair = ranges; pair[0] != 0; pair += 2) {
    for (char32_t c = pair[0]; c <= pair[1]; ++c) chars.push_back(c);
  }
  std::sort(chars.begin(), chars.end());
  chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
  return chars;
}

// Characters as zero-ended pairs, built as the ranges of the sizes are.
std::vector<ImWchar> ranges_of(std::span<const char32_t> chars) {
  ImFontGlyphRangesBuilder builder;
  for (const char32_t c : chars) builder.AddChar(static_cast<ImWchar>(c));
  ImVector<ImWchar> built;
  builder.BuildRanges(&built);
  return {built.begin(), built.end()};
}

struct Piece {
  std::size_t font = 0;
  const FaceInput* face = nullptr;
  std::vector<ImWchar> ranges;  // the built-in face's own when empty
  std::unique_ptr<ImFontAtlas> atlas;
};

// A font's faces as pieces: each face's characters that the faces before
// it do not map, in runs of at most kPieceGlyphs. The built-in face, which
// cannot be asked what it maps, is one piece whose characters the stacking
// keeps ahead of the later faces'. False when the first face maps nothing.
bool plan(std::size_t font, const std::vector<FaceInput>& faces, std::vector<Piece>& pieces) {
  std::vector<bool> taken(IM_UNICODE_CODEPOINT_MAX + 1);
  for (const FaceInput& face : faces) {
    const bool first = &face == &faces.front();
    if (face.data.empty()) {
      pieces.push_back({font, &face, {}, nullptr});
      continue;
    }
    std::vector<char32_t> wanted = chars_of(face.ranges);
    std::erase_if(wanted, [&](char32_t c) { return c > IM_UNICODE_CODEPOINT_MAX || taken[c]; });
    const std::vector<char32_t> own = system_fonts::chars_mapped(face.data, face.index, wanted);
    if (own.empty() && first) return false;
    for (const char32_t c : own) taken[c] = true;
    for (std::size_t at = 0; at < own.size(); at += kPieceGlyphs) {
      const std::size_t count = std::min(kPieceGlyphs, own.size() - at);
      pieces.push_back({font, &face, ranges_of(std::span(own).subspan(at, count)), nullptr});
    }
  }
  return true;
}

}  // namespace

void add_font(ImFontAtlas& atlas, const std::vector<FaceInput>& faces) {
  for (const FaceInput& face : faces) add_face(atlas, face, &face != &faces.front(), face.ranges);
}

bool bake_in_pieces(ImFontAtlas& atlas, const std::vector<std::vector<FaceInput>>& fonts,
                    std::vector<std::unique_ptr<ImFontAtlas>> after) {
  std::vector<Piece> pieces;
  for (std::size_t font = 0; font < fonts.size(); ++font) {
    if (fonts[font].empty() || !plan(font, fonts[font], pieces)) return false;
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Piece& piece = pieces[i];
    piece.atlas = std::make_unique<ImFontAtlas>();
    ImFontAtlas& part = *piece.atlas;
    // Only the first piece's white pixel and lines are drawn with; pieces
    // are as tall as their glyphs, not a power of two.
    part.Flags = atlas.Flags | ImFontAtlasFlags_NoPowerOfTwoHeight;
    if (i > 0) part.Flags |= ImFontAtlasFlags_NoMouseCursors | ImFontAtlasFlags_NoBakedLines;
    part.TexGlyphPadding = atlas.TexGlyphPadding;
    // Added here, built side by side: the toolkit's built-in face unpacks
    // through state of its own that one thread at a time may use.
    add_face(part, *piece.face, false, piece.ranges.empty() ? nullptr : piece.ranges.data());
  }
  std::vector<char> built(pieces.size(), 0);
  // On half the cores: the program's start opens a document and renders
  // its first page beside the fonts, with the same pool of threads.
  const unsigned threads = std::max(1u, base::usable_cores() / 2);
  base::for_each_chunk(pieces.size(), threads, [&](std::size_t i) {
    built[i] = pieces[i].atlas->Build() && !pieces[i].atlas->TexPixelsUseColors;
  });
  if (!std::all_of(built.begin(), built.end(), [](char ok) { return ok != 0; })) return false;
  std::vector<std::unique_ptr<ImFontAtlas>> parts;
  std::vector<std::size_t> owners;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    parts.push_back(std::move(pieces[i].atlas));
    owners.push_back(pieces[i].font);
    const std::size_t font = pieces[i].font;
    const bool last = i + 1 == pieces.size() || pieces[i + 1].font != font;
    if (last && font < after.size() && after[font]) {
      parts.push_back(std::move(after[font]));
      owners.push_back(font);
    }
  }
  stack_atlases(atlas, parts, owners);
  // The pieces' ranges go with them: the atlas is built and is not built
  // again from its inputs.
  for (ImFontConfig& config : atlas.ConfigData) config.GlyphRanges = nullptr;
  return true;
}

}  // namespace vl::desktop::theme
