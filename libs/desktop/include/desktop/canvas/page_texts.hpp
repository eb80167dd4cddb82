// The extracted text of the pages on screen, asked of the document's
// render service beside their images. Text of another revision is
// dropped as soon as the revision changes, and an answer that arrives
// for an old revision or a page never asked for is not stored.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "render/raster/page_image.hpp"
#include "render/raster/render_request.hpp"
#include "render/text/page_text.hpp"

namespace vl::desktop::canvas {

// Texts kept for pages off screen, the nearest to the visible ones.
inline constexpr std::size_t kPageTextLimit = 64;

class PageTexts {
 public:
  // The text requests of this frame: the visible pages whose text is
  // neither there nor failed. A new tag forgets every text.
  std::vector<render::raster::RenderRequest> wanted(const std::set<std::uint64_t>& visible, std::uint64_t tag);
  // Takes every text answer (false for an image answer); stores only one
  // asked for under the current tag.
  bool accept(const render::raster::PageImage& answer);
  // Null until the page's text is loaded.
  const render::text::PageText* find(std::uint64_t page) const;
  // The same text, to hand to another thread.
  std::shared_ptr<const render::text::PageText> share(std::uint64_t page) const;
  void clear();

 private:
  std::uint64_t tag_ = 0;
  std::set<std::uint64_t> asked_;
  std::map<std::uint64_t, std::shared_ptr<const render::text::PageText>> texts_;
  std::set<std::uint64_t> failed_;
};

}  // namespace vl::desktop::canvas
