/*
 * Maps the engine's reason for refusing a group move to a message for the user. The match is
 * exact, so other wording gets kNotMoved.
 */
#include "desktop/core/group_moves.hpp"

namespace vl::desktop {

std::string_view move_error_message(std::string_view engine_text) {
  if (engine_text == "vertical text cannot be moved in a group") {
    return "Vertical text cannot be moved with this selection.";
  }
  if (engine_text == "text used as a clipping path cannot be moved in a group") {
    return "Text used as a clipping path cannot be moved with this selection.";
  }
  return kNotMoved;
}

}  // namespace vl::desktop
