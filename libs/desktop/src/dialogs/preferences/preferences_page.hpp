// The Preferences page: one row per setting, each written on the live
// value as it is edited (there is no Apply). Settings that ui.set and
// --name value also change go through that same setter; number fields
// hold their values to the settings' ranges.
#pragma once

#include <optional>
#include <string>

namespace vl::desktop {

class Ctx;

namespace prefs {

// The page's own state: the pattern being typed while it differs from
// the engine's, and the Fill & Sign switch the dialog keeps in the
// settings record.
struct PageState {
  std::optional<std::string> pattern;
  bool flatten_fill_sign = false;
};

void preferences_page(Ctx& ctx, PageState& state);
// Its Date format section: the preset list, the pattern with today's date
// under it, the unencodable-character warning, the date language, help.
void date_format_section(Ctx& ctx, PageState& state);

}  // namespace prefs
}  // namespace vl::desktop
