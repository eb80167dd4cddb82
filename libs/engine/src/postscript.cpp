// PostScript and EPS files of page pictures: each page drawn at 144 dpi
// and written as hexadecimal RGB on white for level 2's colorimage.
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/exporting.hpp"

namespace vl::engine::exporting {
namespace {

constexpr float kScale = 2;                   // 144 dpi
constexpr std::uint64_t kPixelsPerLine = 12;  // 72 hex digits

// Shortest text that reads back as the same float, never with an exponent.
std::string number(float value) {
  std::array<char, 64> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed).ptr;
  return std::string(buffer.data(), end);
}

std::uint32_t rounded_up(float value) {
  if (!(value > 0)) return 0;
  const double up = std::ceil(static_cast<double>(value));
  return up >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(up);
}

void append(base::ByteVec& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// Each pixel as three channels put onto white, two upper-case hex digits a
// channel, a line feed after every twelfth pixel: hex_size(pixels) bytes.
std::uint64_t hex_size(std::uint64_t pixels) { return 6 * pixels + pixels / kPixelsPerLine; }

void write_hex(const std::uint8_t* rgba, std::uint64_t pixels, std::uint8_t* out) {
  // Two digits per value, indexed by the channel on white: one table read
  // and one two-byte store per channel.
  static const auto kDigits = [] {
    std::array<std::array<std::uint8_t, 2>, 256> table{};
    constexpr char hex[] = "0123456789ABCDEF";
    for (int v = 0; v < 256; ++v)
      table[v] = {static_cast<std::uint8_t>(hex[v >> 4]), static_cast<std::uint8_t>(hex[v & 15])};
    return table;
  }();
  const auto pixel = [&](const std::uint8_t* p, std::uint8_t* to) {
    const unsigned paper = 255u - p[3];
    for (int c = 0; c < 3; ++c) std::memcpy(to + 2 * c, kDigits[std::min(255u, p[c] + paper)].data(), 2);
  };
  std::uint64_t left = pixels;
  for (; left >= kPixelsPerLine; left -= kPixelsPerLine) {
    for (std::uint64_t i = 0; i < kPixelsPerLine; ++i, rgba += 4, out += 6) pixel(rgba, out);
    *out++ = '\n';
  }
  for (; left > 0; --left, rgba += 4, out += 6) pixel(rgba, out);
}

}  // namespace

base::Result<base::ByteVec, std::string> postscript(std::span<const std::pair<float, float>> page_sizes,
                                                    const DrawPage& draw, std::optional<std::uint64_t> page) {
  const bool eps = page.has_value();
  if (eps && *page >= page_sizes.size()) return base::err("page " + std::to_string(*page + 1) + " does not exist");
  const std::uint64_t first = eps ? *page : 0;
  const std::uint64_t count = eps ? 1 : page_sizes.size();

  base::ByteVec out;
  append(out, eps ? "%!PS-Adobe-3.0 EPSF-3.0\n" : "%!PS-Adobe-3.0\n");
  append(out, "%%Creator: Vellarin\n%%LanguageLevel: 2\n");
  if (eps) {
    const auto [w, h] = page_sizes[*page];
    append(out, "%%BoundingBox: 0 0 " + std::to_string(rounded_up(w)) + " " + std::to_string(rounded_up(h)) + "\n");
  }
  append(out, "%%Pages: " + std::to_string(count) + "\n%%EndComments\n");

  for (std::uint64_t k = 1; k <= count; ++k) {
    const std::uint64_t index = first + k - 1;
    const render::raster::PageImage image = draw(index, kScale);
    if (image.error) return base::err(*image.error);
    if (!image.warnings.empty()) {
      return base::err("Page " + std::to_string(index + 1) + " could not be exported completely");
    }
    const auto [w, h] = page_sizes[index];
    const std::uint64_t pw = image.width, ph = image.height, pixels = pw * ph;
    std::string head = "%%Page: " + std::to_string(k) + " " + std::to_string(k) + "\n";
    // Before gsave: a page size set inside gsave ... grestore is undone
    // with it, and every page would print at the device's default size.
    if (!eps) head += "<< /PageSize [" + number(w) + " " + number(h) + "] >> setpagedevice\n";
    head += "gsave\n" + number(w) + " " + number(h) + " scale\n/picstr " + std::to_string(3 * pw) + " string def\n" +
            std::to_string(pw) + " " + std::to_string(ph) + " 8 [" + std::to_string(pw) + " 0 0 -" +
            std::to_string(ph) + " 0 " + std::to_string(ph) +
            "]\n{currentfile picstr readhexstring pop} false 3 colorimage\n";
    const std::string_view tail = eps ? "\ngrestore\n" : "\ngrestore\nshowpage\n";
    // The page's size is known before its data is made: refuse it then,
    // rather than after building hundreds of megabytes.
    const std::uint64_t page_bytes = head.size() + hex_size(pixels) + tail.size();
    if (out.size() + page_bytes > kMaxPostScriptBytes) {
      return base::err(std::string("PostScript export exceeds the 256 MiB limit; export fewer pages"));
    }
    // Room for the remaining pages if they are like this one (within the
    // limit), so the output is not copied as it grows.
    if (k == 1) out.reserve(std::min(kMaxPostScriptBytes, out.size() + page_bytes * count) + 16);
    if (image.pixels.size() != pixels * 4)
      return base::err(std::string("Page ") + std::to_string(index + 1) + " could not be exported completely");
    append(out, head);
    const std::size_t at = out.size();
    out.resize(at + hex_size(pixels));
    write_hex(image.pixels.data(), pixels, out.data() + at);
    append(out, tail);
  }
  append(out, "%%EOF\n");
  return out;
}

base::Result<base::ByteVec, std::string> postscript(ExportSource& source, std::optional<std::uint64_t> page) {
  const DrawPage draw = [&](std::uint64_t index, float scale) {
    return source.renderer.render(
        {.page = index, .tag = 0, .region = std::nullopt, .scale = scale, .text_only = false});
  };
  return postscript(source.page_sizes, draw, page);
}

}  // namespace vl::engine::exporting
