// A toolkit context of a test's own, without a window shell: an 800 × 600
// display, its built-in font built, no settings file.
#pragma once

#include <imgui.h>

namespace vl::desktop::test {

class ToolkitContext {
 public:
  ToolkitContext() : context_(ImGui::CreateContext()) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(800, 600);
    io.IniFilename = nullptr;
    io.Fonts->Build();
  }
  ~ToolkitContext() { ImGui::DestroyContext(context_); }
  ToolkitContext(const ToolkitContext&) = delete;
  ToolkitContext& operator=(const ToolkitContext&) = delete;

 private:
  ImGuiContext* context_;
};

}  // namespace vl::desktop::test
