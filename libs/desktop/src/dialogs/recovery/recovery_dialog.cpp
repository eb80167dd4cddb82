#include "recovery_dialog.hpp"

#include <imgui.h>

#include "desktop/core/ctx.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/i18n.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {

void RecoveryDialog::attach(CommandTable&, Requests& requests) {
  requests.expect<RestoreRecoveries>();
  requests.expect<DiscardRecoveries>();
}

Answer RecoveryDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  widgets.label(i18n::tr("Recover documents"));
  widgets.label(i18n::tr("Vellarin closed without saving these documents:"));
  for (const RecoveryMeta& meta : offers_->offered) widgets.label(meta.name);
  const bool restore = widgets.button(i18n::tr("Restore"));
  ImGui::SameLine();
  const bool discard = widgets.button(i18n::tr("Discard"));
  ImGui::SameLine();
  const bool later = widgets.button(i18n::tr("Later"));
  if (restore || discard) {
    restore_ = restore;
    return Answer::Confirmed;
  }
  return later ? Answer::Cancelled : Answer::Open;
}

void RecoveryDialog::confirmed(Ctx& ctx) {
  std::vector<std::string> keys;
  for (const RecoveryMeta& meta : offers_->offered) keys.push_back(meta.key);
  if (restore_) {
    ctx.requests().ask(ctx, RestoreRecoveries{std::move(keys)});
  } else {
    ctx.requests().ask(ctx, DiscardRecoveries{std::move(keys)});
  }
}

}  // namespace vl::desktop
