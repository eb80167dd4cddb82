#include "edit_properties_section.hpp"

#include <imgui.h>

#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/models/format_text.hpp"
#include "desktop/models/text_edit_state.hpp"
#include "desktop/requests/tools.hpp"
#include "desktop/ui_scale.hpp"
#include "paragraph_settings.hpp"

namespace vl::desktop {
namespace {

constexpr float kSectionGap = 6;

void paragraph_properties(Ctx& ctx, DocView& view) {
  // A copy: the edit is built from what the rows left, and a refused
  // one still keeps the user's choice to try again.
  edit_text::TextEditState copy = *text_edit_of(view);
  const std::optional<TextFormat> restyled = format_text_section(ctx.widgets(), ctx.palette(), copy.style);
  if (restyled) copy.style = *restyled;
  const bool reset = edit_text::paragraph_settings_rows(ctx.widgets(), ctx.palette(), copy.settings);
  if ((restyled || reset) && ctx.edits().apply(view.id, edit_text::paragraph_edit(copy))) {
    edit_text::commit(copy);
    if (const engine::Document* document = ctx.engine().document(view.id)) {
      const std::vector<edit::text::Paragraph> runs = document->page_paragraphs(copy.page);
      if (copy.run < runs.size()) edit_text::refresh_from_run(copy, runs[copy.run]);
    }
  }
  // Written back applied or not, so a refused change can be tried again.
  *text_edit_of(view) = std::move(copy);
}

}  // namespace

void EditPropertiesSection::attach(CommandTable&, Requests& requests) {
  requests.expect<DrawPageImageProperties>();
  requests.expect<DrawAddedContentProperties>();
}

void EditPropertiesSection::draw(Ctx& ctx, canvas::Rect) {
  DocView* view = ctx.tabs().active_view();
  bool drew = false;
  if (view && text_edit_of(*view)) {
    paragraph_properties(ctx, *view);
    drew = true;
  } else {
    // A picked page image and a selected added item belong to different
    // tools, so at most one of them answers.
    const auto mark = [&drew] { drew = true; };
    ctx.requests().ask(ctx, DrawPageImageProperties{mark});
    if (!drew) ctx.requests().ask(ctx, DrawAddedContentProperties{mark});
  }
  if (!drew) return;
  ImGui::Dummy(ImVec2(0, ui_scale::px(kSectionGap)));
  ImGui::Separator();
}

}  // namespace vl::desktop
