// The page-organise view of a document tab: the grid of page thumbnails in
// its scroll view with the bar under it, the thumbnail menu, the keys and
// the registry commands it carries out. It changes no document itself: it
// hands its page edits back to the caller and leaves a page-file action
// in the view's organise state for the frame step.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "desktop/doc_view.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "engine/edit.hpp"
#include "engine/session.hpp"
#include "shell/context.hpp"

namespace vl::desktop::organise {

// One frame of the view over area. Textures it drops go to retired. The
// page edits it asks for (a drop, a bar control), in order, to apply.
std::vector<engine::Edit> show_organise(DocView& view, engine::Document& document, shell::Context& context,
                                        canvas::Rect area, const std::shared_ptr<shell::Waker>& wake,
                                        std::vector<shell::TextureId>& retired, Widgets& widgets,
                                        const theme::Palette& palette);

// The keys of the shown view: copy, cut and paste of pages, Delete or
// Backspace, and Escape, which lets go of the picked pages or, with none
// picked, leaves the view. The deletion, to apply.
std::optional<engine::Edit> organise_keys(DocView& view, const engine::Document& document);

// The registry commands of page organising ("page.organize", "page.rotate" ...).
bool is_organise_command(std::string_view id);
// Whether the view's pages allow it now (the registry's own rule aside).
bool organise_command_enabled(const DocView& view, const engine::Document& document, std::string_view id);
// Hands its edit back, leaves its page action in the view, or shows or
// leaves the grid.
std::optional<engine::Edit> run_organise_command(DocView& view, const engine::Document& document, std::string_view id);

}  // namespace vl::desktop::organise
