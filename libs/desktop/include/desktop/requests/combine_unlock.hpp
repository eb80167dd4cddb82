// Asking for the combine list's unlock prompt.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace vl::desktop {

class Ctx;

// The combine list's unlock prompt for some of its entries, anchored at a
// screen point: `title` and `hint` are what it says, `several` adds that
// one password is tried on each; `attempt` tries a typed password and
// says whether it opened any; the prompt closes, dropping what was typed,
// once `open` says the entries went; `showing` hears when it opens and
// when it closes.
struct OpenCombineUnlock {
  static constexpr std::string_view kName = "OpenCombineUnlock";
  std::string title;
  std::string hint;
  bool several = false;
  std::array<float, 2> position{};
  std::function<bool(Ctx&, const std::string&)> attempt;
  std::function<bool(const Ctx&)> open;
  std::function<void(bool)> showing;
};

}  // namespace vl::desktop
