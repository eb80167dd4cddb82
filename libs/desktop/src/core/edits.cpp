#include "desktop/core/edits.hpp"

#include "desktop/core/notices.hpp"

namespace vl::desktop {

bool Edits::apply(engine::DocumentId document, engine::Edit edit) {
  const std::string label = edit.label();
  if (auto applied = engine_.apply(document, std::move(edit)); !applied.ok()) {
    notices_.notify("{label} failed: {e}", {{"label", label}, {"e", applied.error().message()}});
    return false;
  }
  return true;
}

}  // namespace vl::desktop
