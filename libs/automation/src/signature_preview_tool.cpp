// comment_image_preview: the two layers a caller needs to draw a picture
// signature moving live (the page without it, or its own picture) and
// where it is shown. Reads a fresh copy each call; changes nothing.
#include <algorithm>
#include <cmath>

#include "automation/args.hpp"
#include "comments.hpp"
#include "conventions.hpp"
#include "engine/signature_image.hpp"
#include "handlers.hpp"
#include "page_png.hpp"

namespace vl::automation {
namespace {

// The resolution used when none is given, then the accepted range. The refusal in
// comment_image_preview spells out 1 and 600, so it has to change along with these.
constexpr double kDefaultDpi = 96;
constexpr double kMinDpi = 1;
constexpr double kMaxDpi = 600;

// The page of the document without the signature at dpi / 72, as PNG, and
// the resolution it came out at: the renderer keeps a picture within its
// own size limits, so a large page may come back smaller than asked.
ToolRead<std::pair<ImageContent, double>> background(const engine::Document& document,
                                                     const engine::signature_image::PlacedSignature& placed,
                                                     const render::inspect::PageGeometry& geometry, double dpi) {
  // The renderer is built from bytes, not from the open document, so it has to be given the
  // password as well.
  render::RenderOptions options;
  if (document.password()) options.password = std::make_shared<const std::string>(*document.password());
  render::raster::Renderer renderer(placed.without, std::move(options));
  // A scale of 1 stands for 72 dpi, one pixel to a point: 96 dpi gives about 1.33 and 144 gives 2.
  const render::raster::PageImage image = renderer.render({.page = static_cast<std::size_t>(placed.page),
                                                           .tag = 0,
                                                           .region = std::nullopt,
                                                           .scale = static_cast<float>(dpi / 72.0),
                                                           .text_only = false});
  if (image.error) return base::err(ToolError::msg(*image.error));
  VL_TRY(ImageContent png, encode_png(image.width, image.height, image.pixels));
  // Works the resolution back from the pixels: 816 pixels for a page 612 points wide is 96 dpi.
  // Rounding to whole pixels can push this slightly above what was asked, so the smaller value is
  // reported. A page without width would divide by zero and keeps the requested figure.
  const double rendered = geometry.width > 0 ? image.width * 72.0 / geometry.width : dpi;
  return std::pair{std::move(png), std::min(rendered, dpi)};
}

}  // namespace

ToolResult comment_image_preview(Session& session, const Json& args) {
  VL_TRY(const engine::CommentAddress at, comments::resolve_comment(session, args));
  VL_TRY(const std::optional<double> dpi_arg, args::opt_f64(args, "dpi"));
  const double dpi = dpi_arg.value_or(kDefaultDpi);
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(dpi >= kMinDpi && dpi <= kMaxDpi)) {
    return base::err(ToolError::invalid_argument("dpi must be between 1 and 600"));
  }
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  // Three outcomes: an error, an empty value when the comment is no picture signature, or the
  // placed signature. Both tests must come before the value is used.
  auto read = engine::signature_image::read_placed(*document, at.page, at.index);
  if (!read.ok()) return base::err(ToolError::msg(std::move(read).error()));
  if (!read.value()) return base::err(ToolError::invalid_argument("choose an image signature or initials"));
  // A reference into read, which therefore has to live until the picture is taken from it.
  const engine::signature_image::PlacedSignature& placed = *read.value();

  const auto& comments_list = document->view().annotations;
  // The comment is looked for again in the document's view because its rectangle comes from there;
  // the page and index are both needed to tell comments apart.
  const auto entry = std::find_if(comments_list.begin(), comments_list.end(),
                                  [&](const auto& c) { return c.page == at.page && c.index == at.index; });
  if (entry == comments_list.end()) return base::err(ToolError::msg("no such comment"));
  const auto& pages = document->view().pages;
  // Guards the indexing on the next line: the page number comes from the comment's address, not
  // from this list.
  if (at.page >= pages.size()) return base::err(ToolError::msg("no such page"));
  const render::inspect::PageGeometry& geometry = pages[at.page];

  VL_TRY(const std::optional<std::string_view> layer_arg, args::opt_str(args, "layer"));
  const std::string_view layer = layer_arg.value_or("background");
  ImageContent picture;
  // Stays as requested for the image layer; the background replaces it with the resolution it was
  // really drawn at, which is what the caller needs to place the one over the other.
  double shown_dpi = dpi;
  if (layer == "image") {
    // The signature's own picture keeps its stored pixel size; dpi has no effect on it.
    picture = ImageContent{placed.picture.width, placed.picture.height, placed.picture.bytes->to_vec()};
  } else if (layer == "background") {
    VL_TRY(auto drawn, background(*document, placed, geometry, dpi));
    picture = std::move(drawn.first);
    shown_dpi = drawn.second;
  } else {
    return base::err(ToolError::invalid_argument("layer must be background or image"));
  }
  // The picture's turn relative to the page, brought into 0 to 359 in the placement below. In C++
  // the remainder of a negative number is negative: page 0 and signature 90 give -90, and adding
  // 360 before the second remainder makes it 270.
  const int rotation = geometry.rotation;
  Json placement{
      {"dpi", shown_dpi},
      {"image_rotation", ((rotation - placed.rotation) % 360 + 360) % 360},
      {"index", at.index + 1},
      {"layer", layer},
      {"opacity", placed.opacity},
      {"page", at.page + 1},
      {"rect", conventions::listed_rect(geometry, {entry->rect.x0, entry->rect.y0, entry->rect.x1, entry->rect.y1})},
      {"rotation", rotation}};
  // The placement comes first and the picture second, whichever layer was asked for.
  return std::vector<ToolContent>{std::move(placement), std::move(picture)};
}

}  // namespace vl::automation
