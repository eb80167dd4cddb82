// Comments (markup annotations) and links as the side panels list them.
// Plain values; link targets are reported, never followed or opened.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cos/object_id.hpp"
#include "render/inspect/destination.hpp"
#include "render/inspect/rect.hpp"

namespace vl::render::inspect {

struct AnnotationInfo {
  std::string subtype;
  std::vector<std::array<float, 8>> quad_points;
  std::optional<std::string> author;
  std::optional<std::string> contents;
  std::optional<std::string> modified;  // formatted with format_pdf_date
  std::optional<std::string> name;
  std::optional<std::string> in_reply_to;  // /NM of the annotation /IRT leads to
  std::optional<std::string> state;
  std::optional<std::string> intent;
  std::optional<std::array<float, 3>> color;  // red, green, blue
  std::size_t page = 0;
  Rect rect;
  std::size_t index = 0;  // position in the page's /Annots
  bool locked = false;
  bool fill_sign_mark = false;

  // The review state is a marked/unmarked check rather than a review.
  bool is_marked_state() const;
  bool operator==(const AnnotationInfo&) const = default;
};

enum class LayerMode { On, Off, Toggle };

namespace link {
struct GoTo {
  Destination destination;
  bool operator==(const GoTo&) const = default;
};
// The address exactly as the file gives it.
struct Uri {
  std::string uri;
  bool operator==(const Uri&) const = default;
};
struct SetLayerState {
  // Each layer with the mode that preceded it in /State (none before any).
  std::vector<std::pair<std::optional<LayerMode>, cos::ObjectId>> changes;
  bool preserve_radio_groups = true;
  bool operator==(const SetLayerState&) const = default;
};
// JavaScript, Launch, Named, ...: the action's type name.
struct Other {
  std::string name;
  // A Named action's /N (NextPage, PrevPage, FirstPage, LastPage, ...), else empty.
  std::string named;
  bool operator==(const Other&) const = default;
};
}  // namespace link

using LinkAction = std::variant<link::GoTo, link::Uri, link::SetLayerState, link::Other>;

struct LinkInfo {
  LinkAction action;
  Rect rect;
  std::size_t page = 0;
  bool operator==(const LinkInfo&) const = default;
};

}  // namespace vl::render::inspect
