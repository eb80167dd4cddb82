// The one open dialog. Prompts (password, unsaved changes, an address to
// open) are not dialogs: they report their own ui.state members.
#pragma once

#include <map>
#include <optional>

#include "desktop/enumerations.hpp"

namespace vl::desktop {

class Ctx;
class DialogUnit;

class DialogHost {
 public:
  // The unit that draws dialogs of its kind; false when one does already.
  bool add(DialogUnit& unit);
  const std::optional<Dialog>& current() const { return current_; }
  bool is_open(DialogKind kind) const { return current_ == Dialog{kind}; }
  // Replaces the dialog open before.
  void open(Dialog dialog) { current_ = dialog; }
  void close() { current_.reset(); }
  // The open dialog's window when a unit draws it, then what its answer
  // asks for, after the window. Escape answers Cancel.
  void draw(Ctx& ctx);

 private:
  std::optional<Dialog> current_;
  std::map<DialogKind, DialogUnit*> units_;
};

}  // namespace vl::desktop
