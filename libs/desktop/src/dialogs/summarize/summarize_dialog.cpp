/*
 * Asks for the order of a comment summary, has the engine build it as a PDF and writes it to the
 * path the user picks. The command stores the active document's id in document_ before it opens
 * the dialog, and ready checks that id against the active view. confirmed takes the id out, builds
 * the summary in memory and sends it along with a ChooseSaveFile request, whose callback writes
 * the file.
 */
#include "summarize_dialog.hpp"

#include <imgui.h>

#include <array>
#include <filesystem>
#include <string>
#include <utility>

#include "core/file_filters.hpp"
#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "engine/engine.hpp"
#include "platform/staging.hpp"

namespace vl::desktop {
namespace {

constexpr float kContentWidth = 420;
// The positions must match the values of engine::SummaryOrder, because body casts between the two.
// Picking "Date" gives index 2, which becomes the order with value 2.
constexpr std::array<std::string_view, 4> kOrderNames = {"Page", "Author", "Date", "Type"};

}  // namespace

void SummarizeDialog::attach(CommandTable& commands, Requests& requests) {
  commands.add("comment.summarize", {[this](Ctx& ctx) {
                                       const DocView* view = ctx.tabs().active_view();
                                       if (!view) return;
                                       // Remembered so that a switch to another tab makes ready
                                       // false, and the summary can't be made from a document the
                                       // user didn't ask about.
                                       document_ = view->id;
                                       ctx.dialogs().open(Dialog{DialogKind::SummarizeComments});
                                     },
                                     nullptr});
  requests.expect<ChooseSaveFile>();
}

bool SummarizeDialog::ready(const Ctx& ctx) const {
  const DocView* view = ctx.tabs().active_view();
  return document_ && view && view->id == *document_ && ctx.engine().document(*document_);
}

Answer SummarizeDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  // Taken before anything is drawn, since the closing buttons are aligned to this edge plus the
  // content width.
  const float left = ImGui::GetCursorPosX();
  ImGui::Dummy(ImVec2(ui_scale::px(kContentWidth), 0));
  dialog_heading(widgets, "Summarize Options");
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  widgets.label(i18n::tr("Choose a layout:"));
  // The only layout there is; it cannot be deselected.
  widgets.radio(i18n::tr("Comments only"), true);
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  widgets.label(i18n::tr("Sort comments by:"));
  ImGui::SameLine();
  std::vector<std::string> names;
  for (const std::string_view name : kOrderNames) names.emplace_back(i18n::tr(name));
  std::size_t index = static_cast<std::size_t>(order_);
  // The bound check keeps an index outside the names from being cast to an order.
  if (widgets.combo("##summary-sort", names, index, ui_scale::px(160)) && index < names.size()) {
    order_ = static_cast<engine::SummaryOrder>(index);
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  const Widgets::ClosingButtons pressed = widgets.closing_buttons(i18n::tr("Create PDF Comment Summary"),
                                                                  left + ui_scale::px(kContentWidth), ctx.palette());
  return pressed.primary ? Answer::Confirmed : pressed.cancel ? Answer::Cancelled : Answer::Open;
}

void SummarizeDialog::confirmed(Ctx& ctx) {
  // The id serves one summary: with document_ empty, ready stays false until the command runs
  // again. If the document has closed meanwhile, the lookup gives null and nothing is asked.
  const std::optional<engine::DocumentId> document = std::exchange(document_, std::nullopt);
  const engine::Document* source = document ? ctx.engine().document(*document) : nullptr;
  if (!source) return;
  auto summary = ctx.engine().summarize_comments(*document, order_);
  if (!summary.ok()) {
    return ctx.notices().notify("Couldn't summarize comments: {e}", {{"e", summary.error().message()}});
  }
  // The stem drops the extension, so "report.pdf" is offered as "Summary of comments on
  // report.pdf" and not with the extension twice.
  const std::string stem = std::filesystem::path(source->name()).stem().string();
  ctx.requests().ask(
      ctx, ChooseSaveFile{*document,
                          "Summary of comments on " + stem + ".pdf",
                          {pdf_filter()},
                          [bytes = std::move(summary).value()](Ctx& chosen_in, const std::filesystem::path& path) {
                            const auto written = platform::staging::replace_file(path, bytes->span(),
                                                                                 platform::staging::NameForm::Desktop);
                            if (written.ok()) {
                              chosen_in.notices().show(std::string(i18n::tr("Created a comment summary")));
                            } else {
                              chosen_in.notices().notify("Couldn't save: {e}", {{"e", written.error().message}});
                            }
                          }});
}

}  // namespace vl::desktop
