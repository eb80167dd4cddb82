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

std::uint32_t big_endian(const base::ReadOnlyBytes& data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | data[at + static_cast<std::size_t>(i)];
  return value;
}

// stb_truetype trusts a file's offsets: a face is handed to it only when
// its table directory and every table listed there lie inside the file,
// so a cut-short file is passed over rather than read past its end.
bool tables_inside(const base::ReadOnlyBytes& data, std::size_t offset) {
  const std::size_t size = data.size();
  if (offset > size || size - offset < 12) return false;
  const std::size_t tables = big_endian(data, offset + 4, 2);
  if ((size - offset - 12) / 16 < tables) return false;
  for (std::size_t t = 0; t < tables; ++t) {
    const std::size_t record = offset + 12 + 16 * t;
    const std::uint32_t start = big_endian(data, record + 8, 4);
    const std::uint32_t length = big_endian(data, record + 12, 4);
    if (start > size || length > size - start) return false;
  }
  return true;
}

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
  // A collection lists one offset per face after its 12-byte header.
  const int listed = std::min(stbtt_GetNumberOfFonts(data), kMaxFaces);
  const bool collection = big_endian(*bytes, 0, 4) == 0x74746366;  // "ttcf"
  const int faces = collection
                        ? std::min<std::size_t>(static_cast<std::size_t>(std::max(listed, 0)), (bytes->size() - 12) / 4)
                        : listed;
  for (int index = 0; index < faces; ++index) {
    const int offset = stbtt_GetFontOffsetForIndex(data, index);
    stbtt_fontinfo face;
    if (offset < 0 || !tables_inside(*bytes, static_cast<std::size_t>(offset)) ||
        !stbtt_InitFont(&face, data, offset)) {
      continue;
    }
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
    if (std::optional<FaceData> face = load_font_file(candidate, U'\u0627')) {
      VL_LOG(Info, kLogTarget, "interface font fallback: " << candidate);
      return face;
    }
  }
  return std::nullopt;
}

const std::optional<FaceData>& system_fallback_font() {
  static const std::optional<FaceData> face = load_system_fonts();
  return face;
}

}  // namespace vl::desktop::system_fonts
