// The text of pages as it reads with one hidden layer switched on, for the
// layers off in a document's default configuration: the redaction search
// marks the copies of a word that only a hidden layer holds.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "automation/session.hpp"

namespace vl::automation {

// Hidden layers beyond this many are not searched one by one.
inline constexpr std::size_t kMaxSearchedLayers = 32;

struct HiddenLayerText {
  std::string name;
  // One text per page asked for, in their order.
  std::vector<SharedPageText> pages;
};

// One entry per hidden layer (at most kMaxSearchedLayers); none when the
// document has none.
ToolRead<std::vector<HiddenLayerText>> hidden_layer_texts(const engine::Document& document,
                                                          const std::vector<std::size_t>& pages);

}  // namespace vl::automation
