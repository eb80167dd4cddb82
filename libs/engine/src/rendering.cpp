// Drawing a session's pages: its render bytes and options, and the
// renderers made over them.
#include "engine/rendering.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "annot/comment_list.hpp"
#include "base/read_only_bytes.hpp"
#include "base/usable_cores.hpp"
#include "detail/failure.hpp"
#include "engine/engine.hpp"
#include "forms/viewer_appearances.hpp"
#include "interp/document.hpp"
#include "interp/settings.hpp"
#include "xfa/form.hpp"

namespace vl::engine {

namespace {

// The comments' display copy, then the form values' appearances made over
// it, saved as an update of the source; the source itself when neither made
// a copy.
template <typename Values>
FileBytes saved_display(const cos::Document& document, const FileBytes& source, std::optional<cos::Document> display,
                        const Values& with_values_of) {
  // A failure while building them leaves every widget as it is stored.
  auto with_values = detail::capture_failure([&] { return with_values_of(display ? *display : document); });
  if (with_values.ok() && *with_values) display = std::move(*with_values);
  if (!display) return source;
  auto saved = display->save_incremental(cos::SaveOptions::defaults());
  if (!saved.ok()) return source;
  return std::make_shared<const base::ReadOnlyBytes>(std::move(saved->bytes));
}

// Every page of the parse's walk, in page order; none when one cannot be
// told.
std::optional<std::vector<cos::ObjectId>> walked_page_ids(const interp::Document& parse) {
  std::vector<cos::ObjectId> ids;
  const std::size_t count = parse.page_count();
  ids.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<cos::ObjectId> id = parse.page_id(i);
    if (!id) return std::nullopt;
    ids.push_back(*id);
  }
  return ids;
}

}  // namespace

FileBytes render_bytes(const cos::Document& document, const FileBytes& source, const interp::Document* parse) {
  std::optional<cos::Document> display;
  std::optional<std::vector<cos::ObjectId>> pages;
  if (parse) {
    // The pages and their annotation lists as the parse's walk read them.
    display = annot::with_missing_appearances_walked(document, parse->page_annotations());
    pages = walked_page_ids(*parse);
  } else {
    display = annot::with_missing_appearances(document);
  }
  return saved_display(document, source, std::move(display), [&](const cos::Document& shown) {
    if (pages) return forms::with_viewer_appearances_walked(shown, *pages, parse->page_annotations());
    return forms::with_viewer_appearances(shown);
  });
}

FileBytes file_render_bytes(const FileBytes& file, const std::optional<std::string>& password) {
  // A session opened on the file, as the window opens one, so that a
  // dynamic form is drawn laid out from its template with its opening
  // scripts run. A file no session opens, or a failure on the way, is drawn
  // as it is.
  auto drawn = detail::capture_failure([&] {
    Engine engine;
    const auto opened = engine.open("", std::nullopt, file, password);
    const Document* session = opened.ok() ? engine.document(*opened) : nullptr;
    return session != nullptr ? session->render_bytes() : file;
  });
  return drawn.ok() ? *drawn : file;
}

PageDrawing page_drawing(const FileBytes& file, const std::optional<std::string>& password, std::uint64_t page) {
  const std::uint64_t pages[] = {page};
  return page_drawing(file, password, pages);
}

PageDrawing page_drawing(const FileBytes& file, const std::optional<std::string>& password,
                         std::span<const std::uint64_t> pages, std::shared_ptr<const interp::Document> parse) {
  // A file the file layer cannot read, pages it cannot find (the renderer
  // reports that) or a failure on the way: the file is drawn as it is.
  auto drawing = detail::capture_failure([&]() -> PageDrawing {
    if (!parse) {
      auto parsed = interp::Document::parse(file, password);
      if (!parsed.ok()) return {file, nullptr};
      parse = std::move(parsed).value();
    }
    // A dynamic form's pages are laid out from its template by a session.
    if (vl::xfa::needs_layout(parse->file())) {
      FileBytes laid_out = file_render_bytes(file, password);
      const bool is_form = laid_out != file;
      return {std::move(laid_out), nullptr, is_form};
    }
    std::vector<cos::ObjectId> ids;
    for (const std::uint64_t page : pages) {
      if (const std::optional<cos::ObjectId> id = parse->page_id(page)) ids.push_back(*id);
    }
    if (ids.empty()) return {file, parse};
    const cos::Document& document = parse->file();
    FileBytes drawn =
        saved_display(document, file, annot::with_missing_appearances(document, ids),
                      [&](const cos::Document& shown) { return forms::with_viewer_appearances(shown, ids); });
    return {drawn, drawn == file ? parse : nullptr};
  });
  return drawing.ok() ? *drawing : PageDrawing{file, nullptr};
}

std::size_t render_worker_count() { return std::clamp<std::size_t>(base::usable_cores(), 2, 8) - 1; }

std::shared_ptr<render::raster::RenderService> Document::render_service() {
  if (!render_service_) {
    render_service_ = std::make_shared<render::raster::RenderService>(
        render_bytes_, render_worker_count(), render_options_, render::raster::ServiceSetup{}, render_parse_);
  }
  return render_service_;
}

void Document::drop_render_service() {
  if (!render_service_) return;
  // A service only detaches its workers when dropped; their handles are
  // kept so that the engine can wait for them before the process ends,
  // when the libraries they call into are torn down under them.
  for (render::raster::WorkerHandle& worker : render_service_->shutdown())
    retired_workers_.push_back(std::move(worker));
  render::raster::prune_finished(retired_workers_);
  render_service_.reset();
}

std::vector<render::raster::WorkerHandle> Document::stop_rendering() {
  drop_render_service();
  return std::exchange(retired_workers_, {});
}

render::raster::Renderer Document::page_renderer() const { return {render_bytes_, render_options_, render_parse_}; }

void Document::rebuild_renderer() {
  auto layers = std::make_shared<std::vector<interp::LayerState>>();
  layers->reserve(view_.layers.size());
  for (const auto& layer : view_.layers) layers->push_back({layer.id, layer.visible});
  render_options_.layers = std::move(layers);
  drop_render_service();
}

void Document::set_render_bytes(FileBytes bytes, const std::shared_ptr<const interp::Document>& parse) {
  render_parse_ = parse && parse->file().data() == bytes ? parse : nullptr;
  render_bytes_ = std::move(bytes);
  drop_render_service();
}

ExportSnapshot export_snapshot(const Document& session) {
  ExportSnapshot snapshot{
      session.signatures(), session.source_bytes(), session.render_bytes(), session.render_options(), {}};
  snapshot.page_sizes.reserve(session.view().pages.size());
  for (const auto& page : session.view().pages) snapshot.page_sizes.emplace_back(page.width, page.height);
  return snapshot;
}

std::unique_ptr<render::raster::RenderService> snapshot_renderer(const ExportSnapshot& snapshot) {
  return std::make_unique<render::raster::RenderService>(snapshot.render_bytes, 1, snapshot.render_options);
}

}  // namespace vl::engine
