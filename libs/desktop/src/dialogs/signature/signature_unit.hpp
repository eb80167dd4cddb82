// The signature dialog: opened for the signature or the initials with a
// new mark from the author name, or with the saved value; Apply saves the
// mark and makes its placing tool current. While the picture picker it
// asks for shows its typed-path window, the dialog steps aside.
#pragma once

#include <filesystem>
#include <vector>

#include "desktop/core/unit.hpp"
#include "desktop/dialogs/signature/signature_mark.hpp"
#include "desktop/models/signature_texture.hpp"

namespace vl::desktop {

class SignatureDialog final : public DialogUnit {
 public:
  using DialogUnit::state;  // the ui.state writer stays visible beside the accessor
  std::string_view id() const override { return "dialog.signature"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::Signature; }
  DialogFrame frame() const override { return {"signature_dialog"}; }
  bool shown(const Ctx& ctx) const override;
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  // Frees the previews' textures once no frame draws them.
  void upkeep(Ctx& ctx) override;
  // A chosen picture file for the dialog as it was opened revision-th, for
  // that kind: read, its paper background made transparent and put in the
  // mark; "Couldn't import the signature image: {e}" when it fails.
  void picture_chosen(Ctx& ctx, std::uint64_t revision, bool initials, const std::filesystem::path& path);
  fill_sign::SignatureMark& mark() { return mark_; }
  // How many times the dialog has opened: a picture chosen for an earlier
  // opening is not used.
  std::uint64_t openings() const { return openings_; }

 private:
  fill_sign::SignatureMark mark_;
  fill_sign::SignatureTexture texture_;
  std::uint64_t openings_ = 0;
  // Replaced preview textures: those of this frame, and those of the frame
  // before, which nothing draws any more.
  std::vector<shell::TextureId> retired_;
  std::vector<shell::TextureId> undrawn_;
};

}  // namespace vl::desktop
