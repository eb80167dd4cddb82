// The channel's UI half. Once per frame, before anything is drawn, the pump
// takes the waiting requests, answers the replies that are due and runs
// the requests it took against the application. Methods that inject input
// queue it as batches, one batch entering each later frame through the
// plugin's input hook, and answer at the start of the frame after those
// frames and one more were drawn, once what other threads delivered
// meanwhile was taken in. Screenshots are answered as soon as the frame
// that read the tagged picture is drawn. Either fails after 5 s of frames
// that did not come.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "desktop/control/channel.hpp"
#include "desktop/core/app.hpp"
#include "desktop/doc_view.hpp"

namespace vl::desktop::control {

// Shared by the plugin's hooks and the methods, behind its mutex.
struct ControlState {
  std::mutex mutex;
  a11y::Tree tree;  // of the last frame
  std::deque<shell::Batch> input;
  std::uint64_t frames = 0;
};

struct AfterFrames {
  std::uint32_t frames = 0;
  Json value;
};
struct ScreenshotOf {
  std::optional<Rect> region;
};
// What a method answers: now, after frames, or with a screenshot.
using Outcome = std::variant<Answer, AfterFrames, ScreenshotOf>;

// Appends the batches in order; the frames to wait: batches plus one.
std::uint32_t enqueue_input(ControlState& state, std::vector<shell::Batch> batches);

// Everything a method may use.
struct MethodContext {
  App& app;
  shell::Context& ui;
  ControlState& state;
};

// Runs one method by name.
Outcome dispatch(const std::string& method, const Json& params, MethodContext& context);

class ControlPump {
 public:
  ControlPump(std::shared_ptr<Channel> channel, std::shared_ptr<ControlState> state)
      : channel_(std::move(channel)), state_(std::move(state)) {}
  // Replies still waiting for frames are given up, so their clients hear
  // at once that no answer will come.
  ~ControlPump();

  void pump(App& app, shell::Context& ui);
  enum class Moment { FrameStart, FrameDrawn };
  // Answers what is due at that moment; asks for another frame while
  // replies wait.
  void resolve_pending(shell::Context& ui, Moment moment);

 private:
  struct Pending {
    std::shared_ptr<ReplySlot> reply;
    double created = 0;
    std::variant<std::pair<std::uint64_t, Json>, std::pair<std::uint64_t, std::optional<Rect>>> kind;
  };

  std::shared_ptr<Channel> channel_;
  std::shared_ptr<ControlState> state_;
  std::vector<Pending> pending_;
  std::uint64_t next_screenshot_ = 1;
};

// Feeds one queued batch into each frame and counts frames, keeping the
// frame's accessibility tree, then lets the pump answer.
class ControlPlugin : public FramePlugin {
 public:
  ControlPlugin(std::shared_ptr<ControlState> state, std::shared_ptr<ControlPump> pump)
      : state_(std::move(state)), pump_(std::move(pump)) {}
  void input_hook(shell::Context& context, std::vector<shell::Event>& events) override;
  void output_hook(shell::Context& context, const a11y::Tree& tree) override;

 private:
  std::shared_ptr<ControlState> state_;
  std::shared_ptr<ControlPump> pump_;
};

// Attaches the channel's UI half to the application: the plugin and a frame
// hook that pumps. The channel is what the server half submits to.
std::shared_ptr<Channel> enable_control(App& app, shell::Context& context);
// The same with a channel whose app has gone (it closed with that app's
// pump), opened again for this one.
void reenable_control(App& app, shell::Context& context, const std::shared_ptr<Channel>& channel);

}  // namespace vl::desktop::control
