// interp::Settings: the switches and callbacks of one run, copied per
// render.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "cos/object_id.hpp"
#include "interp/limits.hpp"
#include "interp/warning.hpp"

namespace vl::interp {

// One optional-content group (layer) switched on or off by the caller.
struct LayerState {
  cos::ObjectId layer;
  bool visible = true;
  bool operator==(const LayerState&) const = default;
};

// What the interpreter asks about a font that has no usable embedded
// program.
struct FontQuery {
  std::string name;      // /BaseFont without its subset tag
  std::uint32_t flags = 0;  // /FontDescriptor /Flags
  double weight = 0;        // /FontWeight, 0 when absent
  std::string registry;     // /CIDSystemInfo of CID fonts
  std::string ordering;
  bool standard = false;    // one of the 14 standard fonts or an alias
};

// Font program bytes offered by a resolver, with the face index in them.
struct FontFace {
  std::shared_ptr<const base::ByteVec> data;
  unsigned index = 0;
};

// Answers a query with a face, or none to let the interpreter choose its
// own substitute. Called on the rendering thread.
using FontResolver = std::function<std::optional<FontFace>(const FontQuery&)>;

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
  FontResolver font_resolver;
  WarningSink warnings;
  // Polled often; when it becomes true the run stops at the next check.
  std::shared_ptr<const std::atomic<bool>> cancel;
  Limits limits;
};

}  // namespace vl::interp
