// render::RenderOptions: how a document is opened and drawn, copied into
// every renderer and render service made for it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cos/object_id.hpp"

namespace vl::render {

struct RenderOptions {
  // Handed to the parser; null for none.
  std::shared_ptr<const std::string> password;
  // Optional-content groups (layers) switched off; null for none.
  std::shared_ptr<const std::vector<cos::ObjectId>> hidden_layers;
  // The annotation pass draws only form fields and links.
  bool hide_comments = false;
  // A whole-page request whose scale is unusable or above the page's
  // maximum fails instead of being drawn at the maximum.
  bool strict_scale = false;
};

}  // namespace vl::render
