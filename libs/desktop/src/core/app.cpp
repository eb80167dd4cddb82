#include "desktop/core/app.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <filesystem>

#include "command_table/commands.hpp"
#include "desktop/canvas/canvas.hpp"
#include "desktop/canvas/find_overlay.hpp"
#include "desktop/canvas/layer_links.hpp"
#include "desktop/canvas/notice_bar.hpp"
#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "dialogs/print/print_dialog.hpp"
#include "platform/desktop_theme.hpp"
#include "render/raster/render_service.hpp"
#include "settings_members.hpp"
#include "settings_record.hpp"
#include "tools/crop/crop_tool.hpp"
#include "tools/form_fields/form_fields_tool.hpp"
#include "tools/link/link_tool.hpp"
#include "tools/measure/measure_tool.hpp"
#include "tools/zoom_snap/zoom_snap_tool.hpp"
#include "units.hpp"
#include "workflows/print/print_workflow.hpp"
#include "workflows/session/session_workflow.hpp"

namespace vl::desktop {
namespace {

constexpr float kMargin = 8;

}  // namespace

std::string window_title(const std::string& document_title) {
  if (document_title.empty()) return "Vellarin";
  return document_title + " \u2014 Vellarin";
}

App::App() {
  register_commands();
  // The link, crop and form tools ask for their dialogs.
  requests_.expect<OpenLinkDialog>();
  requests_.expect<ConfirmAddress>();
  requests_.expect<AskPassword>();
  requests_.expect<ChooseImage>();
  requests_.expect<PickFiles>();
  requests_.answer<AddTab>([this](Ctx&, AddTab asked) { add_tab(asked.document, std::move(asked.recovery)); });
  requests_.expect<DropPasswordPrompt>();
  requests_.expect<OpenPageBoxes>();
  requests_.expect<OpenDuplicateField>();
  requests_.expect<OpenFieldProperties>();
  requests_.expect<OpenSharedFieldProperties>();
  requests_.expect<OpenSignatureDialog>();
  requests_.expect<ShowCommentTool>();
  requests_.expect<OpenReplacePages>();
  // The units' stored members still kept in the settings record.
  stored::add_members(setting_table_, settings_);
  requests_.expect<CombineFiles>();
  requests_.expect<InsertFiles>();
  requests_.expect<DropFiles>();
  requests_.expect<RememberSession>();
  requests_.expect<ForgetSession>();
  requests_.expect<StoreSession>();
  requests_.expect<ReopenSession>();
  requests_.expect<RequestQuit>();
  requests_.expect<ContinueClose>();
  requests_.expect<StartRecovery>();
  requests_.expect<KeepRecoveryCopy>();
  requests_.expect<OfferRecoveryAgain>();
  requests_.expect<ForgetRecoveryCopy>();
  requests_.expect<RestartAutosaveTimer>();
  requests_.answer<SavePrintPdf>([this](Ctx&, SavePrintPdf asked) {
    const engine::Document* document = engine_.document(asked.document);
    if (!document) return;
    ask_save_path(SaveRequest{asked.document, std::nullopt, std::move(asked.pdf), std::nullopt},
                  proposed_folder(*document) / asked.proposed);
  });
  requests_.answer<OpenResult>(
      [this](Ctx&, OpenResult made) { open_result(std::move(made.name), std::move(made.bytes), made.message); });
  // The measuring tool and panel ask for the export; the save goes with
  // the other saves.
  requests_.answer<ExportMeasurements>([this](Ctx&, ExportMeasurements) { export_measurements(); });
  requests_.answer<CloseTab>([this](Ctx&, CloseTab asked) { close_document_at(asked.index); });
  // A document saved to its file closes at once; one that needs its file
  // chosen first goes on closing from the save (continue_close).
  requests_.answer<SaveThenClose>([this](Ctx&, SaveThenClose asked) {
    if (save_document_then(asked.index, false, asked.then)) continue_close(asked.index, asked.then);
  });
  requests_.answer<OpenRecoveryCopy>([this](Ctx& ctx, OpenRecoveryCopy asked) {
    const std::string name = asked.meta.name;
    auto opened = open_pdf_bytes(name, std::nullopt, std::move(asked.bytes), std::nullopt, std::move(asked.meta));
    if (!opened.ok()) asked.failed(ctx, opened.error());
  });
  register_units(registry_);
}

print_ui::PrintSettings& App::print_settings() {
  return static_cast<PrintDialog*>(registry_.find("dialog.print"))->state();
}

void App::set_print_jobs(std::unique_ptr<print_ui::PrintJobs> jobs) {
  static_cast<PrintWorkflow*>(registry_.find("workflow.print"))->set_jobs(std::move(jobs));
}

LastSession App::capture_session() const { return SessionWorkflow::capture(ctx_); }

LastSession App::session_to_store() const {
  return static_cast<const SessionWorkflow*>(registry_.find("workflow.session"))->to_store(ctx_, quit_confirmed());
}

void App::reopen_last_session(const std::vector<std::string>& given) {
  // Those a recovery copy holds are offered instead.
  std::vector<std::string> skip = given;
  for (const RecoveryMeta& meta : offered_recoveries()) {
    if (meta.path) skip.push_back(*meta.path);
  }
  requests_.ask(ctx_, ReopenSession{std::move(skip), [this](Ctx&, const std::string& path) { open_file(path); }});
}

std::optional<crop::CropDrag> App::crop_drag() const {
  const DocView* view = tabs_.active_view();
  return view ? static_cast<const CropTool*>(registry_.find("tool.crop"))->drag(view->id) : std::nullopt;
}

link_ui::LinkToolState& App::link_tool_state() {
  return static_cast<LinkTool*>(registry_.find("tool.link"))->state(tabs_.active_view()->id);
}

bool App::run_measure_command(std::string_view id) { return MeasureTool::run(ctx_, id); }

bool App::form_authoring() const {
  return static_cast<const FormFieldsTool*>(registry_.find("tool.form_fields"))->authoring();
}

std::optional<std::string> App::context_field() const {
  const DocView* view = tabs_.active_view();
  return view ? static_cast<const FormFieldsTool*>(registry_.find("tool.form_fields"))->context_field(view->id)
              : std::nullopt;
}

ZoomSnapTool& App::zoom_snap_tool() { return *static_cast<ZoomSnapTool*>(registry_.find("tool.zoom_snap")); }

base::Status<std::string> App::fit_visible(std::size_t doc_index) {
  if (doc_index >= tabs_.views().size()) return base::err(std::string("no document"));
  return zoom_snap_tool().fit_visible(ctx_, tabs_.views()[doc_index]);
}

void App::on_page_drag(std::size_t doc_index, const zoom_snap::PageDrag& drag) {
  if (doc_index < tabs_.views().size()) zoom_snap_tool().on_page_drag(ctx_, tabs_.views()[doc_index], drag);
}

base::Result<std::array<std::uint32_t, 2>, std::string> App::take_snapshot(std::size_t doc_index, std::uint64_t page,
                                                                           const Rect& area) {
  if (doc_index >= tabs_.views().size()) return base::err(std::string("no document"));
  return zoom_snap_tool().take_snapshot(ctx_, tabs_.views()[doc_index], page, area);
}

const std::optional<zoom_snap::Snapshot>& App::last_snapshot() { return zoom_snap_tool().last_snapshot(); }

App::~App() {
  requests_.ask(ctx_, ForgetRecoveryCopiesIfSaved{});
  // The page renderers' workers must not wake a window that is gone.
  for (DocView& view : tabs_.views()) {
    if (view.service) view.service->set_ready_hook(nullptr);
  }
}

void App::go_to_page(std::uint64_t page) {
  DocView* view = active_view();
  if (!view) return;
  const engine::Document* document = engine_.document(view->id);
  if (!document) return;
  canvas::go_to_page(*view, page, document->view().pages.size());
}

bool App::command_enabled(std::string_view id) const { return commands_.enabled(ctx_, id); }

base::Status<std::string> App::run_command(std::string_view id) { return commands_.run(ctx_, id); }

void App::queue_command(std::string id) {
  commands_.queue(ctx_, std::move(id));
  wake_->wake();
}

void App::raw_input(shell::Context& context, std::vector<shell::Event>& events) {
  if (plugin_) plugin_->input_hook(context, events);
  theme::follow_pixel_density(context.pixels_per_point());
  ui_scale::apply(ui_scale::effective(settings_.ui_scale), applied_ui_scale_);
}

void App::after_frame(shell::Context& context) {
  if (plugin_) plugin_->output_hook(context, widgets_.tree());
}

void App::save(shell::Storage& storage) {
  requests_.ask(ctx_, StoreSession{quit_confirmed()});
  nlohmann::json record = save_core_settings(settings_, engine_);
  setting_table_.save(record);
  storage.set_string(kSettingsKey, record.dump());
}

void App::load_settings(std::string_view text) {
  const std::optional<nlohmann::json> record = read_settings_record(text);
  if (!record) return;
  load_core_settings(settings_, engine_, *record);
  setting_table_.load(*record);
}

void App::forget_view(DocView& view) {
  for (const std::uint64_t texture : view.images.clear()) retired_textures_.push_back(texture);
  view.preview.wanted({}, 0);
  for (const std::uint64_t texture : view.preview.take_retired()) retired_textures_.push_back(texture);
  view.organise.thumbnails.clear();
  for (const std::uint64_t texture : view.organise.thumbnails.take_retired()) retired_textures_.push_back(texture);
  if (view.service) view.service->set_ready_hook(nullptr);
}

void App::draw_workspace(shell::Context& context, shell::Size window) {
  if (panels_.mode() == Mode::Read) return draw_document(context, central_area(window));
  const std::optional<RightPanel> shown = settings_.docking.right_panel;
  const PanelHost::Bodies bodies{[&](Rect area) { draw_document(context, area); }};
  panels_.draw(ctx_, context, settings_.docking, active_view() != nullptr, central_area(window),
               theme::palette(dark_in_effect()), widgets_, notices_, bodies);
  // The user closing the side panel on the comments is remembered until
  // they ask for the comments again.
  if (shown == RightPanel::Comments && !settings_.docking.right_panel) settings_.comments_panel_closed = true;
}

Rect App::canvas_area(shell::Size window) const {
  if (panels_.mode() == Mode::Read) return central_area(window);
  return PanelHost::centre_area(settings_.docking, central_area(window), window);
}

float App::margin() { return ui_scale::px(kMargin); }

Rect App::central_area(shell::Size window) const {
  const float edge = margin();
  const Rect inside = panels_.inside_bars(ctx_, {0, 0, window.width, window.height});
  return {inside[0] + edge, inside[1] + edge, inside[2] - edge, inside[3] - edge};
}

void App::prefetch(shell::Size window, float pixels_per_point) {
  DocView* view = active_view();
  if (!view) return;
  auto document = engine_.document_mut(view->id);
  if (!document.ok()) return;
  Rect area = canvas_area(window);
  // The first frame puts the notice bar above the pages.
  if (canvas::document_notice(*document.value(), view->notice_dismissed, theme::palette(dark_in_effect()))) {
    area[1] = std::min(area[1] + canvas::notice_bar_height(), area[3]);
  }
  canvas::prefetch(*view, *document.value(), area, pixels_per_point, wake_);
}

void App::draw_document(shell::Context& context, Rect area) {
  DocView* view = active_view();
  if (!view) {
    if (showing_combine()) panels_.find(Slot::Centre, "combine")->draw(ctx_, area);
    return;
  }
  auto document = engine_.document_mut(view->id);
  if (!document.ok()) return;
  const theme::Palette& palette = theme::palette(dark_in_effect());
  const canvas::NoticeBarOutcome bar = canvas::show_notice_bar(
      *view, *document.value(), area, widgets_, palette, [this](std::string_view id) { return command_enabled(id); },
      settings_.highlight_fields);
  if (bar.command) queue_command(std::string(*bar.command));
  area = bar.rest;
  if (view->organise.shown) {
    if (PanelUnit* organise = panels_.find(Slot::Centre, "organise")) organise->draw(ctx_, area);
  } else {
    canvas::show(*view, *document.value(), {.ctx = ctx_, .wake = wake_, .retired = retired_textures_}, area);
    tools_.after_canvas(ctx_, *view);
    tools_.draw_strip(ctx_, area);
  }
  // The edit or page action the grid, a page tool or a key left is done
  // after the pages are drawn, and shows in the next frame.
  if (view->organise.pending_edit || view->organise.page_action) {
    requests_.ask(ctx_, RunPageRequest{});
    context.request_repaint();
  }
  if (view->address_to_open) {
    requests_.ask(ctx_, ConfirmAddress{*std::exchange(view->address_to_open, std::nullopt), LinkSource::Link});
  }
  canvas::apply_clicked_layer_states(engine_, *view);
}

}  // namespace vl::desktop
