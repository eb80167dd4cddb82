// interp::Settings: the switches and callbacks of one run, copied per
// render.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cos/object_id.hpp"
#include "fonts/font_program.hpp"
#include "interp/limits.hpp"
#include "interp/warning.hpp"

namespace vl::interp {

// One optional-content group (layer) switched on or off by the caller.
struct LayerState {
  cos::ObjectId layer;
  bool visible = true;
  bool operator==(const LayerState&) const = default;
};

// Shared pieces (resolver, sink, cancel flag) are shared handles, so
// copying settings per render is cheap.
struct Settings {
  // The annotation pass draws annotations at all.
  bool draw_annotations = true;
  // The annotation pass draws only form fields (Widget) and links.
  bool fields_and_links_only = false;
  // Layers the caller switched; the document's default configuration
  // decides for layers not listed.
  std::shared_ptr<const std::vector<LayerState>> layers;
  // Glyph outlines are wanted: to draw, clip or measure glyphs. A text
  // pass turns this off; fonts then load no program, measuring with the
  // widths their dictionaries state and the stand-ins' built-in metrics,
  // and text clips carry no outlines.
  bool glyph_outlines = true;
  // Colours are wanted. A text pass turns this off: ICC profiles are then
  // not read (the alternate or device space stands in, as for a profile
  // that cannot be used, which keeps colour management unloaded) and the
  // run caches no colour space, so a later painting run builds its own.
  bool colours = true;
  // Asked before the built-in choice for every font that needs a
  // substitute face.
  fonts::FontResolver font_resolver;
  WarningSink warnings;
  // Polled often; when it becomes true the run stops at the next check.
  std::shared_ptr<const std::atomic<bool>> cancel;
  // Looked at with the cancel flag; once it has passed the run stops as if
  // cancelled. A caller with no thread to set the flag bounds a run with it.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  Limits limits;
};

}  // namespace vl::interp
