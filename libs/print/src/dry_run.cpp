/*
 * Loads a print-ready PDF from memory and either reports its page count and first page size, or
 * renders each page to a PNG in a new private folder. Both paths turn away a document without
 * pages before using one. Rendering stops at the first page that cannot be drawn or written.
 */
#include "dry_run.hpp"

#include <algorithm>
#include <memory>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "imaging/encode_image.hpp"
#include "model/page.hpp"
#include "model/page_geometry.hpp"
#include "platform/private_folder.hpp"
#include "render/raster/renderer.hpp"

namespace vl::print::detail {
namespace {

// The trial sheets' drawing box and resolution.
constexpr double kBoxWidth = 7.5 * 72;
constexpr double kBoxHeight = 10 * 72;
constexpr double kDotsPerInch = 150;

// Gives loading this library's Error as its failure type, so both callers can pass it on through
// VL_TRY.
base::Result<cos::Document, Error> load(const base::SharedBytes& bytes) {
  VL_TRY(cos::Document document, cos::Document::load(bytes));
  return document;
}

}  // namespace

base::Result<Sheets, Error> count_sheets(base::ByteSpan pdf) {
  VL_TRY(const cos::Document document, load(std::make_shared<const base::ReadOnlyBytes>(pdf.begin(), pdf.end())));
  const std::vector<model::Page> pages = model::pages(document);
  if (pages.empty()) return base::err(Error::spool("the print-ready PDF has no pages"));
  const auto [width, height] = model::display_size(pages.front().dictionary, document);
  // Only the first page is measured; later sheets may have another size.
  return Sheets{pages.size(), Paper{width, height}};
}

base::Result<std::string, Error> render_sheets(base::ByteSpan pdf) {
  const auto bytes = std::make_shared<const base::ReadOnlyBytes>(pdf.begin(), pdf.end());
  VL_TRY(const cos::Document document, load(bytes));
  const std::vector<model::Page> pages = model::pages(document);
  if (pages.empty()) return base::err(Error::spool("the print-ready PDF has no pages"));
  auto folder = platform::make_private_folder("vellarin-dryrun-");
  if (!folder.ok()) return base::err(Error::spool("the sheets could not be written: " + folder.error()));

  // The renderer gets the same bytes the document was loaded from, so index i means the same page
  // in both.
  render::raster::Renderer renderer(bytes, render::RenderOptions{});
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const auto [w, h] = model::display_size(pages[i].dictionary, document);
    render::raster::RenderRequest request;
    request.page = i;
    // Pixels per point. A 612 × 792 page gives min(540 / 612, 720 / 792) = 0.882, times 150 / 72
    // is 1.838, so it comes out 1125 pixels wide.
    request.scale = static_cast<float>(std::min(kBoxWidth / w, kBoxHeight / h) * kDotsPerInch / 72);
    const render::raster::PageImage image = renderer.render(request);
    if (!image.ok()) return base::err(Error::spool(*image.error));
    auto png = imaging::encode_image(image.width, image.height, image.pixels, imaging::ImageFormat::Png, 0);
    if (!png.ok())
      return base::err(Error::spool("sheet " + std::to_string(i + 1) + " could not be drawn: " + png.error()));
    // File names count from 0, while the drawing error above counts sheets from 1.
    const auto written =
        platform::write_new_file(folder.value() / ("sheet-" + std::to_string(i) + ".png"), png.value());
    if (!written.ok()) return base::err(Error::spool("the sheets could not be written: " + written.error().text));
  }
  return "rendered " + std::to_string(pages.size()) + " sheet(s)";
}

}  // namespace vl::print::detail
