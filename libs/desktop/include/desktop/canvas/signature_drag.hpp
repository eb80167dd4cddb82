// A placed signature or initials picture dragged or resized on its page:
// the rendered page still shows the picture at its old place until the
// edit is applied and the page drawn again, so meanwhile the canvas paints
// the page without it (rendered from the engine's copy without that
// comment, by a renderer of its own) and the picture at the comment's
// current rectangle. One record per document view; UI thread only.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "desktop/canvas/canvas_frame.hpp"
#include "desktop/core/quick_tool.hpp"
#include "desktop/models/comment_state.hpp"
#include "engine/edit.hpp"
#include "shell/context.hpp"

namespace vl::engine {
class Document;
}

namespace vl::render::raster {
class RenderService;
}

namespace vl::desktop {

struct SignatureDragKey {
  std::uint64_t revision = 0;  // the document's revision when the key was made
  std::uint64_t page = 0;
  std::uint64_t index = 0;
  bool operator==(const SignatureDragKey&) const = default;
};

struct SignaturePreview {
  shell::TextureId signature = 0;
  // One worker over the document without the signature.
  std::shared_ptr<render::raster::RenderService> renderer = nullptr;
  std::optional<std::uint64_t> requested = std::nullopt;  // scale key of the last background asked for
  std::optional<std::uint64_t> shown = std::nullopt;      // scale key of the background held
  std::optional<shell::TextureId> background = std::nullopt;
  std::int64_t rotation = 0;  // degrees the page had when the picture was placed
  float opacity = 1;
  // An applied edit moved or resized the comment; the page's fresh image
  // has not arrived yet.
  bool moved = false;
};

struct SignatureDrag {
  std::optional<SignatureDragKey> key;
  std::optional<SignaturePreview> preview;
  std::optional<float> aspect;  // width / height of the picture as shown on its page

  bool matches(std::uint64_t page, std::uint64_t index) const;
  // What the comment tools hold a resized signature to.
  std::optional<float> aspect_for(std::uint64_t page, std::uint64_t index) const;
  // The page's fresh image was uploaded: the preview, no longer moved.
  SignaturePreview* take_moved(std::uint64_t page);
  // After every edit applied to the document: a move or resize of this
  // comment keeps the preview (only the signature moved); anything else
  // empties the state.
  void after_edit(const engine::Edit& edit, std::uint64_t revision);
  // Textures of dropped previews, for the window to destroy.
  std::vector<shell::TextureId> take_retired() { return std::exchange(retired_, {}); }
  // Empties the state, or only drops the preview; their textures are
  // retired, for the window to destroy once no frame draws them.
  void reset();
  void drop_preview();
  void retire(shell::TextureId texture) { retired_.push_back(texture); }

 private:
  std::vector<shell::TextureId> retired_;
};

namespace signature_drag {

// The background's scale (pixels per point, its longest side at most 2048
// pixels) and its key: the scale × 1000 cut to a whole number.
struct BackgroundScale {
  float scale = 1;
  std::uint64_t key = 0;
};
BackgroundScale background_scale(float page_width, float page_height, float render_scale);
// Width ÷ height of a picture as shown on a page of page_rotation placed
// when the page had picture_rotation.
float shown_aspect(std::uint32_t width, std::uint32_t height, std::int64_t page_rotation,
                   std::int64_t picture_rotation);
// The picture's alpha for its opacity: nearest, halves away from zero,
// within 0..255.
std::uint8_t tint_alpha(float opacity);

// Once per document per frame. source: the selected comment while the
// select or a fill-and-sign tool is current and comments are drawn.
void update(SignatureDrag& state, shell::Context& context, const engine::Document& document,
            std::optional<comments::CommentRef> source, float render_scale);

// What the canvas knows of one placed page.
struct PagePaint {
  QuickTool tool;
  std::uint64_t page = 0;
  const canvas::PagePlacement& placement;
};
void paint(const SignatureDrag& state, ImDrawList& list, const engine::Document& document, const PagePaint& page,
           const std::optional<comments::Drag>& drag, std::optional<comments::ScreenPoint> pointer);

}  // namespace signature_drag
}  // namespace vl::desktop
