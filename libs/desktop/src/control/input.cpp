// ui.drag, ui.move, ui.type and ui.key, and the parameter readers the
// pointer and key methods share.
#include <cmath>
#include <limits>

#include "desktop/control/methods.hpp"

namespace vl::desktop::control {
namespace {

Answer fail(std::string message) { return base::err(std::move(message)); }

// Reads a pair of numbers, so [10, 20] gives (10, 20), while [10] and [1, 2, 3] fail. The message
// names ui.drag because only that method reads its points this way.
base::Result<std::pair<float, float>, std::string> point_param(const Json& params, const char* name) {
  const std::string message = std::string("ui.drag: ") + name + " must be [x, y] in points";
  if (!params.is_object() || !params.contains(name) || !params[name].is_array()) return base::err(message);
  std::vector<float> numbers;
  for (const Json& element : params[name]) {
    if (element.is_number()) numbers.push_back(element.get<float>());
  }
  if (numbers.size() != 2) return base::err(message);
  return std::pair<float, float>{numbers[0], numbers[1]};
}

}  // namespace

base::Result<shell::PointerButton, std::string> parse_button(const Json& params, std::string_view method) {
  // A button that is missing or isn't a string falls back to the primary one. Only a string that
  // names no button is an error.
  std::string name = "primary";
  if (params.is_object() && params.contains("button") && params["button"].is_string()) {
    name = params["button"].get<std::string>();
  }
  if (name == "primary" || name == "left") return shell::PointerButton::Primary;
  if (name == "secondary" || name == "right") return shell::PointerButton::Secondary;
  if (name == "middle") return shell::PointerButton::Middle;
  return base::err(std::string(method) + ": unknown button " + json_quoted(name) + " (primary, secondary, middle)");
}

base::Result<shell::Modifiers, std::string> parse_modifiers(const Json& value) {
  shell::Modifiers modifiers;
  // Anything but an array, including the null that callers pass when the member is absent, means
  // no modifiers.
  if (!value.is_array()) return modifiers;
  for (const Json& element : value) {
    // An element that isn't a string becomes an empty name, which matches nothing below and is
    // refused as unknown.
    const std::string name = element.is_string() ? element.get<std::string>() : std::string();
    // Command sets ctrl as well, while ctrl on its own leaves command unset.
    if (name == "command" || name == "cmd") {
      modifiers.command = true;
      modifiers.ctrl = true;
    } else if (name == "shift") {
      modifiers.shift = true;
    } else if (name == "alt" || name == "option") {
      modifiers.alt = true;
    } else if (name == "ctrl" || name == "control") {
      modifiers.ctrl = true;
    } else if (name == "mac_cmd") {
      modifiers.mac_cmd = true;
    } else {
      return base::err("ui.key: unknown modifier " + json_quoted(name) + " (command, shift, alt, ctrl)");
    }
  }
  return modifiers;
}

Outcome drag(const Json& params, MethodContext& context) {
  // point_param refuses parameters that aren't an object, so the lookups after it can count on
  // having one.
  auto from = point_param(params, "from");
  if (!from.ok()) return fail(from.error());
  auto to = point_param(params, "to");
  if (!to.ok()) return fail(to.error());
  std::uint64_t steps = 8;
  // Only whole numbers from 0 up replace the default: -3 and 2.5 leave it at 8. The signed case is
  // tested separately because a non-negative integer may also be stored as signed.
  if (params.contains("steps") && (params["steps"].is_number_unsigned() ||
                                   (params["steps"].is_number_integer() && params["steps"].get<std::int64_t>() >= 0))) {
    steps = params["steps"].get<std::uint64_t>();
  }
  // 0 becomes 1 and 1000 becomes 200. The lower limit also keeps the division by steps below from
  // dividing by zero.
  steps = std::clamp<std::uint64_t>(steps, 1, 200);
  auto modifiers = parse_modifiers(params.contains("modifiers") ? params["modifiers"] : Json(nullptr));
  if (!modifiers.ok()) return fail(modifiers.error());
  auto button = parse_button(params, "ui.drag");
  if (!button.ok()) return fail(button.error());

  const auto [x0, y0] = from.value();
  const auto [x1, y1] = to.value();
  // Each event gets a batch of its own, so the interface can see the drag develop instead of
  // receiving it all at once. With the default 8 steps that makes 11 batches: a move to the start,
  // the press, 8 moves and the release.
  std::vector<shell::Batch> batches;
  // The pointer arrives before the button goes down, so what lies under the start can react to it
  // first.
  batches.push_back({shell::PointerMoved{x0, y0}});
  batches.push_back({shell::PointerButtonEvent{x0, y0, button.value(), true, modifiers.value()}});
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  for (std::uint64_t i = 1; i <= steps; ++i) {
    // The fraction runs from 1/steps to exactly 1, so the last move lands on the end point. From
    // (0, 0) to (80, 40) in 4 steps it passes (20, 10), (40, 20), (60, 30) and (80, 40).
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    batches.push_back({shell::PointerMoved{x0 + dx * t, y0 + dy * t}});
  }
  // hold: the button stays down at the end, so what a held drag shows can
  // be asked for; a later press and release there lets it go.
  const bool hold =
      params.is_object() && params.contains("hold") && params["hold"].is_boolean() && params["hold"].get<bool>();
  if (!hold) batches.push_back({shell::PointerButtonEvent{x1, y1, button.value(), false, modifiers.value()}});
  const std::uint32_t frames = enqueue_input(context.state, std::move(batches));
  return AfterFrames{frames, Json{{"dragged", Json::array({Json::array({x0, y0}), Json::array({x1, y1})})}}};
}

Outcome move(const Json& params, MethodContext& context) {
  float coordinates[2] = {0, 0};
  const char* names[2] = {"x", "y"};
  for (int i = 0; i < 2; ++i) {
    const bool present = params.is_object() && params.contains(names[i]) && params[names[i]].is_number();
    const float value = present ? params[names[i]].get<float>() : 0;
    // Tested after the conversion to float, because a number that fits a double can turn infinite
    // there.
    if (!present || !std::isfinite(value)) {
      return fail(std::string("ui.move: ") + names[i] + " must be a finite coordinate in points");
    }
    coordinates[i] = value;
  }
  const std::uint32_t frames = enqueue_input(context.state, {{shell::PointerMoved{coordinates[0], coordinates[1]}}});
  return AfterFrames{frames, Json{{"moved", Json::array({coordinates[0], coordinates[1]})}}};
}

Outcome type(const Json& params, MethodContext& context) {
  auto text = string_param(params, "ui.type", "text");
  if (!text.ok()) return fail(text.error());
  // The whole text travels as one event in one batch, not key by key.
  const std::uint32_t frames = enqueue_input(context.state, {{shell::TextEvent{text.value()}}});
  return AfterFrames{frames, Json{{"typed", true}}};
}

Outcome key(const Json& params, MethodContext& context) {
  auto name = string_param(params, "ui.key", "key");
  if (!name.ok()) return fail(name.error());
  const std::optional<shell::Key> key = shell::key_from_name(name.value());
  if (!key) {
    return fail("ui.key: unknown key " + json_quoted(name.value()) +
                " (for example A, Enter, Escape, ArrowDown, F5, ...)");
  }
  auto modifiers = parse_modifiers(params.contains("modifiers") ? params["modifiers"] : Json(nullptr));
  if (!modifiers.ok()) return fail(modifiers.error());
  // Press and release go in separate batches with the same modifiers, so the key is seen as down
  // before it comes up.
  const std::uint32_t frames = enqueue_input(context.state, {{shell::KeyEvent{*key, true, false, modifiers.value()}},
                                                             {shell::KeyEvent{*key, false, false, modifiers.value()}}});
  return AfterFrames{frames, Json{{"key", name.value()}}};
}

}  // namespace vl::desktop::control
