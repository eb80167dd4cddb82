#include "desktop/system_fonts.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/log.hpp"
#include "platform/child_output.hpp"
#include "platform/whole_file.hpp"

namespace vl::desktop::system_fonts {
namespace {

constexpr const char* kLogTarget = "vellarin_system_fonts";

constexpr char32_t kAlef = U'\u0627';
// Faces with the Arabic letters and their presentation forms, which is
// what shaped Arabic texts are drawn with, by file name, best first.
constexpr std::string_view kCandidates[] = {"DejaVuSans.ttf", "NotoSansArabic-Regular.ttf",
                                            "NotoNaskhArabic-Regular.ttf", "FreeSans.ttf"};
// A fonts folder is walked for them up to this many entries.
constexpr std::size_t kMaxEntries = 100000;
constexpr std::size_t kMaxAnswer = 4096;

// The file fontconfig matches for Arabic; none without fc-match or an answer.
std::optional<std::filesystem::path> fontconfig_choice() {
  const std::optional<platform::ChildOutput> run =
      platform::run_for_output({"fc-match", "-f", "%{file}", ":lang=ar"}, kMaxAnswer, std::chrono::seconds(10));
  if (!run || run->exit_status != 0) return std::nullopt;
  const std::filesystem::path file(run->out);
  if (!file.is_absolute()) return std::nullopt;
  return file;
}

// The candidate files under the folder, in the order of kCandidates;
// symlinked folders are not followed.
std::vector<std::filesystem::path> candidates_under(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found(std::size(kCandidates));
  std::error_code error;
  std::filesystem::recursive_directory_iterator walk(folder, std::filesystem::directory_options::skip_permission_denied,
                                                     error);
  std::size_t seen = 0;
  for (; !error && walk != std::filesystem::recursive_directory_iterator() && seen < kMaxEntries;
       walk.increment(error), ++seen) {
    const std::string name = walk->path().filename().string();
    const auto* match = std::find(std::begin(kCandidates), std::end(kCandidates), name);
    if (match != std::end(kCandidates) && found[match - std::begin(kCandidates)].empty()) {
      found[match - std::begin(kCandidates)] = walk->path();
    }
  }
  std::erase_if(found, [](const std::filesystem::path& path) { return path.empty(); });
  return found;
}

std::optional<FaceData> chosen(const std::filesystem::path& path) {
  std::optional<FaceData> face = load_font_file(path, kAlef);
  if (face) VL_LOG(Info, kLogTarget, "interface font fallback: " << path.string());
  return face;
}

std::optional<FaceData> first_in(const std::filesystem::path& folder) {
  for (const std::filesystem::path& path : candidates_under(folder)) {
    if (std::optional<FaceData> face = chosen(path)) return face;
  }
  return std::nullopt;
}

std::uint32_t big_endian(base::ByteSpan data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | data[at + static_cast<std::size_t>(i)];
  return value;
}

// stb_truetype trusts a file's offsets: a face is handed to it only when
// its table directory and every table listed there lie inside the file,
// so a cut-short file is passed over rather than read past its end.
bool tables_inside(base::ByteSpan data, std::size_t offset) {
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

// The face at that index, when the bytes hold it whole.
std::optional<stbtt_fontinfo> open_face(base::ByteSpan data, int index) {
  // The offset table reads fixed positions, and a collection one offset
  // per face after its 12-byte header.
  if (data.size() < 12 || index < 0) return std::nullopt;
  const bool collection = big_endian(data, 0, 4) == 0x74746366;  // "ttcf"
  if (collection && (data.size() - 12) / 4 <= static_cast<std::size_t>(index)) return std::nullopt;
  const int offset = stbtt_GetFontOffsetForIndex(data.data(), index);
  stbtt_fontinfo face;
  if (offset < 0 || !tables_inside(data, static_cast<std::size_t>(offset)) ||
      !stbtt_InitFont(&face, data.data(), offset)) {
    return std::nullopt;
  }
  return face;
}

}  // namespace

bool face_maps(base::ByteSpan data, int index, char32_t c) {
  const std::optional<stbtt_fontinfo> face = open_face(data, index);
  return face && stbtt_FindGlyphIndex(&*face, static_cast<int>(c)) != 0;
}

std::vector<char32_t> chars_mapped(base::ByteSpan data, int index, std::span<const char32_t> chars) {
  std::vector<char32_t> mapped;
  const std::optional<stbtt_fontinfo> face = open_face(data, index);
  if (!face) return mapped;
  for (const char32_t c : chars) {
    if (stbtt_FindGlyphIndex(&*face, static_cast<int>(c)) != 0) mapped.push_back(c);
  }
  return mapped;
}

std::optional<float> em_share(base::ByteSpan data, int index) {
  const std::optional<stbtt_fontinfo> face = open_face(data, index);
  if (!face) return std::nullopt;
  const float share = stbtt_ScaleForPixelHeight(&*face, 1) / stbtt_ScaleForMappingEmToPixels(&*face, 1);
  return std::isfinite(share) && share > 0 ? std::optional(share) : std::nullopt;
}

std::optional<FaceData> load_font_file(const std::filesystem::path& path, char32_t needed) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaxFileSize) return std::nullopt;
  auto read = platform::read_whole_file(path);
  if (!read.ok()) return std::nullopt;
  base::SharedBytes bytes = std::move(read).value();
  // A file shorter than the offset table is no font.
  if (bytes->size() < 12) return std::nullopt;
  const int faces = std::min(stbtt_GetNumberOfFonts(bytes->data()), kMaxFaces);
  for (int index = 0; index < faces; ++index) {
    if (face_maps(bytes->span(), index, needed)) return FaceData{std::move(bytes), index, path};
  }
  return std::nullopt;
}

std::optional<FaceData> find_system_font(const Environment& environment, const std::filesystem::path& shared_fonts) {
  const std::optional<std::string> setting = environment("VELLARIN_SYSTEM_FONTS");
  if (setting && *setting == "0") return std::nullopt;
  if (const std::optional<std::filesystem::path> file = fontconfig_choice()) {
    if (std::optional<FaceData> face = chosen(*file)) return face;
  }
  std::error_code error;
  if (setting && !setting->empty() && std::filesystem::is_directory(*setting, error)) {
    if (std::optional<FaceData> face = first_in(*setting)) return face;
  }
  return first_in(shared_fonts);
}

std::optional<FaceData> load_system_fonts() { return find_system_font(process_environment, "/usr/share/fonts"); }

const std::optional<FaceData>& system_fallback_font() {
  static const std::optional<FaceData> face = load_system_fonts();
  return face;
}

}  // namespace vl::desktop::system_fonts
