// What a unit may use: the engine, the tabs and the program's services. It
// gives no way to reach another unit; units ask one another through
// Requests.
#pragma once

#include <memory>
#include <vector>

#include "desktop/palette.hpp"
#include "shell/context.hpp"

namespace vl::engine {
class Engine;
}

namespace vl::desktop {

class Tabs;
class Edits;
class Notices;
class CommandTable;
class Requests;
class DialogHost;
class Pickers;
class Jobs;
class PanelHost;
class ToolHost;
class Widgets;
struct Settings;

class Ctx {
 public:
  struct Services {
    engine::Engine& engine;
    Tabs& tabs;
    Edits& edits;
    Notices& notices;
    CommandTable& commands;
    Requests& requests;
    DialogHost& dialogs;
    Pickers& pickers;
    Jobs& jobs;
    ToolHost& tools;
    PanelHost& panels;
    Settings& settings;
    Widgets& widgets;
  };
  explicit Ctx(const Services& services) : s_(services) {}

  engine::Engine& engine() const { return s_.engine; }
  Tabs& tabs() const { return s_.tabs; }
  Edits& edits() const { return s_.edits; }
  Notices& notices() const { return s_.notices; }
  CommandTable& commands() const { return s_.commands; }
  Requests& requests() const { return s_.requests; }
  DialogHost& dialogs() const { return s_.dialogs; }
  Pickers& pickers() const { return s_.pickers; }
  Jobs& jobs() const { return s_.jobs; }
  // The current quick tool and the on-page tools.
  ToolHost& tools() const { return s_.tools; }
  // The docked panels.
  PanelHost& panels() const { return s_.panels; }
  Settings& settings() const { return s_.settings; }
  Widgets& widgets() const { return s_.widgets; }
  // The frame's window; null outside a frame (control calls, logic tests).
  shell::Context* window() const { return window_; }
  void set_window(shell::Context* window) { window_ = window; }
  // The colours in effect (the light ones until the first frame says).
  const theme::Palette& palette() const { return *palette_; }
  void set_palette(const theme::Palette& palette) { palette_ = &palette; }
  // What a view's renderer wakes the window with, and where the textures
  // it drops while drawing go (destroyed once the frame that may still
  // draw them is over); set when the application is made.
  const std::shared_ptr<shell::Waker>& waker() const { return waker_; }
  std::vector<shell::TextureId>& retired() const { return *retired_; }
  void set_textures(std::shared_ptr<shell::Waker> waker, std::vector<shell::TextureId>& retired) {
    waker_ = std::move(waker);
    retired_ = &retired;
  }

 private:
  Services s_;
  shell::Context* window_ = nullptr;
  const theme::Palette* palette_ = &theme::palette(false);
  std::shared_ptr<shell::Waker> waker_;
  std::vector<shell::TextureId>* retired_ = nullptr;
};

}  // namespace vl::desktop
