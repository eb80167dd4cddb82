/*
 * Drives the program's frame and draws its workspace window. frame() first runs frame_logic, which
 * takes in finished work, dropped files and queued commands, then frame_ui, which draws the tool
 * bar, the document or combine view and the dialogs in that order. Drawing code mostly queues
 * commands, and those run in the logic step of a later frame. The settings record is shared by
 * both steps, by save and by load_settings. Textures given up by a view gather in one list and are
 * destroyed at the start of the next frame.
 */
#include "desktop/app.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <filesystem>

#include "command_table/commands.hpp"
#include "desktop/canvas/canvas.hpp"
#include "desktop/canvas/find_overlay.hpp"
#include "desktop/canvas/layer_links.hpp"
#include "desktop/canvas/notice_bar.hpp"
#include "desktop/fill_sign/fill_sign_tool.hpp"
#include "desktop/i18n.hpp"
#include "desktop/organise/organise_view.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "platform/desktop_theme.hpp"
#include "render/raster/render_service.hpp"
#include "settings_members.hpp"
#include "settings_record.hpp"
#include "units.hpp"

namespace vl::desktop {
namespace {

constexpr float kToolbarHeight = 40;
constexpr float kMargin = 8;

}  // namespace

// "report" gives "report — Vellarin"; an empty title gives the program's name with no dash.
std::string window_title(const std::string& document_title) {
  if (document_title.empty()) return "Vellarin";
  return document_title + " \u2014 Vellarin";
}

App::App() {
  register_commands();
  requests_.answer<OpenResult>(
      [this](Ctx&, OpenResult made) { open_result(std::move(made.name), std::move(made.bytes), made.message); });
  // The link, crop and form tools ask for their dialogs.
  requests_.expect<OpenLinkDialog>();
  requests_.expect<OpenPageBoxes>();
  requests_.expect<OpenDuplicateField>();
  requests_.expect<OpenFieldProperties>();
  requests_.expect<OpenSharedFieldProperties>();
  requests_.expect<OpenSignatureDialog>();
  // What the signature dialog asks of the tools and the file choices.
  requests_.answer<UseSignatureTool>([this](Ctx&, UseSignatureTool asked) {
    // Initials when they were asked for, the signature otherwise. What was held is dropped in the
    // same step, so that it does not outlast the change of tool.
    tools_.current() =
        fill_sign::quick_tool(asked.initials ? fill_sign::FillSignTool::Initials : fill_sign::FillSignTool::Sign);
    tools_.held().reset();
  });
  requests_.answer<ChooseFiles>(
      [this](Ctx&, ChooseFiles asked) { choose_files(asked.purpose, asked.several, std::move(asked.then)); });
  requests_.expect<OpenReplacePages>();
  // The units' stored members still kept in the settings record.
  stored::add_members(setting_table_, settings_);
  register_units(registry_);
}

App::~App() {
  forget_all_recovery_copies_if_saved();
  // The page renderers' workers must not wake a window that is gone.
  for (DocView& view : tabs_.views()) {
    if (view.service) view.service->set_ready_hook(nullptr);
  }
}

// Pages count from 0. Does nothing without an active view or when the engine holds no document for
// it; the page count goes along so that the canvas knows the document's end.
void App::go_to_page(std::uint64_t page) {
  DocView* view = active_view();
  if (!view) return;
  const engine::Document* document = engine_.document(view->id);
  if (!document) return;
  canvas::go_to_page(*view, page, document->view().pages.size());
}

bool App::command_enabled(std::string_view id) const { return commands_.enabled(ctx_, id); }

base::Status<std::string> App::run_command(std::string_view id) { return commands_.run(ctx_, id); }

// Unlike run_command, which runs at once and returns the outcome, this leaves the command for
// run_queued in frame_logic. A command queued while drawing has missed that step for this frame,
// so the wake makes sure that another frame comes even when no input does.
void App::queue_command(std::string id) {
  commands_.queue(ctx_, std::move(id));
  wake_->wake();
}

// The plugin comes first and may change the events in place. The scale is applied here, ahead of
// the frame, because frame_logic only compares it with applied_ui_scale_ and wakes the loop when
// they differ.
void App::raw_input(shell::Context& context, std::vector<shell::Event>& events) {
  if (plugin_) plugin_->input_hook(context, events);
  theme::follow_pixel_density(context.pixels_per_point());
  ui_scale::apply(ui_scale::effective(settings_.ui_scale), applied_ui_scale_);
}

// The tree is complete only now: begin_frame started it and the frame's widgets filled it.
void App::after_frame(shell::Context& context) {
  if (plugin_) plugin_->output_hook(context, widgets_.tree());
}

void App::save(shell::Storage& storage) {
  // The session read at start-up is written back as it was until it has
  // been reopened.
  if (settings_.reopen_last_session && !session_pending_) settings_.last_session = session_to_store();
  // One record holds both parts: the core settings make it, then the table adds its members to it.
  // load_settings reads them back in the same order.
  nlohmann::json record = save_core_settings(settings_, engine_);
  setting_table_.save(record);
  storage.set_string(kSettingsKey, record.dump());
}

// Text that yields no record leaves the settings as they were.
void App::load_settings(std::string_view text) {
  const std::optional<nlohmann::json> record = read_settings_record(text);
  if (!record) return;
  load_core_settings(settings_, engine_, *record);
  setting_table_.load(*record);
}

// The context is borrowed for this call only. Both pointers to it are cleared at the end, so a
// return added in the middle would leave them pointing at a context that may be gone.
void App::frame(shell::Context& context) {
  context_ = &context;
  ctx_.set_window(&context);
  ui_pixels_per_point_ = context.pixels_per_point();
  if (!waker_) {
    waker_ = context.waker();
    wake_->attach(waker_);
  }
  // These were retired during an earlier frame, whose draw lists could still name them and are
  // painted only after the drawing code has run. Destroying them at the moment of retiring would
  // pull them from under that painting.
  for (const shell::TextureId texture : retired_textures_) context.destroy_texture(texture);
  retired_textures_.clear();
  frame_logic(context);
  frame_ui(context);
  // The assignment inside the call records what the window was last asked for, so it is asked once
  // for each change and not every frame.
  if (full_screen_ != window_full_screen_) context.set_full_screen(window_full_screen_ = full_screen_);
  ctx_.set_window(nullptr);
  context_ = nullptr;
}

void App::frame_logic(shell::Context& context) {
  i18n::set_current(i18n::catalog_for_setting(settings_.language));
  // A changed scale is applied before the next frame begins.
  if (ui_scale::effective(settings_.ui_scale) != applied_ui_scale_) wake_->wake();
  follow_theme();
  theme::set_page_shadow(settings_.page_shadows_enabled, dark_in_effect());
  inbox_.drain(ctx_);
  jobs_.frame(ctx_);
  for (const FrameHook& hook : hooks_) hook(*this, context);
  run_recovery_timer(context.now());
  poll_printing();
  run_page_request();
  continue_pending_insert(context);
  // Back on the Home view after a tab, the Home page shows, not an old combine view.
  if (tabs_.active()) combine_.visible = false;
  for (const shell::Event& event : context.input().events) {
    if (std::holds_alternative<shell::CloseRequested>(event)) request_quit();
    // Dropped files go into the organise grid that shows, else each joins
    // the combine view when it shows (a folder with the PDFs in it and
    // below it), or opens as a tab of its own.
    if (const auto* dropped = std::get_if<shell::FilesDropped>(&event)) {
      for (const std::string& path : take_dropped_for_insert(dropped->paths, context.now())) {
        // Only absolute paths are opened; a relative one is skipped.
        if (!std::filesystem::path(path).is_absolute()) continue;
        // With an error code the folder test does not throw: a path that cannot be examined counts
        // as a file and is passed on as one.
        std::error_code error;
        if (!showing_combine())
          open_file(path);
        else if (std::filesystem::is_directory(path, error))
          open_folder_pdfs(path, true);
        else
          add_paths_to_combine({path});
      }
    }
  }
  commands_.run_queued(ctx_, !close_prompt_);
  // Tested after the queued commands, so that a quit confirmed by one of them closes the window in
  // the same frame. A close request by itself only calls request_quit.
  if (quit_confirmed_) context.close();
}

// title_ keeps the title last given to the window, which is set again only when the text differs.
// An active view without a document shows the bare program name.
void App::update_title(shell::Context& context) {
  std::string document_title;
  if (const DocView* view = active_view()) {
    if (const engine::Document* document = engine_.document(view->id)) document_title = document->display_title();
  } else if (showing_combine()) {
    document_title = i18n::tr("Combine files");
  }
  const std::string title = window_title(document_title);
  if (title != title_) {
    context.set_title(title);
    title_ = title;
  }
}

void App::frame_ui(shell::Context& context) {
  // Set again because the queued commands and hooks of frame_logic may have changed the language
  // since; the whole drawing then uses one catalog.
  i18n::set_current(i18n::catalog_for_setting(settings_.language));
  update_title(context);
  ctx_.set_palette(theme::palette(dark_in_effect()));
  const shell::Size size = context.window_size();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(size.width, size.height));
  // Begin reads the padding, so it is pushed before, and it stays pushed until the matching pop
  // after End.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ui_scale::px(kMargin), ui_scale::px(kMargin)));
  ImGui::Begin("##workspace", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
  // Starts a new accessibility tree, so every widget of the frame has to be drawn after this.
  widgets_.begin_frame(context.input(), size);
  draw_toolbar(context);
  draw_workspace(context, size);
  handle_keys();
  draw_password_prompt();
  draw_recovery_dialog();
  draw_print_dialog();
  dialogs_.draw(ctx_);
  draw_save_prompt();
  pickers_.draw(ctx_);
  draw_link_prompt();
  notices_.draw(context, widgets_);
  ImGui::End();
  ImGui::PopStyleVar();
  combine_upkeep();
  registry_.upkeep(ctx_);
}

void App::draw_toolbar(shell::Context&) {
  if (widgets_.button(i18n::tr("Open"))) {
    queue_command("file.open");
  }
  DocView* view = active_view();
  const engine::Document* document = view ? engine_.document(view->id) : nullptr;
  const std::uint64_t count = document ? document->view().pages.size() : 0;
  ImGui::SameLine();
  const std::uint64_t page = view ? view->canvas.current_page : 0;
  // The page > 0 test also guards the subtraction: page is unsigned, and page - 1 on the first
  // page would wrap to a huge number.
  if (widgets_.button(i18n::tr("Previous page"), view && page > 0)) go_to_page(page - 1);
  ImGui::SameLine();
  // Written as page + 1 < count since count - 1 would wrap with no document. With 3 pages and page
  // 2 showing, 3 < 3 fails, the button is disabled and the label reads "Page 3 of 3".
  if (widgets_.button(i18n::tr("Next page"), view && page + 1 < count)) go_to_page(page + 1);
  if (view && count > 0) {
    ImGui::SameLine();
    widgets_.label(i18n::fill(i18n::tr("Page {n} of {count}"),
                              {{"n", std::to_string(page + 1)}, {"count", std::to_string(count)}}));
  }
}

// Hands the view's textures to retired_textures_ instead of destroying them. The preview and
// thumbnails are emptied before take_retired is called, so that it also returns what they were
// still showing. The ready hook goes last, as in the destructor, and a view may have no service.
void App::forget_view(DocView& view) {
  for (const std::uint64_t texture : view.images.clear()) retired_textures_.push_back(texture);
  view.preview.wanted({}, 0);
  for (const std::uint64_t texture : view.preview.take_retired()) retired_textures_.push_back(texture);
  view.organise.thumbnails.clear();
  for (const std::uint64_t texture : view.organise.thumbnails.take_retired()) retired_textures_.push_back(texture);
  if (view.service) view.service->set_ready_hook(nullptr);
}

void App::draw_workspace(shell::Context& context, shell::Size window) {
  if (mode_ == Mode::Read) return draw_document(context, central_area(window));
  // A copy taken before drawing, as the panels are handed the docking settings and may change
  // them; the comparison below needs the state from before.
  const std::optional<RightPanel> shown = settings_.docking.right_panel;
  const PanelHost::Bodies bodies{[&](Rect area) { draw_document(context, area); },
                                 [&](std::string_view key, Rect area) {
                                   if (key == "measure") show_measure_panel(area);
                                 }};
  panels_.draw(context, settings_.docking, active_view() != nullptr, central_area(window),
               theme::palette(dark_in_effect()), widgets_, notices_, bodies);
  // The user closing the side panel on the comments is remembered until
  // they ask for the comments again.
  if (shown == RightPanel::Comments && !settings_.docking.right_panel) settings_.comments_panel_closed = true;
}

// Makes the same choice by mode as draw_workspace, so that prefetch works on the area the pages
// will be drawn in. A change to one needs the other changed too.
Rect App::canvas_area(shell::Size window) const {
  if (mode_ == Mode::Read) return central_area(window);
  return PanelHost::centre_area(settings_.docking, central_area(window), window);
}

// Left, top, right and bottom edges. Where px leaves sizes unchanged, a 1000 x 800 window gives 8,
// 48, 992, 792: the top is the 40 of the tool bar plus the margin of 8.
Rect App::central_area(shell::Size window) {
  const float margin = ui_scale::px(kMargin);
  return {margin, ui_scale::px(kToolbarHeight) + margin, window.width - margin, window.height - margin};
}

void App::prefetch(shell::Size window, float pixels_per_point) {
  DocView* view = active_view();
  if (!view) return;
  auto document = engine_.document_mut(view->id);
  if (!document.ok()) return;
  Rect area = canvas_area(window);
  // The first frame puts the notice bar above the pages.
  if (canvas::document_notice(*document.value(), view->notice_dismissed, theme::palette(dark_in_effect()))) {
    // Held to the bottom edge, so that a window too low for the bar leaves an empty area and not
    // one turned upside down: top 48, bottom 60 and a bar of 30 give 60, not 78.
    area[1] = std::min(area[1] + canvas::notice_bar_height(), area[3]);
  }
  canvas::prefetch(*view, *document.value(), area, pixels_per_point, wake_);
}

void App::draw_document(shell::Context& context, Rect area) {
  DocView* view = active_view();
  if (!view) {
    if (showing_combine()) draw_combine_view(area);
    return;
  }
  auto document = engine_.document_mut(view->id);
  if (!document.ok()) return;
  const theme::Palette& palette = theme::palette(dark_in_effect());
  const canvas::NoticeBarOutcome bar = canvas::show_notice_bar(
      *view, *document.value(), area, widgets_, palette, [this](std::string_view id) { return command_enabled(id); },
      settings_.highlight_fields);
  if (bar.command) queue_command(std::string(*bar.command));
  // From here on the area is what the notice bar left; prefetch allows for the same bar.
  area = bar.rest;
  // The request is emptied before it is acted on, so it is carried out once, and one made
  // meanwhile waits for the next frame. An active view implies an active tab.
  if (view->zoom_request) on_page_drag(*tabs_.active(), *std::exchange(view->zoom_request, std::nullopt));
  if (view->organise.shown) {
    // The organise grid takes the place of the page canvas, so the page tools, comments and quick
    // strip of the other branch do not run while it shows.
    canvas::show_organise(*view, *document.value(), context, area, wake_, retired_textures_, widgets_, palette);
  } else {
    prepare_comment_preview(*view);
    canvas::show(*view, *document.value(), context, area, wake_, retired_textures_, widgets_, tools_.current(),
                 form_authoring_, settings_.author);
    if (view->selection_finished) mark_up_selection(*view, *document.value());
    take_page_tool_requests(*view);
    add_placed_comment(*view);
    use_comment_composer(*view, *document.value());
    use_fill_sign(*view, *document.value());
    if (form_authoring_) draw_field_menu(*view, *document.value());
    draw_quick_strip(area);
  }
  if (view->address_to_open) open_link(*std::exchange(view->address_to_open, std::nullopt), LinkSource::Link);
  canvas::apply_clicked_layer_states(engine_, *view);
}

void App::draw_password_prompt() {
  if (!prompt_) return;
  // Asked for in each frame while a prompt waits, so the popup comes back if something else closed
  // it. It has to be opened at the same level of the toolkit's ID stack as BeginPopupModal.
  ImGui::OpenPopup("Password");
  if (!ImGui::BeginPopupModal("Password", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  widgets_.label(
      i18n::fill(i18n::tr("{name} is protected. Enter its password to open it."), {{"name", prompt_->name}}));
  if (prompt_->error) widgets_.label(*prompt_->error);
  widgets_.text_input("Password##field", typed_password_, true);
  // Three outcomes: the outer value empty means no button was pressed this frame, an empty inner
  // one means Cancel, and a filled one is the password, which may be an empty text after OK.
  std::optional<std::optional<std::string>> answer;
  if (widgets_.button(i18n::tr("OK"))) answer = std::optional<std::string>(typed_password_);
  ImGui::SameLine();
  if (widgets_.button(i18n::tr("Cancel"))) answer = std::optional<std::string>();
  ImGui::EndPopup();
  if (!answer) return;
  // The field lets go of what was typed, so a retry starts empty also when
  // OK was pressed without the field losing the keyboard.
  ImGui::ClearActiveID();
  // Comes last, since answering may change or drop prompt_, which the popup above reads.
  answer_password_prompt(*answer);
}

}  // namespace vl::desktop
