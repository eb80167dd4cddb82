// What a cache of page images asked the document's render service for
// under one revision tag, and the textures it let go: the part the organise
// grid's thumbnails and the Print dialog's preview share. Only answers to
// the requests last asked for are wanted.
#pragma once

#include <cstdint>
#include <vector>

#include "render/raster/render_request.hpp"

namespace vl::desktop {

class AskedImages {
 public:
  // The tag of this frame's requests; true when it is not the last one's,
  // so the holder drops its images.
  bool retag(std::uint64_t tag);
  // This frame's requests start over.
  void clear() { asked_.clear(); }
  // The page at that scale (pixels per page point) under the current tag.
  void ask(std::uint64_t page, float scale);
  const std::vector<render::raster::RenderRequest>& asked() const { return asked_; }
  // Whether the answer is to one of those requests.
  bool wants(const render::raster::RenderRequest& answered) const;
  // The page's image arrived: its requests are no longer open. The scale
  // it was asked at; 0 when it was not asked for.
  float answered(std::uint64_t page);
  // Requests not answered yet.
  std::size_t pending() const { return asked_.size(); }
  // A texture the holder dropped, destroyed by the window later.
  void retire(std::uint64_t texture) { retired_.push_back(texture); }
  // Textures dropped since the last call.
  std::vector<std::uint64_t> take_retired();

 private:
  std::uint64_t tag_ = 0;
  std::vector<render::raster::RenderRequest> asked_;
  std::vector<std::uint64_t> retired_;
};

}  // namespace vl::desktop
