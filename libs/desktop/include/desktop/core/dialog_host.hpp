// The one open dialog. Prompts (password, unsaved changes, an address to
// open) are not dialogs: they report their own ui.state members.
#pragma once

#include <optional>

#include "desktop/enumerations.hpp"

namespace vl::desktop {

class DialogHost {
 public:
  const std::optional<Dialog>& current() const { return current_; }
  bool is_open(DialogKind kind) const { return current_ == Dialog{kind}; }
  // Replaces the dialog open before.
  void open(Dialog dialog) { current_ = dialog; }
  void close() { current_.reset(); }

 private:
  std::optional<Dialog> current_;
};

}  // namespace vl::desktop
