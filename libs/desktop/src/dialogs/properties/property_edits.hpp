// What Document Properties edits until OK: the four information entries
// and the initial view of one document, and the one undo step that writes
// the differences through the same engine edits as doc_set_info and
// doc_initial_view.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"
#include "organize/view.hpp"

namespace vl::desktop::dialogs {

inline constexpr std::array<std::string_view, 4> kInfoKeys = {"Title", "Author", "Subject", "Keywords"};

struct PropertyBuffers {
  engine::DocumentId document = 0;
  std::array<std::string, 4> info;  // in the order of kInfoKeys
  // None when the document can't be read for editing.
  std::optional<organize::view::InitialView> view;
};

// The document's entries (a missing one as empty) and initial view.
PropertyBuffers property_buffers(const engine::Document& document);

// One information edit per entry whose text differs from the document's,
// then "Change initial view" when the view differs.
std::vector<engine::Edit> property_edits(const engine::Document& document, const PropertyBuffers& buffers);

// Those edits as one step, "Change document properties"; none when
// nothing differs.
std::optional<engine::Edit> properties_edit(const engine::Document& document, const PropertyBuffers& buffers);

}  // namespace vl::desktop::dialogs
