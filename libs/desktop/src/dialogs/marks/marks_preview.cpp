#include "marks_preview.hpp"

#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/core/jobs.hpp"
#include "engine/engine.hpp"

namespace vl::desktop::marks_ui {
namespace {

constexpr const char* kSlot = "marks-preview";

}  // namespace

base::Result<render::raster::PageImage, std::string> marked_page(const WorkerCopy& copy, const engine::Edit& edit,
                                                                 std::uint64_t page, float scale) {
  engine::Engine engine;
  VL_TRY(const engine::DocumentId id, reopen(engine, copy));
  [[maybe_unused]] const base::Status<engine::EngineError> applied = engine.apply(id, edit);
  const engine::Document* marked = engine.document(id);
  if (!marked) return base::err(copy.name + " could not be read again");
  render::raster::Renderer renderer = marked->page_renderer();
  render::raster::PageImage image = renderer.render({.page = page, .tag = 0, .region = std::nullopt, .scale = scale});
  if (!image.ok()) return base::err(std::move(*image.error));
  return image;
}

MarksPreview::Shown MarksPreview::picture(Ctx& ctx, const PreviewKey& key, std::uint64_t page_count) {
  if (drawn_ != key && ctx.window() && !ctx.jobs().busy(kSlot)) ask(ctx, key, page_count);
  return {texture_, drawn_ == key && texture_ != 0};
}

void MarksPreview::ask(Ctx& ctx, const PreviewKey& key, std::uint64_t page_count) {
  if (copied_ != key.document || !copy_) {
    base::Result<WorkerCopy, std::string> copy = worker_copy(ctx.engine(), key.document.document);
    if (!copy.ok()) return;
    copy_ = std::make_shared<const WorkerCopy>(std::move(copy).value());
    copied_ = key.document;
  }
  JobSpec spec;
  spec.name = kSlot;
  spec.thread = "vellarin-marks";
  spec.slot = kSlot;
  // Not stamped: a picture of a document changed meanwhile is shown until
  // the one of the new revision comes, which the changed key asks for.
  spec.background = true;
  // An empty watermark text previews as the hint its box shows.
  MarksState shown = key.settings;
  shown.watermark.text = watermark_preview_text(shown.watermark.text);
  auto edit = std::make_shared<const engine::Edit>(build_edit(shown, key.kind, page_count));
  auto work = [copy = copy_, edit, page = key.page, scale = key.scale](JobProgress&) {
    return marked_page(*copy, *edit, page, scale);
  };
  auto done = [this, key](Ctx& ctx, base::Result<render::raster::PageImage, std::string> image) {
    // A picture that can't be drawn is not asked for again until the
    // settings change; meanwhile the blank page shows the mark.
    drawn_ = key;
    if (texture_ != 0) ctx.retired().push_back(std::exchange(texture_, 0));
    if (!image.ok() || !ctx.window()) return;
    const render::raster::PageImage& page = image.value();
    if (page.width == 0 || page.height == 0 || page.pixels.size() < std::size_t{page.width} * page.height * 4) return;
    texture_ = ctx.window()->create_texture(page.width, page.height, page.pixels);
  };
  static_cast<void>(ctx.jobs().start<render::raster::PageImage>(std::move(spec), std::move(work), std::move(done)));
}

void MarksPreview::drop(std::vector<shell::TextureId>& retired) {
  if (texture_ != 0) retired.push_back(texture_);
  texture_ = 0;
  drawn_.reset();
  copied_.reset();
  copy_.reset();
}

}  // namespace vl::desktop::marks_ui
