/*
 * Runs a version check on a worker, shows where it stands and offers the page of a newer release.
 * start_check opens the dialog and moves state_ to Checking or Failed; the job's callback later
 * sets Found or Failed. body redraws from state_ and refreshes page_, which decides the buttons
 * and what confirmed has to work with. confirmed passes an https page on as a ConfirmAddress
 * request and doesn't open it itself.
 */
#include "updates_dialog.hpp"

#include <imgui.h>

#include "base/ascii.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/prompts.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/version.hpp"
#include "desktop/widgets.hpp"
#include "shared/prompt_heading.hpp"
#include "versions.hpp"

namespace vl::desktop {
namespace {

constexpr float kWidth = 420;

// The scheme is compared without regard to case, so an upper-case one passes. The address must be
// longer than the scheme, so the bare scheme with nothing after it fails.
bool is_https(std::string_view address) {
  constexpr std::string_view kScheme = "https://";
  return address.size() > kScheme.size() &&
         base::equals_ignoring_ascii_case(address.substr(0, kScheme.size()), kScheme);
}

void muted(Widgets& widgets, std::string_view text, const theme::Palette& palette) {
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
  widgets.label(text);
  ImGui::PopStyleColor();
}

// The outcome's lines; the page of a newer release when there is one.
std::optional<std::string> outcome_rows(Widgets& widgets, const updates::UpdateState& state,
                                        const theme::Palette& palette) {
  const std::string current(kReleaseVersion);
  const std::string you_have = i18n::fill(i18n::tr("You have version {c}."), {{"c", current}});
  if (std::holds_alternative<updates::NotRun>(state)) {
    widgets.label(i18n::tr("No check has run yet."));
  } else if (std::holds_alternative<updates::Checking>(state)) {
    widgets.label(i18n::tr("Checking for a newer version\u2026"));
  } else if (const auto* failed = std::get_if<updates::Failed>(&state)) {
    widgets.label(i18n::fill(i18n::tr("Couldn't check for updates: {e}"), {{"e", i18n::tr(failed->error)}}));
    muted(widgets, you_have, palette);
  } else if (const auto* found = std::get_if<updates::Found>(&state)) {
    if (updates::is_newer(found->release.version, current)) {
      {
        // The inner block ends this font before the muted line is drawn.
        const theme::FontScope strong(theme::semibold(13));
        widgets.label(i18n::fill(i18n::tr("Vellarin {v} is available."),
                                 {{"v", updates::shown_version(found->release.version)}}));
      }
      muted(widgets,
            i18n::fill(i18n::tr("You have version {c}. Download the new version from its release page."),
                       {{"c", current}}),
            palette);
      // The only way out with a page. A release that isn't newer falls through to the end, so the
      // dialog offers no download for it.
      return found->release.page;
    }
    widgets.label(i18n::fill(i18n::tr("Vellarin {c} is up to date."), {{"c", current}}));
  }
  return std::nullopt;
}

}  // namespace

void UpdatesDialog::attach(CommandTable& commands, Requests& requests) {
  commands.add("help.check_updates", {[this](Ctx& ctx) { start_check(ctx); }, nullptr});
  requests.expect<ConfirmAddress>();
}

void UpdatesDialog::start_check(Ctx& ctx) {
  // Opened before anything else, so the user sees the state even when a check is already running
  // or can't start.
  ctx.dialogs().open(Dialog{DialogKind::Updates});
  if (std::holds_alternative<updates::Checking>(state_)) return;
  // Without a source the failure is set at once and no job is started.
  if (!source_) {
    state_ = updates::Failed{std::string(updates::kNoChannel)};
    return;
  }
  JobSpec spec;
  spec.name = "update check";
  spec.thread = "vellarin-updates";
  spec.slot = "updates";
  // The worker gets its own copy of the source, so set_source can't change it during a check. The
  // callback writes through this, so the dialog must still exist when the job reports back.
  const base::Status<std::string> started = ctx.jobs().start<updates::Release>(
      std::move(spec), [source = source_](JobProgress&) { return updates::check_worker(source); },
      [this](Ctx&, base::Result<updates::Release, std::string> outcome) {
        if (outcome.ok()) {
          state_ = updates::Found{std::move(outcome).value()};
        } else {
          state_ = updates::Failed{outcome.error()};
        }
      });
  // Set after start returns, so the callback has to run later than that: inside start, its outcome
  // would be overwritten with Checking. A job that couldn't start shows its error as a failed
  // check.
  state_ = started.ok() ? updates::UpdateState{updates::Checking{}} : updates::Failed{started.error()};
}

Answer UpdatesDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  ImGui::Dummy(ImVec2(ui_scale::px(kWidth), 0));
  prompt_heading(widgets, "cloud", i18n::tr("Check for updates"), theme::semibold(16), palette);
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + ui_scale::px(kWidth));
  // Worked out anew each frame, so the buttons below match the text. When another check begins,
  // Checking yields no page and the earlier offer disappears.
  page_ = outcome_rows(widgets, state_, palette);
  ImGui::Dummy(ImVec2(0, ui_scale::px(10)));
  {
    const theme::FontScope small(theme::proportional(12));
    muted(widgets, i18n::tr("Updates are checked only when you choose. The app never installs them automatically."),
          palette);
  }
  ImGui::PopTextWrapPos();
  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  // Right to left: the primary button at the right edge.
  const float right = ImGui::GetCursorPosX() + ui_scale::px(kWidth);
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  // With nothing to download, the one button answers Cancelled, so confirmed isn't reached from
  // here.
  if (!page_) {
    const std::string_view close = i18n::tr("Close");
    ImGui::SetCursorPosX(right - Widgets::pill_size(close)[0]);
    return widgets.pill_button(close, true, palette) ? Answer::Cancelled : Answer::Open;
  }
  const std::string_view download = i18n::tr("Download");
  const std::string_view later = i18n::tr("Later");
  // Places Later so that Download ends at the right edge. With the edge at 420, a gap of 8, and
  // widths of 100 for Download and 60 for Later, Later starts at 252 and ends at 312, and Download
  // runs from 320 to 420. SameLine supplies the same gap.
  ImGui::SetCursorPosX(right - Widgets::pill_size(download)[0] - gap - Widgets::pill_size(later)[0]);
  const bool later_pressed = widgets.pill_button(later, false, palette);
  ImGui::SameLine();
  const bool download_pressed = widgets.pill_button(download, true, palette);
  if (download_pressed) return Answer::Confirmed;
  return later_pressed ? Answer::Cancelled : Answer::Open;
}

void UpdatesDialog::confirmed(Ctx& ctx) {
  // Taken out so that an offer is used once; body fills it again while a newer release is shown.
  const std::optional<std::string> page = std::exchange(page_, std::nullopt);
  if (!page) return;
  // The address comes from the update source, so it is tested here before any request is made.
  // Another scheme ends in a notice.
  if (!is_https(*page)) {
    ctx.notices().show(std::string(i18n::tr("The release page isn't an https address, so Vellarin won't open it.")));
    return;
  }
  ctx.requests().ask(ctx, ConfirmAddress{*page, LinkSource::UpdateCheck});
}

}  // namespace vl::desktop
