// render::RenderOptions: how a document is opened and drawn, copied into
// every renderer and render service made for it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interp/settings.hpp"

namespace vl::render {

struct RenderOptions {
  // Handed to the parser; null for none.
  std::shared_ptr<const std::string> password;
  // Optional-content groups (layers) the user switched on or off; the
  // document's default configuration decides for layers not listed, so a
  // layer hidden by default can be shown. Null for none.
  std::shared_ptr<const std::vector<interp::LayerState>> layers;
  // The annotation pass draws only form fields and links.
  bool hide_comments = false;
  // A whole-page request whose scale is unusable or above the page's
  // maximum fails instead of being drawn at the maximum.
  bool strict_scale = false;
};

}  // namespace vl::render
