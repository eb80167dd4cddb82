// Where the toolkit put a window in the last frame, for tests of what a
// user sees of the modal windows.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

namespace vl::desktop::test {

// Whether the last frame drew the window where it is seen: the toolkit
// hides a window the frame it appears, to measure it.
inline bool on_screen(const char* name) {
  const ImGuiWindow* window = ImGui::FindWindowByName(name);
  return window && window->Active && !window->Hidden;
}

// Whether the window's middle is the middle of the program's window.
inline bool centred(const char* name) {
  const ImGuiWindow* window = ImGui::FindWindowByName(name);
  const ImVec2 centre = ImGui::GetMainViewport()->GetWorkCenter();
  return window && std::abs(window->Pos.x + window->Size.x / 2 - centre.x) < 1 &&
         std::abs(window->Pos.y + window->Size.y / 2 - centre.y) < 1;
}

}  // namespace vl::desktop::test
