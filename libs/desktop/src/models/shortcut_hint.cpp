/*
 * Fills the {key} placeholder of a translated text with a command's shortcut, or with nothing when
 * the command is unknown or has no shortcut.
 */
#include "desktop/models/shortcut_hint.hpp"

#include "command_table/commands.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop {

std::string with_shortcut(std::string_view english, std::string_view command) {
  const command_table::Command* found = command_table::find(command);
  const std::string key =
      found && found->shortcut ? command_table::shortcut_text(*found->shortcut, false) : std::string();
  return i18n::fill(i18n::tr(english), {{"key", key}});
}

}  // namespace vl::desktop
