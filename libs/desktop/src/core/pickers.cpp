#include "desktop/core/pickers.hpp"

#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "file_picker.hpp"
#include "path_choice.hpp"

namespace vl::desktop {

Pickers::Pickers(Notices& notices, std::function<void()> wake)
    : notices_(notices), wake_(std::move(wake)), picker_(std::make_unique<picker::FilePicker>()) {}

Pickers::~Pickers() = default;

bool Pickers::refuse_if_open() {
  if (choices_.empty()) return false;
  notices_.show(std::string(i18n::tr("Another file dialog is still open. Finish with it first.")));
  return true;
}

bool Pickers::choose(Choice choice, Chosen then) {
  if (!choice.waits && refuse_if_open()) return false;
  std::string typed = choice.request.proposed.string();
  choices_.push_back(std::make_unique<Open>(Open{std::move(choice), std::move(then), std::move(typed)}));
  if (wake_) wake_();
  return true;
}

void Pickers::answer_at(Ctx& ctx, std::size_t at, std::vector<std::filesystem::path> paths) {
  if (at >= choices_.size()) return;
  // Let go first: what follows may open the next choice.
  const std::unique_ptr<Open> done = std::move(choices_[at]);
  choices_.erase(choices_.begin() + static_cast<std::ptrdiff_t>(at));
  if (!choices_.empty() && wake_) wake_();
  if (paths.empty()) return;
  if (done->choice.stamp && !ctx.tabs().still_same(done->choice.stamp)) {
    return ctx.notices().notify("The document changed while you were choosing a file, so nothing was changed.", {});
  }
  if (done->then) done->then(ctx, std::move(paths));
}

void Pickers::draw(Ctx& ctx) {
  if (choices_.empty()) return;
  Open& shown = *choices_.front();
  const Choice& choice = shown.choice;
  const picker::Turn turn = picker_->turn(&shown, choice.request, wake_);
  if (turn.answer) {
    std::vector<std::filesystem::path> paths = std::move(*turn.answer);
    if (choice.accept && (paths.empty() || !choice.accept(paths.front()))) paths.clear();
    return answer_at(ctx, 0, std::move(paths));
  }
  if (!turn.typed) return;
  const TypedPath& typed = choice.typed;
  const bool acceptable = !typed.acceptable || typed.acceptable(shown.typed);
  const DialogAnswer pressed = choose_path(
      ctx.widgets(), {typed.id, choice.request.title, typed.field, typed.hint, typed.confirm, typed.width, acceptable},
      shown.typed, typed.body);
  if (pressed == DialogAnswer::Confirm) answer_at(ctx, 0, {std::filesystem::path(shown.typed)});
  if (pressed == DialogAnswer::Cancel) answer_at(ctx, 0, {});
}

}  // namespace vl::desktop
