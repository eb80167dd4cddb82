// Font faces read from files at run time: the interface's own faces (from
// Debian's font packages) and the system face that draws what they lack,
// Arabic above all. The system face is the one fontconfig matches for
// Arabic (fc-match), else a known Arabic face found in the folder that
// VELLARIN_SYSTEM_FONTS names, else in /usr/share/fonts. A file is taken only when it is a regular file of at
// most 32 MiB holding a face, among its first 16, that maps the character
// asked for; anything else gives nothing, never an error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "desktop/environment.hpp"

namespace vl::desktop::system_fonts {

inline constexpr std::uintmax_t kMaxFileSize = 32u << 20;
inline constexpr int kMaxFaces = 16;

struct FaceData {
  base::SharedBytes bytes;
  int index = 0;               // of the face within a collection; 0 for a single font
  std::filesystem::path path;  // the file it was read from
};

// The file's first face that maps `needed`.
std::optional<FaceData> load_font_file(const std::filesystem::path& path, char32_t needed);
// Whether the face at that index of a font file's bytes maps the
// character; false for bytes that hold no such face whole.
bool face_maps(base::ByteSpan data, int index, char32_t c);
// The characters of chars that the face maps, in their order; none for
// bytes that hold no such face whole.
std::vector<char32_t> chars_mapped(base::ByteSpan data, int index, std::span<const char32_t> chars);
// The face's em as a share of the height the toolkit sizes a face by (its
// ascent to its descent); none for bytes that hold no such face whole.
std::optional<float> em_share(base::ByteSpan data, int index);

// The first system face that has the Arabic letter alef, looked for in
// that order; nothing when VELLARIN_SYSTEM_FONTS is "0". shared_fonts is
// the system's fonts folder.
std::optional<FaceData> find_system_font(const Environment& environment, const std::filesystem::path& shared_fonts);
// find_system_font of the process environment and /usr/share/fonts.
std::optional<FaceData> load_system_fonts();

// load_system_fonts, run once per process and shared.
const std::optional<FaceData>& system_fallback_font();

}  // namespace vl::desktop::system_fonts
