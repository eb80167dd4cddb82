// The extracted text of the pages on screen, asked of the document's
// render service beside their images. Text of another revision is
// dropped as soon as the revision changes, text of a page that has not
// been on screen for a while goes, and an answer that arrives for an old
// revision or a page never asked for is not stored.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "render/raster/page_image.hpp"
#include "render/raster/render_request.hpp"
#include "render/text/page_text.hpp"

namespace vl::desktop::canvas {

// Texts kept for pages off screen, the nearest to the visible ones.
inline constexpr std::size_t kPageTextLimit = 64;
// A page's text goes once the pages on screen changed this many times
// without it: extracting it again when the page comes back is quick.
inline constexpr std::uint64_t kPageTextTurns = 8;

class PageTexts {
 public:
  // The text requests of this frame: the visible pages whose text is
  // neither there nor failed. A new tag forgets every text; the text of
  // `held` (the page a text selection is on) does not age.
  std::vector<render::raster::RenderRequest> wanted(const std::set<std::uint64_t>& visible, std::uint64_t tag,
                                                    std::optional<std::uint64_t> held = std::nullopt);
  // Takes every text answer (false for an image answer); stores only one
  // asked for under the current tag.
  bool accept(const render::raster::PageImage& answer);
  // Null until the page's text is loaded.
  const render::text::PageText* find(std::uint64_t page) const;
  // The same text, to hand to another thread.
  std::shared_ptr<const render::text::PageText> share(std::uint64_t page) const;
  void clear();

 private:
  struct Loaded {
    std::shared_ptr<const render::text::PageText> text;
    std::uint64_t turn = 0;  // the last change of the pages on screen it was among them
  };
  // Texts of pages off screen for too long go.
  void age(const std::set<std::uint64_t>& visible, std::optional<std::uint64_t> held);

  std::uint64_t tag_ = 0;
  std::uint64_t turn_ = 0;  // how often the pages on screen changed
  std::set<std::uint64_t> shown_;
  std::set<std::uint64_t> asked_;
  std::map<std::uint64_t, Loaded> texts_;
  std::set<std::uint64_t> failed_;
};

}  // namespace vl::desktop::canvas
