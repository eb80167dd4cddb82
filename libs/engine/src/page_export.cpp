// Page text and page pictures of an export.
#include <algorithm>
#include <cmath>

#include "base/utf8.hpp"
#include "engine/compare_rules.hpp"
#include "engine/exporting.hpp"
#include "imaging/encode_image.hpp"
#include "render/raster/scale.hpp"

namespace vl::engine::exporting {
namespace {

// Adds one because page indices count from 0 while messages count from 1, so index 0 reads "page
// 1: ...".
std::string page_error(std::uint64_t page, std::string_view error) {
  return "page " + std::to_string(page + 1) + ": " + std::string(error);
}

// The text without the White_Space characters at its end.
std::string_view trim_end(std::string_view text) {
  // Walks forward one whole UTF-8 character at a time and moves end past each one that isn't white
  // space. Inner spaces therefore stay, "a b  " is cut to "a b", and text of white space alone
  // gives an empty view. The view borrows from the argument, which has to outlive it.
  std::size_t end = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (!base::utf8::is_white_space(base::utf8::next_char(text, at))) end = at;
  }
  return text.substr(0, end);
}

}  // namespace

ExportSource ExportSource::from_snapshot(const ExportSnapshot& snapshot) {
  return {snapshot.page_sizes, render::raster::Renderer(snapshot.render_bytes, snapshot.render_options)};
}

ExportSource ExportSource::from_document(const Document& session) {
  return {export_snapshot(session).page_sizes, session.page_renderer()};
}

std::string base_name(std::string_view display_name) {
  // The loop strips repeated endings and matches capitals only: if export_stem leaves "A.PDF.PDF",
  // the result is "A".
  std::string name = compare::export_stem(display_name);
  while (name.ends_with(".PDF")) name.resize(name.size() - 4);
  return name;
}

base::Status<std::string> check_page(const ExportSource& source, std::uint64_t page) {
  if (page >= source.page_count()) return base::err("page " + std::to_string(page + 1) + " does not exist");
  return base::Unit{};
}

base::Result<std::string, std::string> page_text(ExportSource& source, std::uint64_t page) {
  // An index past the end is answered here, so the renderer is asked only for pages within the
  // count.
  VL_CHECK(check_page(source, page));
  const render::raster::PageImage answer =
      source.renderer.render({.page = page, .tag = 0, .region = std::nullopt, .scale = 1, .text_only = true});
  // Text wins over an error reported beside it. The last return covers a page that gave neither.
  if (answer.text) return answer.text->text();
  if (answer.error) return base::err(page_error(page, *answer.error));
  return base::err(std::string("no text layer"));
}

// Pages follow the caller's order and the first failure ends the whole call. Each page ends in one
// newline and a form feed stands only between pages: "a  " and "b" give "a\n\fb\n". A page without
// visible text still adds its newline, and an empty list gives an empty string.
base::Result<std::string, std::string> pages_text(ExportSource& source, std::span<const std::uint64_t> pages) {
  std::string out;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    VL_TRY(const std::string text, page_text(source, pages[i]));
    if (i > 0) out += '\f';
    out += trim_end(text);
    out += '\n';
  }
  return out;
}

// NaN and infinities are caught first, since std::clamp can't bring NaN into range.
double clamped_dpi(double dpi) { return std::isfinite(dpi) ? std::clamp(dpi, kMinDpi, kMaxDpi) : kDefaultDpi; }

double effective_dpi(const ExportSource& source, std::uint64_t page, double dpi) {
  const double clamped = clamped_dpi(dpi);
  // Guards the page_sizes lookup below; a page that doesn't exist has no limit to apply.
  if (page >= source.page_count()) return clamped;
  const auto [width, height] = source.page_sizes[page];
  // Scale 1 is 72 dpi. Asking 144 gives scale 2; if max_scale allows only 1.5, the result is 108.
  const auto asked = static_cast<float>(clamped / 72);
  const float allowed = render::raster::max_scale(width, height, asked);
  // Exactly the clamped dpi when not lowered, not its round trip through a float.
  return allowed < asked ? static_cast<double>(allowed) * 72 : clamped;
}

bool lowered(double drawn, double asked) { return drawn < clamped_dpi(asked) - 0.5; }

base::Result<base::ByteVec, std::string> page_image(ExportSource& source, std::uint64_t page, double dpi,
                                                    imaging::ImageFormat format, std::uint8_t jpeg_quality) {
  VL_CHECK(check_page(source, page));
  // Must stay the same calculation as in effective_dpi, or the resolution written into the file
  // would not match the pixels.
  const float scale = static_cast<float>(clamped_dpi(dpi) / 72);
  const render::raster::PageImage image =
      source.renderer.render({.page = page, .tag = 0, .region = std::nullopt, .scale = scale, .text_only = false});
  if (image.error) return base::err(page_error(page, *image.error));
  // The file states the resolution the page was drawn at, which is the one
  // asked unless the renderer's limits lowered it.
  return imaging::encode_image(image.width, image.height, image.pixels, format, jpeg_quality,
                               effective_dpi(source, page, dpi));
}

std::string extracted_image_name(std::string_view base, std::uint64_t page, std::uint64_t number,
                                 std::string_view extension) {
  std::string digits = std::to_string(number);
  // Pads to four digits, so 7 becomes "0007" and 12345 stays whole. The size test also keeps the
  // unsigned subtraction from wrapping.
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return std::string(base) + "_Page_" + std::to_string(page + 1) + "_Image_" + digits + "." + std::string(extension);
}

}  // namespace vl::engine::exporting
