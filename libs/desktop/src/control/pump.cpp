/*
 * Carries requests from the channel into the frame loop and their answers back. At each frame's
 * start pump takes the waiting requests, settles older ones and dispatches the new; input_hook
 * then feeds in queued input, and output_hook stores the new tree and counts the frame. The hooks
 * and methods share ControlState under its mutex, while requests whose answer must wait stay in
 * the pump's pending list.
 */
#include "desktop/control/pump.hpp"

#include "desktop/control/screenshot.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/requests/closing.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/prompts.hpp"

namespace vl::desktop::control {

std::uint32_t enqueue_input(ControlState& state, std::vector<shell::Batch> batches) {
  // One frame for each batch and one more: a click by point has 3 batches and waits 4 frames.
  const auto frames = static_cast<std::uint32_t>(batches.size() + 1);
  std::lock_guard lock(state.mutex);
  for (shell::Batch& batch : batches) state.input.push_back(std::move(batch));
  return frames;
}

void ControlPlugin::input_hook(shell::Context& context, std::vector<shell::Event>& events) {
  std::lock_guard lock(state_->mutex);
  if (state_->input.empty()) return;
  // Only the front batch goes in, so a press and its release land in different frames.
  for (shell::Event& event : state_->input.front()) events.push_back(std::move(event));
  state_->input.pop_front();
  // Without this an idle window might draw no further frame and the remaining batches would stay
  // queued.
  if (!state_->input.empty()) context.request_repaint();
}

void ControlPlugin::output_hook(shell::Context& context, const a11y::Tree& tree) {
  {
    // The inner scope frees the mutex before resolve_pending, which locks it again.
    std::lock_guard lock(state_->mutex);
    ++state_->frames;
    state_->tree = tree;
  }
  pump_->resolve_pending(context, ControlPump::Moment::FrameDrawn);
}

ControlPump::~ControlPump() {
  for (Pending& pending : pending_) pending.reply->abandon();
  channel_->close();
}

void ControlPump::resolve_pending(shell::Context& ui, Moment moment) {
  std::uint64_t frames = 0;
  {
    std::lock_guard lock(state_->mutex);
    frames = state_->frames;
  }
  const double now = ui.now();
  const std::vector<shell::WindowImage>& images = ui.input().screenshots;
  const float pixels_per_point = ui.pixels_per_point();
  std::vector<Pending> kept;
  for (Pending& pending : pending_) {
    const bool expired = now - pending.created > kFrameTimeLimitSeconds;
    if (auto* after = std::get_if<0>(&pending.kind)) {
      // Waits for input are settled only at a frame's start; after drawing they are just kept.
      // Screenshots below are settled at either moment.
      if (moment == Moment::FrameDrawn) {
        kept.push_back(std::move(pending));
      } else if (frames >= after->first) {
        pending.reply->put(std::move(after->second));
      } else if (expired) {
        std::lock_guard lock(state_->mutex);
        // Input still queued is dropped, or a click reported as failed would fire when the window
        // is drawn again.
        state_->input.clear();
        pending.reply->put(base::err(not_drawn_error("handling the input")));
      } else {
        kept.push_back(std::move(pending));
      }
      continue;
    }
    auto& shot = std::get<1>(pending.kind);
    const shell::WindowImage* image = nullptr;
    for (const shell::WindowImage& candidate : images) {
      if (candidate.tag == shot.first) image = &candidate;
    }
    if (image) {
      pending.reply->put(screenshot_png(*image, shot.second, pixels_per_point));
    } else if (expired) {
      pending.reply->put(base::err(not_drawn_error("the screenshot")));
    } else {
      kept.push_back(std::move(pending));
    }
  }
  pending_ = std::move(kept);
  // Waiting requests advance only with frames, so another one is asked for as long as any is left.
  if (!pending_.empty()) ui.request_repaint();
}

void ControlPump::pump(App& app, shell::Context& ui) {
  // Taken before any reply goes: a request a client sends once it has its
  // answer waits for the next frame, and so sees the frame after the one
  // that answered it.
  std::deque<Request> requests = channel_->take();
  resolve_pending(ui, Moment::FrameStart);
  MethodContext context{app, ui, *state_};
  for (Request& request : requests) {
    Outcome outcome = dispatch(request.method, request.params, context);
    if (auto* answer = std::get_if<Answer>(&outcome)) {
      request.reply->put(std::move(*answer));
    } else if (auto* after = std::get_if<AfterFrames>(&outcome)) {
      std::uint64_t frames = 0;
      {
        std::lock_guard lock(state_->mutex);
        frames = state_->frames;
      }
      // The two kinds of wait are told apart by their place in the variant: 0 is a frame count
      // with the value to send, 1 a screenshot tag with its region.
      Pending pending{request.reply, ui.now(), std::pair<std::uint64_t, Json>{frames + after->frames, after->value}};
      pending_.push_back(std::move(pending));
    } else {
      const auto& shot = std::get<ScreenshotOf>(outcome);
      const std::uint64_t id = next_screenshot_++;
      std::optional<shell::Area> only;
      if (shot.region) only = shell::Area{(*shot.region)[0], (*shot.region)[1], (*shot.region)[2], (*shot.region)[3]};
      ui.request_screenshot(id, only);
      Pending pending{request.reply, ui.now(), std::pair<std::uint64_t, std::optional<Rect>>{id, shot.region}};
      pending_.push_back(std::move(pending));
    }
  }
}

namespace {

void attach(App& app, const std::shared_ptr<Channel>& channel) {
  auto state = std::make_shared<ControlState>();
  auto pump = std::make_shared<ControlPump>(channel, state);
  app.set_plugin(std::make_shared<ControlPlugin>(state, pump));
  // The hook's copy of the pointer keeps the pump alive as long as the hook exists.
  app.add_frame_hook([pump](App& app, shell::Context& ui) { pump->pump(app, ui); });
  // What the methods ask: ui.open and ui.quit.
  Requests& requests = app.ctx().requests();
  requests.expect<OpenFile>();
  requests.expect<ReadPasswordPrompt>();
  requests.expect<RequestQuit>();
}

}  // namespace

std::shared_ptr<Channel> enable_control(App& app, shell::Context& context) {
  auto channel = std::make_shared<Channel>(context.waker());
  attach(app, channel);
  return channel;
}

// Keeps the same Channel, because the server's threads hold it, and builds fresh state and a fresh
// pump around it. A pump closes the channel when destroyed, hence the reopen before attaching.
void reenable_control(App& app, shell::Context& context, const std::shared_ptr<Channel>& channel) {
  channel->reopen(context.waker());
  attach(app, channel);
}

}  // namespace vl::desktop::control
