// PostScript and EPS files of page pictures: each page drawn at 144 dpi
// and written as RGB on white for level 3's image operator, through PNG
// row filters, Flate and ASCII85, one row at a time.
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/exporting.hpp"
#include "filters/stream_encoders.hpp"

namespace vl::engine::exporting {
namespace {

constexpr float kScale = 2;  // 144 dpi
// Compressed bytes gathered before they are turned into text.
constexpr std::size_t kFlushBytes = 64 * 1024;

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

// PNG filter types a row may be written with.
enum Filter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kPaeth = 4 };

std::uint8_t paeth(int left, int up, int up_left) {
  const int p = left + up - up_left;
  const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - up_left);
  return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? left : pb <= pc ? up : up_left);
}

// The byte a filter predicts at i of the row.
int predicted(Filter filter, const base::ByteVec& row, const base::ByteVec& above, std::size_t i) {
  const int left = i >= 3 ? row[i - 3] : 0;
  switch (filter) {
    case kNone: return 0;
    case kSub: return left;
    case kUp: return above[i];
    case kPaeth: return paeth(left, above[i], i >= 3 ? above[i - 3] : 0);
  }
  return 0;
}

// The filter whose output bytes, taken as signed, sum the least: the row
// then compresses best (libpng's choice). One pass for all four.
Filter best_filter(const base::ByteVec& row, const base::ByteVec& above) {
  std::uint64_t none = 0, sub = 0, up = 0, pa = 0;
  const auto cost = [](int difference) {
    const auto v = static_cast<std::uint8_t>(difference);
    return v < 128 ? v : 256 - v;
  };
  for (std::size_t i = 0; i < row.size(); ++i) {
    const int left = i >= 3 ? row[i - 3] : 0;
    none += cost(row[i]);
    sub += cost(row[i] - left);
    up += cost(row[i] - above[i]);
    pa += cost(row[i] - paeth(left, above[i], i >= 3 ? above[i - 3] : 0));
  }
  Filter best = kNone;
  std::uint64_t least = none;
  for (const auto& [filter, sum] : {std::pair{kSub, sub}, std::pair{kUp, up}, std::pair{kPaeth, pa}}) {
    if (sum < least) best = filter, least = sum;
  }
  return best;
}

// The pixels as image data: each row put onto white (three channels a
// pixel), PNG-filtered with whichever of None, Sub, Up and Paeth makes it
// smallest, deflated and written in ASCII85 into out. Only two rows, their
// filtered forms and the compressor's output are held besides out. False
// as soon as out passes the size limit.
bool write_image_data(const std::uint8_t* rgba, std::uint64_t width, std::uint64_t height, base::ByteVec& out) {
  const std::size_t row_bytes = 3 * width;
  base::ByteVec above(row_bytes, 0);
  base::ByteVec current(row_bytes);
  base::ByteVec best(1 + row_bytes);
  base::ByteVec compressed;
  filters::FlateWriter flate;
  filters::Ascii85Writer text;
  const auto drain = [&](bool always) {
    if (!always && compressed.size() < kFlushBytes) return true;
    text.write(compressed, out);
    compressed.clear();
    return out.size() <= kMaxPostScriptBytes;
  };
  for (std::uint64_t y = 0; y < height; ++y) {
    const std::uint8_t* p = rgba + y * width * 4;
    for (std::size_t x = 0, o = 0; x < width; ++x, p += 4) {
      const unsigned paper = 255u - p[3];
      for (int c = 0; c < 3; ++c) current[o++] = static_cast<std::uint8_t>(std::min(255u, p[c] + paper));
    }
    const Filter filter = best_filter(current, above);
    best[0] = filter;
    for (std::size_t i = 0; i < row_bytes; ++i)
      best[1 + i] = static_cast<std::uint8_t>(current[i] - predicted(filter, current, above, i));
    std::swap(above, current);
    flate.write(best, compressed);
    if (!drain(false)) return false;
  }
  flate.finish(compressed);
  if (!drain(true)) return false;
  text.finish(out);
  return out.size() <= kMaxPostScriptBytes;
}

}  // namespace

base::Result<base::ByteVec, std::string> postscript(std::span<const std::pair<float, float>> page_sizes,
                                                    const DrawPage& draw, std::optional<std::uint64_t> page,
                                                    const base::Progress& progress) {
  const bool eps = page.has_value();
  if (eps && *page >= page_sizes.size()) return base::err("page " + std::to_string(*page + 1) + " does not exist");
  const std::uint64_t first = eps ? *page : 0;
  const std::uint64_t count = eps ? 1 : page_sizes.size();
  const auto too_large = [] {
    return base::err(std::string("PostScript export exceeds the 256 MiB limit; export fewer pages"));
  };

  base::ByteVec out;
  append(out, eps ? "%!PS-Adobe-3.0 EPSF-3.0\n" : "%!PS-Adobe-3.0\n");
  append(out, "%%Creator: Vellarin\n%%LanguageLevel: 3\n");
  if (eps) {
    const auto [w, h] = page_sizes[*page];
    append(out, "%%BoundingBox: 0 0 " + std::to_string(rounded_up(w)) + " " + std::to_string(rounded_up(h)) + "\n");
  }
  append(out, "%%Pages: " + std::to_string(count) + "\n%%EndComments\n");

  for (std::uint64_t k = 1; k <= count; ++k) {
    if (progress.stop_requested()) return base::err(std::string("cancelled"));
    const std::uint64_t index = first + k - 1;
    const render::raster::PageImage image = draw(index, kScale);
    if (image.error) return base::err(*image.error);
    if (image.limited()) {
      return base::err("Page " + std::to_string(index + 1) + " could not be exported completely");
    }
    const auto [w, h] = page_sizes[index];
    const std::uint64_t pw = image.width, ph = image.height;
    if (pw == 0 || ph == 0 || image.pixels.size() != pw * ph * 4)
      return base::err(std::string("Page ") + std::to_string(index + 1) + " could not be exported completely");
    const std::string columns = std::to_string(pw), rows = std::to_string(ph);
    std::string head = "%%Page: " + std::to_string(k) + " " + std::to_string(k) + "\n";
    // Before gsave: a page size set inside gsave ... grestore is undone
    // with it, and every page would print at the device's default size.
    if (!eps) head += "<< /PageSize [" + number(w) + " " + number(h) + "] >> setpagedevice\n";
    head += "gsave\n" + number(w) + " " + number(h) + " scale\n/DeviceRGB setcolorspace\n<< /ImageType 1 /Width " +
            columns + " /Height " + rows + " /BitsPerComponent 8 /Decode [0 1 0 1 0 1] /ImageMatrix [" + columns +
            " 0 0 -" + rows + " 0 " + rows +
            "]\n/DataSource currentfile /ASCII85Decode filter << /Predictor 15 /Colors 3 /BitsPerComponent 8 "
            "/Columns " +
            columns + " >> /FlateDecode filter >> image\n";
    append(out, head);
    if (!write_image_data(image.pixels.data(), pw, ph, out)) return too_large();
    append(out, eps ? "\ngrestore\n" : "\ngrestore\nshowpage\n");
    if (out.size() > kMaxPostScriptBytes) return too_large();
    progress.step(k, count, "page " + std::to_string(k) + " of " + std::to_string(count));
  }
  append(out, "%%EOF\n");
  return out;
}

base::Result<base::ByteVec, std::string> postscript(ExportSource& source, std::optional<std::uint64_t> page,
                                                    const base::Progress& progress) {
  const DrawPage draw = [&](std::uint64_t index, float scale) {
    return source.renderer.render(
        {.page = index, .tag = 0, .region = std::nullopt, .scale = scale, .text_only = false});
  };
  return postscript(source.page_sizes, draw, page, progress);
}

}  // namespace vl::engine::exporting
