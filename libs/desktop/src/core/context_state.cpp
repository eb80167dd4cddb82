#include "context_state.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <map>

namespace vl::desktop {
namespace {

std::map<ImGuiContext*, ContextState>& states() {
  static std::map<ImGuiContext*, ContextState> all;
  return all;
}

}  // namespace

ContextState* context_state() {
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (context == nullptr) return nullptr;
  auto [at, added] = states().try_emplace(context);
  if (added) {
    // A later context may be made at the same address: its state starts afresh.
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_Shutdown;
    hook.Callback = [](ImGuiContext* ending, ImGuiContextHook*) { states().erase(ending); };
    ImGui::AddContextHook(context, &hook);
  }
  return &at->second;
}

}  // namespace vl::desktop
