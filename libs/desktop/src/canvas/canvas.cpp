/*
 * Draws a document's pages into the canvas area and turns wheel, middle button and key input into
 * view changes. A frame runs in show: finished renders are stored as textures, input is applied,
 * the layout is planned, pages are painted, and then whatever the plan still lacks is requested
 * from the render service. Input handlers mostly leave scroll offsets and scroll requests in the
 * view state for the planning step. Textures no longer needed are collected for the caller rather
 * than freed while the frame is built.
 */
#include "desktop/canvas/canvas.hpp"

#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "base/start_trace.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/comment_state.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/models/preview_images.hpp"
#include "desktop/palette.hpp"
#include "desktop/ui_scale.hpp"
#include "find_frame.hpp"
#include "page_paint.hpp"
#include "page_pointer.hpp"
#include "render/raster/render_service.hpp"
#include "render/raster/scale.hpp"
#include "render_sync.hpp"

namespace vl::desktop::canvas {
namespace {

// Points scrolled by one wheel notch or one arrow key.
constexpr float kScrollStep = 40;
// Zoom factor of one notch of Ctrl + wheel.
constexpr float kWheelZoom = 1.1f;
// A page without its image says so; after this long it says more.
constexpr double kSlowRenderSeconds = 6.0;
constexpr ImU32 kPaper = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kFailedPaper = IM_COL32(251, 244, 244, 255);
constexpr ImU32 kErrorText = IM_COL32(106, 42, 42, 255);
constexpr ImU32 kPlaceholderText = IM_COL32(96, 96, 104, 255);
// The light theme's border colour times 0.8.
constexpr ImU32 kFrame = IM_COL32(166, 166, 171, 255);

// The pages keep a gap clear of the quick tool strip, which grows with
// the interface scale while the side margin does not.
float pages_left_margin(float strip_right) { return std::max(kSideMargin, strip_right + kPageGap); }

// The position in the result is the zero-based page number used throughout the planning and
// painting code.
std::vector<PageExtent> page_extents(const engine::Document& document) {
  std::vector<PageExtent> pages;
  pages.reserve(document.view().pages.size());
  for (const auto& page : document.view().pages) pages.push_back({page.width, page.height});
  return pages;
}

}  // namespace

namespace detail {

// Brings the view's caches in line with the document's current service and revision, and must run
// before answers are received or requests are made. The returned pointer may be null;
// state.service shares ownership, so it stays valid until a later call replaces it.
render::raster::RenderService* sync_service(DocView& view, engine::Document& document,
                                            const std::shared_ptr<shell::Waker>& wake,
                                            std::vector<shell::TextureId>& retired) {
  canvas::CanvasState& state = canvas_state(view);
  std::shared_ptr<render::raster::RenderService> service = document.render_service();
  if (service != state.service) {
    // The old service may outlive this view's interest in it, so its hook is removed before the
    // pointer is replaced. The new hook holds the waker by shared pointer and so keeps it alive.
    if (state.service) state.service->set_ready_hook(nullptr);
    state.service = service;
    state.images.mark_stale();
    // An empty list makes the comparison in request fail for any non-empty set of wishes, so the
    // new service gets them even if they equal the old ones.
    state.submitted.clear();
    if (service) service->set_ready_hook([wake] { wake->wake(); });
  }
  if (document.version_key() != state.images_tag) {
    state.images.mark_stale();
    state.images_tag = document.version_key();
    state.submitted.clear();
    // A selection refers to the text of the old revision, so it cannot be carried over to the new
    // one.
    state.text_selection.reset();
    // Matches of the old revision point at glyphs that may be gone.
    state.search_stale = true;
  }
  for (const std::uint64_t texture : state.images.take_retired()) retired.push_back(texture);
  return service.get();
}

// Offers each finished answer to its possible takers in turn: search, page texts, previews,
// thumbnails and finally the page images. The order matters, because a taker may move the pixels
// away or end the turn for that answer.
void receive(DocView& view, render::raster::RenderService& service, shell::Context& context) {
  canvas::CanvasState& state = canvas_state(view);
  while (std::optional<render::raster::PageImage> answer = service.poll()) {
    detail::offer_text(view, *answer);
    if (state.texts.accept(*answer)) continue;
    if (answer->ok() && preview_of(view).wants(answer->request)) {
      // The pixels are passed without a move and there is no continue afterwards, because the same
      // answer may also serve a thumbnail or a page image below.
      if (const shell::TextureId texture = context.create_texture(answer->width, answer->height, answer->pixels)) {
        preview_of(view).store(answer->request.page, {texture, answer->width, answer->height});
      }
    }
    if (answer->ok() && organise_of(view).thumbnails.wants(answer->request)) {
      if (const shell::TextureId texture =
              context.adopt_texture(answer->width, answer->height, std::move(answer->pixels))) {
        organise_of(view).thumbnails.store(answer->request.page, {texture, answer->width, answer->height});
      }
      // A wanted thumbnail ends here even if its texture could not be made; its pixels have been
      // moved and must not reach the page image code.
      continue;
    }
    const std::optional<RenderWish> wish = state.images.wish_for(answer->request);
    if (!wish) continue;  // late: the document or the zoom moved on
    // Only an answer that still matches a wish can mark its page as failed, so a late error from
    // an older zoom or revision is ignored.
    if (!answer->ok()) {
      state.images.set_error(wish->page, *answer->error);
      continue;
    }
    state.images.note_warnings(wish->page, answer->warnings);
    base::start_trace::phase("page 1 rendered");
    // The texture id is 0 because this value only serves to work out the byte size. Room is made
    // before the upload, so an image that finds no place never costs a texture.
    const Texture image{0, answer->width, answer->height};
    if (!state.images.make_room(*wish, image.bytes())) continue;
    const shell::TextureId texture = context.adopt_texture(answer->width, answer->height, std::move(answer->pixels));
    if (!texture) continue;
    base::start_trace::phase("texture up");
    // A page that showed nothing yet is shown as soon as it can be.
    if (!wish->tile && !state.images.pages().contains(wish->page)) context.show_at_once();
    state.images.store(*wish, {texture, answer->width, answer->height});
    state.signature_drag.take_moved(wish->page);
    // Ends the waiting time for this page; if its image is dropped later, the next wait is counted
    // from its own start.
    state.render_started.erase(wish->page);
  }
}

}  // namespace detail

namespace {

using detail::receive;
using detail::sync_service;

void request(DocView& view, render::raster::RenderService& service, const FramePlan& plan,
             std::span<const PageExtent> pages) {
  canvas::CanvasState& state = canvas_state(view);
  // The plan comes first because submitted below reads the image requests that result from it.
  state.images.plan(plan.wishes, pages, {view.canvas.current_page, plan.visible, plan.scale_key, state.images_tag});
  // Page texts after the images, so pictures come first.
  std::vector<render::raster::RenderRequest> requests = state.images.submitted();
  // The Pages tab leaves its wishes anew each frame it draws.
  const std::vector<organise::GridWish> thumbnails = std::exchange(thumbnail_wishes_of(view), {});
  for (render::raster::RenderRequest& thumbnail : organise_of(view).thumbnails.wanted(thumbnails, state.images_tag)) {
    requests.push_back(thumbnail);
  }
  // The page holding the selection is named even when it is out of view, since copying in
  // handle_keys needs that page's text.
  const std::optional<std::uint64_t> selected =
      state.text_selection ? std::optional(state.text_selection->page) : std::nullopt;
  for (render::raster::RenderRequest& text : state.texts.wanted(plan.visible, state.images_tag, selected)) {
    requests.push_back(text);
  }
  for (render::raster::RenderRequest& page : preview_of(view).wanted(preview_wanted_of(view), state.images_tag)) {
    requests.push_back(page);
  }
  detail::ask_search_texts(view, plan.visible, requests);
  // The full list is compared with the last one sent, so frames that want the same images do not
  // submit again. Order counts in this comparison: the same requests in another order are sent
  // anew.
  if (requests == state.submitted) return;
  state.submitted = requests;
  service.submit(std::move(requests));
}

// A placement one texel per screen pixel from the page's top-left corner.
PagePlacement pixel_exact(const PagePlacement& page, std::uint32_t width, std::uint32_t height,
                          float pixels_per_point) {
  PagePlacement exact = page;
  float w = static_cast<float>(width) / pixels_per_point, h = static_cast<float>(height) / pixels_per_point;
  // The image is stored unrotated while the rectangle is on screen, so a quarter turn swaps the
  // sides. At 2 pixels per point a 600 by 800 image takes 300 by 400 points, or 400 by 300 when
  // turned by 90 degrees.
  if (page.rotation == 90 || page.rotation == 270) std::swap(w, h);
  exact.rect = {page.rect[0], page.rect[1], page.rect[0] + w, page.rect[1] + h};
  return exact;
}

// The text is measured with the same wrap width it is drawn with, otherwise it would sit off
// centre. A null font and a size of 0 mean the list's current font and size, and a wrap of 0
// leaves lines unbroken.
void paint_centred_text(ImDrawList& list, const Rect& rect, const std::string& text, ImU32 colour, float wrap) {
  const ImVec2 size = ImGui::CalcTextSize(text.c_str(), nullptr, false, wrap);
  const ImVec2 at((rect[0] + rect[2] - size.x) / 2, (rect[1] + rect[3] - size.y) / 2);
  list.AddText(nullptr, 0, at, colour, text.c_str(), nullptr, wrap);
}

void paint_tiles(ImDrawList& list, const DocView& view, const PageDraw& draw, const FramePlan& plan,
                 float pixels_per_point) {
  const canvas::CanvasState& state = canvas_state(view);
  const float w = draw.placement.size.width, h = draw.placement.size.height;
  // Tiles of other scales first, the closest scale last, under missing ones.
  struct Fallback {
    float distance;
    TileKey key;
    Texture texture;
  };
  std::vector<Fallback> fallbacks;
  // This walk relies on tile keys sorting by page first, so that one page's tiles lie together and
  // start at the key with zeros.
  for (auto it = state.images.tiles().lower_bound(TileKey{draw.page, 0, 0, 0});
       it != state.images.tiles().end() && it->first.page == draw.page; ++it) {
    if (it->first.scale_key == plan.scale_key) continue;
    // The logarithm makes distance a matter of ratio: at a plan scale of 2, tiles of scale 1 and
    // of scale 4 are equally far, both about 0.69.
    const float distance = std::abs(std::log(zoom_from_key(it->first.scale_key) / plan.scale));
    fallbacks.push_back({distance, it->first, it->second});
  }
  // Larger distances come first and are painted over by closer ones. Being stable, the sort keeps
  // tiles of equal distance in key order, so overlaps do not flicker between frames.
  std::stable_sort(fallbacks.begin(), fallbacks.end(),
                   [](const Fallback& a, const Fallback& b) { return a.distance > b.distance; });
  for (const Fallback& tile : fallbacks) {
    const float scale = zoom_from_key(tile.key.scale_key);
    // A tile's place is given as a fraction of the whole page at the tile's own scale. On a page
    // four tile sides wide, column 1 starts at 0.25, whatever size the page now has on screen.
    const float fw = static_cast<float>(render::raster::pixel_extent(w, scale));
    const float fh = static_cast<float>(render::raster::pixel_extent(h, scale));
    const float x = static_cast<float>(tile.key.column * kTileSide), y = static_cast<float>(tile.key.row * kTileSide);
    paint_page_image(list, draw.placement, tile.texture.id,
                     {x / fw, y / fh, (x + static_cast<float>(tile.texture.width)) / fw,
                      (y + static_cast<float>(tile.texture.height)) / fh});
  }
  const std::uint32_t fw = render::raster::pixel_extent(w, plan.scale);
  const std::uint32_t fh = render::raster::pixel_extent(h, plan.scale);
  // Current tiles are laid on the exact placement so that their texels meet screen pixels. The
  // fallbacks above are stretched anyway and use the plain page placement.
  const PagePlacement exact = pixel_exact(draw.placement, fw, fh, pixels_per_point);
  for (const TileRect& tile : draw.tiles) {
    const auto found = state.images.tiles().find({draw.page, plan.scale_key, tile.x / kTileSide, tile.y / kTileSide});
    // A missing tile is skipped, which leaves the fallback tile or the whole page image below it
    // visible.
    if (found == state.images.tiles().end()) continue;
    const float fwf = static_cast<float>(fw), fhf = static_cast<float>(fh);
    paint_page_image(list, exact, found->second.id,
                     {static_cast<float>(tile.x) / fwf, static_cast<float>(tile.y) / fhf,
                      static_cast<float>(tile.x + tile.width) / fwf, static_cast<float>(tile.y + tile.height) / fhf});
  }
}

// Whether the page's own image at the frame's scale covers what shows of
// it: its whole image, or for a page too large for one its tiles in view.
bool page_drawn(const PageImages& images, const PageDraw& draw, const FramePlan& plan) {
  if (images.errors().contains(draw.page)) return false;
  if (draw.whole.too_large) {
    // A page with no tiles in view counts as drawn, because all_of holds for an empty list.
    return std::all_of(draw.tiles.begin(), draw.tiles.end(), [&](const TileRect& tile) {
      return images.tiles().contains({draw.page, plan.scale_key, tile.x / kTileSide, tile.y / kTileSide});
    });
  }
  const auto cached = images.pages().find(draw.page);
  // An image left from another zoom is still painted, stretched, but its key differs and so the
  // page does not count as drawn.
  return cached != images.pages().end() && cached->second.key == draw.whole.key;
}

// Paints one of three things: the error text, the best image at hand, or a waiting note. An error
// wins over a cached image, so a failed page does not go on showing old content.
void paint_page(ImDrawList& list, DocView& view, const PageDraw& draw, const FramePlan& plan, shell::Context& context) {
  canvas::CanvasState& state = canvas_state(view);
  const Rect& r = draw.placement.rect;
  const float ppp = context.pixels_per_point();
  // A soft shadow below the paper: four widening layers, each a part of
  // the shadow colour's strength; none while page shadows are off.
  const theme::Colour shadow = theme::page_shadow();
  // Divides the alpha by 3.4 with rounding: 100 gives 1017 / 34, which is 29. An alpha of 0 gives
  // 0, and the loop then paints no layer.
  const auto layer_alpha = static_cast<std::uint8_t>((shadow[3] * 10 + 17) / 34);
  for (int layer = 1; layer <= 4 && layer_alpha > 0; ++layer) {
    // The layers spread 3.5, 7, 10.5 and 14 points and are shifted down by 3, so the shadow
    // reaches 17 points below the page but only 11 above it.
    const float spread = 3.5f * static_cast<float>(layer);
    list.AddRectFilled(ImVec2(r[0] - spread, r[1] - spread + 3), ImVec2(r[2] + spread, r[3] + spread + 3),
                       IM_COL32(shadow[0], shadow[1], shadow[2], layer_alpha), spread);
  }
  const auto error = state.images.errors().find(draw.page);
  if (error != state.images.errors().end()) {
    list.AddRectFilled(ImVec2(r[0], r[1]), ImVec2(r[2], r[3]), kFailedPaper);
    // The text keeps a margin at both sides of the page, but the wrap width never falls below 80
    // scaled units, so on a very small page the message may run past the paper.
    paint_centred_text(list, r, "This page couldn't be displayed.\n" + error->second, kErrorText,
                       std::max(r[2] - r[0] - ui_scale::px(40), ui_scale::px(80)));
  } else {
    list.AddRectFilled(ImVec2(r[0], r[1]), ImVec2(r[2], r[3]), kPaper);
    const auto cached = state.images.pages().find(draw.page);
    if (cached != state.images.pages().end()) {
      const PageTexture& image = cached->second;
      // A page too large for one image gets its whole image stretched as a base under the tiles.
      // An image with another key is stretched too, standing in until the one for this zoom
      // arrives.
      if (draw.whole.too_large || image.key != draw.whole.key) {
        paint_page_image(list, draw.placement, image.texture.id, {0, 0, 1, 1});
      } else {
        paint_page_image(list, pixel_exact(draw.placement, image.texture.width, image.texture.height, ppp),
                         image.texture.id, {0, 0, 1, 1});
      }
    } else {
      const double now = context.now();
      // try_emplace keeps the time already stored, so the wait is counted from the first frame
      // that lacked the image and not from the current one.
      const double started = state.render_started.try_emplace(draw.page, now).first->second;
      const bool slow = now - started > kSlowRenderSeconds;
      paint_centred_text(list, r,
                         slow ? "Still rendering \u2014 this page is unusually complex\u2026" : "Rendering\u2026",
                         kPlaceholderText, 0);
      // Asks for a frame just after the limit, as otherwise nothing might redraw the page and
      // change the note. After 2 seconds of waiting it is due in 4.01 seconds; once the longer
      // note shows, no more are asked for.
      if (!slow) context.request_repaint_after(started + kSlowRenderSeconds - now + 0.01);
    }
    if (draw.whole.too_large && draw.on_screen) paint_tiles(list, view, draw, plan, ppp);
  }
  // The toolkit strokes half a pixel inside the rectangle it is given:
  // this puts the line on the pixels just outside the page.
  list.AddRect(ImVec2(r[0] - 1, r[1] - 1), ImVec2(r[2] + 1, r[3] + 1), kFrame, 0, 0, 0.5f);
}

// Goes through go_to_page, so turning a page also updates the history and drops a destination
// view.
void turn(DocView& view, bool forward, std::uint64_t page_count) {
  const ViewState& state = view.canvas;
  go_to_page(view, turn_page(state.current_page, forward, state.layout, state.cover, page_count), page_count);
}

// Wheel over the canvas: scrolling, or zooming about the pointer with Ctrl.
void handle_wheel(DocView& view, Rect area, std::uint64_t page_count) {
  const ImGuiIO& io = ImGui::GetIO();
  const ImVec2 pointer = io.MousePos;
  // The right and bottom edges are excluded, so a pointer exactly on a border shared with a
  // neighbouring area belongs to one of them only.
  const bool inside = pointer.x >= area[0] && pointer.x < area[2] && pointer.y >= area[1] && pointer.y < area[3];
  if (!inside || (io.MouseWheel == 0 && io.MouseWheelH == 0)) return;
  if (io.KeyCtrl) {
    const float factor = std::pow(kWheelZoom, io.MouseWheel);
    // Two notches up give a factor of 1.21 and one notch down about 0.91. A purely horizontal
    // wheel move gives exactly 1 and is left out here, so it does not touch the zoom.
    if (std::abs(factor - 1) > 0.001f) {
      zoom_about(view.canvas, view.canvas.zoom * factor, std::array<float, 2>{pointer.x, pointer.y},
                 view.pages_on_screen, area);
    }
    return;
  }
  if (view.canvas.wheel_turns_pages) {
    // The whole page is in view: the wheel turns pages instead.
    if (io.MouseWheel != 0 && !io.KeyShift) turn(view, io.MouseWheel < 0, page_count);
    return;
  }
  float dx = -io.MouseWheelH * kScrollStep, dy = -io.MouseWheel * kScrollStep;
  // Shift turns vertical movement into horizontal: one notch down is dy 40, which becomes dx 40
  // and dy 0.
  if (io.KeyShift) dx += std::exchange(dy, 0.0f);
  // Offsets are added, not assigned, so wheel, drag and keys within one frame sum up.
  view.canvas.scroll_dx += dx;
  view.canvas.scroll_dy += dy;
}

// The middle button held on the pages drags them along with the pointer;
// with no pages there is nothing to grab.
void handle_middle_drag(DocView& view, Rect area, const shell::Context& context, bool has_pages) {
  AutoScroll& grab = view.canvas.auto_scroll;
  if (!has_pages) {
    // A grab must not survive the loss of the pages, or it would go on from an old origin once
    // pages return.
    grab.reset();
    return;
  }
  const ImGuiIO& io = ImGui::GetIO();
  const auto point = [](ImVec2 p) { return std::array<float, 2>{p.x, p.y}; };
  const PanInput input{
      .pointer = ImGui::IsMousePosValid() ? std::optional(point(io.MousePos)) : std::nullopt,
      .press = io.MouseClicked[ImGuiMouseButton_Middle]
                   ? std::optional(point(io.MouseClickedPos[ImGuiMouseButton_Middle]))
                   : std::nullopt,
      .button_down = io.MouseDown[ImGuiMouseButton_Middle],
      .focused = !context.input().focus_lost,
      .pointer_taken = ImGui::IsAnyItemActive(),
      .canvas_on_top = ImGui::IsWindowHovered(),
  };
  const std::array<float, 2> delta = grab.pan(input, area);
  // Subtracting makes the pages follow the hand: moving the pointer 10 points down lowers the
  // scroll offset by 10, which shifts the pages down.
  view.canvas.scroll_dx -= delta[0];
  view.canvas.scroll_dy -= delta[1];
  // The toolkit has no closed hand; the open one stands in.
  if (grab.grabbing()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
}

// Besides the layouts, each keeping the current page at the top.
struct ViewCommand {
  std::string_view id;
  void (*apply)(ViewState&);
};
// Lambdas without captures convert to plain function pointers, which lets this table be a
// constant. An id added here is accepted by both is_view_command and run_view_command.
constexpr ViewCommand kViewCommands[] = {
    {"view.layout.cover", [](ViewState& v) { v.cover = !v.cover; }},
    {"view.fit_one_page", [](ViewState& v) { v.fit = FitMode::Page; }},
    {"view.fit_width_scrolling", [](ViewState& v) { v.fit = FitMode::Width; }},
};

// The result points into the constant table and stays valid for the whole run; null means the id
// is not in it.
const ViewCommand* find_view_command(std::string_view id) {
  for (const ViewCommand& command : kViewCommands) {
    if (command.id == id) return &command;
  }
  return nullptr;
}

}  // namespace

bool is_view_command(std::string_view id) { return layout_from_command_id(id) || find_view_command(id); }

// Tries layouts first and then the table, the same two sources as is_view_command. An unknown id
// returns false and leaves the view untouched.
bool run_view_command(DocView& view, std::string_view id) {
  if (const std::optional<PageLayout> layout = layout_from_command_id(id)) {
    view.canvas.layout = *layout;
  } else if (const ViewCommand* command = find_view_command(id)) {
    command->apply(view.canvas);
  } else {
    return false;
  }
  // The new layout moves the pages, so the current one is requested again with its top (fraction
  // 0) in view.
  view.canvas.scroll_request = ScrollRequest{view.canvas.current_page, 0};
  return true;
}

void step_zoom(DocView& view, bool in) {
  // At the end of the zoom steps no level comes back and the view stays as it is. The keyboard
  // gives no pointer position, hence the empty point in the call below.
  if (const std::optional<float> level = zoom_step(view.canvas.zoom, in)) {
    zoom_about(view.canvas, *level, std::nullopt, view.pages_on_screen, view.viewport);
  }
}

void rotate_view(DocView& view, bool clockwise) {
  // Adding 270 instead of subtracting 90 keeps the sum from going below zero: 0 becomes 270, and
  // 90 becomes 360, which wraps to 0.
  view.canvas.rotation = static_cast<std::uint16_t>((view.canvas.rotation + (clockwise ? 90 : 270)) % 360);
  view.canvas.scroll_request = ScrollRequest{view.canvas.current_page, 0};
}

void go_to_page(DocView& view, std::uint64_t page, std::uint64_t page_count) {
  // Leaving early for an empty document also keeps page_count - 1 below from wrapping around to a
  // huge number.
  if (page_count == 0) return;
  ViewState& state = view.canvas;
  // Pages past the end are clamped: asking for page 99 of 10 pages lands on index 9.
  const std::uint64_t target = std::min(page, page_count - 1);
  // The jump is recorded while current_page still holds the page being left.
  record_jump(state.history, state.current_page, target);
  state.current_page = target;
  state.scroll_request = ScrollRequest{target, 0};
  state.destination.reset();
}

void go_to_destination(DocView& view, const render::inspect::Destination& destination,
                       const engine::Document& document) {
  const std::vector<render::inspect::PageGeometry>& pages = document.view().pages;
  // This comes first because it clears state.destination, which is set only at the end. An
  // out-of-range page still lands on the last page, but the check below then ends the jump before
  // the page geometry is indexed.
  go_to_page(view, destination.page, pages.size());
  if (destination.page >= pages.size()) return;
  ViewState& state = view.canvas;
  // The size comes from the area of the last frame that show drew.
  const std::array<float, 2> viewport = {view.viewport[2] - view.viewport[0], view.viewport[3] - view.viewport[1]};
  const DestinationOutcome outcome =
      destination_outcome(destination.view, pages[destination.page], destination.page, state.rotation, viewport);
  if (outcome.fit) state.fit = *outcome.fit;
  if (outcome.zoom) {
    state.zoom = *outcome.zoom;
    state.anchor.reset();
  }
  state.destination = outcome.view;
}

// Sets the page directly instead of calling go_to_page, which would record the step itself as a
// new jump. Returns false and changes nothing when there is no entry in that direction.
bool history_step(DocView& view, bool back, std::uint64_t page_count) {
  ViewState& state = view.canvas;
  const std::optional<std::uint64_t> page = step_history(state.history, state.current_page, back, page_count);
  if (!page) return false;
  state.current_page = *page;
  state.scroll_request = ScrollRequest{*page, 0};
  return true;
}

void show(DocView& view, engine::Document& document, const Frame& frame, Rect area) {
  canvas::CanvasState& state = canvas_state(view);
  shell::Context& context = *frame.ctx.window();
  Widgets& widgets = frame.ctx.widgets();
  std::vector<shell::TextureId>& retired = frame.retired;
  // Stale images are marked before any answer is received, so results are judged against the
  // current revision. The service may be null; the frame is then still painted, but nothing is
  // received or requested.
  render::raster::RenderService* service = sync_service(view, document, frame.wake, retired);
  detail::sync_search(view, document, frame.wake);
  if (service) receive(view, *service, context);
  detail::take_matches(view, document);
  const std::vector<PageExtent> pages = page_extents(document);
  // Input is handled before planning so that a scroll or zoom shows in this same frame.
  handle_wheel(view, area, pages.size());
  handle_middle_drag(view, area, context, !pages.empty());
  const float strip_right = frame.ctx.tools().strip_right();
  const FramePlan plan =
      plan_frame(view.canvas, pages, area, context.pixels_per_point(), state.images, pages_left_margin(strip_right));
  // Kept for zoom and paging commands, which run outside this function and need the area and page
  // positions of the last frame.
  view.viewport = area;
  view.pages_on_screen = plan.on_screen;
  for (PageOnScreen& shown : view.pages_on_screen) {
    const auto draw =
        std::find_if(plan.pages.begin(), plan.pages.end(), [&](const PageDraw& d) { return d.page == shown.page; });
    // A page without an entry in the plan's draw list counts as not drawn.
    shown.drawn = draw != plan.pages.end() && page_drawn(state.images, *draw, plan);
  }
  const QuickTool& tool = frame.ctx.tools().current();
  const bool signature_tool = tool.tag == QuickToolTag::None || tool.tag == QuickToolTag::FillSign;
  signature_drag::update(state.signature_drag, context, document,
                         signature_tool && !document.comments_hidden() ? comments_of(view).selection : std::nullopt,
                         plan.scale);

  ImDrawList& list = *ImGui::GetWindowDrawList();
  list.PushClipRect(ImVec2(area[0], area[1]), ImVec2(area[2], area[3]), true);
  // Around the pages the look's own canvas colour, so the dark look has no light frame.
  list.AddRectFilled(ImVec2(area[0], area[1]), ImVec2(area[2], area[3]),
                     theme::packed(frame.ctx.palette().canvas_background));
  if (pages.empty()) {
    paint_centred_text(list, area, "This document has no pages.", kPlaceholderText, 0);
  }
  // All pages are painted before the signature pass below, so a signature dragged across a page
  // border is not covered by the next page's paper.
  for (const PageDraw& draw : plan.pages) paint_page(list, view, draw, plan, context);
  const std::optional<comments::ScreenPoint> pointer =
      ImGui::IsMousePosValid()
          ? std::optional(comments::ScreenPoint{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y})
          : std::nullopt;
  for (const PageDraw& draw : plan.pages) {
    signature_drag::paint(state.signature_drag, list, document, {tool, draw.page, draw.placement},
                          comments_of(view).drag, pointer);
  }
  detail::page_pointer(list, view, document, plan, area, frame);
  detail::paint_jump_flash(list, view, document, context);
  // Closes the clip opened above; the find bar that follows is drawn without it.
  list.PopClipRect();
  detail::find_bar_frame(view, document, area, area[0] + strip_right, widgets);
  for (const PageOnScreen& page : plan.on_screen) {
    // The label counts from 1 while page numbers here count from 0.
    widgets.picture(i18n::fill(i18n::tr("Page {label}"), {{"label", std::to_string(page.page + 1)}}), page.rect);
  }
  // Pages out of view lose their start time, so a page that comes back begins its wait anew and
  // does not show the slow note at once.
  std::erase_if(state.render_started, [&](const auto& entry) { return !plan.visible.contains(entry.first); });

  if (service) request(view, *service, plan, pages);
  // The ids are only handed over here, since the draw list built above may still refer to these
  // textures.
  for (const std::uint64_t texture : state.images.take_retired()) retired.push_back(texture);
  for (const std::uint64_t texture : preview_of(view).take_retired()) retired.push_back(texture);
  for (const std::uint64_t texture : state.signature_drag.take_retired()) retired.push_back(texture);
  // Grid images the Pages tab had asked for go while the grid is not shown.
  for (const std::uint64_t texture : organise_of(view).thumbnails.take_retired()) retired.push_back(texture);
}

// Starts rendering for a view before its first frame, by planning that frame and sending its
// requests. The area, scale and strip edge should match what show will use, otherwise the images
// are made for another layout.
void prefetch(DocView& view, engine::Document& document, Rect area, float pixels_per_point, float strip_right,
              const std::shared_ptr<shell::Waker>& wake) {
  std::vector<shell::TextureId> retired;  // nothing is stored yet
  render::raster::RenderService* service = sync_service(view, document, wake, retired);
  if (!service) return;
  const std::vector<PageExtent> pages = page_extents(document);
  // Planning gets this copy, so whatever it writes to the state does not reach the view.
  ViewState state = view.canvas;  // the first frame lays out anew
  request(view, *service,
          plan_frame(state, pages, area, pixels_per_point, canvas_state(view).images, pages_left_margin(strip_right)),
          pages);
}

// Earlier branches take precedence and some return, so a combination handled above does not also
// act as a plain arrow or page key further down. Scrolling is only added up here and shows when
// the next frame is planned.
void handle_keys(DocView& view, std::uint64_t page_count) {
  canvas::CanvasState& held = canvas_state(view);
  const auto pressed = [](shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); };
  ViewState& state = view.canvas;
  const bool command = ImGui::GetIO().KeyCtrl;
  const bool shift = ImGui::GetIO().KeyShift;
  if (command) {
    if (shift && (pressed(shell::Key::Equals) || pressed(shell::Key::Minus))) {
      // If both keys arrive together Minus wins and the view turns counter-clockwise.
      rotate_view(view, !pressed(shell::Key::Minus));
    } else if (pressed(shell::Key::Equals) || pressed(shell::Key::Minus)) {
      step_zoom(view, pressed(shell::Key::Equals));
    } else if (pressed(shell::Key::Num0)) {
      // Command + 1 to 9 pick tabs, so 0 is the only digit left to the view.
      state.fit = FitMode::Page;
      state.scroll_request = ScrollRequest{state.current_page, 0};
    }
  }
  // Alt + arrows and Command + brackets step through the history, so the
  // arrows below must not also turn the page.
  const bool alt = ImGui::GetIO().KeyAlt;
  if ((alt && !command && pressed(shell::Key::ArrowLeft)) || (command && pressed(shell::Key::OpenBracket))) {
    history_step(view, true, page_count);
    return;
  }
  if ((alt && !command && pressed(shell::Key::ArrowRight)) || (command && pressed(shell::Key::CloseBracket))) {
    history_step(view, false, page_count);
    return;
  }
  // Command + C copies the selected text; without a selection, or with one
  // that covers no text, the clipboard keeps what it holds.
  if (command && !shift && !alt && pressed(shell::Key::C) && held.text_selection) {
    const render::text::PageText* text = held.texts.find(held.text_selection->page);
    const std::string copied = text ? held.text_selection->text(*text) : std::string();
    if (!copied.empty()) ImGui::SetClipboardText(copied.c_str());
    return;
  }
  if (pressed(shell::Key::Home)) go_to_page(view, 0, page_count);
  // The count is checked because page_count - 1 would wrap around for an empty document.
  if (pressed(shell::Key::End) && page_count > 0) go_to_page(view, page_count - 1, page_count);
  const bool single = state.layout == PageLayout::Single;
  // In the Single layout Page Down turns the page; in the others it does so only with Command and
  // otherwise scrolls, at the end of this function.
  if (pressed(shell::Key::ArrowRight) || ((command || single) && pressed(shell::Key::PageDown))) {
    turn(view, true, page_count);
  }
  if (pressed(shell::Key::ArrowLeft) || ((command || single) && pressed(shell::Key::PageUp))) {
    turn(view, false, page_count);
  }
  if (command) return;
  // A step is the visible height less one scroll step, so some of the old view stays in sight: 800
  // points move by 760. Very low viewports still move by 40.
  const float page_step = std::max(view.viewport[3] - view.viewport[1] - kScrollStep, kScrollStep);
  // At the edge of a Single page the arrows turn to the next page's top
  // or the previous page's bottom.
  const std::optional<PageEdge> edge = state.page_edge;
  // The edge counts only for the page it was noted on; after a jump to another page it no longer
  // applies.
  const bool at_edge = single && edge && edge->page == state.current_page;
  if (pressed(shell::Key::ArrowDown)) {
    if (at_edge && edge->at_bottom) {
      turn(view, true, page_count);
    } else {
      state.scroll_dy += kScrollStep;
    }
  }
  if (pressed(shell::Key::ArrowUp)) {
    if (at_edge && edge->at_top && state.current_page > 0) {
      turn(view, false, page_count);
      // The turn has just requested the new page's top, and a fraction of 1 changes that to its
      // bottom, so reading backwards continues without a gap.
      state.scroll_request->fraction = 1;
    } else {
      state.scroll_dy -= kScrollStep;
    }
  }
  // The noted edge is used up by one arrow press, so the next one scrolls unless an edge has been
  // noted again.
  if (at_edge && (pressed(shell::Key::ArrowDown) || pressed(shell::Key::ArrowUp))) state.page_edge.reset();
  if (!single && pressed(shell::Key::PageDown)) state.scroll_dy += page_step;
  if (!single && pressed(shell::Key::PageUp)) state.scroll_dy -= page_step;
}

// Accepts "150" as well as "150%" and leaves the zoom alone on any error. A text made up only of
// percent signs is reported as empty.
base::Status<std::string> set_zoom_percent(DocView& view, std::string_view value) {
  while (!value.empty() && value.back() == '%') value.remove_suffix(1);
  if (value.empty()) return base::err(std::string("cannot parse float from empty string"));
  float percent = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), percent);
  // The whole text must be consumed, so "150x" is refused although its start is a number.
  // from_chars ignores the locale and accepts no leading spaces or plus sign.
  if (error != std::errc() || end != value.data() + value.size())
    return base::err(std::string("invalid float literal"));
  // Written as a negated range check so that "nan", which from_chars can parse, is refused too;
  // every comparison with it is false.
  if (!(percent >= kMinZoom * 100 && percent <= kMaxZoom * 100)) {
    return base::err(std::string("zoom accepts a percentage from 8 to 6400"));
  }
  // The percentage becomes a factor, so 150 gives 1.5.
  zoom_about(view.canvas, percent / 100, std::nullopt, view.pages_on_screen, view.viewport);
  return base::ok_status<std::string>();
}

}  // namespace vl::desktop::canvas
