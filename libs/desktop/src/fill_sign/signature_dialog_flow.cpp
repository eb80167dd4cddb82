// The signature dialog in the application: opening it with a fresh mark,
// drawing it as a modal window, the picture picker it asks for, and Apply,
// which saves the mark and makes its placing tool current.
#include <imgui.h>

#include "desktop/app.hpp"
#include "desktop/fill_sign/fill_sign_tool.hpp"
#include "desktop/fill_sign/signature_dialog.hpp"
#include "desktop/i18n.hpp"
#include "engine/signature_image.hpp"

namespace vl::desktop {
namespace {

constexpr const char* kPopup = "signature_dialog";
// A picture's paper background: pixels whose darkest channel reaches the
// threshold become transparent, fading in over the ramp below it.
constexpr std::uint8_t kPaperThreshold = 245;
constexpr std::uint8_t kPaperRamp = 35;

}  // namespace

void App::open_signature_dialog(bool initials, bool from_saved) {
  const std::optional<SavedSig>& saved = initials ? settings_.initials : settings_.signature;
  signature_mark_ = from_saved && saved ? fill_sign::mark_from_saved(*saved, initials)
                                        : fill_sign::new_mark(settings_.author, initials);
  ++signature_openings_;
  dialogs_.open(Dialog{DialogKind::Signature});
}

void App::draw_signature_dialog() {
  if (!dialogs_.is_open(DialogKind::Signature) || !context_) return;
  // The typed-path window of the picture picker takes the screen meanwhile.
  if (file_request() == FilePurpose::SignatureImage) return;
  ImGui::OpenPopup(kPopup);
  if (!ImGui::BeginPopupModal(kPopup, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar)) {
    return;
  }
  const fill_sign::SignatureDialogFlags flags = fill_sign::show_signature_dialog(
      widgets_, theme::palette(dark_in_effect()), signature_mark_, signature_texture_, {*context_, retired_textures_});
  if (flags.apply) apply_signature_mark();
  if (flags.apply || flags.cancel) {
    dialogs_.close();
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
  if (flags.browse && !flags.apply && !flags.cancel) {
    choose_files(FilePurpose::SignatureImage, false,
                 [this, revision = signature_openings_, initials = signature_mark_.initials](
                     Ctx&, std::vector<std::filesystem::path> paths) {
                   on_signature_image_picked(revision, initials, paths.front());
                 });
  }
}

void App::apply_signature_mark() {
  std::optional<SavedSig> saved = fill_sign::to_saved(signature_mark_);
  if (!saved || !fill_sign::ready(signature_mark_)) return;
  const bool initials = signature_mark_.initials;
  (initials ? settings_.initials : settings_.signature) = std::move(saved);
  tools_.current() =
      fill_sign::quick_tool(initials ? fill_sign::FillSignTool::Initials : fill_sign::FillSignTool::Sign);
  tools_.held().reset();
}

void App::on_signature_image_picked(std::uint64_t revision, bool initials, const std::filesystem::path& path) {
  // A picture for a dialog closed, replaced or opened again meanwhile is
  // not the one the user now looks at.
  if (revision != signature_openings_ || !dialogs_.is_open(DialogKind::Signature) ||
      signature_mark_.initials != initials) {
    return;
  }
  auto loaded = engine::signature_image::load_file(path);
  auto picture = loaded.ok() ? loaded.value().remove_background(kPaperThreshold, kPaperRamp) : std::move(loaded);
  if (!picture.ok()) {
    return set_notice(
        i18n::fill(i18n::tr("Couldn't import the signature image: {e}"), {{"e", picture.error().message()}}));
  }
  signature_mark_.image = std::move(picture).value();
}

}  // namespace vl::desktop
