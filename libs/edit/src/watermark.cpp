/*
 * Draws watermarks and backgrounds as PDF content in the page's displayed size and appends them as
 * marked decorations. Both entry points check the page list, remove earlier decorations of their
 * kind if asked, and then handle one page at a time: build the content, add the resources it
 * names, append it. Page objects are read again after each change to the document. An error
 * returns at once and does not undo pages already written.
 */
#include "edit/watermark.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/number_text.hpp"
#include "edit/decorations.hpp"
#include "fonts/standard_text.hpp"
#include "model/page.hpp"
#include "model/page_geometry.hpp"
#include "text_lines.hpp"

namespace vl::edit {
namespace {

constexpr double kLineHeight = 1.15;
// The baseline sits this share of the size below the line's centre.
constexpr double kBaselineDrop = 0.35;
// These limits apply only to a size worked out from the page; a size given in the options is used
// as it is.
constexpr double kMinFittedSize = 6;
constexpr double kMaxFittedSize = 300;

std::string numbers(std::initializer_list<double> values) {
  std::string out;
  for (const double v : values) {
    if (!out.empty()) out += ' ';
    content::append_number(out, v);
  }
  return out;
}

// "{cos} {sin} {-sin} {cos} {x} {y} cm\n": turned by degrees about (x, y).
std::string turned_at(double degrees, double x, double y) {
  const double r = degrees * std::numbers::pi / 180;
  // At 90 degrees this is 0 1 -1 0 x y, a counter-clockwise quarter turn. The origin moves to (x,
  // y), so what follows is placed around 0, 0.
  return numbers({std::cos(r), std::sin(r), -std::sin(r), std::cos(r), x, y}) + " cm\n";
}

// The state's name depends on the opacity, so add_text_resources has to be given the same value
// for the name to resolve.
std::string gs_op(double opacity) { return "/" + opacity_state_name(opacity) + " gs\n"; }

bool finite(double v) { return std::isfinite(v); }

// Non-finite settings would write inf or nan into the content.
bool valid_settings(const WatermarkOptions& o) {
  const bool numbers_finite = finite(o.opacity) && finite(o.rotation) && finite(o.font_size) && finite(o.scale) &&
                              finite(o.offset_x) && finite(o.offset_y) &&
                              std::all_of(o.color.begin(), o.color.end(), finite);
  // A size of 0 is valid and asks text_watermark to fit the text.
  return numbers_finite && o.font_size >= 0;
}

std::string text_watermark(const WatermarkOptions& o, const std::vector<std::string_view>& lines, double opacity,
                           double w, double h) {
  double size = o.font_size;
  if (size <= 0) {
    // Starts above zero so that lines without width do not lead to a division by zero.
    double widest = 0.01;
    for (const std::string_view line : lines) widest = std::max(widest, fonts::standard_text_width(line, 1));
    size = std::clamp(0.5 * std::hypot(w, h) / widest, kMinFittedSize, kMaxFittedSize);
  }
  std::string out = gs_op(opacity) + turned_at(o.rotation, w / 2 + o.offset_x, h / 2 + o.offset_y);
  out += "BT\n/VLHelv " + content::format_number(size) + " Tf\n" + fill_color_op(o.color[0], o.color[1], o.color[2]) +
         "\n";
  const double step = kLineHeight * size;
  const double n = static_cast<double>(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Spreads the lines evenly about the origin, the first on top. Two lines at size 100 have a
    // step of 115 and baselines at 22.5 and -92.5.
    const double y = step * (n - 1) / 2 - static_cast<double>(i) * step - kBaselineDrop * size;
    out += text_line_op(-fonts::standard_text_width(lines[i], size) / 2, y, lines[i]);
  }
  return out + "ET\n";
}

base::ByteSpan bytes_of(const std::string& text) { return base::as_bytes(text); }

}  // namespace

// Scales the artwork to the largest size that fits the page with its proportions kept, then
// applies `scale`, which can make it overflow. A scale that is zero, negative or not finite is
// ignored.
std::string artwork_ops(const PlacedArtwork& artwork, double page_width, double page_height, double scale,
                        double rotation, double offset_x, double offset_y) {
  // The lower bound keeps the divisions below from dividing by zero.
  const double iw = std::max(artwork.width, 0.01);
  const double ih = std::max(artwork.height, 0.01);
  double fit = std::min(page_width / iw, page_height / ih);
  if (std::isfinite(scale) && scale > 0) fit *= scale;
  const double dx = -iw * fit / 2;
  const double dy = -ih * fit / 2;
  // An image is drawn in a unit square and needs its full size in the matrix, while other artwork
  // has its own units and needs only the factor. For 200 by 100 on a 600 by 800 page the factor is
  // 3: an image gets 600 0 0 300 -300 -150, other artwork 3 0 0 3 -300 -150.
  const std::string inner =
      artwork.is_image ? numbers({iw * fit, 0, 0, ih * fit, dx, dy}) : numbers({fit, 0, 0, fit, dx, dy});
  // The later matrix acts on the artwork first, so it is centred on the origin before it is turned
  // and moved to the page's centre.
  return turned_at(rotation, page_width / 2 + offset_x, page_height / 2 + offset_y) + inner + " cm\n/VLPic" +
         std::to_string(artwork.id.number) + " Do\n";
}

Status add_watermark(cos::Document& document, std::span<const std::uint64_t> pages, const WatermarkOptions& options,
                     bool replace) {
  const std::vector<model::Page> all = model::pages(document);
  // Must pass before the loop uses the numbers as indexes into `all`.
  VL_CHECK(check_pages(pages, all.size()));
  const std::string_view text = detail::trimmed(options.text);
  // Text is required only without an image; when both are given, the image is drawn and the text
  // is not.
  if (text.empty() && !options.image) return base::err(Error::message("type the watermark text first"));
  if (!options.image) VL_CHECK(check_drawable(text));
  if (!valid_settings(options)) return base::err(Error::message("invalid watermark settings"));
  // Comes after the checks, so rejected options leave the existing watermarks in place.
  if (replace) VL_CHECK(remove_decorations(document, pages, DecorationKind::Watermark));
  const double opacity = std::clamp(options.opacity, 0.0, 1.0);
  // The lines are views into options.text, which has to stay unchanged until the loop ends.
  const std::vector<std::string_view> lines = detail::split_lines(text);
  for (const std::uint64_t index : pages) {
    // `all` was read before any removal and before earlier pages were changed, so the page is
    // fetched anew.
    const model::Page page = refreshed_page(document, all[index]);
    const auto [w, h] = model::display_size(page.dictionary, document);
    std::string content =
        begin_decoration(DecorationKind::Watermark, "Watermark", model::page_matrix(page.dictionary, document));
    if (options.image) {
      content += gs_op(opacity) +
                 artwork_ops(*options.image, w, h, options.scale, options.rotation, options.offset_x, options.offset_y);
    } else {
      content += text_watermark(options, lines, opacity, w, h);
    }
    // Ends the marked content and restores the graphics state, both opened by begin_decoration.
    content += "EMC\nQ\n";
    VL_CHECK(add_text_resources(document, page, true, opacity, std::nullopt));
    if (options.image) VL_CHECK(add_xobject_resource(document, page, *options.image));
    // The resource calls may have changed the page, so it is read once more before the content is
    // attached.
    VL_CHECK(append_decoration(document, refreshed_page(document, page), DecorationKind::Watermark, bytes_of(content),
                               options.behind));
  }
  return base::ok_status<Error>();
}

Status add_background(cos::Document& document, std::span<const std::uint64_t> pages, const BackgroundOptions& options,
                      bool replace) {
  const std::vector<model::Page> all = model::pages(document);
  VL_CHECK(check_pages(pages, all.size()));
  if (replace) VL_CHECK(remove_decorations(document, pages, DecorationKind::Background));
  // Clamping would let NaN through, since its comparisons are all false, so NaN counts as fully
  // opaque. Infinities are clamped to 0 or 1.
  const double opacity = std::isnan(options.opacity) ? 1.0 : std::clamp(options.opacity, 0.0, 1.0);
  for (const std::uint64_t index : pages) {
    const model::Page page = refreshed_page(document, all[index]);
    const auto [w, h] = model::display_size(page.dictionary, document);
    std::string content =
        begin_decoration(DecorationKind::Background, "Background", model::page_matrix(page.dictionary, document)) +
        gs_op(opacity);
    if (options.image) {
      // A background image is neither turned nor shifted, only fitted, scaled and centred.
      content += artwork_ops(*options.image, w, h, options.scale, 0, 0, 0);
    } else {
      // The rectangle starts at the origin and covers the whole displayed page.
      content +=
          fill_color_op(options.color[0], options.color[1], options.color[2]) + "\n0 0 " + numbers({w, h}) + " re f\n";
    }
    content += "EMC\nQ\n";
    VL_CHECK(add_text_resources(document, page, true, opacity, std::nullopt));
    if (options.image) VL_CHECK(add_xobject_resource(document, page, *options.image));
    // The last argument is fixed here, where a watermark passes options.behind.
    VL_CHECK(append_decoration(document, refreshed_page(document, page), DecorationKind::Background, bytes_of(content),
                               true));
  }
  return base::ok_status<Error>();
}

}  // namespace vl::edit
