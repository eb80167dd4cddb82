// What the canvas asks the render service for and what it keeps: whole
// page images, 1024-pixel tiles of pages shown too large for one image,
// the one budget of bytes that bounds them together, how long an image no
// longer wished for stays, and which answers may be stored. An answer
// is stored only when it answers a request of the list last handed to the
// service for this document's current revision: one that arrives after
// the document changed or closed, or after the zoom moved on, is dropped.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "desktop/canvas/page_layout.hpp"
#include "desktop/core/view_types.hpp"
#include "render/raster/render_request.hpp"
#include "render/raster/render_warning.hpp"

namespace vl::desktop::canvas {

inline constexpr std::uint32_t kTileSide = 1024;
// A page longer than this in pixels gets a reduced whole image plus tiles.
inline constexpr std::uint32_t kMaxPageImageSide = 4096;
inline constexpr std::uint32_t kReducedPageImageSide = 2048;
// Whole page images and tiles together.
inline constexpr std::uint64_t kImageBudget = 128ull << 20;
inline constexpr std::size_t kPageImageLimit = 24;
// An image no wish has asked for over this many turns of the current page
// goes: a reader turning on does not come back to it, and going back
// renders it again, while the budget stays free for the other documents.
inline constexpr std::uint64_t kImageTurns = 1;
inline constexpr std::size_t kOtherScaleTileLimit = 64;
// Cached tiles of pages farther than this from the current page go.
inline constexpr std::uint64_t kTileReach = 2;
inline constexpr std::uint64_t kStaleKey = UINT64_MAX;

// Pixels of the full page image at the wish's scale; x, y on the tile grid.
struct TileRect {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const TileRect&) const = default;
};

struct RenderWish {
  std::uint64_t page = 0;
  std::uint64_t scale_key = 0;
  float scale = 1;
  std::optional<TileRect> tile;
  bool operator==(const RenderWish&) const = default;
};

struct TileKey {
  std::uint64_t page = 0;
  std::uint64_t scale_key = 0;
  std::uint32_t column = 0;
  std::uint32_t row = 0;
  auto operator<=>(const TileKey&) const = default;
};

// A texture of the window shell with its pixel size.
struct Texture {
  std::uint64_t id = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint64_t bytes() const;  // width × height × 4, saturating
};

// Byte totals of images saturate rather than wrap.
std::uint64_t add_bytes(std::uint64_t total, std::uint64_t more);

struct PageTexture {
  Texture texture;
  std::uint64_t key = 0;   // scale key; kStaleKey once the page changed
  std::uint64_t turn = 0;  // the turn of the current page it was last wished in
};

// How a page of w × h points is drawn whole at the render scale: at that
// scale, or reduced to 2048 pixels when its longer side would pass 4096.
struct WholeImage {
  bool too_large = false;
  float scale = 1;
  std::uint64_t key = 0;
};
WholeImage whole_image(float width, float height, float scale);

// The tiles covering the unit rectangle (u0, v0, u1, v1) of a page of
// w × h points rendered at scale, row by row.
std::vector<TileRect> tiles_covering(float width, float height, float scale, Rect unit);

// Wishes in the order they are planned: pages nearest the current one
// first, among them those on screen, whole images before tiles.
void order_wishes(std::vector<RenderWish>& wishes, std::uint64_t current_page, const std::set<std::uint64_t>& visible);

// The eight counters of the state report.
struct RasterMemory {
  std::uint64_t thumbnail_count = 0;
  std::uint64_t thumbnail_bytes = 0;
  std::uint64_t page_count = 0;
  std::uint64_t page_bytes = 0;
  std::uint64_t tile_count = 0;
  std::uint64_t tile_bytes = 0;
  std::uint64_t thumbnail_demand = 0;
  std::uint64_t pending_requests = 0;
};

// One document view's page images and the requests they came from.
struct PlanFrame {
  std::uint64_t current_page = 0;
  std::set<std::uint64_t> visible;  // pages on screen: exempt from budgets
  std::uint64_t scale_key = 0;      // of this frame's render scale
  std::uint64_t tag = 0;            // the document's revision key
};

// What the answers of each page (from 0) warned about, each warning once.
using PageWarnings = std::map<std::uint64_t, std::vector<render::raster::RenderWarning>>;

class PageImages {
 public:
  // The planning of one frame: wishes are this frame's, pages the
  // document's page sizes. Returns the requests to hand to the service
  // when they differ from the last ones.
  std::optional<std::vector<render::raster::RenderRequest>> plan(std::vector<RenderWish> wishes,
                                                                 std::span<const PageExtent> pages, PlanFrame frame);

  // The wish an answer fulfils, when it answers a request of the last
  // list; none for a late or foreign answer, which must not be stored.
  std::optional<RenderWish> wish_for(const render::raster::RenderRequest& answered) const;

  // Makes room for an arriving image of that many bytes under the
  // budgets; whether it may be stored.
  bool make_room(const RenderWish& wish, std::uint64_t bytes);
  // Stores an image make_room let in, replacing the page's or tile's old one.
  void store(const RenderWish& wish, Texture texture);
  void set_error(std::uint64_t page, std::string message);
  // Keeps what a stored answer of the page warned about, until the document
  // changes.
  void note_warnings(std::uint64_t page, std::span<const render::raster::RenderWarning> warnings);

  // The bytes whole page images and tiles may take together (the page
  // limit stays); a smaller budget takes effect at the next plan.
  void set_budget(std::uint64_t bytes) { budget_ = bytes; }
  std::uint64_t budget() const { return budget_; }
  // Drops every tile and every page image but the current page's; with
  // keep_current false that one too. For a view whose tab is not shown.
  void keep_current_only(bool keep_current);

  // Everything the document's change made wrong: images stay to be
  // painted stretched until their new ones arrive, tiles go at once.
  void mark_stale();
  // Textures dropped since the last call, for the window to destroy.
  std::vector<std::uint64_t> take_retired();
  // Every texture, also for destroying, and an empty cache.
  std::vector<std::uint64_t> clear();

  const std::map<std::uint64_t, PageTexture>& pages() const { return pages_; }
  const std::map<TileKey, Texture>& tiles() const { return tiles_; }
  const std::map<std::uint64_t, std::string>& errors() const { return errors_; }
  const PageWarnings& warnings() const { return warnings_; }
  const std::vector<render::raster::RenderRequest>& submitted() const { return submitted_; }
  RasterMemory raster_memory() const;

 private:
  void retire(const Texture& texture) { retired_.push_back(texture.id); }
  std::uint64_t distance(std::uint64_t page) const;
  // Whole images and tiles together.
  std::uint64_t held_bytes() const;
  // Whether a cached image of a page not on screen has gone unwished too long.
  bool aged(const PageTexture& image) const { return turn_ - image.turn > kImageTurns; }
  // Tiles of pages near the current one stay; of those at other scales,
  // kept to paint under missing ones, only the nearest scales.
  void trim_tiles(std::uint64_t scale_key);

  std::map<std::uint64_t, PageTexture> pages_;
  std::map<TileKey, Texture> tiles_;
  std::map<std::uint64_t, std::string> errors_;
  PageWarnings warnings_;
  std::vector<RenderWish> submitted_wishes_;
  std::vector<render::raster::RenderRequest> submitted_;
  std::vector<std::uint64_t> retired_;
  std::uint64_t current_page_ = 0;
  std::uint64_t turn_ = 0;  // how often the current page changed
  std::set<std::uint64_t> visible_;
  std::uint64_t budget_ = kImageBudget;
};

// Holds the page images of every open document within one budget of
// bytes, beside `held` bytes of the window's other cached images (grid
// thumbnails, print previews) that count against it too: each view but the
// active one keeps only its current page's image, while those images
// together fit in a quarter of the budget, so its tab shows at once when it
// comes back; the active view gets what they and the others leave.
void share_budget(std::span<PageImages* const> views, std::size_t active, std::uint64_t budget, std::uint64_t held);

}  // namespace vl::desktop::canvas
