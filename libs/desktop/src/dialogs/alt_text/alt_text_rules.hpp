// The Set Alternate Text dialog's rules apart from its drawing: the record
// the dialog edits, the caption's page suffix, how large a figure's picture
// is cut from its page and drawn, and the one edit that "Save & Close"
// turns the typed texts and decorative flags into.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "a11y/alt.hpp"
#include "engine/edit.hpp"
#include "engine/session.hpp"
#include "render/inspect/page_geometry.hpp"
#include "render/raster/render_request.hpp"
#include "shell/context.hpp"

namespace vl::desktop::a11y_ui {

// The picture of one figure, with the index of the figure it shows.
struct FigurePicture {
  std::size_t index = 0;
  shell::TextureId texture = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The dialog's record: the document's figures as the engine lists them, one
// typed text and one decorative flag per figure, the figure shown and its
// picture. Empty until the dialog opens and again once it closes.
struct AltTextDialog {
  std::optional<engine::DocumentId> document;
  std::optional<FigurePicture> preview;
  std::vector<::vl::a11y::alt::Figure> figures;
  std::vector<std::string> texts;
  std::vector<bool> decorative;
  std::size_t index = 0;
};

// The record for these figures: each text starts as the figure's own
// alternate text (empty without one), no figure decorative, the first shown.
AltTextDialog opened_record(engine::DocumentId document, std::vector<::vl::a11y::alt::Figure> figures);

// Whether the kept picture shows another figure than the current one.
bool picture_is_stale(const AltTextDialog& dialog);

// " on page {p}" for a 0-based page index, translated.
std::string page_suffix(std::size_t page);
// "Figure {i} of {n}{page}" for the current figure.
std::string figure_caption(const AltTextDialog& dialog);

// The area the picture is drawn in, in layout points before scaling.
inline constexpr float kPictureWidth = 380;
inline constexpr float kPictureHeight = 220;
// The size a picture of w × h pixels is drawn at: as large as fits in the
// area, but never more than 2 points per picture pixel; 0 × 0 for an empty
// picture.
std::array<float, 2> drawn_size(std::uint32_t width, std::uint32_t height);

// Where a figure's picture comes from: its page rendered at `scale` pixels
// per point, cut to `crop`.
struct FigureCut {
  std::uint64_t page = 0;
  float scale = 1;
  render::raster::PixelRect crop;
};
// The cut for a figure whose box lies on a page of that geometry, for a
// window with that many physical pixels per layout point: enough pixels
// for the area at that density, the scale held to 0.05..32. None without
// a page, a box, or when the page is not among `pages`.
std::optional<FigureCut> figure_cut(const ::vl::a11y::alt::Figure& figure,
                                    const std::vector<render::inspect::PageGeometry>& pages, float pixels_per_point);

// The one edit "Save & Close" applies: for each figure in order, a
// decorative one is marked decorative (whatever was typed); any other whose
// text differs from its alternate text, both without surrounding white
// space, gets the text as typed. Labelled "Set alternate text"; none when
// no figure changed.
std::optional<engine::Edit> alt_text_edit(const AltTextDialog& dialog);

}  // namespace vl::desktop::a11y_ui
