// A document's pending fill-and-sign text, typed in place: its
// box floats over the canvas where the text will go, every frame until the
// user finishes or cancels it.
#pragma once

#include <optional>
#include <string>

#include "desktop/doc_view.hpp"
#include "desktop/widgets.hpp"
#include "engine/edit.hpp"
#include "render/inspect/opened_document.hpp"
#include "text_box.hpp"

namespace vl::desktop::fill_sign {

// Nothing shows while the text's page is not placed. Escape drops the
// text; losing the keyboard ends it, and its trimmed text, when not blank,
// is the edit returned.
std::optional<engine::Edit> show_text_entry(Widgets& widgets, const DocView& view, std::optional<PendingText>& slot,
                                            const render::inspect::OpenedDocument& document, const std::string& author);

}  // namespace vl::desktop::fill_sign
