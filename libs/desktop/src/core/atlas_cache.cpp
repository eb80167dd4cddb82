/*
 * Turns a built ImGui font atlas into one run of bytes and back, and keeps that run in a file.
 * atlas_bytes writes the magic, the key, the texture figures, the fonts through put_font and the
 * pixels, then a checksum over all of it. atlas_from_bytes checks the checksum, the magic and the
 * key before it rebuilds anything, and get_font rebuilds each font. Writer and Reader put no field
 * names or types in the bytes, so both sides must go through the same fields in the same order. A
 * failed check gives a null atlas, and what was half built is freed with it.
 */
#include "core/atlas_cache.hpp"

#include <imgui.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/private_folder.hpp"
#include "platform/staging.hpp"
#include "platform/whole_file.hpp"

namespace vl::desktop::theme {
namespace {

// A change of the layout needs other characters here, or a file in the former layout with the same
// key would be read as the new one.
constexpr char kMagic[8] = {'V', 'L', 'A', 'T', 'L', 'A', 'S', '1'};
constexpr std::string_view kFileName = "interface-fonts.atlas";
// Far beyond what the interface bakes; a figure past them is damage.
constexpr std::uint32_t kMaxSide = 16384;
constexpr std::uint32_t kMaxFonts = 64;
// Inputs of one font, not of the atlas: with 64 fonts the list reserved for them holds 64 * 64 =
// 4096.
constexpr std::uint32_t kMaxInputs = 64;
// The toolkit's lookup numbers glyphs in 16 bits, 0xFFFF meaning none.
constexpr std::uint32_t kMaxGlyphs = 0xFFFE;
// The two top bits of a saved glyph's code word carry its flags, as code points stay far below
// them: a visible, uncoloured U+0041 is saved as 0x80000041.
constexpr std::uint32_t kColored = 1u << 30;
constexpr std::uint32_t kVisible = 1u << 31;

// Word by word, so that the two megabytes of pixels are checked in a
// fraction of a millisecond; it catches damage, not tampering (the folder
// is the user's alone).
std::uint64_t checksum(base::ByteSpan bytes) {
  std::uint64_t sum = 0xcbf29ce484222325u;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    // Copied rather than read through a pointer, as the bytes need not be aligned for a 64-bit
    // word.
    std::memcpy(&word, bytes.data() + at, 8);
    sum = (sum ^ word) * 0x100000001b3u;
    // The multiplication carries changes only towards higher bits; the shift brings them down
    // again.
    sum ^= sum >> 29;
  }
  // The up to seven bytes left over: 20 bytes are two words and four single bytes.
  for (; at < bytes.size(); ++at) sum = (sum ^ bytes[at]) * 0x100000001b3u;
  return sum;
}

class Writer {
 public:
  template <typename T>
  void put(const T& value) {
    // Refuses types such as std::string, whose own bytes are not their text. A raw pointer would
    // pass, but means nothing at the next start.
    static_assert(std::is_trivially_copyable_v<T>);
    out_.append(reinterpret_cast<const char*>(&value), sizeof(T));
  }
  void put_bytes(const void* data, std::size_t size) { out_.append(static_cast<const char*>(data), size); }
  std::string take() { return std::move(out_); }
  const std::string& so_far() const { return out_; }

 private:
  std::string out_;
};

// Reads from the front of bytes it does not own, which must outlive it and the pointers take gives
// out. A read that does not fit fails and moves nothing.
class Reader {
 public:
  explicit Reader(base::ByteSpan bytes) : bytes_(bytes) {}
  template <typename T>
  bool get(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    // at_ never passes the end, so the subtraction cannot wrap; adding a large size to at_ instead
    // could.
    if (bytes_.size() - at_ < sizeof(T)) return false;
    std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return true;
  }
  // The next size bytes, or none when fewer are left.
  const std::uint8_t* take(std::size_t size) {
    if (bytes_.size() - at_ < size) return nullptr;
    const std::uint8_t* start = bytes_.data() + at_;
    at_ += size;
    return start;
  }
  std::size_t left() const { return bytes_.size() - at_; }

 private:
  base::ByteSpan bytes_;
  std::size_t at_ = 0;
};

bool finite(std::initializer_list<float> values) {
  for (const float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// Comparisons with NaN are false, so NaN is refused here without a call to finite.
bool coordinate(float v) { return v >= 0 && v <= 1; }

void put_font(Writer& out, const ImFont& font) {
  out.put(font.FontSize);
  out.put(font.Ascent);
  out.put(font.Descent);
  out.put(font.FallbackChar);
  out.put(font.EllipsisChar);
  out.put(font.DotChar);
  const auto inputs = static_cast<std::uint32_t>(font.ConfigDataCount);
  out.put(inputs);
  for (std::uint32_t i = 0; i < inputs; ++i) {
    // The whole fixed array goes out, not just the text up to its zero, so that the reader can
    // take it back by its type.
    out.put(font.ConfigData[i].Name);
    out.put(font.ConfigData[i].SizePixels);
  }
  out.put(static_cast<std::uint32_t>(font.Glyphs.Size));
  for (const ImFontGlyph& glyph : font.Glyphs) {
    out.put(
        static_cast<std::uint32_t>(glyph.Codepoint | (glyph.Colored ? kColored : 0) | (glyph.Visible ? kVisible : 0)));
    for (const float v :
         {glyph.AdvanceX, glyph.X0, glyph.Y0, glyph.X1, glyph.Y1, glyph.U0, glyph.V0, glyph.U1, glyph.V1}) {
      out.put(v);
    }
  }
}

// One font into the atlas, its inputs after those already there; false
// on anything out of bounds.
bool get_font(Reader& in, ImFontAtlas& atlas) {
  // The atlas owns the font from the next line on, so the early returns below have nothing to
  // free.
  auto* font = IM_NEW(ImFont)();
  atlas.Fonts.push_back(font);
  font->ContainerAtlas = &atlas;
  std::uint32_t inputs = 0;
  if (!in.get(font->FontSize) || !in.get(font->Ascent) || !in.get(font->Descent) || !in.get(font->FallbackChar) ||
      !in.get(font->EllipsisChar) || !in.get(font->DotChar) || !in.get(inputs)) {
    return false;
  }
  // The capacity check keeps push_back from moving the list, which would leave the ConfigData
  // pointers of fonts already read dangling.
  if (!finite({font->FontSize, font->Ascent, font->Descent}) || !(font->FontSize > 0) || inputs == 0 ||
      inputs > kMaxInputs || atlas.ConfigData.Size + static_cast<int>(inputs) > atlas.ConfigData.Capacity) {
    return false;
  }
  const int first = atlas.ConfigData.Size;
  for (std::uint32_t i = 0; i < inputs; ++i) {
    ImFontConfig config;
    // The faces' bytes stay with their files: a rebuild adds them anew.
    config.FontData = nullptr;
    config.FontDataOwnedByAtlas = false;
    // The first input starts the font and the later ones merge into it.
    config.MergeMode = i > 0;
    config.DstFont = font;
    if (!in.get(config.Name) || !in.get(config.SizePixels) || !finite({config.SizePixels})) return false;
    // The saved bytes may lack a closing zero, and the name is used as a C string.
    config.Name[sizeof(config.Name) - 1] = '\0';
    atlas.ConfigData.push_back(config);
  }
  font->ConfigData = &atlas.ConfigData[first];
  font->ConfigDataCount = static_cast<short>(inputs);
  std::uint32_t glyphs = 0;
  // The count is checked before the resize, so a damaged one cannot ask for a huge list.
  if (!in.get(glyphs) || glyphs == 0 || glyphs > kMaxGlyphs) return false;
  font->Glyphs.resize(static_cast<int>(glyphs));
  for (ImFontGlyph& glyph : font->Glyphs) {
    std::uint32_t code = 0;
    // Nine floats read at once, in the order put_font wrote them one by one: the advance, the
    // corners, then the texture coordinates.
    float v[9];
    if (!in.get(code) || !in.get(v)) return false;
    const std::uint32_t codepoint = code & ~(kColored | kVisible);
    if (codepoint > IM_UNICODE_CODEPOINT_MAX || !finite({v[0], v[1], v[2], v[3], v[4]})) return false;
    if (!coordinate(v[5]) || !coordinate(v[6]) || !coordinate(v[7]) || !coordinate(v[8])) return false;
    glyph.Codepoint = codepoint;
    glyph.Colored = (code & kColored) != 0;
    glyph.Visible = (code & kVisible) != 0;
    glyph.AdvanceX = v[0];
    glyph.X0 = v[1];
    glyph.Y0 = v[2];
    glyph.X1 = v[3];
    glyph.Y1 = v[4];
    glyph.U0 = v[5];
    glyph.V0 = v[6];
    glyph.U1 = v[7];
    glyph.V1 = v[8];
  }
  // The lookups as the build left them: its fallback, ellipsis and dot
  // characters are those saved, and its tab glyph is the last saved.
  font->BuildLookupTable();
  return true;
}

}  // namespace

// The atlas's destructor frees its fonts and pixels too, whether or not it was read to the end.
void AtlasDelete::operator()(ImFontAtlas* atlas) const { IM_DELETE(atlas); }

// stat follows links, so a link gives the identity of the file it leads to. Any failure of stat
// counts as missing, and a face that turns up later changes the string.
std::string file_identity(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return path.string() + "|missing";
  return path.string() + "|" + std::to_string(info.st_size) + "|" + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec) + "|" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

// The atlas must already hold its TexPixelsAlpha8, as they are copied without building it.
std::string atlas_bytes(const ImFontAtlas& atlas, std::string_view key) {
  Writer out;
  out.put(kMagic);
  out.put(static_cast<std::uint32_t>(key.size()));
  out.put_bytes(key.data(), key.size());
  out.put(static_cast<std::uint32_t>(atlas.TexWidth));
  out.put(static_cast<std::uint32_t>(atlas.TexHeight));
  out.put(atlas.TexUvWhitePixel);
  out.put(atlas.TexUvLines);
  out.put(static_cast<std::uint32_t>(atlas.Fonts.Size));
  for (const ImFont* font : atlas.Fonts) put_font(out, *font);
  out.put_bytes(atlas.TexPixelsAlpha8, static_cast<std::size_t>(atlas.TexWidth) * atlas.TexHeight);
  // The sum is worked out before put appends it, so it covers all bytes but its own eight.
  out.put(checksum(base::as_bytes(out.so_far())));
  return out.take();
}

OwnedAtlas atlas_from_bytes(base::ByteSpan bytes, std::string_view key) {
  std::uint64_t sum = 0;
  // Also keeps the subtraction in the next line from wrapping.
  if (bytes.size() < sizeof(sum)) return nullptr;
  const base::ByteSpan body = bytes.first(bytes.size() - sizeof(sum));
  std::memcpy(&sum, bytes.data() + body.size(), sizeof(sum));
  if (checksum(body) != sum) return nullptr;
  Reader in(body);
  char magic[sizeof(kMagic)];
  std::uint32_t key_size = 0;
  if (!in.get(magic) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 || !in.get(key_size) ||
      key_size != key.size()) {
    return nullptr;
  }
  const std::uint8_t* made_under = in.take(key_size);
  if (made_under == nullptr || base::as_chars({made_under, key_size}) != key) return nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t fonts = 0;
  OwnedAtlas atlas(IM_NEW(ImFontAtlas)());
  if (!in.get(width) || !in.get(height) || !in.get(atlas->TexUvWhitePixel) || !in.get(atlas->TexUvLines) ||
      !in.get(fonts)) {
    return nullptr;
  }
  // Besides bounding the allocation, this keeps zero out of the divisions for TexUvScale.
  if (width == 0 || width > kMaxSide || height == 0 || height > kMaxSide || fonts == 0 || fonts > kMaxFonts) {
    return nullptr;
  }
  if (!coordinate(atlas->TexUvWhitePixel.x) || !coordinate(atlas->TexUvWhitePixel.y)) return nullptr;
  for (const ImVec4& line : atlas->TexUvLines) {
    if (!coordinate(line.x) || !coordinate(line.y) || !coordinate(line.z) || !coordinate(line.w)) return nullptr;
  }
  // Fonts point at their inputs: the list is not to move once they do.
  atlas->ConfigData.reserve(static_cast<int>(fonts * kMaxInputs));
  for (std::uint32_t i = 0; i < fonts; ++i) {
    if (!get_font(in, *atlas)) return nullptr;
  }
  const std::size_t texels = static_cast<std::size_t>(width) * height;
  const std::uint8_t* pixels = in.take(texels);
  // Bytes left over mean that the figures do not describe this file, so it is refused like one
  // that is too short.
  if (pixels == nullptr || in.left() != 0) return nullptr;
  // The atlas frees its pixels with ImGui's allocator, so they must come from it.
  atlas->TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(texels));
  std::memcpy(atlas->TexPixelsAlpha8, pixels, texels);
  atlas->TexWidth = static_cast<int>(width);
  atlas->TexHeight = static_cast<int>(height);
  // The size of one texel in texture coordinates: a width of 512 gives 1/512.
  atlas->TexUvScale = ImVec2(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
  // ImGui counts an atlas as built only with this set.
  atlas->TexReady = true;
  return atlas;
}

std::filesystem::path kept_atlas_path(const std::filesystem::path& folder) { return folder / kFileName; }

// The folder comes first: when it cannot be made, its error is returned and no file is written.
base::Status<std::string> keep_atlas(const std::filesystem::path& folder, base::ByteSpan bytes) {
  if (auto made = platform::ensure_private_folder(folder); !made.ok()) return made;
  const auto written = platform::staging::replace_file(
      kept_atlas_path(folder), bytes, platform::staging::NameForm::Desktop, platform::staging::Access::OwnerOnly);
  if (!written.ok()) return base::err(written.error().message);
  return base::ok_status<std::string>();
}

OwnedAtlas kept_atlas(const std::filesystem::path& folder, std::string_view key) {
  const std::filesystem::path path = kept_atlas_path(folder);
  struct stat info {};
  // lstat looks at the entry itself, so a link is refused even when it leads to a regular file.
  // The mask 022 is writing by group or others: mode 0644 passes, 0664 does not.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 022) != 0) {
    return nullptr;
  }
  const auto read = platform::read_whole_file(path);
  if (!read.ok()) return nullptr;
  // The span points into what read holds, which lives until the return; the atlas has its own copy
  // of the pixels by then.
  return atlas_from_bytes(read.value()->span(), key);
}

}  // namespace vl::desktop::theme
