/*
 * Shows a placed picture live while its comment is dragged, by painting the page rendered without
 * it and then the picture on top. update() follows the source comment: a new key rebuilds the
 * preview, and later calls request and collect the background for the current scale. paint() draws
 * once a background exists, either during a drag of this comment or after its edit until
 * take_moved() is called. Textures that are done with go to a retired list instead of being
 * released here.
 */
#include "desktop/canvas/signature_drag.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "desktop/canvas/comment_layer.hpp"
#include "engine/session.hpp"
#include "engine/signature_image.hpp"
#include "page_paint.hpp"
#include "render/raster/render_service.hpp"

namespace vl::desktop {
namespace {

// The background's longest side in pixels at most.
constexpr float kMaxBackgroundSide = 2048;
// While the background is on its way the window looks again this soon.
constexpr double kPollSeconds = 0.016;

// Only a move or resize of this very comment counts; for any other edit after_edit() resets the
// state.
bool is_comment(const engine::Edit& edit, const SignatureDragKey& key) {
  const engine::CommentAddress self{key.page, key.index};
  if (const auto* move = std::get_if<engine::MoveComment>(&edit.value())) return move->comment == self;
  if (const auto* resize = std::get_if<engine::ResizeComment>(&edit.value())) return resize->comment == self;
  return false;
}

bool is_dragged(const comments::Drag& drag, const comments::CommentRef& self) {
  if (const auto* move = std::get_if<comments::MoveDrag>(&drag)) return move->comment == self;
  if (const auto* resize = std::get_if<comments::ResizeDrag>(&drag)) return resize->comment == self;
  return false;
}

// The result points into the document's view, so it is looked up anew for each use and not stored.
const render::inspect::AnnotationInfo* find_comment(const engine::Document& document, std::uint64_t page,
                                                    std::uint64_t index) {
  for (const render::inspect::AnnotationInfo& comment : document.view().annotations) {
    if (comment.page == page && comment.index == index) return &comment;
  }
  return nullptr;
}

// The picture and the renderer of the page without it; nothing when the
// comment holds no placed picture or it cannot be read.
void prepare(SignatureDrag& state, shell::Context& context, const engine::Document& document,
             const SignatureDragKey& key) {
  const render::inspect::AnnotationInfo* comment = find_comment(document, key.page, key.index);
  if (!comment || comment->subtype != "Stamp" || comment->locked) return;
  auto read = engine::signature_image::read_placed(document, key.page, key.index);
  if (!read.ok() || !read.value()) return;
  engine::signature_image::PlacedSignature& placed = *read.value();
  const auto& pages = document.view().pages;
  const std::int64_t page_rotation = key.page < pages.size() ? pages[key.page].rotation : 0;
  const engine::signature_image::SignatureImage& picture = placed.picture;
  // The aspect is set before the pixels are checked, so aspect_for() can answer even for a comment
  // that gets no preview.
  state.aspect = signature_drag::shown_aspect(picture.width, picture.height, page_rotation, placed.rotation);
  if (!picture.pixels) return;
  const shell::TextureId signature = context.create_texture(picture.width, picture.height, picture.pixels->span());
  if (signature == 0) return;
  state.preview = SignaturePreview{
      .signature = signature,
      .renderer = std::make_shared<render::raster::RenderService>(placed.without, 1, document.render_options()),
      .requested = std::nullopt,
      .shown = std::nullopt,
      .background = std::nullopt,
      .rotation = placed.rotation,
      .opacity = static_cast<float>(placed.opacity),
      .moved = false};
}

}  // namespace

// Unlike aspect_for(), this also needs a preview to exist.
bool SignatureDrag::matches(std::uint64_t page, std::uint64_t index) const {
  return key && key->page == page && key->index == index && preview;
}

std::optional<float> SignatureDrag::aspect_for(std::uint64_t page, std::uint64_t index) const {
  if (key && key->page == page && key->index == index) return aspect;
  return std::nullopt;
}

// Clearing the flag ends the painting that outlasts a drag. The pointer refers into this state and
// is invalid after the next reset() or drop_preview().
SignaturePreview* SignatureDrag::take_moved(std::uint64_t page) {
  if (!key || key->page != page || !preview) return nullptr;
  preview->moved = false;
  return &*preview;
}

// The key takes the edit's revision so that update() does not see a new key and rebuild the
// preview. The moved flag keeps the picture painted once the drag itself has ended.
void SignatureDrag::after_edit(const engine::Edit& edit, std::uint64_t revision) {
  if (key && matches(key->page, key->index) && is_comment(edit, *key)) {
    key->revision = revision;
    preview->moved = true;
    return;
  }
  reset();
}

void SignatureDrag::reset() {
  drop_preview();
  key.reset();
  aspect.reset();
}

// The texture ids are handed to the retired list first, as they would be lost with the preview.
// Key and aspect stay, so update() does not prepare the same comment again.
void SignatureDrag::drop_preview() {
  if (!preview) return;
  if (preview->signature != 0) retired_.push_back(preview->signature);
  if (preview->background) retired_.push_back(*preview->background);
  preview.reset();
}

namespace signature_drag {

// Limits the scale so the longest side fits the maximum, and names it by a key in whole
// thousandths. A page of 1000 by 4096 at render scale 2 gets 2048 / 4096 = 0.5 and key 500. Scales
// of 0.5001 and 0.5004 share that key, so tiny zoom changes need no new background.
BackgroundScale background_scale(float page_width, float page_height, float render_scale) {
  const float longest = std::max({page_width, page_height, 1.0f});
  const float scale = std::min(render_scale, kMaxBackgroundSide / longest);
  const double key = std::trunc(static_cast<double>(scale) * 1000);
  constexpr double kLargest = static_cast<double>(std::numeric_limits<std::uint64_t>::max());
  // NaN and negative scales make key 0.
  if (!(key > 0)) return {scale, 0};
  if (key >= kLargest) return {scale, std::numeric_limits<std::uint64_t>::max()};
  return {scale, static_cast<std::uint64_t>(key)};
}

// A quarter turn between page and picture swaps the sides: 400 by 200 has aspect 2, but 0.5 on a
// page rotated by 90 when the picture's rotation is 0.
float shown_aspect(std::uint32_t width, std::uint32_t height, std::int64_t page_rotation,
                   std::int64_t picture_rotation) {
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  // The remainder of a negative difference is negative in C++, so 180 is added and the remainder
  // taken again: -90 becomes 90.
  const std::int64_t turn = ((page_rotation - picture_rotation) % 180 + 180) % 180;
  return turn == 0 ? aspect : 1 / aspect;
}

// Opacity 0.5 gives 127.5, rounded to 128. NaN and negative values become 0 and values above 1 end
// at 255, so the cast stays in range.
std::uint8_t tint_alpha(float opacity) {
  const float alpha = std::round(opacity * 255);
  if (!(alpha > 0)) return 0;
  return static_cast<std::uint8_t>(std::min(alpha, 255.0f));
}

// Must be called repeatedly while a comment is a drag source, since each call polls the renderer
// once for the background.
void update(SignatureDrag& state, shell::Context& context, const engine::Document& document,
            std::optional<comments::CommentRef> source, float render_scale) {
  std::optional<SignatureDragKey> current;
  if (source) current = SignatureDragKey{document.revision(), source->page, source->index};
  // A different revision, page or index starts over. The key is stored whether or not prepare()
  // succeeds, so a comment without a usable picture is not read again on each call.
  if (current != state.key) {
    state.reset();
    state.key = current;
    if (current) prepare(state, context, document, *current);
  }
  const auto& pages = document.view().pages;
  if (!state.key || !state.preview || state.key->page >= pages.size()) return;
  const std::uint64_t page = state.key->page;
  const BackgroundScale scale = background_scale(pages[page].width, pages[page].height, render_scale);
  SignaturePreview& preview = *state.preview;
  // One request goes out per scale key. Until its answer comes, the previous background stays and
  // is painted at the new size.
  if (preview.requested != scale.key) {
    preview.renderer->submit({render::raster::RenderRequest{
        .page = page, .tag = scale.key, .region = std::nullopt, .scale = scale.scale, .text_only = false}});
    preview.requested = scale.key;
  }
  // The tag holds the scale key, so an answer for an earlier zoom is discarded.
  if (std::optional<render::raster::PageImage> answer = preview.renderer->poll();
      answer && answer->request.tag == scale.key) {
    // After a failed render the key remains without a preview, so nothing is tried again until the
    // key changes.
    if (!answer->ok()) {
      state.drop_preview();
      return;
    }
    if (const shell::TextureId background = context.create_texture(answer->width, answer->height, answer->pixels)) {
      // The old background is retired only when its replacement exists, which leaves no gap in the
      // painting.
      if (preview.background) state.retire(*preview.background);
      preview.background = background;
      preview.shown = scale.key;
    }
  }
  if (preview.shown != scale.key) context.request_repaint_after(kPollSeconds);
}

// Paints only on the key's page, and not while comments are hidden or a quick tool other than
// FillSign is chosen.
void paint(const SignatureDrag& state, ImDrawList& list, const engine::Document& document, const PagePaint& page,
           const std::optional<comments::Drag>& drag, std::optional<comments::ScreenPoint> pointer) {
  if (!state.key || !state.preview || state.key->page != page.page) return;
  if ((page.tool.tag != QuickToolTag::None && page.tool.tag != QuickToolTag::FillSign) || document.comments_hidden()) {
    return;
  }
  const SignaturePreview& preview = *state.preview;
  const comments::CommentRef self{state.key->page, state.key->index};
  // Without the moved flag the picture would stop being painted as soon as the drag ends.
  const bool active = (drag && is_dragged(*drag, self)) || preview.moved;
  if (!active || !preview.background) return;
  const auto& pages = document.view().pages;
  const render::inspect::AnnotationInfo* comment = find_comment(document, self.page, self.index);
  if (!comment || page.page >= pages.size()) return;
  const comments::PageContext context{
      page.tool, page.page, page.placement, &pages[page.page], document.view().annotations, document.can_comment()};
  const canvas::Rect shown = comments::live_rect(context, *comment, drag, pointer);
  const canvas::Rect& r = page.placement.rect;
  // A picture dragged past the page's edge is cut off there.
  list.PushClipRect(ImVec2(r[0], r[1]), ImVec2(r[2], r[3]), true);
  canvas::paint_page_image(list, page.placement, *preview.background, {0, 0, 1, 1});
  // The picture turns with the page since it was placed, and with the view.
  const std::int64_t turn = pages[page.page].rotation - preview.rotation + page.placement.rotation;
  // The tint lowers colour and alpha alike, so opacity 0.5 puts 128 in all four channels.
  const ImU32 alpha = tint_alpha(preview.opacity);
  canvas::paint_transformed_image(list, preview.signature, shown, turn, IM_COL32(alpha, alpha, alpha, alpha));
  list.PopClipRect();
}

}  // namespace signature_drag
}  // namespace vl::desktop
