// The Sign dialog: choose a digital ID, configure a new self-signed one or
// add a PKCS #12 file, then sign (or certify) as it. Sign loads the ID,
// asks where the signed copy goes ("{name}_signed.pdf" proposed) and the
// engine's signer appends the signature to the file as it was saved; the
// copy is then the open document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop/core/unit.hpp"
#include "dialogs/sign/sign_state.hpp"

namespace vl::desktop {

class SignDialogUnit final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.sign"; }
  void attach(CommandTable& commands, Requests& requests) override;
  // The stored digital IDs ("digital_ids"), without the system stores' ones.
  void attach_settings(SettingTable& settings) override;
  DialogKind kind() const override { return DialogKind::Sign; }
  DialogFrame frame() const override { return {"dialog"}; }
  bool ready(const Ctx& ctx) const override;
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  void cancelled(Ctx&) override { state_.reset(); }
  std::optional<sign_ui::SignDialog>& state() { return state_; }
  // The digital IDs the dialog offers, the system stores' included once read.
  const std::vector<DigitalIdEntry>& ids() const { return ids_; }

 private:
  void open(Ctx& ctx, std::optional<sign_ui::SignaturePlacement> target, std::optional<std::string> field,
            std::optional<std::uint8_t> certify);
  Answer choose_step(Ctx& ctx, sign_ui::SignDialog& dialog);
  Answer configure_step(Ctx& ctx, sign_ui::SignDialog& dialog);
  Answer sign_as_step(Ctx& ctx, sign_ui::SignDialog& dialog);
  void submit_new_id(Ctx& ctx, sign_ui::SignDialog& dialog);
  void browse(Ctx& ctx);
  // Loads the chosen ID and asks where the signed copy goes; the message
  // for the dialog when it can't.
  std::optional<std::string> sign(Ctx& ctx);

  std::optional<sign_ui::SignDialog> state_;
  std::vector<DigitalIdEntry> ids_;
  // Grows with every opening, so a late Browse answer finds its dialog gone.
  std::uint64_t generation_ = 0;
};

}  // namespace vl::desktop
