#include "open_save_workflow.hpp"

#include <utility>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"

namespace vl::desktop {

void OpenSaveWorkflow::attach(CommandTable& commands, Requests& requests) {
  commands.add("file.open", {[](Ctx& ctx) { pick_files(ctx, FilePurpose::Open, true); }, nullptr});
  requests.answer<ChooseFiles>(
      [](Ctx& ctx, ChooseFiles asked) { choose_files(ctx, asked.purpose, asked.several, std::move(asked.then)); });
  requests.answer<PickFiles>([](Ctx& ctx, PickFiles asked) { pick_files(ctx, asked.purpose, asked.several); });
  requests.answer<ChooseImage>([this](Ctx& ctx, ChooseImage request) { choose_image(ctx, std::move(request)); });
  requests.answer<OpenFile>([](Ctx& ctx, OpenFile asked) { open_file(ctx, asked.path); });
  requests.answer<PickFilesToInsert>(
      [](Ctx& ctx, PickFilesToInsert asked) { pick_files_to_insert(ctx, asked.position); });
  requests.expect<AddTab>();
  requests.expect<AddToCombine>();
}

void OpenSaveWorkflow::upkeep(Ctx& ctx) {
  // A follow-up runs on the frame after its choice, once that is drawn,
  // and not for a document closed meanwhile.
  std::vector<ChosenImage> due = std::exchange(due_, std::exchange(chosen_, {}));
  if (!due_.empty() && ctx.window()) ctx.window()->request_repaint();
  for (ChosenImage& chosen : due) {
    if (chosen.document && !ctx.engine().document(*chosen.document)) continue;
    const auto follow_up = follow_ups_.find(chosen.purpose);
    if (follow_up != follow_ups_.end() && follow_up->second) follow_up->second(ctx, chosen.file, chosen.data);
  }
}

}  // namespace vl::desktop
