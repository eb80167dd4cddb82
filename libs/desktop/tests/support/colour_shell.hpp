// A test window that keeps the colours the vertices of its last frame were
// drawn with, for tests of what the look paints.
#pragma once

#include <imgui.h>

#include <set>

#include "shell/test_shell.hpp"

namespace vl::desktop::test {

class ColourShell : public shell::TestShell {
 public:
  std::set<ImU32> colours;

 protected:
  void render(ImDrawData* data, const std::optional<shell::PixelBox>&) override {
    colours.clear();
    for (int list = 0; list < data->CmdListsCount; ++list) {
      for (const ImDrawVert& vertex : data->CmdLists[list]->VtxBuffer) colours.insert(vertex.col);
    }
  }
};

}  // namespace vl::desktop::test
