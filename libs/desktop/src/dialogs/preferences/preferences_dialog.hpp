// The Preferences dialog: the settings page in a scrolling frame with one
// button, OK; settings take effect as they are edited, so there is no
// Cancel.
#pragma once

#include "desktop/core/unit.hpp"
#include "preferences_page.hpp"

namespace vl::desktop {

class PreferencesDialog final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.preferences"; }
  void attach(CommandTable& commands, Requests& requests) override;
  // The switch its page keeps, stored ("flatten_fill_sign") and set by
  // flatten-fill-sign.
  void attach_settings(SettingTable& settings) override;
  DialogKind kind() const override { return DialogKind::Preferences; }
  DialogFrame frame() const override { return {"preferences_dialog"}; }
  Answer body(Ctx& ctx) override;
  bool flatten_fill_sign() const { return page_.flatten_fill_sign; }

 private:
  prefs::PageState page_;
};

}  // namespace vl::desktop
