/*
 * Runs the signature dialog as a unit: a request fills the mark and opens it, body shows it each
 * frame, and confirmed stores the result in the settings and asks for the placing tool. Picking a
 * picture is asynchronous, so its answer carries the opening it was asked for and is checked
 * against the present one. Replaced preview textures wait in two lists, which upkeep moves along,
 * until they can be destroyed.
 */
#include "signature_unit.hpp"

#include <utility>

#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/dialogs/signature/signature_dialog.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/tools.hpp"
#include "desktop/settings.hpp"
#include "engine/signature_image.hpp"

namespace vl::desktop {
namespace {

// A picture's paper background: pixels whose darkest channel reaches the
// threshold become transparent, fading in over the ramp below it.
constexpr std::uint8_t kPaperThreshold = 245;
// With the threshold at 245, the fade covers darkest-channel values from 210 up to 245.
constexpr std::uint8_t kPaperRamp = 35;

}  // namespace

void SignatureDialog::attach(CommandTable&, Requests& requests) {
  requests.answer<OpenSignatureDialog>([this](Ctx& ctx, OpenSignatureDialog asked) {
    const Settings& settings = ctx.settings();
    const std::optional<SavedSig>& saved = asked.initials ? settings.initials : settings.signature;
    // Asking for the saved value when none is stored falls back to a new mark. The whole mark is
    // replaced, so nothing from an earlier opening lingers.
    mark_ = asked.from_saved && saved ? fill_sign::mark_from_saved(*saved, asked.initials)
                                      : fill_sign::new_mark(settings.author, asked.initials);
    // Makes any picture still being chosen for an earlier opening out of date.
    ++openings_;
    ctx.dialogs().open(Dialog{DialogKind::Signature});
  });
  requests.expect<ChooseFiles>();
  requests.expect<UseSignatureTool>();
}

bool SignatureDialog::shown(const Ctx& ctx) const {
  // The typed-path window of the picture picker takes the screen meanwhile.
  const FilePurpose* asking = ctx.pickers().asking<FilePurpose>();
  // The window test also serves body, which dereferences the window unchecked.
  return ctx.window() && !(asking && *asking == FilePurpose::SignatureImage);
}

Answer SignatureDialog::body(Ctx& ctx) {
  const fill_sign::SignatureDialogFlags flags =
      fill_sign::show_signature_dialog(ctx.widgets(), ctx.palette(), mark_, texture_, {*ctx.window(), retired_});
  if (flags.apply) return Answer::Confirmed;
  if (flags.cancel) return Answer::Cancelled;
  if (flags.browse) {
    // The opening and the kind are captured by value now, since the mark may be a different one
    // when the answer comes.
    ctx.requests().ask(ctx, ChooseFiles{FilePurpose::SignatureImage, false,
                                        [this, revision = openings_, initials = mark_.initials](
                                            Ctx& ctx, std::vector<std::filesystem::path> paths) {
                                          picture_chosen(ctx, revision, initials, paths.front());
                                        }});
  }
  return Answer::Open;
}

void SignatureDialog::confirmed(Ctx& ctx) {
  std::optional<SavedSig> saved = fill_sign::to_saved(mark_);
  // to_saved alone would let blank text or empty strokes through. When the mark isn't ready, the
  // settings stay as they were and no tool is asked for.
  if (!saved || !fill_sign::ready(mark_)) return;
  const bool initials = mark_.initials;
  (initials ? ctx.settings().initials : ctx.settings().signature) = std::move(saved);
  ctx.requests().ask(ctx, UseSignatureTool{initials});
}

void SignatureDialog::upkeep(Ctx& ctx) {
  // Without a window there is nothing to destroy textures with, so both lists are left for a later
  // call.
  if (!ctx.window()) return;
  // Destroys the older list and moves the newer one into its place. A texture retired in one frame
  // is put aside at the next upkeep and destroyed at the one after, when no frame draws it any
  // more.
  for (const shell::TextureId texture : std::exchange(undrawn_, std::exchange(retired_, {}))) {
    ctx.window()->destroy_texture(texture);
  }
}

void SignatureDialog::picture_chosen(Ctx& ctx, std::uint64_t revision, bool initials,
                                     const std::filesystem::path& path) {
  // A picture for a dialog closed, replaced or opened again meanwhile is
  // not the one the user now looks at.
  if (revision != openings_ || !ctx.dialogs().is_open(DialogKind::Signature) || mark_.initials != initials) return;
  auto loaded = engine::signature_image::load_file(path);
  // A failed load is passed on unchanged, so the one check below reports load and background
  // errors alike.
  auto picture = loaded.ok() ? loaded.value().remove_background(kPaperThreshold, kPaperRamp) : std::move(loaded);
  if (!picture.ok()) {
    return ctx.notices().notify("Couldn't import the signature image: {e}", {{"e", picture.error().message()}});
  }
  // Reached on success alone, so a failed import keeps the earlier picture. The mode isn't
  // touched: if the user has switched to Draw meanwhile, the picture waits in the mark.
  mark_.image = std::move(picture).value();
}

}  // namespace vl::desktop
