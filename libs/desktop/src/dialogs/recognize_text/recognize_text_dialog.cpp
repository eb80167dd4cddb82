/*
 * Shows the text recognition options and asks for a run once they are confirmed. The settings are
 * a shared object edited in place: each frame body first fits them to the active document's page
 * count, then draws the two cards that change them. Confirming sends an empty StartRecognition
 * request, so the choices travel through the shared settings and not in the request. Missing
 * models disable the run button but leave the options editable.
 */
#include "recognize_text_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/recognition.hpp"
#include "desktop/ui_scale.hpp"
#include "engine/engine.hpp"
#include "shared/button_row.hpp"
#include "shared/grid_row.hpp"
#include "shared/titled_card.hpp"

namespace vl::desktop {
namespace {

using ocr_ui::PageScope;
using ui_scale::px;

constexpr float kComboWidth = 220;

// Gives at least 1, even without a document or pages, so the page fields never get a range whose
// upper end is below its lower end of 1.
std::uint64_t page_count_of(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  return document ? std::max<std::uint64_t>(document->view().pages.size(), 1) : 1;
}

void scope_radio(Widgets& widgets, std::string_view label, ocr_ui::OcrSettings& settings, PageScope scope) {
  // The second test skips the write when the scope already in force is clicked.
  if (widgets.radio(i18n::tr(label), settings.scope == scope) && settings.scope != scope) settings.scope = scope;
}

void page_field(Widgets& widgets, std::string_view id, std::uint64_t& page, std::uint64_t page_count, bool enabled) {
  // The number widget works on a double, so the page goes out and back through one. The cast drops
  // any fraction: 3.7 becomes page 3.
  double value = static_cast<double>(page);
  if (widgets.number(id, value, 1, static_cast<double>(page_count), px(kNumberFieldWidth), enabled)) {
    page = static_cast<std::uint64_t>(value);
  }
}

void pages_card_body(Widgets& widgets, ocr_ui::OcrSettings& settings, std::uint64_t page_count) {
  scope_radio(widgets, "All pages", settings, PageScope::AllPages);
  scope_radio(widgets, "Current page", settings, PageScope::CurrentPage);
  scope_radio(widgets, "From", settings, PageScope::PageRange);
  // Read after the three radios, so choosing "From" enables both page fields in the same frame.
  const bool range = settings.scope == PageScope::PageRange;
  ImGui::SameLine();
  page_field(widgets, "##ocr-first", settings.first_page, page_count, range);
  ImGui::SameLine();
  widgets.label(i18n::tr("to"));
  ImGui::SameLine();
  page_field(widgets, "##ocr-last", settings.last_page, page_count, range);
}

void settings_grid(Widgets& widgets, ocr_ui::OcrSettings& settings) {
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(px(6), px(4)));
  if (ImGui::BeginTable("ocr-settings", 2, ImGuiTableFlags_SizingFixedFit)) {
    grid_row(widgets, "Document language");
    const std::vector<const vl::ocr::Language*> offered = ocr_ui::offered_languages();
    std::vector<std::string> languages;
    // One past the end means the stored language isn't among those offered. The combo's closed
    // text comes from the stored code and not from the list, so that language is still named.
    std::size_t language = offered.size();
    for (std::size_t i = 0; i < offered.size(); ++i) {
      languages.emplace_back(offered[i]->name);
      if (offered[i]->code == settings.language) language = i;
    }
    if (widgets.combo("##ocr-language", languages, language, px(kComboWidth), {}, i18n::tr("Document language"),
                      ocr_ui::language_name(settings.language)) &&
        language < offered.size()) {
      // Stores the language's code, not its position, so the choice doesn't depend on the order of
      // the list.
      settings.language = std::string(offered[language]->code);
    }

    grid_row(widgets, "Output");
    const std::vector<std::string> outputs = {std::string(i18n::tr(ocr_ui::kOutputKind))};
    // There is a single output kind, so the index is a throwaway local and the combo's result is
    // ignored.
    std::size_t output = 0;
    widgets.combo("##ocr-output", outputs, output, px(kComboWidth), {}, i18n::tr("Output"));
    // Refers to the item drawn last, so this has to follow the output combo directly.
    if (ImGui::IsItemHovered()) {
      // The text goes through "%s" because SetTooltip takes a format string, and a percent sign in
      // a translation would otherwise be read as a directive.
      ImGui::SetTooltip("%s", std::string(i18n::tr("Adds invisible text over each word; the page image is not "
                                                   "changed"))
                                  .c_str());
    }

    grid_row(widgets, "Downsample to");
    std::vector<std::string> resolutions;
    // Same marker as for the language: a stored resolution outside the choices selects no row,
    // still shows as the closed text, and is kept until another is picked.
    std::size_t resolution = ocr_ui::kDpiChoices.size();
    for (std::size_t i = 0; i < ocr_ui::kDpiChoices.size(); ++i) {
      resolutions.push_back(ocr_ui::dpi_text(ocr_ui::kDpiChoices[i]));
      if (ocr_ui::kDpiChoices[i] == settings.dpi) resolution = i;
    }
    if (widgets.combo("##ocr-dpi", resolutions, resolution, px(kComboWidth), {}, i18n::tr("Downsample to"),
                      ocr_ui::dpi_text(settings.dpi)) &&
        resolution < ocr_ui::kDpiChoices.size()) {
      settings.dpi = ocr_ui::kDpiChoices[resolution];
    }
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
}

}  // namespace

void RecognizeTextDialog::attach(CommandTable& commands, Requests& requests) {
  // Opens without resetting anything, so the dialog returns with the settings last used.
  commands.add("ocr.recognize", {[](Ctx& ctx) { ctx.dialogs().open(Dialog{DialogKind::RecognizeText}); }, nullptr});
  requests.expect<StartRecognition>();
}

Answer RecognizeTextDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  // A reference into the shared object: changes take effect as they are made, and Cancel doesn't
  // undo them.
  ocr_ui::OcrSettings& settings = *settings_;
  const std::uint64_t page_count = page_count_of(ctx);
  // Comes before the fields are drawn because the settings outlive a document: a range chosen in a
  // 200-page file may meet one of 10 pages next.
  ocr_ui::hold_settings(settings, page_count);
  const bool available = engine::ocr::models_available();
  dialog_heading(widgets, "Recognize Text");
  titled_card(widgets, palette, "Pages", [&](float) { pages_card_body(widgets, settings, page_count); });
  ImGui::Dummy(ImVec2(0, px(8)));
  titled_card(widgets, palette, "Settings", [&](float) { settings_grid(widgets, settings); });
  ImGui::Dummy(ImVec2(0, px(8)));
  if (!available) {
    widgets.paragraph(i18n::tr("Text recognition isn't installed: its model files are missing. Reinstall Vellarin, "
                               "or set VELLARIN_MODELS to the folder that holds them."),
                      ImGui::GetContentRegionAvail().x, palette.text_secondary);
    ImGui::Dummy(ImVec2(0, px(6)));
  }
  ImGui::Dummy(ImVec2(0, px(6)));
  const std::string_view pressed =
      button_row(widgets, palette, ImGui::GetContentRegionAvail().x, "Recognize text", {"Cancel"}, available);
  // Compares with the English labels passed to the row, so the texts in both places must stay
  // identical. Any other result keeps the dialog open.
  return pressed == "Recognize text" ? Answer::Confirmed : pressed == "Cancel" ? Answer::Cancelled : Answer::Open;
}

void RecognizeTextDialog::confirmed(Ctx& ctx) { ctx.requests().ask(ctx, StartRecognition{}); }

}  // namespace vl::desktop
