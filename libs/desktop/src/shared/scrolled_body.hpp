// The part of a dialog between its heading and its closing row, in a
// region of its own: as tall as what it drew, and scrolled once that
// would push the closing row below it past the window's edge, as a large
// interface size does in a small window. The closing row stays in sight.
#pragma once

#include <imgui.h>

namespace vl::desktop {

class ScrolledBody {
 public:
  // id: the dialog's own (the dialogs share one window); width: what the
  // body's content is laid out to, or the width it grew to when wider, a
  // scroll bar's width added when it scrolls.
  ScrolledBody(const char* id, float width);
  ~ScrolledBody();
  ScrolledBody(const ScrolledBody&) = delete;
  ScrolledBody& operator=(const ScrolledBody&) = delete;

 private:
  // Where the window keeps what the last frame measured: the body's
  // content height and width, and where the body ended (window y).
  ImGuiID content_ = 0;
  ImGuiID content_wide_ = 0;
  ImGuiID end_ = 0;
};

}  // namespace vl::desktop
