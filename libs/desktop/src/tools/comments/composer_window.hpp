// The comment composer on the screen: a small window beside its anchor on
// the page, with the title of what is being written, the text and the
// buttons that commit or cancel it.
#pragma once

#include <optional>
#include <string_view>

#include "desktop/comment_styles.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "engine/edit.hpp"
#include "render/inspect/opened_document.hpp"

namespace vl::desktop::comments {

// Once per frame. Shows nothing while no composer is open or its page was
// not drawn in the last frame (it stays open and comes back with the
// page); the commit's edit, else none.
std::optional<engine::Edit> composer_window(Widgets& widgets, DocView& view,
                                            const render::inspect::OpenedDocument& document,
                                            const CommentStyles& styles, std::string_view author,
                                            const theme::Palette& palette);

}  // namespace vl::desktop::comments
