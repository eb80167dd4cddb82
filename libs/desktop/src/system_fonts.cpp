/*
 * Finds a font on the system to fall back on for Arabic interface text. load_font_file checks a
 * file and picks the first face in it that has the needed character; load_system_fonts tries the
 * candidates in order, and system_fallback_font keeps the outcome.
 */
#include "desktop/system_fonts.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "base/log.hpp"
#include "platform/whole_file.hpp"

namespace vl::desktop::system_fonts {
namespace {

constexpr const char* kLogTarget = "vellarin_system_fonts";

// Debian's fonts-dejavu-core: Arabic letters and their presentation
// forms, which is what the catalog's shaped Arabic texts are made of.
constexpr std::string_view kCandidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

}  // namespace

std::optional<FaceData> load_font_file(const std::filesystem::path& path, char32_t needed) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaxFileSize) return std::nullopt;
  auto read = platform::read_whole_file(path);
  if (!read.ok()) return std::nullopt;
  base::SharedBytes bytes = std::move(read).value();
  const unsigned char* data = bytes->data();
  // The offset table reads fixed positions: a file shorter than it is no font.
  if (bytes->size() < 12) return std::nullopt;
  const int faces = stbtt_GetNumberOfFonts(data);
  // A collection holds several faces and a plain font file one. A negative count, for data that is
  // no font, skips the loop.
  for (int index = 0; index < std::min(faces, kMaxFaces); ++index) {
    const int offset = stbtt_GetFontOffsetForIndex(data, index);
    stbtt_fontinfo face;
    // The offset comes from the file itself, so it is checked against the size before stb_truetype
    // reads there.
    if (offset < 0 || static_cast<std::size_t>(offset) >= bytes->size() || !stbtt_InitFont(&face, data, offset)) {
      continue;
    }
    // Glyph 0 stands for a missing character, so this face lacks the needed one.
    if (stbtt_FindGlyphIndex(&face, static_cast<int>(needed)) == 0) continue;
    return FaceData{std::move(bytes), index};
  }
  return std::nullopt;
}

std::optional<FaceData> load_system_fonts() {
  if (const char* setting = std::getenv("VELLARIN_SYSTEM_FONTS"); setting && std::string_view(setting) == "0") {
    return std::nullopt;
  }
  for (const std::string_view candidate : kCandidates) {
    // U+0627 is the Arabic letter alef; a font without it would be no help with Arabic text.
    if (std::optional<FaceData> face = load_font_file(candidate, U'\u0627')) {
      VL_LOG(Info, kLogTarget, "interface font fallback: " << candidate);
      return face;
    }
  }
  return std::nullopt;
}

const std::optional<FaceData>& system_fallback_font() {
  // Loaded on the first call and kept for the process, a failure included: later changes to the
  // variable or the fonts have no effect.
  static const std::optional<FaceData> face = load_system_fonts();
  return face;
}

}  // namespace vl::desktop::system_fonts
