// The page images the Print dialog's preview shows, rendered by the
// document's render service beside the canvas's own. Only answers to the
// requests last asked for under the document's current revision are
// kept; the rest are dropped.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "desktop/canvas/page_images.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/models/asked_images.hpp"
#include "desktop/models/preview_requests.hpp"
#include "render/raster/page_image.hpp"
#include "render/raster/render_request.hpp"

namespace vl::desktop::print_ui {

class PreviewImages {
 public:
  // The render requests for the wanted pages not held at their scale; a
  // new tag or an empty list drops every image.
  std::vector<render::raster::RenderRequest> wanted(std::span<const PreviewRequest> pages, std::uint64_t tag);
  // Whether the answer is to one of those requests, so its image is wanted.
  bool wants(const render::raster::RenderRequest& answered) const;
  // Keeps a texture made from such an answer, replacing the page's old one.
  void store(std::uint64_t page, canvas::Texture texture);
  const canvas::Texture* find(std::uint64_t page) const;
  // Pixel memory of the images kept, saturating.
  std::uint64_t bytes() const;
  // Requests asked for and not answered yet.
  std::size_t pending() const { return asked_.pending(); }
  // Textures dropped since the last call, for the window to destroy.
  std::vector<std::uint64_t> take_retired() { return asked_.take_retired(); }

 private:
  void drop_all();

  AskedImages asked_;
  std::map<std::uint64_t, std::pair<float, canvas::Texture>> images_;  // page: scale, texture
};

}  // namespace vl::desktop::print_ui

namespace vl::desktop {

// What the open Print dialog's preview shows of the tab's document.
inline print_ui::PreviewImages& preview_of(DocView& view) { return view.held.of<print_ui::PreviewImages>(); }
inline const print_ui::PreviewImages& preview_of(const DocView& view) {
  return view.held.of<print_ui::PreviewImages>();
}

// The pages that preview asks for.
inline std::vector<print_ui::PreviewRequest>& preview_wanted_of(DocView& view) {
  return view.held.of<std::vector<print_ui::PreviewRequest>>();
}
inline const std::vector<print_ui::PreviewRequest>& preview_wanted_of(const DocView& view) {
  return view.held.of<std::vector<print_ui::PreviewRequest>>();
}

}  // namespace vl::desktop
