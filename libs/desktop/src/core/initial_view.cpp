/*
 * Works out how a document is first shown. default_view_state gives the view from the user's
 * settings, opening_view translates what the file's record asks for, and apply_opening_view lays
 * the second over the first. Fields the file does not decide stay unset, which leaves the settings
 * in force.
 */
#include "desktop/initial_view.hpp"

#include <algorithm>
#include <cmath>

namespace vl::desktop {

OpeningView opening_view(const organize::view::InitialView& record, std::uint64_t page_count) {
  using organize::view::Magnification;
  using organize::view::PageLayout;
  using organize::view::PageMode;
  OpeningView view;
  switch (record.page_mode) {
    case PageMode::UseOutlines: view.panel = RightPanel::Bookmarks; break;
    case PageMode::UseThumbs: view.panel = RightPanel::Pages; break;
    case PageMode::UseAttachments: view.panel = RightPanel::Attachments; break;
    case PageMode::UseOC: view.panel = RightPanel::Layers; break;
    case PageMode::UseNone: break;
  }
  switch (record.page_layout) {
    case PageLayout::SinglePage: view.layout = canvas::PageLayout::Single; break;
    case PageLayout::OneColumn: view.layout = canvas::PageLayout::Continuous; break;
    // The paged and the scrolling two-page layouts both become TwoUp; the Right variants differ by
    // setting cover.
    case PageLayout::TwoPageLeft:
    case PageLayout::TwoColumnLeft: view.layout = canvas::PageLayout::TwoUp; break;
    case PageLayout::TwoPageRight:
    case PageLayout::TwoColumnRight:
      view.layout = canvas::PageLayout::TwoUp;
      view.cover = true;
      break;
    case PageLayout::Default: break;
  }
  const Magnification& zoom = record.magnification;
  switch (zoom.kind) {
    case Magnification::Kind::ActualSize: view.zoom = 1; break;
    case Magnification::Kind::Percent:
      // The file says what it likes: NaN, zero or a negative factor would
      // leave the view without a scale.
      if (!std::isnan(zoom.percent) && zoom.percent > 0) {
        // Percent becomes a factor, so 150 gives 1.5, and the clamp keeps it within the viewer's
        // range.
        view.zoom = std::clamp(static_cast<float>(zoom.percent / 100), kMinZoom, kMaxZoom);
      }
      break;
    case Magnification::Kind::FitWidth: view.fit = FitMode::Width; break;
    case Magnification::Kind::FitHeight: view.fit = FitMode::Height; break;
    case Magnification::Kind::FitPage:
    case Magnification::Kind::FitVisible: view.fit = FitMode::Page; break;
    case Magnification::Kind::Default: break;
  }
  // Without this a fit mode from the settings would stay in the view beside the zoom the file
  // asked for.
  if (view.zoom) view.fit = FitMode::None;
  // Page numbers count from 0. With 5 pages, 1 to 4 are accepted; 0 and numbers past the end leave
  // the page unset.
  if (record.page > 0 && record.page < page_count) view.page = record.page;
  return view;
}

canvas::ViewState default_view_state(const Settings& settings) {
  canvas::ViewState view;
  view.layout = layout_for_key(settings.default_layout);
  view.fit = settings.default_zoom.fit;
  view.zoom = canvas::clamp_zoom(settings.default_zoom.zoom);
  return view;
}

// Writes layout, cover, fit and zoom only; the panel and page are left to the caller.
void apply_opening_view(canvas::ViewState& view, const OpeningView& opening) {
  if (opening.layout) {
    // cover has no unset state, so it is copied only with a layout. Otherwise its default would
    // overwrite the view's own value.
    view.layout = *opening.layout;
    view.cover = opening.cover;
  }
  if (opening.fit) view.fit = *opening.fit;
  if (opening.zoom) view.zoom = *opening.zoom;
}

}  // namespace vl::desktop
