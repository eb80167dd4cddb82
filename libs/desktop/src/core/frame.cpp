// One frame of the window, top to bottom: the preferences applied, what
// other threads delivered taken, the hooks (automation, a second start's
// files), the window's own events and the queued commands, then the drawing
// (bars, workspace, keys, prompts and the open dialog, file choices,
// notices) and the units' upkeep.
#include <imgui.h>

#include <filesystem>

#include "desktop/core/app.hpp"
#include "desktop/default_author.hpp"
#include "desktop/i18n.hpp"
#include "desktop/progress_notice.hpp"
#include "desktop/requests/closing.hpp"
#include "desktop/requests/combine.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/pages.hpp"
#include "desktop/shown_glyphs.hpp"

namespace vl::desktop {

void App::frame(shell::Context& context) {
  begin_frame(context);
  look_.follow(settings_);
  inbox_.drain(ctx_);
  jobs_.frame(ctx_);
  for (const FrameHook& hook : hooks_) hook(*this, context);
  take_window_events(context);
  commands_.run_queued(ctx_, !dialogs_.prompt_waiting(ctx_));
  draw_frame(context);
  registry_.upkeep(ctx_);
  end_frame(context);
}

void App::begin_frame(shell::Context& context) {
  ctx_.set_window(&context);
  wake_->attach(context.waker());
  for (const shell::TextureId texture : retired_textures_) context.destroy_texture(texture);
  retired_textures_.clear();
}

void App::take_window_events(shell::Context& context) {
  for (const shell::Event& event : context.input().events) {
    if (std::holds_alternative<shell::CloseRequested>(event)) requests_.ask(ctx_, RequestQuit{});
    // Dropped files go into the organise grid that shows, else each joins
    // the combine view when it shows (a folder with the PDFs in it and
    // below it), or opens as a tab of its own.
    if (const auto* dropped = std::get_if<shell::FilesDropped>(&event)) {
      requests_.ask(ctx_, DropFiles{dropped->paths, context.now(),
                                    [this](Ctx&, std::vector<std::string> rest) { open_dropped(std::move(rest)); }});
    }
  }
}

void App::open_dropped(std::vector<std::string> paths) {
  // Past the grid only whole paths name a file.
  std::erase_if(paths, [](const std::string& path) { return !std::filesystem::path(path).is_absolute(); });
  requests_.ask(ctx_, DropOnCombine{std::move(paths), [](Ctx& ctx, std::vector<std::string> rest) {
                                      for (std::string& path : rest) ctx.requests().ask(ctx, OpenFile{std::move(path)});
                                    }});
}

void App::update_title(shell::Context& context) {
  std::string document_title;
  if (const DocView* view = active_view()) {
    if (const engine::Document* document = engine_.document(view->id)) document_title = document->display_title();
  } else if (const PanelUnit* centre = panels_.find(Slot::Centre, "combine"); centre && centre->showing(ctx_)) {
    document_title = i18n::tr(centre->title());
  }
  look_.show_title(context, window_title(document_title));
}

void App::draw_frame(shell::Context& context) {
  const i18n::Catalog& language = i18n::catalog_for_setting(settings_.language);
  // The default name on new comments, saved in English, reads in the
  // language shown.
  put_default_author_in(settings_.author, i18n::english(), language);
  i18n::set_current(language);
  update_title(context);
  ctx_.set_palette(theme::palette(dark_in_effect()));
  const shell::Size size = context.window_size();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(size.width, size.height));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(PanelHost::margin(), PanelHost::margin()));
  ImGui::Begin("##workspace", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
  widgets_.begin_frame(context.input(), size);
  widgets_.set_palette(ctx_.palette());
  panels_.draw_bars(ctx_, {0, 0, size.width, size.height});
  panels_.draw(ctx_, context, settings_.docking, theme::palette(dark_in_effect()), widgets_, notices_);
  handle_keys();
  panels_.draw_overlays(ctx_, {0, 0, size.width, size.height});
  // Prompts and the open dialog, in this order.
  dialogs_.draw(ctx_);
  pickers_.draw(ctx_);
  dialogs_.draw_prompts(ctx_, PromptPlace::AfterFileChoices);
  // The running job's card, and the toast above it.
  std::string card_message;
  if (const std::optional<JobState> job = jobs_.running()) {
    const ProgressNotice card = progress_notice(*job);
    if (draw_progress_notice(context, widgets_, theme::palette(dark_in_effect()), card)) jobs_.cancel();
    card_message = card.message;
  }
  const DocView* shown = active_view();
  notices_.draw(context, widgets_, theme::palette(dark_in_effect()),
                shown ? std::optional<std::uint64_t>(shown->id) : std::nullopt, card_message);
  ImGui::End();
  ImGui::PopStyleVar();
}

void App::end_frame(shell::Context& context) {
  // The texts the frame showed are its widgets' (the accessibility tree):
  // characters of them that the fonts lack are baked before the next frame.
  for (const auto& [id, node] : widgets_.tree().nodes) {
    for (const std::optional<std::string>* text : {&node.label, &node.value, &node.description}) {
      if (*text) theme::note_shown_text(**text);
    }
  }
  // A scale or theme changed during this frame (ui.set, a hook), or
  // characters to bake, are applied as the next one begins, which nothing
  // else may ask for.
  if (look_.behind(settings_) || theme::shown_text_waiting()) wake_->wake();
  look_.show_full_screen(context, panels_.full_screen());
  ctx_.set_window(nullptr);
}

}  // namespace vl::desktop
