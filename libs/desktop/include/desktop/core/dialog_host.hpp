// The one open dialog, and the prompts that wait for an answer. Prompts
// are not dialogs: they report their own ui.state members.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "desktop/enumerations.hpp"

namespace vl::desktop {

class Ctx;
class DialogUnit;
class PromptUnit;
enum class PromptPlace : std::uint8_t;

// The most room a dialog's content may take in the open dialog's window:
// the window's work area less the margin kept around every dialog and the
// dialog's own padding (window points). A body drawn larger than this is
// cut off at the window's edge.
std::array<float, 2> dialog_content_room();

// Escape pressed over the modal window being drawn, its content done:
// whether that closes the window. A drop-down or menu open over it takes
// the key instead, and only that closes.
bool escape_closes_window();

class DialogHost {
 public:
  // The unit that draws dialogs of its kind; false when one does already.
  bool add(DialogUnit& unit);
  void add(PromptUnit& prompt) { prompts_.push_back(&prompt); }
  bool prompt_waiting(const Ctx& ctx) const;
  const std::optional<Dialog>& current() const { return current_; }
  bool is_open(DialogKind kind) const { return current_ == Dialog{kind}; }
  // Whether a unit draws dialogs of this kind.
  bool has_unit(DialogKind kind) const { return units_.contains(kind); }
  // Whether a unit draws dialogs of this kind and would show one now.
  bool can_show(const Ctx& ctx, DialogKind kind) const;
  // The open dialog when a unit shows it; a value no unit would draw is
  // closed as the next frame draws and never reported open.
  std::optional<Dialog> on_screen(const Ctx& ctx) const;
  // At most one dialog shows: this one replaces the dialog open before,
  // which is cancelled as the next frame draws (its state goes with it).
  void open(Dialog dialog);
  void close() {
    current_.reset();
    placed_.reset();
  }
  // The waiting prompts drawn before the dialog, then the open dialog's
  // window when a unit draws it and no prompt waits, then what its answer
  // asks for, after the window (Escape answers Cancel), then the prompts
  // drawn after it.
  void draw(Ctx& ctx);
  // The waiting prompts of that place, in the order they were added.
  void draw_prompts(Ctx& ctx, PromptPlace place);

 private:
  void draw_dialog(Ctx& ctx);

  // The open dialog and how many frames it has been centred for: it is
  // centred in the window while it opens and takes its size, and then
  // stays where it is (kept inside the window) as its content changes.
  struct Placement {
    DialogKind kind;
    int centred_frames = 0;
  };

  std::optional<Dialog> current_;
  std::optional<Placement> placed_;
  std::vector<DialogKind> replaced_;
  std::map<DialogKind, DialogUnit*> units_;
  std::vector<PromptUnit*> prompts_;
};

}  // namespace vl::desktop
