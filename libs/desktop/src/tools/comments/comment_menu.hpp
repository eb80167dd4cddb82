// The context menu of a page for its comments: for the selected comment
// editing its text, replying, its status, colour and checkmark, copying
// its text, its properties, making its look the default and deleting it; without one a sticky note at the clicked spot
// and the Comments panel. The menu returns at most one action.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "desktop/models/comment_state.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "engine/edit.hpp"
#include "render/inspect/annotation_info.hpp"

namespace vl::desktop::comments {

// A prepared edit for the tool to apply; kept in its own
// allocation, since an edit is large beside the other actions.
struct MenuEdit {
  std::unique_ptr<engine::Edit> edit;
};
// Show the Comments side panel.
struct OpenPanel {
  bool operator==(const OpenPanel&) const = default;
};
// The Comment Properties dialog for the comment.
struct OpenProperties {
  CommentRef comment;
  bool operator==(const OpenProperties&) const = default;
};
// The comment's look becomes its tool's look for new comments.
struct MakeDefault {
  CommentRef comment;
  bool operator==(const MakeDefault&) const = default;
};
using MenuAction = std::variant<MenuEdit, OpenPanel, OpenProperties, MakeDefault>;

// The menu's items inside an open popup, once per frame. can_change: the
// document allows changing comments ("Copy text" and "Comments panel" do
// not need it). copied receives the text "Copy text" copies.
std::optional<MenuAction> context_menu(Widgets& widgets, CommentState& state,
                                       std::span<const render::inspect::AnnotationInfo> annotations,
                                       std::string_view author, bool can_change, const theme::Palette& palette,
                                       std::optional<std::string>& copied);

}  // namespace vl::desktop::comments
