/*
 * Holds the dialog's calculations, free of drawing and of any state of their own. A record is
 * built from the figures at opening, its index picks the caption and the cut to render, and its
 * texts and flags become one batch at the end. The texts and flags run parallel to the figures by
 * index, which is what ties an edit to its figure.
 */
#include "alt_text_rules.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "base/utf8.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop::a11y_ui {
namespace {

// Enlarging a small picture further only shows its pixels.
constexpr float kMostPointsPerPixel = 2;
constexpr float kLeastCutScale = 0.05f;
constexpr float kMostCutScale = 32;

// Converting a double outside the target's range is undefined, so both ends are handled before the
// cast. The negated test also sends NaN to 0, which value <= 0 would let through.
std::uint32_t saturated(double value) {
  if (!(value > 0)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

AltTextDialog opened_record(engine::DocumentId document, std::vector<::vl::a11y::alt::Figure> figures) {
  AltTextDialog dialog;
  dialog.document = document;
  dialog.texts.reserve(figures.size());
  // The texts are read before the figures are moved into the record; after the move the parameter
  // could no longer be relied on.
  for (const ::vl::a11y::alt::Figure& figure : figures) dialog.texts.push_back(figure.alt.value_or(""));
  dialog.decorative.assign(figures.size(), false);
  dialog.figures = std::move(figures);
  return dialog;
}

bool picture_is_stale(const AltTextDialog& dialog) { return !dialog.preview || dialog.preview->index != dialog.index; }

std::string page_suffix(std::size_t page) {
  return i18n::fill(i18n::tr(" on page {p}"), {{"p", std::to_string(page + 1)}});
}

// The suffix brings its own leading space, so a figure without a page leaves no gap. Index 1 of 3
// on page index 0 reads "Figure 2 of 3 on page 1".
std::string figure_caption(const AltTextDialog& dialog) {
  std::string on_page;
  if (dialog.index < dialog.figures.size()) {
    if (const std::optional<std::size_t>& page = dialog.figures[dialog.index].page) on_page = page_suffix(*page);
  }
  return i18n::fill(
      i18n::tr("Figure {i} of {n}{page}"),
      {{"i", std::to_string(dialog.index + 1)}, {"n", std::to_string(dialog.figures.size())}, {"page", on_page}});
}

std::array<float, 2> drawn_size(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return {0, 0};
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The smallest ratio wins: 1900 × 550 gives min(0.2, 0.4, 2) and is drawn at 380 × 110, while
  // 100 × 50 stops at 2 and is drawn at 200 × 100. The outer min keeps float rounding from passing
  // the area's edge.
  const float scale = std::min({kPictureWidth / w, kPictureHeight / h, kMostPointsPerPixel});
  return {std::min(w * scale, kPictureWidth), std::min(h * scale, kPictureHeight)};
}

std::optional<FigureCut> figure_cut(const ::vl::a11y::alt::Figure& figure,
                                    const std::vector<render::inspect::PageGeometry>& pages, float pixels_per_point) {
  if (!figure.page || !figure.rect || *figure.page >= pages.size()) return std::nullopt;
  const render::inspect::PageGeometry& geometry = pages[*figure.page];
  const auto [ax, ay] = geometry.page_to_pixel(figure.rect->x0, figure.rect->y0);
  const auto [bx, by] = geometry.page_to_pixel(figure.rect->x1, figure.rect->y1);
  // The mapping may flip or turn the box, so its corners are put in order again. Each side counts
  // as at least 1, which keeps the divisions below from dividing by zero.
  const double left = std::min(ax, bx), top = std::min(ay, by);
  const double u = std::max(std::max(ax, bx) - left, 1.0), v = std::max(std::max(ay, by) - top, 1.0);
  const double p = std::isfinite(pixels_per_point) ? std::max(static_cast<double>(pixels_per_point), 1.0) : 1.0;
  // For a 190 × 55 box at 2 pixels per point the candidates are 760 / 190 = 4 and 440 / 55 = 8.
  // The smaller, 4, fits both ways and gives a crop of 760 × 220.
  const double wanted = std::min(p * kPictureWidth / u, p * kPictureHeight / v);
  const float scale = std::clamp(static_cast<float>(wanted), kLeastCutScale, kMostCutScale);
  FigureCut cut;
  cut.page = *figure.page;
  cut.scale = scale;
  // The crop is measured in pixels of the scaled page, hence the multiplication. A box that begins
  // left of or above the page starts at 0.
  cut.crop.x = saturated(std::floor(left * scale));
  cut.crop.y = saturated(std::floor(top * scale));
  cut.crop.width = std::max<std::uint32_t>(saturated(std::ceil(u * scale)), 1);
  cut.crop.height = std::max<std::uint32_t>(saturated(std::ceil(v * scale)), 1);
  return cut;
}

std::optional<engine::Edit> alt_text_edit(const AltTextDialog& dialog) {
  std::vector<engine::Edit> edits;
  for (std::size_t i = 0; i < dialog.figures.size(); ++i) {
    const ::vl::a11y::alt::Figure& figure = dialog.figures[i];
    if (i < dialog.decorative.size() && dialog.decorative[i]) {
      edits.emplace_back(engine::MarkDecorative{figure.number});
      continue;
    }
    const std::string typed = i < dialog.texts.size() ? dialog.texts[i] : std::string();
    const std::string stored = figure.alt.value_or("");
    // Trimming serves only the comparison: " Cat " against a stored "Cat" makes no edit, and
    // neither do blanks typed where there was no text. Emptying a stored text does differ and sets
    // an empty one.
    if (base::utf8::trim(typed) != base::utf8::trim(stored)) {
      edits.emplace_back(engine::SetAltText{typed, figure.number});
    }
  }
  if (edits.empty()) return std::nullopt;
  return engine::Edit(engine::Batch{"Set alternate text", std::move(edits)});
}

}  // namespace vl::desktop::a11y_ui
